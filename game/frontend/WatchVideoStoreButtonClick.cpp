/*
 * Hooks a click listener onto a button when it wakes; the store is looked up at each click, not at
 * wake-up.
 */
#include "game/frontend/WatchVideoStoreButtonClick.h"

#include "game/frontend/WatchVideoStore.h"

namespace cb {

void WatchVideoStoreButtonClick::Awake() {
    if (!_button) _button = gameObject()->getComponent<Button>();
    if (!_button) return;
    _button->onClick.addListener([] {
        if (WatchVideoStore* store = WatchVideoStore::Instance()) store->OpenWatchVideoStore();
    });
}

}  // namespace cb
