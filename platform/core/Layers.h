#pragma once
// The table of 32 layer names, and which layers meet in physics. Authored as data and applied
// by the host at start; tests can set it directly. Each world has its own table.
#include <array>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace platform {

class Layers {
  public:
    static int nameToLayer(std::string_view name);  // -1 when unknown
    static const std::string& layerToName(int layer);
    static void setName(int layer, std::string name);
    static LayerMask mask(std::initializer_list<std::string_view> names);

    static bool collide(int a, int b);
    static uint32_t collidesWith(int layer);  // bit b: the layer meets layer b
    static void setCollide(int a, int b, bool collide);

    // {"names": {"0": "Default", ...} or [..], "ignore": [["Bullet","Bullet"], ...]}
    static void load(const Json& j, LoadContext& ctx);
    static void reset();
};

}  // namespace platform
