#include "game/economy/CurrencyFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace Vantorel {

namespace {
constexpr const char* kUnits[] = {"", "K", "M", "B", "T"};
constexpr int charA = 'a';

// "0.##": at least one integer digit, up to two decimals, no trailing zeros.
std::string twoDecimals(double v) {
    std::string s = fmt::format("{:.2f}", v);
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}
}  // namespace

std::string CurrencyFormat::FormatNumber(double value) {
    if (value < 1) return "0";
    const int n = int(std::log(value) / std::log(1000.0));
    std::string suffix;
    if (n < 5) {
        suffix = kUnits[n];
    } else {
        suffix += char(charA + (n - 5) / 26);
        suffix += char(charA + (n - 5) % 26);
    }
    const double mantissa = value / std::pow(1000.0, n);
    // Cut, never rounded up: 999999 stays 999.99K.
    const double shown = n == 0 ? std::floor(mantissa) : std::floor(mantissa * 100) / 100;
    return twoDecimals(shown) + suffix;
}

}  // namespace Vantorel
