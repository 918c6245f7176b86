#pragma once
// Reflection: every component, data asset and plain record lists its serialised fields once, in a
// table next to its declaration. The table drives loading from JSON, cloning, the automation
// protocol's get / set / call, and save records.
//
//   const TypeInfo& Rigidbody::type() {
//       static const TypeInfo info = makeType<Rigidbody, Component>("Rigidbody",
//           {field("mass", &Rigidbody::mass_), field("isKinematic", &Rigidbody::isKinematic_)},
//           {method("AddForce", &Rigidbody::addForce)});
//       return info;
//   }
//
// Records (plain structs) list theirs in `static const std::vector<FieldInfo>& fields()`.
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Ref.h"

namespace platform {

using Json = nlohmann::ordered_json;

class DataAsset;
class TypeInfo;

// A set of physics / render layers (bit i = layer i).
struct LayerMask {
    uint32_t bits = 0;
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
    static LayerMask everything() { return {0xFFFFFFFFu}; }
};

// Reading JSON into fields: resolves references and reports problems with file and JSON path.
class LoadContext {
  public:
    explicit LoadContext(std::string file = {}) : file_(std::move(file)) {}
    virtual ~LoadContext() = default;

    // Objects and components: {"path": "/A/B"} or "/A/B", {"id": packed}; subclasses add more
    // forms (local ids inside a prefab file). Null JSON gives null without a problem.
    virtual Object* resolveObject(const Json& j, const TypeInfo& expected);
    // Data assets and templates: {"asset": "Weapons/Pistol"} or "Weapons/Pistol".
    virtual Object* resolveAsset(const Json& j, const TypeInfo& expected);

    // Logs "<file>: <json path>: <problem>" once.
    void problem(std::string_view what);
    // Logs "<file>: <json path>: warning: <what>": it loads, but looks like a mistake.
    void warning(std::string_view what) const;
    bool hadProblems() const { return problems_ > 0; }
    int problemCount() const { return problems_; }

    // Runs one read. Anything it throws (a JSON type error, a number out of range) becomes one
    // problem at the JSON path where it was thrown, and loading goes on with the next member.
    template <class F>
    void guard(F&& read) {
        const size_t depth = path_.size();
        try {
            read();
        } catch (const std::exception& e) {
            problem(e.what());
        }
        path_.resize(depth);
    }

    void push(std::string key) { path_.push_back(std::move(key)); }
    void pop() { path_.pop_back(); }
    std::string jsonPath() const;
    const std::vector<std::string>& pathParts() const { return path_; }
    void setPathParts(std::vector<std::string> parts) { path_ = std::move(parts); }
    const std::string& file() const { return file_; }

  private:
    std::string file_;
    std::vector<std::string> path_;
    int problems_ = 0;
};

// Writing fields to JSON: references become object paths, assets their resource path.
class SaveContext {
  public:
    virtual ~SaveContext() = default;
    virtual Json writeObject(const Object* o);
};

// Copying fields from an original to its clone: ids inside the copied tree map to the copies.
class CloneContext {
  public:
    virtual ~CloneContext() = default;
    virtual ObjectId remap(ObjectId original) const { return original; }
};

enum class FieldKind {
    Bool,
    Int,
    Int64,
    Float,
    Double,
    String,
    Enum,
    Vec2,
    Vec3,
    Vec4,
    IntPair,
    Rotation,
    Color,
    LayerMask,
    ObjectRef,
    AssetRef,
    List,
    Record,
    Custom
};

class FieldAccess {
  public:
    virtual ~FieldAccess() = default;
    virtual void read(void* owner, const Json& j, LoadContext& ctx) const = 0;
    virtual Json write(const void* owner, SaveContext& ctx) const = 0;
    virtual void copy(const void* src, void* dst, const CloneContext& ctx) const = 0;
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    std::shared_ptr<const FieldAccess> access;
};

struct MethodInfo {
    std::string name;
    int arity = 0;
    // Arguments come as a JSON array; the result (null for void) as JSON.
    std::function<Json(void* self, const Json& args, LoadContext& ctx)> invoke;
};

class TypeInfo {
  public:
    using Factory = std::unique_ptr<Object> (*)();

    TypeInfo(std::string name, const TypeInfo* base, Factory factory, std::vector<FieldInfo> fields,
             std::vector<MethodInfo> methods);

    const std::string& name() const { return name_; }
    const TypeInfo* base() const { return base_; }
    bool isA(const TypeInfo& other) const;
    bool canCreate() const { return factory_ != nullptr; }
    std::unique_ptr<Object> create() const { return factory_ ? factory_() : nullptr; }

