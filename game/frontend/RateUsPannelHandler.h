#pragma once
// The rate-us panel: a star rating; only four or five stars go on to the
// store page, after the thank-you window has shown for two seconds.
#include <vector>

#include "engine/core/engine.h"
#include "engine/ui/ui_elements.h"

namespace cb {

class RateUsPannelHandler : public Behaviour {
public:
    std::vector<Ref<GameObject>> stars;  // in order, star 1 first
    Ref<GameObject> rateUsButton;
    Ref<GameObject> notNowButton;
    Ref<GameObject> thanksToRateUsWindow;
    int givenStars = 0;

    void fields(FieldVisitor& f) override;
    static void methods(MethodTable& m);
    void OnEnable() override;

    void StarClicked(int n);
    void RateUsButtonClicked();
    void NotNowButtonClicked();

private:
    Routine ThankAndClose();
    void Close();
};

}  // namespace cb
