/*
 * Keeps the buttons in a vector searched by id, where removal empties a place and remembers its
 * index for the next addition. Other entries therefore never shift.
 */
#include "game/weaponbar/WeaponButtonMap.h"

#include "game/weaponbar/WeaponButton.h"

namespace Vantorel {

int WeaponButtonMap::indexOf(int id) const {
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].used && _entries[i].id == id) return int(i);
    return -1;
}

// Null both for an unknown id and for a button that no longer exists.
WeaponButton* WeaponButtonMap::find(int id) const {
    const int index = indexOf(id);
    return index >= 0 ? _entries[size_t(index)].button.get() : nullptr;
}

void WeaponButtonMap::add(int id, WeaponButton& button) {
    // A duplicate id keeps its first button.
    if (contains(id)) return;
    Entry entry{id, &button, true};
    if (_free.empty()) {
        _entries.push_back(entry);
        return;
    }
    _entries[_free.back()] = entry;
    _free.pop_back();
}

void WeaponButtonMap::erase(int id) {
    const int index = indexOf(id);
    if (index < 0) return;
    // Clearing also drops the used mark, so lookups and walks skip this place.
    _entries[size_t(index)] = {};
    _free.push_back(size_t(index));
}

std::vector<WeaponButton*> WeaponButtonMap::inOrder() const {
    std::vector<WeaponButton*> buttons;
    for (const Entry& entry : _entries)
        if (WeaponButton* button = entry.used ? entry.button.get() : nullptr)
            buttons.push_back(button);
    return buttons;
}

}  // namespace Vantorel
