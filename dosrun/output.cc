#include "output.h"

#include <signal.h>
#include <unistd.h>

#include "dos/posix/write_all.h"
#include "emulator.h"
#include "host_files.h"
#include "private_dir.h"
#include "run.h"

namespace dosrun {
namespace {

// The launcher's result: three bytes, the kind and a 16-bit figure.
struct Result {
    char kind;      // 'R': ran
    unsigned code;  // the exit code, or DOS's error code of the load
    unsigned how;   // the way the program ended
};

Result read_result() {
    const std::string result = file_text(run_state.private_dir + "/RC");
    if (result.size() != 3) fail_with_log("DOSBox did not run the program");
    return {result[0], static_cast<unsigned char>(result[1]), static_cast<unsigned char>(result[2])};
}

void pass_output() {
    const std::string out = file_text(run_state.private_dir + "/OUT");
    (void)dos::write_all(STDOUT_FILENO, out.data(), out.size());
}

// A signal that came after DOSBox ended ends dosrun by it.
void take_pending_signals() {
    const sigset_t set = run_signals();
    struct timespec zero = {0, 0};
    int sig;
    while ((sig = sigtimedwait(&set, nullptr, &zero)) > 0) {
        if (sig != SIGCHLD) die_by(sig);
    }
}

void report_ran(const Result& r) {
    if (run_state.status_fd < 0) return;
    const std::string line = "ran " + std::to_string(r.code + 256 * r.how) + "\n";
    (void)dos::write_all(run_state.status_fd, line.data(), line.size());
}

}  // namespace

int deliver_result(const std::string& program_dos) {
    const Result r = read_result();
    pass_output();
    if (r.kind != 'R') fail("DOS did not start " + program_dos + ": " + exec_error_text(r.code | r.how << 8));
    remove_private_dir();
    take_pending_signals();
    report_ran(r);
    return static_cast<int>(r.code);
}

const char* exec_error_text(unsigned code) {
    switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 8: return "not enough memory";
    case 10: return "bad environment";
    case 11: return "bad format";
    default: return "refused";
    }
}

}  // namespace dosrun
