// The steps of a DOS program's start through dosrun, which
// start_dos_program (dos_program_start.cc) takes in order: dosrun and the
// emulator found and judged (dosrun_programs.cc), the library's directory
// judged (library_dir.cc), dosrun's arguments (dosrun_arguments.cc), its
// spawn with the status pipe as its descriptor 3 (dosrun_spawn.cc), the
// signals passed on meanwhile (dosrun_signals.cc), and what it reported
// (dosrun_report.cc).
#ifndef OBLIST_DOS_POSIX_DOSRUN_START_H
#define OBLIST_DOS_POSIX_DOSRUN_START_H

#include <limits.h>
#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include "dos/dos.h"

namespace dos {

// The two programs a DOS program's start needs.
struct Programs {
    char runner[PATH_MAX];    // dosrun
    char emulator[PATH_MAX];  // DOSBox
};

// Finds the emulator and dosrun (in this program's own directory); false
// with the reason noted.
bool find_programs(const char* program, Programs& p);

// Both are judged as the librarian is; false with the reason noted.
bool judge_programs(const Programs& p);

// The drives of the path that the response file names besides the
// current directory's entries (the library's): its drive letter, and the
// path when it climbs out of the current directory.
struct Handed {
    char letter;        // 0: none
    const char* climb;  // the path, or nullptr
};

// Judges the directory of the path that the response file names (as
// dir_trust.h says): DOS looks its names up from the current directory
// down when it is relative and does not climb, else from the root.
// False with the reason noted.
bool judge_handed(Handed& h);

// dosrun --status-fd=3 --emulator=PATH --named-drives=LETTERS
// [--climbs=PATH] -- PROGRAM ARGUMENTS...
struct RunnerArguments {
    char emulator_option[sizeof "--emulator=" + PATH_MAX];
    char drives_option[sizeof "--named-drives=X"];
    char climb_option[sizeof "--climbs=" + PATH_MAX];
    const char* args[18];
};

void runner_arguments(const Programs& p, const Handed& h, const char* host_path, const char* const* argv,
                      RunnerArguments& r);

// What dosrun's spawn needs: its attributes, the status pipe, and the
// file action that makes the pipe's write end its descriptor 3.
struct Spawn {
    posix_spawnattr_t attr;
    posix_spawn_file_actions_t actions;
    int pipe_fds[2];
    int write_end;  // the pipe's write end, or a copy of it above 3
    bool ready;     // the file action is set
};

// False, with the reason noted and nothing left open, when the system
// refused the start's parts.
bool prepare_spawn(const char* program, Spawn& s);

// Starts dosrun: 0 with its pid, or the error.  The write ends and the
// spawn's parts are given up either way; the read end stays open.
int spawn_runner(Spawn& s, const RunnerArguments& r, pid_t* pid);

// The dispositions that dosrun's run replaces: SIGINT and SIGQUIT
// ignored (the terminal's group gets them, dosrun among it), SIGTERM and
// SIGHUP passed to dosrun unless ignored at the start.
struct SavedSignals {
    struct sigaction old_int, old_quit, old_term, old_hup;
};

void pass_signals(SavedSignals& saved);
void restore_signals(const SavedSignals& saved);

// dosrun runs as `pid`: a signal that came before is passed to it now,
// and those that come are passed until forget_runner.
void follow_runner(pid_t pid);
void forget_runner();

// dosrun has stopped DOSBox: now this program ends by the signal passed,
// its lock file removed first.
void end_by_passed_signal();

// Waits for dosrun and takes its report: RAN with the completion status,
// or with 256 plus the signal that ended it without a report.
StartResult wait_runner(pid_t pid, int report_fd, const char* program, int* status);

}  // namespace dos

#endif
