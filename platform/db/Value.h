#pragma once
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace db {

// The storage class of a value as the database reports it.
enum class Kind { Null, Integer, Real, Text, Blob };

// One field value or statement parameter. Parameters keep their C++ type: whole numbers bind
// as integers (bool as 1 or 0), float and double as reals, texts as texts, Value() as NULL.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(std::int64_t{v ? 1 : 0}) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    Value(T v) : data_(static_cast<std::int64_t>(v)) {}
    Value(float v) : data_(static_cast<double>(v)) {}
    Value(double v) : data_(v) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(std::string_view v) : data_(std::string(v)) {}
    Value(const char* v) : data_(std::string(v)) {}
    static Value Blob(std::string bytes);

    db::Kind Kind() const;
    bool IsNull() const { return data_.index() == 0; }

    // Checked reads: nullopt when the value is NULL or of another kind.
    // AsInteger also takes a real that holds a whole number; AsReal takes integers too.
    std::optional<std::int64_t> AsInteger() const;
    std::optional<double> AsReal() const;
    std::optional<std::string> AsText() const;  // Text only, never a number or a blob

    // Raw payloads; each is meaningful only for its own kind.
    std::int64_t Int() const;
    double Real() const;
    const std::string& Bytes() const;  // Text or Blob

    // A short rendering for error texts: NULL, 42, 8.5, 'text', blob(12 bytes).
    std::string Describe() const;

private:
    std::variant<std::monostate, std::int64_t, double, std::string> data_;
    bool blob_ = false;  // the string holds blob bytes, not text
};

}  // namespace db
