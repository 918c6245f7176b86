// The tracker against a plain model of touching pairs: whatever order Bullet reports pairs in
// from step to step, the changes come out in key order with the first report's detail.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/physics/internal/ContactTracker.h"

namespace physics_test {
namespace {

using platform::physics::ContactChange;
using platform::physics::ContactPhase;
using platform::physics::ContactTracker;
using platform::physics::PairKey;

struct Report {
    uint64_t a, b;
    bool trigger = true;
    int detail = -1;
};
using Step = std::vector<Report>;

std::string describe(const ContactChange& c) {
    const char* phase = c.phase == ContactPhase::Enter  ? "enter"
                        : c.phase == ContactPhase::Stay ? "stay"
                                                        : "exit";
    return std::string(phase) + " " + std::to_string(c.key.a) + "-" + std::to_string(c.key.b) +
           (c.trigger ? " trigger" : " solid") + " detail " + std::to_string(c.detail);
}

// What the changes must be: pairs of the last step and this one, in key order.
class Model {
  public:
    std::vector<std::string> step(const Step& reports) {
        std::map<PairKey, Report> now;
        for (const Report& r : reports) now.emplace(PairKey::of(r.a, r.b), r);  // first kept
        std::map<PairKey, std::string> out;
        for (const auto& [key, r] : last_)
            if (!now.count(key)) out[key] = describe({key, ContactPhase::Exit, r.trigger, -1});
        for (const auto& [key, r] : now) {
            const bool stays = last_.count(key) > 0;
            out[key] = describe({key, stays ? ContactPhase::Stay : ContactPhase::Enter, r.trigger,
                                 stays ? -1 : r.detail});
        }
        last_ = std::move(now);
        std::vector<std::string> changes;
        for (auto& [key, text] : out) changes.push_back(text);
        return changes;
    }
    void forget(uint64_t id) {
        std::erase_if(last_, [&](const auto& kv) { return kv.first.a == id || kv.first.b == id; });
    }
    bool touching(PairKey key) const { return last_.count(key) > 0; }

  private:
    std::map<PairKey, Report> last_;
};

std::vector<std::string> run(ContactTracker& tracker, const Step& reports) {
    tracker.beginStep();
    for (const Report& r : reports) tracker.touch(PairKey::of(r.a, r.b), r.trigger, r.detail);
    tracker.endStep();
    std::vector<std::string> changes;
    for (const ContactChange& c : tracker.changes()) changes.push_back(describe(c));
    return changes;
}

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
};

class ReportOrders : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReportOrders, ChangesMatchTheModelEveryStep) {
    ContactTracker tracker;
    Model model;
    const auto& steps = GetParam().steps;
    for (size_t s = 0; s < steps.size(); ++s) {
        EXPECT_EQ(run(tracker, steps[s]), model.step(steps[s])) << "step " << s;
        for (const Report& r : steps[s])
            EXPECT_TRUE(tracker.wasTouching(PairKey::of(r.a, r.b))) << "step " << s;
    }
}

const Report A{1, 2}, B{1, 3}, C{2, 3}, D{4, 5}, E{3, 9}, X{6, 7};

INSTANTIATE_TEST_SUITE_P(
    Table, ReportOrders,
    ::testing::Values(
        OrderCase{"SameOrderEveryStep", {{C, A, D, B}, {C, A, D, B}, {C, A, D, B}}},
        OrderCase{"OrderReversed", {{A, B, C, D}, {D, C, B, A}, {A, B, C, D}}},
        // Bullet removes a pair by moving its last one into the gap.
        OrderCase{"LastMovedIntoAGap", {{A, B, C, D, E}, {A, E, C, D}, {A, E, C}}},
        OrderCase{"PairsComeAndGoMidway", {{A, B, C, D}, {A, X, C, D}, {X, A, D}, {B, X, E}}},
        OrderCase{"EmptyStepsBetween", {{A, B}, {}, {B}, {}, {}}},
        OrderCase{"SolidAndTriggerKinds",
                  {{{1, 2, false, 0}, B}, {B, {1, 2, false, -1}}, {{1, 2, true, -1}}}},
        // Several reports of one pair: the first one's detail and kind count.
        OrderCase{"RepeatedReportsOfANewPair",
                  {{{1, 2, false, 4}, B, {2, 1, false, 7}}, {B, B, A}, {{1, 2, false, 3}, A}}},
        OrderCase{"RepeatedReportsOfAStayingPair",
                  {{A, B}, {B, {1, 2, false, -1}, A, B}, {A, A, A}}}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(ContactTracker, ForgottenColliderEntersAgainWithoutAnExit) {
    ContactTracker tracker;
    Model model;
    run(tracker, {A, B, C});
    model.step({A, B, C});
    tracker.forget(1);
    model.forget(1);
    EXPECT_FALSE(tracker.wasTouching(PairKey::of(A.a, A.b)));
    EXPECT_TRUE(tracker.wasTouching(PairKey::of(C.a, C.b)));
    for (const Step& s : std::vector<Step>{{C, B, A}, {C, B, A}, {A}})
        EXPECT_EQ(run(tracker, s), model.step(s));
}

// Colliders leaving between steps, in the middle of the reports' order, at its ends, or none of
// its pairs: the pairs left keep their order and report stays, and the forgotten ones enter anew.
struct ForgetCase {
    const char* name;
    std::vector<uint64_t> forgotten;
    std::vector<Step> after;
};

class Forgetting : public ::testing::TestWithParam<ForgetCase> {};

TEST_P(Forgetting, TheOtherPairsCarryOn) {
    ContactTracker tracker;
    Model model;
    for (const Step& s : std::vector<Step>{{E, A, D, C, X}, {E, A, D, C, X}}) {
        run(tracker, s);
        model.step(s);
    }
    for (uint64_t id : GetParam().forgotten) {
        tracker.forget(id);
        model.forget(id);
    }
    for (const Step& s : GetParam().after) EXPECT_EQ(run(tracker, s), model.step(s));
}

INSTANTIATE_TEST_SUITE_P(
    Table, Forgetting,
    ::testing::Values(ForgetCase{"OneInTheMiddle", {5}, {{E, A, C, X}, {E, A, D, C, X}}},
                      ForgetCase{
                          "TheFirstAndTheLast", {9, 7}, {{A, D, C}, {E, A, D, C, X}, {A, D, C}}},
                      ForgetCase{"OneInSeveralPairs", {3}, {{A, D, X}, {E, A, D, C, X}}},
                      ForgetCase{"NoneOfItsPairs", {42}, {{E, A, D, C, X}, {X, C, D, A, E}}},
                      ForgetCase{"EveryOne", {1, 2, 3, 4, 6}, {{E, A, D, C, X}}}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
