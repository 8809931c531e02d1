// dosrun: runs a DOS program in DOSBox, headless, as if the host ran it.
//
//   dosrun [--status-fd=N] [--emulator=PATH] PROGRAM [ARGUMENT...]
//   dosrun --help | --version
//
// The program gets the arguments joined by single blanks as its command
// tail, an empty standard input, PATH, LIB and INCLUDE in DOS form, and
// the current directory; what it writes on its standard output and
// standard error comes out on dosrun's standard output as DOSBox writes
// it out, whole, on every way a run ends (output.h);
// dosrun's exit status is its exit code (ERRORLEVEL).  dosrun's own
// failures are one line on standard error and status 255, or, with
// --status-fd, one line on that descriptor ("failed " and the reason; a
// run that got as far as the program writes "ran " and its completion
// status, the exit code plus 256 times the way it ended).
//
// A run, room by room: the job (job.h: the program, its tail and its
// environment), the drives (drives.h: which host directory each letter
// means), the private directory (private_dir.h: DOSBox's configuration,
// HOME and the DOS-side launcher, launcher.cc), the emulator's start and
// supervision (emulator.h: a session of its own, a time limit,
// DOSRUN_TIME_LIMIT seconds, and TERM, TERM again, KILL on a time-out or
// an interrupt), and the output (output.h); run.h holds what the run holds
// and how it ends on a failure.
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/posix/write_all.h"
#include "dos_path.h"
#include "drives.h"
#include "emulator.h"
#include "job.h"
#include "new_dirs.h"
#include "new_files.h"
#include "output.h"
#include "private_dir.h"
#include "run.h"

using namespace dosrun;

namespace {

struct Options {
    int first = 1;         // the program's place in argv
    std::string emulator;  // --emulator, or empty
    bool drives_given = false;
    std::string named_drives;  // --named-drives: the letters that the run names
    std::string climb;         // --climbs: a path it names that climbs out
};

[[noreturn]] void usage() {
    fail("usage: dosrun [--status-fd=N] [--emulator=PATH] PROGRAM [ARGUMENT...]");
}

// Sets the status descriptor of --status-fd=N, or fails with the usage.
void take_status_fd(const char* value) {
    char* end;
    const long fd = strtol(value, &end, 10);
    if (*end != '\0' || fd < 3 || fd > 1000 || fcntl(static_cast<int>(fd), F_GETFD) < 0) usage();
    run_state.status_fd = static_cast<int>(fd);
    (void)fcntl(run_state.status_fd, F_SETFD, FD_CLOEXEC);
}

Options read_options(int argc, char** argv) {
    Options o;
    for (; o.first < argc && strncmp(argv[o.first], "--", 2) == 0; ++o.first) {
        const char* a = argv[o.first];
        if (strcmp(a, "--") == 0) {
            ++o.first;
            break;
        }
        if (strncmp(a, "--status-fd=", 12) == 0) {
            take_status_fd(a + 12);
        } else if (strncmp(a, "--emulator=", 11) == 0) {
            o.emulator = a + 11;
        } else if (strncmp(a, "--named-drives=", 15) == 0) {
            o.drives_given = true;
            o.named_drives = a + 15;
        } else if (strncmp(a, "--climbs=", 9) == 0) {
            o.climb = a + 9;
        } else {
            usage();
        }
    }
    if (o.first >= argc) usage();
    return o;
}

// DOSRUN_TEST_PAUSE_FIFO names a FIFO that the run reads to its end
// between its judgement of the directories and DOSBox's start: a test
// makes a change there, as another user might, at a moment of its
// choosing.
void pause_for_test() {
    const char* fifo = getenv("DOSRUN_TEST_PAUSE_FIFO");
    if (fifo == nullptr || fifo[0] == '\0') return;
    const int fd = open(fifo, O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail_errno(fifo);
    char byte;
    while (read(fd, &byte, 1) > 0) {
    }
    (void)close(fd);  // read-only
}

// A lone --help or --version is answered as oblist answers it: on
// standard output, LF line ends, status 0; when standard output refuses
// the answer, a line on standard error and dosrun's failure status.
[[noreturn]] void answer(const char* text) {
    if (dos::write_all(STDOUT_FILENO, text, strlen(text))) _exit(0);
    fail("can't write standard output");
}

void answer_lone_request(int argc, char** argv) {
    if (argc != 2) return;
    if (strcmp(argv[1], "--help") == 0)
        answer(
            "usage: dosrun PROGRAM [ARGUMENT...]\n"
            "       dosrun --help | --version\n"
            "Runs a DOS program in DOSBox; the exit status is its exit code.  See dosrun(1).\n");
    if (strcmp(argv[1], "--version") == 0) answer("dosrun " DOSRUN_VERSION "\n" MAKERS_NOTICE "\n");
}

// Signals are taken while DOSBox runs; one that came before is taken then
// too.  Run for oblist (--status-fd), dosrun ends with it.
void take_signals() {
    const sigset_t set = run_signals();
    (void)sigprocmask(SIG_BLOCK, &set, nullptr);
    (void)signal(SIGPIPE, SIG_IGN);
    if (run_state.status_fd >= 0) {
        (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1) die_by(SIGTERM);
    }
}

}  // namespace

int main(int argc, char** argv) {
    answer_lone_request(argc, argv);
    const Options o = read_options(argc, argv);
    take_signals();
    const std::string cwd = current_dir();

    char* const* args = argv + o.first + 1;
    const int arg_count = argc - o.first - 1;
    const Job job = find_job(argv[o.first], args, arg_count);
    // oblist hands the run its drives; else they are read from the
    // arguments and the files named after "@".
    Drives drives = o.drives_given ? given_drives(cwd, o.named_drives, o.climb)
                                   : map_drives(cwd, named_texts(args, arg_count));
    place_program(drives, job.program, job.base);
    refuse_twins(job);
    refuse_host_paths(drives, args, arg_count);
    const std::string emulator = o.emulator.empty() ? find_emulator() : o.emulator;
    const long limit = time_limit();
    const Machine machine = machine_settings();

    // The private directory and its files, for the user alone; what the
    // program makes gets the caller's umask.
    const mode_t caller_umask = umask(077);
    const std::string dos_dir = make_private_dir(drives);
    link_drives(drives);
    const std::string launcher = launcher_image(dos_dir);
    const std::string job_text = job_file(drives, job.tail, dos_dir);
    write_run_files(launcher, job_text, configuration(drives, run_state.private_dir, dos_dir, machine));
    (void)umask(caller_umask);
    pause_for_test();

    const std::vector<NewFile> anew = files_named_anew(cwd, args, arg_count);
    const std::set<std::string> dirs_before = directories_in(cwd);
    run_emulator(emulator, limit, upper(job.base));
    respell_new_files(anew);
    open_new_directories(cwd, dirs_before, caller_umask);
    return deliver_result(drives.program_dos);
}
