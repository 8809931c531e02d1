// The fixture of an end-to-end case: the files, directories and stand-in
// librarians it lays out in the case's directory.
#ifndef OBLIST_TESTS_SUPPORT_FIXTURE_H
#define OBLIST_TESTS_SUPPORT_FIXTURE_H

#include <functional>
#include <string>
#include <vector>

namespace support {

// A fixture: entries separated by blanks.  "A.OBJ" an empty file;
// "SUB/" a directory; "SUB/C.OBJ" a file in one (parents are made);
// "NAME+ro" a read-only file; "NAME=ACTION" a stand-in librarian, where the
// action is a number (exit code), "sN" (killed by signal N), "dN" (deletes
// the response file, exits N), "sleepN", "noexec" (not executable) or
// "junk" (executable, but not a program).  "%" and two hexadecimal
// digits in a name stand for that byte: "%20" a blank, "%0A" a line feed,
// "%3D" an '='.
struct Entry {
    std::string name;  // relative path, '/' separators
    bool directory = false;
    bool read_only = false;
    std::string librarian;  // the action, empty when not a librarian
};
std::vector<Entry> parse_fixture(const std::string& files);

// Makes the fixture's entries under `dir`; librarians are made by
// `make_librarian(path, action)`.
void make_fixture(const std::string& dir, const std::string& files,
                  const std::function<void(const std::string&, const std::string&)>& make_librarian);

// A librarian for this host: a copy of the stand-in program configured for
// the action.
void make_host_librarian(const std::string& standin, const std::string& path, const std::string& action);

}  // namespace support

#endif