    // Own fields only; allFields() walks the bases first.
    const std::vector<FieldInfo>& ownFields() const { return fields_; }
    std::vector<const FieldInfo*> allFields() const;
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;

  private:
    std::string name_;
    const TypeInfo* base_;
    Factory factory_;
    std::vector<FieldInfo> fields_;
    std::vector<MethodInfo> methods_;
};

// Type names to type infos, for loading by name. Each module registers its types once.
class TypeRegistry {
  public:
    static void add(const TypeInfo& info);
    static const TypeInfo* find(std::string_view name);
    template <class T>
    static void add() {
        add(T::type());
    }
};

// How asset references are resolved (the resource loader installs this at start).
void setAssetResolver(
    std::function<Object*(std::string_view path, const TypeInfo& expected)> resolver);

// Reads every field present in `j` into `owner`, reporting unknown members.
void readFields(const TypeInfo& type, void* owner, const Json& j, LoadContext& ctx);
Json writeFields(const TypeInfo& type, const void* owner, SaveContext& ctx);
void copyFields(const TypeInfo& type, const void* src, void* dst, const CloneContext& ctx);
void readRecordFields(const std::vector<FieldInfo>& fields, void* owner, const Json& j,
                      LoadContext& ctx);
Json writeRecordFields(const std::vector<FieldInfo>& fields, const void* owner, SaveContext& ctx);

// ---- Field traits: how each supported member type reads, writes and copies. ----

// Specialise to give an enum readable names (JSON accepts the name or the number). An enum of
// bits adds `static constexpr bool flags = true`: its JSON is then a list of names, ["A", "B"],
// and the number still loads.
template <class E>
struct EnumNames {
    static constexpr bool defined = false;
};

template <class T, class = void>
struct FieldTraits;  // no definition: an unsupported field type fails to compile

namespace detail {
bool readNumber(const Json& j, double& out, LoadContext& ctx);
// A whole number within [min, max]; anything else is a problem (never cut to fit).
bool readInteger(const Json& j, int64_t min, int64_t max, int64_t& out, LoadContext& ctx);
// A number a float can hold.
bool readFloat(const Json& j, float& out, LoadContext& ctx);
bool readFloats(const Json& j, float* out, int n, LoadContext& ctx);
Json floats(const float* v, int n);
void expectKind(LoadContext& ctx, std::string_view kind);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static void read(bool& v, const Json& j, LoadContext& ctx) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer())
            v = j.get<int64_t>() != 0;
        else
            detail::expectKind(ctx, "a boolean");
    }
    static Json write(const bool& v, SaveContext&) { return v; }
    static void copy(const bool& s, bool& d, const CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr FieldKind kind = std::is_floating_point_v<T>
                                          ? (sizeof(T) == 4 ? FieldKind::Float : FieldKind::Double)
                                          : (sizeof(T) > 4 ? FieldKind::Int64 : FieldKind::Int);
    static void read(T& v, const Json& j, LoadContext& ctx) {
        if constexpr (std::is_integral_v<T>) {
            using L = std::numeric_limits<T>;
            constexpr int64_t max = L::max() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(L::max());
            int64_t n = 0;
            if (detail::readInteger(j, int64_t(L::min()), max, n, ctx)) v = static_cast<T>(n);
        } else if constexpr (sizeof(T) == sizeof(float)) {
            float f = 0;
            if (detail::readFloat(j, f, ctx)) v = f;
        } else {
            double d = 0;
            if (detail::readNumber(j, d, ctx)) v = static_cast<T>(d);
        }
    }
    static Json write(const T& v, SaveContext&) { return v; }
    static void copy(const T& s, T& d, const CloneContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static void read(std::string& v, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get<std::string>();
        else
            detail::expectKind(ctx, "a string");
    }
    static Json write(const std::string& v, SaveContext&) { return v; }
    static void copy(const std::string& s, std::string& d, const CloneContext&) { d = s; }
};

// Only for operation arguments: the view points into the call's JSON, which outlives the call.
template <>
struct FieldTraits<std::string_view> {
    static constexpr FieldKind kind = FieldKind::String;
    static void read(std::string_view& v, const Json& j, LoadContext& ctx) {
        if (j.is_string())
            v = j.get_ref<const std::string&>();
        else
            detail::expectKind(ctx, "a string");
    }
    static Json write(const std::string_view& v, SaveContext&) { return std::string(v); }
    static void copy(const std::string_view& s, std::string_view& d, const CloneContext&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static constexpr bool isFlags = requires { requires EnumNames<E>::flags; };

    static void read(E& v, const Json& j, LoadContext& ctx) {
        if (j.is_number()) {
            using U = std::underlying_type_t<E>;
            int64_t n = 0;
            if (detail::readInteger(
                    j, int64_t(std::numeric_limits<U>::min()),
                    int64_t(std::min<uint64_t>(std::numeric_limits<U>::max(), INT64_MAX)), n, ctx))
                v = static_cast<E>(n);
            return;
        }
        if constexpr (EnumNames<E>::defined) {
            if (j.is_string()) {
                if (auto n = named(j.get<std::string>(), ctx)) v = static_cast<E>(*n);
                return;
            }
            if (isFlags && j.is_array()) {
                readBits(v, j, ctx);
                return;
            }
        }
        detail::expectKind(ctx, isFlags ? "a list of flag names" : "an enum value");
    }
    static Json write(const E& v, SaveContext&) {
        if constexpr (isFlags) {
            Json names = Json::array();
            for (const auto& [name, bit] : EnumNames<E>::names)
                if ((static_cast<int64_t>(v) & bit) == bit && bit != 0) names.push_back(name);
            return names;
        } else if constexpr (EnumNames<E>::defined) {
            for (const auto& [name, value] : EnumNames<E>::names)
                if (value == static_cast<int64_t>(v)) return std::string(name);
        }
        return static_cast<int64_t>(v);
    }
    static void copy(const E& s, E& d, const CloneContext&) { d = s; }

  private:
    static std::optional<int64_t> named(const std::string& s, LoadContext& ctx) {
        for (const auto& [name, value] : EnumNames<E>::names)
            if (name == s) return value;
        ctx.problem("unknown value \"" + s + "\"");
        return std::nullopt;
    }
    // A list of bit names; a wrong entry is a problem and leaves the field as it was.
    static void readBits(E& v, const Json& j, LoadContext& ctx) {
        int64_t bits = 0;
        for (const Json& e : j) {
            const auto n = e.is_string() ? named(e.get<std::string>(), ctx) : std::nullopt;
            if (!e.is_string()) detail::expectKind(ctx, "a list of flag names");
            if (!n) return;
            bits |= *n;
        }
        v = static_cast<E>(bits);
    }
};

template <int N, FieldKind K, class V>
struct FloatVectorTraits {
    static constexpr FieldKind kind = K;
    static void read(V& v, const Json& j, LoadContext& ctx) {
        float f[N];
        for (int i = 0; i < N; ++i) f[i] = v[i];
        if (detail::readFloats(j, f, N, ctx))
            for (int i = 0; i < N; ++i) v[i] = f[i];
    }
    static Json write(const V& v, SaveContext&) {
        float f[N];
        for (int i = 0; i < N; ++i) f[i] = v[i];
        return detail::floats(f, N);
    }
    static void copy(const V& s, V& d, const CloneContext&) { d = s; }
};
template <>
struct FieldTraits<Vec2> : FloatVectorTraits<2, FieldKind::Vec2, Vec2> {};
template <>
struct FieldTraits<Vec3> : FloatVectorTraits<3, FieldKind::Vec3, Vec3> {};
template <>
struct FieldTraits<Vec4> : FloatVectorTraits<4, FieldKind::Vec4, Vec4> {};

// Integer pairs read [x, y] or {"x":..,"y":..} and write {"x":..,"y":..}.
template <>
struct FieldTraits<IVec2> {
    static constexpr FieldKind kind = FieldKind::IntPair;
    static void read(IVec2& v, const Json& j, LoadContext& ctx);
    static Json write(const IVec2& v, SaveContext&);
    static void copy(const IVec2& s, IVec2& d, const CloneContext&) { d = s; }
};

// Rotations are authored and shown as Euler degrees [x, y, z].
template <>
struct FieldTraits<Quat> {
    static constexpr FieldKind kind = FieldKind::Rotation;
    static void read(Quat& v, const Json& j, LoadContext& ctx);
    static Json write(const Quat& v, SaveContext&);
    static void copy(const Quat& s, Quat& d, const CloneContext&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static constexpr FieldKind kind = FieldKind::Color;
    static void read(Color& v, const Json& j, LoadContext& ctx);
    static Json write(const Color& v, SaveContext&);
    static void copy(const Color& s, Color& d, const CloneContext&) { d = s; }
};

// Layer masks: a number, or a list of layer names.
template <>
struct FieldTraits<LayerMask> {
    static constexpr FieldKind kind = FieldKind::LayerMask;
    static void read(LayerMask& v, const Json& j, LoadContext& ctx);
    static Json write(const LayerMask& v, SaveContext&);
    static void copy(const LayerMask& s, LayerMask& d, const CloneContext&) { d = s; }
};

namespace detail {
// Resolve and check the type; a mismatch is reported and gives null.
Object* readReference(const Json& j, const TypeInfo& expected, LoadContext& ctx);
Object* readAsset(const Json& j, const TypeInfo& expected, LoadContext& ctx);
}  // namespace detail

// References to objects, components and templates: weak, remapped by cloning.
template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::ObjectRef;
    static void read(Ref<T>& v, const Json& j, LoadContext& ctx) {
        v = Ref<T>(static_cast<T*>(detail::readReference(j, T::type(), ctx)));
    }
    static Json write(const Ref<T>& v, SaveContext& ctx) { return ctx.writeObject(v.get()); }
    static void copy(const Ref<T>& s, Ref<T>& d, const CloneContext& ctx) {
        d = Ref<T>::fromId(ctx.remap(s.id()));
    }
};

// Data assets live for the program, so a plain pointer is safe.
template <class T>
struct FieldTraits<T*, std::enable_if_t<std::is_base_of_v<DataAsset, T>>> {
    static constexpr FieldKind kind = FieldKind::AssetRef;
    static void read(T*& v, const Json& j, LoadContext& ctx) {
        v = j.is_null() ? nullptr : static_cast<T*>(detail::readAsset(j, T::type(), ctx));
    }
    static Json write(T* const& v, SaveContext& ctx) { return ctx.writeObject(v); }
    static void copy(T* const& s, T*& d, const CloneContext&) { d = s; }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void read(std::vector<T>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::expectKind(ctx, "a list");
            return;
        }
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.push(std::to_string(i));
            T item{};
            FieldTraits<T>::read(item, j[i], ctx);
            v[i] = std::move(item);
            ctx.pop();
        }
    }
    static Json write(const std::vector<T>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldTraits<T>::write(item, ctx));
        return out;
    }
    static void copy(const std::vector<T>& s, std::vector<T>& d, const CloneContext& ctx) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::copy(s[i], d[i], ctx);
    }
};

