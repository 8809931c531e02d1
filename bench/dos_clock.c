/* The host-side clock of the DOS benchmark: watches a directory and prints,
 * for each file created in it, its name and the host's monotonic time of
 * the creation in microseconds, one line each, as the batch file in DOSBox
 * writes its marker files.  Ends after a file named END.TXT (any case), or
 * after TIMEOUT seconds without one (status 1).  The first line, "ready",
 * says that the watch is in place.
 *
 * Usage: dos_clock DIR TIMEOUT
 */
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: dos_clock DIR TIMEOUT\n");
        return 2;
    }
    const int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0 || inotify_add_watch(fd, argv[1], IN_CREATE) < 0) {
        perror(argv[1]);
        return 2;
    }
    const long timeout_ms = strtol(argv[2], NULL, 10) * 1000L;
    printf("ready\n");
    fflush(stdout);
    char events[4096] __attribute__((aligned(__alignof__(struct inotify_event))));
    for (;;) {
        struct pollfd p = {fd, POLLIN, 0};
        const int ready = poll(&p, 1, (int)timeout_ms);
        if (ready <= 0) return 1;
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const ssize_t n = read(fd, events, sizeof events);
        if (n <= 0) return 1;
        for (ssize_t at = 0; at < n;) {
            const struct inotify_event* e = (const struct inotify_event*)(events + at);
            if (e->len > 0) {
                printf("%s %lld\n", e->name, (long long)now.tv_sec * 1000000LL + now.tv_nsec / 1000);
                if (strcasecmp(e->name, "END.TXT") == 0) return fflush(stdout) == 0 ? 0 : 1;
            }
            at += (ssize_t)(sizeof *e + e->len);
        }
        fflush(stdout);
    }
}
