// Only web and store addresses reach the opener; anything else is refused
// with the reason and never recorded as opened.
#include <gtest/gtest.h>

#include "engine/core/url_opener.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {

TEST(UrlOpener, OnlyWebAndStoreAddressesPass) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"https://citybus.example.com/privacy", true},
        {"http://citybus.example.com/games", true},
        {"HTTPS://citybus.example.com", true},
        {"market://details?id=com.citybus.driver", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"citybus.example.com", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"market:--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(urlRefusal(c.url).empty(), c.ok) << c.url;
}

using UrlOpenerEngine = EngineTest;

TEST_F(UrlOpenerEngine, ARefusedAddressIsReportedAndNotOpened) {
    const std::size_t before = engine().app().openedUrls.size();
    Application::openURL("file:///etc/passwd");
    EXPECT_EQ(engine().app().openedUrls.size(), before);
    EXPECT_TRUE(Log::contains("'file:///etc/passwd' is refused", LogLevel::Error));
}

}  // namespace cb::test
