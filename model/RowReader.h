#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/db/RecordSet.h"

// Reads the fields of one record-set row into typed variables, checking each value: a missing
// column, a NULL, a text where a number belongs, a number outside the variable's range. After
// the first problem the reader reads nothing more and Error() names the column and the value,
// so a caller reads a whole row into a scratch record and keeps it only when Ok().
class RowReader {
public:
    RowReader(const db::RecordSet& rs, std::size_t row) : rs_(rs), row_(row) {}

    void Read(std::string_view column, int16_t& out);
    void Read(std::string_view column, int32_t& out);
    void Read(std::string_view column, float& out);
    void Read(std::string_view column, bool& out);  // 0 is false, every other number true
    void Read(std::string_view column, std::string& out);

    bool Ok() const { return error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    const db::Value* Field(std::string_view column);
    bool Whole(std::string_view column, int64_t min, int64_t max, int64_t& out);
    void Fail(std::string_view column, const std::string& what);

    const db::RecordSet& rs_;
    std::size_t row_;
    std::string error_;
};
