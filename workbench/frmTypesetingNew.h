#pragma once
#include <QDialog>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "workbench/FolderNotices.h"
#include "workbench/PlacedInSession.h"
#include "workbench/WorkbenchGeometry.h"
#include "workbench/clsPicNotes.h"
#include "workbench/TypesettingForm.h"
#include "workbench/UnTypesetPics.h"
#include "workbench/clsSheetEditor.h"

class QAction;
class QCheckBox;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStatusBar;
class QToolBar;
class QToolButton;
class QTreeWidget;
class clsDevices;
class clsLayout;
class ucPbPaper;
class ucPicList;
class PicListPlacing;
namespace LayoutSaving {
struct Check;
}

// The layout workbench: the full-screen modal window in which the operator composes one layout
// of one device. The picture browser shows a picture folder; double-clicked pictures go onto
// the sheet through the layout engine; the sheet's requests (turn, delete, drag, notes) are
// answered by the sheet editor; the layout is stored through the main window, which also sends
// it for output. The window always holds one layout, the main window's current layout when it
// was taken: a new record, or a copy of a stored one.
class frmTypesetingNew : public QDialog, public TypesettingForm, private SheetEditorHost {
    Q_OBJECT

public:
    explicit frmTypesetingNew(QWidget* parent = nullptr);
    ~frmTypesetingNew() override;

    // ---- Public members ----
    // The note settings of the pictures placed next.
    clsPicNotes& CurPicNotes();
    int16_t CurDeviceIdx() const override { return m_CurDeviceIdx; }
    // The sizing dialog's answer: 0 own pixels, 1 scaled to the device's resolution.
    void SetReturnTypesettingFlag(int16_t flag) { m_TypesettingFlag = flag; }
    // Removes every placed picture, asking first when ask.
    void ClearPaper(bool ask) override;
    // Makes path the current folder and shows its pictures; "" forgets the last folder asked for.
    void LoadPicList(const std::string& path) override;
    // Puts the main window's current (stored) layout on a freshly prepared sheet.
    void LoadOldLayout() override;
    // A new empty layout for the device at position idx (-1: the current device); ok tells
    // whether the window holds it now.
    void ChangeDevice(int16_t idx, bool& ok) override;
    std::string GetCurDeviceInPath() const override;
    // Adds a folder to the history; true when it is there afterwards.
    bool AddLsJl(const std::string& path) override;
    bool PaperIsEmpty() const override;
    bool PaperIsDirty() const override;

    // ---- State, for the dialogs and tests ----
    const std::shared_ptr<clsLayout>& Layout() const { return m_Layout; }
    int16_t CopyNum() const { return m_CopyNum; }
    int16_t TypesettingFlag() const { return m_TypesettingFlag; }
    const std::string& InPath() const { return m_InPath; }
    const std::string& ErrInfo() const { return m_ErrInfo; }
    ucPbPaper* PbPaper() const { return PbPaper_; }
    ucPicList* PicList() const { return PicList_; }
    clsSheetEditor& Editor() { return *m_Editor; }
    // Text of status panel 1, 2 or 3.
    QString StatusText(int panel) const;
    // The history's folders in order.
    std::vector<std::string> LsJlPaths() const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // ---- Life cycle, sheet, layouts, status (frmTypesetingNew.cpp) ----
    void Form_Load();
    QRect ScreenGeometry() const;
    QSize FrameSize() const;
    void Form_Resize();
    bool Form_QueryUnload();
    void Form_Unload();
    void ShowNotesStatus();
    void ShowLayoutStatus() override;
    void ShowDeviceInfo();
    // The device's proposed name for a new layout, past the names whose sheet file is taken.
    std::string ProposedName(clsDevices& devices) const;
    void ReleaseEngine();
    void CreateEngine(int PixelWidth, int PixelHeight);
    void InitPaper();
    // The layout's sheet fitted into the sheet area as it is now, and placed there.
    WorkbenchGeometry::PaperFit FitPaperIntoArea() const;
    void PlacePaper(const WorkbenchGeometry::PaperFit& fit);
    void LoadOldLayoutDetails(bool& ok);
    void FillTypesettingFlagList();
    void FillInsertFlagList();
    void cboInsertFlag_Click();
    void chkAutoCut_Click();
    void ResetPicNotes();

    // ---- Controls, texts and arrangement (frmTypesetingNewControls.cpp) ----
    void CreateControls();
    QToolButton* AddCommand(const char* key, bool dropDown);
    void SetCaptions();
    void SetMenuTexts();
    void SetToolbarTexts();
    void ArrangeControls();

    // ---- Commands, keys, menus, closing (frmTypesetingNewCommands.cpp) ----
    // Runs one handler of an operator's action: pixel arithmetic outside 32 bits ends it with
    // an error message instead of leaving the event loop.
    void Guarded(const std::function<void()>& handler);
    void ShowSizeOverflow() override;
    void AskPicNotes(clsPicNotes& Notes) override;
    void Toolbar_ButtonClick(const QString& key);
    void Toolbar_ButtonDropDown(const QString& key);
    void Toolbar_ButtonMenuClick(const QString& key, int entry);
    bool Form_KeyDown(QKeyEvent* event);
    void Form_KeyUp(QKeyEvent* event);
    void txtCopyNum_LostFocus();
    bool HaveSelection() const;
    bool UnsavedSheet() const;
    void Menu_Rotation_Click();
    void Menu_Del_Click();
    void Menu_Info_Click();
    void Menu_Show_Click();
    void Menu_NewLayout_Click();
    void Menu_ClearLayout_Click();
    void Menu_SaveAll_Click();
    void NotesForNextPictures();
    bool CanExit();
    void ShowMenu(const SheetMenuState& State) override;

