// Runs on a host shared by several users and programs: what the response
// file's name may hold before a run, names that no DOS search returns,
// two runs in one directory at once, interrupts, the librarian's signal
// dispositions, directories that cannot be read.  Every run ends with its
// documented status and messages and changes nothing outside its current
// directory but what the case allows.
//
// Cases with other users' files run only as root: the program then runs
// as SCRATCH_USER and the other files belong to OTHER_USER.  Cases that an
// ordinary user meets (a directory it cannot write or read) run as the
// scratch user under root and as the test's own user otherwise.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fault_harness.h"
#include "tests/support/texts.h"

namespace faults {
namespace {

const std::string OPEN_FAILED = crlf("$_ZT_$.RSP: can't open\n" TXT_CAUSE("Access denied")) + "\a";

void make_link(const std::string& target, const std::string& path) {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
}

void make_socket(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

void owned_by(const std::string& path, long user) {
    ASSERT_EQ(lchown(path.c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)), 0) << path;
}

// The names under a directory, at every depth.
std::vector<std::string> entries_of(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& kv : snapshot(dir)) names.push_back(kv.first);
    return names;
}

// The user a run is made as: the scratch user when the test is root and
// the case wants an ordinary user, else the test's own.
struct RunAs {
    long user;  // for RunOptions::user; -1: the test's own
    uid_t uid;  // the owner of what the run creates
};

RunAs prepare_user(Scene& scene, bool ordinary_user) {
    if (ordinary_user && running_as_root()) {
        scene.hand_to(SCRATCH_USER);
        return {SCRATCH_USER, static_cast<uid_t>(SCRATCH_USER)};
    }
    return {-1, geteuid()};
}

// ---------------------------------------------------------------------------
// What the response file's name holds before the run.

struct NameCase {
    const char* what;
    std::function<void(const Scene&)> stage;
    // Under root, run as the scratch user, so that the rules of an ordinary
    // user hold (root may write into any directory).
    bool ordinary_user;
    // The name that holds the response file after the run; nullptr: the
    // name cannot be used nor removed, and the run ends with 250.
    const char* holder;
    // The file of that name was used in place (same inode), not replaced.
    bool used_in_place;
    // An entry that differs from the name only by case, which the run
    // removes (by the DOS rule it is the same file).
    const char* removed = nullptr;
};

// Runs a case of the name table as `as` and checks what must hold.
void check_name_case(const NameCase& c, Scene& scene, const RunAs& as) {
    c.stage(scene);
    struct stat old_holder {};
    if (c.used_in_place) {
        ASSERT_EQ(lstat(scene.in_work(c.holder).c_str(), &old_holder), 0);
    }
    const Snapshot before = snapshot(scene.root());
    RunOptions options;
    options.user = as.user;
    options.timeout_seconds = 30;  // a FIFO must not make the run wait
    const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
    const Snapshot after = snapshot(scene.root());
    if (c.holder == nullptr) {
        EXPECT_EQ(r.status, 250);
        EXPECT_EQ(r.err, banner() + OPEN_FAILED);
        EXPECT_EQ(r.out, WARNING);
        EXPECT_EQ(changes(before, after), std::vector<std::string>{});
        return;
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, banner());
    EXPECT_EQ(r.out, WARNING + WRITTEN);
    // A plain file of the run's user with one name, holding the response.
    const std::string holder = scene.in_work(c.holder);
    struct stat st {};
    ASSERT_EQ(lstat(holder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 1u);
    EXPECT_EQ(st.st_uid, as.uid);
    EXPECT_EQ(read_file(holder), NEW_QVM_RSP);
    if (c.used_in_place) {
        EXPECT_EQ(st.st_ino, old_holder.st_ino);
    }
    std::set<std::string> allowed{std::string("work/") + c.holder};
    if (c.removed != nullptr) {
        allowed.insert(std::string("work/") + c.removed);
        struct stat gone {};
        EXPECT_NE(lstat(scene.in_work(c.removed).c_str(), &gone), 0) << c.removed;
    }
    EXPECT_EQ(unexpected_changes(before, after, allowed), std::vector<std::string>{});
}

TEST(ResponseFileName, WhatTheNameHoldsIsUsedReplacedOrRefused) {
    const std::string victim = "outside/VICTIM.TXT";
    auto in_root = [](const Scene& s, const std::string& rel) { return s.root() + "/" + rel; };
    auto plant_victim = [&](const Scene& s) { write_file(in_root(s, victim), "the victim's own text\n"); };
    const char* rsp = "$_ZT_$.RSP";
    const char* lower = "$_zt_$.rsp";
    const NameCase cases[] = {
        {"nothing of that name", [](const Scene&) {}, false, rsp, false},
        {"an earlier response file", [&](const Scene& s) { write_file(s.in_work(rsp), "old\r\n"); }, false,
         rsp, true},
        {"an earlier response file in lower case",
         [&](const Scene& s) { write_file(s.in_work(lower), "old\r\n"); }, false, rsp, false, lower},
        {"an earlier response file in lower case and one of the name",
         [&](const Scene& s) {
             write_file(s.in_work(lower), "old\r\n");
             write_file(s.in_work(rsp), "old\r\n");
         },
         false, rsp, true, lower},
        {"a link to a file outside",
         [&](const Scene& s) {
             plant_victim(s);
             make_link("../" + victim, s.in_work(rsp));
         },
         false, rsp, false},
        {"a link in lower case",
         [&](const Scene& s) {
             plant_victim(s);
             make_link("../" + victim, s.in_work(lower));
         },
         false, rsp, false, lower},
        {"an absolute link",
         [&](const Scene& s) {
             plant_victim(s);
             make_link(in_root(s, victim), s.in_work(rsp));
         },
         false, rsp, false},
        // No file may come to be outside through it.
        {"a dangling link", [&](const Scene& s) { make_link("../outside/NEW.TXT", s.in_work(rsp)); }, false,
         rsp, false},
        {"a link to a read-only file outside",
         [&](const Scene& s) {
             write_file(in_root(s, "outside/RO.RSP"), "old response\r\n", 0444);
             make_link("../outside/RO.RSP", s.in_work(rsp));
         },
         false, rsp, false},
        {"a link to a directory", [&](const Scene& s) { make_link("../outside", s.in_work(rsp)); }, false,
         rsp, false},
        {"a link to /dev/full", [&](const Scene& s) { make_link("/dev/full", s.in_work(rsp)); }, false, rsp,
         false},
        {"a link to itself", [&](const Scene& s) { make_link(rsp, s.in_work(rsp)); }, false, rsp, false},
        {"a hard link to a file outside",
         [&](const Scene& s) {
             plant_victim(s);
             ASSERT_EQ(link(in_root(s, victim).c_str(), s.in_work(rsp).c_str()), 0);
         },
         false, rsp, false},
        {"a hard link to a file beside it",
         [&](const Scene& s) { ASSERT_EQ(link(s.in_work("KEEP.TXT").c_str(), s.in_work(rsp).c_str()), 0); },
         false, rsp, false},
        {"a FIFO", [&](const Scene& s) { ASSERT_EQ(mkfifo(s.in_work(rsp).c_str(), 0644), 0); }, false, rsp,
         false},
        {"a socket", [&](const Scene& s) { make_socket(s.in_work(rsp)); }, false, rsp, false},
        {"a directory",
         [&](const Scene& s) {
             ASSERT_EQ(mkdir(s.in_work(rsp).c_str(), 0755), 0);
             write_file(s.in_work(rsp) + "/INSIDE.TXT", "inside\n");
         },
         false, nullptr, false},
        {"a directory in lower case",
         [&](const Scene& s) { ASSERT_EQ(mkdir(s.in_work(lower).c_str(), 0755), 0); }, false, nullptr, false},
        {"a read-only file", [&](const Scene& s) { write_file(s.in_work(rsp), "old response\r\n", 0444); },
         false, nullptr, false},
        {"a read-only file in lower case",
         [&](const Scene& s) { write_file(s.in_work(lower), "old response\r\n", 0444); }, false, nullptr,
         false},
        {"a read-only file with a second name",
         [&](const Scene& s) {
             write_file(s.in_work(rsp), "old response\r\n", 0444);
             ASSERT_EQ(link(s.in_work(rsp).c_str(), s.in_work("SECOND.RSP").c_str()), 0);
         },
         false, nullptr, false},
        // The name can be neither written through nor removed.
        {"a link in a directory the user cannot write",
         [&](const Scene& s) {
             plant_victim(s);
             make_link("../" + victim, s.in_work(rsp));
             ASSERT_EQ(chmod(s.work().c_str(), 0555), 0);
         },
         true, nullptr, false},
        {"a FIFO in a directory the user cannot write",
         [&](const Scene& s) {
             ASSERT_EQ(mkfifo(s.in_work(rsp).c_str(), 0644), 0);
             ASSERT_EQ(chmod(s.work().c_str(), 0555), 0);
         },
         true, nullptr, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const RunAs as = prepare_user(scene, c.ordinary_user);
        check_name_case(c, scene, as);
        chmod(scene.work().c_str(), 0755);  // for the scene's removal
    }
}

TEST(ResponseFileName, AnotherUsersFileIsReplacedWhereTheDirectoryAllows) {
    if (!running_as_root()) GTEST_SKIP() << "files of another user can only be made by root";
    const char* rsp = "$_ZT_$.RSP";
    auto foreign_file = [rsp](const Scene& s, unsigned mode) {
        write_file(s.in_work(rsp), "planted\r\n", mode);
        owned_by(s.in_work(rsp), OTHER_USER);
    };
    // A directory where everyone may create files and only an entry's
    // owner may remove it.
    auto sticky = [](const Scene& s) {
        owned_by(s.work(), 0);
        ASSERT_EQ(chmod(s.work().c_str(), 01777), 0);
    };
    const NameCase cases[] = {
        {"another user's file that anyone may write", [&](const Scene& s) { foreign_file(s, 0666); }, true,
         rsp, false},
        {"another user's file that only its owner may write", [&](const Scene& s) { foreign_file(s, 0644); },
         true, rsp, false},
        {"another user's link",
         [&](const Scene& s) {
             write_file(s.root() + "/outside/VICTIM.TXT", "the victim's own text\n");
             make_link("../outside/VICTIM.TXT", s.in_work(rsp));
             owned_by(s.in_work(rsp), OTHER_USER);
         },
         true, rsp, false},
        {"another user's file that anyone may write, in a sticky directory",
         [&](const Scene& s) {
             sticky(s);
             foreign_file(s, 0666);
         },
         true, nullptr, false},
        {"another user's link in a sticky directory",
         [&](const Scene& s) {
             sticky(s);
             write_file(s.root() + "/outside/VICTIM.TXT", "the victim's own text\n");
             make_link("../outside/VICTIM.TXT", s.in_work(rsp));
             owned_by(s.in_work(rsp), OTHER_USER);
         },
         true, nullptr, false},
        // Another spelling of the name that cannot be removed: the file
        // would have two names, and the librarian might read the other.
        {"another user's file in lower case in a sticky directory",
         [&](const Scene& s) {
             sticky(s);
             write_file(s.in_work("$_zt_$.rsp"), "planted\r\n", 0644);
             owned_by(s.in_work("$_zt_$.rsp"), OTHER_USER);
         },
         true, nullptr, false},
        {"the user's own earlier file in a sticky directory",
         [&](const Scene& s) {
             sticky(s);
             write_file(s.in_work(rsp), "old\r\n");
             owned_by(s.in_work(rsp), SCRATCH_USER);
         },
         true, rsp, true},
        // Root may remove any entry, so it replaces the file.
        {"another user's file in a sticky directory, run by root",
         [&](const Scene& s) {
             sticky(s);
             foreign_file(s, 0666);
         },
         false, rsp, false},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const RunAs as = prepare_user(scene, c.ordinary_user);
        check_name_case(c, scene, as);
    }
}

// ---------------------------------------------------------------------------
// Object file names that no DOS directory search could return.

TEST(ObjectNames, OnlyNamesADosSearchCouldReturnAreWritten) {
    struct Name {
        std::string name;
        const char* shown;  // nullptr: written as stored
    };
    const Name names[] = {
        // Each class of byte that no DOS name holds ('/' cannot be in a
        // host name either).
        {"A\x01"
         "B.OBJ",
         "A?B.OBJ"},
        {"A\tB.OBJ", "A?B.OBJ"},
        {"A\nB.OBJ", "A?B.OBJ"},
        {"A\rB.OBJ", "A?B.OBJ"},
        {"A\x1a"
         "B.OBJ",
         "A?B.OBJ"},                      // Ctrl-Z, the end of a DOS text file
        {"A\x1b[2JB.OBJ", "A?[2JB.OBJ"},  // a terminal's escape sequence
        {"A\x1f"
         "B.OBJ",
         "A?B.OBJ"},
        {"A\x7f"
         "B.OBJ",
         "A?B.OBJ"},
        {"A B.OBJ", "A?B.OBJ"},
        {"A\"B.OBJ", "A\"B.OBJ"},
        {"A*B.OBJ", "A*B.OBJ"},
        {"A+B.OBJ", "A+B.OBJ"},
        {"A,B.OBJ", "A,B.OBJ"},
        {"A:B.OBJ", "A:B.OBJ"},
        {"A;B.OBJ", "A;B.OBJ"},
        {"A<B.OBJ", "A<B.OBJ"},
        {"A=B.OBJ", "A=B.OBJ"},
        {"A>B.OBJ", "A>B.OBJ"},
        {"A?B.OBJ", "A?B.OBJ"},
        {"A[B.OBJ", "A[B.OBJ"},
        {"A\\B.OBJ", "A\\B.OBJ"},
        {"A]B.OBJ", "A]B.OBJ"},
        {"A|B.OBJ", "A|B.OBJ"},
        // Names planted to end the entry list early, to add entries or to
        // reach a file in another directory.
        {"X\r\n\r\nEVIL;.OBJ", "X????EVIL;.OBJ"},
        {"A.OBJ &\n-+B.OBJ", "A.OBJ?&?-+B.OBJ"},
        {"..\\..\\X.OBJ", "..\\..\\X.OBJ"},
        {"\xe9t\xe9 x.OBJ", "?t??x.OBJ"},
        // Names that DOS allows: written as the directory holds them.
        {"A&B.OBJ", nullptr},
        {"A@B.OBJ", nullptr},
        {"A-B.OBJ", nullptr},
        {"A!B.OBJ", nullptr},
        {"A~B.OBJ", nullptr},
        {"#$%'()^_`{}.OBJ", nullptr},
        {"\x80.OBJ", nullptr},
        {"\xff\xfe.OBJ", nullptr},
        {"\xc3\xa9t\xc3\xa9.OBJ", nullptr},
        {std::string(200, 'L') + ".OBJ", nullptr},
        {"A.B.C.OBJ", nullptr},
        {"lower.obj", nullptr},
    };
    Staged scene;
    std::multiset<std::string> written{"A.OBJ"};
    std::multiset<std::string> warnings;
    for (const Name& n : names) {
        write_file(scene.in_work(n.name), "");
        if (n.shown == nullptr) {
            written.insert(n.name);
        } else {
            warnings.insert(crlf(TXT_WARN_LEFT_OUT + std::string(n.shown) + "\n"));
        }
    }
    const Snapshot before = snapshot(scene.root());
    const Result r = scene.run({"qvm", "zt", "c", "n", "*.OBJ"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, banner());
    // The library warning, the warnings in directory order, the report;
    // nothing but printable text and CR LF.
    EXPECT_EQ(lines_between_warning_and_report(r.out), warnings);
    // The entry lines hold exactly the names written.
    const std::multiset<std::string> got_written = new_qvm_entry_names(read_file(scene.in_work(RSP)));
    EXPECT_EQ(got_written, written);
    EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
              std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Two runs in one directory at once, as make -j starts them.

TEST(ConcurrentRuns, EachLibrarianReadsItsOwnRunsFile) {
    // The stand-in checks that the response file is its own run's (the
    // library of EXPECT) and still is after a pause, in which the other run
    // would otherwise write its own.
    Staged scene(
        "check() { [ \"$(head -n 1 \"$2\" | tr -d '\\r')\" = \"$EXPECT/B/C\" ] && "
        "[ \"$(tail -n 1 \"$2\" | tr -d '\\r')\" = \"${EXPECT%.LIB}.LST;\" ]; }\n"
        "check \"$@\" || { echo \"$EXPECT: $(head -n 1 \"$2\")\" >> \"$LOG_DIR/WRONG\"; exit 9; }\n"
        "sleep 0.1\n"
        "check \"$@\" || { echo \"$EXPECT changed\" >> \"$LOG_DIR/WRONG\"; exit 8; }\n"
        "exit 0");
    const Snapshot before = snapshot(scene.root());
    const std::string free_line = "OBLIST: # bytes free for ZLIB.EXE\n";
    int waited = 0;
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        Result results[2];
        const char* replacement[2] = {"s", "l"};
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::thread([&, i] {
                RunOptions options;
                options.env["EXPECT"] = std::string("QVM") + (i == 0 ? "S" : "L") + ".LIB";
                options.timeout_seconds = 60;
                results[i] = scene.run({"qvm~", "zt", replacement[i], "y"}, options);
            });
        }
        for (std::thread& t : runs) t.join();
        for (const Result& r : results) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, banner());
            const bool waiting = r.out.find(crlf(TXT_WAITING)) != std::string::npos;
            waited += waiting ? 1 : 0;
            EXPECT_TRUE(support::matches_with_figures(
                crlf(TXT_WARN_LIB + std::string(waiting ? TXT_WAITING : "") + TXT_WRITTEN_ZT + free_line),
                r.out))
                << r.out;
        }
        EXPECT_FALSE(exists(scene.log() + "/WRONG")) << read_file(scene.log() + "/WRONG");
        EXPECT_FALSE(exists(scene.in_work(RSP)));
        EXPECT_EQ(scene.librarian_runs().size(), 2 * static_cast<size_t>(round + 1));
    }
    // Started together, one run of a pair waits for the other's librarian
    // (0.1 s) nearly always; never waiting would mean no lock.
    EXPECT_GT(waited, 0);
    EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Interrupts while the response file is written, and after.

// A scene whose run writes far more warnings to standard output than a
// pipe holds while its response file is open: with that output unread the
// run waits, mid-write, for as long as the test likes.
struct Stalled : Staged {
    Stalled() {
        const std::string stem = "A " + std::string(150, 'L');
        for (int i = 0; i < 1000; ++i) write_file(in_work(stem + std::to_string(i) + ".OBJ"), "");
    }
    // Waits until the response file exists, then sends the signal.
    void interrupt(pid_t pid, int sig) const {
        struct stat st;
        for (int i = 0; i < 30000 && lstat(in_work(RSP).c_str(), &st) != 0; ++i) usleep(1000);
        ASSERT_EQ(lstat(in_work(RSP).c_str(), &st), 0) << "the response file never came";
        ASSERT_EQ(kill(pid, sig), 0);
    }
};

TEST(Interrupts, DuringTheWriteRemoveTheFileAndEndTheRunBySignal) {
    struct Case {
        int signal;
        std::vector<int> ignored;  // at the program's start
        int status;
    };
    // Every signal whose default ends the process and that another process
    // may send; those whose default leaves a core file leave none.
    const Case cases[] = {
        {SIGINT, {}, 256 + SIGINT},
        {SIGTERM, {}, 256 + SIGTERM},
        {SIGHUP, {}, 256 + SIGHUP},
        {SIGQUIT, {}, 256 + SIGQUIT},
        {SIGALRM, {}, 256 + SIGALRM},
        {SIGXCPU, {}, 256 + SIGXCPU},
        {SIGVTALRM, {}, 256 + SIGVTALRM},
        {SIGPROF, {}, 256 + SIGPROF},
        {SIGUSR1, {}, 256 + SIGUSR1},
        {SIGUSR2, {}, 256 + SIGUSR2},
        {SIGIO, {}, 256 + SIGIO},
        {SIGRTMIN + 1, {}, 256 + SIGRTMIN + 1},
        {SIGRTMAX, {}, 256 + SIGRTMAX},
        // Ignored by the caller (a background job): the run goes on.
        {SIGINT, {SIGINT}, 2},
        {SIGUSR1, {SIGUSR1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(strsignal(c.signal) + std::string(c.ignored.empty() ? "" : ", ignored"));
        Stalled scene;
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.ignored_signals = c.ignored;
        options.out_read_after_during = true;
        options.core_files = true;
        options.during = [&](pid_t pid) { scene.interrupt(pid, c.signal); };
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_FALSE(r.core_dumped);
        EXPECT_EQ(r.err, banner());
        if (c.status == 2) {
            EXPECT_EQ(scene.librarian_runs().size(), 1u);
            EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(scene.librarian_runs().empty());
            EXPECT_FALSE(exists(scene.in_work(RSP)));
            EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
        }
        // The lock file goes with the run, however it ends.
        EXPECT_EQ(entries_of(scene.runtime()), std::vector<std::string>{});
    }
}

TEST(Interrupts, AfterTheFileIsCompleteTheFileStays) {
    // SIGTERM while the librarian runs ends the program; the complete file
    // stays for the next run.
    Staged scene("touch \"$LOG_DIR/READY\"; sleep 1; exit 0");
    const Snapshot before = snapshot(scene.root());
    RunOptions options;
    options.during = [&](pid_t pid) {
        const std::string ready = scene.log() + "/READY";
        for (int i = 0; i < 30000 && !exists(ready); ++i) usleep(1000);
        ASSERT_TRUE(exists(ready));
        ASSERT_EQ(kill(pid, SIGTERM), 0);
    };
    const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
    EXPECT_EQ(r.status, 256 + SIGTERM);
    EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
    EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
              std::vector<std::string>{});
    EXPECT_EQ(entries_of(scene.runtime()), std::vector<std::string>{}) << "the lock file stays";
}

TEST(Interrupts, ALibrariansInterruptIsPassedOnUnlessTheCallerIgnoredIt) {
    // perl (Debian's perl-base is essential) can undo an ignored SIGINT,
    // which a shell cannot.
    const char* self_interrupt = "exec perl -e '$SIG{INT} = \"DEFAULT\"; kill \"INT\", $$; sleep 5'";
    struct Case {
        const char* what;
        const char* librarian;
        std::vector<int> ignored;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"ended by SIGINT", "kill -INT $$", {}, 256 + SIGINT, "258"},
        {"ended by SIGQUIT", "kill -QUIT $$", {}, 256 + SIGQUIT, "259"},
        {"ended by SIGINT, which the caller ignored", self_interrupt, {SIGINT}, 251, "258"},
        {"ended by SIGHUP", "kill -HUP $$", {}, 251, "257"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene(c.librarian);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.ignored_signals = c.ignored;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(support::matches_with_figures(
            crlf(TXT_WARN_LIB TXT_WRITTEN_ZT "OBLIST: # bytes free for ZLIB.EXE\n") + failed_line(c.code),
            r.out))
            << r.out;
        EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
        EXPECT_EQ(entries_of(scene.runtime()), std::vector<std::string>{}) << "the lock file stays";
    }
}

TEST(LibrarianSignals, OnlyDispositionsNotIgnoredAtTheStartAreReset) {
    // The stand-in records the signals it starts with ignored.
    const int watched[] = {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM};
    const std::vector<int> cases[] = {
        {},
        {SIGINT},  // a background job of a shell without job control
        {SIGINT, SIGQUIT, SIGPIPE, SIGXFSZ, SIGHUP, SIGTERM},
    };
    for (const std::vector<int>& ignored : cases) {
        SCOPED_TRACE(ignored.size());
        Staged scene("sed -n 's/^SigIgn:[[:space:]]*//p' /proc/$$/status > \"$LOG_DIR/SIGIGN\"");
        RunOptions options;
        options.ignored_signals = ignored;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, 2);
        const unsigned long long mask = std::stoull(read_file(scene.log() + "/SIGIGN"), nullptr, 16);
        for (const int sig : watched) {
            const bool was_ignored = std::find(ignored.begin(), ignored.end(), sig) != ignored.end();
            EXPECT_EQ((mask >> (sig - 1)) & 1, was_ignored ? 1u : 0u) << strsignal(sig);
        }
    }
}

// ---------------------------------------------------------------------------
// Directories that cannot be read.

TEST(UnreadableDirectories, AreReportedAndTheRunGoesOn) {
    struct Case {
        const char* what;
        std::vector<std::string> specs;
        const char* directory;  // made with this mode for the run
        unsigned mode;
        const char* warning;  // after the library warning; "" none
        const char* entries;  // the entry lines
    };
    const Case cases[] = {
        {"a subdirectory that cannot be read",
         {"*.OBJ", "sub\\*.obj"},
         "SUB",
         0000,
         TXT_WARN_UNREADABLE "sub\\\n",
         "+A.OBJ &\n"},
        {"a subdirectory that can be searched but not read",
         {"sub\\*.obj", "*.OBJ"},
         "SUB",
         0100,
         TXT_WARN_UNREADABLE "sub\\\n",
         "+A.OBJ &\n"},
        {"the current directory", {"*.OBJ"}, ".", 0300, TXT_WARN_UNREADABLE_HERE, ""},
        {"a file as the directory",
         {"a.obj\\*.obj", "*.OBJ"},
         nullptr,
         0,
         TXT_WARN_UNREADABLE "a.obj\\\n",
         "+A.OBJ &\n"},
        // A directory on the way that cannot be searched or read: the
        // warning names the spec's directory part, as for its last one.
        {"a directory on the way that cannot be searched",
         {"sub\\deep\\*.obj", "*.OBJ"},
         "SUB",
         0000,
         TXT_WARN_UNREADABLE "sub\\deep\\\n",
         "+A.OBJ &\n"},
        {"a directory on the way that can be read but not searched",
         {"*.OBJ", "sub\\deep\\*.obj"},
         "SUB",
         0400,
         TXT_WARN_UNREADABLE "sub\\deep\\\n",
         "+A.OBJ &\n"},
        // Searched but not read: a name is found in its exact spelling
        // only; of another one the program cannot tell whether it is there.
        {"a directory on the way that can be searched but not read",
         {"SUB\\DEEP\\*.OBJ", "SUB\\deep\\*.obj", "*.OBJ"},
         "SUB",
         0100,
         TXT_WARN_UNREADABLE "SUB\\deep\\\n",
         "+D.OBJ &\n+A.OBJ &\n"},
        {"a file on the way",
         {"a.obj\\deep\\*.obj", "*.OBJ"},
         nullptr,
         0,
         TXT_WARN_UNREADABLE "a.obj\\deep\\\n",
         "+A.OBJ &\n"},
        // A missing directory is no match, as on DOS, also on the way.
        {"a missing directory", {"nosuch\\*.obj", "*.OBJ"}, nullptr, 0, "", "+A.OBJ &\n"},
        {"a missing directory on the way",
         {"nosuch\\deep\\*.obj", "sub\\nosuch\\*.obj", "*.OBJ"},
         "SUB",
         0755,
         "",
         "+A.OBJ &\n"},
        {"a missing directory in one that can be read but not searched",
         {"sub\\nosuch\\*.obj", "*.OBJ"},
         "SUB",
         0400,
         "",
         "+A.OBJ &\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const std::string dir = c.directory == nullptr ? "" : scene.in_work(c.directory);
        if (c.directory != nullptr && std::string(c.directory) != ".") {
            ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
            write_file(dir + "/C.OBJ", "");
            ASSERT_EQ(mkdir((dir + "/DEEP").c_str(), 0755), 0);
            write_file(dir + "/DEEP/D.OBJ", "");
        }
        // Root reads every directory: the run is then the scratch user's.
        const RunAs as = prepare_user(scene, c.directory != nullptr);
        if (as.user >= 0 && c.directory != nullptr) owned_by(dir, as.user);
        if (as.user >= 0 && c.directory != nullptr && std::string(c.directory) != ".") {
            owned_by(dir + "/DEEP", as.user);
        }
        const Snapshot before = snapshot(scene.root());
        if (c.directory != nullptr) {
            ASSERT_EQ(chmod(dir.c_str(), c.mode), 0);
        }
        RunOptions options;
        options.user = as.user;
        std::vector<std::string> args{"qvm", "zt", "c", "n"};
        args.insert(args.end(), c.specs.begin(), c.specs.end());
        const Result r = scene.run(args, options);
        if (c.directory != nullptr) {
            ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
        }
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, banner());
        EXPECT_EQ(r.out, WARNING + crlf(c.warning) + WRITTEN);
        EXPECT_EQ(read_file(scene.in_work(RSP)),
                  crlf(std::string("QVM.LIB/B/C\n") + c.entries + "\nQVM.LST;\n"));
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// Standard streams that the caller left closed.

// A scratch user's per-user lock directory under /tmp: no one else uses
// that name.  Removed when the test begins and ends.
struct PerUserLocks {
    const std::string path;
    explicit PerUserLocks(long user) : path("/tmp/oblist-" + std::to_string(user)) { clear(); }
    ~PerUserLocks() { clear(); }
    PerUserLocks(const PerUserLocks&) = delete;
    PerUserLocks& operator=(const PerUserLocks&) = delete;
    void clear() const {
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) unlink(path.c_str());
        support::remove_tree(path);
    }
};

TEST(ClosedStreams, NoFileOfTheRunTakesTheirNumbers) {
    struct Case {
        const char* what;
        bool in_closed;
        Stream out;
        Stream err;
        // No lock taken (the caller's runs never overlap), so that no
        // descriptor of the lock takes a free number first.
        bool no_lock;
    };
    const Case cases[] = {
        {"standard input and output", true, Stream::CLOSED, Stream::PIPE, false},
        {"standard output", false, Stream::CLOSED, Stream::PIPE, false},
        {"standard input and error", true, Stream::PIPE, Stream::CLOSED, false},
        {"all three", true, Stream::CLOSED, Stream::CLOSED, false},
        {"standard input and output, no lock", true, Stream::CLOSED, Stream::PIPE, true},
        {"standard output, no lock", false, Stream::CLOSED, Stream::PIPE, true},
        {"all three, no lock", true, Stream::CLOSED, Stream::CLOSED, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        // Its warning is written while the response file is open.
        write_file(scene.in_work("A B.OBJ"), "");
        RunOptions options;
        if (c.no_lock) options.env["OBLIST_NO_LOCK"] = "1";
        const Snapshot before = snapshot(scene.root());
        options.in = c.in_closed ? Stream::CLOSED : Stream::NUL;
        options.out = c.out;
        options.err = c.err;
        const Result r = scene.run({"qvm", "zt", "c", "n", "*.OBJ"}, options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
        if (c.out == Stream::PIPE) {
            EXPECT_EQ(r.out, WARNING + crlf(TXT_WARN_LEFT_OUT "A?B.OBJ\n") + WRITTEN);
        }
        if (c.err == Stream::PIPE) {
            EXPECT_EQ(r.err, banner());
        }
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// Programs in the current directory that another user may have planted.

// Whether the test's own user's primary group is a private one, as
// /etc/passwd and /etc/group say: of the user's name, with no other user
// in it.
bool own_group_is_private() {
    std::string user;
    std::string group_name;
    std::set<std::string> others;
    const std::string gid = std::to_string(getegid());
    std::istringstream passwd(read_file("/etc/passwd"));
    for (std::string line; std::getline(passwd, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, ':');) f.push_back(x);
        if (f.size() < 4 || f[3] != gid) continue;
        if (f[2] == std::to_string(geteuid())) user = f[0];
        else others.insert(f[0]);
    }
    std::istringstream groups(read_file("/etc/group"));
    for (std::string line; std::getline(groups, line);) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, ':');) f.push_back(x);
        if (f.size() < 3 || f[2] != gid) continue;
        group_name = f[0];
        std::istringstream members(f.size() > 3 ? f[3] : "");
        for (std::string m; std::getline(members, m, ',');) {
            if (m != user) others.insert(m);
        }
    }
    return !user.empty() && group_name == user && others.empty();
}

const std::string NOT_FOUND_AFTER_FALLBACK = crlf(TXT_WARN_FALLBACK TXT_ERROR "MS Librarian not found\n");
const std::string FREE_ZLIB = crlf(TXT_FREE_FOR("ZLIB.EXE"));

TEST(PlantedPrograms, OnlyTheUsersOwnProgramsInTheCurrentDirectoryRun) {
    struct Case {
        const char* what;
        // Puts ZLIB.EXE into work/; given the user the run is made as.
        std::function<void(const Scene&, uid_t)> plant;
        bool other_user;      // needs another user's files: as root only
        bool as_root;         // the run is root's own, not the scratch user's
        const char* warning;  // the warning's start; nullptr: the program runs
        std::map<std::string, std::string> env;
    };
    auto own = [](const Scene& s, uid_t user, unsigned mode) {
        s.librarian(s.in_work("ZLIB.EXE"), "exit 0", mode);
        ASSERT_EQ(lchown(s.in_work("ZLIB.EXE").c_str(), user, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chmod(s.in_work("ZLIB.EXE").c_str(), mode), 0);
    };
    auto foreign = [](const Scene& s, uid_t) {
        s.librarian(s.in_work("ZLIB.EXE"), "exit 0");
        owned_by(s.in_work("ZLIB.EXE"), OTHER_USER);
    };
    const Case cases[] = {
        {"the user's own program",
         [&](const Scene& s, uid_t u) { own(s, u, 0755); },
         false,
         false,
         nullptr,
         {}},
        {"the user's own program, writable by its owner alone",
         [&](const Scene& s, uid_t u) { own(s, u, 0700); },
         false,
         false,
         nullptr,
         {}},
        {"the user's own program that others may write",
         [&](const Scene& s, uid_t u) { own(s, u, 0757); },
         false,
         false,
         TXT_WARN_NOT_RUN_OTHERS,
         {}},
        {"the user's own program that others may write, the variable empty",
         [&](const Scene& s, uid_t u) { own(s, u, 0757); },
         false,
         false,
         TXT_WARN_NOT_RUN_OTHERS,
         {{"OBLIST_TRUST_CWD", ""}}},
        {"the user's own program that others may write, trusted by the variable",
         [&](const Scene& s, uid_t u) { own(s, u, 0757); },
         false,
         false,
         nullptr,
         {{"OBLIST_TRUST_CWD", "1"}}},
        {"the user's own link to the PATH directory's program",
         [&](const Scene& s, uid_t u) {
             make_link("../bin/ZLIB.EXE", s.in_work("ZLIB.EXE"));
             ASSERT_EQ(lchown(s.in_work("ZLIB.EXE").c_str(), u, static_cast<gid_t>(-1)), 0);
         },
         false,
         false,
         nullptr,
         {}},
        {"another user's program", foreign, true, false, TXT_WARN_NOT_RUN_OWNER, {}},
        {"another user's program, run by root", foreign, true, true, TXT_WARN_NOT_RUN_OWNER, {}},
        {"another user's program in a sticky directory",
         [&](const Scene& s, uid_t u) {
             owned_by(s.work(), 0);
             ASSERT_EQ(chmod(s.work().c_str(), 01777), 0);
             foreign(s, u);
         },
         true,
         false,
         TXT_WARN_NOT_RUN_OWNER,
         {}},
        {"another user's program, trusted by the variable",
         foreign,
         true,
         false,
         nullptr,
         {{"OBLIST_TRUST_CWD", "1"}}},
        {"the user's own program that a group of other users may write",
         [&](const Scene& s, uid_t u) {
             own(s, u, 0775);
             ASSERT_EQ(lchown(s.in_work("ZLIB.EXE").c_str(), u, static_cast<gid_t>(OTHER_USER)), 0);
             ASSERT_EQ(chmod(s.in_work("ZLIB.EXE").c_str(), 0775), 0);
         },
         true,
         false,
         TXT_WARN_NOT_RUN_GROUP,
         {}},
        {"another user's link to the PATH directory's program",
         [&](const Scene& s, uid_t) {
             make_link("../bin/ZLIB.EXE", s.in_work("ZLIB.EXE"));
             owned_by(s.in_work("ZLIB.EXE"), OTHER_USER);
         },
         true,
         false,
         TXT_WARN_NOT_RUN_OWNER,
         {}},
        {"the user's own link to another user's program",
         [&](const Scene& s, uid_t u) {
             s.librarian(s.root() + "/outside/EVIL.EXE", "exit 0");
             owned_by(s.root() + "/outside/EVIL.EXE", OTHER_USER);
             make_link("../outside/EVIL.EXE", s.in_work("ZLIB.EXE"));
             ASSERT_EQ(lchown(s.in_work("ZLIB.EXE").c_str(), u, static_cast<gid_t>(-1)), 0);
         },
         true,
         false,
         TXT_WARN_NOT_RUN_OWNER,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other_user && !running_as_root()) continue;  // files of another user need root
        Staged scene;
        const RunAs as = c.as_root ? RunAs{-1, geteuid()} : prepare_user(scene, true);
        c.plant(scene, as.uid);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.user = as.user;
        options.env = c.env;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.err, banner());
        if (c.warning == nullptr) {
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(support::matches_with_figures(WARNING + WRITTEN + FREE_ZLIB, r.out)) << r.out;
            EXPECT_EQ(scene.librarian_runs().size(), 1u);
        } else {
            // Not run, and not found: as a ZLIB.EXE that cannot be opened.
            EXPECT_EQ(r.status, 254);
            EXPECT_EQ(r.out, crlf(std::string(c.warning) + "ZLIB.EXE\n") + NOT_FOUND_AFTER_FALLBACK);
            EXPECT_TRUE(scene.librarian_runs().empty());
        }
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {}), std::vector<std::string>{});
        chmod(scene.work().c_str(), 0755);  // for the scene's removal
    }
}

TEST(PlantedPrograms, TheUsersPrivateGroupMayWriteThem) {
    // The user-private-group convention: a group of the user's own name,
    // the user its only member.  Root's group is one on most hosts.
    if (!own_group_is_private()) GTEST_SKIP() << "the test's user has no private group here";
    Staged scene;
    scene.librarian(scene.in_work("ZLIB.EXE"), "exit 0", 0775);
    ASSERT_EQ(chmod(scene.in_work("ZLIB.EXE").c_str(), 0775), 0);
    const Snapshot before = snapshot(scene.root());
    const Result r = scene.run({"qvm", "zt", "c", "y"});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(support::matches_with_figures(WARNING + WRITTEN + FREE_ZLIB, r.out)) << r.out;
    EXPECT_EQ(scene.librarian_runs().size(), 1u);
    EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
}

TEST(PlantedPrograms, OnePutThereBeforeTheStartIsPassedOverAlongPath) {
    // The run selects the PATH directory's ZLIB.EXE; while it waits for the
    // lock, a ZLIB.EXE that others may write comes into the current
    // directory, which PATH also names (as "." and by its path): the start
    // passes it over by each name and runs the one selected.
    Staged scene;
    const RunAs as = prepare_user(scene, true);
    scene.env["PATH"] = ".;" + scene.work() + ";" + scene.bin();
    const Snapshot before = snapshot(scene.root());
    DirectoryLock lock(scene);
    RunOptions options;
    options.user = as.user;
    options.timeout_seconds = 120;
    options.during = [&](pid_t pid) {
        ASSERT_TRUE(waits_for_lock(pid, 60)) << "the program never waited for the lock";
        scene.librarian(scene.in_work("ZLIB.EXE"), "exit 7", 0757);
        ASSERT_EQ(chmod(scene.in_work("ZLIB.EXE").c_str(), 0757), 0);
        ASSERT_EQ(lchown(scene.in_work("ZLIB.EXE").c_str(), as.uid, static_cast<gid_t>(-1)), 0);
        lock.release();
    };
    const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
    EXPECT_EQ(r.status, 2);
    const std::string passed_over = std::string(TXT_WARN_NOT_RUN_OTHERS) + "ZLIB.EXE\n" +
                                    TXT_WARN_NOT_RUN_OTHERS + ".\\ZLIB.EXE\n" + TXT_WARN_NOT_RUN_OTHERS +
                                    scene.work() + "\\ZLIB.EXE\n";
    EXPECT_TRUE(support::matches_with_figures(
        crlf(TXT_WARN_LIB TXT_WAITING TXT_WRITTEN_ZT TXT_FREE_FOR("ZLIB.EXE") + passed_over), r.out))
        << r.out;
    EXPECT_EQ(scene.librarian_runs().size(), 1u);
    EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/ZLIB.EXE"}),
              std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// The lock that runs in one directory take turns by.

// A staged scene's run as `user` (-1: the test's own); when `held` holds
// its lock, the lock is released once the run waits for it, and `waited`
// says whether it did within a minute.
Result run_past_lock(const Staged& scene, long user, DirectoryLock* held, bool& waited) {
    RunOptions options;
    options.user = user;
    options.timeout_seconds = 120;
    waited = false;
    if (held != nullptr) {
        options.during = [&](pid_t pid) {
            waited = waits_for_lock(pid, 60);
            held->release();
        };
    }
    return scene.run({"qvm", "zt", "c", "n"}, options);
}

TEST(DirectoryLocks, ALockOnTheDirectoryItselfMakesNoRunWait) {
    // Anyone who may read a directory may lock it: no run waits for that.
    Staged scene;
    const int dir = open(scene.work().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    for (const int kind : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(kind == LOCK_SH ? "shared" : "exclusive");
        ASSERT_EQ(flock(dir, kind), 0);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.timeout_seconds = 60;
        const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, WARNING + WRITTEN);
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
        ASSERT_EQ(flock(dir, LOCK_UN), 0);
    }
    close(dir);
}

TEST(DirectoryLocks, ALockFileRemovedWhileWaitedForIsTakenAgain) {
    // The run waits for the lock file; a cleaner removes it and another
    // run makes and holds a new one of that name; the first lock is let
    // go.  The waiting run must now wait for the new file, not go on.
    Staged scene;
    const Snapshot before = snapshot(scene.root());
    DirectoryLock lock(scene);
    int second = -1;
    bool waited_again = false;
    RunOptions options;
    options.timeout_seconds = 120;
    options.during = [&](pid_t pid) {
        ASSERT_TRUE(waits_for_lock(pid, 60)) << "the program never waited for the lock";
        const std::string file = lock_file_of(scene.runtime(), scene.work());
        ASSERT_EQ(unlink(file.c_str()), 0);
        second = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(second, 0);
        ASSERT_EQ(flock(second, LOCK_EX), 0);
        lock.release();
        waited_again = waits_for_lock(pid, 30);
        close(second);
    };
    const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
    EXPECT_TRUE(waited_again) << "the run went on without the lock";
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, WARNING + crlf(TXT_WAITING) + WRITTEN);
    EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
              std::vector<std::string>{});
}

