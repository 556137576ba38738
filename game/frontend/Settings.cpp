/*
 * Applies and stores the player's quality, steering and volume choices. Buttons lead to
 * ApplyQuality or ApplyControls, which mark the chosen option, write the preference and pass the
 * value to the engine or VehicleController; the slider goes to SetSound. Start sends the stored
 * quality and steering through the same two functions.
 */
#include "game/frontend/Settings.h"

#include "engine/audio/audio_listener.h"
#include "engine/core/player_prefs.h"
#include "game/frontend/MenuClick.h"
#include "packages/vehicle/vehicle_controller.h"

namespace cb {
namespace {

void choose(const Ref<GameObject>& on, const Ref<GameObject>& off1, const Ref<GameObject>& off2) {
    if (on) on->setActive(true);
    if (off1) off1->setActive(false);
    if (off2) off2->setActive(false);
}

}  // namespace

void Settings::fields(FieldVisitor& f) {
    f("settingsPanel", settingsPanel);
    f("lowQualityHover", lowQualityHover);
    f("mediumQualityHover", mediumQualityHover);
    f("highQualityHover", highQualityHover);
    f("buttonsHover", buttonsHover);
    f("tiltHover", tiltHover);
    f("steeringHover", steeringHover);
    f("soundSlider", soundSlider);
    f("qualityLevel", qualityLevel, range(0, 3));
    f("canPlaySounds", canPlaySounds);
}

void Settings::methods(MethodTable& m) {
    m.add("SetLowQuality", &Settings::SetLowQuality);
    m.add("SetMediumQuality", &Settings::SetMediumQuality);
    m.add("SetHighQuality", &Settings::SetHighQuality);
    m.add("DecreaseQuality", &Settings::DecreaseQuality);
    m.add("IncreaseQuality", &Settings::IncreaseQuality);
    m.add("SetButtonsControl", &Settings::SetButtonsControl);
    m.add("SetTiltControl", &Settings::SetTiltControl);
    m.add("SetSteeringnsControl", &Settings::SetSteeringnsControl);
    m.add("SetSound", &Settings::SetSound);
    m.add("Back", &Settings::Back);
}

void Settings::Start() {
    // With nothing stored the level is 0, which ApplyQuality ignores: no highlight changes and
    // nothing is written.
    qualityLevel = PlayerPrefs::getInt("QualityLevel", 0);
    ApplyQuality(qualityLevel);
    // Without notifying: the slider's change is bound to SetSound, and the
    // stored value needs no writing back.
    if (soundSlider) soundSlider->setValueWithoutNotify(PlayerPrefs::getFloat("Sound"));
    ApplyControls(PlayerPrefs::getInt("Controls"));
    // Raised last, so from its default of false the calls above make no click.
    canPlaySounds = true;
}

void Settings::ApplyQuality(int level) {
    if (level < 1 || level > 3) return;
    if (level == 1) choose(lowQualityHover, mediumQualityHover, highQualityHover);
    if (level == 2) choose(mediumQualityHover, lowQualityHover, highQualityHover);
    if (level == 3) choose(highQualityHover, lowQualityHover, mediumQualityHover);
    PlayerPrefs::setInt("QualityLevel", level);
    // Stored levels start at 1 and the engine's at 0, so high is stored as 3 and applied as 2.
    Application::setQualityLevel(level - 1);
    if (canPlaySounds) playMenuClick();
}

void Settings::ApplyControls(int controls) {
    // Wheel is the fallback: 2 and any unknown stored number end here, and the preference is then
    // rewritten with the wheel's number.
    SteeringMode mode = SteeringMode::Wheel;
    if (controls == 0) {
        mode = SteeringMode::Buttons;
        choose(buttonsHover, tiltHover, steeringHover);
    } else if (controls == 1) {
        mode = SteeringMode::Tilt;
        choose(tiltHover, buttonsHover, steeringHover);
    } else {
        choose(steeringHover, buttonsHover, tiltHover);
    }
    VehicleController::setSteeringMode(mode);
    // The enum's own number is stored, so Buttons and Tilt must keep the values 0 and 1 tested
    // above.
    PlayerPrefs::setInt("Controls", static_cast<int>(mode));
    if (canPlaySounds) playMenuClick();
}

void Settings::SetLowQuality() { ApplyQuality(1); }
void Settings::SetMediumQuality() { ApplyQuality(2); }
void Settings::SetHighQuality() { ApplyQuality(3); }

void Settings::DecreaseQuality() {
    // The floor of 1 also lifts an unset 0 into range; at 1 the same level is applied again.
    qualityLevel = std::max(qualityLevel - 1, 1);
    ApplyQuality(qualityLevel);
}

void Settings::IncreaseQuality() {
    qualityLevel = std::min(qualityLevel + 1, 3);
    ApplyQuality(qualityLevel);
}

void Settings::SetButtonsControl() { ApplyControls(0); }
void Settings::SetTiltControl() { ApplyControls(1); }
void Settings::SetSteeringnsControl() { ApplyControls(2); }

void Settings::SetSound(float value) {
    PlayerPrefs::setFloat("Sound", value);
    AudioListener::setVolume(value);
}

// Nothing is left to save, since each choice was stored when it was made.
void Settings::Back() {
    if (settingsPanel) settingsPanel->setActive(false);
}

}  // namespace cb
