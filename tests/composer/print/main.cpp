#include <gtest/gtest.h>

// No application object here: the library makes its own when its imaging service starts.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
