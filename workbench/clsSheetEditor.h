#pragma once
#include <QMetaObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "workbench/SheetEngine.h"
#include "workbench/clsPicNotes.h"

class ucPbPaper;

// Which entries of the sheet's popup menu are enabled.
struct SheetMenuState {
    bool Rotation = false;
    bool Del = false;
    bool Info = false;
    bool Show = false;
    bool NewLayout = false;
    bool ClearLayout = false;
    bool SaveAll = false;
    bool operator==(const SheetMenuState&) const = default;
};

// The menu opened on the empty sheet: the picture entries follow whether anything is selected.
SheetMenuState LayoutMenuState(bool AnySelected);
// The menu opened on a picture: viewing the picture needs exactly one selected.
SheetMenuState PicMenuState(int SelectedCount);

// What the sheet editor needs of the picture browser and of the workbench window.
class SheetEditorHost {
public:
    virtual ~SheetEditorHost() = default;
    // One copy of the picture fewer lies on the sheet.
    virtual void DelPicCopy(const std::string& PathFileName) = 0;
    // The sheet changed: refresh the sheet status panel.
    virtual void ShowLayoutStatus() = 0;
    // Open the popup menu at the mouse with these entries enabled.
    virtual void ShowMenu(const SheetMenuState& State) = 0;
    // The note dialog for the selected pictures, seeded with Notes (millimetres); the choice is
    // written back, NotesLocation -1 when the operator cancelled.
    virtual void AskPicNotes(clsPicNotes& Notes) = 0;
    // A request ended because its pixel arithmetic left 32 bits; what went before it stays.
    virtual void ShowSizeOverflow() = 0;
};

// The workbench's answers to the sheet's requests: it asks the layout engine whether a turn,
// a drag step, a deletion or a note change fits, records it in the engine and then tells the
// sheet to show it, keeping the engine's sub-pictures and the sheet's pictures in step through
// each picture's BaseClsID. ConnectSheet wires the sheet's signals to the handlers; the window
// runs the popup menu's entries through the same handlers.
class clsSheetEditor {
public:
    clsSheetEditor(ucPbPaper& PbPaper, SheetEditorHost& Host);
    ~clsSheetEditor();
    clsSheetEditor(const clsSheetEditor&) = delete;
    clsSheetEditor& operator=(const clsSheetEditor&) = delete;

    // A new engine for a sheet of PixelWidth x PixelHeight pixels: IDs start again at 0 and
    // the candidate corners at (0, 0). The sheet is configured by the caller with SubPics().
    void CreateEngine(int PixelWidth, int PixelHeight, int16_t InsertFlag);
    void ReleaseEngine();
    bool HaveEngine() const { return engine_ != nullptr; }
    // nullptr until CreateEngine.
    SheetEngine* Engine() { return engine_.get(); }
    clsPaper& Paper() { return engine_->Paper; }
    clsSubPicSet& SubPics() { return engine_->SubPics; }
    clsInsertPointSet& InsertPoints() { return engine_->InsertPoints; }
    clsTypesetting& Typesetting() { return engine_->Typesetting; }

    // Connects every request signal of the sheet to its handler below; once. A handler whose
    // pixel arithmetic leaves 32 bits ends with the host's ShowSizeOverflow.
    void ConnectSheet();

    void PbPaper_LayoutAskMenu();
    void PbPaper_PicAskMenu();
    // Deletes every selected picture, without a question.
    void PbPaper_PicAskDel();
    // Turns every selected picture that has room, in place or at the first corner that fits.
    void PbPaper_PicAskRotation();
    // One drag step: X, Y is the displacement asked for the selected group.
    void PbPaper_PicMouseLeftMove(int Index, int X, int Y);
    void PbPaper_PicMouseLeftUp(int Index, double X, double Y);

    int SelectedPicCount() const;

    // The note change of the selected pictures: proposes their common strip through the host's
    // note dialog and gives each the chosen strip where it has room. Dpi is the device's resolution.
    void SetSelectedPicNotes(int16_t Dpi);
    // The proposal in millimetres; NotesLocation -1 when nothing is selected.
    clsPicNotes ProposeSelectedPicNotes(int16_t Dpi) const;
    // Gives each selected picture the strip of Choice (millimetres) where the engine finds room.
    void ApplySelectedPicNotes(const clsPicNotes& Choice, int16_t Dpi);

private:
    std::vector<int> SelectedIndexes() const;
    void Guarded(const std::function<void()>& handler);
    void MoveGroup(const std::vector<int>& Order, int dx, int dy);

    ucPbPaper& paper_;
    SheetEditorHost& host_;
    std::unique_ptr<SheetEngine> engine_;
    std::vector<QMetaObject::Connection> connections_;
};
