/*
 * Keeps a name for each of 32 layers and a matrix of which layers meet, in a table held per world.
 * Names resolve to indices by search, and load() depends on this: it applies the names first so
 * that the ignore pairs can refer to them. Indices outside 0 to 31 change nothing in the setters
 * and read as an empty name, false or 0.
 */
#include "platform/core/Layers.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform {
namespace {

struct Table {
    std::array<std::string, 32> names;
    std::array<uint32_t, 32> collides;  // bit j of row i: layers i and j meet
    Table() { reset(); }
    void reset() {
        names = {};
        names[0] = "Default";
        // All bits set: every pair meets until something clears it.
        collides.fill(0xFFFFFFFFu);
    }
};

Table& table() {
    return worldState<Table>();
}

}  // namespace

int Layers::nameToLayer(std::string_view name) {
    const auto& names = table().names;
    for (int i = 0; i < 32; ++i)
        if (!names[size_t(i)].empty() && names[size_t(i)] == name) return i;
    return -1;
}

const std::string& Layers::layerToName(int layer) {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string none;
    return layer >= 0 && layer < 32 ? table().names[size_t(layer)] : none;
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < 32) table().names[size_t(layer)] = std::move(name);
}

LayerMask Layers::mask(std::initializer_list<std::string_view> names) {
    LayerMask m;
    for (auto n : names)
        if (int l = nameToLayer(n); l >= 0) m.bits |= 1u << l;
    return m;
}

bool Layers::collide(int a, int b) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return false;
    return (table().collides[size_t(a)] >> b) & 1u;
}

uint32_t Layers::collidesWith(int layer) {
    if (layer < 0 || layer >= 32) return 0;
    return table().collides[size_t(layer)];
}

void Layers::setCollide(int a, int b, bool collide) {
    if (a < 0 || a >= 32 || b < 0 || b >= 32) return;
    // Both rows are written to keep the matrix symmetric, so collide(a, b) equals collide(b, a).
    auto& c = table().collides;
    if (collide) {
        c[size_t(a)] |= 1u << b;
        c[size_t(b)] |= 1u << a;
    } else {
        c[size_t(a)] &= ~(1u << b);
        c[size_t(b)] &= ~(1u << a);
    }
}

// Applies on top of the current table without resetting it. A bad object entry or pair is reported
// and skipped, and the rest still load.
void Layers::load(const Json& j, LoadContext& ctx) {
    if (auto it = j.find("names"); it != j.end()) {
        ctx.push("names");
        if (it->is_object()) {
            for (auto n = it->begin(); n != it->end(); ++n) {
                int layer = -1;
                try {
                    // A key that is not a number, or overflows an int, throws and leaves -1, which
                    // the range check below reports.
                    layer = std::stoi(n.key());
                } catch (...) {
                }
                if (layer < 0 || layer >= 32 || !n->is_string())
                    ctx.problem("bad layer entry \"" + n.key() + "\"");
                else
                    setName(layer, n->get<std::string>());
            }
        } else if (it->is_array()) {
            for (size_t i = 0; i < it->size() && i < 32; ++i)
                if ((*it)[i].is_string()) setName(int(i), (*it)[i].get<std::string>());
        } else {
            ctx.problem("expected an object of layer numbers to names");
        }
        ctx.pop();
    }
    if (auto it = j.find("ignore"); it != j.end() && it->is_array()) {
        ctx.push("ignore");
        for (const auto& pair : *it) {
            // A wrong shape, a non-string or an unknown name all end as -1, so one check covers
            // them.
            const int a = pair.is_array() && pair.size() == 2 && pair[0].is_string()
                              ? nameToLayer(pair[0].get<std::string>())
                              : -1;
            const int b = pair.is_array() && pair.size() == 2 && pair[1].is_string()
                              ? nameToLayer(pair[1].get<std::string>())
                              : -1;
            if (a < 0 || b < 0)
                ctx.problem("bad layer pair " + pair.dump());
            else
                setCollide(a, b, false);
        }
        ctx.pop();
    }
}

void Layers::reset() {
    table().reset();
}

}  // namespace platform
