// The window's texts from the language catalogue, and the arrangement on every resize.
#include "mainwindow/frmMainNew.h"

#include <QGroupBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include "core/clsLanguage.h"
#include "mainwindow/LayoutPreviewBox.h"
#include "mainwindow/ListColumnFit.h"
#include "mainwindow/MainArrangement.h"
#include "mainwindow/MainListTexts.h"

namespace {

using Text = const std::string& (clsLanguage::*)() const;

// Calls the given catalogue getter on the object gLanguage returns and appends the suffix as
// written, so F_Main_M_LayoutEdit with "(&E)..." gives that entry's text followed by "(&E)...",
// where Qt reads "&E" as the E mnemonic.
QString Caption(Text key, const char* suffix = "") {
    return QString::fromStdString((gLanguage().*key)()) + QString::fromUtf8(suffix);
}

// The toolbar's height as designed (480 twips).
constexpr int kToolbarTwips = 480;

}  // namespace

// Each step reads the catalogue again, so calling this again relabels the whole window.
void frmMainNew::ApplyLanguage() {
    setWindowTitle(QString::fromStdString(gLanguage().S_ProductName()));
    FrameDevices->setTitle(Caption(&clsLanguage::F_Main_FrameD));
    FrameLayouts->setTitle(Caption(&clsLanguage::F_Main_FrameL));
    SetMenuCaptions();
    SetToolbarTexts();
    SetListColumnHeaders();
}

void frmMainNew::SetMenuCaptions() {
    using L = clsLanguage;
    // Each row pairs an action with its catalogue getter and the suffix appended to the text. Both
    // the MenuLayouts_New_L submenu and the MenuLayouts_New action get the same caption.
    const struct {
        QAction* item;
        Text key;
        const char* suffix;
    } captions[] = {
        {MenuLayouts->menuAction(), &L::F_Main_M_Layout, "(&L)"},
        {MenuLayouts_New_L->menuAction(), &L::F_Main_M_LayoutNew, "(&N)"},
        {MenuLayouts_New, &L::F_Main_M_LayoutNew, "(&N)"},
        {MenuLayouts_Edit, &L::F_Main_M_LayoutEdit, "(&E)..."},
        {MenuLayouts_Work, &L::F_Main_M_LayoutWork, "(&W)"},
        {MenuLayouts_DWorkAll, &L::F_Main_M_LayoutDWorkAll, ""},
        {MenuLayouts_WorkAll, &L::F_Main_M_LayoutWorkAll, ""},
        {MenuLayouts_Stop, &L::F_Main_M_LayoutStop, "(&S)"},
        {MenuLayouts_DStopAll, &L::F_Main_M_LayoutDStopAll, ""},
        {MenuLayouts_StopAll, &L::F_Main_M_LayoutStopAll, ""},
        {MenuLayouts_Del, &L::F_Main_M_LayoutDel, "(&D)"},
        {MenuLayouts_DDelAllPicHaveSave, &L::F_Main_M_LayoutDDelAll, ""},
        {MenuLayouts_DelAllPicHaveSave, &L::F_Main_M_LayoutDelAll, ""},
        {MenumDevice->menuAction(), &L::F_Main_M_Device, "(&D)"},
        {MenumDevices_Add, &L::F_Main_M_DeviceAdd, "(&N)..."},
        {MenumDevices_Edit, &L::F_Main_M_DeviceEdit, "(&E)..."},
        {MenumDevices_Del, &L::F_Main_M_DeviceDel, "(&D)"},
        {MenumDevices_Work, &L::F_Main_M_DeviceWork, "(&W)"},
        {MenumDevices_Stop, &L::F_Main_M_DeviceStop, "(&S)"},
        {MenumSeting->menuAction(), &L::F_Main_M_Seting, "&S"},
        {MenumParameters, &L::F_Main_M_Parameter, "(&P)..."},
        {MenumCFG->menuAction(), &L::F_Main_M_CFG, "(&M)"},
        {MenumCFG_Search, &L::F_Main_M_CFGSearch, "(&F)..."},
        {MenumHelp->menuAction(), &L::F_Main_M_Help, "(&H)"},
        {MenumHelp_Content, &L::F_Main_M_HelpContent, "(&C)..."},
        {MenumHelp_About, &L::F_Main_M_HelpAbout, "(&A)..."},
    };
    for (const auto& c : captions) c.item->setText(Caption(c.key, c.suffix));
    // The device submenu is rebuilt every time the menu captions are set.
    RebuildNewLayoutDeviceMenu();
}

