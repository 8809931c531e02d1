/* The least a plain program does to produce the response file that OBLIST
 * writes for "OBLIST NAME zt x n" (a new library NAME.LIB) in the current
 * directory, for the benchmark to compare against: one readdir pass, a
 * case-blind ".OBJ" test on each name, the same lines gathered in one
 * 64 KiB buffer and written when it fills.  No librarian probe, no library
 * lookup, no DOS name matching.
 *
 * Usage: bare_loop [OUTPUT [NAME]]   (defaults "$_ZT_$.RSP" and BENCH)
 */
#include <dirent.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "rsp_out.h"

static int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static int is_obj(const char* name, size_t n) {
    return n >= 4 && name[n - 4] == '.' && upper(name[n - 3]) == 'O' && upper(name[n - 2]) == 'B' &&
           upper(name[n - 1]) == 'J';
}

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "$_ZT_$.RSP";
    const char* name = argc > 2 ? argv[2] : "BENCH";
    if (open_response(output, name) != 0) return 1;
    DIR* d = opendir(".");
    if (d == NULL) return 2;
    const struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        size_t n = strlen(e->d_name);
        if (!is_obj(e->d_name, n)) continue;
        put_entry(e->d_name, n);
    }
    closedir(d);
    return close_response(name);
}
