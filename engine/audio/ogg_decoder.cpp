// Ogg Vorbis through stb_vorbis. The decoder itself trusts the stream's
// header fields (a damaged comment length makes it write out of bounds), so
// every page is walked and checksummed here first, and the header packets
// are checked field by field; stb_vorbis only ever sees a stream that is
// whole and well-formed at the container level.
#include <array>
#include <cmath>
#include <cstring>

#include "engine/audio/audio_codecs.h"
#include "engine/audio/little_endian.h"
#include "engine/core/log.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#ifndef __clang__
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_NO_PUSHDATA_API 1
// These macros take effect only if set before the include below. The channel limit must not fall
// below kMaxChannels, or streams that pass the header check would be refused by the decoder.
#define STB_VORBIS_MAX_CHANNELS 8
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace cb {
namespace {

constexpr int kMaxChannels = 8;  // what the header check lets through to the decoder

// Table for a CRC taken a byte at a time, top bit first. Entry i is the remainder left by byte i
// after eight shifts: for i = 1 the bit reaches the top after seven shifts, and the eighth drops
// it and leaves 0x04c11db7. The static is built on first use and shared by later calls.
const std::array<std::uint32_t, 256>& crcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : (r << 1);
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// The page checksum, computed with the checksum field itself read as zero.
std::uint32_t pageCrc(const std::uint8_t* page, std::size_t len) {
    const auto& t = crcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < len; ++i) {
        // Bytes 22 to 25 hold the stored checksum. The writer computed it with them at zero, so
        // reading them as they stand would make intact pages fail.
        const std::uint8_t b = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ t[((crc >> 24) ^ b) & 0xff];
    }
    return crc;
}

// The three Vorbis header packets open with a type byte (1, 3 or 5 here) and the word "vorbis". A
// true result also promises at least 7 bytes, which checkComments relies on when it starts reading
// at offset 7.
bool isVorbisHeader(const std::vector<std::uint8_t>& p, std::uint8_t type) {
    return p.size() >= 7 && p[0] == type && std::memcmp(p.data() + 1, "vorbis", 6) == 0;
}

bool checkIdentification(const std::vector<std::uint8_t>& p, std::string& error) {
    // The size test comes before any field is read; the last byte used below is p[29].
    if (!isVorbisHeader(p, 1) || p.size() < 30) {
        error = "the first packet is not a Vorbis identification header";
        return false;
    }
    const std::uint32_t version = le32(p.data() + 7);
    const int channels = p[11];
    const std::uint32_t rate = le32(p.data() + 12);
    // Block sizes are stored as powers of two, the short one in the low half of the byte. 0xb8
    // gives small = 8 and large = 11, so blocks of 256 and 2048 samples.
    const int small = p[28] & 0x0f, large = p[28] >> 4;
    if (version != 0) {
        error = cat("Vorbis version ", version, " is not supported");
        return false;
    }
    if (channels < 1 || channels > kMaxChannels) {
        error = cat(channels, " channels are not supported (1 to ", kMaxChannels, ")");
        return false;
    }
    if (!checkSampleRate(rate, error)) return false;
    // Exponents 6 to 13 mean blocks of 64 to 8192 samples. Testing only the lower bound of one and
    // the upper bound of the other is enough, because small <= large ties them together. The low
    // bit of the last byte is the framing flag and must be set.
    if (small < 6 || large > 13 || small > large || (p[29] & 1) == 0) {
        error = "the identification header is damaged (block sizes or framing)";
        return false;
    }
    return true;
}

// Walks the length-prefixed texts without keeping them, to prove that each one lies inside the
// packet. The decoder parses the same lengths again later, so this must run before it is opened.
bool checkComments(const std::vector<std::uint8_t>& p, std::string& error) {
    if (!isVorbisHeader(p, 3)) {
        error = "the second packet is not a Vorbis comment header";
        return false;
    }
    std::size_t pos = 7;
    auto take = [&](std::uint64_t n) {
        // pos never passes p.size(), so the subtraction cannot wrap. Comparing n with what is
        // left, rather than adding it to pos, also keeps a huge length from overflowing.
        if (n > p.size() - pos) return false;
        pos += static_cast<std::size_t>(n);
        return true;
    };
    auto read32 = [&](std::uint32_t& v) {
        if (p.size() - pos < 4) return false;
        v = le32(p.data() + pos);
        pos += 4;
        return true;
    };
    std::uint32_t vendor = 0, count = 0;
    if (!read32(vendor) || !take(vendor) || !read32(count)) {
        error = "the comment header is damaged (vendor text runs past its packet)";
        return false;
    }
    // A false count cannot keep this running: each comment uses up at least the 4 bytes of its
    // length, so the walk fails as soon as the packet runs out.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t len = 0;
        if (!read32(len) || !take(len)) {
            error = cat("the comment header is damaged (comment ", i + 1, " of ", count, " runs past its packet)");
            return false;
        }
    }
    return true;
}

