/*
 * Checks two keyboard helpers from mdlMainKeys on real Qt widgets. SelectAllText selects the whole
 * text of a line edit, leaves an editable combo box with its cursor at the start and nothing
 * selected, and ignores null. EnterToTab takes a key code by reference. For Enter it sets the code
 * to 0 and moves focus to the next control; for any other code it changes nothing and sends no key
 * press.
 */
#include "core/mdlMainKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Counts the key presses a widget receives.
class KeyCounter : public QObject {
public:
    int presses = 0;
    // Returns false so every event still reaches the widget; only the count is kept.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) ++presses;
        return false;
    }
};

TEST(Keys, SelectAllTextSelectsTheWholeLineEdit) {
    QLineEdit edit("hello world");
    edit.setCursorPosition(3);
    mdlMain::SelectAllText(&edit);
    EXPECT_EQ(edit.selectedText(), "hello world");

    QComboBox combo;
    combo.setEditable(true);
    combo.setEditText("abc");
    combo.lineEdit()->setCursorPosition(3);
    mdlMain::SelectAllText(&combo);
    EXPECT_EQ(combo.lineEdit()->cursorPosition(), 0);
    EXPECT_EQ(combo.lineEdit()->selectedText(), "");

    mdlMain::SelectAllText(nullptr);  // nothing happens
}

class EnterToTabTest : public ::testing::Test {
protected:
    // The window is shown and activated so focus can land on a widget. The counter is installed
    // only after setup has run its events, so it counts only what a test sends.
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        first->setFocus();
        QApplication::processEvents();
        first->installEventFilter(&counter);
    }
    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    KeyCounter counter;
};

TEST_F(EnterToTabTest, EnterMovesFocusToTheNextControl) {
    ASSERT_EQ(QApplication::focusWidget(), first);
    // Both codes tried here count as Enter. Focus goes back to the first edit before each one, so
    // each run must show a fresh move to the second.
    for (int enter : {13, int(Qt::Key_Return)}) {
        first->setFocus();
        QApplication::processEvents();
        int key = enter;
        mdlMain::EnterToTab(key);
        QApplication::processEvents();
        EXPECT_EQ(key, 0);
        EXPECT_EQ(QApplication::focusWidget(), second);
    }
}

TEST_F(EnterToTabTest, OtherKeysStayAndNothingIsSent) {
    for (int code : {0, 9, 65, 27, int(Qt::Key_Tab)}) {
        int key = code;
        mdlMain::EnterToTab(key);
        QApplication::processEvents();
        EXPECT_EQ(key, code);
    }
    // The counter on the focused first edit stays at 0, showing that no key press was sent for any
    // of these codes.
    EXPECT_EQ(counter.presses, 0);
    EXPECT_EQ(QApplication::focusWidget(), first);
}

}  // namespace
