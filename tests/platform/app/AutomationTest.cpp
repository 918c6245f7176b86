/*
 * Checks the automation commands twice over: in-process, by handing JSON lines to an Automation
 * object, and end to end, by running the built program with a script file or a pipe. In-process,
 * the fixture's World, Automation and Clicker share one state: commands that run frames make
 * Clicker update, and the tests then read its fields to see what input or calls did. In the
 * end-to-end tests a reply is one line of JSON on the program's output, and the exit status and
 * the settings database left in the data directory are checked as well.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/app/Automation.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"

using namespace platform;

namespace {

// The macro is a string literal, so the two parts join at compile time. The tests rely on what
// this scene holds, such as /Player at (1, 0, 2), two objects named Crate and two active ones
// tagged Loot.
const std::string kFixtures = VANTOREL_SOURCE_DIR "/tests/platform/app/fixtures";

// Counts presses it sees and offers an operation, as a game component would.
class Clicker : public Component {
  public:
    // Declares the static type() that is defined below the class.
    PLATFORM_TYPE()
    int presses = 0;
    // Not among the registered fields, so tests read it through the C++ pointer and not through a
    // command.
    Vec2 lastPress{};
    float speed = 1;
    // Counts press starts, not frames held: a drag over 4 frames adds one. A world without an
    // Input service is tolerated and counts nothing.
    void update() override {
        auto* in = world().service<Input>();
        if (in && in->pointerDown()) {
            ++presses;
            lastPress = in->pointerPosition();
        }
    }
    // The result depends on speed, so a call also shows whether an earlier "set" arrived: 2 at
    // speed 2.5 gives 5.
    float scaled(float v) { return v * speed; }
    // Two arguments of different types let a test pass a good first one and a bad second one, and
    // see that neither field changed.
    void setBoth(float s, int p) {
        speed = s;
        presses = p;
    }
};

// Built on the first call and shared from then on. The strings are the names that commands must
// use, so a script calls "Scaled", not "scaled".
const TypeInfo& Clicker::type() {
    static const TypeInfo info = makeType<Clicker, Component>(
        "Clicker", {field("presses", &Clicker::presses), field("speed", &Clicker::speed)},
        {method("Scaled", &Clicker::scaled), method("SetBoth", &Clicker::setBoth)});
    return info;
}

class AutomationTest : public ::testing::Test {
  protected:
    // The order matters: SceneManager takes a reference to Resources, the build list is read
    // before scene 0 is asked for, and /Player exists only once that scene is loaded. The result
    // of find is dereferenced unchecked, so the fixture scene must keep an object at that path.
    AutomationTest() {
        registerEngineTypes();
        TypeRegistry::add<Clicker>();
        world.addSubsystem(std::make_unique<Input>());
        auto& res = world.addService(std::make_shared<Resources>(world));
        res.addRoot(kFixtures);
        world.addService(std::shared_ptr<SettingsStore>(SettingsStore::inMemory()));
        auto& scenes = world.addSubsystem(std::make_unique<SceneManager>(world, res));
        scenes.loadBuildList();
        scenes.loadScene(0);
        clicker = &world.find("/Player")->addComponent<Clicker>();
    }
    // A reply that is not valid JSON makes parse throw, which fails the test.
    Json send(const std::string& line) { return Json::parse(automation.handle(line)); }

    // Declared before automation, which is built from it, so the world is constructed first and
    // destroyed last.
    World world;
    // A frame lasts a fixed 1/60 s, so the times the tests expect follow from the number of frames
    // and not from the clock. The other two entries stay empty.
    Automation automation{world, {[this] { world.frame(1.0f / 60); }, {}, {}}};
    Clicker* clicker = nullptr;
};

}  // namespace

TEST_F(AutomationTest, StepGetSetAndObject) {
    Json r = send(R"({"cmd":"step","frames":30})");
    EXPECT_TRUE(r["ok"]);
    EXPECT_EQ(r["frame"], 30);
    // 30 frames of 1/60 s make 0.5 s; the tolerance is for rounding, as 1/60 has no exact float.
    EXPECT_NEAR(r["time"].get<double>(), 0.5, 1e-5);

    r = send(R"({"cmd":"get","path":"/Player","component":"Transform","field":"position"})");
    EXPECT_EQ(r["value"], Json::parse("[1.0, 0.0, 2.0]"));
    EXPECT_TRUE(send(
        R"({"cmd":"set","path":"/Player","component":"Transform","field":"position","value":[3,4,5]})")
                    ["ok"]);
    // Reads the position back through a different command, so the value must have reached the
    // transform itself.
    r = send(R"({"cmd":"object","path":"/Player"})");
    EXPECT_EQ(r["position"], Json::parse("[3.0, 4.0, 5.0]"));
    EXPECT_EQ(r["tag"], "Player");
    EXPECT_EQ(r["components"], Json::parse(R"(["Transform", "Clicker"])"));

    EXPECT_TRUE(
        send(R"({"cmd":"set","path":"/Player","component":"Clicker","field":"speed","value":2.5})")
            ["ok"]);
    r = send(
        R"({"cmd":"call","path":"/Player","component":"Clicker","method":"Scaled","args":[2]})");
    // 2 times the speed of 2.5 set just before.
    EXPECT_FLOAT_EQ(r["value"].get<float>(), 5.0f);
}

TEST_F(AutomationTest, FindGivesUniqueIdsForRepeatedNames) {
    Json r = send(R"({"cmd":"find","name":"Crate"})");
    // Stops the test here on a wrong count, since both elements are indexed below.
    ASSERT_EQ(r["ids"].size(), 2u);
    EXPECT_NE(r["ids"][0], r["ids"][1]);
    // The id is pasted in as the JSON text it came as, so the test needs no knowledge of its type.
    const Json second = send(R"({"cmd":"object","id":)" + r["ids"][1].dump() + "}");
    EXPECT_EQ(second["position"][0], -5.0);
    EXPECT_EQ(send(R"({"cmd":"find","tag":"Loot"})")["paths"].size(), 2u)
        << "inactive objects are not listed";
    EXPECT_EQ(send(R"({"cmd":"find","component":"Clicker"})")["paths"],
              Json::parse(R"(["/Player"])"));
}

TEST_F(AutomationTest, BadLinesGetErrorRepliesAndTheRunGoesOn) {
    // Each line is paired with a fragment of the error it should give. The match is by substring,
    // so the rest of the message may change freely.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "bad command"},
        {R"([1,2])", "must be a JSON object"},
        {R"({"cmd":"fly"})", "unknown command \"fly\""},
        {R"({"cmd":"get","path":"/Nobody","component":"Transform","field":"position"})",
         "no object at /Nobody"},
        {R"({"cmd":"get","path":"/Player","component":"Rocket","field":"x"})",
         "no component Rocket"},
        {R"({"cmd":"get","path":"/Player","component":"Transform","field":"colour"})",
         "has no field colour"},
        {R"({"cmd":"set","path":"/Player","component":"Clicker","field":"speed","value":"fast"})",
         "expected a number"},
        {R"({"cmd":"call","path":"/Player","component":"Clicker","method":"Scaled","args":[]})",
         "takes 1 arguments"},
        {R"({"cmd":"prefs_set","key":"k","value":1.5})", "integer or a string"},
        {R"({"cmd":"key","key":"Banana"})", "unknown key"},
        {R"({"cmd":"tap","path":"/Player"})", "has no point on the screen"},
        {R"({"cmd":"screenshot","file":"x.png"})", "headless"},
    };
    for (const auto& [line, error] : cases) {
        const Json r = send(line);
        EXPECT_FALSE(r["ok"]) << line;
        // A reply without "error" counts as an empty string, which fails the match and prints the
        // reply instead of throwing.
        EXPECT_NE(r.value("error", std::string()).find(error), std::string::npos)
            << line << " -> " << r.dump();
    }
    EXPECT_TRUE(send(R"({"cmd":"step"})")["ok"]);
}

// Lines a fuzzer or a careless script sends: each is refused with a reply and changes nothing.
TEST_F(AutomationTest, RefusedLinesHaveNoEffect) {
    // The brackets balance, so only the depth is wrong: 200 levels against a limit of 128.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    // Several numbers sit just past a limit and would pass if merely cut to 32 bits: 4294967297
    // would become 1 frame, and 18446744073709551615 would become -1. 2147483648 and -2147483649
    // are one beyond the ends of int. 1e300 is a valid double but too large for a float.
    const std::pair<std::string, const char*> cases[] = {
        {R"({"cmd":"tap","x":5})", "\"y\" must be a number"},
        {R"({"cmd":"tap","y":5})", "\"x\" must be a number"},
        {R"({"cmd":"tap","x":"5","y":5})", "\"x\" must be a number"},
        {R"({"cmd":"tap","x":1e300,"y":5})", "\"x\" must be a number from"},
        {R"({"cmd":"joystick","x":0.5})", "\"y\" must be a number"},
        {R"({"cmd":"step","frames":-1})", "\"frames\" must be a whole number from 0 to 1000000"},
        {R"({"cmd":"step","frames":4294967297})", "\"frames\" must be a whole number"},
        {R"({"cmd":"step","frames":1e20})", "\"frames\" must be a whole number"},
        {R"({"cmd":"step","frames":"10"})", "\"frames\" must be a whole number"},
        {R"({"cmd":"drag","from":[0,0],"to":[5,5],"frames":2000000000})",
         "\"frames\" must be a whole number from 1"},
        {R"({"cmd":"drag","from":[0,0],"to":[5,5],"frames":0})",
         "\"frames\" must be a whole number from 1"},
        {R"({"cmd":"drag","from":[0],"to":[5,5]})", "a point is [x, y]"},
        {R"({"cmd":"drag","from":[0,0],"to":[5,5],"release":"no"})", "\"release\" must be true or false"},
        {R"({"cmd":"key","key":"W","down":"yes"})", "\"down\" must be true or false"},
        {R"({"cmd":"call","path":"/Player","component":"Clicker","method":"SetBoth","args":["full",7]})",
         "$.args[0]: expected a number"},
        {R"({"cmd":"call","path":"/Player","component":"Clicker","method":"SetBoth","args":[2,-2147483649]})",
         "$.args[1]: number -2147483649 out of range"},
        {R"({"cmd":"call","path":"/Player","component":"Clicker","method":"SetBoth","args":[2,18446744073709551615]})",
         "$.args[1]: number 18446744073709551615 out of range"},
        {R"({"cmd":"call","path":"/Player","component":"Clicker","method":"SetBoth","args":[1e300,1]})",
         "$.args[0]: number 1e+300 out of range"},
        {R"({"cmd":"set","path":"/Player","component":"Clicker","field":"presses","value":3000000000})",
         "out of range"},
        {R"({"cmd":"prefs_set","key":"k","value":2147483648})", "\"value\" must be a whole number"},
        {R"({"cmd":"step","frames":1)", "bad command"},
        {R"({"cmd":"step","frames":)" + deep + "}", "nested deeper than 128 levels"},
    };
    // Taken before the loop, so the check below holds whatever frame the fixture starts at.
    const int frame = int(world.time().frameCount);
    for (const auto& [line, error] : cases) {
        const Json r = send(line);
        EXPECT_FALSE(r["ok"]) << line;
        EXPECT_NE(r.value("error", std::string()).find(error), std::string::npos)
            << line << " -> " << r.dump();
    }
    EXPECT_EQ(world.time().frameCount, frame) << "no refused line ran a frame";
    EXPECT_EQ(clicker->speed, 1) << "a refused call does not run";
    EXPECT_EQ(clicker->presses, 0);
    EXPECT_FALSE(world.service<SettingsStore>()->has("k"));
    // The same method with good arguments does run, so the unchanged fields above come from the
    // refusals and not from a call that never works.
    EXPECT_TRUE(send(
        R"({"cmd":"call","path":"/Player","component":"Clicker","method":"SetBoth","args":[2,3]})")
                    ["ok"]);
    EXPECT_EQ(clicker->speed, 2);
    EXPECT_EQ(clicker->presses, 3);
}

TEST_F(AutomationTest, TapAndKeyGoThroughTheInputState) {
    send(R"({"cmd":"tap","x":120,"y":340})");
    // No step was sent: the tap itself runs the frame in which Clicker sees the press.
    EXPECT_EQ(clicker->presses, 1);
    EXPECT_EQ(clicker->lastPress, Vec2(120, 340));
    send(R"({"cmd":"drag","from":[10,10],"to":[50,10],"frames":4})");
    // Four frames of dragging add one press, and the pointer ends released at the drag's last
    // point.
    EXPECT_EQ(clicker->presses, 2);
    EXPECT_EQ(world.service<Input>()->pointerPosition(), Vec2(50, 10));
    EXPECT_FALSE(world.service<Input>()->pointerHeld());
    // Held at the end, a drag goes on from there with the same press.
    send(R"({"cmd":"drag","from":[10,10],"to":[30,10],"frames":2,"release":false})");
    EXPECT_TRUE(world.service<Input>()->pointerHeld());
    send(R"({"cmd":"drag","from":[30,10],"to":[60,10],"frames":2})");
    // Was 2 before the held drag, became 3 with it, and stays 3 through the drag that continues
    // it.
    EXPECT_EQ(clicker->presses, 3);
    EXPECT_FALSE(world.service<Input>()->pointerHeld());
    send(R"({"cmd":"key","key":"W","down":true})");
    send(R"({"cmd":"step"})");
    EXPECT_TRUE(world.service<Input>()->key(Key::W));
    send(R"({"cmd":"joystick","x":3,"y":4})");
    // (3, 4) has length 5, so it must come back shortened.
    const Vec2 j = *world.service<Input>()->scriptedJoystick();
    EXPECT_NEAR(glm::length(j), 1.0f, 1e-6f) << "direction is clamped to length 1";
}

TEST_F(AutomationTest, PrefsAndLog) {
    send(R"({"cmd":"prefs_set","key":"LevelIndex","value":3})");
    send(R"({"cmd":"prefs_set","key":"CoinsOwned","value":"150"})");
    // The comparison is type-strict: "150" was stored as a string and stays one, while 3 stays a
    // number.
    EXPECT_EQ(send(R"({"cmd":"prefs"})")["values"],
              Json::parse(R"({"CoinsOwned":"150","LevelIndex":3})"));
    send(R"({"cmd":"prefs_delete","key":"LevelIndex"})");
    EXPECT_FALSE(send(R"({"cmd":"prefs"})")["values"].contains("LevelIndex"));
    // Reading the log also empties it, so this first read drops whatever setup logged and the next
    // shows the new line alone.
    send(R"({"cmd":"log"})");
    platform::log("Bullet Empty");
    EXPECT_EQ(send(R"({"cmd":"log"})")["lines"], Json::parse(R"(["Bullet Empty"])"));
    EXPECT_EQ(send(R"({"cmd":"log"})")["lines"], Json::array());
}

// The real program, headless, driven by a script file.
TEST(VantorelProgram, ScriptedHeadlessRun) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const auto dir =
        std::filesystem::temp_directory_path() / ("vantorel-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto script = dir / "script.jsonl";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // program starts. The script has a bad line in the middle and a step after the quit, which
    // must not be answered.
    std::ofstream(script) << R"({"cmd":"step","frames":10})"
                             "\n"
                          << R"({"cmd":"find","tag":"PlayerRb"})"
                             "\n"
                          << R"({"cmd":"prefs_set","key":"LevelIndex","value":4})"
                             "\n"
                          << R"({"cmd":"prefs"})"
                             "\n"
                          << "oops\n"
                          << R"({"cmd":"quit"})"
                             "\n"
                          << R"({"cmd":"step","frames":1})"
                             "\n";
    const std::string cmd =
        std::string(VANTOREL_BINARY_DIR "/app/vantorel --headless --resources ") + kFixtures +
        " --data-dir " + dir.string() + " --script " + script.string() + " 2>/dev/null";
    FILE* out = ::popen(cmd.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::vector<Json> replies;
    // fgets takes at most 4095 characters at a time, so a reply has to fit in that to parse as one
    // piece.
    char buf[4096];
    while (std::fgets(buf, sizeof buf, out)) replies.push_back(Json::parse(buf));
    // pclose gives the wait status; 0 means a normal exit with status 0, in spite of the bad line.
    EXPECT_EQ(::pclose(out), 0);
    // One reply each for step, find, prefs_set, prefs, the bad line and quit, in that order; the
    // indexes below count on it.
    ASSERT_EQ(replies.size(), 6u) << "nothing after quit";
    EXPECT_EQ(replies[0]["frame"], 10);
    EXPECT_EQ(replies[1]["paths"], Json::parse(R"(["/Player/Body"])"));
    EXPECT_EQ(replies[3]["values"]["LevelIndex"], 4);
    EXPECT_FALSE(replies[4]["ok"]);
    EXPECT_TRUE(replies[5]["ok"]);

    // The store survives the run; a plain headless run of 60 frames exits 0.
    EXPECT_EQ(SettingsStore::openFile(dir / "settings.db")->getInt("LevelIndex"), 4);
    const std::string plain =
        std::string(VANTOREL_BINARY_DIR "/app/vantorel --headless --frames 60 --data-dir ") +
        dir.string() + " 2>/dev/null";
    EXPECT_EQ(std::system(plain.c_str()), 0);
    std::filesystem::remove_all(dir);
}

namespace {

// The program as a child with a pipe to its stdin and one from its stdout (stderr discarded).
struct Child {
    // -1 means there is no child to end: a pipe or the fork failed, or waitFor has already
    // collected it.
    pid_t pid = -1;
    // Named from the child's side: the test writes to in and reads from out.
    int in = -1;
    FILE* out = nullptr;

    // args[0] must be a path to the program, since execv does not search PATH. If a pipe cannot be
    // made, the members keep their defaults and pid stays -1.
    explicit Child(const std::vector<std::string>& args) {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::dup2(toChild[0], 0);
            ::dup2(fromChild[1], 1);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 2);
            // execv wants a null-terminated array of pointers. They point into args, which lives
            // until the new program replaces this process image.
            std::vector<char*> argv;
            for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        in = toChild[1];
        // The parent has closed its own copy of the write end, so reading here meets end of file
        // once the child is gone instead of blocking.
        out = ::fdopen(fromChild[0], "r");
    }
    ~Child() {
        // The guard matters, because kill with -1 would signal every process this user may signal.
        // Waiting afterwards keeps the child from staying behind as a zombie.
        if (pid > 0) {
            ::kill(pid, SIGKILL);  // only if the test failed to see it end
            ::waitpid(pid, nullptr, 0);
        }
        if (in >= 0) ::close(in);
        if (out) ::fclose(out);
    }
    // The newline ends the command for the program, hence the extra byte in the count. A failed
    // ASSERT leaves this helper only, not the test that called it.
    void send(const std::string& line) {
        ASSERT_EQ(::write(in, (line + "\n").data(), line.size() + 1), ssize_t(line.size() + 1));
    }
    // Blocks until the child has written a line; at end of output it gives a null Json.
    Json reply() {
        char buf[4096];
        return std::fgets(buf, sizeof buf, out) ? Json::parse(buf) : Json();
    }
    // The wait status once the child has ended, or none after `seconds`.
    std::optional<int> waitFor(double seconds) {
        // The steady clock keeps the deadline right even if the system time is changed meanwhile.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            int status = 0;
            // With WNOHANG, waitpid returns 0 at once while the child still runs, so the loop
            // polls every 10 ms.
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                // The system may reuse the number once the child is collected, so the destructor
                // must no longer signal it.
                pid = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // pid is kept here, so the destructor still ends the child.
        return std::nullopt;
    }
};

// Clears leftovers first, as process ids recur and the signal test asks for the same name twice in
// one run. The caller removes the directory when done.
std::filesystem::path freshDir(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

const std::string kProgram = VANTOREL_BINARY_DIR "/app/vantorel";

}  // namespace

// SIGTERM and SIGINT in the middle of a long step end the run within the next frame, through
// the normal quit: the step replies with the frames it ran and the program exits 0.
TEST(VantorelProgram, StopSignalsEndAHeadlessRunAtTheNextFrame) {
    for (int signal : {SIGTERM, SIGINT}) {
        const auto dir = freshDir("vantorel-signal");
        Child child({kProgram, "--headless", "--resources", kFixtures, "--data-dir", dir.string(),
                     "--script", "-"});
        ASSERT_GT(child.pid, 0);
        child.send(R"({"cmd":"prefs_set","key":"LevelIndex","value":4})");
        ASSERT_TRUE(child.reply()["ok"]) << "the run is up, its handlers installed";
        child.send(R"({"cmd":"step","frames":1000000})");
        // Gives the step time to get under way, so that the signal lands in the middle of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(::kill(child.pid, signal), 0);
        const std::optional<int> status = child.waitFor(10);
        ASSERT_TRUE(status) << "signal " << signal << ": still running 10 s later";
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        // The child has ended by now, but the pipe still holds what it wrote.
        const Json stepped = child.reply();
        EXPECT_TRUE(stepped["ok"]);
        // The default makes a reply without "frame" fail the check.
        EXPECT_LT(stepped.value("frame", 1000000), 1000000) << "the step stopped early";
        EXPECT_EQ(SettingsStore::openFile(dir / "settings.db")->getInt("LevelIndex"), 4);
        std::filesystem::remove_all(dir);
    }
}

// A signal while the script waits for its next line ends the run too.
TEST(VantorelProgram, StopSignalWhileWaitingForInput) {
    const auto dir = freshDir("vantorel-signal-idle");
    Child child({kProgram, "--headless", "--resources", kFixtures, "--data-dir", dir.string(),
                 "--script", "-"});
    // Once this reply is in, the script has nothing more to offer. Its pipe stays open until child
    // is destroyed, so the run ends by the signal and not by end of input.
    child.send(R"({"cmd":"step","frames":1})");
    ASSERT_TRUE(child.reply()["ok"]);
    ASSERT_EQ(::kill(child.pid, SIGTERM), 0);
    const std::optional<int> status = child.waitFor(10);
    ASSERT_TRUE(status) << "still waiting for input 10 s later";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);
    std::filesystem::remove_all(dir);
}

// A first scene that cannot load leaves nothing to play: exit status 2, never an abort.
TEST(VantorelProgram, AFirstSceneThatCannotLoadEndsWithStatus2) {
    const auto dir = freshDir("vantorel-bad-scene");
    std::filesystem::create_directories(dir / "res/Scenes");
    std::filesystem::create_directories(dir / "res/Settings");
    // The broken scene is the sole entry, so it is the first one the program tries.
    std::ofstream(dir / "res/Settings/BuildSettings.json") << R"({"scenes": ["Scenes/Broken"]})";
    // All are refused for different reasons: the top level is not an object, "objects" is not a
    // list, and 1e999 is beyond the range of a double.
    for (const char* text : {"[]", "{\"objects\": 3}", "{\"objects\": [1e999]}"}) {
        std::ofstream(dir / "res/Scenes/Broken.json") << text;
        // The frame limit ends the run even if a broken scene were accepted, so the test fails by
        // its status rather than hanging.
        const std::string cmd = kProgram + " --headless --frames 5 --resources " +
                                (dir / "res").string() + " --data-dir " + dir.string() +
                                " 2>/dev/null";
        // system returns a wait status, not the plain exit status, so it has to be taken apart
        // with the macros.
        const int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status)) << text;
        EXPECT_EQ(WEXITSTATUS(status), 2) << text;
    }
    std::filesystem::remove_all(dir);
}
