// What a job reports: the files an interrupted job left hidden, told in a bounded text, and a report
// cut to what the channel to the program carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/Message.h"
#include "workers/HiddenLeftText.h"
#include "workers/WorkerJob.h"

namespace {

// The output file's path that every case passes as the sheet's path. The expected texts quote it,
// and its folder '/out/'.
const std::string kOut = "/out/X.Jpg";
const std::string kMark = "1a2b3c4d-7-";

// Builds a file hidden in '/out/' under '.qv', kMark and a number, with the second field as the
// path where the file now stands. For i = 3 the hidden path is '/out/.qv' + kMark + '0000000003'.
files::HiddenLeft::File Hidden(int i, const std::string& now) {
    return {"/out/.qv" + kMark + "000000000" + std::to_string(i), now};
}
// Wraps a hidden path in the single quotes the expected texts put around it.
std::string Quoted(const files::HiddenLeft::File& f) { return "'" + f.Hidden + "'"; }

TEST(HiddenLeftText, SaysWhereEachFileWasHiddenAndWhereItIsNow) {
    using File = files::HiddenLeft::File;
    // atPath now stands at kOut itself. The other two stand at numbered kept names beside it.
    const File atPath = Hidden(0, kOut), beside1 = Hidden(1, "/out/X (kept).Jpg"),
               beside2 = Hidden(2, "/out/X (kept 2).Jpg");
    const File stays = Hidden(3, "");
    // Giving the hidden path as the path where the file now stands is the case the text words as
    // having no name left to come back to and staying hidden.
    const File staysHidden{stays.Hidden, stays.Hidden};
    const std::string notKnown = " is not known to be this layout's sheet";
    // Expected both alone and as the first part of the mixed case. There the input lists beside1
    // before atPath, yet the text tells the file back at the path first and the files beside it
    // after "; ".
    const std::string backAtPath = "A file an interrupted job of this layout left hidden as " + Quoted(atPath) + notKnown +
                                   ": it is back at the output file's path '/out/X.Jpg'; move it away, or edit the "
                                   "layout and save it, answering Yes to replace it";
    struct Case {
        const char* what;
        std::vector<File> others;
        std::string text;
    };
    // Each case gives the files in Others and the whole text expected. No files gives the empty
    // text, and two beside switch the wording to "2 files ... are".
    const Case cases[] = {
        {"nothing", {}, ""},
        {"at the path", {atPath}, backAtPath},
        {"one beside", {beside1},
         "A file an interrupted job of this layout left hidden beside the output file '/out/X.Jpg'" + notKnown + ": " +
             Quoted(beside1) + " is kept as '/out/X (kept).Jpg'"},
        {"at the path and two beside", {beside1, atPath, beside2},
         backAtPath + "; 2 files an interrupted job of this layout left hidden beside the output file '/out/X.Jpg' "
                      "are not known to be this layout's sheet: " +
             Quoted(beside1) + " is kept as '/out/X (kept).Jpg', " + Quoted(beside2) + " is kept as '/out/X (kept 2).Jpg'"},
        {"one that stays hidden", {staysHidden},
         "A file an interrupted job of this layout left hidden beside the output file '/out/X.Jpg' has no name left to "
         "come back to and stays hidden: " +
             Quoted(staysHidden)},
        {"one that cannot be moved", {File{stays.Hidden, stays.Hidden, EIO}},
         "A file an interrupted job of this layout left hidden beside the output file '/out/X.Jpg' cannot be brought "
         "back to sight and stays hidden: " +
             Quoted(staysHidden) + " (Input/output error)"},
    };
    // SCOPED_TRACE puts the case's name on any failure. A fresh HiddenLeft per case keeps one
    // case's files out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::HiddenLeft left;
        left.Others = c.others;
        EXPECT_EQ(HiddenLeftText(kOut, left, kMark), c.text);
    }
}

