/*
 * Turns a data-folder path, or bytes already in memory, into a shared clip. The path route checks
 * and reads the file, then passes its bytes to the in-memory route, which picks a decoder by
 * extension. A failure at any stage comes back as null with the reason in the error string.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_codecs.h"
#include "engine/core/data_paths.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace cb {

namespace fs = std::filesystem;

// The length is taken from pcm_ because the parameter has already been moved from. 12000 frames at
// 24000 Hz give 0.5 s; a rate of 0 gives length 0 instead of a division by zero.
AudioClip::AudioClip(PcmBuffer pcm) : pcm_(std::move(pcm)) {
    lengthExact_ = pcm_.sampleRate > 0 ? static_cast<double>(pcm_.frames()) / pcm_.sampleRate : 0.0;
}

namespace {

// Only the last extension counts, in lower case: "Boom.WAV" gives ".wav". The lambda takes
// unsigned char because std::tolower is undefined for negative values.
std::string extensionOf(const std::string& name) {
    std::string ext = fs::path(name).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

}  // namespace

std::shared_ptr<AudioClip> decodeAudioClip(const std::string& name, const std::vector<std::uint8_t>& bytes,
                                           std::string& error) {
    const std::string ext = extensionOf(name);
    PcmBuffer pcm;
    bool ok = false;
    if (ext == ".wav") {
        ok = decodeWav(bytes.data(), bytes.size(), pcm, error);
    } else if (ext == ".ogg") {
        ok = decodeOgg(bytes.data(), bytes.size(), pcm, error);
    } else if (ext == ".json") {
        nlohmann::json doc;
        try {
            doc = nlohmann::json::parse(bytes.begin(), bytes.end());
        } catch (const nlohmann::json::exception& e) {  // also a number too large for a double
            error = cat("not valid JSON: ", e.what());
            return nullptr;
        }
        ok = synthesiseClip(doc, pcm, error);
    } else {
        error = cat("unknown clip format '", ext, "' (expected .wav, .ogg or .json)");
        return nullptr;
    }
    if (!ok) return nullptr;
    return std::make_shared<AudioClip>(std::move(pcm));
}

std::shared_ptr<AudioClip> loadAudioClip(const std::string& path, std::string& error) {
    if (!isSafeDataPath(path)) {
        error = "not a plain relative path inside the data folder";
        return nullptr;
    }
    const fs::path full = fs::path(Engine::current().config().dataDir) / path;
    std::error_code ec;
    // With the error_code overload a failed query also returns false, so it too is reported as "no
    // such file", as is a directory.
    if (!fs::is_regular_file(full, ec)) {
        error = "no such file";
        return nullptr;
    }
    const auto size = fs::file_size(full, ec);
    if (ec) {
        error = cat("cannot read: ", ec.message());
        return nullptr;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory.
    if (size > AudioLimits::kMaxFileBytes) {
        error = cat("the file is ", size, " bytes, more than the ", AudioLimits::kMaxFileBytes, " allowed for a clip");
        return nullptr;
    }
    std::ifstream in(full, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A short read also fails here, for instance when the file shrank after its size was taken. An
    // empty file passes and is left to the decoder.
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read the file";
        return nullptr;
    }
    return decodeAudioClip(path, bytes, error);
}

}  // namespace cb
