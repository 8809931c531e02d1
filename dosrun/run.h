// What a run of dosrun holds, and how it ends when it cannot go on: one
// line that says what failed (on standard error, or as "failed ..." on the
// status descriptor) and status 255, or the signal that ended it; DOSBox
// stopped and the private directory removed either way.
#ifndef OBLIST_DOSRUN_RUN_H
#define OBLIST_DOSRUN_RUN_H

#include <sys/types.h>

#include <string>

namespace dosrun {

constexpr int FAILURE_STATUS = 255;

struct Run {
    int status_fd = -1;       // --status-fd, or -1
    std::string private_dir;  // host path; removed at the end
    pid_t emulator = -1;      // DOSBox while it runs
    bool ending = false;      // a failure or a signal ends the run
};
extern Run run_state;

// Ends dosrun on one of its own failures: the line says what failed.
[[noreturn]] void fail(const std::string& what);

// The same, with the text of errno after it.
[[noreturn]] void fail_errno(const std::string& what);

// Ends dosrun by the signal, after DOSBox and the private directory.
[[noreturn]] void die_by(int sig);

}  // namespace dosrun

#endif