// However many files there are, the text names the first few and says where the rest are.
TEST(HiddenLeftText, ALongListIsCutToItsFirstNamesAndSaysWhereTheRestAre) {
    files::HiddenLeft left;
    // Numbers the kept names from 1, so the first is '(kept 1)'. The text names three of the 2000
    // and sums the other 1997 under the '<n>' pattern.
    for (int i = 0; i < 2000; ++i) left.Others.push_back(Hidden(i, "/out/X (kept " + std::to_string(i + 1) + ").Jpg"));
    // Each of these has its hidden path as its current path, so all 1000 stay hidden. Their 'h'
    // names are the ones the expected list begins with: h0, h1, h2, then 997 more.
    for (int i = 0; i < 1000; ++i) left.Others.push_back({"/out/.qv" + kMark + "h" + std::to_string(i), "/out/.qv" + kMark + "h" + std::to_string(i)});
    const std::string text = HiddenLeftText(kOut, left, kMark);
    // Bounds the whole text, which shows the long lists are not written out in full.
    EXPECT_LT(text.size(), 1200u);
    EXPECT_NE(text.find("2000 files an interrupted job"), std::string::npos) << text;
    EXPECT_NE(text.find(" and 1997 more are kept beside it as '/out/X (kept <n>).Jpg'"), std::string::npos) << text;
    EXPECT_NE(text.find("1000 files an interrupted job of this layout left hidden beside the output file '/out/X.Jpg' "
                        "have no name left to come back to and stay hidden: '/out/.qv" + kMark + "h0', '/out/.qv" +
                        kMark + "h1', '/out/.qv" + kMark + "h2' and 997 more in the folder '/out/' whose names begin "
                        "with '.qv" + kMark + "'"),
              std::string::npos)
        << text;
}

