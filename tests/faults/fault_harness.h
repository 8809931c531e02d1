// A small harness for fault runs of the built program: a scratch tree, a
// run with chosen arguments, environment and standard streams, and a
// snapshot of every file under the tree to show what a run changed.
#ifndef OBLIST_TESTS_FAULTS_FAULT_HARNESS_H
#define OBLIST_TESTS_FAULTS_FAULT_HARNESS_H

#include <sys/types.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace faults {

// The file helpers of the end-to-end harness.
using e2e::crlf;
using e2e::exists;  // without following a final link
using e2e::read_file;
using e2e::write_file;

// The two banner lines that open every run except a help run.
inline std::string banner() {
    return e2e::expected_banner();
}

// How a standard stream of the program is set up.
enum class Stream {
    CAPTURED,     // a file, read back after the run
    CLOSED,       // no descriptor at all
    BROKEN_PIPE,  // a pipe whose reading end is closed before the run
    DEV_FULL,     // /dev/full: every write fails with "no space"
};

struct RunOptions {
    bool stdin_closed = false;  // else /dev/null
    Stream out = Stream::CAPTURED;
    Stream err = Stream::CAPTURED;
    bool own_process_group = false;    // the program leads a new process group
    long file_size_limit = -1;         // RLIMIT_FSIZE in bytes, when >= 0
    std::vector<int> ignored_signals;  // ignored when the program starts
    // Called in the test while the program runs, with its process id.
    std::function<void(pid_t)> during;
    double timeout_seconds = 300;
};

struct Result {
    int status = -1;  // exit status 0-255, or 256 + signal number
    std::string out;
    std::string err;
};

// A scratch tree: root/ holds work/ (the program's current directory),
// bin/ (a PATH directory) and outside/ (files that no run may touch); a
// log directory beside it, which is not part of the tree, receives the
// captured streams and the stand-in librarians' records.
class Scene {
public:
    Scene();
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& root() const { return root_; }
    const std::string& work() const { return work_; }
    const std::string& bin() const { return bin_; }
    const std::string& log() const { return log_; }
    std::string in_work(const std::string& name) const { return work_ + "/" + name; }

    // A stand-in librarian: a shell script that appends its arguments to
    // the log's LIBRARIAN.LOG and then runs `body` (shell text).
    void librarian(const std::string& path, const std::string& body, unsigned mode = 0755) const;
    // The lines that the stand-ins recorded, one per run.
    std::vector<std::string> librarian_runs() const;

    // The environment of a run: PATH is bin/, STANDIN_LOG and LOG_DIR the
    // log directory's records; tests add to it or change it.
    std::map<std::string, std::string> env;

    Result run(const std::vector<std::string>& args, const RunOptions& options = RunOptions()) const;

private:
    std::string base_, root_, work_, bin_, log_;
};

// Every entry under a directory: relative path -> a description of its
// type, mode and content (for links, the target).
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& dir);

// The entries that differ between two snapshots (added, removed or
// changed), relative paths, sorted.
std::vector<std::string> changes(const Snapshot& before, const Snapshot& after);

}  // namespace faults

#endif
