/*
 * Holds the main-window pointer, null until the main window sets it.
 */
#include "mainwindow/DeviceHost.h"

DeviceHost* gDeviceHost = nullptr;
