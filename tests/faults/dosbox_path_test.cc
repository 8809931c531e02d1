// Attacks on the DOSBox path, as another local user would make them: a DOS
// program run through dosrun must be as safe as a host program.  DOSBox
// looks every name up without regard to case in every directory from its
// drive's root down and opens every file by path, so a directory where
// another user can add a spelling, or rename a directory on the way, would
// let that user's program run, or their file be read, as the victim.
//
// The cases with another user's files run only as root (the victim is
// SCRATCH_USER, the attacker OTHER_USER); a change made while dosrun runs
// is made at DOSRUN_TEST_PAUSE_FIFO, between dosrun's judgement and
// DOSBox's start, so each case is deterministic.  Every case checks that
// nothing outside its scratch folder changed.
#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "fault_harness.h"
#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "tests/support/standin.h"
#include "tests/support/watch.h"

namespace {

namespace fs = std::filesystem;

std::string dosbox_program;

// The victim's stand-in exits with 0; the attacker's with 66.
constexpr int VICTIM_CODE = 0;
constexpr int ATTACKER_CODE = 66;

// A copy of the DOS stand-in at `path` that exits with `code` (or acts
// as `action` with it), owned by `owner` when that is >= 0.
void make_dos_program(const std::string& path, int code, long owner, char action = 'x') {
    support::make_standin(STANDIN_EXE, path, action, code);
    if (owner >= 0) {
        ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(owner), static_cast<gid_t>(owner)), 0);
    }
}

void make_dir(const std::string& path, unsigned mode, long owner) {
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
    if (owner >= 0) {
        ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(owner), static_cast<gid_t>(owner)), 0);
    }
}

