#include "signals.h"

#include <fcntl.h>
#include <limits.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos.h"
#include "lock.h"

namespace dos {
namespace {

// The signals whose default ends the process and that another process
// may send (the faults of the program itself, SIGSEGV and its kind, are
// left to end it with their core file).  SIGPIPE and SIGXFSZ the program
// ignores; the real-time signals are added at the start.
constexpr int ENDING[] = {
    SIGINT,    SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGUSR1, SIGUSR2, SIGIO,
#ifdef SIGPWR
    SIGPWR,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};
constexpr int NOTED_MAX = 96;

// The signals whose start disposition the program remembers: SIGPIPE,
// SIGXFSZ and the ending ones, which the guard handles.
struct Noted {
    int count;
    int guarded_count;  // the first ones
    int sig[NOTED_MAX];
    bool ignored[NOTED_MAX];
};
Noted noted;

void note(int sig) {
    if (noted.count == NOTED_MAX) return;
    struct sigaction now;
    noted.sig[noted.count] = sig;
    noted.ignored[noted.count] = sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
    ++noted.count;
}

// What the handler needs, set before it is installed.
struct Guard {
    pid_t owner;  // this process: a child before its exec removes nothing
    bool lock_guarded;
    volatile sig_atomic_t armed;
    int dir_fd;
    char name[NAME_MAX + 1];
    FileIdentity identity;
    bool installed[NOTED_MAX];
    struct sigaction previous[NOTED_MAX];
};
Guard guard;

bool interrupt_set(sigset_t* set) {
    if (sigemptyset(set) != 0) return false;
    for (int i = 0; i < noted.guarded_count; ++i) {
        if (sigaddset(set, noted.sig[i]) != 0) return false;
    }
    return true;
}

// Only async-signal-safe calls: remove the file when its name still
// holds it, and the lock file when it is held, restore the default
// disposition, raise the signal again.  It is blocked while the handler
// runs and ends the process on its return, so nothing of the interrupted
// code runs again.  The program is sound: a signal whose default leaves
// a core file leaves none of it.
void on_interrupt(int sig) {
    const bool own = getpid() == guard.owner;
    if (own && guard.armed != 0) {
        struct stat st;
        if (fstatat(guard.dir_fd, guard.name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            st.st_dev == guard.identity.device && st.st_ino == guard.identity.inode) {
            (void)unlinkat(guard.dir_fd, guard.name, 0);
        }
    }
    // The lock file after the response file: a run that comes once the
    // lock file is gone takes a new one and may make its own response file
    // in place of this one's.
    if (own) remove_directory_lock();
    struct rlimit no_core {
        0, 0
    };
    (void)setrlimit(RLIMIT_CORE, &no_core);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    (void)sigemptyset(&fallback.sa_mask);
    (void)sigaction(sig, &fallback, nullptr);
    (void)raise(sig);
}

}  // namespace

void note_start_dispositions() {
    guard.owner = getpid();
    noted.count = 0;
    for (const int sig : ENDING) note(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) note(sig);
    noted.guarded_count = noted.count;
    note(SIGPIPE);
    note(SIGXFSZ);
}

bool ignored_at_start(int sig) {
    for (int i = 0; i < noted.count; ++i) {
        if (noted.sig[i] == sig) return noted.ignored[i];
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

bool guard_lock() {
    if (guard.lock_guarded) return true;
    struct sigaction handler {};
    handler.sa_handler = on_interrupt;
    if (!interrupt_set(&handler.sa_mask)) return false;
    for (int i = 0; i < noted.guarded_count; ++i) {
        if (!noted.ignored[i] && sigaction(noted.sig[i], &handler, nullptr) != 0) return false;
    }
    guard.lock_guarded = true;
    return true;
}

bool guard_file(int dir_fd, const char* name, const FileIdentity& identity) {
    if (strlen(name) >= sizeof guard.name) return false;
    strcpy(guard.name, name);
    guard.dir_fd = dir_fd;
    guard.identity = identity;
    struct sigaction handler {};
    handler.sa_handler = on_interrupt;
    if (!interrupt_set(&handler.sa_mask)) return false;
    for (int i = 0; i < noted.guarded_count; ++i) {
        guard.installed[i] = false;
        if (noted.ignored[i]) continue;
        if (sigaction(noted.sig[i], &handler, &guard.previous[i]) != 0) {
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
    for (int i = 0; i < noted.guarded_count; ++i) {
        // Restoring a disposition read back from the system cannot fail.
        if (guard.installed[i]) (void)sigaction(noted.sig[i], &guard.previous[i], nullptr);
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
    // Raised and unblocked, the signal ends the process here, the lock
    // file removed first; should the system refuse either, the caller's
    // error status follows.
    remove_directory_lock();
    if (raise(sig) != 0) return;
    (void)sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

}  // namespace dos
