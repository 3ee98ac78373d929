/*
 * Reads one job's inputs from the database over a connection made on first use and reused across
 * calls. The kind fixed at construction picks the path: LoadLayout reads the Layouts row and, for
 * the image-file worker, this station's marks; LoadDeviceSettings reads the colour columns, plus
 * printer columns and the device's settings file for the print worker. CloseConnection ends the
 * connection, and in the print worker also drops the settings block.
 */
#include "workers/WorkerData.h"

#include "model/RowReader.h"
#include "model/clsLayout.h"
#include "model/mdlDevMode.h"

namespace {

// The image-file query stops at the colour columns, so ReadPrinterColumns may only run on a row
// from kPrintDeviceQuery.
constexpr const char* kSaveDeviceQuery =
    "select R,G,B,sR,sG,sB,hR,hG,hB,Brightness,Contrast,Saturation,Center,Rotate180,Icc,PicDefaultIcc "
    "from Devices where DeviceId=?";
constexpr const char* kPrintDeviceQuery =
    "select R,G,B,sR,sG,sB,hR,hG,hB,Brightness,Contrast,Saturation,Center,Rotate180,Icc,PicDefaultIcc,"
    "Printer,PrinteMargin,PrinteWidthRevise,PrinteHeightRevise,InchWidth from Devices where DeviceId=?";

// The reads run left to right; the caller checks r.Ok() once afterwards rather than after each
// column.
void ReadColorColumns(RowReader& r, DeviceSettings& d) {
    r.Read("R", d.R), r.Read("G", d.G), r.Read("B", d.B);
    r.Read("sR", d.sR), r.Read("sG", d.sG), r.Read("sB", d.sB);
    r.Read("hR", d.hR), r.Read("hG", d.hG), r.Read("hB", d.hB);
    r.Read("Brightness", d.Brightness), r.Read("Contrast", d.Contrast), r.Read("Saturation", d.Saturation);
    r.Read("Center", d.Center), r.Read("Rotate180", d.Rotate180);
    r.Read("Icc", d.Icc), r.Read("PicDefaultIcc", d.PicDefaultIcc);
}

void ReadPrinterColumns(RowReader& r, DeviceSettings& d) {
    r.Read("Printer", d.Printer);
    r.Read("PrinteMargin", d.PrinteMargin);
    r.Read("PrinteWidthRevise", d.PrinteWidthRevise);
    r.Read("PrinteHeightRevise", d.PrinteHeightRevise);
}

// A flag the workers take as set only when it holds exactly 1.
void ReadFlagIsOne(RowReader& r, const char* column, bool& out) {
    // On a failed read out keeps its earlier value; a stored 2 or -1 gives false.
    int16_t value = 0;
    r.Read(column, value);
    if (r.Ok()) out = value == 1;
}

}  // namespace

std::shared_ptr<db::Connection> WorkerData::GetConnection(std::string* why) {
    // DbFile and DbPassword are taken only here, so changing them later does not touch an existing
    // connection.
    if (!connection_) connection_ = std::make_shared<db::Connection>(db::ConnectionSettings{DbFile, DbPassword});
    // A connection found closed is opened again instead of being replaced.
    if (connection_->State() != db::kStateOpen && !connection_->Open()) {
        if (why) *why = connection_->LastError();
        return nullptr;
    }
    return connection_;
}

void WorkerData::CloseConnection() {
    if (connection_) {
        connection_->Close();
        connection_.reset();
    }
    if (kind_ == Kind::Print) DevModeBytes.clear();
}

bool WorkerData::LoadLayout(int32_t id, std::unique_ptr<clsLayout>& layout, std::string& why) {
    auto connection = GetConnection();
    if (!connection) {
        why = "no connection";
        return false;
    }
    // Only the first row of the result is read.
    auto rs = connection->Query("select * from Layouts where LayoutId=?", {id});
    if (!rs) {
        why = connection->LastError();
        return false;
    }
    if (rs->Eof()) {
        why = "no Layouts row " + std::to_string(id);
        return false;
    }
    auto l = std::make_unique<clsLayout>();
    RowReader r(*rs, 0);
    r.Read("LayoutId", l->LayoutId);
    r.Read("Name", l->Name);
    r.Read("BuildDateTime", l->BuildDateTime);
    r.Read("LayoutPixelWidth", l->LayoutPixelWidth);
    r.Read("LayoutPixelHeight", l->LayoutPixelHeight);
    l->ZoomRate = 1.0f;  // positions are output as stored
    r.Read("DeviceId", l->DeviceId);
    r.Read("DeviceDpi", l->DeviceDpi);
    r.Read("DeviceInchWidth", l->DeviceInchWidth);
    r.Read("DeviceInchHeight", l->DeviceInchHeight);
    ReadFlagIsOne(r, "WidthAutoCut", l->WidthAutoCut);
    ReadFlagIsOne(r, "HeightAutoCut", l->HeightAutoCut);
    r.Read("PicNum", l->PicNum);
    r.Read("PicInchArea", l->PicInchArea);
    r.Read("LayoutInchArea", l->LayoutInchArea);
    r.Read("InPath", l->InPath);
    r.Read("OutPath", l->OutPath);
    r.Read("State", l->State);
    r.Read("FinallyPicPathFileName", l->FinallyPicPathFileName);
    r.Read("SheetFileId", l->SheetFileId);
    // One check covers every column above; the new record is discarded on failure.
    if (!r.Ok()) {
        why = "Layouts row " + std::to_string(id) + ": " + r.Error();
        return false;
    }
    // Runs only after the row is read; on failure layout is left as it was.
    if (kind_ == Kind::Save && !LoadStationMarks(*connection, Marks, why)) {
        why = "station marks: " + why;
        return false;
    }
    layout = std::move(l);
    return true;
}

bool WorkerData::LoadDeviceSettings(int32_t deviceId, std::string& why) {
    auto connection = GetConnection();
    // No connection is not an error here: Device keeps its current values.
    if (!connection) return true;
    const bool print = kind_ == Kind::Print;
    auto rs = connection->Query(print ? kPrintDeviceQuery : kSaveDeviceQuery, {deviceId});
    if (!rs) {
        why = connection->LastError();
        return false;
    }
    if (!rs->Eof()) {
        // Columns go into a copy so that a row failing halfway leaves Device unchanged.
        DeviceSettings read = Device;
        RowReader r(*rs, 0);
        ReadColorColumns(r, read);
        if (print) ReadPrinterColumns(r, read);
        if (!r.Ok()) {
            why = "Devices row " + std::to_string(deviceId) + ": " + r.Error();
            return false;
        }
        Device = std::move(read);
    }
    // The image-file worker needs nothing beyond the Devices row.
    if (!print) return true;
    std::string folder = MainAppDataPath;
    // For example "/data" and device 12 give "/data/DeviceP/12.Tdc"; an empty folder gives the
    // relative "DeviceP/12.Tdc".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    TdcFile = folder + "DeviceP/" + std::to_string(deviceId) + ".Tdc";
    // The outcome of the read does not change the return value.
    ReadBinaryFile(TdcFile, DevModeBytes);
    float length = 0;
    int16_t x = 0, y = 0;
    // Only the paper width is kept; length, x and y are discarded.
    mdlDevMode::GetDevModeInfo(DevModeBytes, DevPaperWidth, length, x, y);
    return true;
}

bool WorkerData::ReadBinaryFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    return mdlDevMode::ReadBytesFromFile(path, bytes);
}
