/*
 * Checks that three ticks bring the frame count to three.
 */
#include "tests/support/engine_fixture.h"

namespace cb::test {
TEST_F(EngineTest, Ticks) { frames(3); EXPECT_EQ(engine().time().frameCount, 3u); }
}
