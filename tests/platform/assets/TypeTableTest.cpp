#include "TestTypes.h"
#include "game/GameModule.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bramble::testing {
namespace {

TEST(TypeTable, ListsFieldsKindsAndDefaultsFromTheDeclarations) {
    TypeRegistry r;
    registerTestTypes(r);
    std::string t = describeTypes(r);
    for (const char* line : {
             "### TestMarker\n\n| field | kind | default |\n|---|---|---|\n| value | int | 7 |\n",
             "### TestVineStyle (data asset)\n",
             "| width | float | 0.1 |",
             "| tint | colour | [1, 1, 1, 1] |",
             "| label | text | \"spinner\" |",
             "| mood | enum: Calm, Angry, Sleepy | Calm |",
             "| hits | layer mask | 4294967295 |",
             "| partner | component reference | none |",
             "| steps | list of float | 1 item |",
             "| grid | list of list of int | [] |",
             "### TestOtherAsset (data asset)\n\nNo designer settings.\n",
         })
        EXPECT_NE(t.find(line), std::string::npos) << line;
}

// Not a check: refreshes the table in docs/scene-format.md from every registered class.
TEST(TypeTable, RefreshTheDocument) {
    if (!std::getenv("BRAMBLE_UPDATE_DOCS"))
        GTEST_SKIP() << "set BRAMBLE_UPDATE_DOCS=1 to refresh the document";
    TypeRegistry r;
    registerPlatformTypes(r);
    registerGameTypes(r);
    auto path = std::filesystem::path(__FILE__).parent_path() / "../../../docs/scene-format.md";
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string doc = text.str();
    const std::string begin = "<!-- types:begin -->\n", end = "<!-- types:end -->";
    auto a = doc.find(begin), b = doc.find(end);
    ASSERT_TRUE(a != std::string::npos && b != std::string::npos && a < b);
    doc.replace(a + begin.size(), b - a - begin.size(), "\n" + describeTypes(r));
    std::ofstream(path) << doc;
}

} // namespace
} // namespace bramble::testing
