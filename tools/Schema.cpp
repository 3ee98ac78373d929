#include "tools/Schema.h"

#include <string>

#include "model/CopyCountChanges.h"
#include "model/StationMarks.h"
#include "model/TableColumns.h"

namespace schema {

const std::vector<std::string>& Statements() {
    static const std::vector<std::string> statements = {
        tables::CreateTableSql(tables::kDevices),
        tables::CreateTableSql(tables::kLayouts),
        tables::CreateTableSql(tables::kLayoutDetails),
        CopyCountChanges::CreateTableSql(),
        StationTables::CreateIdentitySql(),
        StationTables::CreateMarksSql(),
        // The layouts of a device and the details of a layout are looked up by these columns.
        "CREATE INDEX LayoutsDeviceId ON Layouts (DeviceId)",
        "CREATE INDEX LayoutDetailsLayoutId ON LayoutDetails (LayoutId)",
    };
    return statements;
}

}  // namespace schema
