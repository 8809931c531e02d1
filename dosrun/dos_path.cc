/*
 * Rewrites host paths as text and gives their DOS form on C:, asking the system only for the
 * current directory and for case twins. absolute(), climbs_out() and dos_form() all split through
 * components(), so they agree on what a component is. dos_form() resolves no "." or ".." itself
 * and so needs a path that absolute() has normalised; its "" is refused by fits_current_dir().
 */
#include "dos_path.h"

#include <errno.h>
#include <unistd.h>

#include "dos/posix/short_name.h"
#include "run.h"

namespace dosrun {

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find_first_of("/\\", i);
        if (j == std::string::npos) j = path.size();
        if (j > i) parts.push_back(path.substr(i, j - i));
        i = j + 1;
    }
    return parts;
}

std::string absolute(const std::string& cwd, const std::string& path) {
    std::string whole = path;
    // An empty path also comes here and yields cwd itself.
    if (path[0] != '/') {
        whole = cwd;
        whole += '/';
        whole += path;
    }
    std::vector<std::string> parts;
    for (const std::string& part : components(whole)) {
        if (part == ".") continue;
        if (part == "..") {
            // A ".." at the root is dropped: "/a" with "../../b" gives "/b". Symbolic links are
            // not followed.
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

bool climbs_out(const std::string& path) {
    int depth = 0;
    for (const std::string& part : components(path)) {
        if (part == "..") --depth;
        else if (part != ".") ++depth;
        // Tested after each component, since a later name could hide the climb: "a/../../b" goes
        // 1, 0, -1.
        if (depth < 0) return true;
    }
    return false;
}

bool has_drive(const std::string& s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

std::string dos_form(const std::string& host) {
    std::string dos = "C:";
    std::string dir;
    for (const std::string& part : components(host)) {
        if (!dos::is_short_name(part.c_str()) ||
            dos::has_case_twin(dir.empty() ? "/" : dir.c_str(), part.c_str()))
            return "";
        dos += "\\" + upper(part);
        // Keeps the host's spelling, because the next twin check looks in this directory.
        dir += "/" + part;
    }
    if (dos == "C:") dos += "\\";
    return dos;
}

bool fits_current_dir(const std::string& dos) {
    // The 2 is for "C:", so the leading backslash counts towards DOS_DIR_MAX.
    return !dos.empty() && dos.size() <= 2 + DOS_DIR_MAX;
}

std::string current_dir() {
    std::vector<char> buf(4096);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        // ERANGE only means that the buffer is too small.
        if (errno != ERANGE) fail_errno("cannot read the current directory");
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

}  // namespace dosrun
