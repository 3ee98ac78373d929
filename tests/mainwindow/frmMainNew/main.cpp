#include "mainwindow/WindowTestMain.h"

// The window runs on the offscreen platform, also when the test list is read without the test
// environment.
int main(int argc, char** argv) { return RunWindowTests(argc, argv, "offscreen"); }
