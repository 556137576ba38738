// The application settings come from config/app.json; quality is clamped to
// the named levels; addresses opened and quit requests are recorded.
#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace cb::test {

using ApplicationTest = EngineTest;

TEST_F(ApplicationTest, ApplicationSettingsComeFromAppJson) {
    EXPECT_EQ(Application::identifier(), "com.citybus.test");
    EXPECT_EQ(Application::version(), "9.8.7");
    EXPECT_EQ(Application::targetFrameRate(), 30);
    EXPECT_EQ(Application::qualityLevel(), 2);
    Application::setQualityLevel(7);
    EXPECT_EQ(Application::qualityLevel(), 2);  // clamped to the named levels
    Application::setSleepTimeout(AppSettings::kNeverSleep);
    EXPECT_EQ(Application::sleepTimeout(), AppSettings::kNeverSleep);
    Application::openURL("market://details?id=com.citybus.test");
    EXPECT_EQ(engine().app().openedUrls.back(), "market://details?id=com.citybus.test");
    EXPECT_FALSE(Application::quitRequested());
    Application::quit();
    EXPECT_TRUE(Application::quitRequested());
}

}  // namespace cb::test
