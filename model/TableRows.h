#pragma once
// Reading and writing the records of a table through its column list (model/TableColumns.h).
#include <cstddef>
#include <string>
#include <variant>

#include "model/RowReader.h"
#include "model/TableColumns.h"
#include "platform/db/Connection.h"

namespace tables {

// Which columns a statement or a copy takes.
enum class Columns {
    All,
    Inserted,  // all but the key
    Updated,   // the Data columns
};

template <typename Record>
bool Takes(const Column<Record>& c, Columns which) {
    switch (which) {
    case Columns::All: return true;
    case Columns::Inserted: return c.Use != Role::Key;
    case Columns::Updated: return c.Use == Role::Data;
    }
    return false;
}

// Reads the row's columns (the key too when withKey) in table order into record, checking each
// value as RowReader does; on the first problem record keeps what it had and why names the row
// ("<Table> row <Key> <value>: ") and the problem.
template <typename Record>
bool ReadRow(const Table<Record>& table, const db::RecordSet& rs, std::size_t row, bool withKey, Record& record,
             std::string& why) {
    Record read = record;
    RowReader r(rs, row);
    for (const Column<Record>& c : table.Columns) {
        if (c.Use == Role::Key && !withKey) continue;
        std::visit([&](auto member) { r.Read(c.Name, read.*member); }, c.Member);
    }
    if (!r.Ok()) {
        why = std::string(table.Name) + " row " + table.Key().Name + " " + rs.Field(row, table.Key().Name).Describe() +
              ": " + r.Error();
        return false;
    }
    record = std::move(read);
    return true;
}

template <typename Record>
db::Params Values(const Table<Record>& table, const Record& record, Columns which) {
    db::Params values;
    for (const Column<Record>& c : table.Columns)
        if (Takes(c, which)) std::visit([&](auto member) { values.emplace_back(record.*member); }, c.Member);
    return values;
}

template <typename Record>
std::string InsertSql(const Table<Record>& table) {
    std::string names, marks;
    for (const Column<Record>& c : table.Columns) {
        if (!Takes(c, Columns::Inserted)) continue;
        names += names.empty() ? "" : ", ";
        names += c.Name;
        marks += marks.empty() ? "?" : ", ?";
    }
    return std::string("INSERT INTO ") + table.Name + " (" + names + ") VALUES (" + marks + ")";
}

// The update of one record by its key; its values are Values(Updated) and then the key.
template <typename Record>
std::string UpdateSql(const Table<Record>& table) {
    std::string sets;
    for (const Column<Record>& c : table.Columns) {
        if (!Takes(c, Columns::Updated)) continue;
        sets += sets.empty() ? "" : ", ";
        sets += std::string(c.Name) + "=?";
    }
    return std::string("UPDATE ") + table.Name + " SET " + sets + " WHERE " + table.Key().Name + "=?";
}

template <typename Record>
db::Params UpdateValues(const Table<Record>& table, const Record& record) {
    db::Params values = Values(table, record, Columns::Updated);
    std::visit([&](auto member) { values.emplace_back(record.*member); }, table.Key().Member);
    return values;
}

// Copies the chosen columns' fields from one record into another; other members stay.
template <typename Record>
void CopyColumns(const Table<Record>& table, const Record& from, Record& to, Columns which) {
    for (const Column<Record>& c : table.Columns)
        if (Takes(c, which)) std::visit([&](auto member) { to.*member = from.*member; }, c.Member);
}

}  // namespace tables
