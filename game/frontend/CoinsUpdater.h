#pragma once
// A label that always shows the current coin count while it is shown.
#include "engine/ui/ui_elements.h"

namespace cb {

class CoinsUpdater : public Behaviour {
public:
    Ref<Text> coinsText;

    void fields(FieldVisitor& f) override { f("coinsText", coinsText); }
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

private:
    int token_ = 0;
    RefBase listeningTo_;
};

}  // namespace cb
