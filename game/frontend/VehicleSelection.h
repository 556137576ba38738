#pragma once
// The showroom: the buses one at a time with their stat bars, bought with
// coins or chosen; continuing stores the bus and goes on to the level grid
// (career) or straight to loading (time mode).
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class VehicleSelection : public Behaviour {
public:
    Ref<GameObject> selectButton;
    Ref<GameObject> buyButton;
    Ref<GameObject> levelSelectionPanel;
    Ref<GameObject> notEnoughCashPanel;
    Ref<GameObject> storePanel;
    Ref<GameObject> mainPanel;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> nextButton;
    Ref<GameObject> prevButton;
    Ref<Image> raceFillBar;
    Ref<Image> brakeFillBar;
    Ref<Image> handlingFillBar;
    Ref<Text> priceText;
    int currentVehicle = 0;
    std::vector<bool> vehiclesUnlocked;  // run-time: rebuilt from the store on every showing
    std::vector<int> prices;
    std::vector<float> race;
    std::vector<float> brake;
    std::vector<float> handling;
    Ref<GameObject> selectioncamera;
    Ref<GameObject> env;
    std::vector<Ref<GameObject>> vehicles;

    void fields(FieldVisitor& f) override;
    std::string checkFields() const override;
    static void methods(MethodTable& m);
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void Next();
    void Previous();
    void BuyVehicle();
    void OpenStore();
    void Back();
    void CloseNotEnoughCashPanel();
    void Continue();

    bool owned(int vehicle) const;
    // The model on show, or null.
    GameObject* shownVehicle() const;

private:
    void RefreshButtons();
    void show(int vehicle, bool on);
    void clickSound() const;
};

}  // namespace cb
