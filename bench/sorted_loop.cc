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

// The names too long for an entry, one after the other.
char* names = nullptr;
size_t names_used = 0;
size_t names_size = 0;

size_t keep(const char* name, size_t n) {
    if (names_size - names_used < n + 1) {
        names_size = names_size == 0 ? 1 << 16 : names_size * 2;
        names = static_cast<char*>(realloc(names, names_size));
        if (names == nullptr) _exit(4);
    }
    memcpy(names + names_used, name, n + 1);
    names_used += n + 1;
    return names_used - n - 1;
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
        // kept apart.
        if (!dos::hold_name(entries[count], e->d_name, n, 0)) {
            const size_t place = keep(e->d_name, n);
            dos::point_name(entries[count], names + place, place, 0);
        }
        ++count;
    }
    closedir(d);
    dos::sort_in_order(entries, count, names);
    for (size_t i = 0; i < count; ++i) {
        dos::OrderName room;
        const char* kept = dos::order_name(entries[i], names, room);
        put_entry(kept, dos::order_name_length(entries[i], names));
    }
    return close_response(name);
}
