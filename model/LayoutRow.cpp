#include "model/LayoutRow.h"

#include <iterator>

#include "core/TextTrim.h"
#include "model/RowReader.h"
#include "model/clsLayout.h"

namespace LayoutRow {

namespace {

// The columns Name .. State, in table order.
constexpr const char* kEditable[] = {
    "Name",          "BuildDateTime", "LayoutPixelWidth", "LayoutPixelHeight", "ZoomRate",
    "DeviceId",      "DeviceDpi",     "DeviceInchWidth",  "DeviceInchHeight",  "WidthAutoCut",
    "HeightAutoCut", "PicNum",        "PicInchArea",      "PicInchAreaN",      "LayoutInchArea",
    "InPath",        "OutPath",       "FinallyPicPathFileName", "State"};

db::Params EditableValues(const clsLayout& l) {
    return {l.Name,          l.BuildDateTime, l.LayoutPixelWidth, l.LayoutPixelHeight, l.ZoomRate,
            l.DeviceId,      l.DeviceDpi,     l.DeviceInchWidth,  l.DeviceInchHeight,  l.WidthAutoCut,
            l.HeightAutoCut, l.PicNum,        l.PicInchArea,      l.PicInchAreaN,      l.LayoutInchArea,
            l.InPath,        l.OutPath,       l.FinallyPicPathFileName, l.State};
}

std::string Join(const char* suffix) {
    std::string s;
    for (const char* column : kEditable) {
        if (!s.empty()) s += ", ";
        s.append(column).append(suffix);
    }
    return s;
}

}  // namespace

bool Read(const db::RecordSet& rs, std::size_t row, clsLayout& layout, std::string& why) {
    clsLayout l;
    RowReader r(rs, row);
    r.Read("LayoutId", l.LayoutId);
    r.Read("Name", l.Name);
    r.Read("BuildDateTime", l.BuildDateTime);
    r.Read("LayoutPixelWidth", l.LayoutPixelWidth);
    r.Read("LayoutPixelHeight", l.LayoutPixelHeight);
    r.Read("ZoomRate", l.ZoomRate);
    r.Read("DeviceId", l.DeviceId);
    r.Read("DeviceDpi", l.DeviceDpi);
    r.Read("DeviceInchWidth", l.DeviceInchWidth);
    r.Read("DeviceInchHeight", l.DeviceInchHeight);
    r.Read("WidthAutoCut", l.WidthAutoCut);
    r.Read("HeightAutoCut", l.HeightAutoCut);
    r.Read("PicNum", l.PicNum);
    r.Read("PicInchArea", l.PicInchArea);
    r.Read("PicInchAreaN", l.PicInchAreaN);
    r.Read("LayoutInchArea", l.LayoutInchArea);
    r.Read("InPath", l.InPath);
    r.Read("OutPath", l.OutPath);
    r.Read("FinallyPicPathFileName", l.FinallyPicPathFileName);
    r.Read("State", l.State);
    if (!r.Ok()) {
        why = "Layouts row LayoutId " + rs.Field(row, "LayoutId").Describe() + ": " + r.Error();
        return false;
    }
    l.Name = TrimBlanks(l.Name);
    CopyStored(l, layout);
    return true;
}

const std::string& InsertSql() {
    static const std::string sql = [] {
        std::string marks;
        for (std::size_t i = 0; i < std::size(kEditable); ++i) marks += i ? ", ?" : "?";
        return "INSERT INTO Layouts (" + Join("") + ") VALUES (" + marks + ")";
    }();
    return sql;
}

db::Params InsertValues(const clsLayout& layout) { return EditableValues(layout); }

const std::string& UpdateSql() {
    static const std::string sql = "UPDATE Layouts SET " + Join("=?") + " WHERE LayoutId=?";
    return sql;
}

db::Params UpdateValues(const clsLayout& layout) {
    db::Params values = EditableValues(layout);
    values.emplace_back(layout.LayoutId);
    return values;
}

void CopyEditable(const clsLayout& from, clsLayout& to) {
    to.Name = from.Name;
    to.BuildDateTime = from.BuildDateTime;
    to.LayoutPixelWidth = from.LayoutPixelWidth;
    to.LayoutPixelHeight = from.LayoutPixelHeight;
    to.ZoomRate = from.ZoomRate;
    to.DeviceId = from.DeviceId;
    to.DeviceDpi = from.DeviceDpi;
    to.DeviceInchWidth = from.DeviceInchWidth;
    to.DeviceInchHeight = from.DeviceInchHeight;
    to.WidthAutoCut = from.WidthAutoCut;
    to.HeightAutoCut = from.HeightAutoCut;
    to.PicNum = from.PicNum;
    to.PicInchArea = from.PicInchArea;
    to.PicInchAreaN = from.PicInchAreaN;
    to.LayoutInchArea = from.LayoutInchArea;
    to.InPath = from.InPath;
    to.OutPath = from.OutPath;
    to.FinallyPicPathFileName = from.FinallyPicPathFileName;
    to.State = from.State;
}

void CopyStored(const clsLayout& from, clsLayout& to) {
    to.LayoutId = from.LayoutId;
    CopyEditable(from, to);
}

}  // namespace LayoutRow
