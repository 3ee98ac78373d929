#pragma once
#include <string>

// Where things are: the program's data folder and the user's standard folders. Every
// property is worked out anew on each read. Folders have no trailing "/" except TempPath;
// a folder this platform has no counterpart for, or that cannot be found, reads as "".
class clsPath {
public:
    std::string WinPath() const;
    std::string Sys32Path() const;
    std::string TempPath() const;       // ends in "/"
    std::string DeskTopPath() const;
    std::string SendToPath() const;
    std::string DocPath() const;
    std::string StartMenuPath() const;
    std::string ProgramsPath() const;   // the user's application launchers
    std::string StartUpPath() const;    // the user's autostart folder
    std::string FavoritesPath() const;
    std::string LastOpenPath() const;
    std::string NetHoodPath() const;
    std::string FontsPath() const;
    std::string CookiesPath() const;
    std::string HistoryPath() const;
    std::string PageTmpPath() const;    // the user's cache folder
    std::string ShellNewPath() const;
    std::string AppDataPath() const;    // $XDG_DATA_HOME, else ~/.local/share
    std::string PrintHoodPath() const;
    // AppDataPath + "/Quorvel"; "" when no application-data folder can be found, so the
    // program never falls back to a folder at the root of the file system.
    std::string MyDataPath() const;

    // Whether MyDataPath is known; the start-up reports the failure when it is not.
    bool HasMyDataPath() const { return !MyDataPath().empty(); }
};

// The process's one folder object.
clsPath& gPath();
