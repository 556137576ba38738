/*
 * Calls the registration function of each engine area in turn, so that one call at start makes all
 * their components known before any data is loaded.
 */
#include "engine/register_engine_components.h"

#include "engine/anim/register_anim.h"
#include "engine/audio/register_audio.h"
#include "engine/nav/register_nav.h"
#include "engine/physics/register_physics.h"
#include "engine/render/register_render.h"
#include "engine/ui/register_ui.h"

namespace cb {

void registerEngineComponents() {
    registerUiComponents();
    registerRenderComponents();
    registerAnimComponents();
    registerAudioComponents();
    registerPhysicsComponents();
    registerNavComponents();
}

}  // namespace cb
