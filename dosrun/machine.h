// The machine DOSBox emulates for a run: DOSRUN_MACHINE, blank-separated
// settings KEY=VALUE from an allowlist (memsize, machine, core, cycles,
// cputype, xms, ems, umb, each with the values DOSBox takes), and
// DOSRUN_DOS_VERSION, the DOS version DOSBox reports (MAJOR.MINOR, set by
// VER SET before the program starts).  Nothing else of DOSBox's
// configuration can be given: a free fragment could add autoexec lines,
// serial or network ports, or a priority that renices the caller.
#ifndef OBLIST_DOSRUN_MACHINE_H
#define OBLIST_DOSRUN_MACHINE_H

#include <string>

namespace dosrun {

struct Machine {
    std::string memsize = "16";
    std::string machine;  // empty: DOSBox's own (svga_s3)
    std::string core = "dynamic";
    std::string cycles = "fixed 1000000";
    std::string cputype;
    std::string xms, ems, umb;
    std::string version;  // "MAJOR MINOR" for VER SET, or empty
};

// The settings of `text` (DOSRUN_MACHINE's form) and `version`
// (DOSRUN_DOS_VERSION's) over the defaults; false, with what is wrong in
// *error, when one is not allowed.
bool read_machine(const char* text, const char* version, Machine* m, std::string* error);

// The machine of the environment; the run fails when a setting is not
// allowed.
Machine machine_settings();

// The configuration's [dosbox], [cpu] and [dos] sections.
std::string machine_sections(const Machine& m);

}  // namespace dosrun

#endif
