#pragma once
// The weapon bar's buttons by the backpack item's unique id. Walked in the order of addition,
// except that a button added after a removal takes the place of the most recently removed one;
// the bar's "first suitable button" rules depend on that order.
#include <vector>

#include "platform/core/Ref.h"

namespace Vantorel {

class WeaponButton;

class WeaponButtonMap {
  public:
    bool contains(int id) const { return indexOf(id) >= 0; }
    WeaponButton* find(int id) const;
    void add(int id, WeaponButton& button);
    void erase(int id);
    bool empty() const { return size() == 0; }
    size_t size() const { return _entries.size() - _free.size(); }
    // The buttons that still exist, in walking order.
    std::vector<WeaponButton*> inOrder() const;

  private:
    struct Entry {
        int id = 0;
        platform::Ref<WeaponButton> button;
        bool used = false;
    };
    int indexOf(int id) const;

    std::vector<Entry> _entries;
    std::vector<size_t> _free;  // the most recently freed place last
};

}  // namespace Vantorel
