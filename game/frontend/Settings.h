#pragma once
// The settings panel: graphics quality (1 low, 2 medium, 3 high), steering
// method (0 buttons, 1 tilt, 2 wheel) and master volume, each stored at once
// and applied where it acts: the renderer's quality level, the bus's steering
// in the next level, the volume now.
#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class Settings : public Behaviour {
public:
    Ref<GameObject> settingsPanel;
    Ref<GameObject> lowQualityHover;
    Ref<GameObject> mediumQualityHover;
    Ref<GameObject> highQualityHover;
    Ref<GameObject> buttonsHover;
    Ref<GameObject> tiltHover;
    Ref<GameObject> steeringHover;
    Ref<Slider> soundSlider;
    int qualityLevel = 0;
    bool canPlaySounds = false;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void Start() override;

    void SetLowQuality();
    void SetMediumQuality();
    void SetHighQuality();
    void DecreaseQuality();
    void IncreaseQuality();
    void SetButtonsControl();
    void SetTiltControl();
    void SetSteeringnsControl();
    void SetSound(float value);
    void Back();

private:
    void ApplyQuality(int level);
    void ApplyControls(int controls);
};

}  // namespace cb
