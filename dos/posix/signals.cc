#include "signals.h"

#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"

namespace dos {
namespace {

// The signals whose start disposition the program remembers.
constexpr int NOTED[] = {SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ};
constexpr int NOTED_COUNT = sizeof NOTED / sizeof NOTED[0];
bool ignored[NOTED_COUNT];

// The interrupts that remove an incomplete response file.
constexpr int GUARDED[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int GUARDED_COUNT = sizeof GUARDED / sizeof GUARDED[0];

// What the handler needs, set before it is installed.
struct Guard {
    volatile sig_atomic_t armed;
    int dir_fd;
    char name[NAME_MAX + 1];
    FileIdentity identity;
    bool installed[GUARDED_COUNT];
    struct sigaction previous[GUARDED_COUNT];
};
Guard guard;

bool interrupt_set(sigset_t* set) {
    if (sigemptyset(set) != 0) return false;
    for (const int sig : GUARDED) {
        if (sigaddset(set, sig) != 0) return false;
    }
    return true;
}

// Only async-signal-safe calls: remove the file when its name still
// holds it, restore the default disposition, raise the signal again.  It
// is blocked while the handler runs and ends the process on its return,
// so nothing of the interrupted code runs again.
void on_interrupt(int sig) {
    if (guard.armed != 0) {
        struct stat st;
        if (fstatat(guard.dir_fd, guard.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == guard.identity.device && st.st_ino == guard.identity.inode) {
            (void)unlinkat(guard.dir_fd, guard.name, 0);
        }
    }
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    (void)sigemptyset(&fallback.sa_mask);
    (void)sigaction(sig, &fallback, nullptr);
    (void)raise(sig);
}

}  // namespace

void note_start_dispositions() {
    for (int i = 0; i < NOTED_COUNT; ++i) {
        struct sigaction now;
        ignored[i] = sigaction(NOTED[i], nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    }
}

bool ignored_at_start(int sig) {
    for (int i = 0; i < NOTED_COUNT; ++i) {
        if (NOTED[i] == sig) return ignored[i];
    }
    return false;
}

bool block_interrupts(sigset_t* saved) {
    sigset_t set;
    return interrupt_set(&set) && sigprocmask(SIG_BLOCK, &set, saved) == 0;
}

void restore_mask(const sigset_t& saved) {
    // Setting back a mask that the system handed out cannot fail.
    (void)sigprocmask(SIG_SETMASK, &saved, nullptr);
}

bool guard_file(int dir_fd, const char* name, const FileIdentity& identity) {
    if (strlen(name) >= sizeof guard.name) return false;
    strcpy(guard.name, name);
    guard.dir_fd = dir_fd;
    guard.identity = identity;
    struct sigaction handler {};
    handler.sa_handler = on_interrupt;
    if (!interrupt_set(&handler.sa_mask)) return false;
    for (int i = 0; i < GUARDED_COUNT; ++i) {
        guard.installed[i] = false;
        if (ignored_at_start(GUARDED[i])) continue;
        if (sigaction(GUARDED[i], &handler, &guard.previous[i]) != 0) {
            release_guard();
            return false;
        }
        guard.installed[i] = true;
    }
    guard.armed = 1;
    return true;
}

void release_guard() {
    sigset_t saved;
    const bool blocked = block_interrupts(&saved);
    guard.armed = 0;
    for (int i = 0; i < GUARDED_COUNT; ++i) {
        // Restoring a disposition read back from the system cannot fail.
        if (guard.installed[i]) (void)sigaction(GUARDED[i], &guard.previous[i], nullptr);
        guard.installed[i] = false;
    }
    if (blocked) restore_mask(saved);
}

void pass_on_interrupt(int status) {
    const int sig = status - 256;
    if (sig != SIGINT && sig != SIGQUIT) return;
    if (ignored_at_start(sig)) return;
    // The program is sound; an end by SIGQUIT leaves no core file of it.
    struct rlimit no_core {
        0, 0
    };
    (void)setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigset_t only;
    if (sigemptyset(&fallback.sa_mask) != 0 || sigaction(sig, &fallback, nullptr) != 0 ||
        sigemptyset(&only) != 0 || sigaddset(&only, sig) != 0) {
        return;
    }
    // Raised and unblocked, the signal ends the process here; should the
    // system refuse either, the caller's error status follows.
    if (raise(sig) != 0) return;
    (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace dos
