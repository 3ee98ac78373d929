#pragma once
// Real jobs for the worker programs: a data folder with a database made by the installation
// helper, devices, layouts and details stored through the model's row mappings, and JPEG
// pictures (with or without an embedded profile) written by the imaging kit. Used by the
// worker tests and the job benchmark; nothing here depends on GoogleTest.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/mdlMainDb.h"
#include "model/DeviceRow.h"
#include "model/LayoutDetailRow.h"
#include "model/LayoutRow.h"
#include "model/clsDevice.h"
#include "model/clsLayout.h"
#include "model/clsLayoutDetail.h"
#include "model/SheetFile.h"
#include "model/StationMarks.h"
#include "model/mdlDevMode.h"
#include "platform/db/Connection.h"
#include "platform/files/ContentDigest.h"
#include "platform/kit/KitBitmap.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "platform/printing/PrinterSettingsBlock.h"
#include "tools/TestDatabase.h"

namespace jobfixture {

// The start of the hidden names of a layout's jobs under the station's mark; "" for the oldest form,
// the layout alone.
inline std::string HiddenStart(const std::string& station, int32_t layoutId) {
    return ".qv" + LayoutHiddenMark(station, layoutId);
}

// The identity a worker tells of a sheet it published: with the digest of what the file holds.
inline std::string PublishedIdentity(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string digest = fd < 0 ? std::string() : files::DigestOfFile(fd);
    if (fd >= 0) ::close(fd);
    return SheetFile::IdentityOf(st, digest);
}

inline const std::string kSrgb = "/usr/share/color/icc/sRGB.icc";
inline const std::string kAdobe = "/usr/share/color/icc/compatibleWithAdobeRGB1998.icc";

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};

// Pixel colour of a picture at (x, y).
using Painter = std::function<Rgb(int x, int y)>;

inline Painter Uniform(Rgb c) {
    return [c](int, int) { return c; };
}

// Writes a JPEG of width x height, finest quality, with the profile file embedded when given.
inline bool WriteJpeg(const std::string& path, int width, int height, const Painter& paint,
                      const std::string& profileFile = "", int dpi = 300) {
    kit::KitBitmap bmp;
    if (kit::CreateBitmap(bmp, width, height, kit::KitMemory::Heap) != kit::KIT_SUCCESS) return false;
    bmp.XResolution = bmp.YResolution = dpi;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bmp.Row(y);
        for (int x = 0; x < width; ++x) {
            const Rgb c = paint(x, y);
            row[3 * x] = c.b, row[3 * x + 1] = c.g, row[3 * x + 2] = c.r;
        }
    }
    std::vector<uint8_t> profile;
    if (!profileFile.empty() && kit::LoadICCProfileFile(profileFile, profile) != kit::KIT_SUCCESS) return false;
    return kit::SaveBitmap(path, bmp, kit::KIT_FILE_JPEG, 24, 2, profile.empty() ? nullptr : &profile) ==
           kit::KIT_SUCCESS;
}

// A data folder as the main program leaves it: the database, its station recorded as the program's
// start at this station records it, "Info", "DeviceP", plus an output folder and a picture folder
// for the jobs.
class DataFolder {
public:
    explicit DataFolder(const std::string& root) : root_(root), dataPath_(root + "/Quorvel") {
        namespace fs = std::filesystem;
        ok_ = testdb::RunInitDb(DataPath()).exitCode == 0;
        std::error_code ec;
        for (const std::string& sub : {DataPath() + "/Info", DataPath() + "/DeviceP", OutPath(), PicPath()})
            fs::create_directories(sub, ec);
        if (ok_) {
            db_ = std::make_unique<db::Connection>(db::ConnectionSettings{DbFile(), mdlMain::DatabasePassword()});
            std::string why;
            ok_ = db_->Open() && RecordStationMark(*db_, why);
        }
    }

    bool Ok() const { return ok_; }
    std::string DataPath() const { return dataPath_; }
    std::string DbFile() const { return DataPath() + "/data/Quorvel.mdb"; }
    std::string OutPath() const { return root_ + "/out/"; }  // folders handed on end in "/"
    std::string PicPath() const { return root_ + "/pics/"; }
    db::Connection& Db() { return *db_; }

    // Moves the data folder, its database with it, to dataPath (its parent made where missing), as
    // an operator moves it; the test's connection follows. The output and picture folders stay.
    bool MoveDataTo(const std::string& dataPath) {
        namespace fs = std::filesystem;
        db_->Close();
        std::error_code ec;
        fs::create_directories(fs::path(dataPath).parent_path(), ec);
        fs::rename(dataPath_, dataPath, ec);
        if (ec) return false;
        dataPath_ = dataPath;
        db_ = std::make_unique<db::Connection>(db::ConnectionSettings{DbFile(), mdlMain::DatabasePassword()});
        return db_->Open();
    }

