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

const std::vector<SystemSpec>& systemList() {
    static const std::vector<SystemSpec> list = {
        // After LateUpdate, agents walk first, so what is drawn and heard
        // this frame sees them where they ended up.
        NavMeshSystem::spec(),
        // A reward reaches game code before sound and visibility are settled,
        // so what the reward starts is heard and seen in the same frame.
        FullScreenAds::spec(),
        PhysicsWorld::spec(),
        UiRoot::spec(),
        UiInput::spec(),  // works on UiRoot, so listed after it
        AudioSystem::spec(),
        RenderSystem::spec(),
        // Last: an answer to the tracking question arrives after everything
        // else of the frame has run.
        AnalyticsService::spec(),
        // Services the game calls; they run in no phase of their own.
        AchievementsService::spec(),
        LocalNotifications::spec(),
    };
    return list;
}

}  // namespace cb
