// A small harness for fault runs of the built program: a scratch tree, a
// run with chosen arguments, environment and standard streams, and a
// snapshot of every file under the tree to show what a run changed.
#ifndef OBLIST_TESTS_FAULTS_FAULT_HARNESS_H
#define OBLIST_TESTS_FAULTS_FAULT_HARNESS_H

#include <sys/types.h>

#include <map>
#include <set>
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
// captured streams and the stand-in librarians' records, and a runtime
// directory beside it (XDG_RUNTIME_DIR, mode 0700) the runs' lock files.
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
    const std::string& runtime() const { return runtime_; }
    std::string in_work(const std::string& name) const { return work_ + "/" + name; }

    // A stand-in librarian: a shell script that appends its arguments to
    // the log's LIBRARIAN.LOG and then runs `body` (shell text).
    void librarian(const std::string& path, const std::string& body, unsigned mode = 0755) const;
    // The lines that the stand-ins recorded, one per run.
    std::vector<std::string> librarian_runs() const;

    // The environment of a run: PATH is bin/, STANDIN_LOG and LOG_DIR the
    // log directory's records, XDG_RUNTIME_DIR the runtime directory;
    // tests add to it or change it.
    std::map<std::string, std::string> env;

    // Throws when the run does not end within the options' time.  The
    // options' own `env` entries are added to the scene's.
    Result run(const std::vector<std::string>& args, const RunOptions& options = RunOptions()) const;

    // For runs as another user (a test run as root, RunOptions::user):
    // the tree becomes searchable by everyone, work/ and the log directory
    // that user's, and the runs use a copy of the program beside the tree
    // (the build's may lie where that user cannot reach it); the runtime
    // directory becomes that user's.
    void hand_to(long user);

    // The runs start this build of the program instead.
    void use_program(const std::string& path) { program_ = path; }

private:
    std::string base_, root_, work_, bin_, log_, runtime_;
    std::string program_ = OBLIST_PROGRAM;
};

// A scene with A.OBJ and a file that no run may touch in the current
// directory, and ZLIB.EXE in the PATH directory.
struct Staged : Scene {
    explicit Staged(const std::string& librarian_body = "exit 0") {
        write_file(in_work("A.OBJ"), "");
        write_file(in_work("KEEP.TXT"), "kept\n");
        librarian(bin() + "/ZLIB.EXE", librarian_body);
    }
};

// What the runs of a staged scene write.
const std::string RSP = "$_ZT_$.RSP";
const std::string NEW_QVM_RSP = crlf("QVM.LIB/B/C\n+A.OBJ &\n\nQVM.LST;\n");
const std::string WARNING = crlf(TXT_WARN_LIB);
const std::string WRITTEN = crlf(TXT_WRITTEN_ZT);

// The lines that a run of a staged scene with a new QVM.LIB printed
// between the library warning and the written report, each with its
// CR LF.  Throws when the output does not begin and end so, or holds a
// byte that is neither printable ASCII nor CR or LF.
std::multiset<std::string> lines_between_warning_and_report(const std::string& out);

// The names of the entry lines ("+" name " &" CR LF) of the response file
// for a new QVM.LIB.  Throws when the file is not of that form.
std::multiset<std::string> new_qvm_entry_names(const std::string& rsp);

inline std::string failed_line(const std::string& status) {
    return crlf(TXT_ERROR "ZLIB.EXE returned an error code of " + status + "\n");
}

// Two user ids of no account on the host, for the tests that need other
// users (as root only): the user a run is made as, and another one.
constexpr long SCRATCH_USER = 61011;
constexpr long OTHER_USER = 61012;

// Whether the tests run as root, and so can own files as other users.
bool running_as_root();

// The lock that every run of the program takes on its current directory
// before it creates the response file (flock on the file named after the
// directory's device and inode in the runtime directory, or in the
// directory `place` of the owner of the runs), held by the test: a run
// then waits for it.
class DirectoryLock {
public:
    explicit DirectoryLock(const Scene& scene, const std::string& place = "");
    ~DirectoryLock() { release(); }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    void release();

private:
    int fd_ = -1;
};

// The lock file of directory `dir` in the runtime directory `runtime`.
std::string lock_file_of(const std::string& runtime, const std::string& dir);

// Waits until process `pid` waits for a lock of that kind (Linux: as
// /proc/locks shows it); false when it did not within `seconds`.
bool waits_for_lock(pid_t pid, double seconds);

// Every entry under a directory: relative path -> a description of its
// type, mode, owner and content (for links, the target).
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& dir);

// The entries that differ between two snapshots (added, removed or
// changed), relative paths, sorted.
std::vector<std::string> changes(const Snapshot& before, const Snapshot& after);

// The changes apart from the names allowed.
std::vector<std::string> unexpected_changes(const Snapshot& before, const Snapshot& after,
                                            const std::set<std::string>& allowed);

}  // namespace faults

#endif