template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static constexpr FieldKind kind = FieldKind::List;
    static void read(std::array<T, N>& v, const Json& j, LoadContext& ctx) {
        if (!j.is_array()) {
            detail::expectKind(ctx, "a list");
            return;
        }
        for (size_t i = 0; i < N && i < j.size(); ++i) {
            ctx.push(std::to_string(i));
            FieldTraits<T>::read(v[i], j[i], ctx);
            ctx.pop();
        }
    }
    static Json write(const std::array<T, N>& v, SaveContext& ctx) {
        Json out = Json::array();
        for (const auto& item : v) out.push_back(FieldTraits<T>::write(item, ctx));
        return out;
    }
    static void copy(const std::array<T, N>& s, std::array<T, N>& d, const CloneContext& ctx) {
        for (size_t i = 0; i < N; ++i) FieldTraits<T>::copy(s[i], d[i], ctx);
    }
};

// Plain records: any type with a static fields() table.
template <class T>
concept Record = requires {
    { T::fields() } -> std::same_as<const std::vector<FieldInfo>&>;
};

template <Record T>
struct FieldTraits<T> {
    static constexpr FieldKind kind = FieldKind::Record;
    static void read(T& v, const Json& j, LoadContext& ctx) {
        readRecordFields(T::fields(), &v, j, ctx);
    }
    static Json write(const T& v, SaveContext& ctx) {
        return writeRecordFields(T::fields(), &v, ctx);
    }
    static void copy(const T& s, T& d, const CloneContext& ctx) {
        for (const auto& f : T::fields()) f.access->copy(&s, &d, ctx);
    }
};

