#include <QApplication>

#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/mdlMainStart.h"

int main(int argc, char** argv) {
    if (const std::string missing = MissingDisplay(argc, argv); !missing.empty()) {
        std::fprintf(stderr, "Quorvel: cannot open its window: %s.\n", missing.c_str());
        return 2;
    }
    QApplication app(argc, argv);
    app.setApplicationName("Quorvel");
    // The program ends when the main window unloads, not when some other window closes last.
    app.setQuitOnLastWindowClosed(false);
    return mdlMain::Main();
}
