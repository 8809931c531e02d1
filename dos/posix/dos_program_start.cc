// The start of a DOS program through dosrun, its steps in order
// (dosrun_start.h): dosrun and the emulator found and judged, the
// library's directory judged, dosrun's arguments, its start with the
// status pipe as its descriptor 3 and the signals passed on meanwhile,
// and what it reported.
#include "dos_program.h"

#include <string.h>
#include <unistd.h>

#include "dosrun_start.h"

namespace dos {

StartResult start_dos_program(const char* host_path, const char* const* argv, int* status) {
    const char* program = argv[0];
    Programs p;
    Handed h;
    if (!find_programs(program, p) || !judge_programs(p) || !judge_handed(h)) return StartResult::REFUSED;
    RunnerArguments r;
    runner_arguments(p, h, host_path, argv, r);
    Spawn s;
    if (!prepare_spawn(program, s)) return StartResult::REFUSED;
    SavedSignals saved;
    pass_signals(saved);
    pid_t pid = -1;
    const int rc = spawn_runner(s, r, &pid);
    StartResult result = StartResult::REFUSED;
    if (rc != 0) {
        note_start_failure(p.runner, ": ", strerror(rc));
    } else {
        result = wait_runner(pid, s.pipe_fds[0], program, status);
    }
    (void)close(s.pipe_fds[0]);
    restore_signals(saved);
    end_by_passed_signal();
    return result;
}

}  // namespace dos