// JSON values kept as they are (free-form designer data).
template <>
struct FieldTraits<Json> {
    static constexpr FieldKind kind = FieldKind::Custom;
    static void read(Json& v, const Json& j, LoadContext&) { v = j; }
    static Json write(const Json& v, SaveContext&) { return v; }
    static void copy(const Json& s, Json& d, const CloneContext&) { d = s; }
};

template <class C, class M>
class MemberField final : public FieldAccess {
  public:
    explicit MemberField(M C::*member) : member_(member) {}
    void read(void* owner, const Json& j, LoadContext& ctx) const override {
        FieldTraits<M>::read(static_cast<C*>(owner)->*member_, j, ctx);
    }
    Json write(const void* owner, SaveContext& ctx) const override {
        return FieldTraits<M>::write(static_cast<const C*>(owner)->*member_, ctx);
    }
    void copy(const void* src, void* dst, const CloneContext& ctx) const override {
        FieldTraits<M>::copy(static_cast<const C*>(src)->*member_, static_cast<C*>(dst)->*member_,
                             ctx);
    }

  private:
    M C::*member_;
};

// A field that is read and written through a getter and a setter (a transform's position, say).
// The setter may take a view of the value (a text's std::string_view).
template <class C, class V, class S>
class PropertyField final : public FieldAccess {
  public:
    PropertyField(V (C::*get)() const, void (C::*set)(S)) : get_(get), set_(set) {}
    void read(void* owner, const Json& j, LoadContext& ctx) const override {
        V v = (static_cast<C*>(owner)->*get_)();
        FieldTraits<V>::read(v, j, ctx);
        (static_cast<C*>(owner)->*set_)(v);
    }
    Json write(const void* owner, SaveContext& ctx) const override {
        return FieldTraits<V>::write((static_cast<const C*>(owner)->*get_)(), ctx);
    }
    void copy(const void* src, void* dst, const CloneContext&) const override {
        (static_cast<C*>(dst)->*set_)((static_cast<const C*>(src)->*get_)());
    }

