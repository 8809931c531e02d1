// The listings of the directories a run reads: each directory is read
// once, its entries kept in the order of their names (dos/dos_order.h),
// and every case-blind lookup and every search there answered from that
// listing.  The run's own creates and deletes are entered in it; anything
// else that may have changed a directory (a wait for another run's lock, a
// child process) drops every listing, and the next need reads the
// directory again.
//
// A listing costs 16 bytes an entry, which hold a name of up to 12 bytes
// (every DOS name; 11 without a dot); a longer name costs its bytes and
// one more besides.  A run keeps at most LISTINGS_KEPT listings, the least
// recently used going first.  Memory that cannot be had is a failure of
// the run (failure.h), never a shorter listing.
#ifndef OBLIST_DOS_POSIX_LISTING_H
#define OBLIST_DOS_POSIX_LISTING_H

#include <stddef.h>
#include <sys/types.h>

#include "dos/dos_order.h"

namespace dos {

constexpr int LISTINGS_KEPT = 8;

struct Listing {
    bool used;
    bool stale;    // dropped while a search held it: freed when that ends
    int searches;  // searches that hold it
    unsigned long last_use;
    dev_t device;
    ino_t inode;
    char* path;  // the host path it was read by
    OrderEntry* entries;
    size_t count;
    size_t capacity;
    char* names;  // the names too long for an entry, one after the other
    size_t names_used;
    size_t names_size;
};

// What asking for a listing found.  MISSING: no such directory;
// UNREADABLE: it exists but may not be read, or is no directory (errno
// tells why); FAILED: the system could not read it (no descriptor, no
// memory, a read that failed midway), and the run's failure is noted.
enum class ListOutcome { LISTED, MISSING, UNREADABLE, FAILED };

// The listing of the directory at host path `dir` ("." the current one),
// read now or earlier in the run.
ListOutcome list_directory(const char* dir, Listing** listing);

// An entry's name and its type (DT_DIR, DT_REG, DT_UNKNOWN, ...).  A name
// held in its entry is written out in `room`; a longer one lies in the
// listing.  Either is there until `room` is used again, or the listing
// changes (entry_added, entry_removed) or is dropped, which cannot happen
// while a search holds it.
inline const char* entry_name(const Listing& l, size_t i, OrderName& room) {
    return order_name(l.entries[i], l.names, room);
}
inline size_t entry_name_length(const Listing& l, size_t i) {
    return order_name_length(l.entries[i], l.names);
}
inline unsigned char entry_type(const Listing& l, size_t i) {
    return order_mark(l.entries[i]);
}

// Whether the names are equal without regard to ASCII case.
bool same_blind(const char* a, const char* b);

// The index of the first entry whose name equals `name` (zero-terminated)
// without regard to ASCII case, the bytewise smallest of them: the names
// case-blind equal to it follow it.  `l.count` when there is none.
size_t find_blind(const Listing& l, const char* name);

// The entry of exactly that name, or `l.count`.
size_t find_exact(const Listing& l, const char* name);

// A search holds the listing from its first step to its end.
void hold_listing(Listing& l);
void release_listing(Listing& l);

// The run made, or removed, the entry `name` in the directory of that
// device and inode: a listing of it follows.
void entry_added(dev_t device, ino_t inode, const char* name, unsigned char type);
void entry_removed(dev_t device, ino_t inode, const char* name);

// From the program's start-up on (`on`), listings are kept for the run;
// off (the default, which unit tests of single services keep), each need
// reads its directory afresh.  Either way every listing is dropped.
void keep_listings(bool on);

// Every listing is dropped.
void drop_listings();

}  // namespace dos

#endif
