/*
 * Lets the player browse the buses, buy them with coins and choose one to drive. The index
 * currentVehicle ties the parallel lists together: the model, price, stats and unlocked flag of a
 * bus share one position. Awake sizes the unlocked flags, and OnEnable fills them from the store
 * at each showing. Next and Previous move the index and refresh the buttons, BuyVehicle updates
 * the flag, the store and the wallet together, and Continue stores the choice and opens the next
 * panel.
 */
#include "game/frontend/VehicleSelection.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/player_prefs.h"
#include "game/audio/SoundManager.h"
#include "game/core/DatabaseManager.h"
#include "game/core/Data_Container.h"
#include "game/core/StaticObjects.h"

namespace cb {
namespace {

// How far a stat bar moves toward its target each frame.
constexpr float kBarWeight = 0.05f;


// The data check keeps the per-bus lists the same length; a panel put
// together in code is not checked, so every read stays inside its list.
template <class T>
T entry(const std::vector<T>& v, int i, T otherwise) {
    return i >= 0 && i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : otherwise;
}

}  // namespace

void VehicleSelection::fields(FieldVisitor& f) {
    f("selectButton", selectButton, required);
    f("buyButton", buyButton, required);
    f("levelSelectionPanel", levelSelectionPanel, required);
    f("notEnoughCashPanel", notEnoughCashPanel, required);
    f("storePanel", storePanel);
    f("mainPanel", mainPanel, required);
    f("loadingPanel", loadingPanel, required);
    f("nextButton", nextButton, required);
    f("prevButton", prevButton, required);
    f("raceFillBar", raceFillBar);
    f("brakeFillBar", brakeFillBar);
    f("handlingFillBar", handlingFillBar);
    f("priceText", priceText, required);
    f("currentVehicle", currentVehicle, atLeast(0));
    f("prices", prices, nonEmpty, atLeast(0));
    // The three stats stay within 0 to 1 because Update uses them directly as the fill amounts of
    // the bars.
    f("race", race, range(0, 1));
    f("brake", brake, range(0, 1));
    f("handling", handling, range(0, 1));
    f("selectioncamera", selectioncamera);
    f("env", env);
    f("vehicles", vehicles, nonEmpty);
}

// One price, three stats and one model per bus: a bus missing one of them
// could be browsed to but not shown, priced or rated.
std::string VehicleSelection::checkFields() const {
    // The prices list sets the expected length. With 5 prices and 4 race entries, the message
    // reads "field 'race': 4 entries, but prices has 5".
    const std::size_t n = prices.size();
    auto same = [n](const char* name, std::size_t size) {
        return size == n ? std::string() : cat("field '", name, "': ", size, " entries, but prices has ", n);
    };
    // Only the first mismatch is returned, in the order vehicles, race, brake, handling.
    for (const std::string& e : {same("vehicles", vehicles.size()), same("race", race.size()),
                                 same("brake", brake.size()), same("handling", handling.size())})
        if (!e.empty()) return e;
    // Indices count from 0, so with 5 buses the highest valid one is 4. The lower bound is
    // declared in fields.
    if (currentVehicle >= static_cast<int>(n))
        return cat("field 'currentVehicle': ", currentVehicle, " is not a bus (there are ", n, ")");
    return {};
}

void VehicleSelection::methods(MethodTable& m) {
    m.add("Next", &VehicleSelection::Next);
    m.add("Previous", &VehicleSelection::Previous);
    m.add("BuyVehicle", &VehicleSelection::BuyVehicle);
    m.add("OpenStore", &VehicleSelection::OpenStore);
    m.add("Back", &VehicleSelection::Back);
    m.add("CloseNotEnoughCashPanel", &VehicleSelection::CloseNotEnoughCashPanel);
    m.add("Continue", &VehicleSelection::Continue);
}

void VehicleSelection::Awake() {
    // Sized here, before OnEnable, whose loop runs over this list and would fill nothing if it
    // were empty.
    vehiclesUnlocked.assign(prices.size(), false);
    setActive(prevButton, false);
}

void VehicleSelection::OnEnable() {
    setActive(env, true);
    setActive(selectioncamera, true);
    show(currentVehicle, true);
    // Read again at each showing because the store can change elsewhere: a bus given by the daily
    // reward counts as owned the next time the showroom opens.
    for (std::size_t i = 0; i < vehiclesUnlocked.size(); ++i)
        vehiclesUnlocked[i] = DatabaseManager::GetVehicleUnlocked(static_cast<int>(i)) != 0;
    // The first bus is the player's from the start, whatever the store says.
    if (!vehiclesUnlocked.empty()) vehiclesUnlocked[0] = true;
}

void VehicleSelection::Update() {
    auto approach = [this](const Ref<Image>& bar, const std::vector<float>& stat) {
        if (bar) {
            // A bus without a stat gets the bar's own fill as its target, so the bar stays where
            // it is.
            const float target = entry(stat, currentVehicle, static_cast<float>(bar->fillAmount));
            // Covers a twentieth of the remaining gap each frame, fast at first and then slowing.
            // From 0 toward 0.8 the bar goes to 0.04, then to 0.078.
            bar->setFillAmount(bar->fillAmount + (target - bar->fillAmount) * kBarWeight);
        }
    };
    approach(raceFillBar, race);
    approach(brakeFillBar, brake);
    approach(handlingFillBar, handling);
}

void VehicleSelection::Next() {
    clickSound();
    if (currentVehicle >= static_cast<int>(vehicles.size()) - 1) return;
    // The old model is hidden before the index moves, since show works on the index it is given;
    // otherwise two buses would stand in the showroom.
    show(currentVehicle, false);
    ++currentVehicle;
    show(currentVehicle, true);
    // With 5 buses, stepping from 3 to 4 hides the next button, because 4 + 1 equals the count.
    setActive(nextButton, currentVehicle + 1 != static_cast<int>(vehicles.size()));
    setActive(prevButton, true);
    RefreshButtons();
}

void VehicleSelection::Previous() {
    clickSound();
    if (currentVehicle <= 0) return;
    show(currentVehicle, false);
    --currentVehicle;
    show(currentVehicle, true);
    setActive(prevButton, currentVehicle != 0);
    setActive(nextButton, true);
    RefreshButtons();
}

// Keeps exactly one of the select and buy buttons on show. The price text is rewritten only for a
// bus not owned, as it is of use only beside the buy button.
void VehicleSelection::RefreshButtons() {
    if (owned(currentVehicle)) {
        setActive(selectButton, true);
        setActive(buyButton, false);
        return;
    }
    setActive(selectButton, false);
    setActive(buyButton, true);
    if (priceText) priceText->text = StaticObjects::BuyText + std::to_string(entry(prices, currentVehicle, 0));
}

void VehicleSelection::BuyVehicle() {
    clickSound();
    // Checked first because the flag is written below by plain indexing, which does not check its
    // bounds.
    if (currentVehicle < 0 || currentVehicle >= static_cast<int>(prices.size()) ||
        currentVehicle >= static_cast<int>(vehiclesUnlocked.size()))
        return;
    if (owned(currentVehicle)) {
        // Only a stale button could ask; paying twice for one bus loses coins.
        Log::warning(cat("VehicleSelection: bus ", currentVehicle, " is owned already; nothing is charged"));
        RefreshButtons();
        return;
    }
    Data_Container* wallet = Data_Container::Instance();
    if (!wallet) {
        Log::error("VehicleSelection: there is no wallet to pay from; nothing is bought");
        return;
    }
    // A negative price would add coins: 100 coins and a price of -50 would leave 150. It is
    // treated as free instead.
    const int price = std::max(0, entry(prices, currentVehicle, 0));
    const int coins = wallet->Coins();  // never negative, so neither is what is left
    // Having exactly the price is enough: 500 coins buy a bus for 500 and leave 0.
    if (coins < price) {
        setActive(notEnoughCashPanel, true);
        return;
    }
    // The flag serves owned during this showing and the store serves later ones, so both are set;
    // Continue then accepts the bus at once.
    vehiclesUnlocked[static_cast<std::size_t>(currentVehicle)] = true;
    DatabaseManager::SetVehicleUnlocked(currentVehicle);
    // Passes the new balance, not the amount spent: 1200 coins less a price of 500 sets 700.
    wallet->Coins(coins - price);
    setActive(buyButton, false);
    setActive(selectButton, true);
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->purchaseClip);
    // Index 4 is the fifth bus. Buying it only marks the achievement as available, and one already
    // claimed is not offered again.
    if (currentVehicle == 4 && PlayerPrefs::getInt("Achievement2Claimed") == 0)
        PlayerPrefs::setInt("Achievement2Available", 1);
}

