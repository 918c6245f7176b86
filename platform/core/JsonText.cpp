/*
 * Parses JSON text into a value, turning syntax errors and excess nesting into a message and an
 * empty result.
 */
#include "platform/core/JsonText.h"

namespace platform {

namespace {
struct TooDeep {};
}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error, JsonParse options) {
    const auto limitDepth = [&](int depth, Json::parse_event_t event, Json&) {
        // Only opening events deepen the nesting. Throwing abandons the parse, whereas returning
        // false would merely drop the value and read on.
        if (depth > options.maxDepth && (event == Json::parse_event_t::object_start ||
                                         event == Json::parse_event_t::array_start))
            throw TooDeep{};
        return true;
    };
    try {
        return Json::parse(text, limitDepth, true, options.comments);
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(options.maxDepth) + " levels";
    } catch (const Json::exception& e) {
        error = e.what();  // a syntax error, or a number too large for a double
    }
    return std::nullopt;
}

}  // namespace platform
