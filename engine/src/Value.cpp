/*
 * Implements a tagged variant whose type_ decides which field is read: int_ holds integers and
 * booleans, str_ holds strings and dates. The const readers convert where they can and otherwise
 * return the caller's default or a shared empty value, so lookups can be chained without checks in
 * between. The mutable dict() and array(), and the set() and push() built on them, instead replace
 * a value of another type with an empty container.
 */
#include "engine/Value.h"

#include "engine/RealText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

const Value& noneValue() {
    // One static instance, so the references returned for failed lookups outlive the call.
    static const Value none;
    return none;
}

// The result points into s, so it must not outlive that string.
std::string_view trimmed(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\n' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\n' || s[e - 1] == '\r'))
        --e;
    return std::string_view(s).substr(b, e - b);
}

// Whole-string number parsing, independent of the C locale (frame lists write "0.5" everywhere).
bool parseWholeInteger(std::string_view text, int64_t& out) {
    // std::from_chars rejects a leading plus sign, so it is dropped here.
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // Both checks matter: "12abc" parses as 12 but stops before the end, and a number too big for
    // 64 bits sets ec.
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool parseWholeReal(std::string_view text, double& out) {
    if (!text.empty() && text[0] == '+')
        text.remove_prefix(1);
    return parseReal(text, out);
}

// Casting a double that does not fit is undefined behaviour, so clamp first.
int64_t realToInteger(double d) {
    if (std::isnan(d))
        return 0;
    // The constant is 2^63, one above the largest int64_t, which a double cannot hold exactly;
    // hence >= rather than >.
    if (d >= 9.2233720368547758e18)
        return std::numeric_limits<int64_t>::max();
    if (d <= -9.2233720368547758e18)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

} // namespace

std::string Value::asString(const std::string& def) const {
    switch (type_) {
    case Type::String:
    case Type::Date:
        return str_;
    case Type::Integer:
        return std::to_string(int_);
    case Type::Real: {
        return formatReal(real_);
    }
    case Type::Boolean:
        return int_ ? "true" : "false";
    default:
        return def;
    }
}

int64_t Value::asInteger(int64_t def) const {
    switch (type_) {
    case Type::Integer:
    case Type::Boolean:
        return int_;
    case Type::Real:
        return realToInteger(real_);
    case Type::String: {
        std::string_view t = trimmed(str_);
        // Integers are tried first because going through a double would lose digits above 2^53.
        // Text such as "3.7" fails that parse and is then read as a real and truncated to 3.
        int64_t i = 0;
        if (parseWholeInteger(t, i))
            return i;
        double d = 0;
        if (parseWholeReal(t, d))
            return realToInteger(d);
        return def;
    }
    default:
        return def;
    }
}

int Value::asInt(int def) const {
    // Out-of-range values saturate instead of wrapping: 3000000000 becomes 2147483647 where int
    // has 32 bits.
    const int64_t v = asInteger(def);
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

double Value::asReal(double def) const {
    switch (type_) {
    case Type::Integer:
    case Type::Boolean:
        return static_cast<double>(int_);
    case Type::Real:
        return real_;
    case Type::String: {
        double d = 0;
        return parseWholeReal(trimmed(str_), d) ? d : def;
    }
    default:
        return def;
    }
}

bool Value::asBool(bool def) const {
    switch (type_) {
    case Type::Integer:
    case Type::Boolean:
        return int_ != 0;
    case Type::Real:
        return real_ != 0.0;
    case Type::String: {
        std::string_view t = trimmed(str_);
        // Only these exact spellings count as words; other text is read as a number, so "0" is
        // false, "2" is true and "True" gives def.
        if (t == "true" || t == "YES" || t == "yes")
            return true;
        if (t == "false" || t == "NO" || t == "no")
            return false;
        double d = 0;
        return parseWholeReal(t, d) ? d != 0.0 : def;
    }
    default:
        return def;
    }
}

const Value::Dict& Value::dict() const {
    static const Dict empty;
    return type_ == Type::Dict ? dict_ : empty;
}

Value::Dict& Value::dict() {
    // Whatever the value held before is lost here, so use the const overload for reading.
    if (type_ != Type::Dict) {
        *this = makeDict();
    }
    return dict_;
}

const Value& Value::get(const std::string& key) const {
    if (type_ != Type::Dict)
        return noneValue();
    auto it = dict_.find(key);
    return it == dict_.end() ? noneValue() : it->second;
}

bool Value::has(const std::string& key) const {
    return type_ == Type::Dict && dict_.count(key) > 0;
}

void Value::set(const std::string& key, Value v) {
    dict()[key] = std::move(v);
}

const Value::Array& Value::array() const {
    static const Array empty;
    return type_ == Type::Array ? array_ : empty;
}

Value::Array& Value::array() {
    if (type_ != Type::Array) {
        *this = makeArray();
    }
    return array_;
}

const Value& Value::at(size_t index) const {
    // A wrong type and an index past the end both give the empty value, like a missing key in
    // get().
    if (type_ != Type::Array || index >= array_.size())
        return noneValue();
    return array_[index];
}

void Value::push(Value v) {
    array().push_back(std::move(v));
}

// Counts container entries only; a string reports 0 whatever its length.
size_t Value::size() const {
    if (type_ == Type::Dict)
        return dict_.size();
    if (type_ == Type::Array)
        return array_.size();
    return 0;
}

} // namespace engine
