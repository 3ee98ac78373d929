/*
 * Maps clsDevice to table Devices through the shared column table kDevices. Reads go through
 * tables::ReadRow and then trim the name. The SQL texts are built once, on first use, and then
 * reused.
 */
#include "model/DeviceRow.h"

#include "core/TextTrim.h"
#include "model/TableRows.h"

namespace DeviceRow {

using tables::Columns;
using tables::kDevices;

bool Read(const db::RecordSet& rs, std::size_t row, bool withId, clsDevice& dev, std::string& why) {
    if (!tables::ReadRow(kDevices, rs, row, withId, dev, why)) return false;
    dev.Name = TrimBlanks(dev.Name);
    return true;
}

const std::string& InsertSql() {
    static const std::string sql = tables::InsertSql(kDevices);
    return sql;
}

db::Params InsertValues(const clsDevice& dev) { return tables::Values(kDevices, dev, Columns::Inserted); }

const std::string& UpdateSql() {
    static const std::string sql = tables::UpdateSql(kDevices);
    return sql;
}

db::Params UpdateValues(const clsDevice& dev) { return tables::UpdateValues(kDevices, dev); }

void CopyEditable(const clsDevice& from, clsDevice& to) {
    // Copying a record onto itself is skipped, so CopyColumns never gets one object as both source
    // and target.
    if (&from != &to) tables::CopyColumns(kDevices, from, to, Columns::Updated);
}

}  // namespace DeviceRow
