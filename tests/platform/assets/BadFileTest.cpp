/*
 * Feeds the scene loader a table of faulty scene files and checks the exact message for each. The
 * single test wraps a case's object list into a whole file where needed, loads it as scene "Case"
 * through the fixture's loadText, and compares the returned error. It then checks that the world
 * holds as many objects as before and that one line was logged. All cases run in the same world,
 * so the object count and the log are taken afresh for each. A new kind of fault needs only a new
 * row in the table.
 */
#include "AssetTestWorld.h"

namespace bramble::testing {
namespace {

// Each refused file gives one message: file, object path, field, what is wrong.
struct BadFile {
    // Names the case in failure output; it plays no part in the load.
    const char* what;
    const char* objects; // the "objects" list of scenes/Case.json, or a whole file when it starts with '{'
    // Compared as a whole, so wording and punctuation count. The object path starts with the scene
    // name, as in Case/A/B. When the fault lies in another file, that file comes first and the
    // "needed by" chain leads outwards: CycleB, needed by CycleA, needed by the scene. An object
    // placed without a name appears under its template's name, as in Case/CycleA.
    const char* error;
};

// Rows that look alike stop at different checks. 1e39 is a valid number but exceeds the largest
// float, about 3.4e38. 99999999999 does not fit a 32-bit whole number, while 2147483647 does and
// fails the declared range of 0 to 100 instead. List indexes count from zero, so grid[1][1] is the
// "x" in [[1], [2, "x"]]. A repeated id is reported at the second object that uses it. The syntax
// error row includes the JSON parser's own words and column, here 28 for the stray brace, so a
// parser change can alter that text.
const BadFile cases[] = {
    {"syntax error", "{\"version\": 1, \"objects\": [}",
     "scenes/Case.json: parse error at line 1, column 28: syntax error while parsing value - unexpected '}'; "
     "expected '[', '{', or a literal"},
    {"future version", "{\"version\": 2, \"objects\": []}",
     "scenes/Case.json: version: format version 2 is newer than this game reads (1)"},
    {"no version", "{\"objects\": []}",
     "scenes/Case.json: version: the file has no format version (\"version\": 1)"},
    {"unknown component type",
     R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Bogus"}]}]}])",
     "scenes/Case.json: Case/A/B: Bogus: unknown component type \"Bogus\""},
    {"unknown field",
     R"([{"name": "Thing", "components": [{"type": "TestSpinner", "fields": {"sped": 1}}]}])",
     "scenes/Case.json: Case/Thing: TestSpinner.sped: unknown field of TestSpinner"},
    {"wrong value type",
     R"([{"name": "Thing", "components": [{"type": "TestSpinner", "fields": {"speed": "fast"}}]}])",
     "scenes/Case.json: Case/Thing: TestSpinner.speed: expected a number, got text"},
    {"fraction for a whole number",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"turns": 1.5}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.turns: expected a whole number, got a number"},
    // Numbers a field can't hold, and values outside the range a setting declares.
    {"float too large",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"speed": 1e300}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.speed: 1e300 is out of range for a float"},
    {"vector component too large",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"offset": [0, 1e39, 0]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.offset: 1e39 is out of range for a float"},
    {"whole number too large",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"turns": 99999999999}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.turns: 99999999999 is out of range for a whole number"},
    {"count above its range",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"turns": 2147483647}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.turns: 2147483647 is outside this setting's range (from 0 to "
     "100)"},
    {"zero where only positive works",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"speed": 0}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.speed: 0 is outside this setting's range (above 0)"},
    {"negative vector component",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"weights": [0, 0, -1, 0]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.weights: -1 is outside this setting's range (at least 0)"},
    {"list element outside its range",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"steps": [1, -2]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.steps[1]: -2 is outside this setting's range (at least 0)"},
    {"bad list element",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"grid": [[1], [2, "x"]]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.grid[1][1]: expected a whole number, got text"},
    {"enum name", R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"mood": "Happy"}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.mood: \"Happy\" is not one of Calm Angry Sleepy"},
    {"colour range",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"tint": [2, 0, 0]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.tint: colour components go from 0 to 1"},
    {"colour text",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"tint": "#12345G"}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.tint: \"#12345G\" is not a hexadecimal colour"},
    {"missing id",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"target": {"ref": "nobody"}}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.target: no object has the id \"nobody\" in this file"},
    {"component of the wrong class",
     R"([{"id": "m", "name": "M", "components": [{"type": "TestMarker"}, {"type": "TestSpinner", "fields": {"partner": {"ref": "m", "component": "TestMarker"}}}]}])",
     "scenes/Case.json: Case/M: TestSpinner.partner: TestMarker is not the class this field takes"},
    {"object without the component",
     R"([{"id": "m", "name": "M", "components": [{"type": "TestSpinner", "fields": {"marker": {"ref": "m"}}}]}])",
     "scenes/Case.json: Case/M: TestSpinner.marker: object \"m\" has no component this field takes"},
    {"missing template",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"spawn": "Nope"}}]}])",
     "templates/Nope.json: no template named \"Nope\" (needed by scenes/Case.json: Case/T: "
     "TestSpinner.spawn)"},
    {"missing data asset",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"style": {"asset": "Nope"}}}]}])",
     "data/Nope.json: no data asset named \"Nope\" (needed by scenes/Case.json: Case/T: TestSpinner.style)"},
    {"data asset of the wrong class",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"style": {"asset": "Other"}}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.style: data asset \"Other\" is not of the class this field "
     "takes"},
    {"missing material",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"look": {"material": "Gold"}}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.look: no material named \"Gold\" in the test library"},
    {"fault inside a placed template",
     R"([{"name": "A", "children": [{"name": "Spot", "template": "BadInside"}]}])",
     "templates/BadInside.json: BadInside/Child: TestSpinner.turns: expected a whole number, got a number "
     "(needed by scenes/Case.json: Case/A/Spot: template)"},
    {"circle of templates", R"([{"template": "CycleA"}])",
     "templates/CycleB.json: CycleB/CycleA: template: template \"CycleA\" places itself (a circle of "
     "templates) "
     "(needed by templates/CycleA.json: CycleA: template, needed by scenes/Case.json: Case/CycleA: "
     "template)"},
    {"override of a missing child",
     R"([{"name": "E", "template": "Enemy", "overrides": [{"path": "Body/Tail", "component": "TestMarker"}]}])",
     "scenes/Case.json: Case/E: overrides: the template has no child \"Body/Tail\""},
    {"override of a missing component",
     R"([{"name": "E", "template": "Enemy", "overrides": [{"path": "Body", "component": "TestMarker", "fields": {}}]}])",
     "scenes/Case.json: Case/E/Body: TestMarker: the object has no TestMarker component to override"},
    {"override of an unknown field",
     R"([{"name": "E", "template": "Enemy", "overrides": [{"component": "TestSpinner", "fields": {"spede": 1}}]}])",
     "scenes/Case.json: Case/E: TestSpinner.spede: unknown field of TestSpinner"},
    {"duplicate id", R"([{"id": "x", "name": "A"}, {"id": "x", "name": "B"}])",
     "scenes/Case.json: Case/B: id: the id \"x\" is used twice in this file"},
    {"unknown layer", R"([{"name": "A", "layer": "Lava"}])",
     "scenes/Case.json: Case/A: layer: no layer is named \"Lava\""},
    {"layer out of range", R"([{"name": "A", "layer": 32}])",
     "scenes/Case.json: Case/A: layer: a layer is a name or a number from 0 to 31"},
    {"unknown layer in a mask",
     R"([{"name": "T", "components": [{"type": "TestSpinner", "fields": {"hits": ["Lava"]}}]}])",
     "scenes/Case.json: Case/T: TestSpinner.hits: no layer is named \"Lava\""},
    {"misspelt key", R"([{"name": "A", "postion": [0, 0, 0]}])",
     "scenes/Case.json: Case/A: postion: unknown key in an object"},
    {"short vector", R"([{"name": "A", "position": [0, 0]}])",
     "scenes/Case.json: Case/A: position: expected [x, y, z], got a list"},
    {"template name leaving the folder", R"([{"name": "A", "template": "../scenes/Stage1"}])",
     "\"../scenes/Stage1\" is not a valid template name (needed by scenes/Case.json: Case/A: template)"},
};

