/*
 * Ties the LocalNotificationsManager type to the name that data uses for it.
 */
#include "packages/notifications/register_notifications.h"

#include "engine/core/type_of.h"
#include "packages/notifications/local_notifications_manager.h"

namespace cb {

void registerNotificationsComponents() { registerComponent<LocalNotificationsManager>("LocalNotificationsManager"); }

}  // namespace cb
