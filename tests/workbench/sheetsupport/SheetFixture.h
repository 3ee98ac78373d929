#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "core/clsLanguage.h"
#include "core/engine/clsSubPic.h"
#include "core/mdlMain.h"
#include "support/TempDir.h"
#include "workbench/clsSheetEditor.h"
#include "workbench/frmPicSetNotes.h"
#include "workbench/ucPbPaper.h"

namespace sheettest {

// A complete catalogue whose every text is "{Key}".
inline bool LoadBracedLanguage(const testsupport::TempDir& dir) {
    std::string text = "[LanguageID]\nID=2\n[Language]\n";
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        text += key + "={" + key + "}\n";
    }
    const std::string file = dir.file("Language.ini");
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

// Saves a picture of a window for people to look at, when QUORVEL_SCREENS names a folder.
inline void Keep(QWidget* w, const char* name) {
    const QByteArray folder = qgetenv("QUORVEL_SCREENS");
    if (!folder.isEmpty()) w->grab().save(QDir(QString::fromUtf8(folder)).filePath(name));
}

// A window test with the "{Key}" catalogue.
class BracedTexts : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadBracedLanguage(dir_)); }
    testsupport::TempDir dir_;
};

inline QImage Solid(QColor color, int w = 40, int h = 60) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Upper half `top`, lower half `bottom`: shows which way a picture was turned.
inline QImage TwoTone(QColor top, QColor bottom, int w = 40, int h = 60) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(bottom);
    QPainter p(&image);
    p.fillRect(0, 0, w, h / 2, top);
    return image;
}

// The browser and the window as far as the sheet editor sees them.
struct RecordingHost : SheetEditorHost {
    void DelPicCopy(const std::string& PathFileName) override { deleted.push_back(PathFileName); }
    void ShowLayoutStatus() override { ++statusShown; }
    void ShowMenu(const SheetMenuState& State) override { menus.push_back(State); }
    // The real note dialog, as the workbench opens it.
    void AskPicNotes(clsPicNotes& Notes) override {
        frmPicSetNotes dialog;
        dialog.SetPicNotes(Notes);
        dialog.exec();
    }
    void ShowSizeOverflow() override { ++overflows; }

    std::vector<std::string> deleted;
    int statusShown = 0;
    std::vector<SheetMenuState> menus;
    int overflows = 0;
};

// A shown sheet with a real layout engine behind it; pictures are placed at given frames
// in both, as the workbench keeps them.
class SheetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(LoadBracedLanguage(dir_));
        mdlMain::gAreaFormat = "0.00";
    }
    void TearDown() override {
        // QTest keeps the pressed buttons between calls; no test leaves one down for the next.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
            if (QTestPrivate::qtestMouseButtons & b) QTest::mouseRelease(&paper_, b);
    }

    // A sheet of pw x ph sheet pixels shown at sw x sh screen pixels.
    void Sheet(int pw, int ph, int sw, int sh) {
        editor_.CreateEngine(pw, ph, 0);
        paper_.Config(pw, ph, editor_.SubPics());
        paper_.setFixedSize(sw, sh);
        paper_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&paper_));
        editor_.ConnectSheet();
    }

    // Places a copy at `frame` (as it lies on the sheet, strip included, turned when `turned`).
    int Place(const cRect& frame, const std::string& path = "/pics/a.jpg", const QImage& image = Solid(Qt::blue),
              bool turned = false, int16_t loc = 0, int nw = 0, bool restored = false) {
        auto sp = std::make_unique<clsSubPic>();
        sp->CreateOld(path, frame.Left(), frame.Top(), frame.Width(), frame.Height(), turned);
        int id = -1;
        editor_.Typesetting().LoadOldTypesetting(std::move(sp), id);
        cRect given = frame;
        if (turned && !restored) given.Rotation(loc, nw);  // a new placement is given unturned
        paper_.AddPbPic(path, given, image, id, turned, image.width(), image.height(), loc, nw, 0, 0, restored);
        editor_.Typesetting().BuildInsertPoints(-1);
        return paper_.Pics().rbegin()->first;
    }

    cRect FrameOf(int index) const { return paper_.PbShowPic(index)->Frame(); }
    cRect EngineOf(int index) {
        return editor_.SubPics().GetSubPicByID(paper_.PbShowPic(index)->BaseClsID())->Rect();
    }
    std::vector<int> Selected() const {
        std::vector<int> s;
        for (const auto& [index, pic] : paper_.Pics())
            if (index != 0 && pic->Selected()) s.push_back(index);
        return s;
    }
    // The screen point of a sheet point.
    QPoint At(double x, double y) const { return paper_.SheetTransform().map(QPointF(x, y)).toPoint(); }
    QPoint Centre(int index) const {
        const cRect f = FrameOf(index);
        return At(f.Left() + f.Width() / 2.0, f.Top() + f.Height() / 2.0);
    }

    void Press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(&paper_, b, m, p);
    }
    // A move with the buttons QTest holds down, and the modifiers given.
    void Move(QPoint p, Qt::KeyboardModifiers m = {}) {
        QTest::mouseEvent(QTest::MouseMove, &paper_, Qt::NoButton, m, p);
    }
    void Release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(&paper_, b, m, p);
    }
    void Click(QPoint p, Qt::KeyboardModifiers m = {}) {
        Press(p, Qt::LeftButton, m);
        Release(p, Qt::LeftButton, m);
    }
    // A left drag from `from` to `to` in `steps` moves.
    void Drag(QPoint from, QPoint to, int steps = 4) {
        Press(from);
        for (int i = 1; i <= steps; ++i) Move(from + (to - from) * i / steps);
        Release(to);
    }

    testsupport::TempDir dir_;
    ucPbPaper paper_;
    RecordingHost host_;
    clsSheetEditor editor_{paper_, host_};
};

}  // namespace sheettest
