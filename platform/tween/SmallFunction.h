/*
 * Erases the type of a callable behind two function pointers: invoke_ calls it and manage_ moves
 * or destroys it. assign picks the storage, so the buffer holds either the callable or a pointer
 * to a heap copy. A null invoke_ means empty; a null manage_ beside a set invoke_ means the bytes
 * can be copied and dropped without further work.
 */
#pragma once
// A move-only callable that keeps captures of up to kInline bytes inside itself, so that
// starting and finishing tweens allocates nothing. Larger captures still work; they go to the
// heap.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace platform::tween {

template <class Signature>
class SmallFunction;

template <class R, class... A>
class SmallFunction<R(A...)> {
  public:
    static constexpr size_t kInline = 48;

    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    // Excluding SmallFunction itself sends moves to the move constructor instead of wrapping one
    // wrapper in another.
    template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, SmallFunction> &&
                                                std::is_invocable_r_v<R, F&, A...>>>
    SmallFunction(F&& f) {
        assign(std::forward<F>(f));
    }
    SmallFunction(SmallFunction&& o) noexcept { moveFrom(o); }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        // On self-move, reset would destroy the callable before it could be moved.
        if (this != &o) {
            reset();
            moveFrom(o);
        }
        return *this;
    }
    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;
    ~SmallFunction() { reset(); }

    explicit operator bool() const { return invoke_ != nullptr; }
    // Calling needs a non-empty function, as invoke_ is not checked. The callable is invoked as
    // non-const even from here, so mutable lambdas work.
    R operator()(A... args) const { return invoke_(storage(), std::forward<A>(args)...); }

    void reset() {
        if (manage_) manage_(Op::Destroy, storage(), nullptr);
        invoke_ = nullptr;
        manage_ = nullptr;
    }

  private:
    enum class Op { Destroy, Move };
    using Invoke = R (*)(void*, A&&...);
    using Manage = void (*)(Op, void* self, void* to);

    template <class F>
    void assign(F&& f) {
        using Fn = std::decay_t<F>;
        // A null pointer leaves the wrapper empty, so operator bool reports false.
        if constexpr (std::is_pointer_v<Fn> || std::is_member_pointer_v<Fn>) {
            if (!f) return;
        }
        // Inline callables must move without throwing because the wrapper's own move is noexcept.
        // A 48-byte capture can fit; a 56-byte one goes to the heap.
        if constexpr (sizeof(Fn) <= kInline && alignof(Fn) <= alignof(std::max_align_t) &&
                      std::is_nothrow_move_constructible_v<Fn>) {
            ::new (storage()) Fn(std::forward<F>(f));
            invoke_ = [](void* s, A&&... args) -> R {
                return (*static_cast<Fn*>(s))(std::forward<A>(args)...);
            };
            if constexpr (!std::is_trivially_copyable_v<Fn> ||
                          !std::is_trivially_destructible_v<Fn>)
                manage_ = [](Op op, void* s, void* to) {
                    // A move also ends the source object's lifetime, since moveFrom clears the
                    // source's pointers and its destructor then does nothing.
                    if (op == Op::Move) ::new (to) Fn(std::move(*static_cast<Fn*>(s)));
                    static_cast<Fn*>(s)->~Fn();
                };
        } else {
            *static_cast<Fn**>(storage()) = new Fn(std::forward<F>(f));
            invoke_ = [](void* s, A&&... args) -> R {
                return (**static_cast<Fn**>(s))(std::forward<A>(args)...);
            };
            // Moving hands over only the heap pointer; the source must not delete it afterwards.
            manage_ = [](Op op, void* s, void* to) {
                if (op == Op::Move)
                    *static_cast<Fn**>(to) = *static_cast<Fn**>(s);
                else
                    delete *static_cast<Fn**>(s);
            };
        }
    }

    void moveFrom(SmallFunction& o) {
        // The destination must hold nothing on entry, being newly constructed or just reset, as
        // its old content is not destroyed here.
        if (!o.invoke_) return;
        if (o.manage_)
            o.manage_(Op::Move, o.storage(), storage());
        else
            __builtin_memcpy(storage_, o.storage_, kInline);
        invoke_ = o.invoke_;
        manage_ = o.manage_;
        o.invoke_ = nullptr;
        o.manage_ = nullptr;
    }

    void* storage() const { return const_cast<std::byte*>(storage_); }

    alignas(std::max_align_t) std::byte storage_[kInline];
    Invoke invoke_ = nullptr;
    Manage manage_ = nullptr;
};

}  // namespace platform::tween
