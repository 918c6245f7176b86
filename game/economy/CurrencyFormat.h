#pragma once
#include <string>

namespace Vantorel {

// The short text of a coin count: 1.5K, 2.34M, then two-letter suffixes past T (aa, ab, ...).
class CurrencyFormat {
public:
    static std::string FormatNumber(double value);
};

}  // namespace Vantorel
