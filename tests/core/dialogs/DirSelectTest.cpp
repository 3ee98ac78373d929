/*
 * Drives the modal folder picker through mdlDirSelect::BrowseForFolder. OnModal registers a
 * callback that receives the open dialog and works its tree "tvFolders", box "txtPath" and button
 * "cmdOK", after which the returned folder is compared. One fixture folder has a name that is not
 * valid UTF-8, to show that tree and box display it with replacement characters while the chosen
 * path keeps the original bytes. The last test covers ShowFolder and FolderOf on a plain line
 * edit.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <string>

#include "core/PathText.h"
#include "core/frmDirSelect.h"
#include "core/mdlDirSelect.h"
#include "support/ModalDriver.h"
#include "support/TempDir.h"

using dialogtest::OnModal;

namespace {

const std::string kLatin1 = "Fotos_Mai_\xe9t\xe9";  // "été" in Latin-1: not UTF-8
// The name as shown on screen: each byte that is not valid UTF-8 becomes the replacement
// character, written here in UTF-8.
const QString kLatin1Shown = QString::fromUtf8("Fotos_Mai_\xef\xbf\xbdt\xef\xbf\xbd");

class DirSelect : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir_.path() / "Pics" / "2010");
        std::filesystem::create_directories(std::filesystem::path(Pics() + "/" + kLatin1 + "/Juni"));
    }
    std::string Pics() const { return dir_.file("Pics"); }

    // Opens the picker at Start, lets Act work on it, and gives the picker's result.
    std::string Browse(const std::string& start, std::function<void(frmDirSelect*)> act) {
        OnModal([act](QDialog* d) {
            auto* fd = qobject_cast<frmDirSelect*>(d);
            ASSERT_NE(fd, nullptr);
            act(fd);
            // Rejecting a dialog the action left open ends the modal loop, so BrowseForFolder
            // returns even when an assertion in the action stopped it early.
            if (fd->isVisible()) fd->reject();
        });
        return mdlDirSelect::BrowseForFolder(nullptr, start);
    }
    static QTreeWidget* Tree(frmDirSelect* d) { return d->findChild<QTreeWidget*>("tvFolders"); }
    static QLineEdit* Box(frmDirSelect* d) { return d->findChild<QLineEdit*>("txtPath"); }
    // The folder of the tree's current row; "" when there is none.
    static std::string Current(frmDirSelect* d) {
        QTreeWidgetItem* item = Tree(d)->currentItem();
        // Rows keep their folder in the UserRole data, which PathText::Kept turns back into a
        // std::string.
        return item ? PathText::Kept(item->data(0, Qt::UserRole)) : std::string();
    }
    // The row of the current row's subfolder shown as Text.
    static QTreeWidgetItem* Sub(frmDirSelect* d, const QString& text) {
        QTreeWidgetItem* parent = Tree(d)->currentItem();
        // Expanding the current row lists its subfolders. A current row is required, and nullptr
        // comes back when no child has the given text.
        parent->setExpanded(true);
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->child(i)->text(0) == text) return parent->child(i);
        return nullptr;
    }
    static void ClickOk(frmDirSelect* d) { QTest::mouseClick(d->findChild<QPushButton*>("cmdOK"), Qt::LeftButton); }

    testsupport::TempDir dir_;
};

}  // namespace

TEST_F(DirSelect, OpensAtTheStartFolderAndReturnsItWithSlash) {
    std::string shown;
    QString box;
    // The start folder has blanks around it and no trailing slash; the picker trims it and adds
    // one.
    const std::string result = Browse("  " + Pics() + "  ", [&](frmDirSelect* d) {
        shown = Current(d);
        box = Box(d)->text();
        // Return in the focused widget accepts the dialog, returning the current folder.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(shown, Pics() + "/");
    EXPECT_EQ(box.toStdString(), Pics() + "/");
    EXPECT_EQ(result, Pics() + "/");
}

// A folder is chosen by its row, by a path typed over the box's text, or as the start folder.
TEST_F(DirSelect, ChosenFolderEndsInOneSlashAndKeepsItsBytes) {
    const std::string latin1 = Pics() + "/" + kLatin1 + "/";
    struct Case {
        const char* what;
        std::string start;
        std::function<void(frmDirSelect*)> choose;
        std::string expected;
    };
    // Every case ends in exactly one slash, and the root row gives "/" alone.
    const std::vector<Case> cases{
        {"a row", Pics(), [](frmDirSelect* d) { Tree(d)->setCurrentItem(Sub(d, "2010")); }, Pics() + "/2010/"},
        {"a row named in Latin-1", Pics(),
         [](frmDirSelect* d) {
             QTreeWidgetItem* row = Sub(d, kLatin1Shown);
             ASSERT_NE(row, nullptr);
             // Clicking the row's centre selects it as a user would.
             QTest::mouseClick(Tree(d)->viewport(), Qt::LeftButton, {}, Tree(d)->visualItemRect(row).center());
         },
         latin1},
        {"the start folder named in Latin-1", latin1, [](frmDirSelect*) {}, latin1},
        {"its subfolder", latin1, [](frmDirSelect* d) { Tree(d)->setCurrentItem(Sub(d, "Juni")); }, latin1 + "Juni/"},
        {"the root", Pics(), [](frmDirSelect* d) { Tree(d)->setCurrentItem(Tree(d)->topLevelItem(0)); }, "/"},
        {"a path typed", Pics(),
         [&](frmDirSelect* d) {
             Box(d)->setFocus();
             Box(d)->selectAll();
             // Blanks, a doubled slash and "/../" in the typed text are all resolved away, giving
             // Pics/2010/.
             QTest::keyClicks(Box(d), QString::fromStdString(" " + Pics() + "//2010/../2010 "));
         },
         Pics() + "/2010/"},
    };
    for (const auto& c : cases) {
        const std::string result = Browse(c.start, [&](frmDirSelect* d) {
            c.choose(d);
            ClickOk(d);
        });
        EXPECT_EQ(result, c.expected) << c.what;
    }
}

TEST_F(DirSelect, ARowNamedInLatin1IsShownWithReplacementCharacters) {
    Browse(Pics() + "/" + kLatin1, [&](frmDirSelect* d) {
        ASSERT_NE(Tree(d)->currentItem(), nullptr);
        EXPECT_EQ(Tree(d)->currentItem()->text(0), kLatin1Shown);
        // The box shows the full folder with the same replacement characters and a trailing slash.
        EXPECT_EQ(Box(d)->text(), QString::fromStdString(Pics() + "/") + kLatin1Shown + "/");
        d->reject();
    });
}

TEST_F(DirSelect, CancelGivesEmptyAndMissingStartSelectsNothing) {
    EXPECT_EQ(Browse(Pics(), [](frmDirSelect* d) { QTest::keyClick(d, Qt::Key_Escape); }), "");
    // Starts as "?" so that an empty value proves the callback ran and found both the current row
    // and the box empty.
    std::string shown = "?";
    EXPECT_EQ(Browse(dir_.file("missing"), [&](frmDirSelect* d) {
                  shown = Current(d) + Box(d)->text().toStdString();
                  d->reject();
              }),
              "");
    EXPECT_EQ(shown, "");
}

// The device editor's folder boxes: the bytes shown stay with the box until its text changes.
TEST(FolderBox, KeepsTheBytesItShowsUntilItsTextChanges) {
    const std::string latin1 = "/in/" + kLatin1 + "/";
    QLineEdit box;
    mdlDirSelect::ShowFolder(&box, latin1);
    EXPECT_EQ(box.text(), "/in/" + kLatin1Shown + "/");
    EXPECT_EQ(mdlDirSelect::FolderOf(&box), latin1);
    box.setText("  " + box.text() + " ");
    EXPECT_EQ(mdlDirSelect::FolderOf(&box), latin1) << "blanks around it";
    mdlDirSelect::ShowFolder(&box, "/in/" + kLatin1);
    box.setText(box.text() + "/");
    EXPECT_EQ(mdlDirSelect::FolderOf(&box), latin1) << "the slash added by the checks";
    box.setText("/in/other/");
    EXPECT_EQ(mdlDirSelect::FolderOf(&box), "/in/other/");
    box.clear();
    EXPECT_EQ(mdlDirSelect::FolderOf(&box), "");
}
