#include <gtest/gtest.h>

// No application object here: the libraries make their own when their imaging service starts.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Tests that need freshly loaded libraries run in a new start of this program.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    return RUN_ALL_TESTS();
}
