#include "drives.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dos/posix/dir_trust.h"
#include "dos/posix/short_name.h"
#include "dos_path.h"
#include "drive_paths.h"
#include "host_files.h"
#include "lists.h"
#include "run.h"

namespace dosrun {
namespace {

// The lists whose drive letters and paths the program is handed.
const char* const LISTS[] = {"PATH", "LIB", "INCLUDE", "DOSRUN_PATH"};

char free_letter(Drives& d) {
    for (char c = 'd'; c <= 'y'; ++c) {
        if (!d.named[c - 'a'] && !d.refused[c - 'a']) {
            d.named[c - 'a'] = true;
            return static_cast<char>(c - 'a' + 'A');
        }
    }
    fail("no drive letter is left for the current directory");
}

// Refuses a relative path that climbs out of a current directory that is
// a drive of its own: DOS would reach a different file.
void check_climb(const Drives& d, const std::string& word) {
    if (!d.cwd_drive || word.empty() || has_drive(word) || word[0] == '\\' || word[0] == '/') return;
    if (climbs_out(word))
        fail("'" + word + "' climbs out of the current directory, which DOS sees as drive " +
             std::string(1, d.cwd_letter) + ": (" + d.cwd_reason + ")");
}

bool cwd_trusted_anyway() {
    const char* value = getenv("OBLIST_TRUST_CWD");
    return value != nullptr && value[0] != '\0';
}

// The DOS form of the host path `rest` below the directory `base`
// ("\\X\\Y", "" for the directory itself), or "\\?" when it has none.
std::string dos_below(const std::string& base, const std::string& rest) {
    std::string dos;
    std::string dir = base;
    for (const std::string& part : components(rest)) {
        if (!dos::is_short_name(part.c_str()) || dos::has_case_twin(dir.c_str(), part.c_str())) return "\\?";
        dos += "\\" + upper(part);
        dir += "/" + part;
    }
    return dos;
}

// The current directory in DOS terms: on C: when every directory from the
// root down is safe to look names up in and its DOS path fits, else below
// the highest directory from which that holds, or itself.  (A DOS current
// directory holds at most 64 characters after "C:".)
void place_current_dir(Drives& d) {
    dos::DirVerdict v;
    if (!dos::judge_dir(d.cwd.c_str(), v)) {
        if (!cwd_trusted_anyway()) fail(std::string(v.why) + " (the current directory; OBLIST_TRUST_CWD)");
        v.fd = open(d.cwd.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (v.fd < 0) fail_errno("cannot open the current directory");
        v.base_length = strlen(v.path);
    }
    d.cwd_dos = v.base_length == 1 ? dos_form(d.cwd) : "";
    if (fits_current_dir(d.cwd_dos)) {
        (void)close(v.fd);  // read-only: C: reaches it safely by its path
        return;
    }
    d.cwd_drive = true;
    d.cwd_letter = free_letter(d);
    d.cwd_reason =
        v.base_length == 1 ? "its host path is no DOS path" : "another user can write a directory above it";
    const std::string resolved = v.path;
    std::string base = resolved.substr(0, v.base_length == 1 ? resolved.size() : v.base_length);
    std::string below = dos_below(base, resolved.substr(base.size()));
    if (below.find('?') != std::string::npos || 3 + below.size() > 2 + DOS_DIR_MAX) {
        base = resolved;
        below.clear();
    }
    d.cwd_base = base;
    d.cwd_fd = base == resolved ? v.fd : open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.cwd_fd != v.fd) (void)close(v.fd);  // read-only, nothing to lose
    if (d.cwd_fd < 0) fail_errno("cannot open " + base);
    d.cwd_dos = std::string(1, d.cwd_letter) + ":" + (below.empty() ? "\\" : below);
}

void warn_left_out(const char* name, const std::string& element, const std::string& why) {
    const std::string line =
        "dosrun: warning - " + std::string(name) + " element " + element + " left out: " + why + "\n";
    (void)!write(STDERR_FILENO, line.data(), line.size());
}

// The letters the lists name: an element on a drive letter names it when
// DOS may look its names up there; one that fails is left out of the list
// (dos_list), so its letter alone is not mounted.
void note_list_letters(Drives& d) {
    for (const char* name : LISTS) {
        const char* value = getenv(name);
        if (value == nullptr) continue;
        for (const std::string& e : dos_list_elements(value)) {
            std::string why;
            if (!has_drive(e)) note_letters(e, d);
            else if (drive_path_safe(e, why)) d.named[(e[0] | 0x20) - 'a'] = true;
            else d.refused[(e[0] | 0x20) - 'a'] = true;
        }
    }
}

[[noreturn]] void refuse_drive_path(const std::string& path, const std::string& why) {
    fail(why + " (on the way of " + path + ", whose names DOS looks up without regard to case)");
}

std::string mount(char letter, const std::string& host) {
    return std::string("mount ") + letter + " " + host + "\n";
}

// Whether DOS may look the names of a list's element up in its host
// directory `host` ("" when the element is on a drive of its own): one
// that is missing is left out, one that fails the rule with a warning.
bool safe_list_dir(const Drives& d, const char* name, const std::string& element, const std::string& host) {
    if (host.empty()) return true;
    if (d.cwd_drive && host.compare(0, d.cwd.size(), d.cwd) == 0 &&
        (host.size() == d.cwd.size() || host[d.cwd.size()] == '/'))
        return true;  // below the current directory, on its drive
    dos::DirVerdict v;
    const bool judged = dos::judge_dir(host.c_str(), v);
    if (v.fd >= 0) (void)close(v.fd);  // read-only, nothing to lose
    if (judged && v.base_length == 1) return true;
    if (access(host.c_str(), F_OK) != 0) return false;
    warn_left_out(name, element, judged ? "another user can write a directory above it" : v.why);
    return false;
}

}  // namespace

std::string pin(int fd) {
    return "/proc/" + std::to_string(getpid()) + "/fd/" + std::to_string(fd);
}

std::vector<std::string> named_texts(char* const* args, int count) {
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) {
        texts.push_back(args[i]);
        if (strcmp(args[i], "@") == 0) {
            if (i + 1 < count) texts.push_back(file_text(args[i + 1]));
        } else if (args[i][0] == '@') {
            texts.push_back(file_text(args[i] + 1));
        }
    }
    return texts;
}

