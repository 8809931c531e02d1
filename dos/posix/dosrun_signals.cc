// The signals while dosrun runs: SIGINT and SIGQUIT ignored, SIGTERM and
// SIGHUP passed to dosrun, and this program's end by the signal passed.
#include "dosrun_start.h"

#include "lock.h"
#include "signals.h"

namespace dos {
namespace {

// dosrun, while it runs: SIGTERM and SIGHUP are passed to it.
volatile sig_atomic_t runner_pid = 0;
volatile sig_atomic_t passed_signal = 0;

void pass_to_runner(int sig) {
    if (passed_signal == 0) passed_signal = sig;
    if (runner_pid > 0) (void)kill(static_cast<pid_t>(runner_pid), sig);
}

}  // namespace

void pass_signals(SavedSignals& saved) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction pass {};
    pass.sa_handler = pass_to_runner;
    (void)sigemptyset(&ignore.sa_mask);
    (void)sigemptyset(&pass.sa_mask);
    (void)sigaction(SIGINT, &ignore, &saved.old_int);
    (void)sigaction(SIGQUIT, &ignore, &saved.old_quit);
    (void)sigaction(SIGTERM, ignored_at_start(SIGTERM) ? &ignore : &pass, &saved.old_term);
    (void)sigaction(SIGHUP, ignored_at_start(SIGHUP) ? &ignore : &pass, &saved.old_hup);
    passed_signal = 0;
}

void restore_signals(const SavedSignals& saved) {
    (void)sigaction(SIGINT, &saved.old_int, nullptr);
    (void)sigaction(SIGQUIT, &saved.old_quit, nullptr);
    (void)sigaction(SIGTERM, &saved.old_term, nullptr);
    (void)sigaction(SIGHUP, &saved.old_hup, nullptr);
}

void follow_runner(pid_t pid) {
    runner_pid = pid;
    if (passed_signal != 0) (void)kill(pid, passed_signal);
}

void forget_runner() {
    runner_pid = 0;
}

void end_by_passed_signal() {
    if (passed_signal == 0) return;
    remove_directory_lock();
    (void)signal(passed_signal, SIG_DFL);
    (void)raise(passed_signal);
}

}  // namespace dos
