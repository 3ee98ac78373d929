#include "model/LayoutDetailRow.h"

#include "model/RowReader.h"

namespace LayoutDetailRow {

bool Read(const db::RecordSet& rs, std::size_t row, clsLayoutDetail& detail, std::string& why) {
    clsLayoutDetail d;
    RowReader r(rs, row);
    r.Read("LayoutDetailId", d.LayoutDetailId);
    r.Read("LayoutId", d.LayoutId);
    r.Read("OPicPathFileName", d.OPicPathFileName);
    r.Read("OPicPixelWidth", d.OPicPixelWidth);
    r.Read("OPicPixelHeight", d.OPicPixelHeight);
    r.Read("PicPathFileName", d.PicPathFileName);
    r.Read("PicPixelLeft", d.PicPixelLeft);
    r.Read("PicPixelTop", d.PicPixelTop);
    r.Read("PicPixelWidth", d.PicPixelWidth);
    r.Read("PicPixelHeight", d.PicPixelHeight);
    r.Read("Rotation", d.Rotation);
    r.Read("NotesLocation", d.NotesLocation);
    r.Read("NotesWidth", d.NotesWidth);
    r.Read("TypesettingFlag", d.TypesettingFlag);
    if (!r.Ok()) {
        why = "LayoutDetails row LayoutDetailId " + rs.Field(row, "LayoutDetailId").Describe() + ": " + r.Error();
        return false;
    }
    detail = std::move(d);
    return true;
}

const std::string& InsertSql() {
    static const std::string sql =
        "INSERT INTO LayoutDetails (LayoutId, OPicPathFileName, OPicPixelWidth, OPicPixelHeight, "
        "PicPathFileName, PicPixelLeft, PicPixelTop, PicPixelWidth, PicPixelHeight, Rotation, "
        "NotesLocation, NotesWidth, TypesettingFlag) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    return sql;
}

db::Params InsertValues(const clsLayoutDetail& d) {
    return {d.LayoutId,       d.OPicPathFileName, d.OPicPixelWidth, d.OPicPixelHeight, d.PicPathFileName,
            d.PicPixelLeft,   d.PicPixelTop,      d.PicPixelWidth,  d.PicPixelHeight,  d.Rotation,
            d.NotesLocation,  d.NotesWidth,       d.TypesettingFlag};
}

}  // namespace LayoutDetailRow
