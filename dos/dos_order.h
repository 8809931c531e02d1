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

// An entry to be put in order, in 16 bytes.  A short name (up to 12
// bytes with a dot, 11 without: every DOS name) is held in the entry as
// its key: the key's first eight bytes in `high`; in `low` the next five,
// which of the name's bytes are lower-case letters, and its length.  So
// entries of short names order by their own bytes, and a name moves with
// its entry: once in order, the names are read one after the other where
// they lie, and written out as they are read (order_name).  A longer name
// lies in a block of names that the caller keeps; the entry holds its
// place there, and `high` the first eight bytes of its key.  The last
// byte of `low` is the user's own (the mark), carried along with the
// entry.
//
// low, a held name:    bits 63-24 key bytes 8 to 12; 23-12 the lower-case
//                      letters among the first twelve bytes (the first
//                      byte the top bit); 11-8 the length; 7-0 the mark.
// low, a name apart:   bits 63-16 its place; 15-8 zero; 7-0 the mark.
struct OrderEntry {
    unsigned long long high;  // the key's first eight bytes; the sort's own while it runs
    unsigned long long low;
};

// The longest name an entry holds (one without a dot: one byte less).
constexpr text::Size HELD_NAME_MAX = 12;

// Room for a held name, written out.
struct OrderName {
    char text[HELD_NAME_MAX + 1];
};

// The furthest place of a name kept apart.
constexpr unsigned long long PLACE_MAX = (1ULL << 48) - 1;

// The entry holds the name of `length` bytes, if it can: from 1 to 12
// bytes with a dot, 11 without (the part of its key that ignores case
// then fits 13 bytes).  False, and the entry unchanged, when it cannot.
bool hold_name(OrderEntry& e, const char* name, text::Size length, unsigned char mark);

// The entry names the zero-terminated name at `name`, which lies at
// `place` (at most PLACE_MAX) in the caller's block of names.
void point_name(OrderEntry& e, const char* name, unsigned long long place, unsigned char mark);

inline bool is_held(const OrderEntry& e) {
    return (e.low & 0xF00U) != 0;
}

inline unsigned char order_mark(const OrderEntry& e) {
    return static_cast<unsigned char>(e.low & 0xFFU);
}

// Where a name kept apart lies in the block of names.
inline text::Size name_place(const OrderEntry& e) {
    return static_cast<text::Size>(e.low >> 16);
}

// The entry's zero-terminated name: a held one written out in `room`, one
// kept apart where it lies in `names`, the block of names.
const char* order_name(const OrderEntry& e, const char* names, OrderName& room);

// The length of the entry's name: a held name's is kept with it.
inline text::Size order_name_length(const OrderEntry& e, const char* names) {
    return is_held(e) ? static_cast<text::Size>((e.low >> 8) & 0xFU) : text::length(names + name_place(e));
}

// Puts the entries in the order of their names, in place: a radix sort on
// the leading bytes of each key, with no memory beyond a fixed array of its
// own on the stack.  `names` is the block the names kept apart lie in.
// Names must differ (as the names of one directory do).
void sort_in_order(OrderEntry* entries, text::Size count, const char* names);

}  // namespace dos

#endif
