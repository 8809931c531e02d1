/* The output side of the benchmark's baseline programs (bare_loop.c and
 * floor.c): the response file that OBLIST writes for "OBLIST NAME zt x n"
 * (a new library NAME.LIB), gathered in one 64 KiB buffer and written when
 * the next piece might not fit.  Both baselines write their entries through
 * it, so they differ only in how they read the directory.
 */
#ifndef OBLIST_BENCH_RSP_OUT_H
#define OBLIST_BENCH_RSP_OUT_H

#include <fcntl.h>
#include <string.h>
#include <unistd.h>

static char buffer[64 * 1024];
static size_t used;
static int out;

static void flush(void) {
    size_t done = 0;
    while (done < used) {
        ssize_t n = write(out, buffer + done, used - done);
        if (n < 0) _exit(3);
        done += (size_t)n;
    }
    used = 0;
}

static void put(const char* s, size_t n) {
    if (used + n > sizeof buffer) flush();
    memcpy(buffer + used, s, n);
    used += n;
}

/* Creates OUTPUT and writes the header line; 0, or 1 when it cannot. */
static int open_response(const char* output, const char* name) {
    out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return 1;
    put(name, strlen(name));
    put(".LIB/B/C\r\n", 10);
    return 0;
}

/* One entry line: "+", the name, " &" and CR LF, with one room check. */
static void put_entry(const char* name, size_t n) {
    if (used + n + 5 > sizeof buffer) flush();
    buffer[used++] = '+';
    memcpy(buffer + used, name, n);
    used += n;
    memcpy(buffer + used, " &\r\n", 4);
    used += 4;
}

/* The empty line and the listing line, then the close: 0, or 3 when the
 * file could not be written. */
static int close_response(const char* name) {
    put("\r\n", 2);
    put(name, strlen(name));
    put(".LST;\r\n", 7);
    flush();
    return close(out) == 0 ? 0 : 3;
}

#endif