    int32_t AddDevice(const clsDevice& device) {
        if (!db_->Execute(DeviceRow::InsertSql(), DeviceRow::InsertValues(device))) return 0;
        return static_cast<int32_t>(db_->LastInsertId());
    }
    int32_t AddLayout(const clsLayout& layout) {
        if (!db_->Execute(LayoutRow::InsertSql(), LayoutRow::InsertValues(layout))) return 0;
        return static_cast<int32_t>(db_->LastInsertId());
    }
    bool AddDetail(int32_t layoutId, clsLayoutDetail detail) {
        detail.LayoutId = layoutId;
        return db_->Execute(LayoutDetailRow::InsertSql(), LayoutDetailRow::InsertValues(detail));
    }

private:
    std::string root_;
    std::string dataPath_;
    bool ok_ = false;
    std::unique_ptr<db::Connection> db_;
};

// An image-file device of width x height inches at dpi, writing into outPath.
inline clsDevice ImageDevice(int16_t dpi, float width, float height, const std::string& outPath) {
    clsDevice d;
    d.Bh = 1;
    d.Name = "Sheet1";
    d.Dpi = dpi;
    d.InchWidth = width;
    d.InchHeight = height;
    d.OutPath = outPath;
    d.Icc = kSrgb;
    d.PicDefaultIcc = kSrgb;
    return d;
}

// A layout of the device with its size taken over.
inline clsLayout LayoutOf(int32_t deviceId, const clsDevice& d, const std::string& name) {
    clsLayout l;
    l.Name = name;
    l.BuildDateTime = "2024-03-05 10:00:00";
    l.LayoutPixelWidth = static_cast<int32_t>(d.Dpi * d.InchWidth);
    l.LayoutPixelHeight = static_cast<int32_t>(d.Dpi * d.InchHeight);
    l.ZoomRate = 1;
    l.DeviceId = deviceId;
    l.DeviceDpi = d.Dpi;
    l.DeviceInchWidth = d.InchWidth;
    l.DeviceInchHeight = d.InchHeight;
    l.WidthAutoCut = d.WidthAutoCut;
    l.HeightAutoCut = d.HeightAutoCut;
    l.OutPath = d.OutPath;
    l.State = "4";
    return l;
}

// A picture placed at (left, top); width x height is its place without the note strip, as
// turned when rotation is set.
inline clsLayoutDetail Placed(const std::string& file, int32_t fileWidth, int32_t fileHeight, int32_t left, int32_t top,
                              int32_t width, int32_t height, bool rotation = false, int16_t notesLocation = 0,
                              int32_t notesWidth = 0, int16_t typesettingFlag = 0) {
    clsLayoutDetail p;
    p.OPicPathFileName = file;
    p.OPicPixelWidth = fileWidth;
    p.OPicPixelHeight = fileHeight;
    p.PicPathFileName = file + ".PC1";
    p.PicPixelLeft = left;
    p.PicPixelTop = top;
    p.PicPixelWidth = width + (notesLocation == 2 ? notesWidth : 0);
    p.PicPixelHeight = height + (notesLocation == 1 ? notesWidth : 0);
    p.Rotation = rotation;
    p.NotesLocation = notesLocation;
    p.NotesWidth = notesWidth;
    p.TypesettingFlag = typesettingFlag;
    return p;
}

// Stores a printer device's settings: the paper in tenths of a millimetre, the resolution in dpi.
inline bool WritePrinterSettings(const DataFolder& folder, int32_t deviceId, const std::string& printer,
                                 int16_t paperWidth, int16_t paperLength, int16_t dpi) {
    printing::PrinterSettings s;
    s.printerName = printer;
    s.paperWidth = paperWidth;
    s.paperLength = paperLength;
    s.printQuality = dpi;
    s.yResolution = dpi;
    return mdlDevMode::WriteBytesToFile(folder.DataPath() + "/DeviceP/" + std::to_string(deviceId) + ".Tdc",
                                        printing::EncodeSettings(s));
}

// Runs worker-drive of the program folder; its standard output is the Progress text.
inline testdb::ProcessResult Drive(const std::string& worker, const DataFolder& folder, int32_t layoutId,
                                   const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{worker, "--db", folder.DbFile(), "--data-dir", folder.DataPath(),
                                  "--layout", std::to_string(layoutId)};
    args.insert(args.end(), extra.begin(), extra.end());
    return testdb::RunProgram(testdb::ProgramFolder() + "/worker-drive", args);
}

}  // namespace jobfixture
