// The order of the entries of a directory search on hosts whose file
// systems keep entries in an order of their own (a hash, the reverse of
// creation): the same names always come in the same order, whatever the
// host and the file system, so that one set of files gives one response
// file, byte for byte.
//
// The order key of a name: its base name (up to the first dot), then the
// rest after that dot, each compared bytewise after upper-casing ASCII a-z
// only (no locale); names equal under that key come in the order of their
// bytes.  "." and ".." come first, in that order.  So A.OBJ comes before
// A-B.OBJ (the base name "A" is a prefix of "A-B"), although '-' is below
// '.', and A.OBJ before a.OBJ before A-B.OBJ before AB.C.
#ifndef OBLIST_DOS_DOS_ORDER_H
#define OBLIST_DOS_DOS_ORDER_H

#include "text/text.h"

namespace dos {

// Below zero when `a` comes before `b`, zero when they are the same bytes,
// above zero when `a` comes after `b`.  Both are zero-terminated.
int compare_order(const char* a, const char* b);

// As compare_order, by the key alone: zero when the base names and the
// rests agree without regard to case (A.OBJ, a.obj; also A and A.).  Names
// equal without regard to case are equal under it, and the names that are
// lie together in the order.
int compare_folded(const char* a, const char* b);

// An entry to be put in order: the sort's key, and the name.  A short
// name lies in the entry itself (hold_name): it moves with the entry, so
// that once they are in order the names are read where they lie, one
// after the other.  A longer one is pointed to (point_name), and must stay
// where it is while the entry is in use.
struct OrderEntry {
    unsigned long long key;  // the sort's own
    char held[14];           // the name held, zero-terminated; or where it lies
    unsigned char length;    // of the name held; POINTED: `held` holds where it lies
    unsigned char mark;      // the user's own, carried along with the entry
};

// The longest name an entry holds itself.
constexpr text::Size HELD_NAME_MAX = sizeof(OrderEntry::held) - 1;

// The length of an entry whose name lies elsewhere.
constexpr unsigned char POINTED = 0xFF;
static_assert(HELD_NAME_MAX < POINTED, "a held name's length is never POINTED");

// The entry holds the name of `length` bytes (at most HELD_NAME_MAX).
inline void hold_name(OrderEntry& e, const char* name, text::Size length) {
    text::copy(e.held, name, length);
    e.held[length] = '\0';
    e.length = static_cast<unsigned char>(length);
}

// The entry names the zero-terminated name at `name`.
inline void point_name(OrderEntry& e, const char* name) {
    text::copy(e.held, reinterpret_cast<const char*>(&name), sizeof name);
    e.length = POINTED;
}

// The entry names the name of `length` bytes: holds it when it is short
// enough, else points to it (and then it must stay where it is).
inline void name_entry(OrderEntry& e, const char* name, text::Size length) {
    if (length <= HELD_NAME_MAX) {
        hold_name(e, name, length);
    } else {
        point_name(e, name);
    }
}

// The entry's zero-terminated name; one held lies in the entry, and is
// there as long as the entry is.
inline const char* order_name(const OrderEntry& e) {
    if (e.length != POINTED) return e.held;
    const char* name;
    text::copy(reinterpret_cast<char*>(&name), e.held, sizeof name);
    return name;
}

// The length of the entry's name: a held name's is kept with it.
inline text::Size order_name_length(const OrderEntry& e) {
    return e.length != POINTED ? e.length : text::length(order_name(e));
}

// Puts the entries in the order of their names, in place: a radix sort on
// the leading bytes of each key, with no memory beyond a fixed array of its
// own on the stack.  Names must differ (as the names of one directory do).
void sort_in_order(OrderEntry* entries, text::Size count);

}  // namespace dos

#endif
