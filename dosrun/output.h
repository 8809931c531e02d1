// The output of a run: what the program writes on its standard output
// and standard error (the launcher's OUT), followed while DOSBox runs, as
// DOSBox flushes it, and passed on whole, on every way a run ends (its
// end, the time limit, a signal, a failure); and its result (the
// launcher's RC: 'R' and the completion status, or another byte and DOS's
// error code for a load that failed), which becomes dosrun's exit status
// and, with --status-fd, its "ran" line.
//
// The disk OUT takes is bounded: what is passed on is freed at once (a
// hole punched into the file, which DOSBox goes on writing), and when
// more than OUTPUT_BACKLOG_MAX bytes wait, DOSBox is stopped until they
// are passed on.  Where holes cannot be punched, a run whose output
// passes OUTPUT_CAP bytes is stopped with a line that says so.  A write
// to standard output that fails fails the run with a line.
#ifndef OBLIST_DOSRUN_OUTPUT_H
#define OBLIST_DOSRUN_OUTPUT_H

#include <string>

namespace dosrun {

constexpr long long OUTPUT_BACKLOG_MAX = 16LL << 20;
constexpr long long OUTPUT_CAP = 1LL << 30;

// Passes on what the program has written since the last call.
void follow_output();

// Passes on the rest of the output, once DOSBox has ended or was stopped;
// on a run's failure or signal, without failing again.
void pass_rest_of_output(bool failing);

// Passes the program's output on and returns its exit code, once the
// private directory is removed; the run fails when DOSBox did not run the
// program (`program_dos`) or DOS did not start it, and ends by a signal
// that came meanwhile.
int deliver_result(const std::string& program_dos);

// The text of a DOS error code of a load and execute.
const char* exec_error_text(unsigned code);

}  // namespace dosrun

#endif
