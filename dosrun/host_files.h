// Whole host files read and written by dosrun.
#ifndef OBLIST_DOSRUN_HOST_FILES_H
#define OBLIST_DOSRUN_HOST_FILES_H

#include <string>

namespace dosrun {

// The text of a file, at most its first MiB (more than any file dosrun
// reads needs); "" when it cannot be read.
std::string file_text(const std::string& path);

// Creates the file, which must not exist, with the bytes; the run fails
// when it cannot.
void write_file(const std::string& path, const std::string& bytes);

}  // namespace dosrun

#endif
