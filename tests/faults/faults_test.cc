// Fault and bad-input runs of the built program.  Every run must end with
// its documented status, never crash, write nothing outside its current
// directory, and change no file there but the response file.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fault_harness.h"
#include "tests/support/ci.h"
#include "tests/support/texts.h"

namespace faults {
namespace {

// ---------------------------------------------------------------------------
// Standard streams that cannot be written.

struct StreamCase {
    const char* what;
    bool stdin_closed;
    Stream out;
    Stream err;
    const char* run_flag;
    const char* librarian;
    int status;
    bool response_kept;
    int librarian_runs;
};

TEST(ConsoleFaults, UnwritableStreamsChangeNeitherTheRunNorItsStatus) {
    const StreamCase cases[] = {
        {"standard output closed", false, Stream::CLOSED, Stream::PIPE, "n", "exit 0", 2, true, 0},
        {"standard output a pipe without reader", false, Stream::BROKEN_PIPE, Stream::PIPE, "n", "exit 0", 2,
         true, 0},
        {"standard output /dev/full", false, Stream::DEV_FULL, Stream::PIPE, "n", "exit 0", 2, true, 0},
        {"both streams closed", false, Stream::CLOSED, Stream::CLOSED, "n", "exit 0", 2, true, 0},
        {"all three standard handles closed", true, Stream::CLOSED, Stream::CLOSED, "n", "exit 0", 2, true,
         0},
        {"all three closed, librarian run", true, Stream::CLOSED, Stream::CLOSED, "y", "exit 0", 2, false, 1},
        {"both streams pipes without reader", false, Stream::BROKEN_PIPE, Stream::BROKEN_PIPE, "n", "exit 0",
         2, true, 0},
        {"standard output closed, librarian run", false, Stream::CLOSED, Stream::PIPE, "y", "exit 0", 2,
         false, 1},
        {"pipe without reader, librarian run", false, Stream::BROKEN_PIPE, Stream::BROKEN_PIPE, "y", "exit 0",
         2, false, 1},
        {"pipe without reader, librarian fails", false, Stream::BROKEN_PIPE, Stream::PIPE, "y", "exit 3", 251,
         true, 1},
        // The librarian starts with SIGPIPE at its default: one that writes
        // to the pipe whose reader has gone is ended by it (256 + 13).
        {"pipe without reader, librarian writes to it", false, Stream::BROKEN_PIPE, Stream::PIPE, "y",
         "echo hello; exit 0", 251, true, 1},
    };
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene(c.librarian);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.in = c.stdin_closed ? Stream::CLOSED : Stream::NUL;
        options.out = c.out;
        options.err = c.err;
        const Result r = scene.run({"qvm", "zt", "c", c.run_flag}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(scene.librarian_runs().size(), static_cast<size_t>(c.librarian_runs));
        const Snapshot after = snapshot(scene.root());
        if (c.response_kept) {
            // The whole response file, and nothing of the console text in it
            // (a closed standard output must not lend its number to the file).
            EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
            EXPECT_EQ(unexpected_changes(before, after, {"work/" + RSP}), std::vector<std::string>{});
        } else {
            EXPECT_FALSE(exists(scene.in_work(RSP)));
            EXPECT_EQ(changes(before, after), std::vector<std::string>{});
        }
        if (c.err == Stream::PIPE) {
            EXPECT_EQ(r.err, banner());
        }
    }
}

// The answers to --help and --version when standard output refuses them:
// a report on standard error and status 3; a reader that has gone ends the
// program by SIGPIPE, as it ends a filter, unless the caller ignored it.
TEST(ConsoleFaults, AnAnswerThatCannotBeWrittenFails) {
    struct AnswerCase {
        const char* what;
        const char* option;
        Stream out;
        bool pipe_ignored;
        int status;
        bool reported;
    };
    const AnswerCase cases[] = {
        {"--help to /dev/full", "--help", Stream::DEV_FULL, false, 3, true},
        {"--version to /dev/full", "--version", Stream::DEV_FULL, false, 3, true},
        {"--help, standard output closed", "--help", Stream::CLOSED, false, 3, true},
        {"--version, standard output closed", "--version", Stream::CLOSED, false, 3, true},
        {"--help to a pipe without reader", "--help", Stream::BROKEN_PIPE, false, 256 + SIGPIPE, false},
        {"--version to a pipe without reader", "--version", Stream::BROKEN_PIPE, false, 256 + SIGPIPE, false},
        {"--help to a pipe without reader, SIGPIPE ignored", "--help", Stream::BROKEN_PIPE, true, 3, true},
        {"--version to a pipe without reader, SIGPIPE ignored", "--version", Stream::BROKEN_PIPE, true, 3,
         true},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.out = c.out;
        if (c.pipe_ignored) options.ignored_signals = {SIGPIPE};
        const Result r = scene.run({c.option}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.reported ? "OBLIST: Error - can't write standard output\n" : "");
        EXPECT_TRUE(scene.librarian_runs().empty());
        EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// The response file cannot be written.  (What its name may hold before the
// run: shared_host_test.cc.)

TEST(ResponseFileFaults, AFailedWriteDeletesTheFileAndEndsWith250) {
    struct Case {
        const char* what;
        long file_size_limit;
    };
    // The file size limit cuts the write short like a full disk, and the
    // program must not die of SIGXFSZ.  (A full file system: below.)
    const Case cases[] = {
        {"a file size limit of 16 bytes", 16},
        {"a file size limit of 0 bytes", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.file_size_limit = c.file_size_limit;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, 250);
        EXPECT_EQ(r.err,
                  banner() + crlf("$_ZT_$.RSP: can't write\n" TXT_CAUSE("Insufficient disk space")) + "\a");
        EXPECT_EQ(r.out, WARNING);  // no written report
        EXPECT_FALSE(exists(scene.in_work(RSP)));
        EXPECT_TRUE(scene.librarian_runs().empty());
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

TEST(ResponseFileFaults, AFullFileSystemDeletesTheFileAndEndsWith250) {
    if (!running_as_root()) GTEST_SKIP() << "mounting a small file system needs root";
    Scene scene;
    scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 0");
    // The current directory becomes a file system of 16 KiB, with objects
    // enough for a response file four times that size.
    if (mount("oblist", scene.work().c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
        GTEST_SKIP() << "a tmpfs cannot be mounted here: " << strerror(errno);
    }
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{scene.work()};
    for (int i = 0; i < 4000; ++i) write_file(scene.in_work("OBJ" + std::to_string(10000 + i) + ".OBJ"), "");
    const Snapshot before = snapshot(scene.root());
    const Result r = scene.run({"qvm", "zt", "c", "y"});
    EXPECT_EQ(r.status, 250);
    EXPECT_EQ(r.err,
              banner() + crlf("$_ZT_$.RSP: can't write\n" TXT_CAUSE("Insufficient disk space")) + "\a");
    EXPECT_EQ(r.out, WARNING);
    EXPECT_FALSE(exists(scene.in_work(RSP)));
    EXPECT_TRUE(scene.librarian_runs().empty());
    EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// Too few descriptors.

// With every limit of open descriptors from none beyond the three streams
// up to enough, a run either does its whole work or fails with 250: before
// the response file exists, with one line that names what failed and the
// system's reason (or, when the file itself cannot be made, its open
// failure); while it is written, as when a write fails.  A lookup or a
// search that could not be made is never read as an absence: no short
// response file, no existing library taken for a new one.
TEST(ResourceFaults, TooFewDescriptorsFailTheRunAndNeverShortenIt) {
    const std::string reason = ": Too many open files\r\n";
    const std::string open_failed = RSP + crlf(": can't open\n" TXT_CAUSE("Too many open files")) + "\a";
    // After the reason line, the report has no cause of its own.
    const std::string write_failed = RSP + ": can't write\r\n\a";
    auto one_reason_line = [&](const std::string& text) {
        return text.rfind("OBLIST: ", 0) == 0 && text.size() > reason.size() &&
               text.compare(text.size() - reason.size(), reason.size(), reason) == 0 &&
               text.find("\r\n") == text.size() - 2;
    };
    std::set<std::string> forms;
    bool succeeded = false;
    for (long limit = 3; limit <= 16 && !succeeded; ++limit) {
        SCOPED_TRACE("open files limit " + std::to_string(limit));
        Scene scene;
        write_file(scene.in_work("A.OBJ"), "");
        write_file(scene.in_work("qvm.lib"), "");  // existing, found case-blind
        ASSERT_EQ(mkdir(scene.in_work("SUB").c_str(), 0755), 0);
        write_file(scene.in_work("SUB/C.OBJ"), "");
        scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 0");
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.open_files_limit = limit;
        const Result r = scene.run({"qvm", "zt", "c", "n", "*.obj", "sub\\*.obj"}, options);
        const Snapshot after = snapshot(scene.root());
        if (r.err.rfind(banner(), 0) != 0) {
            // The program did not start: the loader had no descriptor.
            EXPECT_NE(r.status, 0);
            EXPECT_EQ(changes(before, after), std::vector<std::string>{});
            continue;
        }
        const std::string err = r.err.substr(banner().size());
        if (r.status != 250) {
            EXPECT_EQ(r.status, 2) << r.out << err;
            EXPECT_EQ(err, "");
            EXPECT_EQ(read_file(scene.in_work(RSP)), crlf("QVM.LIB/B\n-+A.OBJ &\n-+C.OBJ &\n\nQVM.LST;\n"));
            EXPECT_EQ(unexpected_changes(before, after, {"work/" + RSP}), std::vector<std::string>{});
            succeeded = true;
            continue;
        }
        EXPECT_FALSE(exists(scene.in_work(RSP)));
        EXPECT_EQ(changes(before, after), std::vector<std::string>{});
        EXPECT_EQ(r.out.find(crlf(TXT_WRITTEN_ZT)), std::string::npos) << r.out;
        if (err == open_failed) {
            forms.insert("the response file cannot be made");
        } else if (err.size() > write_failed.size() &&
                   err.compare(err.size() - write_failed.size(), write_failed.size(), write_failed) == 0 &&
                   one_reason_line(err.substr(0, err.size() - write_failed.size()))) {
            forms.insert("while the file is written");
        } else if (one_reason_line(err)) {
            forms.insert("before the file exists");
        } else {
            ADD_FAILURE() << "status 250 with\n" << err;
        }
    }
    EXPECT_TRUE(succeeded) << "no limit up to 16 descriptors let the run do its work";
    EXPECT_EQ(forms.count("the response file cannot be made"), 1u);
    EXPECT_EQ(forms.count("while the file is written"), 1u);
}

// With no descriptor beyond the three streams, the librarian's probe
// cannot open the program: the run ends with 250 and the reason, instead
// of reading the librarian as absent (ZT would go on to LIB, MS report LIB
// missing).
TEST(ResourceFaults, AProbeWithoutADescriptorFailsTheRun) {
#ifndef OBLIST_STATIC_PROGRAM
    GTEST_SKIP() << "this build has no statically linked program";
#else
    for (const auto& [option, program] :
         {std::pair<const char*, const char*>{"zt", "ZLIB.EXE"}, {"ms", "LIB.EXE"}}) {
        SCOPED_TRACE(option);
        // In the current directory under its exact name, so that no
        // listing is needed to find it.
        Scene scene;
        write_file(scene.in_work("A.OBJ"), "");
        scene.librarian(scene.in_work(program), "exit 0");
        scene.use_program(OBLIST_STATIC_PROGRAM);
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.open_files_limit = 3;
        const Result r = scene.run({"qvm", option, "c", "y"}, options);
        EXPECT_EQ(r.status, 250);
        EXPECT_EQ(r.err, banner() + "OBLIST: can't open " + program + ": Too many open files\r\n");
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(scene.librarian_runs().empty());
        EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
    }
#endif
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

// Memory for the listing of a large directory that cannot be had fails the
// run before the response file exists; the same limit does for a small one.
TEST(ResourceFaults, ADirectoryTooLargeForTheMemoryFailsTheRun) {
    if (SANITIZED) GTEST_SKIP() << "a sanitizer maps memory of its own beyond any small limit";
    RunOptions options;
    options.data_limit = 512 * 1024;
    {
        Staged scene;
        const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
    }
    Staged scene;
    for (int i = 0; i < 20000; ++i) write_file(scene.in_work("N" + std::to_string(1000000 + i) + ".OBJ"), "");
    const Snapshot before = snapshot(scene.root());
    const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
    EXPECT_EQ(r.status, 250);
    EXPECT_EQ(r.err, banner() + "OBLIST: can't read current directory: Insufficient memory\r\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
}

// ---------------------------------------------------------------------------
// The order of the entries.

// Whether the running kernel has a file system of that type.
bool kernel_has(const std::string& type) {
    std::istringstream lines(read_file("/proc/filesystems"));
    std::string line;
    while (std::getline(lines, line)) {
        const size_t tab = line.rfind('\t');
        if (line.substr(tab == std::string::npos ? 0 : tab + 1) == type) return true;
    }
    return false;
}

// Runs a command of the host (mkfs, mount); false when it fails.
bool host_command(const std::vector<std::string>& argv) {
    support::Spawn s;
    for (const char* dir : {"/usr/sbin/", "/sbin/", "/usr/bin/", "/bin/"}) {
        if (access((dir + argv[0]).c_str(), X_OK) == 0) {
            s.program = dir + argv[0];
            break;
        }
    }
    if (s.program.empty()) return false;
    s.args.assign(argv.begin() + 1, argv.end());
    s.env = {{"PATH", "/usr/sbin:/usr/bin:/sbin:/bin"}};
    s.timeout_seconds = 120;
    return support::run(s).status == 0;
}

// Mounts the FAT image through FUSE (fusefat, read and write) at a place
// beside the scene, then a directory made in it onto work/ (the root
// directory of a FAT file system holds no "." and ".."); `fuse_at` is set
// to the FUSE mount once it is made.  False when any step fails.
bool mount_fat_through_fuse(const std::string& image, const Scene& scene, std::string& fuse_at) {
    const std::string at = scene.log() + "/fat";
    if (mkdir(at.c_str(), 0755) != 0 || !host_command({"fusefat", "-o", "rw+", image, at})) return false;
    fuse_at = at;
    const std::string dir = at + "/work";
    return mkdir(dir.c_str(), 0755) == 0 &&
           mount(dir.c_str(), scene.work().c_str(), nullptr, MS_BIND, nullptr) == 0;
}

// The same names, made in different orders on different file systems
// (each keeps its own order: ext4 a hash, tmpfs the reverse of creation,
// xfs and btrfs theirs, vfat the order of creation, as DOS does; through
// FUSE where the kernel has no vfat), give the same response file byte for byte,
// its entries in the order of their names.  The names differ by more than
// case, which vfat does not keep apart.
TEST(EntryOrder, TheSameNamesGiveTheSameResponseFileOnEveryFileSystem) {
    if (!running_as_root()) GTEST_SKIP() << "mounting file systems needs root";
    const std::vector<std::string> names = {"b.obj",         "A.OBJ",        "AB.OBJ",  "A-B.OBJ",   "a0.obj",
                                            "Z9.OBJ",        "10.OBJ",       "2.OBJ",   "_X.OBJ",    "m.Obj",
                                            "LONGNAME1.OBJ", "longname.obj", "x.y.obj", "NOEXT",     "E.C",
                                            "E.OBJ2",        "$D.OBJ",       "~T.OBJ",  "README.TXT"};
    const std::string expected = crlf(
        "QVM.LIB/B/C\n+$D.OBJ &\n+10.OBJ &\n+2.OBJ &\n+A.OBJ &\n+A-B.OBJ &\n+a0.obj &\n+AB.OBJ &\n+b.obj &\n"
        "+longname.obj &\n+LONGNAME1.OBJ &\n+m.Obj &\n+x.y.obj &\n+Z9.OBJ &\n+_X.OBJ &\n+~T.OBJ &\n"
        "+. &\n+.. &\n+$D.OBJ &\n+$_ZT_$.RSP &\n+10.OBJ &\n+2.OBJ &\n+A.OBJ &\n+A-B.OBJ &\n+a0.obj "
        "&\n+AB.OBJ &\n"
        "+b.obj &\n+E.C &\n+E.OBJ2 &\n+longname.obj &\n+LONGNAME1.OBJ &\n+m.Obj &\n+NOEXT &\n+README.TXT &\n"
        "+x.y.obj &\n+Z9.OBJ &\n+_X.OBJ &\n+~T.OBJ &\n\nQVM.LST;\n");
    struct FileSystem {
        const char* type;  // "disk": the scratch directory itself
        std::vector<std::string> mkfs;
    };
    const FileSystem systems[] = {
        {"disk", {}},
        {"tmpfs", {}},
        {"tmpfs", {}},
        {"xfs", {"mkfs.xfs", "-q", "-f"}},
        {"btrfs", {"mkfs.btrfs", "-q", "-f"}},
        {"vfat", {"mkfs.vfat"}},
    };
    std::mt19937 random(19);
    int order = 0;
    for (const FileSystem& fs : systems) {
        SCOPED_TRACE(std::string(fs.type) + " #" + std::to_string(order));
        Scene scene;
        scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 0");
        struct Unmount {
            std::string at;
            ~Unmount() {
                if (!at.empty()) umount2(at.c_str(), MNT_DETACH);
            }
        } fuse, unmount;  // where a FUSE file system is mounted, and work/
        const std::string type = fs.type;
        if (type == "tmpfs") {
            ASSERT_EQ(mount("oblist", scene.work().c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0)
                << strerror(errno);
            unmount.at = scene.work();
        } else if (type != "disk") {
            // A kernel without vfat reads a FAT image through FUSE
            // (fusefat).  No package adds another file system to the
            // running kernel: only that is skipped, under CI too.
            const bool in_kernel = kernel_has(type);
            const bool through_fuse = !in_kernel && type == "vfat";
            if (!in_kernel && !through_fuse) {
                std::cerr << "skipped: the kernel has no " << type << " file system\n";
                continue;
            }
            const std::string image = scene.log() + "/" + type + ".img";
            const int fd = open(image.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(ftruncate(fd, 320L * 1024 * 1024), 0);  // the least xfs takes
            close(fd);
            std::vector<std::string> mkfs = fs.mkfs;
            mkfs.push_back(image);
            const bool made =
                host_command(mkfs) &&
                (through_fuse ? mount_fat_through_fuse(image, scene, fuse.at)
                              : host_command({"mount", "-o", "loop", "-t", type, image, scene.work()}));
            if (!made) {
                if (support::under_ci()) {
                    ADD_FAILURE() << "a " << type << " file system cannot be made and mounted here";
                } else {
                    std::cerr << "skipped: a " << type << " file system cannot be made and mounted here\n";
                }
                continue;
            }
            unmount.at = scene.work();
        }
        // Made in order, in reverse, or shuffled.
        std::vector<std::string> made = names;
        if (order == 1) std::reverse(made.begin(), made.end());
        if (order > 1) std::shuffle(made.begin(), made.end(), random);
        ++order;
        for (const std::string& n : made) write_file(scene.in_work(n), "");
        const Result r = scene.run({"qvm", "zt", "c", "n", "*.obj", "*.*"});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(read_file(scene.in_work(RSP)), expected);
    }
}

// ---------------------------------------------------------------------------
// The librarian: not startable, killed, interrupted, misbehaving.

TEST(LibrarianFaults, EachWayOfEndingGivesItsStatus) {
    struct Case {
        const char* what;
        const char* body;
        unsigned mode;
        bool raw;  // the body is the whole file, not a stand-in script
        int status;
        const char* code;  // in the error line; nullptr: no error line
        bool response_kept;
    };
    const Case cases[] = {
        {"exit code 3", "exit 3", 0755, false, 251, "3", true},
        {"exit code 255", "exit 255", 0755, false, 251, "255", true},
        {"not executable", "exit 0", 0644, false, 251, "-1", true},
        // No "#!" and no program header: the system refuses it (ENOEXEC), and
        // it is never handed to a shell.
        {"not a valid program", "echo ran > \"$LOG_DIR/SHELL_RAN\"\n", 0755, true, 251, "-1", true},
        {"an empty file", "", 0755, true, 251, "-1", true},
        {"killed by SIGTERM", "kill -TERM $$", 0755, false, 251, "271", true},
        {"killed by SIGKILL", "kill -KILL $$", 0755, false, 251, "265", true},
        {"killed by SIGSEGV", "kill -SEGV $$", 0755, false, 251, "267", true},
        {"deletes the response file, exit 0", "rm -f '$_ZT_$.RSP'; exit 0", 0755, false, 2, nullptr, false},
        {"deletes the response file, exit 4", "rm -f '$_ZT_$.RSP'; exit 4", 0755, false, 251, "4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        if (c.raw) {
            write_file(scene.bin() + "/ZLIB.EXE", c.body, c.mode);
        } else {
            scene.librarian(scene.bin() + "/ZLIB.EXE", c.body, c.mode);
        }
        const Snapshot before = snapshot(scene.root());
        const Result r = scene.run({"qvm", "zt", "c", "y"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, banner());
        std::string tail = c.code != nullptr ? failed_line(c.code) : "";
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        EXPECT_EQ(r.out.find("returned an error code") != std::string::npos, c.code != nullptr);
        EXPECT_FALSE(exists(scene.log() + "/SHELL_RAN"));
        EXPECT_EQ(exists(scene.in_work(RSP)), c.response_kept);
        if (c.response_kept) {
            EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
        }
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

TEST(LibrarianFaults, ARefusedStartInTheCurrentDirectoryEndsTheSearch) {
    // ZLIB.EXE in the current directory is readable (so the probe finds it)
    // but not executable; the good copy along PATH must not run.
    Staged scene;
    scene.librarian(scene.in_work("ZLIB.EXE"), "exit 0", 0644);
    const Result r = scene.run({"qvm", "zt", "c", "y"});
    EXPECT_EQ(r.status, 251);
    EXPECT_NE(r.out.find(failed_line("-1")), std::string::npos);
    EXPECT_TRUE(scene.librarian_runs().empty());
}

// A librarian found in another directory along PATH starts by its path, as
// a shell would start it, so that a script there sees its own path; one of
// the current directory starts through the descriptor of the file judged,
// and sees /dev/fd/N.  Which directory is the current one goes by its
// identity, not its spelling.  A wrapper along PATH that runs the program
// beside it works.
TEST(LibrarianFaults, AScriptAlongPathSeesItsPathOneOfTheCurrentDirectoryItsDescriptor) {
    struct Case {
        const char* what;
        const char* dir;   // where ZLIB.EXE lies: "bin" or "work"
        const char* path;  // PATH, relative to the tree's root ("" for none)
        const char* seen;  // its $0, relative to the tree's root, or "/dev/fd/" for a descriptor
    };
    const Case cases[] = {
        {"along PATH", "bin", "bin", "bin/ZLIB.EXE"},
        {"along PATH through a link to the directory", "bin", "binlink", "binlink/ZLIB.EXE"},
        {"in the current directory", "work", "", "/dev/fd/"},
        {"the current directory by its path along PATH", "work", "work", "/dev/fd/"},
        {"the current directory through a link along PATH", "work", "worklink", "/dev/fd/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        write_file(scene.in_work("A.OBJ"), "");
        ASSERT_EQ(symlink("bin", (scene.root() + "/binlink").c_str()), 0);
        ASSERT_EQ(symlink("work", (scene.root() + "/worklink").c_str()), 0);
        scene.env["PATH"] = c.path[0] == '\0' ? "" : scene.root() + "/" + c.path;
        scene.librarian(scene.root() + "/" + c.dir + "/ZLIB.EXE",
                        "printf '%s' \"$0\" > \"$LOG_DIR/ARG0\"; exit 0");
        const Result r = scene.run({"qvm", "zt", "c", "y"});
        EXPECT_EQ(r.status, 2) << r.out;
        const std::string seen = read_file(scene.log() + "/ARG0");
        if (std::string(c.seen) == "/dev/fd/") {
            EXPECT_EQ(seen.rfind("/dev/fd/", 0), 0u) << seen;
        } else {
            EXPECT_EQ(seen, scene.root() + "/" + c.seen);
        }
    }

    // The wrapper: ZLIB.EXE along PATH runs REAL.EXE beside it.
    Scene scene;
    write_file(scene.in_work("A.OBJ"), "");
    scene.env["PATH"] = scene.bin() + ":/usr/bin:/bin";  // dirname
    write_file(scene.bin() + "/ZLIB.EXE", "#!/bin/sh\nexec \"$(dirname \"$0\")/REAL.EXE\" \"$@\"\n", 0755);
    scene.librarian(scene.bin() + "/REAL.EXE", "exit 0");
    const Result r = scene.run({"qvm", "zt", "c", "y"});
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_EQ(scene.librarian_runs(), std::vector<std::string>{"@ " + RSP});
    EXPECT_FALSE(exists(scene.in_work(RSP)));
}

TEST(LibrarianFaults, SignalsIgnoredByTheCallerChangeNothing) {
    // A caller may start the program with signals ignored, which stays so
    // across exec.  With SIGCHLD ignored the system reaps the librarian by
    // itself, and a wait for it would find no child.
    struct Case {
        const char* what;
        std::vector<int> ignored;
        const char* librarian;
        int status;
        bool response_kept;
    };
    const Case cases[] = {
        {"SIGCHLD ignored, librarian exits 0", {SIGCHLD}, "exit 0", 2, false},
        {"SIGCHLD ignored, librarian exits 7", {SIGCHLD}, "exit 7", 251, true},
        // A signal ignored at the start stays ignored for the librarian, so
        // its own SIGINT does not end it (more in shared_host_test.cc).
        {"SIGINT, SIGPIPE and SIGQUIT ignored, librarian sends itself SIGINT",
         {SIGINT, SIGPIPE, SIGQUIT},
         "kill -INT $$; exit 7",
         251,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene(c.librarian);
        RunOptions options;
        options.ignored_signals = c.ignored;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(scene.librarian_runs().size(), 1u);
        EXPECT_EQ(exists(scene.in_work(RSP)), c.response_kept);
        if (c.status == 251) {
            EXPECT_NE(r.out.find(failed_line("7")), std::string::npos) << r.out;
        }
    }
}

TEST(LibrarianFaults, ALibrarianThatIsAFifoNeverHangsTheRun) {
    // The probe opens the librarian for reading; a FIFO of that name has no
    // writer, and must not make the probe wait for one.
    Staged scene;
    ASSERT_EQ(mkfifo(scene.in_work("ZLIB.EXE").c_str(), 0755), 0);
    RunOptions options;
    options.timeout_seconds = 20;
    const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
    EXPECT_EQ(r.status, 251);
    EXPECT_NE(r.out.find(failed_line("-1")), std::string::npos);
    EXPECT_TRUE(scene.librarian_runs().empty());
    EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
}

// The program pauses between the selection and the librarian's start: the
// test holds the lock of the current directory, which the program waits
// for before it creates the response file.  The test changes the librarian
// in that pause, then lets the run go on.
void between_selection_and_run(pid_t pid, DirectoryLock& lock, const std::function<void()>& change) {
    ASSERT_TRUE(waits_for_lock(pid, 60)) << "the program never waited for the lock";
    change();
    lock.release();
}

TEST(LibrarianFaults, ALibrarianGoneBetweenSelectionAndRunGivesMinusOne) {
    struct Case {
        const char* what;
        bool also_in_path;                               // a second copy along PATH, exit code 5
        std::function<void(const std::string&)> change;  // given the librarian's path
        const char* code;
    };
    const Case cases[] = {
        {"deleted", false, [](const std::string& p) { unlink(p.c_str()); }, "-1"},
        {"replaced by a directory", false,
         [](const std::string& p) {
             unlink(p.c_str());
             mkdir(p.c_str(), 0755);
         },
         "-1"},
        {"made not executable", false, [](const std::string& p) { chmod(p.c_str(), 0644); }, "-1"},
        // The run searches afresh: the copy along PATH is found.
        {"deleted, another copy along PATH", true, [](const std::string& p) { unlink(p.c_str()); }, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene;
        write_file(scene.in_work("A.OBJ"), "");
        const std::string librarian = scene.in_work("ZLIB.EXE");
        scene.librarian(librarian, "exit 0");
        if (c.also_in_path) scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 5");
        DirectoryLock lock(scene);
        RunOptions options;
        options.during = [&](pid_t pid) {
            between_selection_and_run(pid, lock, [&] { c.change(librarian); });
        };
        options.timeout_seconds = 120;
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        EXPECT_EQ(r.status, 251);
        EXPECT_EQ(r.out.find(crlf(TXT_WARN_LIB TXT_WAITING TXT_WRITTEN_ZT)), 0u) << r.out;
        const std::string tail = failed_line(c.code);
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        EXPECT_EQ(scene.librarian_runs().size(), c.also_in_path ? 1u : 0u);
    }
}

// What the run read of its directory before it waited for another run's
// lock is not trusted after it: that run's librarian may have made the
// library meanwhile, in another letter case, and objects may have come.
TEST(ListingFaults, WhatWasReadBeforeALockWaitIsReadAgain) {
    Scene scene;
    write_file(scene.in_work("A.OBJ"), "");
    scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 0");
    DirectoryLock lock(scene);
    RunOptions options;
    options.during = [&](pid_t pid) {
        between_selection_and_run(pid, lock, [&] {
            write_file(scene.in_work("qvm.lib"), "");
            write_file(scene.in_work("b.obj"), "");
        });
    };
    options.timeout_seconds = 120;
    const Result r = scene.run({"qvm", "zt", "c", "n"}, options);
    EXPECT_EQ(r.status, 2);
    // The library was not there when it was looked for, so the warning;
    // but the existing-library test after the wait finds it.
    EXPECT_EQ(r.out, crlf(TXT_WARN_LIB TXT_WAITING TXT_WRITTEN_ZT));
    EXPECT_EQ(read_file(scene.in_work(RSP)), crlf("QVM.LIB/B\n-+A.OBJ &\n-+b.obj &\n\nQVM.LST;\n"));
}

TEST(LibrarianFaults, AnInterruptToTheWholeGroupEndsTheLibrarianThenTheProgram) {
    struct Case {
        int signal;
        const char* code;
    };
    const Case cases[] = {{SIGINT, "258"}, {SIGQUIT, "259"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        Staged scene("touch \"$LOG_DIR/READY\"; exec sleep 60");
        const Snapshot before = snapshot(scene.root());
        RunOptions options;
        options.group = Group::OWN;
        options.during = [&](pid_t pid) {
            const std::string ready = scene.log() + "/READY";
            for (int i = 0; i < 30000 && !exists(ready); ++i) usleep(1000);
            ASSERT_TRUE(exists(ready));
            usleep(100000);  // let the stand-in reach its sleep
            ASSERT_EQ(kill(-pid, c.signal), 0);
        };
        const Result r = scene.run({"qvm", "zt", "c", "y"}, options);
        // The program survived, judged the status and reported it, then
        // ended by the same signal, as a shell or make expects.
        EXPECT_EQ(r.status, 256 + c.signal);
        const std::string tail = failed_line(c.code);
        ASSERT_GE(r.out.size(), tail.size());
        EXPECT_EQ(r.out.substr(r.out.size() - tail.size()), tail);
        EXPECT_EQ(read_file(scene.in_work(RSP)), NEW_QVM_RSP);
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

// ---------------------------------------------------------------------------
// Huge and odd input.

TEST(HugeInput, LongAndManyPathElements) {
    struct Case {
        const char* what;
        std::string prefix;  // PATH before the directory that holds ZLIB.EXE
    };
    std::string many_dirs;
    for (int i = 0; many_dirs.size() < 120 * 1024; ++i)
        many_dirs += "/nonexistent/dir" + std::to_string(i) + ":";
    const Case cases[] = {
        {"a PATH of 120 KiB", many_dirs},
        {"one element of 120 KiB", std::string(120 * 1024, 'x') + ";"},
        {"one element of 120 KiB of backslashes", std::string(120 * 1024, '\\') + ";"},
        {"100,000 empty elements", std::string(100000, ';')},
        {"100,000 empty elements ended by ':'", std::string(100000, ':')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        scene.env["PATH"] = c.prefix + scene.bin();
        const Snapshot before = snapshot(scene.root());
        const Result r = scene.run({"qvm", "zt", "c", "y"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(scene.librarian_runs(), std::vector<std::string>{"@ $_ZT_$.RSP"});
        EXPECT_FALSE(exists(scene.in_work(RSP)));
        EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
    }
    // The same values before the directory of LIB that holds the library.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in LIB");
        Staged scene;
        const std::string libs = scene.root() + "/libs";
        ASSERT_EQ(mkdir(libs.c_str(), 0755), 0);
        write_file(libs + "/QVM.LIB", "library\n");
        scene.env["LIB"] = c.prefix + libs;
        const Snapshot before = snapshot(scene.root());
        const Result r = scene.run({"qvm", "zt", "c", "n"});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, WRITTEN);  // found: no library-location warning
        EXPECT_EQ(read_file(scene.in_work(RSP)), crlf(libs + "\\QVM.LIB/B\n-+A.OBJ &\n\nQVM.LST;\n"));
        EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                  std::vector<std::string>{});
    }
}

// The library name preparation of the program, for building expected texts.
std::string prepared(std::string name, char replacement) {
    for (char& ch : name) {
        if (ch == '~') ch = replacement;
        if (ch == '/') ch = '\\';
    }
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('\\', dot) == std::string::npos) name.resize(dot);
    for (char& ch : name) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    return name;
}

std::string upper(std::string s) {
    for (char& ch : s) ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
    return s;
}

TEST(HugeInput, LongAndOddArguments) {
    std::string every_byte;
    for (int b = 1; b <= 255; ++b) every_byte += static_cast<char>(b);
    std::string every_shown_byte;  // no blank, no control byte
    for (int b = 0x21; b <= 255; ++b) {
        if (b != 0x7F) every_shown_byte += static_cast<char>(b);
    }
    const std::string long_text(100000, 'q');
    const std::string too_long = crlf("\" is too long\n" TXT_HINT);
    const std::string unusable =
        crlf(TXT_ERROR "Library name holds a blank or a control character\n" TXT_HINT);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int status;
        std::string out;       // the whole standard output
        std::string response;  // empty: no response file
    };
    const Case cases[] = {
        {"argument 1 of 100,000 characters",
         {long_text, "zt", "c", "n"},
         252,
         TXT_ERROR "Argument \"" + upper(long_text) + too_long,
         ""},
        {"argument 2 of 100,000 characters",
         {"qvm", long_text, "c", "n"},
         253,
         TXT_ERROR "Argument \"" + upper(long_text) + crlf("\" should be either \"ZT\" or \"MS\"\n" TXT_HINT),
         ""},
        {"argument 3 of 100,000 characters",
         {"qvm~", "zt", long_text, "n"},
         2,
         WARNING + WRITTEN,
         crlf("QVMQ.LIB/B/C\n+A.OBJ &\n\nQVMQ.LST;\n")},
        {"argument 4 of 100,000 characters",
         {"qvm", "zt", "c", long_text},
         2,
         WARNING + WRITTEN,
         NEW_QVM_RSP},
        {"a spec of 100,000 characters",
         {"qvm", "zt", "c", "n", long_text},
         2,
         WARNING + WRITTEN,
         crlf("QVM.LIB/B/C\n\nQVM.LST;\n")},
        {"a spec of 100,000 slashes",
         {"qvm", "zt", "c", "n", std::string(50000 * 2, '/').replace(0, 2, "a/")},
         2,
         WARNING + WRITTEN,
         crlf("QVM.LIB/B/C\n\nQVM.LST;\n")},
        {"argument 1 holds every byte", {every_byte, "zt", "c", "n"}, 249, unusable, ""},
        {"argument 1 holds every byte but the blank and the control bytes",
         {every_shown_byte, "zt", "c", "n"},
         252,
         TXT_ERROR "Argument \"" + prepared(every_shown_byte, 'C') + too_long,
         ""},
        {"argument 2 holds every byte",
         {"qvm", every_byte, "c", "n"},
         253,
         TXT_ERROR "Argument \"" + upper(every_byte) +
             crlf("\" should be either \"ZT\" or \"MS\"\n" TXT_HINT),
         ""},
        {"argument 3 holds every byte", {"qvm~", "zt", every_byte, "n"}, 249, unusable, ""},
        {"argument 4 holds every byte", {"qvm", "zt", "c", every_byte}, 2, WARNING + WRITTEN, NEW_QVM_RSP},
        {"a spec holds every byte",
         {"qvm", "zt", "c", "n", every_byte},
         2,
         WARNING + WRITTEN,
         crlf("QVM.LIB/B/C\n\nQVM.LST;\n")},
        {"a spec holds every byte but the separators",
         {"qvm", "zt", "c", "n",
          [&] {
              std::string s;
              for (char ch : every_byte) {
                  if (ch != '/' && ch != '\\' && ch != ':') s += ch;
              }
              return s;
          }()},
         2,
         WARNING + WRITTEN,
         crlf("QVM.LIB/B/C\n\nQVM.LST;\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Staged scene;
        const Snapshot before = snapshot(scene.root());
        const Result r = scene.run(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out == c.out) << "standard output differs (" << r.out.size() << " bytes, expected "
                                    << c.out.size() << ")";
        EXPECT_EQ(r.err, banner());
        if (c.response.empty()) {
            EXPECT_FALSE(exists(scene.in_work(RSP)));
            EXPECT_EQ(changes(before, snapshot(scene.root())), std::vector<std::string>{});
        } else {
            EXPECT_TRUE(read_file(scene.in_work(RSP)) == c.response);
            EXPECT_EQ(unexpected_changes(before, snapshot(scene.root()), {"work/" + RSP}),
                      std::vector<std::string>{});
        }
        EXPECT_TRUE(scene.librarian_runs().empty());
    }
}

TEST(HugeInput, TenThousandSpecs) {
    Staged scene;
    write_file(scene.in_work("B.OBJ"), "");
    std::vector<std::string> args{"qvm", "zt", "c", "n"};
    for (int i = 0; i < 10000; ++i) args.push_back(i % 2 == 0 ? "*.OBJ" : "b.obj");
    const Result r = scene.run(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, WARNING + WRITTEN);
    // Each "*.OBJ" lists A.OBJ and B.OBJ in directory order, each "b.obj"
    // lists B.OBJ.
    std::string expected = crlf("QVM.LIB/B/C\n");
    const std::string all = read_file(scene.in_work(RSP));
    const size_t a = all.find("+A.OBJ &\r\n");
    ASSERT_NE(a, std::string::npos);
    const std::string pair =
        a == expected.size() ? crlf("+A.OBJ &\n+B.OBJ &\n") : crlf("+B.OBJ &\n+A.OBJ &\n");
    for (int i = 0; i < 5000; ++i) expected += pair + crlf("+B.OBJ &\n");
    expected += crlf("\nQVM.LST;\n");
    EXPECT_TRUE(all == expected) << all.size() << " bytes, expected " << expected.size();
}

TEST(HugeInput, ADirectoryOfAHundredThousandOddNames) {
    // Names with odd bytes: those a DOS search could return are listed, the
    // others left out with a warning that shows them safely.
    struct Odd {
        const char* text;
        bool listed;
        const char* shown;
    };
    const Odd odd[] = {{"\x01", false, "?"}, {"\x1b[31m", false, "?[31m"},
                       {"\t", false, "?"},   {"\x7f", false, "?"},
                       {"\xff", true, "?"},  {" ", false, "?"},
                       {"\r", false, "?"},   {"\n", false, "?"},
                       {"&", true, "&"},     {"%", true, "%"},
                       {"~", true, "~"}};
    const int odd_count = sizeof odd / sizeof odd[0];
    Scene scene;
    std::set<std::string> with_obj, without_extension{".", ".."};
    std::multiset<std::string> with_obj_left_out, without_extension_left_out;
    for (int i = 0; i < 100000; ++i) {
        std::string name;
        const Odd* o = nullptr;
        switch (i % 4) {
        case 0: name = "F" + std::to_string(i) + ".OBJ"; break;
        case 1:
            o = &odd[i % odd_count];
            name = std::string(o->text) + std::to_string(i) + ".obj";
            break;
        case 2:
            o = &odd[(i / 4) % odd_count];
            name = "NOEXT" + std::string(o->text) + std::to_string(i);
            break;
        default: name = "X" + std::to_string(i) + ".TXT"; break;
        }
        const int fd = open(scene.in_work(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << i;
        close(fd);
        if (i % 4 >= 3) continue;
        std::set<std::string>& listed = i % 4 < 2 ? with_obj : without_extension;
        std::multiset<std::string>& left_out = i % 4 < 2 ? with_obj_left_out : without_extension_left_out;
        if (o == nullptr || o->listed) {
            listed.insert(name);
        } else if (i % 4 == 1) {
            left_out.insert(crlf(TXT_WARN_LEFT_OUT + std::string(o->shown) + std::to_string(i) + ".obj\n"));
        } else {
            left_out.insert(
                crlf(TXT_WARN_LEFT_OUT "NOEXT" + std::string(o->shown) + std::to_string(i) + "\n"));
        }
    }
    scene.librarian(scene.bin() + "/ZLIB.EXE", "exit 0");
    struct Case {
        const char* spec;
        std::set<std::string>* expected;
        std::multiset<std::string>* left_out;
    };
    const Case cases[] = {{"*.OBJ", &with_obj, &with_obj_left_out},
                          {"*", &without_extension, &without_extension_left_out}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        const Result r = scene.run({"qvm", "zt", "c", "n", c.spec});
        EXPECT_EQ(r.status, 2);
        // The library warning, a warning per name left out, the written
        // report: nothing but printable text and CR LF.
        const std::multiset<std::string> warnings = lines_between_warning_and_report(r.out);
        EXPECT_TRUE(warnings == *c.left_out)
            << warnings.size() << " warnings, expected " << c.left_out->size();
        // Entry lines: "+" name " &" CR LF; no name listed holds CR LF.
        const std::multiset<std::string> names = new_qvm_entry_names(read_file(scene.in_work(RSP)));
        EXPECT_EQ(names.size(), c.expected->size());
        EXPECT_TRUE(std::equal(names.begin(), names.end(), c.expected->begin(), c.expected->end()));
    }
}

}  // namespace
}  // namespace faults
