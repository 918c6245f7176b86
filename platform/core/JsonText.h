#pragma once
// Parsing JSON text from outside the program (resource files, save texts, protocol lines). The
// nesting is limited: the code that walks, copies and prints a value recurses, so a hostile text
// nested a hundred thousand deep must stop here rather than exhaust the stack later.
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflection.h"

namespace platform {

inline constexpr int kMaxJsonDepth = 128;

struct JsonParse {
    bool comments = false;  // allow // and /* */ comments
    int maxDepth = kMaxJsonDepth;
};

// The value, or none with `error` saying what is wrong and where in the text.
std::optional<Json> parseJson(std::string_view text, std::string& error, JsonParse options = {});

}  // namespace platform
