/* The floor of the benchmark: the least one process can do to write the
 * response file that OBLIST writes for "OBLIST NAME zt x n" (a new library
 * NAME.LIB) in the current directory.  The directory is read with the
 * getdents64 system call straight into a 1 MiB buffer, with no readdir and
 * no name copied; each ".OBJ" name (the last four bytes, the letters in
 * either case) goes into a 64 KiB output buffer, written when the next
 * piece might not fit.  No DOS name matching, no librarian probe, no
 * library lookup.
 *
 * Usage: floor [OUTPUT [NAME]]   (defaults "$_ZT_$.RSP" and BENCH)
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "rsp_out.h"

struct entry {
    uint64_t ino;
    int64_t off;
    unsigned short reclen;
    unsigned char type;
    char name[];
};

static char entries[1 << 20] __attribute__((aligned(8)));
int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "$_ZT_$.RSP";
    const char* name = argc > 2 ? argv[2] : "BENCH";
    if (open_response(output, name) != 0) return 1;
    int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 2;
    for (;;) {
        long got = syscall(SYS_getdents64, dir, entries, sizeof entries);
        if (got < 0) return 2;
        if (got == 0) break;
        for (long at = 0; at < got;) {
            const struct entry* e = (const struct entry*)(entries + at);
            at += e->reclen;
            size_t n = strlen(e->name);
            if (n < 4) continue;
            const char* x = e->name + n - 4;
            if (x[0] != '.' || (x[1] | 0x20) != 'o' || (x[2] | 0x20) != 'b' || (x[3] | 0x20) != 'j') continue;
            put_entry(e->name, n);
        }
    }
    close(dir);
    return close_response(name);
}
