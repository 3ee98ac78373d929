/*
 * Tests the notes strip of a picture. The clsPicNotes value holds a location, a width and info.
 * Two dialogs are driven through OnModal: frmPicSetNotes edits a proposal and frmChangePicNotes
 * edits the current settings. The sheet editor proposes, applies and asks for a strip on the
 * selected pictures. The dialog tests run under BracedTexts, so every caption is checked as its
 * key in braces. The sheet tests read frames and engine rectangles to see how a strip grows or
 * shrinks a picture.
 */
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "support/ModalDriver.h"
#include "workbench/clsPicNotes.h"
#include "workbench/frmChangePicNotes.h"
#include "workbench/frmPicSetNotes.h"
#include "workbench/sheetsupport/SheetFixture.h"

using dialogtest::Button;
using dialogtest::OnModal;

namespace {

QComboBox* List(QDialog* d, const char* name) { return d->findChild<QComboBox*>(name); }

using sheettest::Keep;

using NoteDialogs = sheettest::BracedTexts;

}  // namespace

TEST(PicNotes, StartsWithoutStripAndSetsAllThree) {
    clsPicNotes n;
    EXPECT_EQ(n.NotesLocation(), 0);
    EXPECT_EQ(n.NotesWidth(), 0);
    // A fresh value has no strip, width 0 and the info "0".
    EXPECT_EQ(n.NotesInfo(), "0");
    n.Seting(2, 7, "x");
    EXPECT_EQ(n.NotesLocation(), 2);
    EXPECT_EQ(n.NotesWidth(), 7);
    EXPECT_EQ(n.NotesInfo(), "x");
}

