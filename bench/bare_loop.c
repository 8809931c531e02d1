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
    out = open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return 1;
    DIR* d = opendir(".");
    if (d == NULL) return 2;
    put(name, strlen(name));
    put(".LIB/B/C\r\n", 10);
    const struct dirent* e;
    while ((e = readdir(d)) != NULL) {
        size_t n = strlen(e->d_name);
        if (!is_obj(e->d_name, n)) continue;
        put("+", 1);
        put(e->d_name, n);
        put(" &\r\n", 4);
    }
    closedir(d);
    put("\r\n", 2);
    put(name, strlen(name));
    put(".LST;\r\n", 7);
    flush();
    return close(out) == 0 ? 0 : 3;
}
