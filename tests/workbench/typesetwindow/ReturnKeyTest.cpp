// Return in the workbench's boxes and lists: the window has no default button, so the key
// presses none of its buttons (its one push button chooses the output folder).
#include <QComboBox>
#include <QListWidget>

#include "WorkbenchFixture.h"

namespace wbtest {
namespace {

TEST_F(WorkbenchTest, ReturnInTheBoxesAndListsPressesNoButton) {
    const int32_t id = AddDevice(100, 8, 10);
    LoadMain();
    frmTypesetingNew& w = Open(id);
    ASSERT_TRUE(Child<QPushButton>(&w, "cmdPath")->isEnabled());
    // Any dialog the key opens is recorded and closed.
    std::string opened;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == &w || !dialog->isVisible()) return;
        opened += std::string(dialog->metaObject()->className()) + " ";
        dialog->reject();
    });
    watch.start(5);
    for (const char* name : {"txtOutPath", "txtLayoutName", "txtCopyNum", "cboTypesettingFlag", "lvLsJl"}) {
        auto* control = Child<QWidget>(&w, name);
        ASSERT_TRUE(control) << name;
        control->setFocus(Qt::TabFocusReason);
        QTest::keyClick(control, Qt::Key_Return);
        EXPECT_EQ(opened, "") << name;
        opened.clear();
        EXPECT_TRUE(w.isVisible()) << name;
    }
    EXPECT_EQ(messages, Strings{});
    CloseWorkbench();
}

}  // namespace
}  // namespace wbtest
