#include "listing.h"

#include <dirent.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "dir_stream.h"
#include "dos/dos_order.h"
#include "failure.h"
#include "text/text.h"

namespace dos {

namespace {

Listing listings[LISTINGS_KEPT];
unsigned long uses = 0;
bool keeping = false;

// The names too long for an entry: a block of 64 KiB at first, twice as
// large each time it is full.
constexpr size_t FIRST_NAMES = size_t{64} * 1024;

void free_listing(Listing& l) {
    free(l.names);
    free(l.entries);
    free(l.path);
    l = Listing{};
}

// Makes `e` the entry of that name and type: a short name held in it, a
// longer one copied to the end of the listing's names.  False when no
// memory can be had.
bool make_entry(Listing& l, OrderEntry& e, const char* name, unsigned char type) {
    const size_t count = strlen(name);
    if (hold_name(e, name, count, type)) return true;
    const size_t need = count + 1;
    if (l.names_size - l.names_used < need) {
        size_t size = l.names_size == 0 ? FIRST_NAMES : l.names_size * 2;
        if (size - l.names_used < need) size = l.names_used + need;
        if (size < l.names_size || size - 1 > PLACE_MAX) return false;
        void* room = realloc(l.names, size);
        if (room == nullptr) return false;
        l.names = static_cast<char*>(room);
        l.names_size = size;
    }
    char* at = l.names + l.names_used;
    memcpy(at, name, need);
    point_name(e, at, l.names_used, type);
    l.names_used += need;
    return true;
}

// Room for one more entry.
bool grow(Listing& l) {
    if (l.count < l.capacity) return true;
    const size_t capacity = l.capacity == 0 ? 256 : l.capacity * 2;
    void* room = realloc(l.entries, capacity * sizeof(OrderEntry));
    if (room == nullptr) return false;
    l.entries = static_cast<OrderEntry*>(room);
    l.capacity = capacity;
    return true;
}

bool add_entry(Listing& l, size_t at, const char* name, unsigned char type) {
    OrderEntry e;
    if (!grow(l) || !make_entry(l, e, name, type)) return false;
    memmove(l.entries + at + 1, l.entries + at, (l.count - at) * sizeof(OrderEntry));
    l.entries[at] = e;
    ++l.count;
    return true;
}

// Reads the directory into the listing, in order.  False, with errno,
// when it could not be read whole (or memory could not be had: ENOMEM).
bool read_listing(Listing& l, const char* dir) {
    DirStream d;
    if (!open_dir(d, dir)) return false;
    DirEntry e;
    for (;;) {
        errno = 0;
        if (!next_entry(d, e)) break;
        if (!grow(l)) {
            errno = ENOMEM;
            break;
        }
        if (!make_entry(l, l.entries[l.count], e.name, e.type)) {
            errno = ENOMEM;
            break;
        }
        ++l.count;
    }
    const int error = errno;
    close_dir(d);
    if (error != 0) {
        errno = error;
        return false;
    }
    sort_in_order(l.entries, l.count, l.names);
    return true;
}

Listing* listing_of(dev_t device, ino_t inode) {
    for (Listing& l : listings) {
        if (l.used && !l.stale && l.device == device && l.inode == inode) return &l;
    }
    return nullptr;
}

// A free place, the least recently used listing given up for it when
// none is free; nullptr when every one is held by a search.
Listing* free_place() {
    Listing* oldest = nullptr;
    for (Listing& l : listings) {
        if (!l.used) return &l;
        if (l.searches == 0 && (oldest == nullptr || l.last_use < oldest->last_use)) oldest = &l;
    }
    if (oldest != nullptr) free_listing(*oldest);
    return oldest;
}

}  // namespace

bool same_blind(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (text::upper(*a) != text::upper(*b)) return false;
    }
    return *a == *b;
}

