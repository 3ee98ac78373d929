#pragma once
// Shared pieces of the layout tests: records filled with every field, dumps for comparing
// them, and a data folder with a real database reached through the shared connection.
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "model/clsLayout.h"
#include "model/clsLayoutDetail.h"
#include "tools/TestDataFolder.h"

namespace layouttest {

inline std::string Dump(const clsLayout& l) {
    std::ostringstream s;
    s << l.LayoutId << '|' << l.Name << '|' << l.BuildDateTime << '|' << l.LayoutPixelWidth << 'x'
      << l.LayoutPixelHeight << '|' << l.ZoomRate << '|' << l.DeviceId << '|' << l.DeviceDpi << '|'
      << l.DeviceInchWidth << 'x' << l.DeviceInchHeight << '|' << l.WidthAutoCut << l.HeightAutoCut << '|'
      << l.PicNum << '|' << l.PicInchArea << '|' << l.PicInchAreaN << '|' << l.LayoutInchArea << '|' << l.InPath
      << '|' << l.OutPath << '|' << l.FinallyPicPathFileName << '|' << l.State << '|' << l.OutputMayExist << '|' << l.SheetFileId
      << '|' << l.JobNotice;
    return s.str();
}

inline std::string Dump(const clsLayoutDetail& d) {
    std::ostringstream s;
    s << d.LayoutDetailId << '|' << d.LayoutId << '|' << d.OPicPathFileName << '|' << d.OPicPixelWidth << 'x'
      << d.OPicPixelHeight << '|' << d.PicPathFileName << '|' << d.PicPixelLeft << ',' << d.PicPixelTop << ','
      << d.PicPixelWidth << ',' << d.PicPixelHeight << '|' << d.Rotation << '|' << d.NotesLocation << '|'
      << d.NotesWidth << '|' << d.TypesettingFlag;
    return s.str();
}

// A layout as the workbench saves it, for a device with the given id.
inline clsLayout MakeLayout(int32_t deviceId, const std::string& name) {
    clsLayout l;
    l.Name = name;
    l.BuildDateTime = "2010-10-18 09:38:04";
    l.LayoutPixelWidth = 2400;
    l.LayoutPixelHeight = 3000;
    l.ZoomRate = 1.0f;
    l.DeviceId = deviceId;
    l.DeviceDpi = 300;
    l.DeviceInchWidth = 8.0f;
    l.DeviceInchHeight = 10.0f;
    l.WidthAutoCut = true;
    l.PicNum = 2;
    l.PicInchArea = 5.6f;
    l.PicInchAreaN = 6.25f;
    l.LayoutInchArea = 37.5f;
    l.InPath = "/pics/in/";
    l.OutPath = "/pics/out/";
    l.State = "1";
    return l;
}

inline clsLayoutDetail MakeDetail(int32_t left, int32_t top, int32_t width, int32_t height,
                                  const std::string& picture = "/pics/in/a.jpg") {
    clsLayoutDetail d;
    d.OPicPathFileName = picture;
    d.OPicPixelWidth = 1200;
    d.OPicPixelHeight = 1800;
    d.PicPathFileName = "/pics/in/@P$%#/a.jpg.PC1";
    d.PicPixelLeft = left;
    d.PicPixelTop = top;
    d.PicPixelWidth = width;
    d.PicPixelHeight = height;
    d.NotesLocation = 1;
    d.NotesWidth = 60;
    d.TypesettingFlag = 1;
    return d;
}

// The text of a failure of the main program's collections, with the test catalogue's "{Key}" texts.
inline std::string Err(const std::string& cls, const char* method, const std::string& reason) {
    return "{G_Mdl}" + cls + " {G_Fun}" + method + " {G_Err}" + reason;
}

// A data folder with a database; Db is the test's own connection for preparing and checking rows.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Ok());
        db = data.Open();
        ASSERT_TRUE(db);
    }
    int64_t Count(const std::string& table, const std::string& where = "1") {
        auto rs = db->Query("SELECT count(*) AS n FROM " + table + " WHERE " + where);
        return rs ? rs->Field("n").Int() : -1;
    }
    // One column of one row as the database holds it ("no row" when there is none).
    std::string Stored(const std::string& table, const std::string& column, const std::string& where) {
        auto rs = db->Query("SELECT " + column + " AS v FROM " + table + " WHERE " + where);
        return rs && rs->RecordCount() == 1 ? rs->Field("v").Describe() : "no row";
    }
    // Makes every insert into Table fail from now on.
    void RefuseInserts(const std::string& table) {
        ASSERT_TRUE(db->Execute("CREATE TRIGGER Refuse" + table + " BEFORE INSERT ON " + table +
                                " BEGIN SELECT RAISE(ABORT, 'insert refused'); END"))
            << db->LastError();
    }
    void AllowInserts(const std::string& table) { ASSERT_TRUE(db->Execute("DROP TRIGGER Refuse" + table)); }

    testdb::TestDataFolder data;
    std::unique_ptr<db::Connection> db;
};

}  // namespace layouttest
