// Opening the workbench: a new window from the installed factory for every opening, known as
// gTypesettingForm only while it is open.
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/mdlMainTypesetting.h"

namespace {

// A stand-in workbench that notes what it sees while open and closes itself.
class Workbench : public QDialog {
public:
    struct Seen {
        QDialog* self = nullptr;
        QDialog* global = nullptr;
        bool modal = false;
        QWidget* owner = nullptr;
    };
    explicit Workbench(std::vector<Seen>& seen) : seen_(seen) {}

protected:
    void showEvent(QShowEvent* event) override {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            seen_.push_back({this, mdlMain::gTypesettingForm, isModal(), parentWidget()});
            mdlMain::ShowTypesettingForm();  // a second workbench never opens over the first
            accept();
        });
    }

private:
    std::vector<Seen>& seen_;
};

class TypesettingForm : public ::testing::Test {
protected:
    void SetUp() override {
        mdlMain::SetTypesettingFormFactory([this] {
            auto form = std::make_unique<Workbench>(seen);
            made.push_back(form.get());
            return form;
        });
    }
    void TearDown() override { mdlMain::SetTypesettingFormFactory(nullptr); }

    std::vector<Workbench::Seen> seen;
    std::vector<QPointer<QDialog>> made;
};

TEST_F(TypesettingForm, EachOpeningMakesAFreshWindowReleasedWhenItCloses) {
    for (std::size_t call = 1; call <= 2; ++call) {
        mdlMain::ShowTypesettingForm();
        EXPECT_EQ(mdlMain::gTypesettingForm, nullptr);
        ASSERT_EQ(made.size(), call);  // one new window per opening, none reused
        EXPECT_TRUE(made.back().isNull());  // released once it has closed
    }
    ASSERT_EQ(seen.size(), 2u);
    for (const auto& s : seen) {
        EXPECT_EQ(s.global, s.self);
        EXPECT_TRUE(s.modal);
        EXPECT_EQ(s.owner, nullptr);
    }
}

TEST_F(TypesettingForm, WithoutAFactoryNothingOpens) {
    mdlMain::SetTypesettingFormFactory(nullptr);
    mdlMain::ShowTypesettingForm();
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(mdlMain::gTypesettingForm, nullptr);
}

}  // namespace
