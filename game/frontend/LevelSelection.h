#pragma once
// The career level grid: each button shows its level completed, next to play
// or locked from the store's furthest open level, and choosing one writes it
// and starts the gameplay scene's loading panel.
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class LevelSelection : public Behaviour {
public:
    // The store's open level never goes beyond the last career level.
    static constexpr int kLastLevel = 19;

    Ref<GameObject> vehicleSelectionPanel;
    Ref<GameObject> loadingPanel;
    std::vector<Ref<Button>> levelButtons;  // index = level index; child 0 the label, child 1 the lock icon
    std::shared_ptr<Sprite> locked;
    std::shared_ptr<Sprite> played;
    std::shared_ptr<Sprite> unlocked;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void OnEnable() override;

    void CheckUnlockLevels();
    void SelectLevel(int level);
    void Back();

    // The open level the grid shows: the stored one, brought into 0..19.
    int levelsUnlocked();

private:
    Routine PopIn();
    Routine ContentAnimation();
    void clickSound() const;

    const WaitForSeconds wait{0.01f};  // the pop-in's step
    // A bad stored value is reported once, not at every showing.
    int reportedUnlocked_ = 0;
    bool reportedContent_ = false;
};

}  // namespace cb
