#include "platform/physics/internal/ContactTracker.h"

#include <algorithm>

namespace platform::physics {

void ContactTracker::beginStep() {
    current_.clear();
    changes_.clear();
}

void ContactTracker::touch(PairKey key, bool trigger, int detail) {
    current_.push_back({key, trigger, detail, uint32_t(current_.size())});
}

bool ContactTracker::wasTouching(PairKey key) const {
    auto it = std::lower_bound(previous_.begin(), previous_.end(), key,
                               [](const Touch& t, const PairKey& k) { return t.key < k; });
    return it != previous_.end() && it->key == key;
}

void ContactTracker::endStep() {
    // Ties broken by arrival, so the first report of a pair (and its detail) is the one kept;
    // std::sort rather than stable_sort, which would allocate.
    std::sort(current_.begin(), current_.end(), [](const Touch& x, const Touch& y) {
        return x.key < y.key || (x.key == y.key && x.seq < y.seq);
    });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                   current_.end());
    // One merge walk over the two sorted lists.
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
            changes_.push_back({previous_[i].key, ContactPhase::Exit, previous_[i].trigger, -1});
            ++i;
        } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
            changes_.push_back(
                {current_[j].key, ContactPhase::Enter, current_[j].trigger, current_[j].detail});
            ++j;
        } else {
            changes_.push_back({current_[j].key, ContactPhase::Stay, current_[j].trigger, -1});
            ++i;
            ++j;
        }
    }
    std::swap(previous_, current_);
}

void ContactTracker::forget(uint64_t collider) {
    std::erase_if(previous_,
                  [&](const Touch& t) { return t.key.a == collider || t.key.b == collider; });
}

}  // namespace platform::physics
