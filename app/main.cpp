#include <cstdio>

int main() {
    std::puts("Quorvel: the programs, libraries and database are built; the main window is not built yet.");
    return 0;
}
