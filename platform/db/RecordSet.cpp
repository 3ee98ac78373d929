/*
 * Finds fields of an in-memory query result by column name and hands them out by reference. A name
 * goes through FieldIndex, which compares with ASCII-only case folding, and then through At, which
 * checks row and column against the stored sizes and falls back to one shared NULL.
 */
#include "platform/db/RecordSet.h"


namespace db {

namespace {
// This value lives for the whole program, so the reference returned for a missing field never
// dangles.
const Value kNull;

char Fold(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII-only folding, as the database compares column names, whatever the locale.
bool SameName(std::string_view a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}
}  // namespace

std::optional<std::size_t> RecordSet::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (SameName(name, names_[i])) return i;
    return std::nullopt;
}

const Value& RecordSet::Field(std::string_view name) const { return Field(pos_, name); }

const Value& RecordSet::Field(std::size_t row, std::string_view name) const {
    auto column = FieldIndex(name);
    return column ? At(row, *column) : kNull;
}

const Value& RecordSet::At(std::size_t row, std::size_t column) const {
    if (row >= rows_.size() || column >= names_.size()) return kNull;
    return rows_[row][column];
}

}  // namespace db
