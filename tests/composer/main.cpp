#include <gtest/gtest.h>

// No application object here: the libraries make their own when their imaging service starts.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
