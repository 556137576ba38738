// docs/frame-order.md names the systems of every phase; the engine built from
// the game's list must run exactly those, in that order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "packages/system_list.h"
#include "tests/support/engine_fixture.h"

namespace cb::test {
namespace {

// Holds the Systems section of docs/frame-order.md against the engine built from systemList(). The
// text goes through parse, which uses backticked and cells to get the build order and the systems
// of each phase; the first test then compares both lists, order included. A document that cannot
// be opened reads as empty text and ends as an empty DocSystems, so the test fails on the phase
// count instead of passing with nothing compared.
std::string readDoc() {
    std::ifstream in(repoPath("docs/frame-order.md"));
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Names in backticks, skipping those inside brackets (which say what a
// system does there).
std::vector<std::string> backticked(const std::string& text) {
    std::vector<std::string> out;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        if (text[i] != '`') continue;
        const std::size_t close = text.find('`', i + 1);
        if (close == std::string::npos) break;
        if (depth == 0) out.push_back(text.substr(i + 1, close - i - 1));
        // Jumps to the closing backtick so it is not taken for the next opening one, and brackets
        // inside a name do not touch the depth. "`A` (`b`), `C`" gives A and C.
        i = close;
    }
    return out;
}

// Starts behind the leading bar and drops what follows the last one: "| a | b |" gives " a " and "
// b ", spaces kept.
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    std::size_t at = 1;
    for (std::size_t bar; (bar = row.find('|', at)) != std::string::npos; at = bar + 1) out.push_back(row.substr(at, bar - at));
    return out;
}

// The "## Systems" section: its build order and, per phase row, the systems.
struct DocSystems {
    std::vector<std::string> built;
    std::map<std::string, std::vector<std::string>> phases;
};

DocSystems parse(const std::string& doc) {
    DocSystems d;
    const std::size_t at = doc.find("\n## Systems\n");
    if (at == std::string::npos) return d;
    // Searching from at + 1 steps over this section's own heading. With no later heading the
    // section runs to the end of the document.
    const std::size_t endAt = doc.find("\n## ", at + 1);
    const std::string section = doc.substr(at, endAt == std::string::npos ? std::string::npos : endAt - at);
    const std::size_t b = section.find("Built, in this order:");
    // The list ends at the first blank line. If there is none, the length is larger than the text
    // left and substr stops at its end.
    if (b != std::string::npos) d.built = backticked(section.substr(b, section.find("\n\n", b) - b));
    std::istringstream lines(section);
    for (std::string line; std::getline(lines, line);) {
        // Only rows whose first cell opens with a backtick are phases; this skips the table's
        // heading and its rule.
        if (line.rfind("| `", 0) != 0) continue;
        const std::vector<std::string> c = cells(line);
        if (c.size() != 3) continue;
        const std::vector<std::string> phase = backticked(c[0]);
        if (phase.size() == 1) d.phases[phase[0]] = backticked(c[2]);
    }
    return d;
}

}  // namespace

class SystemListTest : public EngineTest {
protected:
    std::vector<SystemEntry> systems() const override { return systemList(); }
};

TEST_F(SystemListTest, TheDocumentedPhasesMatchTheEnginesList) {
    const DocSystems doc = parse(readDoc());
    // With the count equal and each phase looked up below, the table can have no row for an
    // unknown phase.
    ASSERT_EQ(doc.phases.size(), kSystemPhaseCount) << "docs/frame-order.md lists every phase";
    for (std::size_t i = 0; i < kSystemPhaseCount; ++i) {
        const auto p = static_cast<SystemPhase>(i);
        const auto it = doc.phases.find(systemPhaseName(p));
        ASSERT_NE(it, doc.phases.end()) << "docs/frame-order.md has no row for " << systemPhaseName(p);
        EXPECT_EQ(it->second, engine().phaseSystems(p)) << "phase " << systemPhaseName(p);
    }
    std::vector<std::string> built;
    for (const SystemEntry& s : systemList()) built.emplace_back(s.name);
    EXPECT_EQ(doc.built, built) << "the build order in docs/frame-order.md";
}

TEST_F(SystemListTest, EverySystemOfTheListIsBuiltOnce) {
    std::vector<std::size_t> slots;
    for (const SystemEntry& s : systemList()) {
        // Counted before the slot is added, so the second system using a slot is the one named.
        EXPECT_EQ(std::count(slots.begin(), slots.end(), s.slot), 0) << s.name;
        slots.push_back(s.slot);
    }
    EXPECT_FALSE(Log::contains("left out", LogLevel::Error));
}

}  // namespace cb::test
