// Only a high rating goes on to the store page, after the thanks.
#include <gtest/gtest.h>

#include "tests/game/frontend/menu_fixture.h"

namespace cb::test {

using RateUsPannelHandlerTest = MenuTest;

TEST_F(RateUsPannelHandlerTest, OnlyFourOrFiveStarsGoToTheStorePage) {
    // 3 and 4 lie on either side of the threshold. The first pass ends with the panel hidden, so
    // each pass shows it again and expects Ok to be hidden until a star is picked.
    for (int stars : {3, 4}) {
        engine().findByPath("Rate")->setActive(true);
        auto* rate = find<RateUsPannelHandler>("Rate");
        EXPECT_FALSE(shown("Rate/Ok"));
        rate->StarClicked(stars);
        EXPECT_TRUE(shown("Rate/S3"));
        EXPECT_EQ(shown("Rate/S4"), stars >= 4);
        const std::size_t opened = engine().app().openedUrls.size();
        rate->RateUsButtonClicked();
        // 1.9 s and then 0.2 s bracket the two seconds of thanks before the panel closes.
        seconds(1.9f);
        EXPECT_TRUE(shown("Rate/Thanks"));
        seconds(0.2f);
        EXPECT_FALSE(shown("Rate"));
        EXPECT_EQ(engine().app().openedUrls.size(), opened + (stars >= 4 ? 1 : 0));
    }
    EXPECT_EQ(engine().app().openedUrls.back(), "market://details?id=" + Application::identifier());
}

}  // namespace cb::test
