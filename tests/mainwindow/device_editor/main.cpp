#include "mainwindow/DeviceTestMain.h"

int main(int argc, char** argv) { return RunDeviceTests(argc, argv); }