void note_letters(const std::string& text, Drives& d) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter || text[i + 1] != ':') continue;
        if (i > 0) {
            const char b = text[i - 1];
            if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) continue;
        }
        d.named[(c | 0x20) - 'a'] = true;
    }
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::string w;
    for (const char c : text) {
        if (strchr(" \t\r\n+,;&\"=", c) != nullptr || c == '\0') {
            if (!w.empty()) out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    if (!w.empty()) out.push_back(w);
    return out;
}

Drives map_drives(const std::string& cwd, const std::vector<std::string>& texts) {
    Drives d;
    d.named['c' - 'a'] = true;
    d.cwd = cwd;
    for (const std::string& t : texts) note_letters(t, d);
    note_list_letters(d);
    // Each named letter is the host's root: a path on one, inside a switch
    // too, is refused when DOS would look its names up where another user
    // can write.  After a switch's letter, "X:\\" names X:; "X:/" only
    // means a drive that is named anyway ("http://" names none).
    for (const std::string& t : texts)
        for (const std::string& path : drive_paths(t)) {
            if (path[2] == '/' && !d.named[(path[0] | 0x20) - 'a']) continue;
            std::string why;
            if (!drive_path_safe(path, why)) refuse_drive_path(path, why);
            d.named[(path[0] | 0x20) - 'a'] = true;  // "-ID:\\INC" names D: too
        }
    place_current_dir(d);
    for (const std::string& t : texts)
        for (const std::string& w : words(t)) check_climb(d, w);
    return d;
}

Drives given_drives(const std::string& cwd, const std::string& letters, const std::string& climb) {
    Drives d;
    d.named['c' - 'a'] = true;
    d.cwd = cwd;
    for (const char c : letters) note_letters(std::string(1, c) + ":", d);
    note_list_letters(d);
    place_current_dir(d);
    if (!climb.empty()) check_climb(d, climb);
    return d;
}

void place_program(Drives& d, const std::string& program, const std::string& base) {
    const std::string host = absolute(d.cwd, program);
    d.program_dir = host.substr(0, host.rfind('/'));
    if (d.program_dir.empty()) d.program_dir = "/";
    dos::DirVerdict v;
    if (!dos::judge_dir(d.program_dir.c_str(), v))
        fail(std::string(v.why) + " (the directory of " + program + ")");
    const std::string dir_dos = v.base_length == 1 ? dos_form(v.path) : "";
    if (!fits_current_dir(dir_dos)) {
        d.program_drive = true;
        d.program_letter = free_letter(d);
        d.program_dos = std::string(1, d.program_letter) + ":\\" + upper(base);
        d.program_fd = v.fd;
    } else {
        d.program_dos = dir_dos + (dir_dos.back() == '\\' ? "" : "\\") + upper(base);
        (void)close(v.fd);  // read-only: C: reaches it safely by its path
    }
    d.private_letter = free_letter(d);
}

std::string dos_list(const Drives& d, const char* name, const std::string& value) {
    std::string out;
    for (std::string e : dos_list_elements(value)) {
        std::string dos;
        std::string host;
        if (has_drive(e)) {
            for (char& c : e)
                if (c == '/') c = '\\';
            dos = e;
            // A DOS path on a letter that is the host's root: judged by
            // the directories DOS looks its names up in, case-blind (the
            // deepest that exists on it, so one not there yet is passed
            // on where no other user can make it).
            const char letter = static_cast<char>(e[0] & ~0x20);
            std::string why;
            if (!(d.cwd_drive && letter == d.cwd_letter) &&
                !(d.program_drive && letter == d.program_letter) && letter != d.private_letter &&
                !drive_path_safe(e, why)) {
                warn_left_out(name, e, why);
                continue;
            }
        } else if (e[0] == '/') {
            host = absolute("/", e);
            dos = dos_form(host);
        } else {
            check_climb(d, e);
            host = absolute(d.cwd, e);
            dos = d.cwd_drive ? e : dos_form(host);
            for (char& c : dos)
                if (c == '/') c = '\\';
        }
        if (dos.empty() || !safe_list_dir(d, name, e, host)) continue;
        if (!out.empty()) out += ';';
        out += dos;
    }
    return out;
}

std::string mount_lines(const Drives& d, const std::string& private_dir) {
    std::string lines;
    for (char l = 'c'; l <= 'y'; ++l) {
        const char letter = static_cast<char>(l - 'a' + 'A');
        if (d.cwd_drive && letter == d.cwd_letter) lines += mount(letter, private_dir + "/CWD");
        else if (d.program_drive && letter == d.program_letter) lines += mount(letter, private_dir + "/PRG");
        else if (letter == d.private_letter) lines += mount(letter, private_dir);
        else if (l == 'c' || d.named[l - 'a']) lines += mount(letter, "/");
    }
    return lines;
}

}  // namespace dosrun
