// DOS programs on a POSIX host: a librarian that is a DOS program
// (dos_image.h) is run in DOSBox by dosrun, the program installed beside
// this one (dos_program_start.cc); the entries DOS would read as other
// files (short_name.h); and the reason a start failed, for
// start_failure_reason (dos_program.cc).
#ifndef OBLIST_DOS_POSIX_DOS_PROGRAM_H
#define OBLIST_DOS_POSIX_DOS_PROGRAM_H

#include "dos/dos.h"

namespace dos {

// Whether the host file is a DOS program by its content.
bool is_dos_program(const char* host_path);

// Runs the DOS program at `host_path` with the arguments after argv[0],
// through dosrun, and waits for it.  RAN with the program's completion
// status (exit code, plus 256 times the way it ended), or with 256 plus
// the signal that ended dosrun; REFUSED when dosrun or DOSBox could not
// be found or started or reported a failure of its own, with the reason
// noted.  dosrun and DOSBox are judged as the librarian is
// (program_trust.h).  SIGTERM and SIGHUP reaching this program meanwhile are passed
// to dosrun, which stops DOSBox; the program then ends by that signal.
StartResult start_dos_program(const char* host_path, const char* const* argv, int* status);

// The path that the response file names for the DOS program besides the
// current directory's entries (name_for_dos_program), or "".
const char* named_for_dos_program();

// Notes the reason of a failed start: the texts joined, each byte that is
// not printable ASCII shown as '?'.  An empty first text clears it.
void note_start_failure(const char* first, const char* second = "", const char* third = "");

}  // namespace dos

#endif
