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

// An entry to be put in order: its zero-terminated name, and room the sort
// uses for itself.
struct OrderEntry {
    unsigned long long key;  // the sort's own
    const char* name;
};

// Puts the entries in the order of their names, in place: a radix sort on
// the leading bytes of each key, with no memory beyond a fixed array of its
// own on the stack.  Names must differ (as the names of one directory do).
void sort_in_order(OrderEntry* entries, text::Size count);

}  // namespace dos

#endif
