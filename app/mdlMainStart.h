#pragma once
#include <QString>

#include <chrono>
#include <string>

// The start-up of the main program and its steps.
namespace mdlMain {

// Runs the program: refuses a second instance, loads the texts, starts imaging, prepares the
// data folder and the configuration, shows the main window and runs until it unloads. Returns
// the process's exit code. The caller has made the application object.
int Main();

// The program's version, "major.minor.revision" of the build's project version; Main makes it
// the application's version, which the about box shows.
QString ProgramVersion();

// Deletes the workers' day logs in infoFolder (ending in "/") whose names, without every
// "PicSave.txt" and then every "PicPrint.txt" (letter case counts), are a date YYYY-MM-DD more
// than two days before today. Only files directly in the folder; write-protected files stay;
// every failure is passed over.
void PurgeOldWorkerLogs(const std::string& infoFolder, std::chrono::year_month_day today);

// Creates the folders "Layout", "Info" and "DeviceP" in dataPath and "Icc" in appPath when they
// are missing, one level each (a missing dataPath gets none). Failures are passed over. An
// empty path stands for a folder that is not known, which gets nothing.
void EnsureDataFolders(const std::string& dataPath, const std::string& appPath);

}  // namespace mdlMain
