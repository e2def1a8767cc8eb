// The program's entry.
#include <cstdio>
#include <cstdlib>

int main() {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        std::fputs("orb: a display is needed (set DISPLAY)\n", stderr);
        return 1;
    }
    return 0;
}
