// Files for the tests: whole-file reads and writes, scratch directories
// and what a directory holds.
#ifndef OBLIST_TESTS_SUPPORT_FILES_H
#define OBLIST_TESTS_SUPPORT_FILES_H

#include <string>
#include <vector>

namespace support {

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content, unsigned mode = 0644);
// Makes the directory, or finds it there already; throws when neither.
void make_folder(const std::string& path);
// Whether the path names anything, without following a final link.
bool exists(const std::string& path);

// The path of the entry of `dir` whose name is `name` without regard to
// case, or "" when there is none.
std::string find_entry(const std::string& dir, const std::string& name);

// A new empty scratch directory under TMPDIR (removed by remove_tree).
std::string make_scratch(const std::string& tag);
// Removes the tree, read-only directories included.
void remove_tree(const std::string& path);

// Every entry under `dir`, relative, directories with a trailing '/',
// sorted.
std::vector<std::string> listing(const std::string& dir);

}  // namespace support

#endif
