// What interrupted jobs of a deleted image-file layout left under its hidden names beside its sheet:
// brought back, brought to sight, removed or named once the layout is gone, since no job of it will
// come. Real files in a folder of their own, the station's marks read from a real database, the
// delivered texts.
#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/clsLanguage.h"
#include "model/DeletedLayoutFiles.h"
#include "model/SheetFile.h"
#include "model/clsLayout.h"
#include "platform/files/ContentDigest.h"
#include "platform/files/FileLock.h"
#include "platform/files/HiddenLeft.h"
#include "platform/files/HiddenNames.h"
#include "tools/HeldDatabase.h"
#include "tools/TestDataFolder.h"

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;
using Folder = std::map<std::string, std::string>;  // name: content

constexpr int32_t kLayout = 12;

std::string DigestOf(const std::string& text) {
    files::ContentDigest digest;
    digest.Add(text.data(), text.size());
    return digest.Hex();
}

class DeletedLayoutFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Ok());
        connection = data.Open();
        ASSERT_TRUE(connection);
        std::string why;
        ASSERT_TRUE(RecordStationMark(*connection, why)) << why;
        StationMarks marks;
        ASSERT_TRUE(LoadStationMarks(*connection, marks, why)) << why;
        mark = LayoutHiddenMark(marks.Current, kLayout);
        ASSERT_TRUE(gLanguage().LoadLanguage(testdb::ProgramFolder() + "/Language.ini"));
        ::mkdir(out.c_str(), 0755);
    }

    // The layout as its row held it: an image-file layout whose sheet is out + name.
    clsLayout Layout(const std::string& kept = {}) const {
        clsLayout l;
        l.LayoutId = kLayout;
        l.Name = "(1)240305-1";
        l.OutPath = out;
        l.SheetFileId = kept;
        return l;
    }
    // Deletes the layout's files as the window does after its row went.
    std::string Delete(const clsLayout& l, bool printer = false) {
        std::vector<DeletedSheet> sheets;
        if (const auto sheet = DeletedSheet::Of(l, printer)) sheets.push_back(*sheet);
        DeletedLayoutFiles files;
        files.ClearAll(*connection, sheets);
        return files.Message();
    }
    // Every file in the output folder with its content.
    Folder Contents() const {
        Folder found;
        DIR* dir = ::opendir(out.c_str());
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
            if (entry->d_name[0] != '.' || (entry->d_name[1] && entry->d_name[1] != '.'))
                found[entry->d_name] = ReadFile(out + entry->d_name);
        if (dir) ::closedir(dir);
        return found;
    }
    static std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
    // A file under a carrying name, whose name carries the digest of a new sheet it does not hold:
    // what an exchange took out of the sheet's name.
    std::string TakenOut(const std::string& content) const {
        const std::string hidden = files::HiddenName(out, mark, DigestOf("the new sheet"));
        EXPECT_TRUE(WriteFile(hidden, content));
        return hidden;
    }
    std::string Heading() const {
        return "Interrupted jobs of the deleted layout \"(1)240305-1\" had left files hidden beside its sheet \"" +
               sheet + "\":\n";
    }

    testdb::TestDataFolder data;
    std::unique_ptr<db::Connection> connection;
    std::string mark;
    testsupport::TempDir tmp;
    const std::string out = tmp.str() + "/out/";
    const std::string sheet = out + "(1)240305-1.Jpg";
    const std::string kept = "(1)240305-1 (kept).Jpg";
};

