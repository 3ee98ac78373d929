#include "mainwindow/WindowTestMain.h"

// The dialogs need a widget application on the offscreen platform.
int main(int argc, char** argv) { return RunWindowTests(argc, argv, "offscreen"); }
