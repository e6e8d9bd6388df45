// Typed, default-tolerant reads of string-keyed JSON records.
//
// Catalogue records, orders, results and save documents are plain nlohmann::json
// objects. Everything read from them goes through these helpers: they never throw,
// a value of the wrong type reads as the caller's default, whole numbers truncate
// toward zero (clamped first, so no out-of-range real is ever converted), and a
// missing list or object reads empty.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rec {

using Record = nlohmann::json;
using Whole = std::int64_t;

// Whole numbers we hand out stay well inside the range a double holds exactly.
inline constexpr Whole WHOLE_MAX = 1'000'000'000'000'000LL;  // 1e15
inline constexpr Whole WHOLE_MIN = -WHOLE_MAX;

// Shared empty values, so list()/object() can return references.
inline const Record& empty_array() {
    static const Record value = Record::array();
    return value;
}
inline const Record& empty_object() {
    static const Record value = Record::object();
    return value;
}

// The member under key, or nullptr when r is not an object or has no such key.
inline const Record* find(const Record& r, std::string_view key) {
    if (!r.is_object()) return nullptr;
    auto it = r.find(key);
    if (it == r.end()) return nullptr;
    return &*it;
}

inline bool has(const Record& r, std::string_view key) { return find(r, key) != nullptr; }

// A real truncated toward zero, clamped into the whole-number range; NaN reads as def.
inline Whole truncate(double v, Whole def = 0) {
    if (std::isnan(v)) return def;
    if (v >= static_cast<double>(WHOLE_MAX)) return WHOLE_MAX;
    if (v <= static_cast<double>(WHOLE_MIN)) return WHOLE_MIN;
    return static_cast<Whole>(std::trunc(v));
}

// Nearest whole number, halves away from zero (4.5 -> 5, -4.5 -> -5).
// std::round is exact; adding 0.5 first would carry the largest double below one half up to 1.
inline Whole round_half_away(double v) {
    if (std::isnan(v)) return 0;
    return truncate(std::round(v));
}

// ---- conversions of a single value ----

inline bool is_number(const Record& v) { return v.is_number(); }

inline double value_real(const Record& v, double def) {
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float()) {
        double d = v.is_number_unsigned() ? static_cast<double>(v.get<std::uint64_t>())
                   : v.is_number_integer() ? static_cast<double>(v.get<std::int64_t>())
                                           : v.get<double>();
        return std::isfinite(d) ? d : def;
    }
    return def;
}

inline Whole value_whole(const Record& v, Whole def) {
    if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(WHOLE_MAX) ? WHOLE_MAX : static_cast<Whole>(u);
    }
    if (v.is_number_integer()) {
        auto i = v.get<std::int64_t>();
        return i > WHOLE_MAX ? WHOLE_MAX : i < WHOLE_MIN ? WHOLE_MIN : i;
    }
    if (v.is_number_float()) return truncate(v.get<double>(), def);
    return def;
}

// The text form of a value: a string is itself, a number its decimal form (a real
// with no fraction prints as the integer would, so ids of 5.0 and 1e15 read "5" and
// "1000000000000000"); NaN, infinities and anything else read as def.
inline std::string value_text(const Record& v, std::string_view def = "") {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer() || v.is_number_unsigned()) return v.dump();
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!std::isfinite(d)) return std::string(def);
        if (d == std::trunc(d)) {
            // bounds are powers of two, exact as doubles, so both casts stay in range
            if (d >= -0x1p63 && d < 0x1p63) return std::to_string(static_cast<long long>(d));
            if (d > 0 && d < 0x1p64) return std::to_string(static_cast<unsigned long long>(d));
        }
        return v.dump();
    }
    return std::string(def);
}

inline bool value_flag(const Record& v, bool def) { return v.is_boolean() ? v.get<bool>() : def; }

// ---- member reads with the reader's default ----

inline std::string text(const Record& r, std::string_view key, std::string_view def = "") {
    const Record* v = find(r, key);
    return v ? value_text(*v, def) : std::string(def);
}

inline Whole whole(const Record& r, std::string_view key, Whole def = 0) {
    const Record* v = find(r, key);
    return v ? value_whole(*v, def) : def;
}

inline double real(const Record& r, std::string_view key, double def = 0.0) {
    const Record* v = find(r, key);
    return v ? value_real(*v, def) : def;
}

inline bool flag(const Record& r, std::string_view key, bool def = false) {
    const Record* v = find(r, key);
    return v ? value_flag(*v, def) : def;
}

// The array under key, or an empty array.
inline const Record& list(const Record& r, std::string_view key) {
    const Record* v = find(r, key);
    return (v && v->is_array()) ? *v : empty_array();
}

// The object under key, or an empty object.
inline const Record& object(const Record& r, std::string_view key) {
    const Record* v = find(r, key);
    return (v && v->is_object()) ? *v : empty_object();
}

// The elements of an array as text (wrong-typed elements read as "").
inline std::vector<std::string> text_list(const Record& array) {
    std::vector<std::string> out;
    if (!array.is_array()) return out;
    out.reserve(array.size());
    for (const auto& e : array) out.push_back(value_text(e));
    return out;
}

// An empty record: what a lookup answers when nothing is found.
inline const Record& none() {
    static const Record value = Record::object();
    return value;
}

inline bool is_empty(const Record& r) { return r.is_null() || (r.is_object() && r.empty()); }

// Clamp helper for whole numbers.
inline Whole clamp(Whole v, Whole lo, Whole hi) { return v < lo ? lo : v > hi ? hi : v; }

}  // namespace rec

using Record = rec::Record;
