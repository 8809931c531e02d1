#include "tests/support/fixture.h"

#include <ctype.h>
#include <sys/stat.h>

#include <sstream>
#include <stdexcept>

#include "tests/support/files.h"

namespace support {
namespace {

void make_parents(const std::string& dir, const std::string& name) {
    for (std::string::size_type at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1)) {
        make_folder(dir + "/" + name.substr(0, at));
    }
}

}  // namespace

std::vector<Entry> parse_fixture(const std::string& files) {
    std::vector<Entry> entries;
    std::istringstream in(files);
    std::string word;
    while (in >> word) {
        Entry e;
        if (word.size() > 3 && word.compare(word.size() - 3, 3, "+ro") == 0) {
            e.read_only = true;
            word.resize(word.size() - 3);
        }
        const std::string::size_type eq = word.find('=');
        if (eq != std::string::npos) {
            e.librarian = word.substr(eq + 1);
            word = word.substr(0, eq);
        }
        if (!word.empty() && word.back() == '/') {
            e.directory = true;
            word.pop_back();
        }
        for (std::string::size_type at = word.find('%'); at != std::string::npos && at + 2 < word.size();
             at = word.find('%', at + 1)) {
            if (!isxdigit(static_cast<unsigned char>(word[at + 1])) ||
                !isxdigit(static_cast<unsigned char>(word[at + 2]))) {
                continue;
            }
            word.replace(at, 3, 1, static_cast<char>(std::stoi(word.substr(at + 1, 2), nullptr, 16)));
        }
        e.name = word;
        entries.push_back(e);
    }
    return entries;
}

void make_fixture(const std::string& dir, const std::string& files,
                  const std::function<void(const std::string&, const std::string&)>& make_librarian) {
    for (const Entry& e : parse_fixture(files)) {
        make_parents(dir, e.name);
        const std::string path = dir + "/" + e.name;
        if (e.directory) {
            make_folder(path);
        } else if (!e.librarian.empty()) {
            make_librarian(path, e.librarian);
        } else {
            write_file(path, "");
        }
        if (e.read_only) chmod(path.c_str(), e.directory ? 0555 : 0444);
    }
}

void make_host_librarian(const std::string& standin, const std::string& path, const std::string& action) {
    if (action == "junk") {
        write_file(path, "\x01\x02 not a program\n", 0755);
        return;
    }
    std::string config;
    if (action == "noexec") config = "exit 0";
    else if (action[0] == 's' && action.compare(0, 5, "sleep") == 0) config = "sleep " + action.substr(5);
    else if (action[0] == 's') config = "signal " + action.substr(1);
    else if (action[0] == 'd') config = "delete " + action.substr(1);
    else config = "exit " + action;
    // The configuration goes after the marker, in the stand-in's own
    // memory (tests/standin/standin.cc): 64 bytes in all, zeros after it.
    const std::string marker = "\nSTANDIN-CONFIGURATION\n";
    std::string program = read_file(standin);
    const std::string::size_type at = program.find(marker);
    if (at == std::string::npos || program.find(marker, at + 1) != std::string::npos ||
        marker.size() + config.size() >= 64 || at + 64 > program.size()) {
        throw std::runtime_error("no single configuration marker in " + standin);
    }
    program.replace(at + marker.size(), 64 - marker.size(),
                    config + std::string(64 - marker.size() - config.size(), '\0'));
    write_file(path, program, action == "noexec" ? 0644 : 0755);
}

}  // namespace support