TEST(DirectoryLocks, TheFirstPlaceOfTheUsersOwnHoldsTheLockFileElseTheRunFails) {
    // The places in order: XDG_RUNTIME_DIR; XDG_CACHE_HOME/oblist, else
    // HOME/.cache/oblist; /tmp/oblist-UID.  Another user who makes
    // /tmp/oblist-UID first (or any place of theirs) must not make the
    // runs go on unlocked, where two of them share one response file.
    if (!running_as_root()) GTEST_SKIP() << "places of another user can only be made by root";
    const PerUserLocks locks(SCRATCH_USER);
    const std::string& per_user = locks.path;
    struct Case {
        const char* what;
        // Lays out the places under the scene's root (RUNTIME, HOME,
        // CACHE) and /tmp/oblist-UID, and names them in `env`.
        std::function<void(const Scene&, std::map<std::string, std::string>& env)> stage;
        // Where the lock file lies ("RUNTIME", "HOME/.cache/oblist",
        // "CACHE/oblist", "/tmp": the per-user directory); nullptr: the run
        // fails, and `reason` ends its line.
        const char* place;
        // The run makes these directories under the root (the per-user
        // directory: "/tmp"); where it makes none, the test holds the lock
        // there and the run must wait for it.
        std::vector<std::string> made;
        const char* reason = nullptr;
    };
    auto dir_of = [](const std::string& path, long user, unsigned mode) {
        ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
        owned_by(path, user);
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
    };
    using Env = std::map<std::string, std::string>;
    auto runtime = [&](const Scene& s, Env& env, long user, unsigned mode) {
        dir_of(s.root() + "/RUNTIME", user, mode);
        env["XDG_RUNTIME_DIR"] = s.root() + "/RUNTIME";
    };
    auto home = [&](const Scene& s, Env& env, long user, unsigned mode) {
        dir_of(s.root() + "/HOME", user, mode);
        env["HOME"] = s.root() + "/HOME";
    };
    auto squat = [&](const Scene&, Env&) { dir_of(per_user, OTHER_USER, 0777); };
    const char* not_0700 = "not a directory of the user's own of mode 700";
    const Case cases[] = {
        {"the user's own runtime directory",
         [&](const Scene& s, Env& env) { runtime(s, env, SCRATCH_USER, 0700); },
         "RUNTIME",
         {}},
        {"another user's runtime directory, the user's home",
         [&](const Scene& s, Env& env) {
             runtime(s, env, OTHER_USER, 0700);
             home(s, env, SCRATCH_USER, 0755);
         },
         "HOME/.cache/oblist",
         {"HOME/.cache", "HOME/.cache/oblist"}},
        {"a runtime directory others may write, the home's cache there",
         [&](const Scene& s, Env& env) {
             runtime(s, env, SCRATCH_USER, 0777);
             home(s, env, SCRATCH_USER, 0700);
             dir_of(s.root() + "/HOME/.cache", SCRATCH_USER, 0755);
         },
         "HOME/.cache/oblist",
         {"HOME/.cache/oblist"}},
        {"the user's cache directory by its variable",
         [&](const Scene& s, Env& env) {
             home(s, env, SCRATCH_USER, 0755);
             dir_of(s.root() + "/CACHE", SCRATCH_USER, 0700);
             dir_of(s.root() + "/CACHE/oblist", SCRATCH_USER, 0700);
             env["XDG_CACHE_HOME"] = s.root() + "/CACHE";
         },
         "CACHE/oblist",
         {}},
        {"/tmp/oblist-UID made first by another user, the user's home",
         [&](const Scene& s, Env& env) {
             squat(s, env);
             home(s, env, SCRATCH_USER, 0755);
         },
         "HOME/.cache/oblist",
         {"HOME/.cache", "HOME/.cache/oblist"}},
        {"another user's home",
         [&](const Scene& s, Env& env) { home(s, env, OTHER_USER, 0755); },
         "/tmp",
         {"/tmp"}},
        {"a home others may write",
         [&](const Scene& s, Env& env) { home(s, env, SCRATCH_USER, 0777); },
         "/tmp",
         {"/tmp"}},
        {"another user's cache in the home",
         [&](const Scene& s, Env& env) {
             home(s, env, SCRATCH_USER, 0755);
             dir_of(s.root() + "/HOME/.cache", OTHER_USER, 0755);
         },
         "/tmp",
         {"/tmp"}},
        {"the cache's oblist a link to a directory of the user",
         [&](const Scene& s, Env& env) {
             home(s, env, SCRATCH_USER, 0755);
             dir_of(s.root() + "/HOME/.cache", SCRATCH_USER, 0700);
             dir_of(s.root() + "/outside/LOCKS", SCRATCH_USER, 0700);
             make_link(s.root() + "/outside/LOCKS", s.root() + "/HOME/.cache/oblist");
         },
         "/tmp",
         {"/tmp"}},
        {"the user's per-user directory",
         [&](const Scene&, Env&) { dir_of(per_user, SCRATCH_USER, 0700); },
         "/tmp",
         {}},
        {"no place but /tmp/oblist-UID, made first by another user", squat, nullptr, {}, not_0700},
        {"no place but /tmp/oblist-UID, a link to a directory of the user",
         [&](const Scene& s, Env&) {
             dir_of(s.root() + "/outside/LOCKS", SCRATCH_USER, 0700);
             make_link(s.root() + "/outside/LOCKS", per_user);
         },
         nullptr,
         {},
         "Not a directory"},
        {"no place but /tmp/oblist-UID, the user's of mode 755",
         [&](const Scene&, Env&) { dir_of(per_user, SCRATCH_USER, 0755); },
         nullptr,
         {},
         not_0700},
        {"no place but /tmp/oblist-UID, a file",
         [&](const Scene&, Env&) {
             write_file(per_user, "");
             owned_by(per_user, SCRATCH_USER);
         },
         nullptr,
         {},
         "Not a directory"},
        {"every place another user's",
         [&](const Scene& s, Env& env) {
             runtime(s, env, OTHER_USER, 0700);
             home(s, env, OTHER_USER, 0700);
             squat(s, env);
         },
         nullptr,
         {},
         not_0700},
        {"no place, and the caller's runs never overlap",
         [&](const Scene& s, Env& env) {
             squat(s, env);
             env["OBLIST_NO_LOCK"] = "1";
         },
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        locks.clear();
        Staged scene;
        const RunAs as = prepare_user(scene, true);
        scene.env.erase("XDG_RUNTIME_DIR");
        Env env;
        c.stage(scene, env);
        for (const auto& kv : env) scene.env[kv.first] = kv.second;
        struct stat planted {};
        const bool had_per_user = lstat(per_user.c_str(), &planted) == 0;
        std::set<std::string> allowed{"work/" + RSP};
        bool per_user_made = false;
        for (const std::string& d : c.made) {
            if (d == "/tmp") per_user_made = true;
            else allowed.insert(d);
        }
        const bool holds = c.place != nullptr && *c.place != '\0' && c.made.empty();
        std::unique_ptr<DirectoryLock> held;
        if (holds) {
            const bool in_root = std::string(c.place) != "/tmp";
            const std::string place = in_root ? scene.root() + "/" + c.place : per_user;
            held = std::make_unique<DirectoryLock>(scene, place);
            // Removed by the run at its end, as every lock file is.
            if (in_root) allowed.insert(lock_file_of(place, scene.work()).substr(scene.root().size() + 1));
        }
        const Snapshot before = snapshot(scene.root());
        bool waited = false;
        const Result r = run_past_lock(scene, as.user, held.get(), waited);
        if (c.place == nullptr) {
            EXPECT_EQ(r.status, 250);
            EXPECT_EQ(r.out, WARNING);
            EXPECT_EQ(r.err,
                      banner() + crlf("OBLIST: no lock for this directory, last tried in " + per_user + ": " +
                                      c.reason + " (OBLIST_NO_LOCK=1 if runs here never overlap)\n"));
            EXPECT_FALSE(exists(scene.in_work(RSP)));
        } else {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, banner());
            EXPECT_EQ(r.out, WARNING + (holds ? crlf(TXT_WAITING) : "") + WRITTEN);
            EXPECT_EQ(waited, holds) << "the run did not wait for the lock in " << c.place;
        }
        // Nothing left in any place: the lock file is removed at the end.
        const Snapshot after = snapshot(scene.root());
        EXPECT_EQ(unexpected_changes(before, after, allowed), std::vector<std::string>{});
        for (const std::string& d : c.made) {
            if (d == "/tmp") continue;
            struct stat st {};
            EXPECT_EQ(lstat((scene.root() + "/" + d).c_str(), &st), 0) << d;
            EXPECT_TRUE(S_ISDIR(st.st_mode)) << d;
            EXPECT_EQ(st.st_uid, as.uid) << d;
            EXPECT_EQ(st.st_mode & 07777, 0700u) << d;
        }
        if (c.place != nullptr && *c.place != '\0' && std::string(c.place) != "/tmp") {
            EXPECT_EQ(entries_of(scene.root() + "/" + c.place), std::vector<std::string>{});
        }
        struct stat st {};
        if (per_user_made) {
            EXPECT_EQ(lstat(per_user.c_str(), &st), 0);
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            EXPECT_EQ(st.st_uid, as.uid);
            EXPECT_EQ(st.st_mode & 07777, 0700u);
            EXPECT_EQ(entries_of(per_user), std::vector<std::string>{});
        } else if (had_per_user) {
            // What was there stays as it was, and empty.
            EXPECT_EQ(lstat(per_user.c_str(), &st), 0);
            EXPECT_EQ(st.st_ino, planted.st_ino);
            EXPECT_EQ(st.st_mode, planted.st_mode);
            if (S_ISDIR(st.st_mode)) {
                EXPECT_EQ(entries_of(per_user), std::vector<std::string>{});
            }
        } else {
            EXPECT_NE(lstat(per_user.c_str(), &st), 0);
        }
        chmod((scene.root() + "/HOME").c_str(), 0755);  // for the scene's removal
    }
}

