/*
 * Registers the sample types and looks for exact pieces of the text that describeTypes returns, so
 * names, limits, defaults and table layout are all fixed here.
 */
#include "TestTypes.h"
#include "platform/assets/AssetDatabase.h"

#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

TEST(TypeTable, ListsFieldsKindsAndDefaultsFromTheDeclarations) {
    TypeRegistry r;
    registerTestTypes(r);
    std::string t = describeTypes(r);
    // Each piece is searched for on its own, so the order of types and rows is free. The first
    // piece runs from heading to row, which also pins the blank line and table header between
    // them.
    for (const char* line : {
             "### TestMarker\n\n| field | kind | default |\n|---|---|---|\n| value | int | 7 |\n",
             "### TestVineStyle (data asset)\n",
             "| width | float | 0.1 |",
             "| tint | colour | [1, 1, 1, 1] |",
             "| label | text | \"spinner\" |",
             "| mood | enum: Calm, Angry, Sleepy | Calm |",
             "| hits | layer mask | 4294967295 |",
             "| partner | component reference | none |",
             "| steps | list of float, at least 0 | 1 item |",
             "| turns | int, from 0 to 100 | 3 |",
             "| speed | float, above 0 | 1 |",
             "| grid | list of list of int | [] |",
             "### TestOtherAsset (data asset)\n\nNo designer settings.\n",
         })
        EXPECT_NE(t.find(line), std::string::npos) << line;
}

} // namespace
} // namespace bramble::testing
