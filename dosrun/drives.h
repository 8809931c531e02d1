// The drives: which host directory each DOS drive letter means for the
// run.  Every letter the run names, and C:, is the host's root, so that
// C:\X and D:\X are /X as they are for oblist; a current directory or a
// program directory whose host path is no DOS path becomes a drive of its
// own, mounted through a link in the private directory (CWD, PRG).
#ifndef OBLIST_DOSRUN_DRIVES_H
#define OBLIST_DOSRUN_DRIVES_H

#include <string>
#include <vector>

namespace dosrun {

struct Drives {
    bool named[26] = {};         // drive letters the run names (C: always)
    std::string cwd;             // host
    bool cwd_drive = false;      // the current directory is a drive of its own
    char cwd_letter = 'C';       // its drive
    std::string cwd_dos;         // "C:\X\Y" or "E:\"
    std::string program_dir;     // host, absolute
    bool program_drive = false;  // the program's directory is a drive of its own
    char program_letter = 'C';   // its drive
    std::string program_dos;     // the DOS path the launcher executes
};

// The texts in which the run may name drives and paths: the arguments and
// the files they name after "@" (a response file), read for that alone.
std::vector<std::string> named_texts(char* const* args, int count);

// Notes the letters a text names ("X:" after a byte that is not a letter
// or a digit).
void note_letters(const std::string& text, Drives& d);

// The words of a text that may be paths: split at blanks, line ends and
// the separators of librarian command syntax.
std::vector<std::string> words(const std::string& text);

// The drives of a run from the current directory `cwd` and the texts
// (named_texts) and the lists PATH, LIB and INCLUDE: the letters named,
// the current directory's drive, and the refusal of a relative path that
// climbs out of a current directory that is a drive of its own.
Drives map_drives(const std::string& cwd, const std::vector<std::string>& texts);

// The program's drive and its DOS path; `program` is its host path, `base`
// its file name.
void place_program(Drives& d, const std::string& program, const std::string& base);

// A list variable (PATH, LIB, INCLUDE) in DOS form: host paths become C:
// paths, DOS forms keep their drive; elements that have no DOS form are
// left out.
std::string dos_list(const Drives& d, const std::string& value);

// The configuration lines that mount the drives, `private_dir` holding
// the links of drives of their own.
std::string mount_lines(const Drives& d, const std::string& private_dir);

}  // namespace dosrun

#endif
