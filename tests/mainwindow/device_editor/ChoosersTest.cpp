// The editor's side buttons: the profile chooser and the folder pickers fill their boxes, and
// cancelling leaves the boxes as they were.
#include <QFileDialog>

#include <functional>

#include "EditorFixture.h"
#include "core/AppPath.h"
#include "core/frmDirSelect.h"
#include "support/ModalDriver.h"

using namespace editortest;

namespace {

using Chooser = EditorFixture;

// Presses the button; Act answers the file dialog that opens.
void Choose(QWidget& d, const char* button, std::function<void(QFileDialog*)> act) {
    // shown is set only if a modal dialog opened, so a button that opens nothing fails the check
    // below.
    bool shown = false;
    dialogtest::OnModal([&](QDialog* dialog) {
        shown = true;
        auto* files = qobject_cast<QFileDialog*>(dialog);
        ASSERT_NE(files, nullptr);
        act(files);
        // If act has not closed the dialog, reject closes it, so the mouse click below returns.
        if (files->isVisible()) files->reject();
    });
    // The click returns after the dialog closes, so the box can be read right after Choose.
    QTest::mouseClick(d.findChild<QAbstractButton*>(button), Qt::LeftButton);
    EXPECT_TRUE(shown) << button;
}

// Presses the button; Act answers the folder dialog that opens.
void PickFolder(QWidget& d, const char* button, std::function<void(frmDirSelect*)> act) {
    bool shown = false;
    dialogtest::OnModal([&](QDialog* dialog) {
        shown = true;
        auto* folders = qobject_cast<frmDirSelect*>(dialog);
        ASSERT_NE(folders, nullptr);
        act(folders);
        // If act has not closed the folder dialog, reject ends it, so the click below returns.
        if (folders->isVisible()) folders->reject();
    });
    QTest::mouseClick(d.findChild<QAbstractButton*>(button), Qt::LeftButton);
    EXPECT_TRUE(shown) << button;
}

}  // namespace

TEST_F(Chooser, ProfilesAreChosenFromTheProgramsIccFolder) {
    // The program folder's "Icc" folder, as the start-up makes it.
    fs::create_directories(AppPath() + "/Icc");
    // The profile is created outside the Icc folder, so accepting it proves that a full typed path
    // is taken as given.
    testsupport::WriteFile(pics_.file("lab.ICC"), "profile");
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    // Both profile buttons follow the same rules, each filling its own box.
    for (auto [button, box] : {std::pair{"cmdSelectIccFile", "txtIccFile"}, {"cmdSelectPicIccFile", "txtPicIccFile"}}) {
        Choose(d, button, [&](QFileDialog* files) {
            EXPECT_TRUE(files->testOption(QFileDialog::DontUseNativeDialog));
            EXPECT_EQ(files->windowTitle(), "ICC");
            EXPECT_EQ(files->directory().absolutePath().toStdString(), AppPath() + "/Icc");
            EXPECT_EQ(files->nameFilters(), (QStringList{"ICC File(*.Icc *.icc *.ICC)", "ICM File(*.Icm *.icm *.ICM)",
                                                         "All Files(*)"}));
            EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFile);
            // Cancelling must leave the box empty, as it was before.
            files->reject();
        });
        EXPECT_EQ(Text(d, box), "");
        Choose(d, button, [&](QFileDialog* files) {
            // Typed into the dialog's file name box.
            auto* name = files->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(Q(pics_.file("lab.ICC")));
            // accept takes the typed name as the dialog's OK does, so the chosen path reaches the
            // editor's box.
            static_cast<QDialog*>(files)->accept();  // the dialog's OK
        });
        EXPECT_EQ(Text(d, box), pics_.file("lab.ICC")) << box;
    }
}

TEST_F(Chooser, FoldersArePickedFromTheBoxesFolder) {
    fs::create_directories(pics_.path() / "in" / "2010");
    auto dialog = OpenAdd();
    QWidget& d = *dialog;
    // The folder dialog opens on the box's current folder, which the first check inside it
    // confirms.
    Type(d, "txtInPath", In());
    PickFolder(d, "cmdInPath", [&](frmDirSelect* folders) {
        EXPECT_EQ(folders->findChild<QLineEdit*>("txtPath")->text().toStdString(), In());
        ASSERT_TRUE(folders->SelectFolder(In() + "2010"));
        QTest::mouseClick(folders->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    // The picked folder is written back with a trailing slash added.
    EXPECT_EQ(Text(d, "txtInPath"), In() + "2010/");
    for (const char* button : {"cmdInPath", "cmdOutPath"}) {
        const std::string box = button == std::string("cmdInPath") ? "txtInPath" : "txtOutPath";
        const std::string before = Text(d, box.c_str());
        // Cancelling from either button must leave its box exactly as it was before.
        PickFolder(d, button, [](frmDirSelect* folders) { folders->reject(); });
        EXPECT_EQ(Text(d, box.c_str()), before) << button;
    }
    PickFolder(d, "cmdOutPath", [&](frmDirSelect* folders) {
        ASSERT_TRUE(folders->SelectFolder(Out()));
        QTest::mouseClick(folders->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    EXPECT_EQ(Text(d, "txtOutPath"), Out());
}
