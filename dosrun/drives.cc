#include "drives.h"

#include <stdlib.h>
#include <string.h>

#include "dos_path.h"
#include "host_files.h"
#include "lists.h"
#include "run.h"

namespace dosrun {
namespace {

// The lists whose drive letters and paths the program is handed.
const char* const LISTS[] = {"PATH", "LIB", "INCLUDE"};

char free_letter(Drives& d) {
    for (char c = 'd'; c <= 'y'; ++c) {
        if (!d.named[c - 'a']) {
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
             std::string(1, d.cwd_letter) + ": (its host path is no DOS path)");
}

// The current directory in DOS terms.  (A DOS current directory holds at
// most 64 characters after "C:".)
void place_current_dir(Drives& d) {
    d.cwd_dos = dos_form(d.cwd);
    if (!fits_current_dir(d.cwd_dos)) {
        d.cwd_drive = true;
        d.cwd_letter = free_letter(d);
        d.cwd_dos = std::string(1, d.cwd_letter) + ":\\";
    }
}

std::string mount(char letter, const std::string& host) {
    return std::string("mount ") + letter + " " + host + "\n";
}

}  // namespace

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
    for (const char* name : LISTS)
        if (const char* value = getenv(name)) note_letters(value, d);
    place_current_dir(d);
    for (const std::string& t : texts)
        for (const std::string& w : words(t)) check_climb(d, w);
    return d;
}

void place_program(Drives& d, const std::string& program, const std::string& base) {
    const std::string host = absolute(d.cwd, program);
    d.program_dir = host.substr(0, host.rfind('/'));
    const std::string dir_dos = dos_form(d.program_dir.empty() ? "/" : d.program_dir);
    if (!fits_current_dir(dir_dos)) {
        d.program_drive = true;
        d.program_letter = free_letter(d);
        d.program_dos = std::string(1, d.program_letter) + ":\\" + upper(base);
    } else {
        d.program_dos = dir_dos + (dir_dos.back() == '\\' ? "" : "\\") + upper(base);
    }
}

std::string dos_list(const Drives& d, const std::string& value) {
    std::string out;
    for (std::string e : dos_list_elements(value)) {
        std::string dos;
        if (has_drive(e)) {
            for (char& c : e)
                if (c == '/') c = '\\';
            dos = e;
        } else if (e[0] == '/') {
            dos = dos_form(absolute("/", e));
        } else {
            check_climb(d, e);
            dos = d.cwd_drive ? e : dos_form(absolute(d.cwd, e));
            for (char& c : dos)
                if (c == '/') c = '\\';
        }
        if (dos.empty()) continue;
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
        else if (l == 'c' || d.named[l - 'a']) lines += mount(letter, "/");
    }
    return lines;
}

}  // namespace dosrun
