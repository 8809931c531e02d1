// The early start: DOSBox 0.74 spends 0.6 s of every start on a splash
// screen that ends early on SDL's quit event, which SDL makes of an
// interrupt (SIGINT) once it has hooked it.  One interrupt sent then would
// end DOSBox instead if it came later, once the DOS side runs; so the
// start is a handshake with the launcher (launcher.cc) through files of
// the private directory that no run can cut short:
//   - GO exists, empty, before DOSBox starts (DOSBox sees new contents of
//     a file it knows, but no new files);
//   - the launcher makes START at once and waits for a byte in GO;
//   - dosrun sends the one interrupt once DOSBox, the binary it judged,
//     has hooked SIGINT and while START is absent;
//   - on START it waits until no interrupt is pending in any of DOSBox's
//     threads, then writes GO and sends nothing more;
//   - the launcher lets DOSBox run a few milliseconds (its event loop
//     acts on a late quit event then, ending DOSBox), writes BEGUN and
//     only then starts the program.
// A DOSBox that does not make START within START_BOUND of the interrupt
// (the rare start that hangs) is killed and started again without it, as
// is one that ended before BEGUN; one that ended after BEGUN without a
// result was cut short and is never started again.
#ifndef OBLIST_DOSRUN_EARLY_START_H
#define OBLIST_DOSRUN_EARLY_START_H

#include <sys/types.h>

#include "emulator_kind.h"

namespace dosrun {

enum class BringUp {
    UP,         // START came; GO is written
    ENDED,      // DOSBox ended first
    HUNG,       // no START within the bound after the interrupt: killed
    TIMED_OUT,  // the run's deadline passed
    SIGNALLED   // a signal that ends the run came
};

struct Start {
    bool early = false;  // send the interrupt
    Identity judged;     // the binary judged to be such a DOSBox
    double deadline = -1;
    int signal = 0;         // BringUp::SIGNALLED: which
    bool sent = false;      // the interrupt was sent
    double started = 0;     // when the exec was confirmed
    double sent_at = 0;     // when the interrupt was sent
    double start_seen = 0;  // when START came
};

// Waits for START of the DOSBox `pid` that start_emulator started and
// writes GO, sending the interrupt first when `s.early`.
BringUp bring_up(pid_t pid, Start& s);

// Writes a byte to GO (before a start without the handshake's wait, or
// once START came).
void write_go();

// Whether the launcher has written BEGUN (the program may have started).
bool begun();

// Removes what a start left in the private directory (START, BEGUN, the
// output and the result) and empties GO, for a start again.
void reset_start_files();

// DOSRUN_VERBOSE: a line on standard error about each start.
void note_start(const char* what, const Start& s);

}  // namespace dosrun

#endif
