// Librarian selection: which librarian is present, and in which dialect the
// response file is written.  Also the directory-list lookup.
#ifndef OBLIST_SELECT_SELECT_H
#define OBLIST_SELECT_SELECT_H

#include "dialect/dialect.h"
#include "dos/dos.h"
#include "text/dir_list.h"

// A path text of the directory-list lookup.
struct PathBuffer {
    char text[dos::PATH_CAPACITY + 1];
};

// The dialect the response file is written in, and its librarian found.
struct Selection {
    const Dialect* dialect;
    const Librarian* librarian;
};

// Upper-cases the second argument in place and selects a librarian: the
// first present of its dialect's, else of the dialect it falls back to
// (dialect.h); every failure ends the run.
Selection select_librarian(char* second_argument);

// The walk of the directory-list lookup: the candidates of the elements in
// order, each the element, a backslash unless the element ends in one, and
// the name (an empty element is one like any other: "\NAME"); a candidate
// that does not fit the buffer is skipped, and so is an element equal to
// one already tried (a trailing backslash aside, which makes the same
// candidate): the same query gives the same answer.  The first TRIED_MAX
// distinct elements are remembered; a repeat of a later one is tried
// again.
constexpr int TRIED_MAX = 32;
struct CandidateWalk {
    text::DirWalk list;
    int tried_count;
    const char* tried[TRIED_MAX];
    text::Size tried_length[TRIED_MAX];
};
CandidateWalk candidate_walk(const char* value);
bool next_new_candidate(CandidateWalk& walk, const char* name, PathBuffer& candidate);

// Whether the path denotes an existing entry (dos::get_attributes); when
// the system cannot tell, the run ends (end_on_failure).
bool exists(const char* path);

// The directory-list lookup: the name itself when it denotes an existing
// entry, else the first candidate along the variable's directories that
// does (held in `candidate`), else nullptr.
const char* find_in_dirs(const char* name, const char* variable, PathBuffer& candidate);

// Whether the program file at `path`, found by a librarian search, may
// run (dos::program_trust).  When not, a warning line says why and names
// the path, and the program counts as a file that cannot be opened.  When
// the system cannot tell, the run ends.
bool program_may_run(const char* path);

#endif
