// The image's fill amount stays between 0 and 1 on every write.
#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace cb::test {
namespace {

class ImageTest : public UiTest {};

TEST_F(ImageTest, FillAmountIsClampedOnEveryWrite) {
    Image* img = engine().createObject("Bar")->addComponent<Image>();
    struct Case {
        float start, add, want;
    };
    // 0.9 + 0.3 would be 1.2 and is held to 1; 0.1 - 0.3 is held to 0. NaN is neither below 0 nor
    // above 1, so plain comparisons would let it through; it has to become 0.
    const Case cases[] = {{0.9f, 0.3f, 1}, {0.1f, -0.3f, 0}, {0.5f, 0.25f, 0.75f}, {0.5f, NAN, 0}};
    for (const Case& c : cases) {
        img->fillAmount = c.start;
        img->fillAmount += c.add;
        EXPECT_FLOAT_EQ(img->fillAmount, c.want) << c.start << " + " << c.add;
    }
    img->setFillAmount(-2);
    EXPECT_FLOAT_EQ(img->fillAmount, 0);
}

}  // namespace

}  // namespace cb::test