// What stays under the layout's hidden names is named with its full path and size and what the
// operator may do: its own sheet, or the file the operator agreed to replace, held while another
// file stands at its path, files of unknown origin, and files another process holds locked or that
// cannot be locked; however many there are, the text names the first few and says where the rest
// are.
TEST(HiddenNamedText, NamesEachFileThatStaysWithItsPathAndSize) {
    using Standing = files::HiddenLeft::Standing;
    // A held sheet's path is kMark's hidden name with '-held-' and a 64-character tail. Its size
    // is told in bytes in the text.
    const Standing held{"/out/.qv" + kMark + "0000000000-held-" + std::string(64, 'a'), 2240003};
    // one carries a hidden name without kMark. Its size of 1 checks the singular "1 byte".
    const Standing half{"/out/.qv" + kMark + "1111111111", 799108}, one{"/out/.qv7-2222222222", 1};
    const std::string heldText = "This layout's own sheet is held hidden as '" + held.Path +
                                 "' (2240003 bytes) while another file stands at the output file's path '/out/X.Jpg': "
                                 "the next job of this layout that writes its sheet there removes it";
    const Standing locked{"/out/.qv" + kMark + "3333333333-writing", 4096},
        refused{"/out/.qv" + kMark + "4444444444-writing", 512, EBADF};
    // The predicate passed at the call below is true for this path only. That is what turns its
    // wording into the file the operator agreed to replace.
    const Standing agreed{"/out/.qv" + kMark + "3333333333-held-" + std::string(64, 'b'), 21};
    const std::string agreedText = "The file this layout may replace (the operator agreed to replace it) is held "
                                   "hidden as '" + agreed.Path + "' (21 bytes) while another file stands at the "
                                   "output file's path '/out/X.Jpg': the next job of this layout that writes its "
                                   "sheet there removes it";
    struct Case {
        const char* what;
        // One list for each group the text tells: held, unknown and in use.
        std::vector<Standing> held, unknown, inUse;
        std::string text;
    };
    // In "both held" the input lists agreed first, yet the expected text gives the own sheet
    // first. Two own sheets switch to "sheets" and "removes them".
    const Case cases[] = {
        {"nothing", {}, {}, {}, ""},
        {"the own sheet held", {held}, {}, {}, heldText},
        {"the file the operator agreed to replace held", {agreed}, {}, {}, agreedText},
        {"both held", {agreed, held}, {}, {}, heldText + "; " + agreedText},
        {"two own sheets held", {held, {held.Path + "2", 1}}, {}, {},
         "This layout's own sheets are held hidden as '" + held.Path + "' (2240003 bytes), '" + held.Path +
             "2' (1 byte) while another file stands at the output file's path '/out/X.Jpg': the next job of this "
             "layout that writes its sheet there removes them"},
        {"a file another process holds locked", {}, {}, {locked},
         "A file under this layout's hidden names beside the output file '/out/X.Jpg' is locked by another process, a "
         "job of this layout still running or a worker that was stopped and never ended, and is left as it is: '" +
             locked.Path + "' (4096 bytes); where no job of this layout runs, end that process"},
        {"a file whose lock the file system refuses", {}, {}, {refused},
         "A file under this layout's hidden names beside the output file '/out/X.Jpg' is left as it is, as the file "
         "system refuses to lock it and no job can tell whether another works on it: '" +
             refused.Path + "' (512 bytes, its lock refused: Bad file descriptor); where no job of this layout "
                            "runs, look at it and remove it"},
        {"a file of unknown origin", {}, {half}, {},
         "A file of unknown origin stands hidden beside the output file '/out/X.Jpg' under this layout's hidden names: '" +
             half.Path + "' (799108 bytes); look at it and move it away, or remove it"},
        {"both", {held}, {half, one}, {},
         heldText + "; 2 files of unknown origin stand hidden beside the output file '/out/X.Jpg' under this layout's "
                    "hidden names: '" +
             half.Path + "' (799108 bytes), '" + one.Path + "' (1 byte); look at each and move it away, or remove it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::HiddenLeft left;
        // All three lists are set on a fresh HiddenLeft for each case, and the empty lists of a
        // case give no text for their group.
        left.Held = c.held;
        left.Unknown = c.unknown;
        left.InUse = c.inUse;
        EXPECT_EQ(HiddenNamedText(kOut, left, [&](const std::string& path) { return path == agreed.Path; }), c.text);
    }
    files::HiddenLeft many;
    // 10500 files of unknown origin, sized 0 up to 10499 bytes.
    for (int i = 0; i < 10500; ++i) many.Unknown.push_back({"/out/.qv" + kMark + std::to_string(1000000000 + i), i});
    // Called without the predicate: the text must still stay under 600 bytes, name three files and
    // sum the other 10497.
    const std::string text = HiddenNamedText(kOut, many);
    EXPECT_LT(text.size(), 600u);
    EXPECT_NE(text.find("10500 files of unknown origin"), std::string::npos) << text;
    EXPECT_NE(text.find(" and 10497 more in the folder '/out/' whose names begin with '.qv'"), std::string::npos) << text;
}

// A report longer than a text the program should show is cut, never inside a character, and says
// that the day log holds it whole, before the code that ends it; it always fits the channel. A
// shorter one is sent as it is.
TEST(WorkerReport, ALongTextIsCutAndNamesTheDayLog) {
    // As the worker sends it: a Progress event.
    const auto fitsTheChannel = [](const std::string& report) {
        // A report fits when EncodeFrame can encode it as the single argument of a Progress event
        // numbered 0.
        return automation::EncodeFrame({automation::MessageKind::Event, 0, "Progress", {report}}).has_value();
    };
    // An empty report is returned empty, with no cut marker added.
    EXPECT_EQ(WorkerJob::Reported(""), "");
    // A report of exactly kMostReported bytes is sent unchanged, so the bound includes that
    // length.
    const std::string fits(WorkerJob::kMostReported, 'a');
    EXPECT_EQ(WorkerJob::Reported(fits), fits);
    EXPECT_TRUE(fitsTheChannel(fits));
    // Units of one, three and two bytes. A cut that splits a unit would leave a head whose length
    // is not a multiple of the unit's size.
    for (const std::string& unit : {std::string("a"), std::string("\xe6\x9c\x83"), std::string("\xc3\xa9")}) {
        std::string text;
        while (text.size() < 100'000) text += unit;
        const std::string sent = WorkerJob::Reported(text);
        EXPECT_LE(sent.size(), WorkerJob::kMostReported);
        EXPECT_TRUE(sent.ends_with(" ... (cut here: the day log holds the whole text)")) << sent.substr(sent.size() - 80);
        // The head is what precedes the marker. It must be a whole number of units and a prefix of
        // the original text.
        const std::string head = sent.substr(0, sent.find(" ... (cut here"));
        EXPECT_EQ(head.size() % unit.size(), 0u);
        EXPECT_EQ(text.compare(0, head.size(), head), 0);
        EXPECT_TRUE(fitsTheChannel(sent));
    }
    // A failure's text, which ends with its code, keeps it at its end.
    const std::string named = "Output file '/out/X.Jpg' was not written by this layout; " +
                              std::string(20'000, 'n') + " err:-22";
    const std::string sent = WorkerJob::Reported(named);
    EXPECT_LE(sent.size(), WorkerJob::kMostReported);
    EXPECT_TRUE(sent.ends_with(" ... (cut here: the day log holds the whole text) err:-22"))
        << sent.substr(sent.size() - 80);
    EXPECT_TRUE(sent.starts_with("Output file '/out/X.Jpg' was not written by this layout; nnn"));
}

}  // namespace
