// The DOS paths a run's texts name on a drive letter, and whether DOS may
// look their names up: a drive the run names is the host's root, and
// DOSBox looks every name on such a path up without regard to case, so
// the directory it leads to must pass the rule for every directory a DOS
// program's names are looked up in (dos/posix/dir_trust.h), inside a
// switch (-IC:\INC, /LIB:D:\X) as much as in a plain argument.
#ifndef OBLIST_DOSRUN_DRIVE_PATHS_H
#define OBLIST_DOSRUN_DRIVE_PATHS_H

#include <string>
#include <vector>

namespace dosrun {

// The drive paths of a text, each up to the end of its word (words()): a
// letter, a colon and '\' or '/' (after a switch's letter too, as in
// "-IC:\INC"), or a letter after a byte that is not a letter or a digit, a
// colon and at least one byte more (the run's drives start at their root,
// so DOS reads "D:X" as "D:\X").  Text that is no such path ("/B/C",
// "/MAP:FULL", "D:") names none; "http://" is one only where P: is a
// drive anyway (the caller's choice).
std::vector<std::string> drive_paths(const std::string& text);

// Whether DOS may look the names of the drive path `path` up on the host's
// root: the deepest existing directory on it, found without regard to
// case as DOS finds it, is one that no other user can write and that has
// no such directory above it.  When not, `why` tells which directory
// fails.
bool drive_path_safe(const std::string& path, std::string& why);

}  // namespace dosrun

#endif