TEST_F(NoteDialogs, SelectedPicturesDialogShowsTheProposalAndReturnsTheChoice) {
    struct Case {
        const char* what;
        int16_t location, width;                    // the proposal
        // The width list shows width − 1 (5 shows as 4). Width 0 shows as index 0, the 1 mm entry.
        // Location −1 shows no entry.
        int shownLocation, shownWidth;              // list positions when it opens
        std::function<void(QDialog*)> act;          // must close the dialog
        // Location −1 in the result means cancelled, and the width is then left as proposed.
        int16_t resultLocation, resultWidth;
    };
    const auto ok = [](QDialog* d) { Button(d, "cmdArray0")->click(); };
    const std::vector<Case> cases = {
        {"OK keeps the proposal", 1, 5, 1, 4, ok, 1, 5},
        {"a new choice", 1, 5, 1, 4,
         [](QDialog* d) {
             List(d, "cboNotesLocation")->setCurrentIndex(2);
             List(d, "cboNotesWidth")->setCurrentIndex(9);
             Button(d, "cmdArray0")->click();
         },
         2, 10},
        {"no strip comes back without width", 2, 3, 2, 2,
         [](QDialog* d) {
             List(d, "cboNotesLocation")->setCurrentIndex(0);
             Button(d, "cmdArray0")->click();
         },
         0, 0},
        {"width 0 shows 1 mm", 0, 0, 0, 0, ok, 0, 0},
        {"no location shown, OK: cancelled", -1, 4, -1, 3, ok, -1, 4},
        {"Cancel", 1, 5, 1, 4, [](QDialog* d) { Button(d, "cmdArray1")->click(); }, -1, 5},
        {"the close box cancels too", 2, 5, 2, 4, [](QDialog* d) { d->close(); }, -1, 5},
        {"Escape cancels", 2, 5, 2, 4, [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, -1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsPicNotes notes;
        notes.Seting(c.location, c.width, "");
        frmPicSetNotes dialog;
        dialog.SetPicNotes(notes);
        bool seen = false;
        // The handler is queued before exec and must close the dialog, or exec would not return.
        OnModal([&](QDialog* d) {
            seen = true;
            EXPECT_EQ(d->windowTitle(), "{F_PicSetNotes_Caption}");
            EXPECT_EQ(d->findChild<QLabel*>("lblLocation")->text(), "{F_PicSetNotes_Loacation}");
            EXPECT_EQ(d->findChild<QLabel*>("lblSize")->text(), "{F_PicSetNotes_Width}");
            EXPECT_EQ(Button(d, "cmdArray0")->text(), "{G_Ok}");
            EXPECT_EQ(Button(d, "cmdArray1")->text(), "{G_Cancel}");
            EXPECT_EQ(List(d, "cboNotesLocation")->currentIndex(), c.shownLocation);
            EXPECT_EQ(List(d, "cboNotesWidth")->currentIndex(), c.shownWidth);
            c.act(d);
        });
        dialog.exec();
        EXPECT_TRUE(seen);
        EXPECT_EQ(notes.NotesLocation(), c.resultLocation);
        EXPECT_EQ(notes.NotesWidth(), c.resultWidth);
    }
}

// There are three locations and ten widths, 1 to 10 mm, matching the index mapping checked above.
TEST_F(NoteDialogs, ListsHoldTheThreePlacesAndTenWidths) {
    clsPicNotes notes;
    notes.Seting(1, 5, "");
    frmPicSetNotes dialog;
    dialog.SetPicNotes(notes);
    QComboBox* location = dialog.cboNotesLocation();
    ASSERT_EQ(location->count(), 3);
    EXPECT_EQ(location->itemText(0), "{G_Notes_No}");
    EXPECT_EQ(location->itemText(1), "{G_Notes_Bottom}");
    EXPECT_EQ(location->itemText(2), "{G_Notes_Right}");
    QComboBox* width = dialog.cboNotesWidth();
    ASSERT_EQ(width->count(), 10);
    EXPECT_EQ(width->itemText(0), "1{G_Mm}");
    EXPECT_EQ(width->itemText(9), "10{G_Mm}");
}

TEST_F(NoteDialogs, CurrentSettingsDialogChangesOnlyTheGivenSettings) {
    struct Case {
        const char* what;
        int16_t location, width;
        int shownLocation, shownWidth;
        std::function<void(QDialog*)> act;
        // Unlike frmPicSetNotes, this dialog writes into the value it was given only on OK.
        // Choosing no strip keeps the width, and Cancel leaves the location unchanged.
        int16_t resultLocation, resultWidth;
    };
    const std::vector<Case> cases = {
        {"a new choice", 1, 3, 1, 2,
         [](QDialog* d) {
             List(d, "cboLocation")->setCurrentIndex(2);
             List(d, "cboWidth")->setCurrentIndex(6);
             Button(d, "cmdArray0")->click();
         },
         2, 7},
        {"no strip keeps the width list's choice", 2, 4, 2, 3,
         [](QDialog* d) {
             List(d, "cboLocation")->setCurrentIndex(0);
             Button(d, "cmdArray0")->click();
         },
         0, 4},
        {"Cancel", 1, 3, 1, 2,
         [](QDialog* d) {
             List(d, "cboLocation")->setCurrentIndex(2);
             Button(d, "cmdArray1")->click();
         },
         1, 3},
        {"a width outside 1 to 10 shows none and stays", 1, 12, 1, -1,
         [](QDialog* d) { Button(d, "cmdArray0")->click(); }, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clsPicNotes current;
        current.Seting(c.location, c.width, "9");
        frmChangePicNotes dialog(current);
        OnModal([&](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), "{F_ChangePicNotes_Caption}");
            EXPECT_EQ(d->findChild<QLabel*>("lblTitle")->text(), "{F_ChangePicNotes_Title}");
            EXPECT_EQ(d->findChild<QLabel*>("lblLocation")->text(), "{F_ChangePicNotes_Location}");
            EXPECT_EQ(d->findChild<QLabel*>("lblSize")->text(), "{F_ChangePicNotes_Size}");
            EXPECT_EQ(List(d, "cboLocation")->currentIndex(), c.shownLocation);
            EXPECT_EQ(List(d, "cboWidth")->currentIndex(), c.shownWidth);
            Keep(d, "change-pic-notes.png");
            c.act(d);
        });
        dialog.exec();
        EXPECT_EQ(current.NotesLocation(), c.resultLocation);
        EXPECT_EQ(current.NotesWidth(), c.resultWidth);
        // The info "9" given at the start is never touched by the dialog.
        EXPECT_EQ(current.NotesInfo(), "9");
    }
}

namespace {

// A sheet at 300 dpi, one screen pixel per sheet pixel.
class SelectedNotes : public sheettest::SheetFixture {
protected:
    void SetUp() override {
        SheetFixture::SetUp();
        // 800 x 600 for both sheet and screen gives one screen pixel per sheet pixel, so frames
        // can be compared in plain pixels.
        Sheet(800, 600, 800, 600);
    }
    void SelectAll() {
        // Index 0 is skipped when selecting every picture.
        for (const auto& [index, pic] : paper_.Pics())
            if (index != 0) pic->SelectThis();
    }
    clsPicNotes Choice(int16_t location, int16_t mm) {
        clsPicNotes n;
        n.Seting(location, mm, "");
        return n;
    }
};

}  // namespace

TEST_F(SelectedNotes, TheProposalIsTheCommonStripOrBelowWithTheSmallestWidth) {
    struct Case {
        const char* what;
        // A strip on the right widens the placed rectangle by its pixels and a strip below makes
        // it taller, as the Place call below builds.
        std::vector<std::pair<int16_t, int>> strips;  // location, pixels, in control order
        int16_t location, mm;
    };
    const std::vector<Case> cases = {
        {"nothing selected", {}, -1, 0},
        {"59 pixels below and 118 right", {{1, 59}, {2, 118}}, 1, 5},
        {"all without strip", {{0, 0}, {0, 0}}, 0, 0},
        {"the first without strip, another with one", {{0, 0}, {2, 118}}, 1, 5},
        {"the same strip right", {{2, 118}, {2, 118}}, 2, 10},
        {"the smallest strip", {{2, 118}, {2, 71}}, 2, 6},
        {"a strip too thin for a millimetre", {{1, 3}}, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sheet is rebuilt for each case so that earlier pictures don't count toward the
        // proposal.
        paper_.Dispose();
        Sheet(800, 600, 800, 600);
        int x = 0;
        for (const auto& [loc, nw] : c.strips) {
            Place({x, 0, 100 + (loc == 2 ? nw : 0), 100 + (loc == 1 ? nw : 0)}, "/pics/a.jpg", sheettest::Solid(Qt::blue),
                  false, loc, nw);
            x += 250;
        }
        SelectAll();
        const clsPicNotes n = editor_.ProposeSelectedPicNotes(300);
        EXPECT_EQ(n.NotesLocation(), c.location);
        // The width is checked only when the proposal isn't −1, the nothing-selected case.
        if (c.location != -1) {
            EXPECT_EQ(n.NotesWidth(), c.mm);
        }
    }
}

TEST_F(SelectedNotes, AChangeThatFitsIsAppliedToEverySelectedPictureOneThatDoesNotLeavesItAlone) {
    const int below = Place({0, 0, 100, 159}, "/pics/a.jpg", sheettest::Solid(Qt::blue), false, 1, 59);
    const int plain = Place({300, 0, 100, 100});
    // 700 + 100 + 59 passes the sheet's width of 800, so the change doesn't fit and the picture
    // keeps no strip.
    const int atEdge = Place({700, 0, 100, 100});  // no room to its right
    // This picture is drawn rotated with a 118-pixel strip on the right. It ends at 100 + 59 = 159
    // wide, as the unrotated ones do.
    const int turned = Place({0, 300, 218, 100}, "/pics/t.jpg", sheettest::Solid(Qt::blue), true, 2, 118);
    SelectAll();
    // BeginNewWork is called so that the dirty flag and the status count afterward reflect only
    // this change.
    paper_.BeginNewWork();
    const int shown = host_.statusShown;

    editor_.ApplySelectedPicNotes(Choice(2, 5), 300);  // 5 mm at 300 dpi: 59 pixels
    EXPECT_EQ(FrameOf(below), cRect(0, 0, 159, 100)) << "the strip below becomes one to the right";
    EXPECT_EQ(FrameOf(plain), cRect(300, 0, 159, 100));
    EXPECT_EQ(FrameOf(atEdge), cRect(700, 0, 100, 100));
    EXPECT_EQ(paper_.PbShowPic(atEdge)->NotesLocation(), 0);
    EXPECT_EQ(FrameOf(turned), cRect(0, 300, 159, 100));
    for (int i : {below, plain, turned}) {
        EXPECT_EQ(paper_.PbShowPic(i)->NotesLocation(), 2);
        EXPECT_EQ(paper_.PbShowPic(i)->NotesWidth(), 59);
    }
    for (const auto& [index, pic] : paper_.Pics()) {
        if (index != 0) {
            // After the change, every picture's frame on screen matches the rectangle the engine
            // holds.
            EXPECT_EQ(FrameOf(index), EngineOf(index));
        }
    }
    EXPECT_TRUE(paper_.IsDirty()) << "a note change must be saved or asked about";
    EXPECT_EQ(host_.statusShown, shown + 1);

    // Removing the strip always fits.
    editor_.ApplySelectedPicNotes(Choice(0, 0), 300);
    EXPECT_EQ(FrameOf(below), cRect(0, 0, 100, 100));
    EXPECT_EQ(FrameOf(atEdge), cRect(700, 0, 100, 100));
    EXPECT_EQ(paper_.PbShowPic(turned)->NotesWidth(), 0);
}

TEST_F(SelectedNotes, TheNoteCommandAsksAndAppliesTheChoice) {
    const int a = Place({0, 0, 100, 159}, "/pics/a.jpg", sheettest::Solid(Qt::blue), false, 1, 59);
    const int b = Place({300, 0, 100, 100});
    SelectAll();
    paper_.BeginNewWork();

    // Cancelled: nothing changes.
    OnModal([](QDialog* d) { Button(d, "cmdArray1")->click(); });
    // The dialog is cancelled, so frames and the dirty flag stay as they were.
    editor_.SetSelectedPicNotes(300);
    EXPECT_EQ(FrameOf(a), cRect(0, 0, 100, 159));
    EXPECT_FALSE(paper_.IsDirty());

    OnModal([](QDialog* d) {
        EXPECT_EQ(List(d, "cboNotesLocation")->currentIndex(), 1) << "the proposal: below";
        // The proposal shows below and 5 mm. The choice of index 9, 10 mm, is about 118 px, so 100
        // + 118 = 218.
        EXPECT_EQ(List(d, "cboNotesWidth")->currentIndex(), 4) << "59 pixels at 300 dpi: 5 mm";
        List(d, "cboNotesWidth")->setCurrentIndex(9);
        Keep(d, "pic-set-notes.png");
        Button(d, "cmdArray0")->click();
    });
    editor_.SetSelectedPicNotes(300);
    EXPECT_EQ(FrameOf(a), cRect(0, 0, 100, 218));
    EXPECT_EQ(FrameOf(b), cRect(300, 0, 100, 218));
    EXPECT_TRUE(paper_.IsDirty());

    // Nothing selected: no dialog opens.
    for (const auto& [index, pic] : paper_.Pics())
        if (index != 0) pic->UnSelectThis();
    // No OnModal handler is queued here, since with nothing selected the command opens no dialog.
    editor_.SetSelectedPicNotes(300);
}
