/*
 * Checks that the global path object derives its per-user folders from the environment at each
 * call. XDG_DATA_HOME, HOME, TMPDIR, XDG_CONFIG_HOME and XDG_CACHE_HOME are set through ScopedEnv,
 * and the folders are then read back from gPath(). The cases pin down the fallback rules and where
 * trailing slashes are trimmed or added.
 */
#include "core/clsPath.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

using testsupport::ScopedEnv;

namespace {

// An XDG_DATA_HOME that is empty or relative is ignored in favour of $HOME/.local/share, and
// trailing slashes on either variable never reach the result.
TEST(Folders, DataFolderFollowsXdgDataHome) {
    struct {
        const char* xdg;
        const char* home;
        std::string appData;
    } cases[] = {
        {"/home/ann/.data", "/home/ann", "/home/ann/.data"},
        {"/home/ann/.data//", "/home/ann", "/home/ann/.data"},
        {"", "/home/ann", "/home/ann/.local/share"},
        {"relative/dir", "/home/ann", "/home/ann/.local/share"},
        {"", "/home/ann/", "/home/ann/.local/share"},
    };
    for (const auto& c : cases) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        const clsPath& p = gPath();
        EXPECT_EQ(p.AppDataPath(), c.appData) << c.xdg;
        EXPECT_EQ(p.MyDataPath(), c.appData + "/Quorvel") << c.xdg;
        EXPECT_TRUE(p.HasMyDataPath());
    }
}

TEST(Folders, DataFolderIsNeverAtTheRoot) {
    // Without a usable $HOME the user's entry in the password database gives the home.
    ScopedEnv xdg("XDG_DATA_HOME", "/");
    ScopedEnv home("HOME", "");
    const std::string data = gPath().MyDataPath();
    EXPECT_NE(data, "/Quorvel");
    EXPECT_EQ(gPath().HasMyDataPath(), !data.empty());
    if (!data.empty()) {
        EXPECT_EQ(data.front(), '/');
        // Eight is the length of "/Quorvel", so this compares the last path element.
        EXPECT_EQ(data.substr(data.size() - 8), "/Quorvel");
    }
}

TEST(Folders, TrailingSeparators) {
    ScopedEnv tmp("TMPDIR", "/var/tmp");
    ScopedEnv home("HOME", "/home/ann");
    ScopedEnv xdg("XDG_DATA_HOME", "");
    ScopedEnv config("XDG_CONFIG_HOME", "");
    ScopedEnv cache("XDG_CACHE_HOME", "/c/");
    const clsPath& p = gPath();
    // TMPDIR gains a trailing slash here, while PageTmpPath below trims "/c/" to "/c", so the two
    // folders follow opposite conventions.
    EXPECT_EQ(p.TempPath(), "/var/tmp/");
    EXPECT_EQ(p.StartUpPath(), "/home/ann/.config/autostart");
    EXPECT_EQ(p.PageTmpPath(), "/c");
    EXPECT_EQ(p.FontsPath(), "/home/ann/.local/share/fonts");
    EXPECT_EQ(p.ProgramsPath(), "/home/ann/.local/share/applications");
    for (const std::string& f : {p.DeskTopPath(), p.DocPath()}) {
        // Only the home prefix is fixed for these two: rfind(..., 0) returning 0 means the string
        // starts with it.
        EXPECT_EQ(f.rfind("/home/ann/", 0), 0u) << f;
        EXPECT_NE(f.back(), '/') << f;
    }
    // No counterpart on this platform.
    for (const std::string& f : {p.WinPath(), p.Sys32Path(), p.SendToPath(), p.StartMenuPath(), p.FavoritesPath(),
                                 p.LastOpenPath(), p.NetHoodPath(), p.CookiesPath(), p.HistoryPath(),
                                 p.ShellNewPath(), p.PrintHoodPath()})
        EXPECT_EQ(f, "");
}

}  // namespace