// Each case makes what the interrupted jobs left, the layout's row as it was, and what the message
// and the folder afterwards must be.
TEST_F(DeletedLayoutFilesTest, WhatJobsLeftHiddenIsBroughtBackOrNamed) {
    struct Outcome {
        clsLayout layout;
        std::string message;
        Folder folder;
        bool printer = false;
    };
    const struct {
        const char* name;
        std::function<Outcome()> make;
    } cases[] = {
        {"a lab's file taken out of the sheet's name comes back to the free path",
         [&]() -> Outcome {
             const std::string hidden = TakenOut("the lab's file");
             return {Layout(),
                     Heading() + "The file hidden as \"" + hidden + "\" had stood at that path and is back there.",
                     {{NameOf(sheet), "the lab's file"}}};
         }},
        {"a lab's file taken out of the sheet's name goes beside another file at the path",
         [&]() -> Outcome {
             const std::string hidden = TakenOut("the lab's file");
             WriteFile(sheet, "another file");
             return {Layout(),
                     Heading() + "The file hidden as \"" + hidden + "\" had stood at that path and is now beside it as \"" +
                         out + kept + "\", as another file stands there.",
                     {{NameOf(sheet), "another file"}, {kept, "the lab's file"}}};
         }},
        {"the layout's own sheet, held while another file stands at the path, comes to sight beside it",
         [&]() -> Outcome {
             const std::string bytes = "the layout's sheet";
             const std::string held = files::HeldName(out, mark, bytes.size(), DigestOf(bytes));
             WriteFile(held, bytes);
             struct stat st {};
             ::lstat(held.c_str(), &st);
             WriteFile(sheet, "the lab's file");
             return {Layout(SheetFile::IdentityOf(st, DigestOf(bytes))),
                     Heading() + "The layout's sheet, held hidden while another file stands at that path, is now "
                                 "beside it as \"" + out + kept + "\".",
                     {{NameOf(sheet), "the lab's file"}, {kept, bytes}}};
         }},
        {"the layout's own sheet, hidden as an exchange began, comes back to the free path",
         [&]() -> Outcome {
             const std::string bytes = "the layout's sheet";
             const std::string hidden = TakenOut(bytes);
             struct stat st {};
             ::lstat(hidden.c_str(), &st);
             return {Layout(SheetFile::IdentityOf(st, DigestOf(bytes))),
                     Heading() + "The layout's sheet, which one of them had hidden, is back at that path.",
                     {{NameOf(sheet), bytes}}};
         }},
        {"a half picture of unknown origin stays and is named",
         [&]() -> Outcome {
             const std::string half = out + ".qv" + LayoutHiddenMark({}, kLayout) + "0a1b2c3d4e";
             WriteFile(half, "half a picture");
             return {Layout(),
                     Heading() + "\"" + half + "\" (14 bytes) is of unknown origin and stays hidden: look at it and "
                                 "move it away, or remove it.",
                     {{NameOf(half), "half a picture"}}};
         }},
        {"the record a job kept of the lab's file at the path goes, and nothing is said",
         [&]() -> Outcome {
             TakenOut("the lab's file");
             // A job's start brought the lab's file back and recorded that it is not the layout's.
             files::ClearHiddenLeft(sheet, mark, {});
             EXPECT_EQ(Contents().size(), 2u) << "the record is there";
             return {Layout(), "", {{NameOf(sheet), "the lab's file"}}};
         }},
        {"a printer layout has no sheet: its hidden names are not looked at",
         [&]() -> Outcome {
             const std::string hidden = TakenOut("the lab's file");
             return {Layout(), "", {{NameOf(hidden), "the lab's file"}}, true};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(out);
        ::mkdir(out.c_str(), 0755);
        const Outcome expected = c.make();
        EXPECT_EQ(Delete(expected.layout, expected.printer), expected.message);
        EXPECT_EQ(Contents(), expected.folder);
    }
}

// A file another process holds locked (a worker stopped and never ended) is left as it is and named;
// once that process let it go, the next look removes the half-written sheet.
TEST_F(DeletedLayoutFilesTest, AFileAnotherProcessHoldsIsLeftAndNamed) {
    const std::string writing = files::WritingName(out, mark);
    ASSERT_TRUE(WriteFile(writing, "a sheet being written"));
    {
        const files::LockedFile worker(writing);
        ASSERT_EQ(worker.State(), files::LockState::Held);
        EXPECT_EQ(Delete(Layout()), Heading() + "\"" + writing +
                                        "\" (21 bytes) is locked by another process, a worker that was stopped and "
                                        "never ended, and stays as it is: end that process, then look at the file "
                                        "and move it away, or remove it.");
        EXPECT_EQ(Contents(), (Folder{{NameOf(writing), "a sheet being written"}}));
    }
    EXPECT_EQ(Delete(Layout()), "");
    EXPECT_EQ(Contents(), Folder{});
}

// Where the station's marks cannot be read (here the database is another station's: the program
// has not started with it at this one), the message says that the hidden files could not be looked
// at, with the folder, the names to look for and the reason, and nothing in the folder is touched.
// Another program holding the database does not keep them from being read: its readers go on.
TEST_F(DeletedLayoutFilesTest, MarksThatCannotBeReadAreSaidWithWhereToLook) {
    const std::string hidden = TakenOut("the lab's file");
    const std::vector<DeletedSheet> sheets{*DeletedSheet::Of(Layout(), false)};
    DeletedLayoutFiles files;
    files.ClearAll(*connection, sheets, Station{"another-machine", "lab-b"});
    EXPECT_EQ(files.Message(),
              "The files that interrupted jobs of the deleted layout \"(1)240305-1\" may have left hidden beside its "
              "sheet could not be looked at, as this station's marks could not be read from the database. Look in the "
              "folder \"" + out + "\" for hidden files whose names match \".qv" + std::string(8, '?') +
                  "-12-*\", \".qv12-*\", and move them away or remove them. The database's reason:\nthe database '" +
                  data.DbFile() +
                  "' is not this station's: the program has not started with it here since it was made, upgraded, "
                  "copied or cloned");
    EXPECT_EQ(Contents(), (Folder{{NameOf(hidden), "the lab's file"}}));

    {
        testdb::HeldDatabase held(data.DbFile());
        ASSERT_TRUE(held.Held()) << held.Error();
        EXPECT_EQ(Delete(Layout()), Heading() + "The file hidden as \"" + hidden +
                                        "\" had stood at that path and is back there.");
    }
    EXPECT_EQ(Contents(), (Folder{{NameOf(sheet), "the lab's file"}}));
}

}  // namespace
