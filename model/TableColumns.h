#pragma once
// The columns of the database's tables, each declared once, in table order: the rows are read,
// the records written and the installation helper's tables made from these lists.
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "model/clsDevice.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetail.h"

namespace tables {

// What a column is besides stored.
enum class Role {
    Key,         // the autonumber key: assigned by the database, never written
    Data,        // written by inserts and updates
    InsertOnly,  // written by inserts, kept by updates
};

// A column and the record field that holds it. 16-bit numbers and flags are SMALLINT, 32-bit
// numbers INTEGER, single-precision numbers REAL, texts TEXT.
template <typename Record>
struct Column {
    using Field = std::variant<int16_t Record::*, int32_t Record::*, float Record::*, bool Record::*,
                               std::string Record::*>;
    const char* Name;
    Field Member;
    Role Use = Role::Data;
};

template <typename Record>
struct Table {
    const char* Name;
    std::span<const Column<Record>> Columns;

    const Column<Record>& Key() const { return Columns.front(); }
};

inline constexpr Column<clsDevice> kDeviceColumns[] = {
    {"DeviceId", &clsDevice::DeviceId, Role::Key},
    {"Bh", &clsDevice::Bh},
    {"Name", &clsDevice::Name},
    {"Dpi", &clsDevice::Dpi},
    {"InchWidth", &clsDevice::InchWidth},
    {"InchHeight", &clsDevice::InchHeight},
    {"WidthAutoCut", &clsDevice::WidthAutoCut},
    {"HeightAutoCut", &clsDevice::HeightAutoCut},
    {"r", &clsDevice::r},
    {"G", &clsDevice::G},
    {"B", &clsDevice::B},
    {"sR", &clsDevice::sR},
    {"sG", &clsDevice::sG},
    {"sB", &clsDevice::sB},
    {"hR", &clsDevice::hR},
    {"hG", &clsDevice::hG},
    {"hB", &clsDevice::hB},
    {"Brightness", &clsDevice::Brightness},
    {"Contrast", &clsDevice::Contrast},
    {"Saturation", &clsDevice::Saturation},
    {"InPath", &clsDevice::InPath},
    {"OutPath", &clsDevice::OutPath},
    {"NewLayoutName", &clsDevice::NewLayoutName, Role::InsertOnly},  // counted on by the layouts, not edited
    {"Icc", &clsDevice::Icc},
    {"PicDefaultIcc", &clsDevice::PicDefaultIcc},
    {"Center", &clsDevice::Center},
    {"Rotate180", &clsDevice::Rotate180},
    {"Printer", &clsDevice::Printer},
    {"PrinteMargin", &clsDevice::PrinteMargin},
    {"PrinteWidthRevise", &clsDevice::PrinteWidthRevise},
    {"PrinteHeightRevise", &clsDevice::PrinteHeightRevise},
};

inline constexpr Column<clsLayout> kLayoutColumns[] = {
    {"LayoutId", &clsLayout::LayoutId, Role::Key},
    {"Name", &clsLayout::Name},
    {"BuildDateTime", &clsLayout::BuildDateTime},
    {"LayoutPixelWidth", &clsLayout::LayoutPixelWidth},
    {"LayoutPixelHeight", &clsLayout::LayoutPixelHeight},
    {"ZoomRate", &clsLayout::ZoomRate},
    {"DeviceId", &clsLayout::DeviceId},
    {"DeviceDpi", &clsLayout::DeviceDpi},
    {"DeviceInchWidth", &clsLayout::DeviceInchWidth},
    {"DeviceInchHeight", &clsLayout::DeviceInchHeight},
    {"WidthAutoCut", &clsLayout::WidthAutoCut},
    {"HeightAutoCut", &clsLayout::HeightAutoCut},
    {"PicNum", &clsLayout::PicNum},
    {"PicInchArea", &clsLayout::PicInchArea},
    {"PicInchAreaN", &clsLayout::PicInchAreaN},
    {"LayoutInchArea", &clsLayout::LayoutInchArea},
    {"InPath", &clsLayout::InPath},
    {"OutPath", &clsLayout::OutPath},
    {"FinallyPicPathFileName", &clsLayout::FinallyPicPathFileName},
    {"State", &clsLayout::State},
    // Added after the first version, in this order, at the end.
    {"OutputMayExist", &clsLayout::OutputMayExist},
    {"SheetFileId", &clsLayout::SheetFileId},
    {"JobNotice", &clsLayout::JobNotice},
};

inline constexpr Column<clsLayoutDetail> kLayoutDetailColumns[] = {
    {"LayoutDetailId", &clsLayoutDetail::LayoutDetailId, Role::Key},
    {"LayoutId", &clsLayoutDetail::LayoutId},
    {"OPicPathFileName", &clsLayoutDetail::OPicPathFileName},
    {"OPicPixelWidth", &clsLayoutDetail::OPicPixelWidth},
    {"OPicPixelHeight", &clsLayoutDetail::OPicPixelHeight},
    {"PicPathFileName", &clsLayoutDetail::PicPathFileName},
    {"PicPixelLeft", &clsLayoutDetail::PicPixelLeft},
    {"PicPixelTop", &clsLayoutDetail::PicPixelTop},
    {"PicPixelWidth", &clsLayoutDetail::PicPixelWidth},
    {"PicPixelHeight", &clsLayoutDetail::PicPixelHeight},
    {"Rotation", &clsLayoutDetail::Rotation},
    {"NotesLocation", &clsLayoutDetail::NotesLocation},
    {"NotesWidth", &clsLayoutDetail::NotesWidth},
    {"TypesettingFlag", &clsLayoutDetail::TypesettingFlag},
};

inline constexpr Table<clsDevice> kDevices{"Devices", kDeviceColumns};
inline constexpr Table<clsLayout> kLayouts{"Layouts", kLayoutColumns};
inline constexpr Table<clsLayoutDetail> kLayoutDetails{"LayoutDetails", kLayoutDetailColumns};

template <typename Record>
const char* SqlType(const Column<Record>& column) {
    constexpr const char* kTypes[] = {"SMALLINT", "INTEGER", "REAL", "SMALLINT", "TEXT"};
    return kTypes[column.Member.index()];
}

// "Column TYPE DEFAULT 0": the key never reused, numbers 0 and texts '' by default.
template <typename Record>
std::string ColumnSql(const Column<Record>& c) {
    if (c.Use == Role::Key) return std::string(c.Name) + " INTEGER PRIMARY KEY AUTOINCREMENT";
    return std::string(c.Name) + " " + SqlType(c) +
           (std::holds_alternative<std::string Record::*>(c.Member) ? " DEFAULT ''" : " DEFAULT 0");
}

// "CREATE TABLE Name (\n  Key INTEGER PRIMARY KEY AUTOINCREMENT,\n  Column TYPE DEFAULT 0, ...)".
template <typename Record>
std::string CreateTableSql(const Table<Record>& table) {
    std::string sql = std::string("CREATE TABLE ") + table.Name + " (";
    for (const Column<Record>& c : table.Columns) {
        sql += sql.back() == '(' ? "\n  " : ",\n  ";
        sql += ColumnSql(c);
    }
    return sql + ")";
}

}  // namespace tables
