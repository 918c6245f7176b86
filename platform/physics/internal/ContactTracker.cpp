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

// The pair of previous_ with this key, or kNone: first where the report after the last match
// led in the last step, else by search.
uint32_t ContactTracker::findPrevious(PairKey key, size_t& cursor) const {
    if (cursor < lastOrder_.size() && lastOrder_[cursor].pair != kNone &&
        lastOrder_[cursor].key == key)
        return lastOrder_[cursor++].pair;
    auto it = std::lower_bound(previous_.begin(), previous_.end(), key,
                               [](const Touch& t, const PairKey& k) { return t.key < k; });
    if (it == previous_.end() || it->key != key) return kNone;
    cursor = it->seq + 1;
    return uint32_t(it - previous_.begin());
}

// Marks the pairs still touching with their first report, and sorts the new pairs, ties broken
// by arrival so the first report (and its detail) is the one kept; std::sort rather than
// stable_sort, which would allocate.
void ContactTracker::matchReports() {
    firstReport_.assign(previous_.size(), kNone);
    fresh_.clear();
    size_t cursor = 0;
    for (const Touch& t : current_) {
        const uint32_t p = findPrevious(t.key, cursor);
        if (p == kNone)
            fresh_.push_back(t);
        else if (firstReport_[p] == kNone)
            firstReport_[p] = t.seq;
    }
    std::sort(fresh_.begin(), fresh_.end(), [](const Touch& x, const Touch& y) {
        return x.key < y.key || (x.key == y.key && x.seq < y.seq);
    });
    fresh_.erase(std::unique(fresh_.begin(), fresh_.end(),
                             [](const Touch& x, const Touch& y) { return x.key == y.key; }),
                 fresh_.end());
}

// One walk over the last step's pairs and the new ones, both sorted, gives the changes in key
// order and this step's pairs.
void ContactTracker::mergeChanges() {
    next_.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < fresh_.size()) {
        if (j == fresh_.size() || (i < previous_.size() && previous_[i].key < fresh_[j].key)) {
            if (firstReport_[i] == kNone) {
                changes_.push_back(
                    {previous_[i].key, ContactPhase::Exit, previous_[i].trigger, -1});
            } else {
                const Touch& t = current_[firstReport_[i]];
                changes_.push_back({t.key, ContactPhase::Stay, t.trigger, -1});
                next_.push_back(t);
            }
            ++i;
        } else {
            const Touch& t = fresh_[j++];
            changes_.push_back({t.key, ContactPhase::Enter, t.trigger, t.detail});
            next_.push_back(t);
        }
    }
}

// Where each of this step's reports led, for the next step's look-ups.
void ContactTracker::rememberOrder() {
    lastOrder_.assign(current_.size(), Lead{PairKey{}, kNone});  // repeated reports lead nowhere
    for (size_t k = 0; k < next_.size(); ++k)
        lastOrder_[next_[k].seq] = {next_[k].key, uint32_t(k)};
}

void ContactTracker::endStep() {
    matchReports();
    mergeChanges();
    rememberOrder();
    std::swap(previous_, next_);
}

// Keeps the last step's reports leading to their pairs' new places: shots leave the world every
// few steps, and each report of the next step would otherwise be searched.
void ContactTracker::forget(uint64_t collider) {
    newPlace_.resize(previous_.size());
    size_t kept = 0;
    for (size_t i = 0; i < previous_.size(); ++i) {
        const bool gone = previous_[i].key.a == collider || previous_[i].key.b == collider;
        newPlace_[i] = gone ? kNone : uint32_t(kept);
        if (!gone) previous_[kept++] = previous_[i];
    }
    if (kept == previous_.size()) return;
    previous_.resize(kept);
    for (Lead& l : lastOrder_)
        if (l.pair != kNone) l.pair = newPlace_[l.pair];
}

}  // namespace platform::physics
