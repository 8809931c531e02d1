/* Fills a benchmark directory: empty files N0000000.OBJ upward, numbered
 * from FROM to TO-1, and among them names that "*.OBJ" must not match
 * (one N.......LST per 100 objects, one N.......OB per 1,000).
 *
 * Usage: make_objects DIR FROM TO
 */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static void make(int dir, const char* name) {
    int fd = openat(dir, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || close(fd) != 0) {
        perror(name);
        exit(1);
    }
}

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: make_objects DIR FROM TO\n");
        return 2;
    }
    int dir = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        perror(argv[1]);
        return 1;
    }
    long from = strtol(argv[2], NULL, 10), to = strtol(argv[3], NULL, 10);
    char name[32];
    for (long i = from; i < to; ++i) {
        snprintf(name, sizeof name, "N%07ld.OBJ", i);
        make(dir, name);
        if (i % 100 == 0) {
            snprintf(name, sizeof name, "N%07ld.LST", i);
            make(dir, name);
        }
        if (i % 1000 == 0) {
            snprintf(name, sizeof name, "N%07ld.OB", i);
            make(dir, name);
        }
    }
    return close(dir) == 0 ? 0 : 1;
}
