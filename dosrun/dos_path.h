// Host paths and their DOS form: the text steps every room of dosrun
// shares.  The DOS form is the path on drive C:, which is the host's root.
#ifndef OBLIST_DOSRUN_DOS_PATH_H
#define OBLIST_DOSRUN_DOS_PATH_H

#include <stddef.h>

#include <string>
#include <vector>

namespace dosrun {

// The longest directory path DOS keeps as a drive's current directory,
// after the drive: longer host paths become drives of their own.
constexpr size_t DOS_DIR_MAX = 64;

// ASCII letters in upper case.
std::string upper(std::string s);

// The components of a path, split at '/' and '\'; empty ones left out.
std::vector<std::string> components(const std::string& path);

// A host path made absolute and normalised by its text ("." and ".."
// taken away, as the DOS build reads them).
std::string absolute(const std::string& cwd, const std::string& path);

// Whether a relative path climbs above its start with "..".
bool climbs_out(const std::string& path);

// Whether the text begins with a drive ("X:").
bool has_drive(const std::string& s);

// The DOS form of an absolute, normalised host path on drive C: (the
// host's root), or "" when it is no DOS path: a component that DOS does
// not read as itself, or one with a case-blind twin beside it
// (dos/posix/short_name.h).
std::string dos_form(const std::string& host);

// Whether a DOS form is one that DOS can keep as a current directory.
bool fits_current_dir(const std::string& dos);

// The current directory's host path.
std::string current_dir();

}  // namespace dosrun

#endif
