// Walking the elements of a directory list such as PATH or LIB.
#ifndef OBLIST_SELECT_PATH_LIST_H
#define OBLIST_SELECT_PATH_LIST_H

#include "dos/dos.h"

// Where the element that begins at `element` ends: at the next ';', at the
// end of the value, and, when `colon_ends` is set, also at a ':' that is
// not a drive colon (one that directly follows a single letter at the
// start of the element).
const char* list_element_end(const char* element, bool colon_ends);

// The elements of a value, left to right.  Every element that a separator
// ends is yielded, empty ones included; the element that the end of the
// value ends is yielded only when it is not empty.
struct ListWalk {
    const char* next;  // start of the next element, or nullptr when done
    bool colon_ends;
};

ListWalk list_walk(const char* value, bool colon_ends);
ListWalk list_walk(const char* value);  // with the platform's separators
bool next_element(ListWalk& walk, const char** start, text::Size* count);

#endif
