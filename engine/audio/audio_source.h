#pragma once
// Plays clips: its own clip (play, stop, loop) and one-shots mixed over it.
// What it plays is kept by the engine's AudioSystem.
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace cb {

class AudioSource : public Behaviour {
public:
    // A different clip stops the one playing (one-shots go on).
    std::shared_ptr<AudioClip> clip;
    // Heard held to 0..1; kept as set, so halving and then doubling it
    // comes back to where it was.
    float volume = 1;
    bool loop = false;
    bool playOnAwake = true;  // starts the clip each time the source becomes active and enabled
    bool mute = false;

    // Starts the clip from its beginning (restarting it if it plays).
    void play();
    // Plays `c` once over whatever plays here, at volume × volumeScale.
    void playOneShot(const std::shared_ptr<AudioClip>& c, float volumeScale = 1.0f);
    // Stops the clip and every one-shot of this source.
    void stop();
    // True while the clip or any one-shot of this source is playing.
    bool isPlaying() const;

    void fields(FieldVisitor& f) override;
    void OnEnable() override;
    void OnDisable() override;
    static void methods(MethodTable& m);

private:
    bool canPlay(const char* what) const;
};

}  // namespace cb
