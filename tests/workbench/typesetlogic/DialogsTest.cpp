/*
 * These tests open workbench dialogs modally and use an OnModal callback to act on the open
 * window, then check what each dialog leaves behind. The sizing question leaves its Answer, the
 * two picture-list dialogs leave mdlMain::gDialogAnswer, and the picture viewer leaves the image
 * it draws from a cached preview file. BracedTexts loads a catalogue in which each text shows as
 * "{Key}", so any literal text that still appears comes from the dialog itself. PicShowRect's
 * fit-and-centre arithmetic is checked on its own. Keep saves screenshots only when its
 * environment folder is set.
 */
#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <filesystem>
#include <fstream>

#include "core/mdlMainMsg.h"
#include "support/ModalDriver.h"
#include "workbench/frmCheck.h"
#include "workbench/frmPicShow.h"
#include "workbench/frmSomePic.h"
#include "workbench/frmTypesettingFlag.h"
#include "workbench/sheetsupport/SheetFixture.h"

using dialogtest::Button;
using dialogtest::OnModal;

namespace {

using sheettest::Keep;

using WorkbenchDialogs = sheettest::BracedTexts;

// Each case builds a new dialog, which opens with option 1 checked. OK answers 1, choosing
// optFlag0 first answers 0, and closing by the frame leaves no answer.
TEST_F(WorkbenchDialogs, SizingQuestionHasItsFixedTextsAndAnswers) {
    struct Case {
        const char* what;
        std::function<void(QDialog*)> act;
        std::optional<int16_t> answer;
    };
    const Case cases[] = {
        {"OK as it opens scales", [](QDialog* d) { Button(d, "cmdOK")->click(); }, int16_t{1}},
        {"pixels chosen",
         [](QDialog* d) {
             // This is a real mouse click on the radio button rather than a direct setChecked
             // call.
             QTest::mouseClick(d->findChild<QRadioButton*>("optFlag0"), Qt::LeftButton, {}, QPoint(8, 12));
             Button(d, "cmdOK")->click();
         },
         int16_t{0}},
        {"closed through the frame", [](QDialog* d) { d->close(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        frmTypesettingFlag dialog;
        dialog.setFileInfo("/pics/a.jpg");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("排版方式选择"));
        EXPECT_EQ(dialog.lblCation()->text(),
                  QStringLiteral("图片：/pics/a.jpg\n图片DPI和设备DPI不同，请选择排版方式"));
        EXPECT_EQ(dialog.optFlag(0)->text(), QStringLiteral("按图片的像素排版"));
        EXPECT_EQ(dialog.optFlag(1)->text(), QStringLiteral("按图片的尺寸排版"));
        EXPECT_EQ(dialog.cmdOK()->text(), QStringLiteral("确定"));
        EXPECT_TRUE(dialog.optFlag(1)->isChecked());
        // The callback is registered before exec, because exec does not return until the callback
        // closes the dialog.
        OnModal([&](QDialog* d) {
            Keep(d, "frmTypesettingFlag.png");
            c.act(d);
        });
        dialog.exec();
        EXPECT_EQ(dialog.Answer(), c.answer) << c.what;
    }
}

TEST_F(WorkbenchDialogs, PictureListsSetTheSharedAnswer) {
    struct Case {
        const char* what;
        std::function<void(QDialog*)> act;
        int16_t before, after;
    };
    // Escape is sent to the focused widget if there is one, and otherwise to the dialog itself.
    const auto escape = [](QDialog* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape); };
    const Case cases[] = {
        {"OK", [](QDialog* d) { Button(d, "cmdArray0")->click(); }, 0, 1},
        {"Return on OK", [](QDialog* d) { QTest::keyClick(Button(d, "cmdArray0"), Qt::Key_Return); }, 0, 1},
        {"Cancel", [](QDialog* d) { Button(d, "cmdArray1")->click(); }, 1, 0},
        // Closed without an answer: no, even after an earlier yes.
        {"Escape after a yes", escape, 1, 0},
        {"frame after a yes", [](QDialog* d) { d->close(); }, 1, 0},
        {"frame", [](QDialog* d) { d->close(); }, 0, 0},
    };
    for (const Case& c : cases) {
        // Both dialogs go through the PicNamesDialog interface, so every case runs once for
        // frmSomePic and once for frmCheck.
        for (bool check : {false, true}) {
            std::unique_ptr<PicNamesDialog> dialog;
            if (check) {
                auto d = std::make_unique<frmCheck>();
                d->SetCaption("Leave anyway?");
                EXPECT_EQ(d->lblCaption()->text(), "Leave anyway?");
                dialog = std::move(d);
            } else {
                auto d = std::make_unique<frmSomePic>();
                EXPECT_EQ(d->lblTitle()->text(), "{F_SomePic_Title}");
                dialog = std::move(d);
            }
            dialog->setInfo("a.jpg\nb.jpg\n");
            EXPECT_EQ(dialog->windowTitle(), "Quorvel");
            EXPECT_EQ(dialog->cmdArray(0)->text(), "{G_Ok}");
            EXPECT_EQ(dialog->cmdArray(1)->text(), "{G_Cancel}");
            EXPECT_EQ(dialog->txtInfo()->toPlainText(), "a.jpg\nb.jpg\n");
            // The starting value is preset, so the cases that begin at 1 show that Cancel, Escape
            // and the frame all overwrite an earlier yes with 0.
            mdlMain::gDialogAnswer = c.before;
            OnModal([&](QDialog* d) {
                Keep(d, check ? "frmCheck.png" : "frmSomePic.png");
                c.act(d);
            });
            dialog->exec();
            EXPECT_EQ(mdlMain::gDialogAnswer, c.after) << c.what << (check ? " (check)" : " (some)");
        }
    }
}

TEST(PicShowRect, PreviewFitsTheBoxCentredAcross) {
    // The cases imply a 600 by 600 box. A 1000 by 750 preview scales by 0.6 to 600 by 450 and is
    // centred down at y 75 = (600 - 450) / 2. A 500 by 500 preview scales up to fill the box, and
    // a zero width gives an empty rectangle.
    const std::pair<QSize, QRect> cases[] = {
        {{1000, 750}, {0, 75, 600, 450}},
        {{750, 1000}, {75, 0, 450, 600}},
        {{500, 500}, {0, 0, 600, 600}},
        {{1000, 701}, {0, 90, 600, 421}},  // h 420.6, y from 89.5
        {{0, 10}, {}},
    };
    for (const auto& [preview, rect] : cases) EXPECT_EQ(PicShowRect(preview), rect) << preview.width() << "x" << preview.height();
}

TEST_F(WorkbenchDialogs, PictureViewerDrawsTheCachedPreview) {
    const std::string folder = dir_.str() + "/pics/";
    std::filesystem::create_directories(folder + "@P$%#");
    QImage preview(1000, 750, QImage::Format_RGB32);
    preview.fill(QColor(0, 0, 255));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && preview.save(&buffer, "JPEG", 90));
    // A picture named in UTF-8, and one named in an old code page, its name shown with U+FFFD.
    const std::pair<std::string, QString> pictures[] = {
        {"a.jpg", QString::fromStdString(folder + "a.jpg")},
        {"bad\xff\xfename.jpg", QString::fromStdString(folder + "bad\xef\xbf\xbd\xef\xbf\xbdname.jpg")}};
    frmPicShow dialog;
    for (const auto& [name, text] : pictures) {
        // The cached preview is a JPEG written under the "@P$%#" subfolder as name plus ".PC1",
        // next to where the picture would be.
        std::ofstream(folder + "@P$%#/" + name + ".PC1", std::ios::binary).write(jpeg.constData(), jpeg.size());
        dialog.setPicPathFileName(folder + name);
        EXPECT_EQ(dialog.txtInfo()->text(), text);
        const QImage shown = dialog.Shown();
        // The 1000 by 750 preview fills rows 75 to 524, so rows 50 and 550 stay white. The centre
        // is checked with margins because JPEG does not keep exact colours.
        EXPECT_EQ(shown.pixelColor(300, 50), QColor(Qt::white)) << name;
        EXPECT_EQ(shown.pixelColor(300, 550), QColor(Qt::white)) << name;
        const QColor inside = shown.pixelColor(300, 300);
        EXPECT_LT(inside.red(), 20) << name;
        EXPECT_GT(inside.blue(), 230) << name;
    }
    EXPECT_EQ(dialog.windowTitle(), "{F_PicShow_Caption}");
    EXPECT_EQ(dialog.cmdExit()->text(), "{G_Retrun}");
    OnModal([](QDialog* d) {
        Keep(d, "frmPicShow.png");
        Button(d, "cmdExit")->click();
    });
    // cmdExit closes the viewer with Accepted.
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);

    // Without a preview the box stays empty.
    dialog.setPicPathFileName(folder + "b.jpg");
    // No ".PC1" file is written for b.jpg, so nothing is drawn.
    EXPECT_EQ(dialog.Shown().pixelColor(300, 300), QColor(Qt::white));
}

}  // namespace
