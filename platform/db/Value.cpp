/*
 * Reads and renders the payload of a variant that holds nothing, an int64, a double or a string,
 * where a separate flag marks the string as blob bytes rather than text. Kind maps the variant
 * index to the storage class. The checked As readers convert between integers and reals only where
 * no value is lost. The raw readers return 0, 0.0 or an empty string for any other kind.
 */
#include "platform/db/Value.h"

#include <charconv>
#include <cmath>

namespace db {

// The constructor stores the bytes as a plain string, which Kind would report as Text until the
// flag is set here.
Value Value::Blob(std::string bytes) {
    Value v(std::move(bytes));
    v.blob_ = true;
    return v;
}

Kind Value::Kind() const {
    switch (data_.index()) {
    case 1: return Kind::Integer;
    case 2: return Kind::Real;
    case 3: return blob_ ? Kind::Blob : Kind::Text;
    default: return Kind::Null;
    }
}

std::optional<std::int64_t> Value::AsInteger() const {
    if (auto i = std::get_if<std::int64_t>(&data_)) return *i;
    if (auto d = std::get_if<double>(&data_)) {
        // Only whole numbers inside the int64 range; 2^63 itself is out of range.
        if (std::isfinite(*d) && std::trunc(*d) == *d && *d >= -9223372036854775808.0 &&
            *d < 9223372036854775808.0)
            return static_cast<std::int64_t>(*d);
    }
    return std::nullopt;
}

std::optional<double> Value::AsReal() const {
    // An int64 larger than 2^53 in magnitude may round to the nearest double it can be stored as.
    if (auto i = std::get_if<std::int64_t>(&data_)) return static_cast<double>(*i);
    if (auto d = std::get_if<double>(&data_)) return *d;
    return std::nullopt;
}

std::optional<std::string> Value::AsText() const {
    if (Kind() == Kind::Text) return std::get<std::string>(data_);
    return std::nullopt;
}

std::int64_t Value::Int() const {
    auto i = std::get_if<std::int64_t>(&data_);
    return i ? *i : 0;
}

double Value::Real() const {
    auto d = std::get_if<double>(&data_);
    return d ? *d : 0.0;
}

const std::string& Value::Bytes() const {
    // A static string, so a reference can be returned for the Null, Integer and Real kinds.
    static const std::string empty;
    auto s = std::get_if<std::string>(&data_);
    return s ? *s : empty;
}

std::string Value::Describe() const {
    switch (Kind()) {
    case Kind::Integer: return std::to_string(Int());
    case Kind::Real: {
        char buf[32];  // to_chars ignores the locale's decimal separator
        auto end = std::to_chars(buf, buf + sizeof buf, Real()).ptr;
        return std::string(buf, end);
    }
    case Kind::Text: return "'" + Bytes() + "'";
    case Kind::Blob: return "blob(" + std::to_string(Bytes().size()) + " bytes)";
    default: return "NULL";
    }
}

}  // namespace db
