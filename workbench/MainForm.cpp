/*
 * Holds the single global pointer to the main window, starting as null.
 */
#include "workbench/MainForm.h"

MainForm* gMainForm = nullptr;
