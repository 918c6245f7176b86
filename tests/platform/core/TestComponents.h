/*
 * Supplies the components the core tests share: one that logs its callbacks into a common journal,
 * and one whose fields give the reflection code something to read and write. The journal outlives
 * each test, so a test that compares it has to clear it first.
 */
#pragma once
// Small components that record what the engine does to them.
#include <string>
#include <vector>

#include "platform/core/World.h"

namespace coretest {

using namespace platform;

// Being inline, the function has one list for the whole test program, whichever source file calls
// it.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

class Recorder : public Component {
  public:
    PLATFORM_TYPE()
    std::string label = "r";
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

  private:
    // The label is read at the time of the call. A label set after addComponent returns is too
    // late for awake and onEnable, which are logged as "r.awake" and "r.onEnable".
    void note(const char* what) { journal().push_back(label + "." + what); }
};

// A component with one field of every kind the reflection supports.
enum class Mood { Calm, Angry };
// Bits, named one by one.
enum class Sides { None = 0, Left = 1, Right = 2, Top = 4 };

struct Cell {
    platform::IVec2 pos{};
    std::string id;
    static const std::vector<FieldInfo>& fields();
};

class Holder : public Component {
  public:
    PLATFORM_TYPE()
    bool flag = false;
    int count = 0;
    int64_t big = 0;
    float speed = 0;
    double precise = 0;
    std::string text;
    Mood mood = Mood::Calm;
    Sides sides = Sides::None;
    Vec2 v2{};
    Vec3 v3{};
    IVec2 pair{};
    Quat turn{1, 0, 0, 0};
    Color tint{};
    LayerMask mask{};
    Ref<GameObject> target;
    Ref<Holder> peer;
    std::vector<int> numbers;
    std::vector<Cell> cells;
    // Counts calls to add, to show that a call made by name reached this very object.
    int calls = 0;
    int add(int a, int b) {
        ++calls;
        return a + b;
    }
};

void registerTestTypes();

}  // namespace coretest

// The specialisation must be seen before any code that uses the enum's names, so it stays in this
// header beside the enum.
template <>
struct platform::EnumNames<coretest::Mood> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Calm", 0}, {"Angry", 1}}};
};

template <>
struct platform::EnumNames<coretest::Sides> {
    static constexpr bool defined = true;
    // Makes the value load and save as a list of names. None has no entry below, because an empty
    // list already stands for 0.
    static constexpr bool flags = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"Left", 1}, {"Right", 2}, {"Top", 4}}};
};
