// New files in the arguments' spelling: DOSBox makes every new file in
// upper case (OUT.OBJ), so a make file whose target is out.obj would never
// find it.  A file that an argument names as a word of its own (a relative
// path: split at blanks and the separators of DOS tool syntax, a DOS file
// name whose letters are not all upper case, in a directory that exists)
// and that is absent in both spellings before the run is, when DOSBox made
// it in upper case and the argument's spelling is still absent after the
// run, renamed to that spelling.  Only those exact names are looked at (no
// directory is listed: runs at once under make -j share directories), and
// only a regular file of the user's is renamed, never over another file.
#ifndef OBLIST_DOSRUN_NEW_FILES_H
#define OBLIST_DOSRUN_NEW_FILES_H

#include <string>
#include <vector>

namespace dosrun {

struct NewFile {
    std::string wanted;  // host path in the argument's spelling
    std::string made;    // host path in DOSBox's spelling
};

// The files the arguments may name anew, relative to the host directory
// `cwd`, found before the run.
std::vector<NewFile> files_named_anew(const std::string& cwd, char* const* args, int count);

// After the run: renames each one DOSBox made in its spelling.
void respell_new_files(const std::vector<NewFile>& files);

}  // namespace dosrun

#endif
