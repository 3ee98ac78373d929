/*
 * Maps clsLayout to table Layouts through the shared column table kLayouts. A row is always read
 * with its id, and the name is trimmed only after a successful read. The SQL texts are built once,
 * on first use.
 */
#include "model/LayoutRow.h"

#include "core/TextTrim.h"
#include "model/TableRows.h"
#include "model/clsLayout.h"

namespace LayoutRow {

using tables::Columns;
using tables::kLayouts;

bool Read(const db::RecordSet& rs, std::size_t row, clsLayout& layout, std::string& why) {
    if (!tables::ReadRow(kLayouts, rs, row, true, layout, why)) return false;
    layout.Name = TrimBlanks(layout.Name);
    return true;
}

const std::string& InsertSql() {
    static const std::string sql = tables::InsertSql(kLayouts);
    return sql;
}

db::Params InsertValues(const clsLayout& layout) { return tables::Values(kLayouts, layout, Columns::Inserted); }

const std::string& UpdateSql() {
    static const std::string sql = tables::UpdateSql(kLayouts);
    return sql;
}

db::Params UpdateValues(const clsLayout& layout) { return tables::UpdateValues(kLayouts, layout); }

void CopyEditable(const clsLayout& from, clsLayout& to) { tables::CopyColumns(kLayouts, from, to, Columns::Updated); }

// Unlike CopyEditable, this copies every column, so the id is copied too.
void CopyStored(const clsLayout& from, clsLayout& to) { tables::CopyColumns(kLayouts, from, to, Columns::All); }

}  // namespace LayoutRow
