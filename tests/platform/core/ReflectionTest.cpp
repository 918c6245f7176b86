/*
 * Moves component fields between C++ objects and Json through their type descriptions, and calls
 * methods by name the same way. readFields fills an object and notes problems in a LoadContext;
 * writeFields goes back through a SaveContext. Layer names and object paths are looked up in
 * shared tables and in the world, so the fixture and the tests set those up before reading.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

using namespace platform;
using namespace coretest;

namespace {
class ReflectionTest : public ::testing::Test {
  protected:
    // Layer names are global, so they are reset before the two used here are set; the indices 8
    // and 9 are what the mask check counts on.
    void SetUp() override {
        registerTestTypes();
        Layers::reset();
        Layers::setName(8, "Enemy");
        Layers::setName(9, "Bullet");
    }
    World world;
};
}  // namespace

TEST_F(ReflectionTest, FieldsRoundTripThroughJson) {
    GameObject& other = world.createObject("Other");
    auto& h = world.createObject("H").addComponent<Holder>();
    // The value of big is 2^53 + 1, which a double cannot hold, so it comes out wrong if the
    // reader goes through floating point. Vectors are given both as lists and as x/y/z objects,
    // since both forms must load.
    const Json in = Json::parse(R"({
        "flag": true, "count": -3, "big": 9007199254740993, "speed": 1.5, "precise": 0.1,
        "text": "hi", "mood": "Angry", "v2": [1, 2], "v3": {"x": 1, "y": 2, "z": 3},
        "pair": {"x": 4, "y": -5}, "turn": [0, 90, 0], "tint": "#FF8000",
        "mask": ["Enemy", "Bullet"], "target": "/Other", "peer": null,
        "numbers": [1, 2, 3], "cells": [{"pos": [1, 2], "id": "a"}]
    })");
    LoadContext ctx("test.json");
    readFields(Holder::type(), &h, in, ctx);
    EXPECT_FALSE(ctx.hadProblems());
    EXPECT_EQ(h.big, 9007199254740993LL);
    EXPECT_EQ(h.mood, Mood::Angry);
    EXPECT_EQ(h.pair, IVec2(4, -5));
    EXPECT_EQ(h.mask.bits, (1u << 8) | (1u << 9));
    EXPECT_EQ(h.target.get(), &other);
    // The green byte 0x80 is 128, so the channel is 128/255, about 0.502.
    EXPECT_NEAR(h.tint.g, 128 / 255.0f, 1e-6f);

    SaveContext save;
    const Json out = writeFields(Holder::type(), &h, save);
    EXPECT_EQ(out["pair"], Json::parse(R"({"x":4,"y":-5})"));
    EXPECT_EQ(out["mood"], "Angry");
    EXPECT_EQ(out["target"], "/Other");
    // The input gave pos as the list [1, 2]; saving turns it into the object form whichever form
    // was read.
    EXPECT_EQ(out["cells"][0]["pos"], Json::parse(R"({"x":1,"y":2})"));

    // Comparing the second save with the first covers the fields not checked one by one above,
    // with no need for an equality operator on Holder.
    auto& h2 = world.createObject("H2").addComponent<Holder>();
    LoadContext again("round.json");
    readFields(Holder::type(), &h2, out, again);
    EXPECT_FALSE(again.hadProblems());
    EXPECT_EQ(writeFields(Holder::type(), &h2, save), out);
}

TEST_F(ReflectionTest, BadValuesAreReportedWithFileAndPathAndTheRestIsRead) {
    auto& h = world.createObject("H").addComponent<Holder>();
    // A value other than the default 0, so that a field left alone can be told from one that was
    // reset.
    h.count = 5;
    const Json in = Json::parse(R"({"count": "many", "speed": 2, "mood": "Sleepy", "nope": 1,
                                    "cells": [{"pos": "x"}], "mask": ["Nowhere"]})");
    LogCapture log;
    LoadContext ctx("Prefabs/Thing.json");
    readFields(Holder::type(), &h, in, ctx);
    EXPECT_EQ(h.count, 5) << "a bad value leaves the field alone";
    EXPECT_FLOAT_EQ(h.speed, 2);
    EXPECT_TRUE(log.contains("Prefabs/Thing.json: $.count: expected a number"));
    EXPECT_TRUE(log.contains("$.mood: unknown value \"Sleepy\""));
    EXPECT_TRUE(log.contains("$.nope: unknown field of Holder"));
    EXPECT_TRUE(log.contains("$.cells[0].pos:"));
    EXPECT_TRUE(log.contains("unknown layer \"Nowhere\""));
}

TEST_F(ReflectionTest, FlagBitsLoadByNameOrNumberAndSaveAsNames) {
    struct Case {
        const char* json;
        int bits;           // the field afterwards (it starts as Right)
        const char* error;  // the problem logged, or "" for none
    };
    // Right is 2, so a result of 2 means the field was not touched: one bad entry refuses the
    // whole list, and the valid "Left" beside it is not kept. The last number is 2^32, which would
    // become 0 if it were cut to 32 bits.
    const Case cases[] = {
        {R"(["Left", "Top"])", 5, ""},
        {R"(["Top", "Top"])", 4, ""},
        {"[]", 0, ""},
        {R"("Top")", 4, ""},
        {"5", 5, ""},  // the number form older files use
        {R"(["Left", "Bottom"])", 2, "$.sides: unknown value \"Bottom\""},
        {R"(["Left", 4])", 2, "$.sides: expected a list of flag names"},
        {R"({"Left": true})", 2, "$.sides: expected a list of flag names"},
        {"4294967296", 2, "$.sides: number 4294967296 out of range"},
    };
    for (const Case& c : cases) {
        auto& h = world.createObject("H").addComponent<Holder>();
        h.sides = Sides::Right;
        LogCapture log;
        LoadContext ctx("Prefabs/Thing.json");
        readFields(Holder::type(), &h, Json{{"sides", Json::parse(c.json)}}, ctx);
        EXPECT_EQ(int(h.sides), c.bits) << c.json;
        if (*c.error) {
            // One bad value must give one message, with no follow-up errors about the same field.
            EXPECT_EQ(log.lines().size(), 1u) << c.json;
            EXPECT_TRUE(log.contains(std::string("Prefabs/Thing.json: ") + c.error)) << c.json;
        } else {
            EXPECT_TRUE(log.lines().empty()) << c.json;
        }
    }
    auto& h = world.createObject("H").addComponent<Holder>();
    // 5 is Left (1) plus Top (4), and it saves as those names, not as a number.
    h.sides = Sides(5);
    SaveContext save;
    EXPECT_EQ(writeFields(Holder::type(), &h, save)["sides"], Json::parse(R"(["Left", "Top"])"));
}

TEST_F(ReflectionTest, MethodsAreCalledByNameWithJsonArguments) {
    auto& h = world.createObject("H").addComponent<Holder>();
    // Methods are looked up by the name given in Holder::type(), "Add", not by the C++ name add.
    const MethodInfo* m = Holder::type().method("Add");
    ASSERT_NE(m, nullptr);
    LoadContext ctx;
    EXPECT_EQ(m->invoke(&h, Json::array({2, 3}), ctx), 5);
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(Holder::type().method("Missing"), nullptr);
}

TEST_F(ReflectionTest, OperationsTakeStringViews) {
    struct Named : Component {
        const TypeInfo& typeInfo() const override { return Component::type(); }
        std::string last;
        int take(std::string_view name, int n) {
            // Copied because the view may point into the converted argument, which need not
            // outlive the call.
            last = std::string(name);
            return n * 2;
        }
    };
    // Built directly from the member pointer, so Named needs no type description of its own.
    const MethodInfo m = method("Take", &Named::take);
    Named named;
    LoadContext ctx;
    EXPECT_EQ(m.invoke(&named, Json::array({"Walk", 4}), ctx), 8);
    EXPECT_EQ(named.last, "Walk");
    m.invoke(&named, Json::array({7, 1}), ctx);
    EXPECT_TRUE(ctx.hadProblems()) << "a number is not a name";
}

TEST_F(ReflectionTest, TransformOffersPlacementFields) {
    GameObject& o = world.createObject("T");
    LoadContext ctx;
    readFields(Transform::type(), &o.transform(),
               Json::parse(R"({"position": [1,2,3], "rotation": [0,90,0]})"), ctx);
    EXPECT_FLOAT_EQ(o.transform().position().y, 2);
    SaveContext save;
    // Rotation is written as Euler angles in degrees, and index 1 is the turn about y. The angle
    // passes through a quaternion on the way, hence the tolerance.
    EXPECT_NEAR(
        Transform::type().field("rotation")->access->write(&o.transform(), save)[1].get<float>(),
        90, 1e-3);
}

TEST_F(ReflectionTest, ReferenceOfTheWrongKindIsRefused) {
    // The path does lead to an object, but that object has no Holder, so peer must stay empty.
    world.createObject("Plain");
    auto& h = world.createObject("H").addComponent<Holder>();
    LogCapture log;
    LoadContext ctx("x.json");
    readFields(Holder::type(), &h, Json::parse(R"({"peer": "/Plain"})"), ctx);
    EXPECT_FALSE(h.peer);
}
