/*
 * Works in two steps around a run: files_named_anew turns argument words into pairs of host paths,
 * and respell_new_files later renames from one spelling to the other. The first must be called
 * before the run, since it keeps only pairs where neither path exists yet.
 */
#include "new_files.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/posix/short_name.h"
#include "drives.h"

namespace dosrun {
namespace {

bool absent(const std::string& path) {
    struct stat st;
    // Only ENOENT counts as absent; after any other error the file is treated as present and so
    // left alone.
    return lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The word as a relative host path ('\' as '/'); "" when it is no such
// path: a switch, a drive or an absolute path, a response file, "..".
std::string relative_path(const std::string& word) {
    if (word.empty() || word[0] == '-' || word[0] == '/' || word[0] == '\\' || word[0] == '@') return "";
    if (word.find(':') != std::string::npos) return "";
    std::string path = word;
    for (char& c : path)
        if (c == '\\') c = '/';
    return path;
}

// Renames `from` to `to` unless `to` exists.
bool rename_new(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean the flag or the call is not supported, so link and unlink do the work
    // instead.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A link fails when `to` exists, as the rename above does.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    return unlink(from.c_str()) == 0;
}

}  // namespace

std::vector<NewFile> files_named_anew(const std::string& cwd, char* const* args, int count) {
    std::vector<NewFile> files;
    for (int i = 0; i < count; ++i) {
        for (const std::string& word : words(args[i])) {
            const std::string path = relative_path(word);
            const size_t slash = path.rfind('/');
            const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
            // A base already in upper case would give two equal paths, with nothing to rename.
            if (base.empty() || base == "." || base == ".." || upper(base) == base ||
                !dos::is_short_name(base.c_str()))
                continue;
            const std::string dir = cwd + "/" + (slash == std::string::npos ? "" : path.substr(0, slash + 1));
            struct stat st;
            if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
            // Only the last component changes case: sub\x.obj gives sub/x.obj and sub/X.OBJ.
            const NewFile f{dir + base, dir + upper(base)};
            if (!absent(f.wanted) || !absent(f.made)) continue;
            bool seen = false;
            // Out.obj and out.obj both stay, sharing one made path; once the first is renamed, the
            // second finds nothing there.
            for (const NewFile& g : files) seen = seen || g.wanted == f.wanted;
            if (!seen) files.push_back(f);
        }
    }
    return files;
}

void respell_new_files(const std::vector<NewFile>& files) {
    for (const NewFile& f : files) {
        struct stat st;
        if (lstat(f.made.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        // A file that appears after this check is still not replaced, as rename_new refuses an
        // existing target.
        if (!absent(f.wanted)) continue;
        (void)rename_new(f.made, f.wanted);
    }
}

}  // namespace dosrun
