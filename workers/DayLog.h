#pragma once
#include <ctime>
#include <string>

// A worker's day log: one plain-text file per day in the "Info" folder of the main program's
// data folder, named by the date and "PicPrint.txt" or "PicSave.txt". Every line is written
// with CR LF and the file is opened and closed for each line. The worker never creates the
// folder and never reports a failed write: the job goes on without the line.
class DayLog {
public:
    // mainAppDataPath: the data folder, with or without a trailing "/"; fileSuffix:
    // "PicPrint.txt" or "PicSave.txt".
    DayLog(std::string mainAppDataPath, std::string fileSuffix);

    // The file of the day of `when` (local time): "<data>/Info/YYYY-MM-DD<suffix>".
    std::string FileName(std::time_t when) const;
    // Appends text and CR LF to today's file, creating the file when it is missing; a line end
    // inside the text is written as CR LF too.
    void WriteLog(const std::string& text) const;

    // The first line of a job: the local date and time followed by 29 "=".
    static std::string JobHeader(std::time_t when);

private:
    std::string folder_;
    std::string suffix_;
};