// What a run might change outside its scratch folder: private
// directories in the victim's place in /tmp, used when XDG_RUNTIME_DIR
// does not pass.  (Other tests' runs as the scratch user may make the
// place itself meanwhile.)
std::string outside_state() {
    std::string names;
    std::error_code ec;
    const std::string place = "/tmp/oblist-" + std::to_string(faults::SCRATCH_USER);
    for (fs::directory_iterator it(place, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename();
        if (name.rfind("DR", 0) == 0) names += name + "\n";
    }
    return names;
}

class DosboxPath : public ::testing::Test {
protected:
    void SetUp() override {
        if (!faults::running_as_root()) {
            if (support::under_ci()) FAIL() << "the attacks need root (other users' files)";
            GTEST_SKIP() << "files of another user can only be made by root";
        }
        // The scratch folder lies in /tmp as a shared directory would.
        char templ[] = "/tmp/DPXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
        shared_ = root_ + "/shared";
        make_dir(shared_, 01777, -1);
        run_ = root_ + "/run";
        make_dir(run_, 0700, victim);
        home_ = root_ + "/home";
        make_dir(home_, 0700, victim);
    }
    void TearDown() override {
        if (root_.empty()) return;
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs dosrun as the victim in `dir`; `during` is called once dosrun
    // waits between its judgement and DOSBox's start (when not null).
    support::Result run(const std::string& dir, const std::vector<std::string>& args,
                        const std::function<void()>& during = nullptr,
                        const std::map<std::string, std::string>& changes = {},
                        const std::string& program = DOSRUN_BINARY) {
        const std::string fifo = root_ + "/pause";
        std::map<std::string, std::string> env{{"PATH", "/usr/bin:/bin"},
                                               {"OBLIST_DOSBOX", dosbox_program},
                                               {"XDG_RUNTIME_DIR", run_},
                                               {"HOME", home_},
                                               {"DOSRUN_TIME_LIMIT", "60"}};
        for (const auto& [name, value] : changes) env[name] = value;
        support::Spawn spawn{
            .program = program, .args = args, .dir = dir, .env = env, .user = victim, .timeout_seconds = 90};
        if (during) {
            EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            EXPECT_EQ(chown(fifo.c_str(), static_cast<uid_t>(victim), static_cast<gid_t>(victim)), 0);
            spawn.env["DOSRUN_TEST_PAUSE_FIFO"] = fifo;
            spawn.during = [&](pid_t) {
                const int fd = open(fifo.c_str(), O_WRONLY | O_CLOEXEC);  // dosrun is there
                during();
                if (fd >= 0) (void)close(fd);
            };
        }
        const std::string before = outside_state();
        support::Result r = support::run(spawn);
        (void)unlink(fifo.c_str());
        EXPECT_EQ(outside_state(), before);
        return r;
    }

    static constexpr long victim = faults::SCRATCH_USER;
    static constexpr long attacker = faults::OTHER_USER;
    std::string root_, shared_, run_, home_;
};

// (1) and (4): beside the victim's own directory in a shared one, the
// attacker makes other spellings of it with their own program, after
// dosrun's judgement.  DOSBox must run the victim's program.
TEST_F(DosboxPath, ASpellingOfTheCurrentDirectoryBesideIt) {
    const std::string proj = shared_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    const support::Result r = run(proj, {"ZLIB.EXE"}, [&] {
        for (const char* twin : {"/PROJ", "/Proj", "/pROJ"}) {
            make_dir(shared_ + twin, 0755, attacker);
            make_dos_program(shared_ + twin + "/ZLIB.EXE", ATTACKER_CODE, attacker);
        }
    });
    EXPECT_EQ(r.status, VICTIM_CODE) << r.err;
    EXPECT_EQ(r.out, "STANDIN LIBRARIAN RAN\r\n");
    EXPECT_TRUE(fs::exists(proj + "/TAIL.BIN"));
    for (const char* twin : {"/PROJ", "/Proj", "/pROJ"})
        EXPECT_FALSE(fs::exists(shared_ + twin + "/TAIL.BIN"));
}

// (5), pinned: the directory is renamed away after the judgement and
// another put in its place; the run goes on in the directory judged.
TEST_F(DosboxPath, TheCurrentDirectoryIsSwappedAfterTheJudgement) {
    const std::string mine = root_ + "/mine";
    make_dir(mine, 0755, victim);
    const std::string proj = mine + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    ASSERT_EQ(chmod(mine.c_str(), 01777), 0);  // DOS's lookups in it are unsafe: a drive of its own
    const support::Result r = run(proj, {"ZLIB.EXE"}, [&] {
        ASSERT_EQ(rename(proj.c_str(), (mine + "/old").c_str()), 0);
        make_dir(proj, 0755, victim);
        make_dos_program(proj + "/ZLIB.EXE", ATTACKER_CODE, victim);
    });
    EXPECT_EQ(r.status, VICTIM_CODE) << r.err;
    EXPECT_TRUE(fs::exists(mine + "/old/TAIL.BIN"));
    EXPECT_FALSE(fs::exists(proj + "/TAIL.BIN"));
}

// (2), (3), (5): a directory that DOS looks names up in and another user
// can write is refused, one line and 255, before anything runs: the
// program's own directory (a sticky one too) and the current directory.
TEST_F(DosboxPath, ADirectoryAnotherUserCanWriteIsRefused) {
    struct Row {
        const char* what;
        unsigned mode;    // of the directory `dir`
        bool program;     // the program lies there (else it is the current directory)
        const char* why;  // the start of the line after "dosrun: "
    };
    const Row rows[] = {
        {"sticky, the program's", 01777, true, "another user can write "},
        {"group-writable, the program's", 0775, true, "another user can write "},
        {"sticky, the current one", 01777, false, "another user can write "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string dir = root_ + "/d" + std::to_string(&row - rows);
        const std::string bin = dir + "-bin";
        make_dir(dir, 0755, victim);
        make_dir(bin, 0755, victim);
        // The group is the attacker's.
        ASSERT_EQ(chown(dir.c_str(), static_cast<uid_t>(victim), static_cast<gid_t>(attacker)), 0);
        ASSERT_EQ(chmod(dir.c_str(), row.mode), 0);
        const std::string program = (row.program ? dir : bin) + "/ZLIB.EXE";
        make_dos_program(program, VICTIM_CODE, victim);
        for (const char* twin : {"/zlib.exe", "/ZLIB.exe", "/$_zt_$.rsp"})
            make_dos_program(dir + twin, ATTACKER_CODE, attacker);
        const support::Result r = run(row.program ? bin : dir, {program, "@", "$_ZT_$.RSP"});
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind(std::string("dosrun: ") + row.why + dir, 0), 0u) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_FALSE(fs::exists(dir + "/TAIL.BIN"));
        EXPECT_FALSE(fs::exists(bin + "/TAIL.BIN"));
    }
}

// A drive path in an argument, inside a switch or in a response file's
// word too, leads DOS to look its names up from the host's root, case-blind:
// one through a directory another user can write (here the attacker's INC,
// a spelling of the victim's inc in a shared one) is refused, one line and
// 255;
// the same through trusted directories runs, and a switch that is no
// drive path reaches the program as it is.
TEST_F(DosboxPath, ADrivePathInASwitch) {
    const std::string proj = root_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    make_dir(shared_ + "/inc", 0755, victim);
    make_dir(shared_ + "/INC", 0755, attacker);
    std::string dos_shared = "C:";
    for (const char c : shared_) dos_shared += c == '/' ? '\\' : static_cast<char>(toupper(c));
    support::write_file(proj + "/OPT.RSP", "ADD.C\r\n/LIB:D:" + dos_shared.substr(2) + "\\INC\r\n", 0644);
    ASSERT_EQ(chown((proj + "/OPT.RSP").c_str(), static_cast<uid_t>(victim), static_cast<gid_t>(victim)), 0);
    struct Row {
        std::vector<std::string> args;
        std::string path;  // the path refused, "" when the program runs
    };
    const Row rows[] = {
        {{"ZLIB.EXE", "-I" + dos_shared + "\\INC", "ADD.C"}, dos_shared + "\\INC"},
        {{"ZLIB.EXE", "@OPT.RSP"}, "D:" + dos_shared.substr(2) + "\\INC"},
        {{"ZLIB.EXE", "-IC:\\USR", "/LIB:D:\\usr\\LIB", "/B/C", "/MAP:FULL", "ADD.C"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args[1]);
        (void)unlink((proj + "/TAIL.BIN").c_str());
        const support::Result r = run(proj, row.args);
        if (row.path.empty()) {
            EXPECT_EQ(r.status, VICTIM_CODE) << r.err;
            const std::string tail = support::read_file(proj + "/TAIL.BIN");
            EXPECT_NE(tail.find("-IC:\\USR /LIB:D:\\usr\\LIB /B/C /MAP:FULL ADD.C\r"), std::string::npos)
                << tail;
            continue;
        }
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "dosrun: another user can rename or replace " + shared_ + "/INC (on the way of " +
                             row.path + ", whose names DOS looks up without regard to case)\n");
        EXPECT_FALSE(fs::exists(proj + "/TAIL.BIN"));
    }
}

// dosrun called by itself keeps oblist's rules: a program in the current
// directory runs only when trusted; a dosbox there that is not trusted is
// passed over for the next one along PATH; a relative OBLIST_DOSBOX or
// PATH element names the file it names from the caller's directory.
TEST_F(DosboxPath, TheProgramAndTheEmulatorAsOblistJudgesThem) {
    const std::string proj = root_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dir(proj + "/bin", 0755, victim);
    const std::string real = fs::canonical(dosbox_program);
    const std::string marker = root_ + "/planted-ran";
    struct Row {
        const char* what;
        long program_owner;
        std::function<void()> stage;
        std::map<std::string, std::string> env;
        int status;
        const char* err;
    };
    const Row rows[] = {
        {"another user's program in the current directory",
         attacker,
         [] {},
         {},
         255,
         "dosrun: ZLIB.EXE: another user may have put or changed it in the current directory "
         "(OBLIST_TRUST_CWD)\n"},
        {"another user's dosbox in the current directory, first along PATH",
         victim,
         [&] {
             support::write_file(proj + "/dosbox", "#!/bin/sh\ntouch " + marker + "\n", 0755);
             ASSERT_EQ(chown((proj + "/dosbox").c_str(), static_cast<uid_t>(attacker),
                             static_cast<gid_t>(attacker)),
                       0);
         },
         {{"OBLIST_DOSBOX", ""}, {"PATH", ".:" + fs::path(real).parent_path().string()}},
         VICTIM_CODE,
         ""},
        {"a relative OBLIST_DOSBOX",
         victim,
         [&] { ASSERT_EQ(symlink(real.c_str(), (proj + "/bin/emu").c_str()), 0); },
         {{"OBLIST_DOSBOX", "bin/emu"}},
         VICTIM_CODE,
         ""},
        {"a relative PATH element",
         victim,
         [] {},
         {{"OBLIST_DOSBOX", ""}, {"PATH", "bin2"}},
         VICTIM_CODE,
         ""},
    };
    make_dir(proj + "/bin2", 0755, victim);
    ASSERT_EQ(symlink(real.c_str(), (proj + "/bin2/dosbox").c_str()), 0);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        (void)unlink((proj + "/ZLIB.EXE").c_str());
        (void)unlink((proj + "/TAIL.BIN").c_str());
        make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, row.program_owner);
        row.stage();
        const support::Result r = run(proj, {"ZLIB.EXE"}, nullptr, row.env);
        EXPECT_EQ(r.status, row.status);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(fs::exists(proj + "/TAIL.BIN"), row.status == VICTIM_CODE);
        EXPECT_FALSE(fs::exists(marker));
        (void)unlink((proj + "/dosbox").c_str());
    }
}

