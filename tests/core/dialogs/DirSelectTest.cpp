#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>

#include <filesystem>
#include <functional>
#include <string>

#include "support/ModalDriver.h"
#include "core/mdlDirSelect.h"
#include "support/TempDir.h"

using dialogtest::OnModal;

namespace {

class DirSelect : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(dir_.path() / "Pics" / "2010"); }
    std::string Pics() const { return dir_.file("Pics"); }

    // Opens the picker at Start, lets Act work on it, and gives the picker's result.
    std::string Browse(const std::string& start, std::function<void(QFileDialog*)> act) {
        OnModal([act](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            ASSERT_NE(fd, nullptr);
            act(fd);
            if (fd->isVisible()) fd->reject();
        });
        return mdlDirSelect::BrowseForFolder(nullptr, start);
    }

    testsupport::TempDir dir_;
};

}  // namespace

TEST_F(DirSelect, OpensAtTheStartFolderAndReturnsItWithSlash) {
    QString shown;
    const std::string result = Browse("  " + Pics() + "  ", [&](QFileDialog* d) {
        shown = d->directory().absolutePath();
        static_cast<QDialog*>(d)->accept();  // the OK button
    });
    EXPECT_EQ(shown.toStdString(), Pics());
    EXPECT_EQ(result, Pics() + "/");
}

TEST_F(DirSelect, ChosenFolderEndsInOneSlash) {
    struct Case {
        std::string chosen;
        std::string expected;
    };
    const std::vector<Case> cases{
        {Pics() + "/2010", Pics() + "/2010/"},
        {"/", "/"},
    };
    for (const auto& c : cases) {
        const std::string result = Browse(Pics() + "/", [&](QFileDialog* d) {
            d->setDirectory(QString::fromStdString(c.chosen));
            static_cast<QDialog*>(d)->accept();  // the OK button
        });
        EXPECT_EQ(result, c.expected) << c.chosen;
    }
}

TEST_F(DirSelect, CancelGivesEmptyAndMissingStartSelectsNothing) {
    EXPECT_EQ(Browse(Pics(), [](QFileDialog* d) { d->reject(); }), "");
    QString shown;
    EXPECT_EQ(Browse(dir_.file("missing"), [&](QFileDialog* d) {
                  shown = d->directory().absolutePath();
                  d->reject();
              }),
              "");
    EXPECT_NE(shown.toStdString(), dir_.file("missing"));
}
