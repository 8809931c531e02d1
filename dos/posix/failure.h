// A service's failure to get an answer from the system: a lookup or a
// directory search that could not tell what it was asked, because the
// system lacked descriptors or memory or a read failed midway.  The step
// that met it notes it here and gives up as for an absent entry; the
// service of dos.h that it served answers Answer::FAILED, and
// failure_reason() gives the line.
#ifndef OBLIST_DOS_POSIX_FAILURE_H
#define OBLIST_DOS_POSIX_FAILURE_H

#include "dos/dos_error.h"

namespace dos {

// The cause of `error` (an errno value) as DOS reports it, whose text
// every build shows for it (dos_error.h).
Error dos_error_of(int error);

// Whether a system call that failed with `error` on a path says something
// of the path itself (it names nothing, may not be read, is no directory,
// is too long): an answer.  Any other error (EMFILE, ENFILE, ENOMEM,
// ENOBUFS, EIO, ...) leaves the answer unknown.
bool answers(int error);

// Whether `error` says that the system lacked descriptors or memory
// (EMFILE, ENFILE, ENOMEM, ENOBUFS), where the other errors of an open
// (a socket, a device) say what the file is.
bool lacks_resources(int error);

// Notes why create_file, write_file or close_file failed (an errno value),
// for file_error (dos.h).
void note_file_error(int error);

// Notes the failure: "<what> <path>: <the cause>", the path's bytes as a
// console line shows them (an empty path is left out), the cause in the
// words of every build (dos_error_of); the line that failure_reason()
// gives from now on.
void note_failure(const char* what, const char* path, int error);

// The same with a reason of the program's own instead of the system's.
void note_failure_text(const char* what, const char* path, const char* reason);

}  // namespace dos

#endif
