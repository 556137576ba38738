// A coin label follows the wallet only while it is shown, and catches up when shown again.
#include <gtest/gtest.h>

#include "tests/game/core/wallet_fixture.h"

namespace cb::test {

using CoinsUpdaterTest = WalletTest;

TEST_F(CoinsUpdaterTest, ACoinLabelListensOnlyWhileShown) {
    GameObject* label = engine().findByPath("Canvas/CoinsLabel");
    label->setActive(false);
    wallet().Coins(40);
    EXPECT_EQ(find<Text>("Canvas/CoinsLabel")->text, "0");
    label->setActive(true);  // refreshes when shown again
    EXPECT_EQ(find<Text>("Canvas/CoinsLabel")->text, "40");
    EXPECT_EQ(wallet().onCoinsUpdate.size(), 1u);
}

}  // namespace cb::test
