#include "run.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "dos/posix/write_all.h"
#include "emulator.h"
#include "output.h"
#include "private_dir.h"

namespace dosrun {

Run run_state;

void fail(const std::string& what) {
    run_state.ending = true;
    stop_emulator();
    pass_rest_of_output(true);
    remove_private_dir();
    const std::string line = (run_state.status_fd >= 0 ? "failed " : "dosrun: ") + what + "\n";
    (void)dos::write_all(run_state.status_fd >= 0 ? run_state.status_fd : STDERR_FILENO, line.data(),
                         line.size());
    _exit(FAILURE_STATUS);
}

void fail_errno(const std::string& what) {
    fail(what + ": " + strerror(errno));
}

void die_by(int sig) {
    run_state.ending = true;
    stop_emulator();
    pass_rest_of_output(true);
    remove_private_dir();
    (void)signal(sig, SIG_DFL);
    sigset_t set;
    (void)sigemptyset(&set);
    (void)sigaddset(&set, sig);
    (void)sigprocmask(SIG_UNBLOCK, &set, nullptr);
    (void)raise(sig);
    // cppcheck-suppress unreachableCode ; raise returns when the signal cannot end the process
    _exit(128 + sig);
}

}  // namespace dosrun
