/*
 * Maps clsLayoutDetail to table LayoutDetails through the shared column table kLayoutDetails. The
 * INSERT text is built on first use and reused.
 */
#include "model/LayoutDetailRow.h"

#include "model/TableRows.h"

namespace LayoutDetailRow {

using tables::kLayoutDetails;

bool Read(const db::RecordSet& rs, std::size_t row, clsLayoutDetail& detail, std::string& why) {
    // withId is passed as true, so the id column is read as well.
    return tables::ReadRow(kLayoutDetails, rs, row, true, detail, why);
}

const std::string& InsertSql() {
    static const std::string sql = tables::InsertSql(kLayoutDetails);
    return sql;
}

db::Params InsertValues(const clsLayoutDetail& d) { return tables::Values(kLayoutDetails, d, tables::Columns::Inserted); }

}  // namespace LayoutDetailRow