namespace {

// "can't read directory SUB: ...", or "can't read current directory: ...".
void note_unread(const char* dir, int error) {
    const bool here = dir[0] == '.' && dir[1] == '\0';
    note_failure(here ? "can't read current directory" : "can't read directory", here ? "" : dir, error);
}

}  // namespace

ListOutcome list_directory(const char* dir, Listing** listing) {
    struct stat st;
    if (stat(dir, &st) != 0) {
        if (errno == ENOENT) return ListOutcome::MISSING;
        if (answers(errno)) return ListOutcome::UNREADABLE;
        note_unread(dir, errno);
        return ListOutcome::FAILED;
    }
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return ListOutcome::UNREADABLE;
    }
    if (!keeping) drop_listings();
    Listing* l = listing_of(st.st_dev, st.st_ino);
    if (l == nullptr) {
        l = free_place();
        const size_t length = strlen(dir);
        char* path = l == nullptr ? nullptr : static_cast<char*>(malloc(length + 1));
        if (path == nullptr) {
            note_unread(dir, ENOMEM);
            return ListOutcome::FAILED;
        }
        memcpy(path, dir, length + 1);
        *l = Listing{};
        l->used = true;
        l->device = st.st_dev;
        l->inode = st.st_ino;
        l->path = path;
        if (!read_listing(*l, dir)) {
            const int error = errno;
            free_listing(*l);
            // Access denied, or no directory after all: a directory that
            // cannot be read.  Anything else leaves the listing unknown.
            if (answers(error)) {
                errno = error;
                return error == ENOENT ? ListOutcome::MISSING : ListOutcome::UNREADABLE;
            }
            note_unread(dir, error);
            return ListOutcome::FAILED;
        }
    }
    l->last_use = ++uses;
    *listing = l;
    return ListOutcome::LISTED;
}

size_t find_blind(const Listing& l, const char* name) {
    OrderName room;
    size_t low = 0;
    size_t high = l.count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (compare_folded(entry_name(l, mid, room), name) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    for (size_t i = low; i < l.count && compare_folded(entry_name(l, i, room), name) == 0; ++i) {
        if (same_blind(entry_name(l, i, room), name)) return i;
    }
    return l.count;
}

size_t find_exact(const Listing& l, const char* name) {
    OrderName room;
    for (size_t i = find_blind(l, name); i < l.count && compare_folded(entry_name(l, i, room), name) == 0;
         ++i) {
        if (strcmp(entry_name(l, i, room), name) == 0) return i;
    }
    return l.count;
}

void hold_listing(Listing& l) {
    ++l.searches;
}

void release_listing(Listing& l) {
    if (--l.searches == 0 && l.stale) free_listing(l);
}

void entry_added(dev_t device, ino_t inode, const char* name, unsigned char type) {
    Listing* l = listing_of(device, inode);
    if (l == nullptr || find_exact(*l, name) < l->count) return;
    if (l->searches > 0) {
        l->stale = true;  // a search goes on by its place in the listing
        return;
    }
    OrderName room;
    size_t low = 0;
    size_t high = l->count;
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (compare_order(entry_name(*l, mid, room), name) < 0) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    // Without room for the name the listing cannot follow: it is dropped,
    // and the directory read again when it is needed.
    if (!add_entry(*l, low, name, type)) free_listing(*l);
}

void entry_removed(dev_t device, ino_t inode, const char* name) {
    Listing* l = listing_of(device, inode);
    if (l == nullptr) return;
    const size_t at = find_exact(*l, name);
    if (at == l->count) return;
    if (l->searches > 0) {
        l->stale = true;
        return;
    }
    memmove(l->entries + at, l->entries + at + 1, (l->count - at - 1) * sizeof(OrderEntry));
    --l->count;
}

void keep_listings(bool on) {
    drop_listings();
    keeping = on;
}

void drop_listings() {
    for (Listing& l : listings) {
        if (!l.used) continue;
        if (l.searches > 0) {
            l.stale = true;
        } else {
            free_listing(l);
        }
    }
}

}  // namespace dos