// Uses the fixture folder, because some rows depend on its files: the Enemy template for the
// overrides, and BadInside, CycleA and CycleB for faults that lie outside the scene text.
class BadFiles : public AssetTest {};

// The comparisons in the loop are EXPECT checks, so one wrong message does not hide the results of
// the later rows.
TEST_F(BadFiles, EachKindGivesItsMessageAndNoObjects) {
    // A data asset of another class, for the wrong-class case.
    auto dir = std::filesystem::path(fixtureDir()) / "data";
    // Without this file the wrong-class row would get the "no data asset named" message instead.
    // Checking first makes a missing fixture show up as such, and not as a wrong error text.
    ASSERT_TRUE(std::filesystem::exists(dir / "Other.json"));
    for (const auto& c : cases) {
        // Object lists start with '[' and get a valid version 1 file around them, so the fault
        // inside the list is the only one. Rows starting with '{' go in unchanged, since their
        // fault is in the file itself: its syntax, or a version that is missing or too new.
        std::string text = c.objects[0] == '{'
                               ? std::string(c.objects)
                               : "{\"version\": 1, \"objects\": " + std::string(c.objects) + "}";
        // Taken per row because the world is shared; the number itself does not matter, only that
        // the load leaves it the same.
        size_t before = hw->objectCount();
        // Lines from the previous row would otherwise be counted below, and the second row would
        // already see two.
        hw.log().clear();
        // loadText gives an empty string when the scene loads, so a faulty file that is accepted
        // fails here too. The text has no scene name in front, unlike the error left by loadScene
        // for a broken scene, which starts with "Broken: ".
        EXPECT_EQ(loadText(text), c.error) << c.what;
        // Many rows contain sound objects besides the faulty one, such as A in the duplicate id
        // row. Those must be gone as well, and at once: no frame runs between the load and this
        // count.
        EXPECT_EQ(hw->objectCount(), before) << c.what;
        // A fault in a nested template passes through several files on its way out, yet must not
        // be logged again at each level.
        EXPECT_EQ(hw.log().lines().size(), 1u) << c.what; // one error, logged once
    }
}

} // namespace
} // namespace bramble::testing
