/*
 * Implements the checked row reader. Every Read goes through Field, which returns null once an
 * error is recorded, so later reads leave their variables unchanged. Fail is reached only while
 * error_ is empty, so the first problem is the one kept.
 */
#include "model/RowReader.h"

#include <cmath>
#include <limits>

void RowReader::Fail(std::string_view column, const std::string& what) {
    // A missing column Name, for example, gives "column Name is missing".
    error_ = "column ";
    error_.append(column).append(" ").append(what);
}

const db::Value* RowReader::Field(std::string_view column) {
    if (!Ok()) return nullptr;
    if (!rs_.HasField(column)) {
        Fail(column, "is missing");
        return nullptr;
    }
    const db::Value& v = rs_.Field(row_, column);
    if (v.IsNull()) {
        Fail(column, "holds no value");
        return nullptr;
    }
    return &v;
}

bool RowReader::Whole(std::string_view column, int64_t min, int64_t max, int64_t& out) {
    const db::Value* v = Field(column);
    if (!v) return false;
    auto n = v->AsInteger();
    if (!n) {
        Fail(column, "holds " + v->Describe() + ", not a whole number");
        return false;
    }
    // The bounds are those of the target type, so 40000 read into an int16_t fails instead of
    // wrapping.
    if (*n < min || *n > max) {
        Fail(column, "holds " + v->Describe() + ", outside " + std::to_string(min) + " to " + std::to_string(max));
        return false;
    }
    out = *n;
    return true;
}

void RowReader::Read(std::string_view column, int16_t& out) {
    int64_t n = 0;
    if (Whole(column, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max(), n))
        out = static_cast<int16_t>(n);
}

void RowReader::Read(std::string_view column, int32_t& out) {
    int64_t n = 0;
    if (Whole(column, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), n))
        out = static_cast<int32_t>(n);
}

void RowReader::Read(std::string_view column, float& out) {
    const db::Value* v = Field(column);
    if (!v) return;
    auto d = v->AsReal();
    if (!d) return Fail(column, "holds " + v->Describe() + ", not a number");
    // A finite value beyond float's largest magnitude, such as 1e39, is refused instead of
    // becoming infinity.
    if (!std::isfinite(*d) || std::fabs(*d) > std::numeric_limits<float>::max())
        return Fail(column, "holds " + v->Describe() + ", outside the single-precision range");
    out = static_cast<float>(*d);
}

void RowReader::Read(std::string_view column, bool& out) {
    const db::Value* v = Field(column);
    if (!v) return;
    auto d = v->AsReal();
    if (!d) return Fail(column, "holds " + v->Describe() + ", not a number");
    // The flag is read through AsReal, not AsInteger, so 0.5 reads as true and 0.0 as false.
    out = *d != 0;
}

void RowReader::Read(std::string_view column, std::string& out) {
    const db::Value* v = Field(column);
    if (!v) return;
    auto text = v->AsText();
    if (!text) return Fail(column, "holds " + v->Describe() + ", not a text");
    out = std::move(*text);
}
