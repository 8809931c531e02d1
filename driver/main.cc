// OBLIST: writes a librarian response file for the object modules that
// wildcard specs match, and optionally runs the librarian on it.
#include "driver/run.h"

int main(int argc, char** argv) {
    run(argc, argv);
}
