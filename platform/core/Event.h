#pragma once
// A multicast event. Handlers are subscribed with their subscriber, so that one handler can be
// removed again and a handler whose subscriber is gone is dropped, never called.
//
//   OnDied.subscribe(*this, &LevelManager::onEnemyDied);
//   OnDied.unsubscribe(*this, &LevelManager::onEnemyDied);
//   OnDied.invoke();
#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace platform {

template <class... Args>
class Event {
  public:
    using Key = std::array<unsigned char, 16>;

    template <class T>
    void subscribe(T& subscriber, void (T::*handler)(Args...)) {
        add(subscriber.id(), keyOf(handler),
            [obj = &subscriber, handler](Args... a) { (obj->*handler)(a...); });
    }
    template <class T>
    void unsubscribe(T& subscriber, void (T::*handler)(Args...)) {
        remove(subscriber.id(), keyOf(handler));
    }

    // A free handler tied to a subscriber's lifetime; `key` tells handlers of one subscriber apart.
    void subscribe(const Object& subscriber, int key, std::function<void(Args...)> fn) {
        add(subscriber.id(), intKey(key), std::move(fn));
    }
    void unsubscribe(const Object& subscriber, int key) { remove(subscriber.id(), intKey(key)); }
    // A handler with no subscriber: lives until clear().
    void subscribe(std::function<void(Args...)> fn) { add({}, {}, std::move(fn)); }

    // During an invoke these only mark handlers removed, as remove() does, so the loop over the
    // handlers keeps its place; they are erased when the outermost invoke ends.
    void unsubscribeAll(const Object& subscriber) {
        markRemoved([&](const Entry& e) { return e.subscriber == subscriber.id(); });
    }
    void clear() {
        markRemoved([](const Entry&) { return true; });
    }
    bool empty() const { return size() == 0; }
    size_t size() const {
        return size_t(std::count_if(handlers_.begin(), handlers_.end(),
                                    [](const Entry& e) { return !e.removed; }));
    }

    // Handlers added while invoking wait for the next invoke; removed ones are skipped.
    void invoke(Args... args) {
        const size_t count = handlers_.size();
        ++depth_;
        for (size_t i = 0; i < count && i < handlers_.size(); ++i) {
            Entry& e = handlers_[i];
            if (e.removed) continue;
            if (e.subscriber && !Object::find(e.subscriber)) {
                e.removed = true;
                continue;
            }
            const auto fn = e.fn;  // the handler may unsubscribe itself, or add one
            (*fn)(args...);
        }
        if (--depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
    }
    void operator()(Args... args) { invoke(args...); }

  private:
    using Handler = std::function<void(Args...)>;
    struct Entry {
        ObjectId subscriber;
        Key key;
        // Shared, so an invoke holds it without copying the handler (which may allocate).
        std::shared_ptr<const Handler> fn;
        bool removed = false;
    };
    void add(ObjectId subscriber, Key key, Handler fn) {
        handlers_.push_back({subscriber, key, std::make_shared<const Handler>(std::move(fn))});
    }
    template <class M>
    static Key keyOf(M m) {
        static_assert(sizeof(M) <= sizeof(Key));
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    static Key intKey(int v) {
        Key k{};
        k[15] = 1;  // never equal to a member-function key of the same bytes
        std::memcpy(k.data(), &v, sizeof v);
        return k;
    }
    template <class Match>
    void markRemoved(Match match) {
        for (auto& e : handlers_)
            if (match(e)) e.removed = true;
        if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
    }
    void remove(ObjectId subscriber, const Key& key) {
        for (auto& e : handlers_)
            if (!e.removed && e.subscriber == subscriber && e.key == key) {
                e.removed = true;
                break;
            }
        if (depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> handlers_;
    int depth_ = 0;
};

}  // namespace platform
