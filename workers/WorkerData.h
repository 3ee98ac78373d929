#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/StationMarks.h"
#include "platform/db/Connection.h"

class clsLayout;

// A device's settings as the render road uses them (columns of table Devices).
struct DeviceSettings {
    int16_t R = 0, G = 0, B = 0;     // midtones
    int16_t sR = 0, sG = 0, sB = 0;  // shadows
    int16_t hR = 0, hG = 0, hB = 0;  // highlights
    int16_t Brightness = 0, Contrast = 0, Saturation = 0;
    bool Center = false, Rotate180 = false;
    std::string Icc, PicDefaultIcc;
    // Print worker only.
    std::string Printer;
    float PrinteMargin = 0;  // mm
    int16_t PrinteWidthRevise = 0, PrinteHeightRevise = 0;  // mm
};

// The values a worker object reads for its job: the database it was given, its own
// connection, the device's settings and, for the print worker, the device's printer settings.
// The worker only reads the database.
class WorkerData {
public:
    enum class Kind { Print, Save };
    explicit WorkerData(Kind kind) : kind_(kind) {}

    std::string MainAppDataPath;  // the main program's data folder
    std::string DbFile;
    std::string DbPassword;  // never logged or shown
    DeviceSettings Device;
    // Print worker only.
    std::string TdcFile;
    std::vector<std::uint8_t> DevModeBytes;  // the stored printer settings block; empty: none
    float DevPaperWidth = 0;                 // tenths of a millimetre
    // Image-file worker only: the marks of this station for the database, read with the layout.
    StationMarks Marks;

    Kind WorkerKind() const { return kind_; }

    // The open connection to DbFile, made on the first call and reopened when found closed;
    // nullptr when it cannot be opened (the object stays for the next try; why, when given,
    // says what failed).
    std::shared_ptr<db::Connection> GetConnection(std::string* why = nullptr);
    // Closes and drops the connection; the print worker also drops the settings block.
    void CloseConnection();

    // Reads the Layouts row of id into a new record and, in the image-file worker, the station's
    // marks into Marks. False without a connection, when there is no such row, or when the row
    // (why says which column) or the marks cannot be read.
    bool LoadLayout(int32_t id, std::unique_ptr<clsLayout>& layout, std::string& why);
    // Reads the device's row into Device (all or nothing) and, in the print worker, its
    // settings file. Without a connection or a row the values stay as they were. False only
    // when the query fails or the row cannot be read, with the reason in why.
    bool LoadDeviceSettings(int32_t deviceId, std::string& why);

    // A settings file: a 32-bit little-endian count, then the block. False (bytes empty) for
    // a missing, empty or damaged file.
    static bool ReadBinaryFile(const std::string& path, std::vector<std::uint8_t>& bytes);

private:
    Kind kind_;
    std::shared_ptr<db::Connection> connection_;
};
