/*
 * Drives the info, error and yes/no message dialogs through real modal loops and checks their
 * fixed layout, caption, plain-text label, keyboard handling, answers and growth for long
 * messages. Each test arms OnModal before it calls the opening function, because that call blocks
 * in the dialog's modal loop until the callback closes it. The callback copies what it sees into
 * locals, and the test checks them once the open has returned. Shapes() holds each dialog's design
 * geometry and expected captions, and the fixture loads a catalogue in which every text is its own
 * key wrapped in braces, so captions can be compared exactly. A message hook answers in place of
 * the dialogs until it is removed again.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/ModalDriver.h"
#include "core/clsLanguage.h"
#include "core/mdlMainMsg.h"
#include "support/Screens.h"
#include "support/TempDir.h"

using dialogtest::Button;
using dialogtest::OnModal;

namespace {

// A complete catalogue whose every text is "{Key}" (or "<Key>" for the second language).
bool LoadLanguage(const testsupport::TempDir& dir, int id, const std::string& open, const std::string& close) {
    // For id 2 with braces the text starts "[LanguageID]\nID=2\n[Language]\n", and each key then
    // adds a line such as "G_Ok={G_Ok}".
    std::string text = "[LanguageID]\nID=" + std::to_string(id) + "\n[Language]\n";
    // Writes one line for every key index clsLanguage reports, so every text the dialogs look up
    // is present in the catalogue.
    for (std::size_t i = 0; i < clsLanguage::kKeyCount; ++i) {
        const std::string key = clsLanguage::KeyName(i);
        text += key + "=" + open + key + close + "\n";
    }
    const std::string file = dir.file("Language" + std::to_string(id) + ".ini");
    // The && skips loading when the file could not be written, and either failure returns false.
    return testsupport::WriteFile(file, text) && gLanguage().LoadLanguage(file);
}

// The design of one dialog: the client size, the rectangles of the icon and the label, each
// button's rectangle by object name, and the catalogue text each button must show.
struct Shape {
    const char* name;
    std::function<void(const std::string&)> open;
    QSize client;
    QRect icon;
    QRect label;
    std::vector<std::pair<const char*, QRect>> buttons;
    std::vector<std::pair<const char*, const char*>> texts;  // button, catalogue text
};

// The yes/no entry wraps AskYesNo in a lambda that drops the answer, so all three shapes open
// through the same signature.
std::vector<Shape> Shapes() {
    return {
        {"info", mdlMain::ShowInfo, {321, 116}, {20, 22, 32, 32}, {62, 28, 241, 52},
         {{"cmdYes", {121, 82, 89, 22}}}, {{"cmdYes", "{G_Ok}"}}},
        {"err", mdlMain::ShowErr, {319, 114}, {19, 19, 32, 32}, {60, 26, 241, 46},
         {{"cmdYes", {127, 81, 89, 22}}}, {{"cmdYes", "{G_Ok}"}}},
        {"yesno", [](const std::string& t) { mdlMain::AskYesNo(t); }, {319, 113}, {17, 23, 32, 32},
         {59, 27, 241, 45}, {{"cmdYes", {79, 81, 78, 22}}, {"cmdNo", {175, 81, 78, 22}}},
         {{"cmdYes", "{G_Yes}"}, {"cmdNo", "{G_No}"}}},
    };
}

class MsgDialogs : public ::testing::Test {
protected:
    // Loads language 2 with braces, so the buttons read "{G_Ok}", "{G_Yes}" and "{G_No}". The
    // ASSERT stops the test if the catalogue cannot be loaded.
    void SetUp() override { ASSERT_TRUE(LoadLanguage(dir_, 2, "{", "}")); }
    // Owns the directory that holds the catalogue files written by LoadLanguage.
    testsupport::TempDir dir_;
};

// Closes the dialog with the button that holds the focus, through the keyboard.
void PressEnter(QDialog* dialog) { QTest::keyClick(dialog->windowHandle(), Qt::Key_Return); }

}  // namespace

// Minimum, maximum and current size must all equal the design size, so the frame cannot be
// resized.
TEST_F(MsgDialogs, FixedFrameCaptionIconLabelAndButtons) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        // Stays false if the open returns without a dialog ever showing, which EXPECT_TRUE(seen)
        // then reports.
        bool seen = false;
        OnModal([&](QDialog* d) {
            seen = true;
            EXPECT_EQ(d->windowTitle(), "Quorvel");
            EXPECT_EQ(d->size(), shape.client);
            EXPECT_EQ(d->minimumSize(), shape.client);
            EXPECT_EQ(d->maximumSize(), shape.client);
            // Both hints are masked together, so the check fails if either one is set.
            EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
            EXPECT_EQ(d->parentWidget(), nullptr);
            EXPECT_EQ(d->font().family(), "Tahoma");
            EXPECT_EQ(d->font().pointSize(), 9);

            auto* icon = d->findChild<QLabel*>("SysIcon");
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->geometry(), shape.icon);
            EXPECT_FALSE(icon->pixmap().isNull());

            auto* label = d->findChild<QLabel*>("lblInfo");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->geometry(), shape.label);
            EXPECT_EQ(label->text(), "Message");
            EXPECT_TRUE(label->wordWrap());

            for (const auto& [name, rect] : shape.buttons) {
                ASSERT_NE(Button(d, name), nullptr) << name;
                EXPECT_EQ(Button(d, name)->geometry(), rect) << name;
                // Only the button that holds the focus answers Enter.
                EXPECT_EQ(Button(d, name)->isDefault(), d->focusWidget() == Button(d, name)) << name;
            }
            for (const auto& [name, text] : shape.texts) EXPECT_EQ(Button(d, name)->text(), text) << name;
            // Every shape has cmdYes, so one click ends the modal loop for all three dialogs.
            Button(d, "cmdYes")->click();
        });
        shape.open("Message");
        EXPECT_TRUE(seen);
    }
}

// Language 1 wraps its texts in angle brackets and language 2 in braces, so a caption taken from
// the catalogue would differ between the two loads and could not match the fixed title both times.
TEST_F(MsgDialogs, CaptionIsTheProductNameInEveryLanguage) {
    for (int id : {1, 2}) {
        // Id 2 was already loaded in SetUp and is loaded again here, so both ids go through the
        // same path.
        ASSERT_TRUE(LoadLanguage(dir_, id, id == 1 ? "<" : "{", id == 1 ? ">" : "}"));
        for (const auto& shape : Shapes()) {
            QString title;
            OnModal([&](QDialog* d) {
                title = d->windowTitle();
                Button(d, "cmdYes")->click();
            });
            shape.open("x");
            EXPECT_EQ(title, "Quorvel") << shape.name << " language " << id;
        }
    }
}

TEST_F(MsgDialogs, EscapeClosesEachWithoutConfirming) {
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        // Starts as true, so a callback that never runs still fails the check at the end.
        bool openAfterEscape = true;
        int result = -1;
        OnModal([&](QDialog* d) {
            QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
            openAfterEscape = d->isVisible();
            result = d->result();
            // If Escape left the dialog open, Enter closes it so that the open call can return and
            // the loop goes on.
            if (openAfterEscape) PressEnter(d);
        });
        shape.open("Escape");
        EXPECT_FALSE(openAfterEscape);
        EXPECT_EQ(result, QDialog::Rejected);
    }
}

TEST_F(MsgDialogs, AnswersOfTheQuestion) {
    struct Case {
        const char* name;
        int16_t before;
        std::function<void(QDialog*)> act;
        int16_t answer;
    };
    // In each case 'before' is the opposite of 'answer', so a stale gDialogAnswer can never pass
    // the check by accident.
    const std::vector<Case> cases{
        {"yes button", 0, [](QDialog* d) { Button(d, "cmdYes")->click(); }, 1},
        {"no button", 1, [](QDialog* d) { Button(d, "cmdNo")->click(); }, 0},
        {"Enter at once answers no", 1, PressEnter, 0},
        {"Tab then Enter answers yes", 0,
         [](QDialog* d) {
             // The first focus is cmdNo (checked at the end), so Tab moves it to cmdYes and Enter
             // then answers yes.
             QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
             PressEnter(d);
         },
         1},
        {"closed through the frame after an earlier yes", 1, [](QDialog* d) { d->close(); }, 0},
        {"Escape answers no", 1, [](QDialog* d) { QTest::keyClick(d->windowHandle(), Qt::Key_Escape); }, 0},
        {"Escape answers no with yes focused", 1,
         [](QDialog* d) {
             QTest::keyClick(d->windowHandle(), Qt::Key_Tab);
             QTest::keyClick(d->windowHandle(), Qt::Key_Escape);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds the global answer so each case shows that the dialog overwrote it.
        mdlMain::gDialogAnswer = c.before;
        QWidget* focus = nullptr;
        QPushButton* no = nullptr;
        OnModal([&](QDialog* d) {
            // Read before the action runs, so this is the focus the dialog opened with.
            focus = d->focusWidget();
            no = Button(d, "cmdNo");
            c.act(d);
        });
        // The answer must come back both as the return value and in gDialogAnswer.
        EXPECT_EQ(mdlMain::AskYesNo("Delete?"), c.answer);
        EXPECT_EQ(mdlMain::gDialogAnswer, c.answer);
        EXPECT_EQ(focus, no);
    }
}

TEST_F(MsgDialogs, TwoQuestionsInARowEachGetTheirOwnAnswer) {
    // The timer deletes itself once it has fired, so a second OnModal armed after the first
    // question drives only the second dialog.
    OnModal([](QDialog* d) { Button(d, "cmdYes")->click(); });
    const int16_t first = mdlMain::AskYesNo("First?");
    OnModal([](QDialog* d) { Button(d, "cmdNo")->click(); });
    const int16_t second = mdlMain::AskYesNo("Second?");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(MsgDialogs, MessageIsPlainTextAndAShortOneKeepsTheDesignSize) {
    // An empty message and one full of markup and an ampersand must both appear as given, and
    // neither may change the design size.
    const std::vector<std::string> messages{"", "<b>C:/Pics/a&b.jpg</b> <img src=x>"};
    for (const auto& shape : Shapes()) {
        for (const auto& message : messages) {
            QString shown;
            Qt::TextFormat format = Qt::AutoText;
            QSize size, labelSize;
            bool hasIcon = false;
            OnModal([&](QDialog* d) {
                auto* label = d->findChild<QLabel*>("lblInfo");
                shown = label->text();
                format = label->textFormat();
                size = d->size();
                labelSize = label->size();
                hasIcon = d->findChild<QLabel*>("SysIcon") != nullptr;
                Button(d, "cmdYes")->click();
            });
            shape.open(message);
            EXPECT_EQ(shown.toStdString(), message) << shape.name;
            EXPECT_EQ(format, Qt::PlainText) << shape.name;
            EXPECT_EQ(size, shape.client) << shape.name;
            EXPECT_EQ(labelSize, shape.label.size()) << shape.name;
            EXPECT_TRUE(hasIcon) << shape.name;
        }
    }
}

namespace {

// The lowest row of an image that holds dark (text) pixels between columns left and right.
int LowestInk(const QImage& image, int left, int right, int top, int bottom) {
    // Scans from the bottom row up, clamping the bottom and right edges to the image, and returns
    // the first row that has a pixel with lightness below 110, or -1 if there is none. For
    // example, bottom 80 on a 60-row image starts at row 59.
    for (int y = std::min(bottom, image.height() - 1); y >= top; --y)
        for (int x = left; x <= std::min(right, image.width() - 1); ++x)
            if (QColor(image.pixel(x, y)).lightness() < 110) return y;
    return -1;
}

}  // namespace

// A message longer than the design rectangle (a failed save names the database error on its
// last line) grows the dialog until every line shows; Enter still closes it.
TEST_F(MsgDialogs, ALongMessageIsShownWhole) {
    // Four lines that are each wider than the label, so they wrap and together need more height
    // than the design rectangle.
    const std::string fourLines =
        "{F_Main_SaveLayoutErr} The layout could not be stored in the database of this installation.\n"
        "{G_Mdl}clsLayouts {G_Fun}AddLayout {G_Err}the new layout and its pictures were not written\n"
        "because the database refused the change at the moment it was asked to keep it for good:\n"
        "attempt to write a readonly database (/home/lab/.local/share/Quorvel/data/Quorvel.mdb)";
    // One token of 605 characters with no space in it.
    const std::string oneWord = "/" + std::string(600, 'w') + "/end";
    for (const auto& shape : Shapes()) {
        for (const auto& message : {fourLines, oneWord}) {
            SCOPED_TRACE(std::string(shape.name) + (message == oneWord ? " one word" : " four lines"));
            QRect label, dialog;
            int needed = 0, lineSpacing = 0, lowestInk = -1, natural = 0;
            std::vector<QRect> buttons;
            OnModal([&](QDialog* d) {
                auto* info = d->findChild<QLabel*>("lblInfo");
                label = info->geometry();
                dialog = d->rect();
                // The height the wrapped text needs at the label's actual width.
                needed = info->heightForWidth(label.width());
                lineSpacing = info->fontMetrics().lineSpacing();
                natural = info->sizeHint().height();
                for (const auto& [name, rect] : shape.buttons) buttons.push_back(Button(d, name)->geometry());
                const QImage shot = d->grab().toImage();
                // The last line lies within one line spacing of the needed height. For example,
                // with top 28, needed 120 and spacing 14, ink must reach row 134 or lower.
                lowestInk = LowestInk(shot, label.left(), label.right(), label.top(), label.bottom());
                PressEnter(d);
            });
            shape.open(message);
            // Guards that both messages really exceed the design height; otherwise the checks
            // below would pass without the dialog growing.
            EXPECT_GT(needed, shape.label.height()) << "the message is longer than the design rectangle";
            EXPECT_GE(label.height(), needed) << "no line is cut";
            EXPECT_GE(label.height(), natural);
            EXPECT_EQ(label.topLeft(), shape.label.topLeft());
            EXPECT_TRUE(dialog.contains(label));
            for (const QRect& b : buttons) {
                EXPECT_GT(b.top(), label.bottom());
                EXPECT_TRUE(dialog.contains(b));
            }
            // The last line is painted where it belongs.
            EXPECT_GE(lowestInk, label.top() + needed - lineSpacing);
            // Growth must not push the dialog wider than the screen's available width.
            EXPECT_LE(dialog.width(), QGuiApplication::primaryScreen()->availableGeometry().width());
        }
    }
}

// A list of files taller than the screen (pictures left out of a card full of damaged files)
// scrolls inside the dialog, which stays on the screen with its buttons; Enter still closes it.
TEST_F(MsgDialogs, AListTallerThanTheScreenScrollsAndTheButtonsStayOnIt) {
    std::string list = "{F_Typeseting_PicsLeftOut}";
    // 400 lines after the heading are taller than the screen, so the dialog can only fit by
    // scrolling.
    for (int i = 0; i < 400; ++i) list += "\n/media/card/DCIM/IMG_" + std::to_string(1000 + i) + ".JPG: the file ends early";
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const auto& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        QRect dialog, area, label;
        int needed = 0, scrollMax = 0;
        bool closed = false;
        std::vector<QRect> buttons;
        OnModal([&](QDialog* d) {
            auto* scroll = d->findChild<QScrollArea*>("scrInfo");
            // Without a scroll area the test records a failure and still closes the dialog, so the
            // open can return.
            if (!scroll) {
                ADD_FAILURE() << "the message does not scroll";
                PressEnter(d);
                return;
            }
            testsupport::KeepScreen(*d, QString("msg-long-list-") + shape.name);
            auto* info = d->findChild<QLabel*>("lblInfo");
            dialog = d->rect();
            area = scroll->geometry();
            label = info->geometry();
            needed = info->heightForWidth(label.width());
            scrollMax = scroll->verticalScrollBar()->maximum();
            for (const auto& [name, rect] : shape.buttons) buttons.push_back(Button(d, name)->geometry());
            PressEnter(d);
            // Read right after Enter, so it shows whether that key press closed the dialog.
            closed = !d->isVisible();
        });
        shape.open(list);
        EXPECT_LE(dialog.height(), screen.height());
        EXPECT_LE(dialog.width(), screen.width());
        EXPECT_EQ(area.topLeft(), shape.label.topLeft());
        EXPECT_TRUE(dialog.contains(area));
        EXPECT_GE(label.height(), needed) << "no line is cut";
        // The scroll range must span the whole label. For example, a 6000-pixel label in a
        // 700-pixel area needs a maximum of 5300.
        EXPECT_EQ(scrollMax, label.height() - area.height()) << "the last line can be scrolled to";
        for (const QRect& b : buttons) {
            EXPECT_GT(b.top(), area.bottom());
            EXPECT_TRUE(dialog.contains(b));
        }
        EXPECT_TRUE(closed);
    }
}

TEST(MsgHook, AnswersInPlaceOfTheDialogsAndIsRemovedAgain) {
    std::vector<std::pair<mdlMain::MsgKind, std::string>> seen;
    // Answers 1 for questions and 7 for the other kinds, and records every call so the order and
    // the texts can be checked.
    auto old = mdlMain::SetMsgHook([&](mdlMain::MsgKind kind, const std::string& text) -> int16_t {
        seen.emplace_back(kind, text);
        return kind == mdlMain::MsgKind::YesNo ? 1 : 7;
    });
    // An empty previous hook means no hook was installed before this test.
    EXPECT_FALSE(old);
    mdlMain::ShowInfo("i");
    mdlMain::ShowErr("e");
    EXPECT_EQ(mdlMain::AskYesNo("q"), 1);
    // The hook's answer also lands in gDialogAnswer, just as a dialog's answer does.
    EXPECT_EQ(mdlMain::gDialogAnswer, 1);
    // Installing an empty function removes the hook.
    mdlMain::SetMsgHook({});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(mdlMain::MsgKind::Info, std::string("i")));
    EXPECT_EQ(seen[1], std::make_pair(mdlMain::MsgKind::Err, std::string("e")));
    EXPECT_EQ(seen[2], std::make_pair(mdlMain::MsgKind::YesNo, std::string("q")));

    // Without the hook the real dialog opens again.
    bool shown = false;
    OnModal([&](QDialog* d) {
        shown = true;
        Button(d, "cmdNo")->click();
    });
    EXPECT_EQ(mdlMain::AskYesNo("q"), 0);
    EXPECT_TRUE(shown);
}
