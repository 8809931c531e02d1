// The emulator's start and supervision: which DOSBox, its configuration,
// its start in a session of its own with HOME and its log in the private
// directory, the wait for its end within the time limit while the signals
// that end a run are taken, and its stop (TERM, TERM again, KILL).
#ifndef OBLIST_DOSRUN_EMULATOR_H
#define OBLIST_DOSRUN_EMULATOR_H

#include <signal.h>

#include <string>

#include "drives.h"
#include "machine.h"

namespace dosrun {

// The emulator: OBLIST_DOSBOX, else dosbox along PATH (one rule with
// oblist's, dos/posix/emulator_path.h); the run fails without one.
std::string find_emulator();

// DOSRUN_TIME_LIMIT in seconds: 600 when unset or empty, 0 for none; the
// run fails when it is no count of seconds.
long time_limit();

// DOSBox's configuration: headless, silent, the machine (by default the
// CPU at full speed), the drives mounted, the current directory, the DOS
// version reported when one is set, then the launcher.
std::string configuration(const Drives& d, const std::string& private_dir, const std::string& dos_dir,
                          const Machine& machine);

// The signals that end a run; while DOSBox runs they are blocked and
// taken by sigtimedwait, with SIGCHLD.
sigset_t run_signals();

// Starts the emulator (run_state.emulator) with the configuration in the
// private directory; the run fails when it cannot be started.
void start_emulator(const std::string& emulator);

// Waits until the emulator has ended or the `deadline` (CLOCK_MONOTONIC
// seconds; negative: none) has passed: true when it ended.  A signal that
// ends a run ends dosrun by it, DOSBox killed at once when the program
// has not begun.
bool wait_for_emulator(double deadline);

// Kills DOSBox, if it runs, and returns once it has ended.
void kill_emulator();

// Runs the emulator until it has ended, with the early start when it is a
// DOSBox that allows it (early_start.h), starting it again when that start
// failed before the program began; the run fails when `limit` seconds (0:
// none) pass first, or when DOSBox ended while the program (`program`, its
// name) ran.
void run_emulator(const std::string& emulator, long limit, const std::string& program);

// Stops DOSBox, if it runs, and returns once it has ended.
void stop_emulator();

// The line of DOSBox's log that says why it gave up, " (...)", or "".
std::string emulator_complaint();

// Ends the run on a failure of DOSBox's: the last lines of its log on
// standard error ("dosrun: DOSBox said: ..."), then the failure's line
// with emulator_complaint() after `what`.
[[noreturn]] void fail_with_log(const std::string& what);

}  // namespace dosrun

#endif
