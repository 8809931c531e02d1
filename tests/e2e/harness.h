// Helpers for running a built OBLIST in a scratch directory and checking
// what it leaves behind.
#ifndef OBLIST_TESTS_E2E_HARNESS_H
#define OBLIST_TESTS_E2E_HARNESS_H

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace e2e {

// "\n" written as CR LF, the program's line break.
std::string crlf(const std::string& text);

// Every "%ROOT%" replaced by `root`.
std::string expand_root(const std::string& text, const std::string& root);

// Whether `actual` equals `expected`, where each '#' of `expected` stands
// for a run of one or more decimal digits.
bool matches_with_figures(const std::string& expected, const std::string& actual);

// A response file with its entry lines ("+..." and "-+...") sorted, for
// comparing files whose entries come in directory order.
std::string sort_entries(const std::string& text);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content, unsigned mode = 0644);
bool exists(const std::string& path);

// A new empty scratch directory (removed by remove_tree).
std::string make_scratch(const std::string& tag);
void remove_tree(const std::string& path);

// Every entry under `dir`, relative, directories with a trailing '/'.
std::vector<std::string> listing(const std::string& dir);

// A fixture: entries separated by blanks.  "A.OBJ" an empty file;
// "SUB/" a directory; "SUB/C.OBJ" a file in one (parents are made);
// "NAME+ro" a read-only file; "NAME=ACTION" a stand-in librarian, where the
// action is a number (exit code), "sN" (killed by signal N), "dN" (deletes
// the response file, exits N), "sleepN", "noexec" (not executable) or
// "junk" (executable, but not a program).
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

struct Run {
    int status = -1;  // exit status, or 256 + signal
    std::string out;
    std::string err;
};

// Reads two descriptors until both reach their end (a terminal's master
// ends in an error once the last writer has gone), appending to `out` and
// `err`, then closes them.  False when `timeout_ms` passed with nothing to
// read.
bool read_both(int out_fd, int err_fd, std::string& out, std::string& err, int timeout_ms);

// Runs `program` with `args` in `dir`, with an environment of exactly `env`.
Run run_program(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                const std::map<std::string, std::string>& env);

// What the program writes to standard error: the banner that opens every
// run but a help run, and the help screen (CR LF line breaks, code page
// 437 bytes).
std::string expected_banner();
std::string expected_help_screen();

}  // namespace e2e

#endif