void frmMainNew::SetToolbarTexts() {
    using L = clsLanguage;
    // Each entry names a toolbar button by its index in m_ToolButtons and gives the object names
    // and catalogue texts for the three entries of that button's drop-down menu.
    const struct {
        int index;
        const char* keys[3];
        Text texts[3];
    } entries[] = {
        {3, {"D1", "D2", "D3"}, {&L::F_Main_M_LayoutDel, &L::F_Main_M_LayoutDDelAll, &L::F_Main_M_LayoutDelAll}},
        {5, {"W1", "W2", "W3"}, {&L::F_Main_M_LayoutWork, &L::F_Main_M_LayoutDWorkAll, &L::F_Main_M_LayoutWorkAll}},
        {6, {"S1", "S2", "S3"}, {&L::F_Main_M_LayoutStop, &L::F_Main_M_LayoutDStopAll, &L::F_Main_M_LayoutStopAll}},
    };
    for (const auto& e : entries) {
        QMenu* menu = m_ToolButtons[e.index]->menu();
        // The menu is emptied first, so a second call replaces the three entries instead of adding
        // three more.
        menu->clear();
        for (int i = 0; i < 3; ++i) {
            QAction* entry = menu->addAction(Caption(e.texts[i]));
            const QString key = QString::fromLatin1(e.keys[i]);
            entry->setObjectName(key);
            // The index and key are captured by value, so the second entry of button 5, for
            // example, reports (5, "W2") when chosen.
            connect(entry, &QAction::triggered, this, [this, index = e.index, key] { Toolbar_ButtonMenuClick(index, key); });
        }
    }
    // Tooltips by button index. Buttons not listed here keep whatever tooltip they already have.
    const struct {
        int index;
        Text tip;
    } tips[] = {{1, &L::F_Main_M_LayoutNew}, {2, &L::F_Main_M_LayoutEdit}, {3, &L::F_Main_M_LayoutDel},
                {5, &L::F_Main_M_LayoutWork}, {6, &L::F_Main_M_LayoutStop}, {8, &L::F_Main_M_CFGSearch},
                {10, &L::F_Main_M_Help},      {11, &L::G_Exit}};
    for (const auto& t : tips) m_ToolButtons[t.index]->setToolTip(Caption(t.tip));
}

void frmMainNew::SetListColumnHeaders() {
    using L = clsLanguage;
    // The array bounds come from MainListTexts, so the header lists match the column counts
    // declared there: 19 device keys and 11 layout keys are given.
    static constexpr Text device[MainListTexts::kDeviceColumns] = {
        &L::F_Main_Gd_1,  &L::F_Main_Gd_2,  &L::F_Main_Gd_3,  &L::F_Main_Gd_4,  &L::F_Main_Gd_5,
        &L::F_Main_Gd_6,  &L::F_Main_Gd_7,  &L::F_Main_Gd_8,  &L::F_Main_Gd_9,  &L::F_Main_Gd_10,
        &L::F_Main_Gd_11, &L::F_Main_Gd_12, &L::F_Main_Gd_13, &L::F_Main_Gd_14, &L::F_Main_Gd_15,
        &L::F_Main_Gd_16, &L::F_Main_Gd_17, &L::F_Main_Gd_18, &L::F_Main_Gd_19};
    static constexpr Text layout[MainListTexts::kLayoutColumns] = {
        &L::F_Main_Gl_1, &L::F_Main_Gl_2, &L::F_Main_Gl_3, &L::F_Main_Gl_4,  &L::F_Main_Gl_5, &L::F_Main_Gl_6,
        &L::F_Main_Gl_7, &L::F_Main_Gl_8, &L::F_Main_Gl_9, &L::F_Main_Gl_10, &L::F_Main_Gl_11};
    // One list is reused for both views and is emptied between them.
    QStringList headers;
    for (Text key : device) headers.append(Caption(key));
    lvDevices->setHeaderLabels(headers);
    headers.clear();
    for (Text key : layout) headers.append(Caption(key));
    lvLayouts->setHeaderLabels(headers);
    // The rows were fitted when they were written; the new headers are fitted here.
    ListColumnFit::ToHeaders(lvDevices);
    ListColumnFit::ToHeaders(lvLayouts);
}

void frmMainNew::Form_Resize() {
    const QSize client = m_Client->size();
    // The toolbar spans the full client width at a fixed height converted from twips. That height
    // is also passed to Arrange, which lays out the frames below it.
    const int toolbarHeight = MainArrangement::Twips(kToolbarTwips);
    Toolbar->setGeometry(0, 0, client.width(), toolbarHeight);
    // Every frame, list and preview rectangle comes from the single Frames value computed for this
    // client size, so the widgets cannot disagree about the split.
    const MainArrangement::Frames f = MainArrangement::Arrange(client, toolbarHeight);
    FrameDevices->setGeometry(f.deviceFrame);
    lvDevices->setGeometry(f.deviceList);
    picLayoutPicBack->setGeometry(f.previewBack);
    picLayoutPic->setGeometry(f.previewPic);
    FrameLayouts->setGeometry(f.layoutFrame);
    lvLayouts->setGeometry(f.layoutList);
    // The preview boxes may have just changed size, so the thumbnail is drawn again to fit them.
    DrawLayoutThumbnail();
}