TEST(DirectoryLocks, APlaceWithoutLocksIsPassedOverForTheNext) {
    // A runtime or home directory on a network file system may have no
    // lock service: flock fails with ENOLCK there (the library preloaded
    // into the program makes it so under ENOLCK_UNDER).
    struct Case {
        const char* what;
        bool everywhere;  // ENOLCK in every place: the run fails (as root only)
    };
    const Case cases[] = {
        {"in the runtime directory: the lock is taken in the home's cache", false},
        {"in every place: the run fails", true},
    };
    // A user of its own: no other test's runs use its per-user directory.
    constexpr long ENOLCK_USER = 61013;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.everywhere && !running_as_root()) continue;  // the per-user directory of a scratch user
        const PerUserLocks locks(ENOLCK_USER);
        Staged scene;
        RunAs as{-1, geteuid()};
        if (c.everywhere) {
            scene.hand_to(ENOLCK_USER);
            as = {ENOLCK_USER, static_cast<uid_t>(ENOLCK_USER)};
        }
        const std::string shim = scene.log() + "/enolck.so";
        write_file(shim, read_file(ENOLCK_SHIM), 0755);
        const std::string home = scene.root() + "/HOME";
        for (const std::string& d : {home, home + "/.cache", home + "/.cache/oblist"}) {
            ASSERT_EQ(mkdir(d.c_str(), 0700), 0);
            ASSERT_EQ(lchown(d.c_str(), as.uid, static_cast<gid_t>(-1)), 0);
        }
        scene.env["HOME"] = home;
        scene.env["LD_PRELOAD"] = shim;
        scene.env["ENOLCK_UNDER"] = c.everywhere ? "/" : scene.runtime();
        // The test holds the lock in the home's cache: the run must wait.
        std::unique_ptr<DirectoryLock> held;
        if (!c.everywhere) held = std::make_unique<DirectoryLock>(scene, home + "/.cache/oblist");
        const Snapshot before = snapshot(scene.root());
        bool waited = false;
        const Result r = run_past_lock(scene, as.user, held.get(), waited);
        if (c.everywhere) {
            EXPECT_EQ(r.status, 250);
            EXPECT_EQ(r.out, WARNING);
            EXPECT_EQ(r.err,
                      banner() + crlf("OBLIST: no lock for this directory, last tried in " + locks.path +
                                      ": No locks available (OBLIST_NO_LOCK=1 if runs here never "
                                      "overlap)\n"));
            EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(waited) << "the run took no lock in the home's cache";
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, banner());
            EXPECT_EQ(r.out, WARNING + crlf(TXT_WAITING) + WRITTEN);
            const std::string lock_file = lock_file_of(home + "/.cache/oblist", scene.work());
            EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()),
                                         {"work/" + RSP, lock_file.substr(scene.root().size() + 1)}),
                      std::vector<std::string>{});
            EXPECT_FALSE(exists(lock_file));
        }
        EXPECT_EQ(entries_of(scene.runtime()), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// A current directory where other users may swap the response file.

TEST(SharedDirectories, ARunInOneThatOthersMayWriteIsWarnedOnce) {
    struct Case {
        const char* what;
        unsigned mode;
        bool other_group;  // the directory's group another user's (as root only)
        const char* run_flag;
        bool warned;
    };
    const Case cases[] = {
        {"writable by others", 0777, false, "y", true},
        {"writable by others, sticky", 01777, false, "y", false},
        {"writable by its owner alone", 0755, false, "y", false},
        {"writable by others, no librarian run", 0777, false, "n", false},
        {"writable by a group of other users", 0775, true, "y", true},
        {"writable by a group of other users, sticky", 01775, true, "y", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.other_group && !running_as_root()) continue;  // needs another user's group
        Staged scene;
        const RunAs as = prepare_user(scene, true);
        if (c.other_group) {
            ASSERT_EQ(lchown(scene.work().c_str(), as.uid, static_cast<gid_t>(OTHER_USER)), 0);
        }
        ASSERT_EQ(chmod(scene.work().c_str(), c.mode), 0);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.user = as.user;
        const Result r = scene.run({"qvm", "zt", "c", c.run_flag}, options);
        EXPECT_EQ(r.status, 2);
        const std::string tail = std::string(c.run_flag) == "y" ? FREE_ZLIB : "";
        EXPECT_TRUE(support::matches_with_figures(
            WARNING + WRITTEN + (c.warned ? crlf(TXT_WARN_SHARED_DIR) : "") + tail, r.out))
            << r.out;
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
        chmod(scene.work().c_str(), 0755);  // for the scene's removal
    }
}

// ---------------------------------------------------------------------------
// Attacks of another local user on a shared host: a second name for a
// program of the user's or root's, the places of the lock, the lock file
// at an end by a signal.

TEST(LinkedPrograms, OneOfSeveralNamesInADirectoryOthersMayAddToIsNotRun) {
    // Another user who may add entries to the current directory, a sticky
    // /tmp too, may add a hard link there to any program of the user's or
    // root's that they can reach (where the host does not forbid it, and
    // always for the files they may write), which was never meant to run
    // with the librarian's arguments.
    struct Case {
        const char* what;
        unsigned dir_mode;
        bool root_owned;   // the program root's, not the user's (as root only)
        bool other_owner;  // the directory another user's (as root only)
        bool symbolic;     // ZLIB.EXE a symbolic link of the user's, itself of two names
        bool trusted;      // OBLIST_TRUST_CWD set
        bool runs;
    };
    const Case cases[] = {
        {"in the user's own directory", 0755, false, false, false, false, true},
        {"in a sticky directory others may write", 01777, false, false, false, false, false},
        {"in a directory others may write", 0777, false, false, false, false, false},
        {"root's, in a sticky directory", 01777, true, false, false, false, false},
        {"in another user's directory", 0755, false, true, false, false, false},
        {"a link of two names in a sticky directory", 01777, false, false, true, false, false},
        {"in a sticky directory, trusted by the variable", 01777, false, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if ((c.root_owned || c.other_owner) && !running_as_root()) continue;
        Staged scene;
        const RunAs as = prepare_user(scene, true);
        // The program's first name lies outside; ZLIB.EXE is its second.
        const std::string first = scene.root() + "/outside/TOOL.EXE";
        scene.librarian(first, "exit 0");
        ASSERT_EQ(lchown(first.c_str(), c.root_owned ? 0 : as.uid, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(chmod(first.c_str(), 0755), 0);
        if (c.symbolic) {
            const std::string symbolic = scene.root() + "/outside/TOOL.LNK";
            make_link(first, symbolic);
            ASSERT_EQ(lchown(symbolic.c_str(), as.uid, static_cast<gid_t>(-1)), 0);
            ASSERT_EQ(linkat(AT_FDCWD, symbolic.c_str(), AT_FDCWD, scene.in_work("ZLIB.EXE").c_str(), 0), 0);
        } else {
            ASSERT_EQ(link(first.c_str(), scene.in_work("ZLIB.EXE").c_str()), 0);
        }
        if (c.other_owner) owned_by(scene.work(), OTHER_USER);
        ASSERT_EQ(chmod(scene.work().c_str(), c.dir_mode), 0);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.user = as.user;
        if (c.trusted) options.env["OBLIST_TRUST_CWD"] = "1";
        // The library is left where the response file may be made.
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.err, banner());
        if (c.runs) {
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(scene.librarian_runs().size(), 1u);
        } else {
            EXPECT_EQ(r.status, 254);
            EXPECT_EQ(r.out, crlf(TXT_WARN_NOT_RUN_LINKED "ZLIB.EXE\n") + NOT_FOUND_AFTER_FALLBACK);
            EXPECT_TRUE(scene.librarian_runs().empty());
        }
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
        owned_by(scene.work(), as.user < 0 ? static_cast<long>(geteuid()) : as.user);
        chmod(scene.work().c_str(), 0755);  // for the scene's removal
    }
}

}  // namespace
}  // namespace faults
