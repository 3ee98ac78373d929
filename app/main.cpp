#include <cstdio>

int main() {
    std::fputs("Quorvel: the main window is not built yet.\n", stderr);
    return 1;
}
