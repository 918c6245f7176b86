#pragma once
// Turns the set of touching collider pairs of each step into entry, stay and exit reports.
// Pairs are kept sorted by key, in vectors that keep their capacity, so a steady scene does not
// allocate per step. Bullet reports pairs in much the same order every step, so each report is
// first looked for where the same report of the last step led; only new pairs are sorted.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::physics {

struct PairKey {
    uint64_t a = 0;  // packed collider ids, a < b
    uint64_t b = 0;
    static PairKey of(uint64_t x, uint64_t y) { return x < y ? PairKey{x, y} : PairKey{y, x}; }
    friend bool operator==(const PairKey&, const PairKey&) = default;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

enum class ContactPhase { Enter, Stay, Exit };

struct ContactChange {
    PairKey key;
    ContactPhase phase;
    bool trigger;
    int detail;  // index into the step's contact details (collisions only), or -1
};

class ContactTracker {
  public:
    void beginStep();
    // A pair touching in this step; several reports of one pair count once (the first detail).
    void touch(PairKey key, bool trigger, int detail);
    bool wasTouching(PairKey key) const;
    // Compares this step with the last; the changes stay valid until the next beginStep.
    void endStep();
    const std::vector<ContactChange>& changes() const { return changes_; }
    // Drops every pair of a collider that left the world: no exit, and a new entry later.
    void forget(uint64_t collider);

  private:
    struct Touch {
        PairKey key;
        bool trigger;
        int detail;
        uint32_t seq;  // place among the step's reports
    };
    static constexpr uint32_t kNone = ~0u;
    struct Lead {
        PairKey key;  // kept here too, so the guesses read the reports' order straight through
        uint32_t pair;
    };

    uint32_t findPrevious(PairKey key, size_t& cursor) const;
    void matchReports();
    void mergeChanges();
    void rememberOrder();

    std::vector<Touch> previous_;        // sorted, one per pair
    std::vector<Touch> current_;         // in the order reported
    std::vector<Touch> next_;            // becomes previous_
    std::vector<Touch> fresh_;           // reports of pairs not touching in the last step
    std::vector<uint32_t> firstReport_;  // per pair of previous_, its first report this step
    std::vector<Lead> lastOrder_;        // per report of the last step, its pair in previous_
    std::vector<uint32_t> newPlace_;     // scratch for forget
    std::vector<ContactChange> changes_;
};

}  // namespace platform::physics
