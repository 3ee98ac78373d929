#pragma once
// A started Ekkolane without colour profiles, and a folder for the sheets it saves.
#include <gtest/gtest.h>

#include "Libraries.h"
#include "support/TempDir.h"

namespace composertest {

class PlainSheet : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(e.StartGdip(), -1);
        e.SetProcessMode(2);
        e.SetOutputIccProfile("");
        e.SetInputIccProfile("");
    }
    void TearDown() override {
        e.FreeCreateBitmap();
        e.ShutDownGdip();
    }
    Ekkolane e;
    testsupport::TempDir dir;
};

}  // namespace composertest