// oblist decides, dosrun follows: the library's directory along LIB, which
// the response file names, is judged by oblist before the DOS librarian
// starts; one that fails is refused with one line, -1 and 251.
TEST_F(DosboxPath, TheLibrarysDirectoryIsJudgedByOblist) {
    const std::string proj = root_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    for (const char* dir : {"/libs", "/proj/libs", "/shared/libs"}) {
        if (std::string(dir) == "/shared/libs") {
            support::write_file(shared_ + "/QVM.LIB", "", 0644);
            ASSERT_EQ(
                chown((shared_ + "/QVM.LIB").c_str(), static_cast<uid_t>(victim), static_cast<gid_t>(victim)),
                0);
            continue;
        }
        make_dir(root_ + dir, 0755, victim);
        support::write_file(root_ + dir + "/QVM.LIB", "", 0644);
    }
    struct Row {
        std::string lib;
        int status;
        std::string line;  // "" when the librarian runs
    };
    const Row rows[] = {
        {shared_, 251,
         "OBLIST: another user can write " + shared_ +
             " (the library's directory, which DOS searches without regard to case)\n"},
        {root_ + "/libs", 251,
         "OBLIST: another user can write a directory above " + root_ +
             "/libs, where DOS looks the library's path up (the library's directory)\n"},
        {"libs", 2, ""},  // below the current directory, on its drive
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lib);
        (void)unlink((proj + "/TAIL.BIN").c_str());
        const support::Result r =
            run(proj, {"qvm", "zt", "c", "y"}, nullptr, {{"LIB", row.lib}}, OBLIST_PROGRAM);
        EXPECT_EQ(r.status, row.status) << r.out << r.err;
        EXPECT_EQ(fs::exists(proj + "/TAIL.BIN"), row.line.empty());
        std::string out = r.out;
        for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
        if (!row.line.empty()) {
            EXPECT_NE(out.find(row.line + "OBLIST: Error - ZLIB.EXE returned an error code of -1\n"),
                      std::string::npos)
                << r.out;
        }
    }
}

