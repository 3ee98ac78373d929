#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/Value.h"

namespace db {

// A client-side record set: every row of a query, read into memory when the query ran, so it
// holds no lock and stays valid after the connection closes. Fields are found by column name
// without regard to case. A NULL field is a Value whose IsNull() is true; use HasField to tell
// a NULL from a column the query does not have.
class RecordSet {
public:
    std::size_t RecordCount() const { return rows_.size(); }
    std::size_t FieldCount() const { return names_.size(); }
    const std::string& FieldName(std::size_t column) const { return names_.at(column); }
    std::optional<std::size_t> FieldIndex(std::string_view name) const;
    bool HasField(std::string_view name) const { return FieldIndex(name).has_value(); }

    // Cursor over the rows, starting at the first; Eof() when it has passed the last row
    // (at once for an empty set).
    bool Eof() const { return pos_ >= rows_.size(); }
    void MoveFirst() { pos_ = 0; }
    void MoveNext() {
        if (pos_ < rows_.size()) ++pos_;
    }
    std::size_t Position() const { return pos_; }

    // The field of the current row; a NULL value at Eof() or for an unknown column.
    const Value& Field(std::string_view name) const;
    // The field of a given row (0-based); a NULL value when row or column is out of range.
    const Value& Field(std::size_t row, std::string_view name) const;
    const Value& At(std::size_t row, std::size_t column) const;

private:
    friend class Connection;
    std::vector<std::string> names_;
    std::vector<std::vector<Value>> rows_;
    std::size_t pos_ = 0;
};

}  // namespace db
