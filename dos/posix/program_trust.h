// Whether a program file may be started on a host shared by several
// users: a program in the current directory runs only when no other user
// can have put it there or changed it.
//
// A program file whose directory is the current one (by name, or through
// a PATH element that names that directory) is trusted when it is the
// effective user's or root's and no other user may write it: not
// writable by others, and not by its group unless that group is the
// user's own private group (a group of the user's name whose only member
// is the user).  A link there must be the user's or root's too, and the
// file it names is judged.  Where other users may add entries to that
// directory (a sticky one included), an entry with more than one name (a
// hard link) is not trusted either, whoever owns it.  Programs in other
// directories are the user's choice through PATH and are not judged.  TRUST_CWD_VARIABLE, set to
// any text but the empty one, trusts the current directory's programs
// anyway (a build in a checkout that another user owns).
#ifndef OBLIST_DOS_POSIX_PROGRAM_TRUST_H
#define OBLIST_DOS_POSIX_PROGRAM_TRUST_H

#include "dos/dos.h"

namespace dos {

constexpr const char* TRUST_CWD_VARIABLE = "OBLIST_TRUST_CWD";

// Opens the program file at the host path `host_path` for its start:
// read-only, close-on-exec, without waiting (a FIFO), the last component
// examined before it is followed.  The descriptor, with the verdict on
// the very file it holds in *trust; or -1 with errno set (ENOENT: no
// such entry).  A descriptor that is not a plain file is closed and
// refused (EACCES).
int open_program(const char* host_path, ProgramTrust* trust);

}  // namespace dos

#endif
