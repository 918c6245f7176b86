/*
 * Checks how prefabs, data assets, scenes and images are read from resource folders, and which
 * line is logged when a file is at fault. The tests share one fixture, whose constructor registers
 * the types that files may name, names a layer and adds the fixture folder as a root before a test
 * body loads anything. Later tests write their own JSON or PNG files into a temporary folder, add
 * it as a further root and load from it by resource name. Where messages matter, a LogCapture
 * created just before the load collects the lines to compare.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace platform;

namespace {

// The component that test files name as "Holder". Its fields cover an int, a float, a string, a
// reference to an object and one to a component, so each kind of value can be read, overridden or
// broken on purpose.
class Holder : public Component {
  public:
    PLATFORM_TYPE()
    int count = 0;
    float speed = 0;
    std::string text;
    Ref<GameObject> target;
    Ref<Holder> peer;
    // Not among the fields listed in type(), so it is no key for the files; it only counts calls
    // of awake().
    int awakes = 0;
    void awake() override { ++awakes; }
};

const TypeInfo& Holder::type() {
    // Built on the first call and shared by later ones. The strings are the JSON keys, as in
    // {"type":"Holder","speed":3}, so renaming one also means changing the JSON texts below and
    // the expected paths such as "components[0].speed".
    static const TypeInfo info = makeType<Holder, Component>(
        "Holder", {field("count", &Holder::count), field("speed", &Holder::speed),
                   field("text", &Holder::text), field("target", &Holder::target),
                   field("peer", &Holder::peer)});
    return info;
}

// A data asset with two object references: the test expects `enemy` to point at a separately
// loadable prefab and `map` at a template that belongs to the asset.
class TestLevel : public DataAsset {
  public:
    PLATFORM_TYPE()
    std::string title;
    Ref<GameObject> enemy;
    Ref<GameObject> map;
};

const TypeInfo& TestLevel::type() {
    static const TypeInfo info = makeType<TestLevel, DataAsset>(
        "TestLevel", {field("title", &TestLevel::title), field("enemy", &TestLevel::enemy),
                      field("map", &TestLevel::map)});
    return info;
}

class AssetsTest : public ::testing::Test {
  protected:
    AssetsTest() {
        TypeRegistry::add<Holder>();
        TypeRegistry::add<TestLevel>();
        TypeRegistry::add<Transform>();
        // Layer names are reached through static calls rather than through `world`, so the
        // constructor resets them before it names layer 8, the number the Enemy prefab is expected
        // to load with.
        Layers::reset();
        Layers::setName(8, "Enemy");
        res.addRoot(VANTOREL_SOURCE_DIR "/tests/platform/assets/fixtures");
    }
    // Must stay above `res`: members are initialised in declaration order, and the initialiser of
    // `res` uses the world.
    World world;
    Resources& res = world.addService(std::make_shared<Resources>(world));
};

}  // namespace

// Follows a Gun nested in an Enemy from template to placed copy. References have to end inside the
// copy, and the override has to stay out of the Gun prefab itself.
TEST_F(AssetsTest, PrefabWithNestedInstanceAndOverrides) {
    GameObject* enemy = res.loadPrefab("Prefabs/Enemy");
    ASSERT_NE(enemy, nullptr);
    EXPECT_TRUE(enemy->isTemplate());
    EXPECT_EQ(enemy->layer(), 8);
    // The second load must give the same pointer, not an equal object; other tests rely on this
    // when they compare a reference with the result of loadPrefab.
    EXPECT_EQ(res.loadPrefab("Prefabs/Enemy"), enemy) << "cached";

    GameObject& copy = world.instantiate(*enemy, {1, 0, 0}, quatIdentity());
    auto* h = copy.getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->awakes, 1);
    Transform* gun = copy.transform().find("RightGun");
    ASSERT_NE(gun, nullptr);
    auto* gunHolder = gun->gameObject().getComponent<Holder>();
    EXPECT_EQ(gunHolder->count, 30) << "override applied";
    // Compared by address: a reference still leading into the template would also find a Holder
    // with count 30, so checking the value alone would not show the mistake.
    EXPECT_EQ(h->peer.get(), gunHolder) << "reference into the nested instance";
    EXPECT_EQ(h->target.get(), &gun->find("Muzzle")->gameObject());
    EXPECT_FLOAT_EQ(gun->find("Muzzle")->localPosition().z, 0.8f);
    EXPECT_EQ(gunHolder->target.get(), &gun->find("Muzzle")->gameObject())
        << "the gun's own reference is remapped";
    // The override made the nested gun's count 30, while the Gun prefab keeps its 6. Had the
    // override been written into the shared template, this would read 30.
    EXPECT_EQ(res.loadPrefab("Prefabs/Gun")->getComponent<Holder>()->count, 6)
        << "the source prefab is untouched";
}

TEST_F(AssetsTest, DataAssetWithInlineTemplate) {
    auto* level = res.load<TestLevel>("Levels/Level_1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->title, "First");
    // Same address as the cached prefab, so the asset refers to the one shared Enemy template and
    // holds no second build of it.
    EXPECT_EQ(level->enemy.get(), res.loadPrefab("Prefabs/Enemy"));
    ASSERT_TRUE(level->map);
    EXPECT_TRUE(level->map->isTemplate());
    // The map is only a template until it is instantiated; the path lookup further down finds it
    // because this call has placed a copy in the world.
    GameObject& placed = world.instantiate(*level->map, Vec3(0), quatIdentity());
    EXPECT_EQ(placed.transform().childCount(), 2);
    EXPECT_NE(world.find("/Map/Enemy/RightGun"), nullptr);
}

TEST_F(AssetsTest, BrokenFilesAreReportedOnceAndTheRestLoads) {
    LogCapture log;
    // Loaded twice on purpose: both calls return null, yet the count below must be 1, so the
    // second failure adds no line.
    EXPECT_EQ(res.load("Broken/Syntax"), nullptr);
    EXPECT_EQ(res.load("Broken/Syntax"), nullptr);
    EXPECT_EQ(log.count("Syntax.json: $: does not parse"), 1);

    // Unlike the syntax error above, faults inside a prefab cost only the part they sit in: the
    // bad component, the bad field and the missing child prefab are logged, while speed 3 and the
    // child "Kept" survive.
    GameObject* parts = res.loadPrefab("Broken/Parts");
    ASSERT_NE(parts, nullptr);
    EXPECT_TRUE(
        log.contains("Parts.json: $.root.components[0]: unknown component type \"NoSuchThing\""));
    EXPECT_TRUE(log.contains("Parts.json: $.root.components[1].count: expected a number"));
    EXPECT_TRUE(log.contains("Resource \"Prefabs/Missing\" not found"));
    auto* h = parts->getComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FLOAT_EQ(h->speed, 3);
    EXPECT_NE(parts->transform().find("Kept"), nullptr);

    EXPECT_EQ(res.load("Nowhere/Nothing"), nullptr);
    EXPECT_EQ(res.load("../escape"), nullptr) << "paths stay inside the roots";
}

TEST_F(AssetsTest, ExtraRootsAreSearchedFirst) {
    const auto dir = std::filesystem::temp_directory_path() / "vantorel-assets-root";
    std::filesystem::create_directories(dir / "Prefabs");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the prefab is loaded.
    std::ofstream(dir / "Prefabs/Gun.json") << R"({"type":"Prefab","root":{"name":"OverrideGun"}})";
    // Added after the fixture folder yet searched before it: both hold Prefabs/Gun, and the name
    // "OverrideGun" shows which one was read.
    res.addRoot(dir);
    EXPECT_EQ(res.loadPrefab("Prefabs/Gun")->name(), "OverrideGun");
    std::filesystem::remove_all(dir);
}

// Moves from scene 0 to scene 1 with activation held back, which separates the loading phase from
// the moment the old objects are replaced.
TEST_F(AssetsTest, SceneLoadingHoldsActivationAndKeepsSurvivors) {
    auto& scenes = world.addSubsystem(std::make_unique<SceneManager>(world, res));
    ASSERT_TRUE(scenes.loadBuildList());
    ASSERT_TRUE(scenes.loadScene(0));
    EXPECT_EQ(scenes.activeBuildIndex(), 0);
    GameObject* loader = world.find("/Loader");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(world.find("/Thing")->getComponent<Holder>()->target.get(), world.find("/Other"))
        << "references cross root objects of a scene";
    // Marks only the Loader to survive the change; "/Thing" is left unmarked so that its removal
    // can be seen afterwards.
    world.keepAcrossScenes(*loader);
    // Used as a probe: a Ref tests false once its object is gone, where a raw pointer would dangle
    // after the scene change.
    Ref<GameObject> thing(world.find("/Thing"));

    auto load = scenes.loadSceneAsync(1);
    // Has to be set before the first frame runs, or the load could complete within the loop below.
    load->allowSceneActivation = false;
    // Ten frames at 60 per second give the load time to get as far as it can; with activation held
    // it must stop at 0.9 and not report done.
    for (int i = 0; i < 10; ++i) world.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->isDone());
    EXPECT_TRUE(thing) << "the old scene stays while activation is held";
    load->allowSceneActivation = true;
    // One frame after the release is enough: progress reaches 1, the index becomes 1 and "/Thing"
    // is destroyed.
    world.frame(1.0f / 60);
    EXPECT_TRUE(load->isDone());
    EXPECT_FLOAT_EQ(load->progress(), 1.0f);
    EXPECT_EQ(scenes.activeBuildIndex(), 1);
    EXPECT_FALSE(thing);
    EXPECT_NE(world.find("/Loader"), nullptr);
    EXPECT_NE(world.find("/Camp/Enemy/RightGun"), nullptr);
    // An index with no scene in the build list yields null instead of a load object, so callers
    // have to check before using the result.
    EXPECT_EQ(scenes.loadSceneAsync(7), nullptr);
}

namespace {

// Text nested `depth` deep: "[[[...]]]".
std::string nestedLists(int depth) {
    // A depth of 2 gives "[[]]", which is balanced, so a parser can object to the nesting alone.
    return std::string(size_t(depth), '[') + std::string(size_t(depth), ']');
}

// A prefab whose root holds `children` inside a chain of `depth` objects.
std::string nestedChildren(int depth) {
    // A depth of 1 gives {"type":"Prefab","root":{"name":"L","children":[{}]}}: each level opens
    // an object and a list, and the second loop closes them in the same number.
    std::string s = R"({"type":"Prefab","root":)";
    for (int i = 0; i < depth; ++i) s += R"({"name":"L","children":[)";
    s += "{}";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s + "}";
}

std::string repeated(const std::string& part, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += part;
    return s;
}

// A prefab root whose first component and first child carry `broken`; a sound "Kept" child and a
// sound Holder follow them, to show that the rest loads.
std::string prefabWith(const std::string& component, const std::string& child = "{}") {
    // Both arguments are pasted in front of a comma, so each must be exactly one JSON value; an
    // empty string would make the whole text unparsable.
    return R"({"type":"Prefab","root":{"name":"R","components":[)" + component +
           R"(,{"type":"Holder","text":"kept"}],"children":[)" + child + R"(,{"name":"Kept"}]}})";
}

// A folder of files the test writes, searched before the fixtures; gone when the test ends.
class ScratchRoot {
  public:
    // The process id in the folder name keeps test processes that run at the same time apart, and
    // the tag does the same for tests within one process.
    ScratchRoot(Resources& res, const std::string& tag)
        : dir_(std::filesystem::temp_directory_path() /
               ("vantorel-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
        res.addRoot(dir_);
    }
    ~ScratchRoot() { std::filesystem::remove_all(dir_); }
    // Writes resource `name` ("Folder/File") and returns its file.
    std::filesystem::path write(const std::string& name, const std::string& text) const {
        // "Refs/Case3" becomes <folder>/Refs/Case3.json; the subfolder is created next, since an
        // output stream does not create missing directories.
        const auto file = dir_ / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        // Opening truncates, so writing the same name again replaces the text. The stream closes
        // with the statement, and a load right after it sees the whole file.
        std::ofstream(file) << text;
        return file;
    }

  private:
    std::filesystem::path dir_;
};

struct BrokenFile {
    std::string text;
    std::string line;  // what the log says, after "<file>: "
    bool loads;        // the rest of the prefab is built
};

}  // namespace

TEST_F(AssetsTest, EachKindOfBrokenFileIsOneLineWithItsPath) {
    // The first four texts are refused as a whole, the rest lose only the faulty part. The limits
    // differ by stage: 1e999 overflows a double and already fails in the parser, while 1e300
    // parses but does not fit the float `speed`. Likewise 4294967296 is 2^32, beyond the int
    // `count`. For nestedChildren(40) the path repeats ".children[0]" 32 times, which is where
    // building stops, and the objects above that point still load.
    const BrokenFile cases[] = {
        {prefabWith(R"({"type":"Holder","speed":1e999})"),
         "$: does not parse: [json.exception.out_of_range.406]", false},
        {nestedLists(100000), "$: does not parse: nested deeper than 128 levels", false},
        {"[]", "$: a prefab or data asset is an object with a \"type\"", false},
        {R"({"type":7})", "$: unknown asset type 7", false},
        {prefabWith(R"({"type":"Holder","count":4294967296})"),
         "$.root.components[0].count: number 4294967296 out of range (-2147483648 to 2147483647)",
         true},
        {prefabWith(R"({"type":"Holder","count":2.5e30})"),
         "$.root.components[0].count: number 2.5e+30 out of range", true},
        {prefabWith(R"({"type":"Holder","speed":1e300})"),
         "$.root.components[0].speed: number 1e+300 out of range", true},
        {prefabWith(R"({"type":["Holder"]})"),
         "$.root.components[0]: unknown component type [\"Holder\"]", true},
        {prefabWith(R"({"type":"Holder","text":{"a":1}})"),
         "$.root.components[0].text: expected a string", true},
        {prefabWith(R"({"type":"Holder"})", R"({"name":5})"),
         "$.root.children[0].name: expected a string", true},
        {prefabWith(R"({"type":"Holder"})", R"({"components":{}})"),
         "$.root.children[0].components: expected a list of components", true},
        {prefabWith(R"({"type":"Holder"})", R"({"children":3})"),
         "$.root.children[0].children: expected a list of objects", true},
        {prefabWith(R"({"type":"Holder"})",
                    R"({"prefab":"Prefabs/Gun","overrides":{"Nope":{"active":false}}})"),
         "$.root.children[0].overrides.Nope: no child \"Nope\" in the prefab instance", true},
        {prefabWith(R"({"type":"Holder"})",
                    R"({"prefab":"Prefabs/Gun","overrides":{"":{"Holder":{"count":"x"}}}})"),
         "$.root.children[0].overrides[\"\"].Holder.count: expected a number", true},
        {prefabWith(R"({"type":"Holder"})", R"({"prefab":"Prefabs/Gun","overrides":[1]})"),
         "$.root.children[0].overrides: expected an object of child paths", true},
        {nestedChildren(40),
         "$.root" + repeated(".children[0]", 32) + ": objects nested deeper than 32 levels", true},
    };
    const ScratchRoot scratch(res, "broken-files");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BrokenFile& c = cases[i];
        const std::string name = "Broken/Case" + std::to_string(i);
        const auto file = scratch.write(name, c.text);
        // Created anew in each round, so the counts below cover this one load and nothing logged
        // by earlier cases.
        LogCapture log;
        GameObject* loaded = res.loadPrefab(name);
        // May be just the beginning of the message: the case 2.5e30 stops at "out of range", while
        // the case 4294967296 also spells out the limits.
        const std::string expected = file.string() + ": " + c.line;
        EXPECT_EQ(log.count(expected), 1)
            << c.text.substr(0, 200) << "\nexpected: " << expected
            << "\ngot: " << (log.lines().empty() ? "" : log.lines().front());
        // Together with the count above this rules out follow-up errors: the fault yields its own
        // line and no other.
        EXPECT_EQ(log.lines().size(), 1u) << "one line per fault: " << c.text.substr(0, 200);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.text.substr(0, 200);
        // Only texts from prefabWith contain "Kept"; the nestedChildren case also loads but has no
        // such child to look for.
        if (loaded && c.text.find("\"Kept\"") != std::string::npos) {
            EXPECT_NE(loaded->transform().find("Kept"), nullptr) << c.text;
            auto holders = loaded->getComponents<Holder>();
            ASSERT_FALSE(holders.empty());
            // The sound Holder is written last, so it is the last one found, whether the component
            // before it was kept with a bad field or dropped for its unknown type.
            EXPECT_EQ(holders.back()->text, "kept") << c.text;
        }
    }
}

// A prefab "R" with Body/Gun (Gun has a Holder) whose root Holder's `field` holds `reference`.
std::string prefabReferring(const std::string& field, const std::string& reference) {
    // `reference` is inserted as raw JSON, so a string needs its own quotes. The ids serve the
    // "ref" cases: 1 is the root, 2 is Body, and 3 is the Holder on Gun, a component and not an
    // object.
    return R"({"type":"Prefab","root":{"name":"R","id":1,"components":[{"type":"Holder",")" +
           field + R"(":)" + reference +
           R"(}],"children":[{"name":"Body","id":2,"children":[{"name":"Gun","components":[
           {"type":"Holder","id":3,"count":7}]}]}]}})";
}

TEST_F(AssetsTest, ReferencesByPathOrIdReachTheObjectAndBrokenOnesSayWhere) {
    struct Case {
        const char* field;      // "target" holds an object, "peer" a Holder
        const char* reference;  // as written in the file
        const char* reaches;    // path under the root ("" the root itself), or null for none
        const char* error;      // the line after "<file>: $.root.components[0].<field>: "
    };
    // Covers the ways to write a reference: an object with "path", a bare string, an added "child"
    // or "component", or "ref" with an id. For `peer`, a path to an object stands for the Holder
    // on it, so "/R/Body" fails because Body has none. Paths start with the root's name, which is
    // why "/Other/Body" leads nowhere, and the quoted id "2" is refused although 2 would work.
    const Case cases[] = {
        {"target", R"({"path": "/R"})", "", ""},
        {"target", R"({"path": "/R/Body/Gun"})", "Body/Gun", ""},
        {"target", R"("/R/Body")", "Body", ""},
        {"target", R"({"path": "/R/Body", "child": "Gun"})", "Body/Gun", ""},
        {"peer", R"({"path": "/R/Body/Gun"})", "Body/Gun", ""},
        {"peer", R"({"path": "/R/Body/Gun", "component": "Holder"})", "Body/Gun", ""},
        {"target", R"({"ref": 2})", "Body", ""},
        {"target", R"({"ref": 2, "child": "Gun"})", "Body/Gun", ""},
        {"peer", R"({"ref": 3})", "Body/Gun", ""},
        {"target", R"({"path": "/R/Nope"})", nullptr, R"(no object at "/R/Nope")"},
        {"target", R"({"path": "/Other/Body"})", nullptr, R"(no object at "/Other/Body")"},
        {"target", R"({"path": "/R", "child": "Nope"})", nullptr, R"(no child "Nope" under "/R")"},
        {"peer", R"({"path": "/R/Body"})", nullptr, R"(no Holder on "/R/Body")"},
        {"peer", R"({"path": "/R/Body", "component": "Holder"})", nullptr,
         R"(no component Holder on "/R/Body")"},
        {"target", R"({"ref": 9})", nullptr, "no object or component with id 9 in this file"},
        {"target", R"({"ref": "2"})", nullptr, R"("ref" must be a number)"},
    };
    const ScratchRoot scratch(res, "references");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const std::string name = "Refs/Case" + std::to_string(i);
        const auto file = scratch.write(name, prefabReferring(c.field, c.reference));
        LogCapture log;
        GameObject* root = res.loadPrefab(name);
        ASSERT_NE(root, nullptr) << c.reference;
        Holder* h = root->getComponent<Holder>();
        // The cast gives both branches one type: the conditional operator cannot combine a Holder
        // pointer and a GameObject pointer by itself.
        Object* got =
            std::string(c.field) == "peer" ? static_cast<Object*>(h->peer.get()) : h->target.get();
        // Tests the pointer, not the text: "" is a real answer meaning the root, and find("") must
        // return the root's own transform, while null means that nothing is reached.
        if (c.reaches) {
            Transform* want = root->transform().find(c.reaches);
            ASSERT_NE(want, nullptr);
            Object* expected = std::string(c.field) == "peer"
                                   ? static_cast<Object*>(want->gameObject().getComponent<Holder>())
                                   : &want->gameObject();
            EXPECT_EQ(got, expected) << c.reference;
            // The streamed text is evaluated only if the check fails, so front() is not called on
            // an empty list.
            EXPECT_TRUE(log.lines().empty()) << c.reference << ": " << log.lines().front();
        } else {
            // A broken reference leaves the field null while the prefab itself still loads, as
            // asserted above.
            EXPECT_EQ(got, nullptr) << c.reference;
            const std::string line =
                file.string() + ": $.root.components[0]." + c.field + ": " + c.error;
            EXPECT_EQ(log.count(line), 1)
                << c.reference << "\nexpected: " << line
                << "\ngot: " << (log.lines().empty() ? "" : log.lines().front());
        }
    }
}

// Two looks with the same arm, told apart by the arm's count, and a fighter that holds the red
// look and refers to its arm by path.
void writeLooks(const ScratchRoot& scratch) {
    // Red gets count 1 and Blue count 2; the looks share the child name "Arm", so the same path
    // fits both and the count tells which one was reached.
    for (const auto& [name, count] : {std::pair{"Red", 1}, {"Blue", 2}})
        scratch.write(std::string("Looks/") + name,
                      R"({"type":"Prefab","root":{"name":")" + std::string(name) +
                          R"(","children":[{"name":"Arm","components":[{"type":"Holder","count":)" +
                          std::to_string(count) + "}]}]}}");
    // The nested Red is renamed "Look", so paths go through /Fighter/Look and not /Fighter/Red.
    // `target` and `peer` use the same path, one for the arm object and one for its Holder.
    scratch.write("Looks/Fighter", R"({"type":"Prefab","root":{"name":"Fighter","components":[
        {"type":"Holder","target":{"path":"/Fighter/Look/Arm"},"peer":{"path":"/Fighter/Look/Arm"}}],
        "children":[{"prefab":"Looks/Red","name":"Look"},{"name":"Hand"}]}})");
}

TEST_F(AssetsTest, AVariantReplacesANestedLookAndWhatReferredIntoItFollows) {
    const ScratchRoot scratch(res, "variants");
    writeLooks(scratch);
    // A "prefab" key inside an override entry swaps the child for another prefab, while "active"
    // next to it is an ordinary change. The variant states no references itself; they come from
    // Fighter and have to be led over to the new look.
    scratch.write("Looks/BlueFighter", R"({"type":"Prefab","root":{"prefab":"Looks/Fighter",
        "name":"BlueFighter","overrides":{"Look":{"prefab":"Looks/Blue","active":false}}}})");
    LogCapture log;
    GameObject* blue = res.loadPrefab("Looks/BlueFighter");
    ASSERT_NE(blue, nullptr);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();

    Transform* look = blue->transform().find("Look");
    ASSERT_NE(look, nullptr) << "the new look keeps the child's name";
    EXPECT_FALSE(look->gameObject().activeSelf()) << "the entry's other changes apply to it";
    // The sibling that was not replaced is still there and hangs under the variant's own root.
    EXPECT_EQ(blue->transform().find("Hand")->gameObject().transform().parent(),
              &blue->transform());
    Holder* h = blue->getComponent<Holder>();
    ASSERT_NE(h->peer.get(), nullptr);
    // Red's arm would give 1 here, so 2 proves that the inherited reference moved to the
    // replacement.
    EXPECT_EQ(h->peer->count, 2) << "the reference leads into the blue arm";
    EXPECT_EQ(h->target.get(), &h->peer->gameObject());
    // The parent check ties the arm to the look that is now in the tree, so a reference to some
    // other blue arm would fail.
    EXPECT_EQ(h->target->transform().parent(), look);
    // Building the variant must work on a copy; if it changed the cached Fighter, this count would
    // be 2.
    EXPECT_EQ(res.loadPrefab("Looks/Fighter")->getComponent<Holder>()->peer->count, 1)
        << "the base keeps its own look";
}

TEST_F(AssetsTest, AReplacementThatCannotServeIsReportedWhere) {
    struct Case {
        const char* overrides;
        const char* line;  // after "<file>: $.root"
    };
    // Both "" and "." name the instance itself, which has no parent entry to swap it in. In the
    // last case the replacement loads, but Blue has an Arm and no Finger, so the fault lies with a
    // reference and is reported at "$.root" instead of at the override.
    const Case cases[] = {
        {R"({"Look":{"prefab":"Looks/Nope"}})",
         R"(.overrides.Look.prefab: prefab "Looks/Nope" could not be loaded)"},
        {R"({".":{"prefab":"Looks/Blue"}})",
         ".overrides[\".\"].prefab: the instance itself cannot be replaced; name another prefab "
         "instead"},
        {R"({"":{"prefab":"Looks/Blue"}})",
         ".overrides[\"\"].prefab: the instance itself cannot be replaced; name another prefab "
         "instead"},
        {R"({"Hand":{"prefab":"Looks/Blue"}})",
         ": a reference leads to /Fighter/Hand/Finger, which its replacement lacks"},
    };
    const ScratchRoot scratch(res, "bad-variants");
    writeLooks(scratch);
    // A fighter that refers to a finger of its hand, to replace the hand by a look without one.
    scratch.write("Looks/Fighter", R"({"type":"Prefab","root":{"name":"Fighter","components":[
        {"type":"Holder","target":{"path":"/Fighter/Hand/Finger"}}],
        "children":[{"prefab":"Looks/Red","name":"Look"},{"name":"Hand","children":[{"name":"Finger"}]}]}})");
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const auto file = scratch.write("Looks/Variant" + std::to_string(i),
                                        R"({"type":"Prefab","root":{"prefab":"Looks/Fighter",
                                            "overrides":)" +
                                            std::string(c.overrides) + "}}");
        LogCapture log;
        // The result is not looked at; this test only fixes where the fault is reported.
        res.loadPrefab("Looks/Variant" + std::to_string(i));
        const std::string line = file.string() + ": $.root" + c.line;
        EXPECT_EQ(log.count(line), 1)
            << "expected: " << line
            << "\ngot: " << (log.lines().empty() ? "" : log.lines().front());
    }
}

TEST_F(AssetsTest, ImagesDecodeBottomRowFirstAndUnreadableOnesAreNamed) {
    const ScratchRoot scratch(res, "images");
    // The empty Tall.json serves only to get the Textures folder created.
    const auto png = scratch.write("Textures/Tall", "");  // a path to write the image beside
    const auto dir = png.parent_path();
    // One column, red on top of green.
    const uint8_t texels[] = {255, 0, 0, 255, 0, 255, 0, 255};
    // One texel wide, two high, four channels, and rows 4 bytes apart. PNG rows run from the top,
    // so red is the upper one.
    ASSERT_TRUE(stbi_write_png((dir / "Tall.png").string().c_str(), 1, 2, 4, texels, 4));
    std::ofstream(dir / "Broken.png") << "not an image";

    auto tall = res.readImage("Textures/Tall.png");
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->width, 1);
    EXPECT_EQ(tall->height, 2);
    // The rows come back swapped: the first four bytes are the green bottom texel, the last four
    // the red top one.
    EXPECT_EQ(tall->rgba, (std::vector<uint8_t>{0, 255, 0, 255, 255, 0, 0, 255}));

    // A path that climbs out with ".." gets the same message as a missing file, even though a
    // Tall.png exists. Only a file that was found but cannot be decoded is named by its full path.
    const std::pair<const char*, std::string> bad[] = {
        {"Textures/Missing.png", "Image \"Textures/Missing.png\" not found in the resource roots"},
        {"../Textures/Tall.png", "Image \"../Textures/Tall.png\" not found in the resource roots"},
        {"Textures/Broken.png", (dir / "Broken.png").string() + ": does not decode as an image"},
    };
    for (const auto& [file, line] : bad) {
        LogCapture log;
        EXPECT_FALSE(res.readImage(file)) << file;
        ASSERT_EQ(log.lines().size(), 1u) << file;
        // Compares just the start, so text after the expected words does not matter.
        EXPECT_TRUE(log.lines()[0].starts_with(line)) << log.lines()[0];
    }
}

TEST_F(AssetsTest, ASceneThatIsNoSceneFailsTheLoad) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("vantorel-broken-scene-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Scenes");
    res.addRoot(dir);
    auto& scenes = world.addSubsystem(std::make_unique<SceneManager>(world, res));
    // Three ways to be no scene: a list at the top, "objects" that is not a list, and text that
    // does not parse. Each one overwrites the same file.
    for (const char* text : {"[]", R"({"objects":{}})", "{"}) {
        std::ofstream(dir / "Scenes/Bad.json") << text;
        // Makes Bad the only entry, so index 0 below refers to it.
        scenes.setBuildList({"Scenes/Bad"});
        LogCapture log;
        EXPECT_FALSE(scenes.loadScene(0)) << text;
        EXPECT_TRUE(scenes.loadFailed());
        ASSERT_EQ(log.lines().size(), 1u) << text;
        // rfind with position 0 can match only at the very start, so this demands the file path
        // and "$: " as a prefix and leaves the reason open.
        EXPECT_EQ(log.lines()[0].rfind((dir / "Scenes/Bad.json").string() + ": $: ", 0), 0u)
            << log.lines()[0];
    }
    std::filesystem::remove_all(dir);
}
