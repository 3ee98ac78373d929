// The colour dialog of the device editor: its values in and out, the boxes' rules, and the
// "After" picture, which shows what the composition library makes of the sample.
#include <dlfcn.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <array>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "core/mdlMain.h"
#include "mainwindow/DeviceTestHost.h"
#include "mainwindow/frmDevice.h"
#include "platform/kit/KitCodes.h"
#include "platform/kit/KitFile.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"
#include "tools/TestDataFolder.h"

namespace {

using Values = std::array<int, 5>;  // red, green, blue, brightness, contrast

// The box names are in the same order as Values and as the dialog's sliders and boxes 0 to 4, so
// index i means the same setting in SetEditor, EditorTexts, Slider and Box.
const char* const kEditorBoxes[] = {"txtR", "txtG", "txtB", "txtBrightness", "txtContrast"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

// The composition library, opened from the program folder, composing the sample alone as a
// worker composes one picture of a sheet.
class Ekkolane {
public:
    // RTLD_NOW resolves every symbol at load, so a library with a missing import fails here rather
    // than in mid-composition. RTLD_LOCAL keeps its symbols out of the global namespace.
    Ekkolane()
        : handle_(dlopen((QCoreApplication::applicationDirPath() + "/libEkkolane.so").toUtf8().constData(),
                         RTLD_NOW | RTLD_LOCAL)) {
        // The failure is recorded but does not stop the test. handle_ stays null, and Compose then
        // returns a null picture, which the callers' isNull assertion catches.
        EXPECT_NE(handle_, nullptr) << dlerror();
    }

    // The sample on a sheet of its size with these corrections, read back from the saved sheet.
    QImage Compose(int side, const Values& v, const std::string& file) {
        // A null QImage is the failure result of every path here, including a failed load.
        if (!handle_) return {};
        const std::string sample = QCoreApplication::applicationDirPath().toStdString() + "/Example";
        // The calls run in a fixed order: mode, start, load, resize, the optional balance, the
        // brightness and contrast step, create, combine and save. Each returning step must answer
        // kDone.
        Fn<void(int32_t)>("SetProcessMode")(2);
        // The && chain stops at the first call that does not return kDone, so later steps are
        // skipped and ok stays false.
        bool ok = Fn<int32_t()>("StartGdip")() == kDone &&
                  Fn<int32_t(const char*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>("LoadBitmap")(
                      sample.c_str(), 24, 0, 0, 0, 0, 0) == kDone &&
                  Fn<int32_t(int32_t, int32_t)>("BitmapResize")(side, side) == kDone;
        // The workers leave the colour balance out for grey pictures and for all-zero values.
        const bool balance = (v[0] || v[1] || v[2]) && Fn<int32_t()>("IsGray")() != kDone;
        // The balance is tried only while every earlier step has succeeded. Its failure also skips
        // the steps after it, through the ok && chain below.
        if (ok && balance)
            ok = Fn<int32_t(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>(
                     "ColorIntensityBalance")(0, 0, 0, v[0], v[1], v[2], 0, 0, 0, -1) == kDone;
        // The brightness v[3] and the contrast v[4] are applied to every sample, including an
        // all-zero set, unlike the colour balance.
        ok = ok && Fn<int32_t(int32_t, int32_t, int32_t)>("IntContSatuBitmap")(v[3], v[4], 0) == kDone &&
             Fn<int32_t(int32_t, int32_t, int32_t, int32_t)>("CreateBitmap")(side, side, 96, 24) == kDone &&
             Fn<int32_t(int32_t, int32_t, int32_t, int32_t)>("CombineBitmap")(0, 0, 0, 0) == kDone &&
             Fn<int32_t(const char*, int32_t, int32_t)>("SaveBitmap")(file.c_str(), 0, 10) == kDone;
        // This runs whether or not the steps succeeded, before the result is read back.
        Fn<void()>("FreeCreateBitmap")();
        // The saved file is read back and converted to RGB32 so that MaxDifference compares it in
        // the same pixel format as ThroughSheetJpeg's result.
        return ok ? QImage(Q(file)).convertToFormat(QImage::Format_RGB32) : QImage();
    }

private:
    // Every library call that returns a value is compared with this value as its success answer.
    static constexpr int32_t kDone = -1;

    // The symbol is looked up by name on each call and cast to F, so F must match the exported
    // signature exactly. A missing symbol is reported with its name.
    template <typename F>
    F* Fn(const char* name) {
        auto* f = reinterpret_cast<F*>(dlsym(handle_, name));
        EXPECT_NE(f, nullptr) << name;
        return f;
    }

    // This is null when dlopen failed; Compose checks it before any lookup.
    void* handle_;
};

// The picture as it comes back from a JPEG written by the kit as the library writes its sheets
// (finest quality, 4:4:4), so that two pictures differ only by what was done to them before.
QImage ThroughSheetJpeg(const QImage& picture, const std::string& file) {
    // The conversion is needed so that pixel() yields a 32-bit value with red, green and blue for
    // every source format.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    kit::KitBitmap bmp;
    // A failed allocation or save returns a null picture, which MaxDifference turns into 256.
    if (kit::CreateBitmap(bmp, rgb.width(), rgb.height(), kit::KitMemory::Heap) != kit::KIT_SUCCESS) return {};
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            // Three bytes per pixel are stored in blue, green, red order, starting at each row's
            // own pointer.
            uint8_t* q = bmp.Row(y) + x * 3;
            q[0] = uint8_t(qBlue(p)), q[1] = uint8_t(qGreen(p)), q[2] = uint8_t(qRed(p));
        }
    if (kit::SaveBitmap(file, bmp, kit::KIT_FILE_JPEG, 24, 2, nullptr) != kit::KIT_SUCCESS) return {};
    // The JPEG is decoded back through Qt, as Compose reads the library's sheet.
    return QImage(Q(file)).convertToFormat(QImage::Format_RGB32);
}

// Largest channel difference of two pictures of one size; 256 when the sizes differ.
int MaxDifference(const QImage& a, const QImage& b) {
    // 256 is above any possible channel difference of 0 to 255, so EXPECT_LE(..., 2) fails for
    // mismatched or null pictures. Equal sizes with a null a means both are null.
    if (a.size() != b.size() || a.isNull()) return 256;
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // For example, the pixels (10,20,30) and (12,19,30) give max(2,1,0) = 2, which is
            // still within the tests' tolerance.
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

class ColorDialog : public ::testing::Test {
protected:
    // The members are constructed before SetUp. The data folder and the key language come first,
    // so the editor built afterwards shows every text as its {key}.
    void SetUp() override {
        ASSERT_TRUE(data_.Ok());
        ASSERT_TRUE(devicetest::LoadKeyLanguage(dir_.str()));
        ASSERT_TRUE(host_.devices.Config());
        editor_ = std::make_unique<frmDevice>();
        // Add mode must be set before the window is shown, since the editor is then filled from
        // it.
        editor_->setIsAdd(true);
        ASSERT_TRUE(devicetest::ShowActive(*editor_));
    }

    void SetEditor(const Values& v) {
        // The text is set directly, without focus events, so the editor takes it as stored values.
        for (int i = 0; i < 5; ++i) editor_->findChild<QLineEdit*>(kEditorBoxes[i])->setText(QString::number(v[i]));
    }
    std::vector<std::string> EditorTexts() const {
        std::vector<std::string> texts;
        for (const char* box : kEditorBoxes) texts.push_back(editor_->findChild<QLineEdit*>(box)->text().toStdString());
        return texts;
    }

    // Opens the colour dialog from the editor's button; Act works on it and closes it.
    void WithColorDialog(std::function<void(QDialog*)> act) {
        bool shown = false;
        // The handler runs inside the modal dialog's event loop. If act left the dialog open,
        // reject ends that loop, so that mouseClick below can return.
        dialogtest::OnModal([&](QDialog* d) {
            shown = true;
            act(d);
            if (d->isVisible()) d->reject();
        });
        // The click returns only after the dialog has closed, so shown and everything act checked
        // are settled by the next line.
        QTest::mouseClick(editor_->findChild<QPushButton*>("cmdRGB"), Qt::LeftButton);
        EXPECT_TRUE(shown);
    }

    static QSlider* Slider(QDialog* d, int i) { return d->findChild<QSlider*>(QString("SliderRGB%1").arg(i)); }
    static QLineEdit* Box(QDialog* d, int i) { return d->findChild<QLineEdit*>(QString("txtRGB%1").arg(i)); }
    // Grabbing renders the label as it is on screen, so the pictures compared are what the user
    // sees, at the label's size.
    static QImage After(QDialog* d) { return d->findChild<QLabel*>("picExample")->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static QImage Before(QDialog* d) { return d->findChild<QLabel*>("picSource")->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    testdb::TestDataFolder data_;
    testsupport::TempDir dir_;
    devicetest::TestHost host_;
    devicetest::MessageLog log_;
    std::unique_ptr<frmDevice> editor_;
};

}  // namespace

TEST_F(ColorDialog, OpensWithTheEditorsValuesAndShowsWhatTheSheetWillShow) {
    SetEditor({10, -20, 0, 5, 0});
    // The library is loaded before the dialog opens, so that a load failure is reported apart from
    // the dialog.
    Ekkolane library;
    WithColorDialog([&](QDialog* d) {
        for (int i = 0; i < 5; ++i) {
            // The parentheses keep the braced initialiser's commas from splitting the macro
            // arguments.
            EXPECT_EQ(Slider(d, i)->value(), (Values{10, -20, 0, 5, 0}[i])) << i;
            EXPECT_EQ(Slider(d, i)->minimum(), -100);
            EXPECT_EQ(Slider(d, i)->maximum(), 100);
            EXPECT_EQ(Box(d, i)->text().toStdString(), std::to_string(Values{10, -20, 0, 5, 0}[i])) << i;
        }
        EXPECT_EQ(d->windowTitle(), "{F_RGBSeting_Caption}");
        EXPECT_EQ(d->findChild<QLabel*>("lblBr")->text(), "{F_RGBSeting_Brightness}");
        // The label is 350 by 350, which is why Compose is asked for a sheet of side 350.
        EXPECT_EQ(d->findChild<QLabel*>("picExample")->size(), QSize(350, 350));
        // The boxes as they are, then moved sliders: each "After" picture against the library's
        // sheet, a JPEG, so the picture is compared as it comes back from the same encoder.
        const Values sets[] = {{10, -20, 0, 5, 0}, {0, 0, 0, 0, 0}, {-60, 35, 80, -40, 25}, {100, -100, 100, 100, -100}};
        // The sets include all zeros, for which the library skips the colour balance, and the
        // extremes ±100. Each set must match within 2 per channel after both pictures pass through
        // the same JPEG encoder.
        for (const Values& v : sets) {
            for (int i = 0; i < 5; ++i) Slider(d, i)->setValue(v[i]);
            const QImage composed = library.Compose(350, v, dir_.file("sheet.jpg"));
            ASSERT_FALSE(composed.isNull());
            EXPECT_LE(MaxDifference(ThroughSheetJpeg(After(d), dir_.file("after.jpg")), composed), 2)
                << v[0] << " " << v[1] << " " << v[2] << " " << v[3] << " " << v[4];
        }
        // {} value-initialises all five settings to zero. The "Before" picture must therefore
        // equal the sample composed without any correction.
        EXPECT_LE(MaxDifference(ThroughSheetJpeg(Before(d), dir_.file("before.jpg")),
                                library.Compose(350, {}, dir_.file("plain.jpg"))),
                  2);
    });
}

TEST_F(ColorDialog, TheBoxesTakeWholeNumbersWithinTheRange) {
    SetEditor({0, 0, 0, 0, 0});
    WithColorDialog([&](QDialog* d) {
        struct Case {
            int box;
            const char* typed;
            Qt::Key leave;
            int value;
        };
        // The expected results follow from these inputs: 250 is clamped to 100, -7.6 rounds to -8,
        // "x" gives 0, -250 is clamped to -100, and "55e2" keeps only its leading digits, 55.
        const Case cases[] = {{0, "250", Qt::Key_Return, 100}, {1, "-7.6", Qt::Key_Tab, -8}, {2, "x", Qt::Key_Tab, 0},
                              {3, "-250", Qt::Key_Enter, -100}, {4, "55e2", Qt::Key_Return, 55}};
        for (const Case& c : cases) {
            QLineEdit* box = Box(d, c.box);
            // The box is focused and its text selected so that the typed characters replace the
            // old value instead of being appended.
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            QTest::keyClicks(box, c.typed);
            // The picture is taken after typing but before leaving the box. The EXPECT_NE below
            // therefore requires the value to take effect on leaving, not while typing.
            const QImage before = After(d);
            QTest::keyClick(box, c.leave);
            EXPECT_EQ(box->text().toStdString(), std::to_string(c.value)) << c.typed;
            EXPECT_EQ(Slider(d, c.box)->value(), c.value) << c.typed;
            // "x" yields 0 from a starting 0, so its picture is not expected to change.
            if (c.value != 0) {
                EXPECT_NE(After(d), before) << c.typed;
            }
            EXPECT_TRUE(d->isVisible()) << "Enter closed the dialog";
        }
    });
    // WithColorDialog closed the dialog by reject, so nothing was written back to the editor.
    EXPECT_EQ(EditorTexts(), (std::vector<std::string>{"0", "0", "0", "0", "0"}));
}

TEST_F(ColorDialog, CancelKeepsTheEditorsValuesAndOkWritesAllFive) {
    SetEditor({10, -20, 0, 5, 0});
    WithColorDialog([&](QDialog* d) {
        Slider(d, 0)->setValue(50);
        Slider(d, 4)->setValue(-30);
        // cmdArray1 closes the dialog without writing. The editor keeps the five values it had.
        QTest::mouseClick(d->findChild<QPushButton*>("cmdArray1"), Qt::LeftButton);
    });
    EXPECT_EQ(EditorTexts(), (std::vector<std::string>{"10", "-20", "0", "5", "0"}));
    // The editor's own value changes between openings, so the second dialog must start from 7 for
    // blue.
    editor_->findChild<QLineEdit*>("txtB")->setText("7");
    WithColorDialog([&](QDialog* d) {
        Slider(d, 0)->setValue(50);
        // A value typed just before OK is taken.
        Box(d, 3)->setFocus(Qt::TabFocusReason);
        Box(d, 3)->selectAll();
        QTest::keyClicks(Box(d, 3), "-12");
        QTest::mouseClick(d->findChild<QPushButton*>("cmdArray0"), Qt::LeftButton);
    });
    EXPECT_EQ(EditorTexts(), (std::vector<std::string>{"50", "-20", "7", "-12", "0"}));
}

TEST_F(ColorDialog, TheBeforePictureIsDrawnOnceAndTheAfterPictureFollowsTheSliders) {
    SetEditor({0, 0, 0, 0, 0});
    WithColorDialog([&](QDialog* d) {
        auto* source = d->findChild<QLabel*>("picSource");
        auto* example = d->findChild<QLabel*>("picExample");
        // A pixmap's cacheKey changes when the label is given a new pixmap, so a changed key shows
        // that a picture was redrawn.
        const qint64 beforeKey = source->pixmap().cacheKey();
        EXPECT_EQ(After(d), Before(d));
        qint64 afterKey = example->pixmap().cacheKey();
        for (int i = 0; i < 5; ++i) {
            // Each slider in turn must replace the "After" pixmap, including the three colour
            // sliders.
            Slider(d, i)->setValue(40);
            EXPECT_NE(example->pixmap().cacheKey(), afterKey) << i;
            afterKey = example->pixmap().cacheKey();
        }
        // The "Before" picture keeps its first pixmap through all five slider moves.
        EXPECT_EQ(source->pixmap().cacheKey(), beforeKey);
        EXPECT_NE(After(d), Before(d));
    });
}

TEST_F(ColorDialog, TheDeliveredTextsFitTheWindow) {
    ASSERT_TRUE(devicetest::LoadDeliveredLanguage());
    WithColorDialog([&](QDialog* d) {
        devicetest::SaveScreenshot(*d, "frmRGBSeting-delivered");
        // An empty list means that CutTexts found no text cut off in the delivered language.
        EXPECT_EQ(devicetest::CutTexts(*d), std::vector<std::string>{});
    });
}
