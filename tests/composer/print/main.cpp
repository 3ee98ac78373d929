#include <gtest/gtest.h>

#include <cstring>

// A sender of a document in a process of its own (PrintDocumentTest.cpp): "--child QUEUE HOW".
int PrintDocumentChild(int argc, char** argv);

// No application object here: the library makes its own when its imaging service starts.
int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--child") == 0) return PrintDocumentChild(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
