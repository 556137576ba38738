/*
 * Takes a star rating and closes the panel after either button. OnEnable clears the last rating
 * and hides both buttons, StarClicked records a new one and reveals them, and RateUsButtonClicked
 * leaves the rest to the ThankAndClose routine. Both ways out end in Close.
 */
#include "game/frontend/RateUsPannelHandler.h"

#include "game/frontend/MainMenu.h"
#include "game/frontend/MenuClick.h"

namespace cb {

void RateUsPannelHandler::fields(FieldVisitor& f) {
    f("stars", stars);
    f("rateUsButton", rateUsButton);
    f("notNowButton", notNowButton);
    f("thanksToRateUsWindow", thanksToRateUsWindow);
    f("givenStars", givenStars, range(0, 5));
}

void RateUsPannelHandler::methods(MethodTable& m) {
    m.add("StarClicked", &RateUsPannelHandler::StarClicked);
    m.add("RateUsButtonClicked", &RateUsPannelHandler::RateUsButtonClicked);
    m.add("NotNowButtonClicked", &RateUsPannelHandler::NotNowButtonClicked);
}

void RateUsPannelHandler::OnEnable() {
    if (rateUsButton) rateUsButton->setActive(false);
    if (notNowButton) notNowButton->setActive(false);
    givenStars = 0;
    for (const Ref<GameObject>& s : stars)
        if (s) s->setActive(false);
}

void RateUsPannelHandler::StarClicked(int n) {
    playMenuClick();
    givenStars = n;
    // A rating of 3 shows entries 0 to 2 and hides the rest, so a lower second choice also clears
    // stars.
    for (std::size_t i = 0; i < stars.size(); ++i)
        if (stars[i]) stars[i]->setActive(static_cast<int>(i) < n);
    if (rateUsButton) rateUsButton->setActive(true);
    if (notNowButton) notNowButton->setActive(true);
}

void RateUsPannelHandler::RateUsButtonClicked() {
    playMenuClick();
    if (thanksToRateUsWindow) thanksToRateUsWindow->setActive(true);
    startCoroutine(ThankAndClose());
}

Routine RateUsPannelHandler::ThankAndClose() {
    co_await WaitForSeconds{2.0f};
    // Opened before the panel hides: hiding it ends this routine.
    if (givenStars >= 4) Application::openURL(MainMenu::StorePageAddress());
    Close();
}

void RateUsPannelHandler::NotNowButtonClicked() {
    playMenuClick();
    Close();
}

// The thanks window is hidden by itself so that it is not still up when the panel next opens.
void RateUsPannelHandler::Close() {
    if (thanksToRateUsWindow) thanksToRateUsWindow->setActive(false);
    gameObject()->setActive(false);
}

}  // namespace cb
