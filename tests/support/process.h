// The one way the tests start a program: a child process with chosen
// arguments, directory, environment and standard streams, limits and
// signal dispositions, watched until it ends or its time is up.
#ifndef OBLIST_TESTS_SUPPORT_PROCESS_H
#define OBLIST_TESTS_SUPPORT_PROCESS_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace support {

// How a standard stream of the child is set up.  Standard input takes
// NUL or CLOSED.
enum class Stream {
    NUL,          // /dev/null
    PIPE,         // a pipe, read into the result
    TERMINAL,     // a pseudo-terminal in raw mode, read into the result
    CLOSED,       // no descriptor at all
    BROKEN_PIPE,  // a pipe whose reading end is closed before the run
    DEV_FULL,     // /dev/full: every write fails with "no space"
};

// The child's process group.
enum class Group {
    INHERITED,  // the test's own
    OWN,        // a new group that the child leads
    SESSION,    // a new session, with no controlling terminal
};

// A run, with designated initializers: {.program = ..., .args = {...}}.
// Whatever the options, the child starts with every signal at its default
// disposition (then those of `ignored_signals` ignored), no signal
// blocked, no core files (unless `core_files`), and no descriptor of the
// test but its three streams.
struct Spawn {
    std::string program{};
    std::vector<std::string> args{};           // after the program's name
    std::string dir{};                         // the current directory; "": the test's
    std::map<std::string, std::string> env{};  // exactly the environment
    Stream in = Stream::NUL;
    Stream out = Stream::PIPE;
    Stream err = Stream::PIPE;
    Group group = Group::INHERITED;
    long file_size_limit = -1;   // RLIMIT_FSIZE in bytes, when >= 0
    long open_files_limit = -1;  // RLIMIT_NOFILE, when >= 0
    long data_limit = -1;        // RLIMIT_DATA in bytes, when >= 0
    // Core files allowed (RLIMIT_CORE unlimited), to see whether the child
    // leaves one; where the system writes it to the child's directory.
    bool core_files = false;
    std::vector<int> ignored_signals{};  // ignored when the child starts
    // When >= 0 (a test run as root): the child runs as that user id, with
    // the group id of the same number and no supplementary groups.
    long user = -1;
    // A PIPE standard output is read only once `during` has returned, so
    // that a child writing more than a pipe holds waits meanwhile.
    bool out_read_after_during = false;
    // Called in the test while the child runs, with its process id.
    std::function<void(pid_t)> during{};
    // Then the child (and its group, when it has one) is killed.
    double timeout_seconds = 300;
};

struct Result {
    int status = -1;    // exit status 0-255, or 256 + signal number
    std::string out{};  // what a PIPE or TERMINAL standard output received
    std::string err{};
    bool timed_out = false;    // the child was killed at its time limit
    bool core_dumped = false;  // it ended by a signal and left a core file
};

// The program of that name along PATH (unset: /usr/bin:/bin), or the
// value of the environment variable `forced` when that is set and not
// empty; "" when there is neither.
std::string find_program(const std::string& name, const char* forced);

// Runs the child to its end and reads its captured streams to theirs.
// Throws std::runtime_error when the run cannot be set up, and passes on
// what `during` throws, after killing the child.
Result run(const Spawn& spawn);

}  // namespace support

#endif
