#pragma once
#include <cstdint>
#include <string>

#include "workers/ComposerWrapper.h"

class DayLog;
class WorkerData;

// The print worker's way to its composition library "libDovrine.so": binds the "P_" exports
// by name on first use, keeps the job's profiles, note font and work folder, and scales layout
// pixels to printer pixels by printer dpi / layout dpi (valid after CreatePaper).
class clsDovrine : public ComposerWrapper {
public:
    static constexpr const char* kLibraryFile = "libDovrine.so";

    // data: the job's printer settings block, paper width and corrections; log: the day log.
    clsDovrine(const WorkerData& data, const DayLog& log);
    ~clsDovrine();  // Dispose, unless done
    clsDovrine(const clsDovrine&) = delete;
    clsDovrine& operator=(const clsDovrine&) = delete;

    void Dispose();
    void Config(const std::string& strNoteFont, const std::string& strIcc, const std::string& strPicDefaultIcc,
                int16_t intLayoutDpi, const std::string& strWorkDisk);

    // The custom paper for a sheet of width x height layout pixels: the stored paper's width
    // plus the width correction, the sheet's height plus the height correction; then the
    // printer's resolution and the scales. False when the paper does not fit the settings.
    bool CreatePaper(int32_t width, int32_t height);
    // Sizes the picture to its place (layout pixels), scaled so that neighbours meet.
    bool PicResize(int32_t lngLeft, int32_t lngTop, int32_t newWidth, int32_t newHeight, int16_t intTypesettingFlag);
    bool PicCombineTo(int32_t xDst, int32_t yDst);
    bool PicAddNote(int32_t rectHeight, int32_t fontSize, const std::string& strNote, bool isVertical);
    bool PicSetPrinter(const std::string& strThePrinterName);  // always true
    bool PicBeginPrint();
    bool PicEndPrint();

    int16_t LayoutDpi() const { return layoutDpi_; }
    float XScale() const { return xScale_; }
    float YScale() const { return yScale_; }
    int32_t XDpi() const { return xDpi_; }  // the printer's resolution, known after CreatePaper
    int32_t YDpi() const { return yDpi_; }
    int32_t PaperWidth() const { return paperWidth_; }
    int32_t PaperLength() const { return paperLength_; }

    struct Exports;

private:
    const WorkerData& data_;
    const DayLog& log_;
    const Exports* x_ = nullptr;
    int16_t layoutDpi_ = 0;
    float xScale_ = 0, yScale_ = 0;
    int32_t xDpi_ = 0, yDpi_ = 0;
    int32_t paperWidth_ = 0, paperLength_ = 0;
};
