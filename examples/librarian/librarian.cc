// A stand-in librarian that really builds the library: it reads the
// response file that OBLIST wrote, in either dialect, and has the system
// archiver (ar) create the library or add and replace its modules.
//
//   ZLIB.EXE @ $_ZT_$.RSP        (installed under that name, or LIB.EXE)
//
// Names in the response file are DOS names, found as OBLIST's DOS layer
// finds them: a drive letter is dropped, '\' and '/' both separate
// directories, and each component is matched without regard to case (an
// entry of exactly that spelling wins, else the bytewise smallest match).
//
// Each object file must be one: an ELF relocatable file, as the host's
// compilers write them.  The library changes only when everything
// succeeds: the archiver works on a copy beside it, which then takes its
// place.  Exit status: 0 done; 1 the command line or the response file is
// wrong; 2 the library or an object file is missing, not an object file or
// unusable; 3 the archiver failed.
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "response_reader.h"

namespace {

std::string program = "librarian";

int fail(int status, const std::string& message) {
    std::cerr << program << ": " << message << "\n";
    return status;
}

bool same_blind(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::string::size_type i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

// The host path of a DOS-form name.  With `may_be_new` the last component
// need not exist (it is then kept as written).  Empty when not found.
std::string host_path(std::string dos, bool may_be_new) {
    if (dos.size() >= 2 && std::isalpha(static_cast<unsigned char>(dos[0])) && dos[1] == ':') {
        dos.erase(0, 2);
    }
    for (char& c : dos) {
        if (c == '\\') c = '/';
    }
    struct stat st;
    if (dos.empty()) return {};
    if (stat(dos.c_str(), &st) == 0) return dos;

    std::string path = dos[0] == '/' ? "/" : "";
    std::stringstream parts(dos);
    std::vector<std::string> components;
    for (std::string c; std::getline(parts, c, '/');) {
        if (!c.empty()) components.push_back(c);
    }
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::string& c = components[i];
        const std::string dir = path.empty() ? "." : path;
        const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
        if (c == "." || c == ".." || lstat((prefix + c).c_str(), &st) == 0) {
            path = prefix + c;
            continue;
        }
        std::string found;
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d)) {
                if (same_blind(e->d_name, c) && (found.empty() || found > e->d_name)) {
                    found = e->d_name;
                }
            }
            closedir(d);
        }
        if (found.empty() && !(may_be_new && i + 1 == components.size())) return {};
        path = prefix + (found.empty() ? c : found);
    }
    return path;
}

bool read_all(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return !in.bad();
}

// An object file as the host's compilers write them: the ELF magic and
// the file type 1 (relocatable), in the byte order that the file gives.
bool is_object_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[18];
    if (!in.read(reinterpret_cast<char*>(header), sizeof header)) return false;
    if (header[0] != 0x7F || header[1] != 'E' || header[2] != 'L' || header[3] != 'F') return false;
    const int low = header[5] == 2 ? header[17] : header[16];
    const int high = header[5] == 2 ? header[16] : header[17];
    return (header[5] == 1 || header[5] == 2) && low == 1 && high == 0;
}

bool copy_file(const std::string& from, const std::string& to) {
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    out << in.rdbuf();
    return in && out.good();
}

// Runs the archiver with `args`; its standard output goes to `output`
// when that is given.  True when it ran and returned 0.
bool archiver(const std::vector<std::string>& args, const std::string& output = {}) {
    const char* ar = getenv("AR");
    std::vector<std::string> words{ar != nullptr && *ar != '\0' ? ar : "ar"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!output.empty()) {
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    }
    pid_t pid;
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        fail(3, std::string("can't run ") + argv[0] + ": " + strerror(rc));
        return false;
    }
    int w = 0;
    while (waitpid(pid, &w, 0) < 0) {
    }
    return WIFEXITED(w) && WEXITSTATUS(w) == 0;
}

std::string directory_of(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Why a file at `host` cannot be written as a library or listing: a
// directory, or read-only (owner write bit clear, as DOS sees it).
std::string unwritable(const std::string& host, const std::string& name) {
    struct stat st;
    if (stat(host.c_str(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return name + " is a directory";
    if ((st.st_mode & S_IWUSR) == 0) return name + " is read-only";
    return {};
}

int run(const std::string& response_name) {
    const std::string response_host = host_path(response_name, false);
    std::string text;
    if (response_host.empty() || !read_all(response_host, &text)) {
        return fail(1, "can't read the response file " + response_name);
    }
    librarian::Response r;
    librarian::ReadError error;
    if (!librarian::read_response(text, &r, &error)) {
        return fail(1, response_name + " line " + std::to_string(error.line) + ": " + error.message);
    }

    const std::string library = host_path(r.library, true);
    if (library.empty()) return fail(2, "no directory for the library " + r.library);
    struct stat library_st;
    const bool exists = stat(library.c_str(), &library_st) == 0;
    if (const std::string why = unwritable(library, r.library); !why.empty()) return fail(2, why);
    if (!exists && !r.create) {
        return fail(2, r.library + " not found (a new library needs " +
                           (r.dialect == librarian::Dialect::ZORTECH ? "/C" : "the Y line") + ")");
    }
    std::string listing;
    if (!r.listing.empty()) {
        listing = host_path(r.listing, true);
        if (listing.empty()) return fail(2, "no directory for the listing file " + r.listing);
        if (const std::string why = unwritable(listing, r.listing); !why.empty()) return fail(2, why);
    }
    std::vector<std::string> objects;
    struct stat st;
    for (const librarian::Entry& e : r.entries) {
        const std::string host = host_path(e.name, false);
        if (host.empty()) return fail(2, e.name + ": object file not found");
        if (stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
            return fail(2, e.name + ": not an object file");
        }
        if (!is_object_file(host)) {
            return fail(2, e.name + ": not an object file (no ELF relocatable header); " + r.library +
                               " is unchanged");
        }
        objects.push_back(host);
    }

    // The archiver works on a copy in a scratch directory beside the library.
    std::string scratch = directory_of(library) + "/.librarian-XXXXXX";
    if (mkdtemp(scratch.data()) == nullptr) {
        return fail(3, "can't make a scratch directory beside " + r.library);
    }
    const std::string work = scratch + "/" + base_of(library);
    bool ok = r.create || (copy_file(library, work) && chmod(work.c_str(), library_st.st_mode & 07777) == 0);
    std::vector<std::string> args{r.create ? "rcs" : "rs", work};
    args.insert(args.end(), objects.begin(), objects.end());
    ok = ok && archiver(args) && rename(work.c_str(), library.c_str()) == 0;
    unlink(work.c_str());
    rmdir(scratch.c_str());
    if (!ok) return fail(3, "the archiver failed; " + r.library + " is unchanged");

    if (!listing.empty() && !archiver({"t", library}, listing)) {
        return fail(3, "can't write the listing file " + r.listing);
    }
    std::cout << program << ": " << r.library << (r.create ? " created, " : " updated, ") << objects.size()
              << (objects.size() == 1 ? " module" : " modules")
              << (r.create ? " added" : " added or replaced") << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 0) program = base_of(argv[0]);
    // OBLIST starts a librarian with the arguments "@" and the response
    // name; "@NAME" as one argument is taken too.
    if (argc == 3 && std::strcmp(argv[1], "@") == 0) return run(argv[2]);
    if (argc == 2 && argv[1][0] == '@' && argv[1][1] != '\0') return run(argv[1] + 1);
    return fail(1, "usage: " + program + " @ RESPONSE-FILE");
}
