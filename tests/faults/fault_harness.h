// A small harness for fault runs of the built program: a scratch tree, a
// run with chosen arguments, environment and standard streams, and a
// snapshot of every file under the tree to show what a run changed.
#ifndef OBLIST_TESTS_FAULTS_FAULT_HARNESS_H
#define OBLIST_TESTS_FAULTS_FAULT_HARNESS_H

#include <map>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/texts.h"

namespace faults {

using support::crlf;
using support::exists;  // without following a final link
using support::read_file;
using support::write_file;

// The two banner lines that open every run except a help run.
inline std::string banner() {
    return support::expected_banner();
}

// A run's streams, limits, signals and process group; the program, its
// arguments, directory and environment come from the scene.
using RunOptions = support::Spawn;
using support::Group;
using support::Result;
using support::Stream;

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

    // Throws when the run does not end within the options' time.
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