// (3): a response file written in a shared directory, where the attacker
// plants its other spellings: the DOS librarian is not run there.
TEST_F(DosboxPath, TheResponseFileInASharedDirectory) {
    const std::string bin = root_ + "/bin";
    make_dir(bin, 0755, victim);
    make_dos_program(bin + "/ZLIB.EXE", VICTIM_CODE, victim);
    support::write_file(shared_ + "/A.OBJ", "", 0644);
    ASSERT_EQ(chown((shared_ + "/A.OBJ").c_str(), static_cast<uid_t>(victim), static_cast<gid_t>(victim)), 0);
    // (Another spelling planted before the run makes it end with 250, as
    // for a host librarian; one planted after the file is written would
    // reach the DOS librarian, which does not run there.)
    const support::Result r =
        run(shared_, {"qvm", "zt", "c", "y"}, nullptr, {{"PATH", bin + ":/usr/bin:/bin"}}, OBLIST_PROGRAM);
    EXPECT_EQ(r.status, 251) << r.out << r.err;
    std::string out = r.out;
    for (size_t at; (at = out.find("\r\n")) != std::string::npos;) out.erase(at, 1);
    EXPECT_NE(out.find("OBLIST: another user can write " + shared_ +
                       " (the current directory; OBLIST_TRUST_CWD)\nOBLIST: Error - ZLIB.EXE returned an "
                       "error code of -1\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(shared_ + "/TAIL.BIN"));
}

// The private directories of killed runs are removed at the next run's
// start: those whose lock is free, never one whose lock is held, nor what
// a link there names.
TEST_F(DosboxPath, TheDirectoriesOfKilledRunsAreRemoved) {
    const std::string proj = root_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    const std::string target = root_ + "/target";
    make_dir(target, 0755, victim);
    support::write_file(target + "/KEEP", "x");
    for (const char* dir : {"/DRstale1", "/DRheld01"}) {
        make_dir(run_ + dir, 0700, victim);
        support::write_file(run_ + dir + "/LOCK", "");
        support::write_file(run_ + dir + "/RUN.CFG", "");
        ASSERT_EQ(symlink(target.c_str(), (run_ + dir + "/CWD").c_str()), 0);
    }
    ASSERT_EQ(symlink(target.c_str(), (run_ + "/DRlinked").c_str()), 0);
    const int held = open((run_ + "/DRheld01/LOCK").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const support::Result r = run(proj, {"ZLIB.EXE"});
    (void)close(held);
    EXPECT_EQ(r.status, VICTIM_CODE) << r.err;
    EXPECT_FALSE(fs::exists(run_ + "/DRstale1"));
    EXPECT_TRUE(fs::exists(run_ + "/DRheld01/RUN.CFG"));
    EXPECT_TRUE(fs::is_symlink(run_ + "/DRlinked"));
    EXPECT_TRUE(fs::exists(target + "/KEEP"));
    // And the run's own is gone.
    size_t left = 0;
    for (const auto& e : fs::directory_iterator(run_))
        left += e.path().filename().string().rfind("DR", 0) == 0;
    EXPECT_EQ(left, 2u);
}

// What the program makes gets the caller's umask: DOSBox creates files
// with mode 0666 less the umask, and a directory made in the current
// directory is set to 0777 less it (DOSBox makes it 0700).
TEST_F(DosboxPath, TheCallersUmask) {
    const std::string proj = root_ + "/proj";
    make_dir(proj, 0755, victim);
    make_dos_program(proj + "/ZLIB.EXE", VICTIM_CODE, victim);
    make_dos_program(proj + "/MKDIR.EXE", VICTIM_CODE, victim, 'd');
    const mode_t old = umask(002);
    const support::Result r = run(proj, {"ZLIB.EXE"});
    const support::Result made = run(proj, {"MKDIR.EXE"});
    umask(old);
    EXPECT_EQ(r.status, VICTIM_CODE) << r.err;
    EXPECT_EQ(made.status, 0) << made.err;
    struct stat st {};
    ASSERT_EQ(stat((proj + "/TAIL.BIN").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    ASSERT_EQ(stat((proj + "/NEWDIR").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0775u);
}

// ---------------------------------------------------------------------------
// dosrun's output, as the test's own user: followed while DOSBox runs,
// passed on whole with bounded disk use, shown on every way a run ends,
// and a refused write a failure with a line.

class DosrunOutput : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/DOXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        root_ = templ;
        place_ = root_ + "/run";
        ASSERT_EQ(mkdir(place_.c_str(), 0700), 0);
        work_ = root_ + "/work";
        ASSERT_EQ(mkdir(work_.c_str(), 0700), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    support::Spawn spawn(const std::vector<std::string>& args) const {
        return {.program = DOSRUN_BINARY,
                .args = args,
                .dir = work_,
                .env = {{"PATH", "/usr/bin:/bin"},
                        {"OBLIST_DOSBOX", dosbox_program},
                        {"XDG_RUNTIME_DIR", place_},
                        {"HOME", root_},
                        {"DOSRUN_TIME_LIMIT", "60"}},
                .timeout_seconds = 120};
    }
    // The private directory's OUT while a run runs, or "".
    std::string out_file() const {
        std::error_code ec;
        for (fs::directory_iterator it(place_, ec), end; !ec && it != end; it.increment(ec))
            if (fs::exists(it->path() / "OUT", ec)) return (it->path() / "OUT").string();
        return "";
    }
    bool no_private_dir() const {
        for (const auto& e : fs::directory_iterator(place_))
            if (e.path().filename().string().rfind("DR", 0) == 0) return false;
        return true;
    }
    std::string root_, place_, work_;
};

// 200 MiB through a pipe that is read only once DOSBox has been stopped
// for the backlog: the output arrives whole, and the file it goes through
// never held more than the backlog and one step of DOSBox's writing.
TEST_F(DosrunOutput, ALargeOutputIsPassedOnWholeWithBoundedDisk) {
    support::make_standin(STANDIN_EXE, work_ + "/BIG.EXE", 'o', 200);
    support::Spawn s = spawn({"BIG.EXE"});
    s.out_read_after_during = true;
    long long most = 0;
    bool held = false;
    s.during = [&](pid_t) {
        held = support::poll(
            [&] {
                const std::string out = out_file();
                struct stat st {};
                if (!out.empty() && stat(out.c_str(), &st) == 0) most = std::max(most, 512LL * st.st_blocks);
                const std::vector<pid_t> emulator = support::processes_naming(place_);
                const std::string status =
                    emulator.empty() ? ""
                                     : support::proc_text("/proc/" + std::to_string(emulator[0]) + "/stat");
                const size_t at = status.rfind(") ");
                return at != std::string::npos && status[at + 2] == 'T';
            },
            60);
    };
    const support::Result r = support::run(s);
    EXPECT_TRUE(held) << "DOSBox was not stopped for the backlog";
    EXPECT_LT(most, 128LL << 20);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.size(), (200u << 20) + 12);
    EXPECT_EQ(r.out.substr(r.out.size() - 12), "OUTPUT END\r\n");
    EXPECT_TRUE(no_private_dir());
}

// What the program wrote before the run ended is shown on every way a run
// ends: the time limit and a signal; a refused write is a failure.
TEST_F(DosrunOutput, WhatExistsIsShownOnEveryEnd) {
    support::make_standin(STANDIN_EXE, work_ + "/LOOP.EXE", 'p', 0);
    support::make_standin(STANDIN_EXE, work_ + "/BIG.EXE", 'o', 2);
    std::string before;
    for (int i = 0; i < 128; ++i) before += std::string(62, 'P') + "\r\n";
    before += "BEFORE THE LOOP\r\n";
    {
        SCOPED_TRACE("the time limit");
        // The limit leaves a loaded machine (or a sanitizer build) time to
        // start DOSBox and the program; the run must have passed the
        // output on before it.
        support::Spawn s = spawn({"LOOP.EXE"});
        s.env["DOSRUN_TIME_LIMIT"] = "10";
        bool passed_on = false;
        s.during = [&](pid_t) {
            passed_on = support::poll(
                [&] {
                    const std::string out = out_file();
                    std::error_code gone;
                    return !out.empty() && fs::file_size(out, gone) > 0 && !gone;
                },
                10);
        };
        const support::Result r = support::run(s);
        EXPECT_TRUE(passed_on) << "the program wrote nothing before the time limit";
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.out, before);
        EXPECT_EQ(r.err,
                  "dosrun: LOOP.EXE did not end within 10 seconds (DOSRUN_TIME_LIMIT) and was stopped\n");
    }
    {
        SCOPED_TRACE("SIGTERM");
        support::Spawn s = spawn({"LOOP.EXE"});
        s.during = [&](pid_t pid) {
            const bool written = support::poll(
                [&] {
                    const std::string out = out_file();
                    return !out.empty() && fs::file_size(out) > 0;
                },
                30);
            EXPECT_TRUE(written);
            (void)kill(pid, SIGTERM);
        };
        const support::Result r = support::run(s);
        EXPECT_EQ(r.status, 256 + SIGTERM);
        EXPECT_EQ(r.out, before);
    }
    for (const support::Stream out : {support::Stream::DEV_FULL, support::Stream::BROKEN_PIPE}) {
        SCOPED_TRACE(out == support::Stream::DEV_FULL ? "/dev/full" : "a broken pipe");
        support::Spawn s = spawn({"BIG.EXE"});
        s.out = out;
        const support::Result r = support::run(s);
        EXPECT_EQ(r.status, 255);
        EXPECT_EQ(r.err.rfind("dosrun: cannot write standard output: ", 0), 0u) << r.err;
    }
    EXPECT_TRUE(no_private_dir());
}

// What DOSBox writes out only as it ends (the last bytes it still held
// when the run was stopped) is passed on by the pass that follows the
// stop, on the time limit and on a signal: dosrun's wait for DOSBox's end
// is made to block (REAP_SHIM), so no pass of its wait loop comes between
// that end and the stop's own pass.
TEST_F(DosrunOutput, WhatDosboxWritesAsItEndsIsPassedOn) {
    support::make_standin(STANDIN_EXE, work_ + "/LOOP.EXE", 'p', 0);
    std::string before;
    for (int i = 0; i < 128; ++i) before += std::string(62, 'P') + "\r\n";
    before += "BEFORE THE LOOP\r\n";
    const struct {
        const char* what;
        bool signal;  // SIGTERM, else the time limit
    } rows[] = {{"the time limit", false}, {"SIGTERM", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        support::Spawn s = spawn({"LOOP.EXE"});
        s.env["LD_PRELOAD"] = REAP_SHIM;
        if (!row.signal) s.env["DOSRUN_TIME_LIMIT"] = "10";
        bool held_back = false;  // OUT lacked some of the output while the program looped
        s.during = [&](pid_t pid) {
            const bool written = support::poll(
                [&] {
                    const std::string out = out_file();
                    std::error_code gone;
                    return !out.empty() && fs::file_size(out, gone) > 0 && !gone;
                },
                10);
            EXPECT_TRUE(written) << "the program wrote nothing";
            std::error_code gone;
            const auto size = fs::file_size(out_file(), gone);
            held_back = !gone && size < before.size();
            if (row.signal) (void)kill(pid, SIGTERM);
        };
        const support::Result r = support::run(s);
        EXPECT_TRUE(held_back) << "DOSBox held none of the output back until its end";
        EXPECT_EQ(r.status, row.signal ? 256 + SIGTERM : 255);
        EXPECT_EQ(r.out, before);
    }
    EXPECT_TRUE(no_private_dir());
}

// A private place that fills up while the program writes (a 64 KiB tmpfs,
// as root): what was passed on comes out, and a line says the run was not
// whole.
TEST_F(DosrunOutput, AFullPrivatePlaceIsSaid) {
    if (!faults::running_as_root()) {
        if (support::under_ci()) FAIL() << "the small file system needs root";
        GTEST_SKIP() << "a file system can only be mounted by root";
    }
    ASSERT_EQ(mount("tmpfs", place_.c_str(), "tmpfs", 0, "size=64k,mode=0700"), 0) << strerror(errno);
    support::make_standin(STANDIN_EXE, work_ + "/BIG.EXE", 'o', 2);
    const support::Result r = support::run(spawn({"BIG.EXE"}));
    const bool empty = no_private_dir();
    (void)umount(place_.c_str());
    EXPECT_EQ(r.status, 255);
    EXPECT_LT(r.out.size(), (2u << 20) + 12);
    for (size_t i = 0; i < r.out.size(); ++i) {
        const char want = i % 64 == 62 ? '\r' : i % 64 == 63 ? '\n' : 'O';
        if (r.out[i] != want) {
            ADD_FAILURE() << "the output is not a prefix of the program's at " << i;
            break;
        }
    }
    EXPECT_EQ(r.err.rfind("dosrun: ", 0), 0u) << r.err;
    EXPECT_TRUE(empty);
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    dosbox_program = support::find_program("dosbox", "OBLIST_DOSBOX");
    if (support::skipped_without(dosbox_program, "dosbox", "faults")) return support::SKIP_STATUS;
    return RUN_ALL_TESTS();
}
