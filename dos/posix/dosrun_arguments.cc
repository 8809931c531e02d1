// dosrun's arguments: the status descriptor, the emulator, the drives the
// run names, then the program and its arguments.
#include "dosrun_start.h"

#include <string.h>

namespace dos {

void runner_arguments(const Programs& p, const Handed& h, const char* host_path, const char* const* argv,
                      RunnerArguments& r) {
    strcpy(r.emulator_option, "--emulator=");
    strcat(r.emulator_option, p.emulator);
    const char letters[2] = {h.letter, '\0'};
    strcpy(r.drives_option, "--named-drives=");
    strcat(r.drives_option, letters);
    size_t n = 0;
    r.args[n++] = p.runner;
    r.args[n++] = "--status-fd=3";
    r.args[n++] = r.emulator_option;
    r.args[n++] = r.drives_option;
    if (h.climb != nullptr && strlen(h.climb) < PATH_MAX) {
        strcpy(r.climb_option, "--climbs=");
        strcat(r.climb_option, h.climb);
        r.args[n++] = r.climb_option;
    }
    r.args[n++] = "--";
    r.args[n++] = host_path;
    for (size_t i = 1; argv[i] != nullptr && n + 1 < sizeof r.args / sizeof r.args[0]; ++i)
        r.args[n++] = argv[i];
    r.args[n] = nullptr;
}

}  // namespace dos
