#pragma once
// One operator's session with the real program: a desktop of its own, folders of its own (home,
// XDG folders, photos, output), a database made by the installation helper as scripts/run
// makes it, a cups-pdf queue of its own, and the program started from the program folder.
// Every wait is on something the operator would see: a window, a file, a stored row.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "Desktop.h"
#include "platform/db/RecordSet.h"
#include "platform/printing/CupsTestSupport.h"
#include "support/TempDir.h"

namespace e2e {

// One thing the operator does on the keyboard: a key chord or a text typed.
struct Key {
    std::string chord;
    int times = 1;
};
struct Text {
    std::string text;
};
using Input = std::variant<Key, Text>;

class Operator : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program as an operator starts it; waits for its main window.
    void StartProgram();
    // Alt+F4 on the main window; waits until the program has ended with code 0.
    void CloseProgram();
    pid_t Pid() const { return program_ ? program_->pid() : -1; }

    // Waits for a window of the program by its exact title, other than those given; fails the
    // test without one.
    std::string Window(const std::string& title, const std::vector<std::string>& others = {},
                       std::chrono::seconds limit = 120s);
    // The keys and texts, in order, to the window, which is activated first; menus and dialogs
    // they open take the rest.
    void Do(const std::string& window, const std::vector<Input>& inputs);
    // The keys and texts to whatever has the focus now (a menu just opened, say).
    void Press(const std::vector<Input>& inputs);
    // A screenshot of the window (or of the whole screen) under <build>/e2e.
    void Shot(const std::string& name, const std::string& window = {});

    // Rows of the program's database (a connection of the test's own; the program keeps its own).
    db::RecordSet Rows(const std::string& sql);
    // Waits until Check holds over the rows of Sql; the last rows either way.
    db::RecordSet WaitRows(const std::string& sql, const std::function<bool(const db::RecordSet&)>& check,
                           std::chrono::seconds limit = 300s);

    std::string ProgramLog() const;

    testsupport::TempDir tmp;
    std::string home = tmp.file("home");
    std::string dataHome = home + "/.local/share";
    std::string runtime = tmp.file("run");
    std::string photos = tmp.file("photos");
    std::string output = tmp.file("sheets");
    std::string shots;  // <build>/e2e
    cupstest::TestQueue queue{"E2E"};
    std::unique_ptr<Desktop> desktop;
    std::string mainWindow;

private:
    std::unique_ptr<programtest::Child> program_;
    int starts_ = 0;
};

}  // namespace e2e
