// The output of a run that DOSBox ended: what the program wrote on its
// standard output and standard error (the launcher's OUT, passed on
// whole), and its result (the launcher's RC: 'R' and the completion
// status, or another byte and DOS's error code for a load that failed),
// which becomes dosrun's exit status and, with --status-fd, its "ran"
// line.
#ifndef OBLIST_DOSRUN_OUTPUT_H
#define OBLIST_DOSRUN_OUTPUT_H

#include <string>

namespace dosrun {

// Passes the program's output on and returns its exit code, once the
// private directory is removed; the run fails when DOSBox did not run the
// program (`program_dos`) or DOS did not start it, and ends by a signal
// that came meanwhile.
int deliver_result(const std::string& program_dos);

// The text of a DOS error code of a load and execute.
const char* exec_error_text(unsigned code);

}  // namespace dosrun

#endif