    // ---- Placing (frmTypesetingNewPlace.cpp) ----
    void PicList_DbClick();
    // Return in the browser places its selection as a double click does; true when it was that.
    bool PicList_KeyEvent(QObject* watched, QEvent* event);
    // Places the browser's selected pictures; ctrl tries each copy turned first.
    void PlaceSelectedPics(bool ctrl);

    // ---- Saving (frmTypesetingNewSave.cpp) ----
    void SaveLayout(bool onlyInfo);
    // Whether the image-file layout may be stored over what stands at its sheet's file: asks
    // before a file it did not write, refuses a folder; keeps in the layout what it may replace.
    bool KeepOutputFile(const LayoutSaving::Check& check);
    bool BuildLayoutRecord();
    bool SaveLayoutPicture();

    // ---- Picture folders and history (frmTypesetingNewHistory.cpp) ----
    void ConnectHistory();
    void SelectPicFolder(bool browse);
    void cmdPath_Click();
    // The history list's mouse: a click loads a folder, another button opens menuDel, a move
    // sets the tooltip. False: the list handles the event as usual too.
    bool lvLsJl_MouseEvent(QObject* watched, QEvent* event);
    // The history list's keys: Return loads the highlighted entry as a click does, while the
    // arrows only move the highlight; leaving the list puts the highlight back on the folder
    // shown. True when the event was used up.
    bool lvLsJl_KeyEvent(QObject* watched, QEvent* event);
    // LoadPicList but for the highlight, which it sets afterwards.
    void ShowPicFolder(const std::string& path);
    // Tells what the browser's last load left out and could not keep, unless told before.
    void TellFolderNotices();
    // Empties the browser; the next request of any folder loads again.
    void ClearPicFolder();
    // Highlights the history entry of the folder the browser shows, or none when it has none.
    void MarkShownFolder();
    void menuDel_Del_Click();
    void menuDel_DelAll_Click();
    // The search for unplaced pictures, over this window.
    void ShowUnTypeSetting();
    UnTypesetPics::Found ListUnTypesetPics(const std::string& folder) const;
    UnTypesetPics::Found ListAllUnTypesetPics() const;  // over every folder of the history list
    // Shows the unplaced pictures and the folders that could not be read under caption; true when
    // there are neither or OK was chosen.
    bool AgreeToLeaveUnplaced(const UnTypesetPics::Found& found, const std::string& caption);
    void DelPicCopy(const std::string& PathFileName) override;

    // ---- Fields ----
    std::string m_InPath;
    int16_t m_CopyNum = 1;
    std::shared_ptr<clsLayout> m_Layout;
    int16_t m_CurDeviceIdx = 0;
    int16_t m_TypesettingFlag = 0;
    std::string m_ErrInfo;
    bool storeFailShown_ = false;  // the last save's failed store was told by the main window
    std::unique_ptr<clsPicNotes> m_PicNotes;
    bool m_CtrlDown = false;
    bool m_MouseCtrl = false;  // Ctrl held in the last mouse press or double click in the window
    std::string m_LastListPath;
    std::string m_ShownPath;  // the folder the browser shows, as it was asked for; "" when empty
    FolderNotices m_FolderNotices;  // of this session, which ends with the window
    PlacedInSession m_PlacedInSession;
    bool m_SetUp = false;
    bool m_Arranged = false;  // the set-up has arranged the controls: later sizes rearrange them
    bool m_Closing = false;  // closed by the program: no second question

    // ---- Controls ----
    ucPicList* PicList_ = nullptr;
    QWidget* picBack = nullptr;
    QWidget* picPaperBack = nullptr;
    ucPbPaper* PbPaper_ = nullptr;
    QStatusBar* StatusBar = nullptr;
    std::array<QLabel*, 3> StatusPanels{};
    QComboBox* cboTypesettingFlag = nullptr;
    QComboBox* cboInsertFlag = nullptr;
    QString cboInsertFlagTag;
    std::array<QCheckBox*, 2> chkAutoCut{};
    QLabel* txtOutPathCaption = nullptr;
    QLineEdit* txtOutPath = nullptr;
    QPushButton* cmdPath = nullptr;
    QLabel* txtLayoutNameCaption = nullptr;
    QLineEdit* txtLayoutName = nullptr;
    QLabel* txtCopyNumCaption = nullptr;
    QLineEdit* txtCopyNum = nullptr;
    QLabel* lblLsJl = nullptr;
    QTreeWidget* lvLsJl = nullptr;
    std::array<QWidget*, 2> CoolBar{};
    std::array<QToolBar*, 6> Toolbar{};
    std::map<QString, QToolButton*> m_Buttons;       // Toolbar(0) by key
    std::map<QString, QMenu*> m_ButtonMenus;         // drop-down menus by button key
    QMenu* Menu = nullptr;
    QAction* Menu_Rotation = nullptr;
    QAction* Menu_Del = nullptr;
    QAction* Menu_Info = nullptr;
    QAction* Menu_Show = nullptr;
    QAction* Menu_NewLayout = nullptr;
    QAction* Menu_ClearLayout = nullptr;
    QAction* Menu_SaveAll = nullptr;
    QMenu* menuDel = nullptr;
    QAction* menuDel_Del = nullptr;
    QAction* menuDel_DelAll = nullptr;

    std::unique_ptr<clsSheetEditor> m_Editor;  // made with the sheet
    std::unique_ptr<PicListPlacing> m_Placing;  // the browser as placing sees it
};
