#include "game/economy/CurrencyFormat.h"

#include <cmath>

#include <fmt/format.h>

namespace Vantorel {

namespace {

std::string suffixFor(int n) {
    if (n < 5) return CurrencyFormat::units.at(n);
    return {char(CurrencyFormat::charA + (n - 5) / 26), char(CurrencyFormat::charA + (n - 5) % 26)};
}

// Cut (never rounded up) to `decimals` and written as "0.##". The cut works on the 15-digit
// decimal text of the mantissa, not on mantissa * 100, which would turn 1.15 into 114.999...
// and show 1150 as 1.14K.
std::string cutMantissa(double mantissa, int decimals) {
    std::string s = fmt::format("{:.15g}", mantissa);
    const size_t point = s.find('.');
    if (point == std::string::npos) return s;
    s.resize(std::min(s.size(), point + 1 + size_t(decimals)));
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

std::string CurrencyFormat::FormatNumber(double value) {
    if (value < 1) return "0";
    const int n = int(std::log(value) / std::log(1000.0));
    return cutMantissa(value / std::pow(1000.0, n), n == 0 ? 0 : 2) + suffixFor(n);
}

}  // namespace Vantorel
