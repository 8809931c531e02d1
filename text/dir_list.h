// The walk over a directory list such as PATH or LIB: its elements in
// order, and each joined with a name into a path to try.  Pure text: the
// program's searches and dosrun share it, each stating how its list reads.
#ifndef OBLIST_TEXT_DIR_LIST_H
#define OBLIST_TEXT_DIR_LIST_H

#include "text/text.h"

namespace text {

// What ends an element, and how a name joins one.
enum class Separators {
    // A DOS list: ';' ends an element; the element that the end of the
    // value ends counts only when it is not empty; a name joins an element
    // after a backslash, unless the element ends in one.
    SEMICOLON,
    // The same, and a ':' ends an element too, unless it is a drive colon
    // (one that directly follows a single letter at the start of the
    // element): the DOS reading on a POSIX host.
    SEMICOLON_COLON,
    // A POSIX PATH: ':' alone ends an element, every element counts (the
    // last one too), a name joins an element after a '/', always.
    COLON,
};

// What an empty element stands for.
enum class EmptyElement {
    SKIPPED,  // nothing: the walk passes it over
    ROOT,     // an element like any other: the name after a backslash ("\NAME")
    CURRENT,  // the current directory, the name alone ("NAME")
    DOT,      // the current directory as "." ("./NAME")
};

// No cut: an element is used whole.
constexpr Size WHOLE_ELEMENT = ~Size{0};

// How a list reads.  With `quotes` (the command interpreter's reading) an
// element that begins with a double quote is the path inside it (a quote
// never closed runs to the end of the value), and a separator between a
// double quote and the next one ends nothing; quotes elsewhere are the
// element's own.  An element is its first `cut` bytes; it is empty, for
// `empty`, when nothing is left of it (quotes and the cut applied).
struct ListRule {
    Separators separators;
    bool quotes;
    EmptyElement empty;
    Size cut;
};

// A walk over a list's value, left to right.
struct DirWalk {
    const char* next;  // start of the next element, or nullptr when done
    ListRule rule;
};

DirWalk dir_walk(const char* value, ListRule rule);

// The next element of the walk at *start, *count bytes (not terminated;
// "." for an empty element taken as DOT).  False when the list has no
// further element; a finished walk stays finished.
bool next_dir(DirWalk& walk, const char** start, Size* count);

// The path of one element and `name`, as the rule joins them, into `out`
// (room for `capacity` bytes, the terminator included).  False when it
// does not fit (`out` holds a cut text then).
bool join_dir(const ListRule& rule, const char* element, Size count, const char* name, char* out,
              Size capacity);

// The next path of the walk: next_dir's element joined with `name`.  A
// path that does not fit is passed over.  False when there is no further
// element.
bool next_dir_path(DirWalk& walk, const char* name, char* out, Size capacity);

}  // namespace text

#endif
