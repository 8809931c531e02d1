// The job: the DOS program, its command tail and its environment, and the
// file (JOB in the private directory) from which the DOS-side launcher
// reads them: the program's DOS path at 0 (at most 127 bytes, ended by a
// zero), the tail as DOS holds it at 128 (its length, its bytes, CR), and
// from 256 on the environment block (NAME=VALUE strings, each ended by a
// zero, and one more zero).
#ifndef OBLIST_DOSRUN_JOB_H
#define OBLIST_DOSRUN_JOB_H

#include <stddef.h>

#include <string>
#include <vector>

#include "drives.h"

namespace dosrun {

// The longest command tail a program is given: DOS holds 126 characters
// and the CR after them.
constexpr size_t TAIL_MAX = 126;

// The largest environment block a program is given: DOS's 32 KB, less
// room for what load and execute adds after it (a count and the
// program's path).
constexpr size_t ENVIRONMENT_MAX = 0x7F00;

struct Job {
    std::string program;  // its host path, as found
    std::string base;     // its file name
    std::string tail;     // its command tail
    bool twins = false;   // its directory holds another spelling of it
};

// The job of `name` (a path, or a bare name in the current directory,
// then along PATH) and its arguments; the run fails when the program is
// not a DOS program with a DOS name, or the tail is too long.
Job find_job(const char* name, char* const* args, int count);

// Fails when the program's directory holds another spelling of it (DOSBox
// would take one by directory order); after the directories' judgement,
// whose refusal says more.
void refuse_twins(const Job& job);

// Fails when an argument is exactly an existing absolute host path while
// the current directory is a drive of its own: DOS would read it on that
// drive, as another file (text that names no host file, a switch such as
// /B/C or /MAP, is left as it is).
void refuse_host_paths(const Drives& d, char* const* args, int count);

// The arguments joined by single blanks.
std::string command_tail(char* const* args, int count);

// What the program gets of the host's environment: the lists in DOS form
// (null where the host has none; PATH is DOSRUN_PATH when that is set,
// the DOS side's own search path), and the variables DOSRUN_PASS names
// (blank- or comma-separated), NAME=value as the host has them, the name
// in upper case, in the order named; a name the host does not set is left
// out.
struct HostLists {
    const char* path;
    const char* lib;
    const char* include;
    std::vector<std::string> passed;  // "NAME=value"
};

// The host's; the run fails when DOSRUN_PASS names no variable name or
// one that dosrun sets itself.
HostLists host_lists();

// The variables `names` (DOSRUN_PASS's form) names, from `lookup`; false,
// with what is wrong in *error, for a name that is none or one that dosrun
// sets itself.
bool passed_variables(const char* names, char* (*lookup)(const char*), std::vector<std::string>* out,
                      std::string* error);

// The environment block: COMSPEC, the lists in DOS form, the variables
// passed, and TMP and TEMP naming `tmp`, at most `limit` bytes: over that, the lists lose trailing
// elements, always of the longest (PATH before LIB before INCLUDE when
// they are as long), down to one element each; `*dropped` then holds one
// line for each list shortened ("PATH: " and the elements left out).
// Empty when it cannot fit.
std::string dos_environment(const Drives& d, const HostLists& lists, const std::string& tmp,
                            size_t limit = ENVIRONMENT_MAX, std::string* dropped = nullptr);

// The job file's bytes; empty when the program's DOS path or the tail
// does not fit.
std::string job_bytes(const std::string& program_dos, const std::string& tail,
                      const std::string& environment);

// The job file for the drives' program and the tail, TMP and TEMP naming
// the private directory (`dos_dir`, its DOS path with a '\' at the end);
// a warning on standard error for the list elements left out; the run
// fails when it does not fit.
std::string job_file(const Drives& d, const std::string& tail, const std::string& dos_dir);

}  // namespace dosrun

#endif
