// The bare loop with the sort: what a plain program does to produce the
// response file that OBLIST writes for "OBLIST NAME zt x n" (a new library
// NAME.LIB) in the current directory, its entries in the order of their
// names: one readdir pass that keeps each ".OBJ" name (the letters in
// either case; a short name held in its entry, as OBLIST keeps it), the
// sort OBLIST uses (dos/dos_order.h), then the lines
// written through bench/rsp_out.h.  No librarian probe, no library lookup,
// no DOS name matching.
//
// Usage: sorted_loop [OUTPUT [NAME]]   (defaults "$_ZT_$.RSP" and BENCH)
#include <dirent.h>
#include <stdlib.h>
#include <string.h>

#include "bench/rsp_out.h"
#include "dos/dos_order.h"

namespace {

int upper(int c) {
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

bool is_obj(const char* name, size_t n) {
    return n >= 4 && name[n - 4] == '.' && upper(name[n - 3]) == 'O' && upper(name[n - 2]) == 'B' &&
           upper(name[n - 1]) == 'J';
}

// Names kept in blocks that never move.
char* keep(const char* name, size_t n) {
    static char* block = nullptr;
    static size_t left = 0;
    if (left < n + 1) {
        left = 1 << 20;
        block = static_cast<char*>(malloc(left));
        if (block == nullptr) _exit(4);
    }
    char* at = block;
    memcpy(at, name, n + 1);
    block += n + 1;
    left -= n + 1;
    return at;
}

}  // namespace

int main(int argc, char** argv) {
    const char* output = argc > 1 ? argv[1] : "$_ZT_$.RSP";
    const char* name = argc > 2 ? argv[2] : "BENCH";
    if (open_response(output, name) != 0) return 1;
    DIR* d = opendir(".");
    if (d == nullptr) return 2;
    dos::OrderEntry* entries = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    const struct dirent* e;
    while ((e = readdir(d)) != nullptr) {
        const size_t n = strlen(e->d_name);
        if (!is_obj(e->d_name, n)) continue;
        if (count == capacity) {
            capacity = capacity == 0 ? 1024 : capacity * 2;
            entries = static_cast<dos::OrderEntry*>(realloc(entries, capacity * sizeof *entries));
            if (entries == nullptr) return 4;
        }
        // As OBLIST's listing: a short name held in its entry, a longer one
        // kept.
        dos::name_entry(entries[count++], n <= dos::HELD_NAME_MAX ? e->d_name : keep(e->d_name, n), n);
    }
    closedir(d);
    dos::sort_in_order(entries, count);
    for (size_t i = 0; i < count; ++i) {
        const char* kept = dos::order_name(entries[i]);
        put_entry(kept, strlen(kept));
    }
    return close_response(name);
}
