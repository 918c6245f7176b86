#pragma once
#include <map>
#include <string>

namespace Vantorel {

// The short text of a coin count: 1.5K, 2.34M, then two-letter suffixes past T (aa, ab, ...).
class CurrencyFormat {
  public:
    inline static const std::map<int, std::string> units{
        {0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}};
    static constexpr int charA = 'a';

    static std::string FormatNumber(double value);
};

}  // namespace Vantorel
