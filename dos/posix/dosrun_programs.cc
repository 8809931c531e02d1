// dosrun and the emulator found and judged, the first step of a DOS
// program's start.
#include "dosrun_start.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "dos_program.h"
#include "emulator_path.h"
#include "program_trust.h"

namespace dos {
namespace {

// dosrun in this program's own directory: its full path in `out`.
bool runner_path(char* out, size_t size) {
    // readlink adds no terminator, so one byte of `out` is held back for it.
    const ssize_t n = readlink("/proc/self/exe", out, size - 1);
    // The length must leave room for "dosrun" and its '\0' even after the last slash. This also
    // refuses a cut link text: with 4096 bytes a cut one has length 4095, and 4089 is already too
    // long.
    if (n <= 0 || static_cast<size_t>(n) >= size - sizeof "dosrun") return false;
    out[n] = '\0';
    char* slash = strrchr(out, '/');
    if (slash == nullptr) return false;
    strcpy(slash + 1, "dosrun");
    return true;
}

}  // namespace

bool find_programs(const char* program, Programs& p) {
    if (!emulator_path(p.emulator, sizeof p.emulator)) {
        note_start_failure(
            program, " is a DOS program and there is no DOS emulator: install dosbox or set OBLIST_DOSBOX");
        return false;
    }
    // access may read p.runner only once runner_path has filled it, hence the order of the two
    // tests.
    if (!runner_path(p.runner, sizeof p.runner) || access(p.runner, X_OK) != 0) {
        note_start_failure(program,
                           " is a DOS program and dosrun, which runs it, is not beside this program");
        return false;
    }
    return true;
}

// An emulator named by OBLIST_DOSBOX comes here unexamined, since emulator_path tests only the
// candidates along PATH; one that cannot be opened is refused here.
bool judge_programs(const Programs& p) {
    const char* judged[] = {p.runner, p.emulator};
    for (const char* file : judged) {
        ProgramTrust trust = ProgramTrust::TRUSTED;
        const int fd = open_program(file, &trust);
        if (fd < 0) {
            note_start_failure(file, ": ", strerror(errno));
            return false;
        }
        (void)close(fd);
        if (trust != ProgramTrust::TRUSTED) {
            note_start_failure(file, ": another user may have put or changed it in the current directory");
            return false;
        }
    }
    return true;
}

}  // namespace dos
