// A library that the fault runs preload into dosrun: once dosrun has sent
// SIGTERM to a process (kill with a positive pid), its next waitpid for
// that process waits until the process ends, WNOHANG or not.  So dosrun's
// wait loop makes no pass over the program's output between the
// emulator's end and its reaping, and what DOSBox writes out as it ends
// (the last bytes it held) reaches standard output only through the pass
// that follows the stop.
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>

namespace {

pid_t terminated = 0;

bool in_dosrun() {
    return strcmp(program_invocation_short_name, "dosrun") == 0;
}

}  // namespace

extern "C" int kill(pid_t pid, int sig) {
    using Kill = int (*)(pid_t, int);
    static const Kill real = reinterpret_cast<Kill>(dlsym(RTLD_NEXT, "kill"));
    if (sig == SIGTERM && pid > 0 && in_dosrun()) terminated = pid;
    return real(pid, sig);
}

extern "C" pid_t waitpid(pid_t pid, int* status, int options) {
    using Waitpid = pid_t (*)(pid_t, int*, int);
    static const Waitpid real = reinterpret_cast<Waitpid>(dlsym(RTLD_NEXT, "waitpid"));
    if (pid <= 0 || pid != terminated) return real(pid, status, options);
    pid_t got;
    while ((got = real(pid, status, options & ~WNOHANG)) < 0 && errno == EINTR) {
    }
    return got;
}
