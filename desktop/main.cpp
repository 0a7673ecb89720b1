// The desktop entry point: everything lives in the varnetide_desktop library so tests can run it.
#include "DesktopHost.h"

int main(int argc, char** argv) {
    return desktop::DesktopHost::runMain(argc, argv);
}
