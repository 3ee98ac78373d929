// The workbench's lists filled from the settings file: opening shows and uses what is stored and
// writes nothing back.
#include <QComboBox>

#include <fstream>
#include <sstream>

#include "WorkbenchFixture.h"
#include "core/mdlCFG.h"

namespace wbtest {
namespace {

// Reads the file in binary mode, so the \r\n line ends written by Store compare byte for byte.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class StoredSettings : public WorkbenchTest {
protected:
    // a.jpg (150 x 100) and d.jpg (80 x 80) are the two photos the direction check places; the
    // device is 6 x 4 at 100 dpi.
    void SetUp() override {
        WorkbenchTest::SetUp();
        Photo("a.jpg", 150, 100);
        Photo("d.jpg", 80, 80);
        device = AddDevice(100, 6, 4, 1);
        LoadMain();
    }
    // Config.ini with the direction and the sizing rule, read as the start-up reads it.
    void Store(int direction, int rule) {
        ASSERT_TRUE(testsupport::WriteFile(mdlMain::gConfigFile,
                                           "[PbAllow]\r\nAllowTypesettingFlag=1\r\nAllowAotoCut=1\r\n"
                                           "[TypesettingFlag]\r\nTypesettingFlag=" + std::to_string(rule) +
                                               "\r\n[PbDirection]\r\nDirection=" + std::to_string(direction) + "\r\n"));
        mdlMain::LoadConfig();
        // Checking gPbDirection confirms that LoadConfig took the file just written, not an
        // earlier value.
        ASSERT_EQ(mdlMain::gPbDirection, direction);
    }
    int32_t device = 0;
};

TEST_F(StoredSettings, OpeningShowsAndUsesTheStoredChoicesAndWritesNothing) {
    struct Case {
        int direction, rule;
        bool stored;  // the workbench on a stored layout rather than a new one
    };
    // Each direction (0, 1) meets each rule (0, 2) once, on a new layout and on a stored one.
    const Case cases[] = {{1, 0, false}, {0, 2, false}, {1, 2, true}, {0, 0, true}};
    int32_t storedId = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "direction " << c.direction << ", rule " << c.rule
                                          << (c.stored ? ", stored layout" : ", new layout"));
        // The stored layout is made once, at the first stored case, and reused by the later one;
        // S2 stores without sending.
        if (c.stored && storedId == 0) {
            frmTypesetingNew& w = OpenOnFolder(device);
            DoubleClick(w, "d.jpg");
            w.findChild<QAction*>("S2")->trigger();
            storedId = LastLayoutId();
            ASSERT_GT(storedId, 0);
            wb.reset();
        }
        Store(c.direction, c.rule);
        // The snapshot is taken after Store, so any later difference can only come from opening
        // the workbench.
        const std::string before = Bytes(mdlMain::gConfigFile);

        frmTypesetingNew& w = c.stored ? OpenStored(storedId) : Open(device);
        // The stored direction and rule are the combo boxes' indices as they stand.
        EXPECT_EQ(Child<QComboBox>(&w, "cboInsertFlag")->currentIndex(), c.direction);
        EXPECT_EQ(w.Editor().InsertPoints().InsertFlag(), c.direction);
        EXPECT_EQ(Child<QComboBox>(&w, "cboTypesettingFlag")->currentIndex(), c.rule);
        EXPECT_EQ(mdlMain::gPbDirection, c.direction);
        EXPECT_EQ(Bytes(mdlMain::gConfigFile), before);

        // The engine places by the stored direction: beside the first picture, or below it.
        if (!c.stored) {
            // Open, unlike OpenOnFolder, shows no folder, so the photos are loaded before they can
            // be double-clicked.
            w.LoadPicList(folder.PicPath());
            DoubleClick(w, "a.jpg");
            DoubleClick(w, "d.jpg");
            std::vector<cRect> frames;
            for (const auto& [index, pic] : w.PbPaper()->Pics())
                if (index != 0) frames.push_back(pic->Frame());
            ASSERT_EQ(frames.size(), 2u);
            // a.jpg lies at (0, 0) with size 150 x 100, so d.jpg goes to x = 150 when the
            // direction is 1, and to y = 100 when it is 0.
            EXPECT_EQ(frames[1], c.direction == 1 ? cRect(150, 0, 80, 80) : cRect(0, 100, 80, 80));
            EXPECT_EQ(Bytes(mdlMain::gConfigFile), before);
            // Empties the sheet before the workbench is closed below, so the next case starts with
            // no pictures placed.
            w.ClearPaper(false);
        }
        wb.reset();
    }
    EXPECT_TRUE(messages.empty()) << ::testing::PrintToString(messages);
}

}  // namespace
}  // namespace wbtest
