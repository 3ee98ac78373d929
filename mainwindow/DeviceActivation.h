#pragma once

class QWidget;

// Puts the devices back to work at the main window's first activation: every device is
// stopped; devices with a printer of their own or none are flagged at once, and for every
// printer that several devices share the operator picks the one that works (frmExclusive);
// then the flagged devices are started with their stored printer settings in a progress list
// (frmActivationDevice). Works on the main window through gDeviceHost; no devices, nothing.
void StartupDeviceActivation(QWidget* owner);