  private:
    V (C::*get_)() const;
    void (C::*set_)(S);
};

template <class C, class M>
FieldInfo field(std::string name, M C::*member) {
    return {std::move(name), FieldTraits<M>::kind, std::make_shared<MemberField<C, M>>(member)};
}

template <class C, class V, class S>
requires std::is_convertible_v<const V&, S> FieldInfo property(std::string name,
                                                               V (C::*get)() const,
                                                               void (C::*set)(S)) {
    return {std::move(name), FieldTraits<V>::kind,
            std::make_shared<PropertyField<C, V, S>>(get, set)};
}

namespace detail {
template <class A>
std::decay_t<A> readArgument(const Json& args, size_t i, LoadContext& ctx) {
    std::decay_t<A> v{};
    if (i < args.size()) {
        ctx.guard([&] {
            ctx.push("args[" + std::to_string(i) + "]");
            FieldTraits<std::decay_t<A>>::read(v, args[i], ctx);
            ctx.pop();
        });
    }
    return v;
}
template <class C, class Fn, class R, class... A, size_t... I>
Json invokeMember(void* self, Fn fn, const Json& args, LoadContext& ctx,
                  std::index_sequence<I...>) {
    const int problemsBefore = ctx.problemCount();
    std::tuple<std::decay_t<A>...> values{readArgument<A>(args, I, ctx)...};
    // An argument that did not convert refuses the whole call: nothing runs on a guessed value.
    if (ctx.problemCount() != problemsBefore) return nullptr;
    SaveContext save;
    if constexpr (std::is_void_v<R>) {
        (static_cast<C*>(self)->*fn)(std::get<I>(values)...);
        return nullptr;
    } else {
        return FieldTraits<std::decay_t<R>>::write(
            (static_cast<C*>(self)->*fn)(std::get<I>(values)...), save);
    }
}
}  // namespace detail

// An operation callable by name with plain arguments (automation, bound button events).
template <class C, class R, class... A>
MethodInfo method(std::string name, R (C::*fn)(A...)) {
    return {std::move(name), int(sizeof...(A)),
            [fn](void* self, const Json& args, LoadContext& ctx) {
                return detail::invokeMember<C, decltype(fn), R, A...>(
                    self, fn, args, ctx, std::index_sequence_for<A...>{});
            }};
}
template <class C, class R, class... A>
MethodInfo method(std::string name, R (C::*fn)(A...) const) {
    return {std::move(name), int(sizeof...(A)),
            [fn](void* self, const Json& args, LoadContext& ctx) {
                return detail::invokeMember<C, decltype(fn), R, A...>(
                    self, fn, args, ctx, std::index_sequence_for<A...>{});
            }};
}

template <class T, class Base>
TypeInfo makeType(std::string name, std::vector<FieldInfo> fields = {},
                  std::vector<MethodInfo> methods = {}) {
    TypeInfo::Factory factory = nullptr;
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        factory = []() -> std::unique_ptr<Object> { return std::make_unique<T>(); };
    const TypeInfo* base = nullptr;
    if constexpr (!std::is_same_v<Base, void>) base = &Base::type();
    return TypeInfo(std::move(name), base, factory, std::move(fields), std::move(methods));
}

}  // namespace platform

// Declares a reflected class's type table: `static type()` and the virtual `typeInfo()`.
#define PLATFORM_TYPE()                                     \
    static const ::platform::TypeInfo& type();              \
    const ::platform::TypeInfo& typeInfo() const override { \
        return type();                                      \
    }
