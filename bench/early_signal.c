/* The bare DOSBox run ended early by the same signal dosrun sends: starts
 * the program with SIGINT at its default, polls its /proc status every
 * millisecond until SigCgt shows that SIGINT is hooked (SDL does so once it
 * is initialised), sends one SIGINT, and waits for the program's end.  Its
 * exit status is the program's (1 when it could not be started).
 *
 * Usage: early_signal PROGRAM [ARGUMENT...]
 */
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static int hooked(pid_t pid) {
    char path[64];
    char text[4096];
    snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
    FILE* f = fopen(path, "r");
    if (f == NULL) return 0;
    size_t n = fread(text, 1, sizeof text - 1, f);
    fclose(f);
    text[n] = '\0';
    const char* at = strstr(text, "\nSigCgt:\t");
    return at != NULL && (strtoull(at + 9, NULL, 16) & (1ULL << (SIGINT - 1))) != 0;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: early_signal PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    const pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        signal(SIGINT, SIG_DFL);
        execvp(argv[1], argv + 1);
        _exit(1);
    }
    int status;
    for (int sent = 0;;) {
        const pid_t got = waitpid(pid, &status, WNOHANG);
        if (got == pid || (got < 0 && errno != EINTR)) break;
        if (!sent && hooked(pid)) sent = kill(pid, SIGINT) == 0;
        const struct timespec step = {0, 1000000L};
        nanosleep(&step, NULL);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
