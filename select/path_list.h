// Walking the elements of a directory list such as PATH or LIB.
#ifndef OBLIST_SELECT_PATH_LIST_H
#define OBLIST_SELECT_PATH_LIST_H

#include "dos/dos.h"

// Where the element that begins at `element` ends: at the next ';', at the
// end of the value, and, when `colon_ends` is set, also at a ':' that is
// not a drive colon (one that directly follows a single letter at the
// start of the element).  With `quotes`, a separator between a double
// quote and the next one does not end the element.
const char* list_element_end(const char* element, bool colon_ends, bool quotes);

// The elements of a value, left to right.  Every element that a separator
// ends is yielded, empty ones included; the element that the end of the
// value ends is yielded only when it is not empty.  With `quotes`, an
// element that begins with a double quote is yielded without it and
// without a double quote at its end (a quote never closed runs to the end
// of the value); quotes elsewhere are the element's own.
struct ListWalk {
    const char* next;  // start of the next element, or nullptr when done
    bool colon_ends;
    bool quotes;
};

ListWalk list_walk(const char* value, bool colon_ends, bool quotes = false);
ListWalk list_walk(const char* value);  // with the platform's separators and quotes
bool next_element(ListWalk& walk, const char** start, text::Size* count);

#endif
