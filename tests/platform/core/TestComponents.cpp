/*
 * Describes the test components to the reflection code. Each table is built on the first call and
 * the same object is returned from then on. The strings are the Json keys and method names the
 * tests use, so they must match the test data.
 */
#include "TestComponents.h"

namespace coretest {

const TypeInfo& Recorder::type() {
    static const TypeInfo info =
        makeType<Recorder, Component>("Recorder", {field("label", &Recorder::label)});
    return info;
}

const std::vector<FieldInfo>& Cell::fields() {
    static const std::vector<FieldInfo> f{field("pos", &Cell::pos), field("id", &Cell::id)};
    return f;
}

// calls is left out on purpose of the table, so reading or writing Json does not touch it.
const TypeInfo& Holder::type() {
    static const TypeInfo info = makeType<Holder, Component>(
        "Holder",
        {field("flag", &Holder::flag), field("count", &Holder::count), field("big", &Holder::big),
         field("speed", &Holder::speed), field("precise", &Holder::precise),
         field("text", &Holder::text), field("mood", &Holder::mood), field("sides", &Holder::sides),
         field("v2", &Holder::v2), field("v3", &Holder::v3), field("pair", &Holder::pair),
         field("turn", &Holder::turn), field("tint", &Holder::tint), field("mask", &Holder::mask),
         field("target", &Holder::target), field("peer", &Holder::peer),
         field("numbers", &Holder::numbers), field("cells", &Holder::cells)},
        {method("Add", &Holder::add)});
    return info;
}

// Cell is not registered; it is reached through Holder's cells field.
void registerTestTypes() {
    TypeRegistry::add<Recorder>();
    TypeRegistry::add<Holder>();
}

}  // namespace coretest
