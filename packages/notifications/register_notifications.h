#pragma once
namespace cb {
// Makes this package's components creatable from data.
void registerNotificationsComponents();
}  // namespace cb
