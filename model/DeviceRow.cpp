#include "model/DeviceRow.h"

#include "core/TextTrim.h"
#include "model/RowReader.h"

namespace DeviceRow {

namespace {

// The columns UpdateSql writes, in table order.
constexpr const char* kEditable[] = {
    "Bh",         "Name",     "Dpi",        "InchWidth", "InchHeight", "WidthAutoCut", "HeightAutoCut", "r",
    "G",          "B",        "sR",         "sG",        "sB",         "hR",           "hG",            "hB",
    "Brightness", "Contrast", "Saturation", "InPath",    "OutPath",    "Icc",          "PicDefaultIcc", "Center",
    "Rotate180",  "Printer",  "PrinteMargin", "PrinteWidthRevise", "PrinteHeightRevise"};

db::Params EditableValues(const clsDevice& d) {
    return {d.Bh, d.Name, d.Dpi, d.InchWidth, d.InchHeight, d.WidthAutoCut, d.HeightAutoCut, d.r, d.G, d.B,
            d.sR, d.sG, d.sB, d.hR, d.hG, d.hB, d.Brightness, d.Contrast, d.Saturation, d.InPath, d.OutPath,
            d.Icc, d.PicDefaultIcc, d.Center, d.Rotate180, d.Printer, d.PrinteMargin, d.PrinteWidthRevise,
            d.PrinteHeightRevise};
}

std::string Join(const char* separator, const char* suffix) {
    std::string s;
    for (const char* column : kEditable) {
        if (!s.empty()) s += separator;
        s.append(column).append(suffix);
    }
    return s;
}

}  // namespace

bool Read(const db::RecordSet& rs, std::size_t row, bool withId, clsDevice& dev, std::string& why) {
    clsDevice d = dev;
    RowReader r(rs, row);
    if (withId) r.Read("DeviceId", d.DeviceId);
    r.Read("Bh", d.Bh);
    r.Read("Name", d.Name);
    r.Read("Dpi", d.Dpi);
    r.Read("InchWidth", d.InchWidth);
    r.Read("InchHeight", d.InchHeight);
    r.Read("WidthAutoCut", d.WidthAutoCut);
    r.Read("HeightAutoCut", d.HeightAutoCut);
    r.Read("r", d.r);
    r.Read("G", d.G);
    r.Read("B", d.B);
    r.Read("sR", d.sR);
    r.Read("sG", d.sG);
    r.Read("sB", d.sB);
    r.Read("hR", d.hR);
    r.Read("hG", d.hG);
    r.Read("hB", d.hB);
    r.Read("Brightness", d.Brightness);
    r.Read("Contrast", d.Contrast);
    r.Read("Saturation", d.Saturation);
    r.Read("InPath", d.InPath);
    r.Read("OutPath", d.OutPath);
    r.Read("NewLayoutName", d.NewLayoutName);
    r.Read("Icc", d.Icc);
    r.Read("PicDefaultIcc", d.PicDefaultIcc);
    r.Read("Center", d.Center);
    r.Read("Rotate180", d.Rotate180);
    r.Read("Printer", d.Printer);
    r.Read("PrinteMargin", d.PrinteMargin);
    r.Read("PrinteWidthRevise", d.PrinteWidthRevise);
    r.Read("PrinteHeightRevise", d.PrinteHeightRevise);
    if (!r.Ok()) {
        const db::Value& id = rs.Field(row, "DeviceId");
        why = "Devices row DeviceId " + id.Describe() + ": " + r.Error();
        return false;
    }
    d.Name = TrimBlanks(d.Name);
    dev = std::move(d);
    return true;
}

const std::string& InsertSql() {
    static const std::string sql = [] {
        std::string marks;
        for (std::size_t i = 0; i < std::size(kEditable); ++i) marks += "?, ";
        return "INSERT INTO Devices (" + Join(", ", "") + ", NewLayoutName) VALUES (" + marks + "?)";
    }();
    return sql;
}

db::Params InsertValues(const clsDevice& dev) {
    db::Params values = EditableValues(dev);
    values.emplace_back(dev.NewLayoutName);
    return values;
}

const std::string& UpdateSql() {
    static const std::string sql = "UPDATE Devices SET " + Join(", ", "=?") + " WHERE DeviceId=?";
    return sql;
}

db::Params UpdateValues(const clsDevice& dev) {
    db::Params values = EditableValues(dev);
    values.emplace_back(dev.DeviceId);
    return values;
}

void CopyEditable(const clsDevice& from, clsDevice& to) {
    if (&from == &to) return;
    const std::string keepName = to.NewLayoutName;
    const int32_t keepId = to.DeviceId;
    const int16_t keepState = to.State;
    to = from;
    to.NewLayoutName = keepName;
    to.DeviceId = keepId;
    to.State = keepState;
}

}  // namespace DeviceRow
