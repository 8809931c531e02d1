// A library that the fault runs preload into the program: flock fails
// with ENOLCK on every file whose path begins with ENOLCK_UNDER, as it
// does on a network file system that has no lock service.
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <unistd.h>

extern "C" int flock(int fd, int operation) {
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    const char* under = getenv("ENOLCK_UNDER");
    if (under != nullptr && under[0] != '\0') {
        char link[64];
        (void)snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
        char path[4096];
        const ssize_t n = readlink(link, path, sizeof path - 1);
        const size_t length = strlen(under);
        if (n >= 0 && static_cast<size_t>(n) >= length && strncmp(path, under, length) == 0) {
            errno = ENOLCK;
            return -1;
        }
    }
    return real(fd, operation);
}
