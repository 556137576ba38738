#pragma once
// The ear of the scene, and the master volume every sound is heard at.
#include "engine/core/component.h"

namespace cb {

class AudioListener : public Behaviour {
public:
    // 0..1, applied over every source; 1 until set.
    static float volume();
    static void setVolume(float v);
};

}  // namespace cb
