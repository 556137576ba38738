#pragma once
// What the audio system asks of whatever makes the sound: start a voice, set
// its gain, stop it. The system keeps the books (what plays, for how long);
// a back end only mirrors them on a device, or records them.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/object.h"

namespace cb {

class AudioSource;

// One clip playing on one source: the source's own clip (started by play())
// or a one-shot mixed over it.
struct Voice {
    std::uint32_t id = 0;
    std::shared_ptr<AudioClip> clip;  // held so the samples outlive the device's use of them
    Ref<AudioSource> source;
    double start = 0;        // unscaled seconds: audio runs in real time, not game time
    float volumeScale = 1;   // a one-shot's own scale
    float gain = 0;          // what is heard: source volume × scale × master, 0 when muted
    bool loop = false;
    bool oneShot = false;
    int slot = -1;           // the back end's own handle (a mixer channel)
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Starts `v`; returns the back end's slot for it, or -1.
    virtual int start(const Voice& v) = 0;
    virtual void setGain(const Voice& v) = 0;
    // `reachedEnd`: the clip played out rather than being stopped.
    virtual void stop(const Voice& v, bool reachedEnd) = 0;
    // Once a frame, after the books are settled.
    virtual void update(const std::vector<Voice>&) {}
};

}  // namespace cb
