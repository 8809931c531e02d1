// The values that pass from one phase of a run to the next.
#ifndef OBLIST_DRIVER_RUN_STATE_H
#define OBLIST_DRIVER_RUN_STATE_H

#include "dos/dos.h"

// The selected librarian; also the exit status of every run that ends
// normally.
using LibrarianCode = int;
constexpr LibrarianCode NO_LIBRARIAN = -1;
constexpr LibrarianCode LIBRARIAN_LIB = 0;     // LIB.EXE, Microsoft
constexpr LibrarianCode LIBRARIAN_ZORLIB = 1;  // ZORLIB.EXE, Zortech second choice
constexpr LibrarianCode LIBRARIAN_ZLIB = 2;    // ZLIB.EXE, Zortech first choice

// The syntax of the response file.
enum class Dialect { ZT, MS };

// Limits of the library name, on every platform.
constexpr dos::Size LIBRARY_NAME_MAX = 67;
constexpr dos::Size LIBRARY_BASE_MAX = 8;

// A path text of the directory-list lookup.
struct PathBuffer {
    char text[dos::PATH_CAPACITY + 1];
};

// The library path: the library name with ".LIB" (up to 71 characters), or
// the path under which it was found along LIB.
constexpr dos::Size LIBRARY_PATH_MAX =
    dos::PATH_CAPACITY > LIBRARY_NAME_MAX + 4 ? dos::PATH_CAPACITY : LIBRARY_NAME_MAX + 4;
struct LibraryPath {
    char text[LIBRARY_PATH_MAX + 1];
};

// "$_ZT_$.RSP" or "$_MS_$.RSP".
struct ResponseName {
    char text[12];
};

#endif
