#include "engine/audio/sdl_audio_backend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>

#include "engine/audio/audio_codecs.h"
#include "engine/core/log.h"

namespace cb {

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    std::unique_ptr<SdlAudioBackend> b(new SdlAudioBackend());
    b->owner_.assign(kChannels, 0);
    return b;
}

SdlAudioBackend::~SdlAudioBackend() {
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::chunkFor(const std::shared_ptr<AudioClip>& clip) {
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) {
        if (it->second.clip.lock() == clip) return it->second.chunk;
        Mix_FreeChunk(it->second.chunk);  // an old clip freed at the same address
        chunks_.erase(it);
    }
    if (chunks_.size() >= sweepAt_) {
        for (auto i = chunks_.begin(); i != chunks_.end();)
            if (i->second.clip.expired()) {
                Mix_FreeChunk(i->second.chunk);
                i = chunks_.erase(i);
            } else {
                ++i;
            }
        sweepAt_ = std::max<std::size_t>(32, chunks_.size() * 2);
    }
    // The mixer converts a WAV image to the device's format for us.
    const std::vector<std::uint8_t> wav = encodeWav(clip->pcm());
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
    if (!chunk) {
        Log::warning(cat("audio: the mixer refused clip '", clip->path, "': ", Mix_GetError()));
        return nullptr;
    }
    chunks_[clip.get()] = Cached{clip, chunk};
    return chunk;
}

int SdlAudioBackend::start(const Voice& v) {
    Mix_Chunk* chunk = chunkFor(v.clip);
    if (!chunk) return -1;
    const int ch = Mix_PlayChannel(-1, chunk, v.loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels) return -1;  // every channel busy: this one goes unheard
    owner_[static_cast<std::size_t>(ch)] = v.id;
    Mix_Volume(ch, static_cast<int>(std::lround(v.gain * MIX_MAX_VOLUME)));
    return ch;
}

void SdlAudioBackend::setGain(const Voice& v) {
    if (v.slot >= 0 && owner_[static_cast<std::size_t>(v.slot)] == v.id)
        Mix_Volume(v.slot, static_cast<int>(std::lround(v.gain * MIX_MAX_VOLUME)));
}

void SdlAudioBackend::stop(const Voice& v, bool) {
    // The channel may already have been handed to a newer voice.
    if (v.slot < 0 || owner_[static_cast<std::size_t>(v.slot)] != v.id) return;
    Mix_HaltChannel(v.slot);
    owner_[static_cast<std::size_t>(v.slot)] = 0;
}

void SdlAudioBackend::update(const std::vector<Voice>& voices) {
    // A source switched to looping while its clip played: the channel was
    // started for one pass, so start it again when that pass is over.
    for (const Voice& v : voices)
        if (v.loop && v.slot >= 0 && owner_[static_cast<std::size_t>(v.slot)] == v.id && !Mix_Playing(v.slot))
            if (Mix_Chunk* chunk = chunkFor(v.clip)) Mix_PlayChannel(v.slot, chunk, -1);
}

}  // namespace cb
