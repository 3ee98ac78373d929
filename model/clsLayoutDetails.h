#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/clsLayoutDetail.h"
#include "platform/db/Connection.h"

// The details of one layout, in order, bound to that layout's LayoutId: loading and storing
// them as rows of table LayoutDetails, and the measures of the pictures they place (areas and
// the used part of the sheet). The main program binds a collection to the shared connection;
// a worker binds its own to a connection of its own and gets fixed English failure texts.
// A failing member returns false and leaves the reason in ErrInfo (never cleared by a success).
class clsLayoutDetails {
public:
    // How failure texts are made: from the language texts (main program) or fixed English
    // ("Mdl:clsLayoutDetails Fun:LoadAllData Err:..."), as the workers report them.
    enum class Texts { Language, FixedEnglish };

    int16_t LayoutDetailNum() const { return static_cast<int16_t>(details_.size()); }
    const std::string& ErrInfo() const { return errInfo_; }
    // The bound layout.
    int32_t LayoutId() const { return layoutId_; }

    // Binds the collection to LayoutId over the shared connection. Without a connection the
    // binding stays as it was. Loads nothing and keeps the details held.
    bool Config(int32_t layoutId);
    // The same over the given connection (a worker's own); nullptr fails like a missing link.
    bool Config(int32_t layoutId, std::shared_ptr<db::Connection> connection, Texts texts = Texts::Language);

    // Replaces the content by the bound layout's stored rows in LayoutDetailId order. A row
    // that cannot be read fails the whole load and leaves the content as it was.
    bool LoadAllData();
    // Appends a copy of Detail.
    void AddLayoutDetail(const clsLayoutDetail& detail);
    // Empties the collection. The stored rows stay until the next Save replaces them, so a
    // store that fails never loses them.
    bool DelAllLayoutDetails();
    // Replaces the bound layout's rows by the details, in order, and writes the new keys and the
    // bound LayoutId into the details. All or nothing: on failure the rows and the details'
    // keys are as they were. Runs inside the caller's transaction when one is open.
    bool Save();
    // The entry itself at Idx (from 0); nullptr outside 0 .. count - 1.
    clsLayoutDetail* GetLayoutDetailByIdx(int16_t idx);
    const clsLayoutDetail* GetLayoutDetailByIdx(int16_t idx) const;
    // A diagnostic member without effect.
    void DebugShow() const {}

    // Square inches of the pictures at Dpi: Area without their note strips, AreaN with them,
    // each rounded by AreaFormat. A resolution of 0 or less gives 0 for both.
    void GetPicsInchArea(int16_t dpi, const std::string& areaFormat, float& area, float& areaN) const;
    // The used part of the sheet in sheet pixels (extents are inclusive). Without details:
    // width 1, height 1, corner (0, 0).
    int32_t GetAutoCutPixelLayoutWidth() const;
    int32_t GetAutoCutPixelLayoutHeight() const;
    void GetAutoCutPixelLayoutLeftTop(int32_t& left, int32_t& top) const;

private:
    bool Fail(const char* method, const std::string& reason);
    std::string LinkError() const;
    bool Insert(clsLayoutDetail& detail, std::string& why);

    std::vector<std::unique_ptr<clsLayoutDetail>> details_;
    std::string errInfo_;
    std::shared_ptr<db::Connection> connection_;
    Texts texts_ = Texts::Language;
    int32_t layoutId_ = 0;
};
