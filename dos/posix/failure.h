// The run's failure to get an answer from the system: a lookup or a
// directory search that could not tell what it was asked, because the
// system lacked descriptors or memory or a read failed midway.  The
// service answers as for an absent entry and notes the failure here; the
// program then ends the run (dos.h: service_failure).
#ifndef OBLIST_DOS_POSIX_FAILURE_H
#define OBLIST_DOS_POSIX_FAILURE_H

namespace dos {

// Whether a system call that failed with `error` on a path says something
// of the path itself (it names nothing, may not be read, is no directory,
// is too long): an answer.  Any other error (EMFILE, ENFILE, ENOMEM,
// ENOBUFS, EIO, ...) leaves the answer unknown.
bool answers(int error);

// Whether `error` says that the system lacked descriptors or memory
// (EMFILE, ENFILE, ENOMEM, ENOBUFS), where the other errors of an open
// (a socket, a device) say what the file is.
bool lacks_resources(int error);

// Notes the failure, the first of the run only: "<what> <path>: <the
// system's reason>", the path's bytes as a console line shows them (an
// empty path is left out).
void note_failure(const char* what, const char* path, int error);

}  // namespace dos

#endif
