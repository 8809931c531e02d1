// The drives: which host directory each DOS drive letter means for the
// run.  Every letter the run names, and C:, is the host's root, so that
// C:\X and D:\X are /X as they are for oblist, wherever DOS can look the
// names of such a path up safely: DOSBox looks every name up without
// regard to case in every directory from the drive's root down, so each of
// them must be one that no other user can write (dos/posix/dir_trust.h).
// Where that does not hold for the current directory, the highest
// directory above it from which it does becomes a drive of its own and
// the run starts below it; where its host path is no DOS path, the
// current directory itself.  A program directory that is not on C: is a
// drive of its own too.  Such a drive is pinned: the directory is held
// open and mounted through a link in the private directory (CWD, PRG) to
// /proc/<dosrun>/fd/N, so a rename of a directory above it cannot swap
// what the drive holds.  The private directory is a drive of its own.
#ifndef OBLIST_DOSRUN_DRIVES_H
#define OBLIST_DOSRUN_DRIVES_H

#include <string>
#include <vector>

namespace dosrun {

struct Drives {
    bool named[26] = {};         // drive letters the run names (C: always)
    bool refused[26] = {};       // ... only in list elements left out: not
                                 // mounted, nor taken for a drive of its own
    std::string cwd;             // host
    bool cwd_drive = false;      // the current directory is on a drive of its own
    char cwd_letter = 'C';       // its drive
    std::string cwd_dos;         // "C:\X\Y", "E:\" or "E:\Y"
    std::string cwd_reason;      // why it is on a drive of its own
    std::string cwd_base;        // host: the directory that drive mounts
    int cwd_fd = -1;             // ... held open
    std::string program_dir;     // host, absolute
    bool program_drive = false;  // the program's directory is a drive of its own
    char program_letter = 'C';   // its drive
    std::string program_dos;     // the DOS path the launcher executes
    int program_fd = -1;         // its directory, held open
    char private_letter = '\0';  // the private directory's drive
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
// climbs out of a current directory that is a drive of its own.  The run
// fails when another user can write the current directory or rename a
// directory on its way, unless OBLIST_TRUST_CWD is set.
Drives map_drives(const std::string& cwd, const std::vector<std::string>& texts);

// The drives of a run that oblist hands them: the letters named, and a
// path that climbs out of the current directory (refused when that is a
// drive of its own), as map_drives does for the texts.
Drives given_drives(const std::string& cwd, const std::string& letters, const std::string& climb);

// The program's drive and its DOS path; `program` is its host path, `base`
// its file name.  The run fails when another user can write the program's
// directory (DOS looks its overlays up there) or rename a directory on its
// way.  Then the private directory's letter.
void place_program(Drives& d, const std::string& program, const std::string& base);

// A list variable (PATH, LIB, INCLUDE) in DOS form: host paths become C:
// paths, DOS forms keep their drive; elements that have no DOS form, host
// paths that name no directory, and elements whose names DOS would look
// up where another user can write (a DOS form judged by the directories
// DOS looks its names up in, case-blind: drive_paths.h) are left out, the
// last with a warning.
std::string dos_list(const Drives& d, const char* name, const std::string& value);

// The link target that pins an open directory: /proc/<dosrun>/fd/N.
std::string pin(int fd);

// The configuration lines that mount the drives, `private_dir` holding
// the links of drives of their own and being a drive itself.
std::string mount_lines(const Drives& d, const std::string& private_dir);

}  // namespace dosrun

#endif
