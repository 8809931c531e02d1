// dosrun's end and its status line ("ran N" or "failed TEXT") on the
// status pipe.
#include "dosrun_start.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos_program.h"

namespace dos {
namespace {

// The longest status line read back.
constexpr size_t REPORT_MAX = 416;

// Reads dosrun's status line after it ended.  True with *status for
// "ran"; false otherwise, the reason noted.
bool read_report(int fd, const char* program, int* status, bool* reported) {
    char line[REPORT_MAX];
    size_t used = 0;
    (void)fcntl(fd, F_SETFL, O_NONBLOCK);
    for (;;) {
        // One byte stays free for the terminator, so at most 415 are taken.
        const ssize_t n = read(fd, line + used, sizeof line - 1 - used);
        if (n < 0 && errno == EINTR) continue;
        // The descriptor no longer blocks: an empty pipe whose write end some process still holds
        // gives EAGAIN and ends the loop here, as end of file does.
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (used == sizeof line - 1) break;
    }
    line[used] = '\0';
    // Text without its newline counts as no report at all, so wait_runner then judges by how
    // dosrun ended.
    char* end = strchr(line, '\n');
    *reported = end != nullptr;
    if (end == nullptr) return false;
    *end = '\0';
    if (strncmp(line, "ran ", 4) == 0) {
        char* after;
        const long value = strtol(line + 4, &after, 10);
        // Two bytes' worth: "ran 261" is exit code 5 with way of ending 1. "ran 70000" or trailing
        // text falls through to the last message below.
        if (*after == '\0' && value >= 0 && value <= 0xFFFF) {
            *status = static_cast<int>(value);
            return true;
        }
    }
    if (strncmp(line, "failed ", 7) == 0) {
        note_start_failure(line + 7);
    } else {
        note_start_failure(program, ": dosrun's report is not understood");
    }
    return false;
}

}  // namespace

StartResult wait_runner(pid_t pid, int report_fd, const char* program, int* status) {
    follow_runner(pid);
    int w = 0;
    pid_t got;
    do {
        got = waitpid(pid, &w, 0);
    } while (got < 0 && errno == EINTR);
    // Once waited for, the pid may be given to another process, which a signal passed on late
    // would hit.
    forget_runner();
    bool reported = false;
    if (got < 0) {
        note_start_failure(program, ": ", strerror(errno));
        return StartResult::REFUSED;
    }
    // A complete report outweighs the way dosrun itself ended.
    if (read_report(report_fd, program, status, &reported)) return StartResult::RAN;
    // SIGTERM, for example, gives 256 + 15 = 271.
    if (!reported && WIFSIGNALED(w)) {
        *status = 256 + WTERMSIG(w);
        return StartResult::RAN;
    }
    // With a report, read_report has already noted the reason, which must not be overwritten.
    if (!reported) {
        char figure[16];
        (void)snprintf(figure, sizeof figure, "%d", WIFEXITED(w) ? WEXITSTATUS(w) : -1);
        note_start_failure(program, ": dosrun ended without a report, status ", figure);
    }
    return StartResult::REFUSED;
}

}  // namespace dos
