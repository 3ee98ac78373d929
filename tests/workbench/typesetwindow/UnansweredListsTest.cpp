// The picture-name lists closed without an answer (Escape, the frame) answer no, whatever an
// earlier question was answered with.
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "WorkbenchFixture.h"

namespace wbtest {
namespace {

enum class Leave { Escape, Frame };

void PrintTo(Leave how, std::ostream* out) { *out << (how == Leave::Escape ? "Escape" : "Frame"); }

class UnansweredLists : public WorkbenchTest, public ::testing::WithParamInterface<Leave> {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Photo(name, 150, 100);
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
    }
    frmTypesetingNew& Ready() { return OpenOnFolder(device); }
    // Runs act, which is to open the named list, and answers the list with answer; the list's
    // text, or "<not shown>".
    QString OnList(const char* name, const std::function<void(QDialog*)>& answer, const std::function<void()>& act) {
        QString listed = "<not shown>";
        QTimer watch;  // ends with this call, shown or not
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || d->objectName() != name || !d->isVisible() || !d->isActiveWindow()) return;
            watch.stop();
            listed = d->findChild<QPlainTextEdit*>("txtInfo")->toPlainText();
            answer(d);
        });
        watch.start();
        act();
        return listed;
    }
    // The list left without an answer, by Escape or by its frame.
    QString LeaveUnanswered(const char* name, const std::function<void()>& act) {
        return OnList(
            name,
            [this](QDialog* d) {
                if (GetParam() == Leave::Frame) {
                    d->close();
                    return;
                }
                QWidget* focus = d->focusWidget();
                QTest::keyClick(focus ? focus : d, Qt::Key_Escape);
            },
            act);
    }
    // a.jpg placed twice: the second time the list of placed pictures is answered OK, so the
    // shared answer holds a yes.
    void PlaceTwice(frmTypesetingNew& w) {
        DoubleClick(w, "a.jpg");
        const QString listed =
            OnList("frmSomePic", [](QDialog* d) { d->findChild<QPushButton*>("cmdArray0")->click(); },
                   [&] { DoubleClick(w, "a.jpg"); });
        ASSERT_EQ(listed, "a.jpg\n");
        ASSERT_EQ(w.PbPaper()->PicNum(), 2);
    }
    int32_t device = 0;
};

TEST_P(UnansweredLists, AlreadyPlacedListPlacesNothing) {
    frmTypesetingNew& w = Ready();
    PlaceTwice(w);
    const QString listed = LeaveUnanswered("frmSomePic", [&] { DoubleClick(w, "a.jpg"); });
    EXPECT_EQ(listed, "a.jpg\n");
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
    EXPECT_EQ(w.PicList()->Pics(IndexOf(w, "a.jpg"))->CopyNum(), 2);
}

TEST_P(UnansweredLists, UnplacedListOnLeavingKeepsTheWindow) {
    frmTypesetingNew& w = Ready();
    PlaceTwice(w);
    const std::string p = folder.PicPath();
    const std::string unplaced = p + "a.jpg\n" + p + "b.jpg\n" + p + "c.jpg\n";  // none stored
    // The exit command: the unsaved sheet is let go (yes), the unplaced pictures are not.
    answers = {1};
    EXPECT_EQ(LeaveUnanswered("frmCheck", [&] { Child<QToolButton>(&w, "Button_Exit")->defaultAction()->trigger(); })
                  .toStdString(),
              unplaced);
    EXPECT_TRUE(w.isVisible());
    // The frame of the workbench, the same.
    answers = {1};
    EXPECT_EQ(LeaveUnanswered("frmCheck", [&] { w.close(); }).toStdString(), unplaced);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages, Strings(2, "ask:{F_Typeseting_NoSavedToExit}"));
    EXPECT_EQ(w.PbPaper()->PicNum(), 2);
}

TEST_P(UnansweredLists, UnplacedListKeepsTheHistory) {
    frmTypesetingNew& w = Ready();
    PlaceTwice(w);
    auto* history = Child<QTreeWidget>(&w, "lvLsJl");
    ASSERT_EQ(history->topLevelItemCount(), 1);
    QTest::mouseClick(history->viewport(), Qt::LeftButton, Qt::NoModifier,
                      history->visualItemRect(history->topLevelItem(0)).center());
    ASSERT_TRUE(history->topLevelItem(0)->isSelected());
    const std::string p = folder.PicPath();
    for (const char* command : {"menuDel_Del", "menuDel_DelAll"}) {
        const QString listed = LeaveUnanswered("frmCheck", [&] { Command(w, command); });
        EXPECT_EQ(listed.toStdString(), p + "a.jpg\n" + p + "b.jpg\n" + p + "c.jpg\n") << command;
        EXPECT_EQ(w.LsJlPaths(), Strings{p}) << command;
        EXPECT_EQ(w.PicList()->PicNum(), 3) << command;
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

INSTANTIATE_TEST_SUITE_P(Ways, UnansweredLists, ::testing::Values(Leave::Escape, Leave::Frame),
                         [](const ::testing::TestParamInfo<Leave>& info) { return ::testing::PrintToString(info.param); });

}  // namespace
}  // namespace wbtest