void VehicleSelection::OpenStore() {
    setActive(storePanel, true);
    clickSound();
}

void VehicleSelection::Back() {
    gameObject()->setActive(false);
    setActive(mainPanel, true);
    setActive(env, false);
    // Hides every model, not just the current one. The index is kept, so the next showing opens on
    // the same bus.
    for (const Ref<GameObject>& v : vehicles) setActive(v, false);
    setActive(selectioncamera, false);
    clickSound();
}

void VehicleSelection::CloseNotEnoughCashPanel() { setActive(notEnoughCashPanel, false); }

void VehicleSelection::Continue() {
    clickSound();
    if (!owned(currentVehicle)) {
        // The select button shows only for owned buses; driving one not bought would skip paying.
        Log::error(cat("VehicleSelection: bus ", currentVehicle, " is not owned; it cannot be chosen"));
        return;
    }
    DatabaseManager::SetCurrentVehicle(currentVehicle);
    gameObject()->setActive(false);
    // Mode 0 still needs a level to be picked; any other mode goes straight to the loading panel.
    setActive(DatabaseManager::GetCurrentMode() == 0 ? levelSelectionPanel : loadingPanel, true);
}

// An index outside the list counts as not owned, so Continue refuses it.
bool VehicleSelection::owned(int vehicle) const {
    return vehicle >= 0 && vehicle < static_cast<int>(vehiclesUnlocked.size()) &&
           vehiclesUnlocked[static_cast<std::size_t>(vehicle)];
}

GameObject* VehicleSelection::shownVehicle() const {
    return currentVehicle >= 0 && currentVehicle < static_cast<int>(vehicles.size())
               ? vehicles[static_cast<std::size_t>(currentVehicle)].get()
               : nullptr;
}

void VehicleSelection::show(int vehicle, bool on) {
    // An index outside the list gives an empty Ref instead of a read past its end.
    setActive(entry(vehicles, vehicle, Ref<GameObject>()), on);
}

void VehicleSelection::clickSound() const {
    if (SoundManager* sound = SoundManager::instance.get()) sound->PlayOneShotClip(sound->buttonClickClip);
}

}  // namespace cb
