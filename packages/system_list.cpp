#include "packages/system_list.h"

#include "engine/audio/audio_system.h"
#include "engine/nav/nav_mesh_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/ui/ui_input.h"
#include "engine/ui/ui_root.h"
#include "packages/achievements/achievements_service.h"
#include "packages/ads/fullscreen_ads.h"
#include "packages/analytics/analytics_service.h"
#include "packages/notifications/local_notifications.h"

namespace cb {

const std::vector<SystemEntry>& systemList() {
    static const std::vector<SystemEntry> list = {
        // After LateUpdate, agents walk first, so what is drawn and heard
        // this frame sees them where they ended up.
        NavMeshSystem::entry(),
        // A reward reaches game code before sound and visibility are settled,
        // so what the reward starts is heard and seen in the same frame.
        FullScreenAds::entry(),
        PhysicsWorld::entry(),
        UiRoot::entry(),
        UiInput::entry(),  // works on UiRoot, so listed after it
        AudioSystem::entry(),
        RenderSystem::entry(),
        // Last: an answer to the tracking question arrives after everything
        // else of the frame has run.
        AnalyticsService::entry(),
        // Services the game calls; they run in no phase of their own.
        AchievementsService::entry(),
        LocalNotifications::entry(),
    };
    return list;
}

}  // namespace cb
