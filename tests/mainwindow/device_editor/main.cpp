/*
 * Hands the command line to the shared window-test runner, naming no platform.
 */
#include "mainwindow/WindowTestMain.h"

int main(int argc, char** argv) { return RunWindowTests(argc, argv); }