// Gives the reason that follows "cannot decode: " in decodeOgg; codes without a case of their own
// share the general text.
const char* stbErrorText(int e) {
    switch (e) {
        case VORBIS_outofmem: return "out of memory";
        case VORBIS_feature_not_supported: return "uses floor type 0, which is not supported";
        case VORBIS_too_many_channels: return "too many channels";
        case VORBIS_unexpected_eof: return "the stream ends early";
        case VORBIS_invalid_setup: return "the setup header is invalid";
        case VORBIS_invalid_stream: return "the audio packets are invalid";
        default: return "the stream is invalid";
    }
}

}  // namespace

// Works in two passes: the first walks the pages and collects the header packets, the second
// decodes to 16-bit samples. A failure in the second pass can leave `out` partly filled, so
// callers must use it only when the result is true.
bool decodeOgg(const std::uint8_t* data, std::size_t size, PcmBuffer& out, std::string& error) {
    if (size < 4 || std::memcmp(data, "OggS", 4) != 0) {
        error = "not an Ogg file (no OggS page at the start)";
        return false;
    }
    std::vector<std::vector<std::uint8_t>> headers(1);  // identification, comments, setup
    std::uint32_t serial = 0, expectedSeq = 0;
    std::size_t pos = 0, streamEnd = 0;
    bool ended = false;
    while (pos < size && !ended) {
        const std::uint8_t* page = data + pos;
        const std::size_t room = size - pos;
        // The fixed part of a page header is 27 bytes, ending with the segment count. The segment
        // table and then the body follow, and each is checked against `room` before it is read.
        if (room < 27) {
            error = cat("truncated: the page at byte ", pos, " is cut short");
            return false;
        }
        if (std::memcmp(page, "OggS", 4) != 0) {
            error = cat("corrupt: no page starts at byte ", pos);
            return false;
        }
        if (page[4] != 0) {
            error = cat("Ogg version ", int(page[4]), " at byte ", pos, " is not supported");
            return false;
        }
        const std::size_t segments = page[26];
        if (room < 27 + segments) {
            error = cat("truncated: the page at byte ", pos, " is cut short");
            return false;
        }
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += page[27 + i];
        const std::size_t pageLen = 27 + segments + body;
        if (pageLen > room) {
            error = cat("truncated: the page at byte ", pos, " needs ", pageLen, " bytes but only ", room, " remain");
            return false;
        }
        // This has to follow the length checks, since the checksum reads all pageLen bytes.
        if (pageCrc(page, pageLen) != le32(page + 22)) {
            error = cat("corrupt: the page at byte ", pos, " fails its checksum");
            return false;
        }
        const std::uint32_t pageSerial = le32(page + 14), seq = le32(page + 18);
        if (pos == 0) {
            if ((page[5] & 0x02) == 0) {
                error = "corrupt: the first page does not begin a stream";
                return false;
            }
            // The first page sets the serial number that later pages must repeat.
            serial = pageSerial;
        } else if (pageSerial != serial) {
            error = "more than one logical stream (chained or multiplexed files are not supported)";
            return false;
        }
        // Page numbers must run 0, 1, 2 and so on, so a dropped, repeated or reordered page is
        // caught even when its own checksum is right.
        if (seq != expectedSeq) {
            error = cat("corrupt: page ", expectedSeq, " is missing (found page ", seq, " at byte ", pos, ")");
            return false;
        }
        ++expectedSeq;

        // Gather the three header packets; a packet ends at a segment shorter than 255.
        const std::uint8_t* seg = page + 27 + segments;
        // The last entry of `headers` is the packet still being filled, and it stays open across
        // pages. A 300-byte packet is stored as segments of 255 and 45; a 510-byte one needs 255,
        // 255 and 0 to close it. A fourth entry means that three packets are complete, so audio
        // data is not copied.
        for (std::size_t i = 0; i < segments && headers.size() <= 3; ++i) {
            const std::size_t n = page[27 + i];
            headers.back().insert(headers.back().end(), seg, seg + n);
            seg += n;
            if (n < 255) headers.emplace_back();
        }
        if (page[5] & 0x04) {
            ended = true;
            // Bytes after the end page are neither walked nor decoded: the loop stops here and the
            // decoder is given only this length.
            streamEnd = pos + pageLen;
        }
        pos += pageLen;
    }
    // Catches a file cut exactly between two pages, where every page present is whole.
    if (!ended) {
        error = "truncated: the stream has no end page";
        return false;
    }
    if (headers.size() < 4) {
        error = "the stream ends inside its header packets";
        return false;
    }
    if (!checkIdentification(headers[0], error) || !checkComments(headers[1], error)) return false;
    if (!isVorbisHeader(headers[2], 5)) {
        error = "the third packet is not a Vorbis setup header";
        return false;
    }

    int stbError = 0;
    // stb_vorbis reads from `data` in place, so the buffer must stay valid until the close. On
    // failure there is no handle to close.
    stb_vorbis* v = stb_vorbis_open_memory(data, static_cast<int>(streamEnd), &stbError, nullptr);
    if (!v) {
        error = cat("cannot decode: ", stbErrorText(stbError));
        return false;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(v);
    // The output is mono or stereo. For wider streams the read below copies the first two channels
    // and does not mix in the others.
    const int channels = info.channels > 2 ? 2 : info.channels;
    const double maxFrames = AudioLimits::kMaxSeconds * info.sample_rate;
    out.sampleRate = static_cast<int>(info.sample_rate);
    out.channels = channels;
    out.samples.clear();
    constexpr int kChunk = 4096;
    std::vector<float> buf(static_cast<std::size_t>(kChunk * channels));
    for (;;) {
        // The last argument counts floats, but the result counts frames, so a full stereo read
        // passes 8192 and returns 4096. Zero marks the end of the stream.
        const int n = stb_vorbis_get_samples_float_interleaved(v, channels, buf.data(), kChunk * channels);
        if (n <= 0) break;
        for (int i = 0; i < n * channels; ++i) {
            float x = buf[static_cast<std::size_t>(i)];
            // Clamping comes before scaling so that the result fits 16 bits: 1.5 becomes 32767 and
            // -1 becomes -32767. Values that are not finite become silence.
            x = std::isfinite(x) ? std::fmax(-1.0f, std::fmin(1.0f, x)) : 0.0f;
            out.samples.push_back(static_cast<std::int16_t>(std::lround(x * 32767.0f)));
        }
        // Testing after each chunk keeps memory bounded, as at most one chunk is stored beyond the
        // limit.
        if (static_cast<double>(out.frames()) > maxFrames) {
            stb_vorbis_close(v);
            error = cat("the sound is longer than the ", AudioLimits::kMaxSeconds, " seconds allowed");
            return false;
        }
    }
    stb_vorbis_close(v);
    if (out.frames() == 0) {
        error = "the stream holds no audio";
        return false;
    }
    return true;
}

}  // namespace cb
