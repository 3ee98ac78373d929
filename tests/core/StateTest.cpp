/*
 * Checks that the state codes are the strings "1" to "6". GetName trims its argument, maps exactly
 * those codes to the loaded language's names, and returns any other text trimmed but otherwise
 * unchanged.
 */
#include "core/clsLanguage.h"
#include "core/clsState.h"

#include <gtest/gtest.h>

namespace {

TEST(State, CodesAndNames) {
    const clsState& s = gState();
    EXPECT_EQ(s.LayoutOver(), "1");
    EXPECT_EQ(s.PicOver(), "2");
    EXPECT_EQ(s.Working(), "3");
    EXPECT_EQ(s.Wait(), "4");
    EXPECT_EQ(s.Stoped(), "5");
    EXPECT_EQ(s.Interrupt(), "6");
    // gState() hands back the same object on every call.
    EXPECT_EQ(&gState(), &s);

    ASSERT_TRUE(gLanguage().LoadLanguage());
    const clsLanguage& t = gLanguage();
    struct {
        std::string code, name;
    } cases[] = {
        {"1", t.G_State_LayoutOver()},
        {"2", t.G_State_PicOver()},
        {"3", t.G_State_Working()},
        {" 4 ", t.G_State_Wait()},
        {"5", t.G_State_Stop()},
        {"6", t.G_State_Interrupt()},
        {"  Error loading picture 12 ", "Error loading picture 12"},
        {"", ""},
        {"7", "7"},
        {"04", "04"},
        {"4.0", "4.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(s.GetName(c.code), c.name) << "[" << c.code << "]";
    // "Waiting" is the wait-state text of the language that LoadLanguage loaded.
    EXPECT_EQ(s.GetName("4"), "Waiting");
}

}  // namespace
