// A property-list value: the tree the plist reader returns (dict, array, string, integer, real,
// boolean, data, date). Typed lookups never throw: a missing key or a wrong type gives the default.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

class Value {
public:
    enum class Type { None, Dict, Array, String, Integer, Real, Boolean, Data, Date };
    using Dict = std::map<std::string, Value>;
    using Array = std::vector<Value>;

    Value() = default;
    static Value makeDict() {
        Value v;
        v.type_ = Type::Dict;
        return v;
    }
    static Value makeArray() {
        Value v;
        v.type_ = Type::Array;
        return v;
    }
    static Value makeString(std::string s) {
        Value v;
        v.type_ = Type::String;
        v.str_ = std::move(s);
        return v;
    }
    static Value makeInteger(int64_t i) {
        Value v;
        v.type_ = Type::Integer;
        v.int_ = i;
        return v;
    }
    static Value makeReal(double d) {
        Value v;
        v.type_ = Type::Real;
        v.real_ = d;
        return v;
    }
    static Value makeBoolean(bool b) {
        Value v;
        v.type_ = Type::Boolean;
        v.int_ = b ? 1 : 0;
        return v;
    }
    static Value makeData(std::vector<uint8_t> bytes) {
        Value v;
        v.type_ = Type::Data;
        v.data_ = std::move(bytes);
        return v;
    }
    // A date keeps its ISO 8601 text as written ("2011-12-10T09:16:49Z").
    static Value makeDate(std::string iso) {
        Value v;
        v.type_ = Type::Date;
        v.str_ = std::move(iso);
        return v;
    }

    Type type() const { return type_; }
    bool isNone() const { return type_ == Type::None; }
    bool isDict() const { return type_ == Type::Dict; }
    bool isArray() const { return type_ == Type::Array; }

    // Conversions: numbers convert between integer, real and boolean; a string that holds a number
    // converts to it (frame lists store numbers as strings). Anything else gives the default.
    std::string asString(const std::string& def = "") const;
    int64_t asInteger(int64_t def = 0) const;
    // Clamped to the int range, so a number too large for an int reads as the nearest one, not as
    // whatever its low 32 bits happen to be.
    int asInt(int def = 0) const;
    double asReal(double def = 0.0) const;
    float asFloat(float def = 0.f) const { return static_cast<float>(asReal(def)); }
    bool asBool(bool def = false) const;
    const std::vector<uint8_t>& asData() const { return data_; }

    // Dict access. `get` returns a shared None value when the key is missing or this is no dict.
    // The mutable `dict()` / `array()` turn a value of another type into an empty one first.
    const Dict& dict() const;
    Dict& dict();
    const Value& get(const std::string& key) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, Value v);

    // Array access. `at` returns a shared None value when out of range or this is no array.
    const Array& array() const;
    Array& array();
    const Value& at(size_t index) const;
    void push(Value v);
    size_t size() const; // entries of a dict or array, 0 otherwise

private:
    Type type_ = Type::None;
    int64_t int_ = 0;
    double real_ = 0.0;
    std::string str_;
    std::vector<uint8_t> data_;
    Dict dict_;
    Array array_;
};

} // namespace engine
