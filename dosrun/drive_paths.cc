#include "drive_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include "dos/posix/dir_trust.h"
#include "dos/posix/host_path.h"
#include "dos_path.h"
#include "drives.h"

namespace dosrun {
namespace {

bool letter_or_digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The directories whose names DOS looks up on the DOS path whose text DOS
// reads as `text` (absolute, no drive), each component found as DOS finds
// it: the deepest existing one, and the one that holds each symbolic link
// on the way (the rule judges where a link leads).
std::vector<std::string> dirs_on_way(const dos::HostPath& text, std::string& why) {
    std::vector<std::string> dirs;
    std::string deepest = "/";
    for (size_t end = 1; text.text[end - 1] != '\0'; ++end) {
        if (text.text[end] != '/' && text.text[end] != '\0') continue;
        dos::Resolved r;
        if (!dos::resolve(text.text, end, dos::Resolve::EXISTING, r)) {
            if (r.failed) why = std::string("cannot look ") + text.text + " up";
            break;
        }
        const std::string host = absolute("/", r.path.text);
        struct stat st;
        if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) break;
        struct stat link;
        if (lstat(host.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) dirs.push_back(deepest);
        deepest = host;
    }
    dirs.push_back(deepest);
    return dirs;
}

// Whether DOS may look names up in the directory `dir` (else `why`).
bool dir_safe(const std::string& dir, std::string& why) {
    dos::DirVerdict v;
    const bool judged = dos::judge_dir(dir.c_str(), v);
    if (v.fd >= 0) (void)close(v.fd);  // read-only, nothing to lose
    if (!judged) {
        why = v.why;
        return false;
    }
    if (v.base_length == 1) return true;
    // The directory above the highest one from which the way is safe is
    // one that another user can write.
    const std::string base(v.path, v.base_length);
    const size_t slash = base.rfind('/');
    why = "another user can write " + (slash == 0 ? std::string("/") : base.substr(0, slash));
    return false;
}

}  // namespace

std::vector<std::string> drive_paths(const std::string& text) {
    std::vector<std::string> out;
    for (const std::string& w : words(text)) {
        for (size_t i = 0; i + 2 < w.size(); ++i) {
            const char c = static_cast<char>(w[i] | 0x20);
            if (c < 'a' || c > 'z' || w[i + 1] != ':') continue;
            // After a switch's letter ("-IC:\\INC") only a path from the root.
            const bool from_root = w[i + 2] == '\\' || w[i + 2] == '/';
            if (!from_root && i > 0 && letter_or_digit(w[i - 1])) continue;
            out.push_back(w.substr(i));
            break;  // the path runs to the word's end
        }
    }
    return out;
}

bool drive_path_safe(const std::string& path, std::string& why) {
    if (path.size() < 3) return true;
    // A drive's current directory is its root: "D:X" is "D:\X".
    const std::string rest = path.substr(2);
    const std::string from_root = rest[0] == '\\' || rest[0] == '/' ? rest : "\\" + rest;
    dos::HostPath text;
    if (!dos::textual_form(from_root.c_str(), from_root.size(), text)) return true;  // DOS refuses it
    why.clear();
    const std::vector<std::string> dirs = dirs_on_way(text, why);
    if (!why.empty()) return false;
    for (const std::string& dir : dirs)
        if (!dir_safe(dir, why)) return false;
    return true;
}

}  // namespace dosrun
