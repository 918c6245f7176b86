#pragma once
// A seeded mutation loop for the inputs that come from outside the program (resource files, save
// texts, protocol lines). Each run takes a seed text, changes it a few times with edits that
// tend to reach the parsers' edges (numbers past every range, deep nesting, wrong types, cut or
// spliced text), and hands it to the code under test, which must neither crash nor throw.
//
// CI runs a short loop; a longer one by hand:
//   VANTOREL_FUZZ_RUNS=200000 VANTOREL_FUZZ_SEED=7 build/sanitize/tests/test_assets
//   --gtest_filter='Fuzz*'
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace fuzz {

// How many mutated inputs a loop tries (VANTOREL_FUZZ_RUNS, else `fallback`).
inline int runs(int fallback) {
    const char* env = std::getenv("VANTOREL_FUZZ_RUNS");
    return env && std::atoi(env) > 0 ? std::atoi(env) : fallback;
}

inline uint64_t seed() {
    const char* env = std::getenv("VANTOREL_FUZZ_SEED");
    return env ? std::strtoull(env, nullptr, 10) : 20261223;
}

class Mutator {
  public:
    explicit Mutator(std::vector<std::string> corpus) : corpus_(std::move(corpus)), rng_(seed()) {}

    // A seed from the corpus with one to four edits.
    std::string next() {
        std::string s = corpus_[pick(corpus_.size())];
        const size_t edits = 1 + pick(4);
        for (size_t i = 0; i < edits; ++i) edit(s);
        return s;
    }

  private:
    size_t pick(size_t n) { return n == 0 ? 0 : size_t(rng_() % n); }

    void edit(std::string& s) {
        static const char* const tokens[] = {"[",
                                             "]",
                                             "{",
                                             "}",
                                             ",",
                                             ":",
                                             "\"",
                                             "null",
                                             "true",
                                             "false",
                                             "0",
                                             "-1",
                                             "1e999",
                                             "-1e999",
                                             "1e308",
                                             "3.4e39",
                                             "-0",
                                             "0.5",
                                             "2147483648",
                                             "-2147483649",
                                             "4294967296",
                                             "9223372036854775807",
                                             "9223372036854775808",
                                             "-9223372036854775809",
                                             "18446744073709551616",
                                             "\"\"",
                                             "{}",
                                             "[]",
                                             R"({"ref": 1})",
                                             R"({"ref": -1})",
                                             R"({"template": {}})",
                                             R"({"asset": "Weapons/Pistol"})",
                                             R"({"path": "/"})",
                                             R"("prefab")",
                                             R"("children")",
                                             R"("components")",
                                             R"("overrides")",
                                             R"("type")",
                                             R"("id")",
                                             "//",
                                             "/*",
                                             "*/",
                                             "\\u0000",
                                             "\\ud800",
                                             "\xff",
                                             "[[[[[[[[[[[[[[[[",
                                             "]]]]]]]]]]]]]]]]"};
        const size_t at = pick(s.size() + 1);
        switch (pick(7)) {
            case 0:  // one byte becomes another
                if (!s.empty()) s[pick(s.size())] = char(pick(256));
                break;
            case 1:
                s.insert(at, tokens[pick(std::size(tokens))]);
                break;
            case 2:  // a run cut out
                s.erase(at, 1 + pick(16));
                break;
            case 3: {  // a run repeated
                const size_t from = pick(s.size() + 1);
                s.insert(at, s.substr(from, 1 + pick(64)));
                break;
            }
            case 4: {  // a number swapped for one of the edge numbers
                const size_t digit = s.find_first_of("0123456789", at);
                if (digit == std::string::npos) break;
                const size_t end = s.find_first_not_of("0123456789.eE+-", digit);
                s.replace(digit, end == std::string::npos ? std::string::npos : end - digit,
                          tokens[10 + pick(15)]);
                break;
            }
            case 5: {  // a piece of another seed
                const std::string& other = corpus_[pick(corpus_.size())];
                const size_t from = pick(other.size() + 1);
                s.insert(at, other.substr(from, 1 + pick(128)));
                break;
            }
            default: {  // a run nested deeper
                const size_t len = pick(s.size() - std::min(at, s.size()) + 1);
                const bool list = pick(2) == 0;
                s.insert(at + len, list ? "]" : "}");
                s.insert(at, list ? "[" : R"({"a":)");
                break;
            }
        }
    }

    std::vector<std::string> corpus_;
    std::mt19937_64 rng_;
};

}  // namespace fuzz
