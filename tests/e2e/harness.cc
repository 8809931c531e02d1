#include "tests/e2e/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace e2e {

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string expand_root(const std::string& text, const std::string& root) {
    std::string out = text;
    const std::string key = "%ROOT%";
    for (std::string::size_type at = out.find(key); at != std::string::npos;
         at = out.find(key, at + root.size())) {
        out.replace(at, key.size(), root);
    }
    return out;
}

bool matches_with_figures(const std::string& expected, const std::string& actual) {
    std::string::size_type i = 0, j = 0;
    while (i < expected.size()) {
        if (expected[i] == '#') {
            const std::string::size_type start = j;
            while (j < actual.size() && actual[j] >= '0' && actual[j] <= '9') ++j;
            if (j == start) return false;
            ++i;
            continue;
        }
        if (j >= actual.size() || expected[i] != actual[j]) return false;
        ++i;
        ++j;
    }
    return j == actual.size();
}

std::string sort_entries(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        end = (end == std::string::npos) ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    auto is_entry = [](const std::string& l) { return !l.empty() && (l[0] == '+' || l[0] == '-'); };
    auto first = std::find_if(lines.begin(), lines.end(), is_entry);
    auto last = std::find_if_not(first, lines.end(), is_entry);
    std::sort(first, last);
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& content, unsigned mode) {
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << content;
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    chmod(path.c_str(), mode);
}

bool exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

std::string make_scratch(const std::string& tag) {
    const char* base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/oblist-" + tag + "-XXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    if (mkdtemp(buf.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return buf.data();
}

void remove_tree(const std::string& path) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        chmod(path.c_str(), 0755);
        if (DIR* d = opendir(path.c_str())) {
            // The names first: removing entries while reading the directory
            // could skip some.
            std::vector<std::string> names;
            while (const dirent* e = readdir(d)) {
                if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
            }
            closedir(d);
            for (const std::string& n : names) remove_tree(path + "/" + n);
        }
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

namespace {

void list_into(const std::string& dir, const std::string& prefix, std::vector<std::string>& out) {
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return;
    while (dirent* e = readdir(d)) {
        if (strcmp(e->d_name, ".") == 0 || strcmp(e->d_name, "..") == 0) continue;
        const std::string path = dir + "/" + e->d_name;
        struct stat st;
        if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            out.push_back(prefix + e->d_name + "/");
            list_into(path, prefix + e->d_name + "/", out);
        } else {
            out.push_back(prefix + e->d_name);
        }
    }
    closedir(d);
}

void make_parents(const std::string& dir, const std::string& name) {
    for (std::string::size_type at = name.find('/'); at != std::string::npos; at = name.find('/', at + 1)) {
        mkdir((dir + "/" + name.substr(0, at)).c_str(), 0755);
    }
}

}  // namespace

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> out;
    list_into(dir, "", out);
    std::sort(out.begin(), out.end());
    return out;
}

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
            mkdir(path.c_str(), 0755);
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
    write_file(path, read_file(standin) + "\nSTANDIN " + config + "\n", action == "noexec" ? 0644 : 0755);
}

bool read_both(int out_fd, int err_fd, std::string& out, std::string& err, int timeout_ms) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&out, &err};
    int open_count = 2;
    bool in_time = true;
    while (open_count > 0) {
        if (poll(fds, 2, timeout_ms) <= 0) {
            in_time = false;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
    for (pollfd& f : fds) {
        if (f.fd >= 0) close(f.fd);
    }
    return in_time;
}

Run run_program(const std::string& program, const std::vector<std::string>& args, const std::string& dir,
                const std::map<std::string, std::string>& env) {
    int out_pipe[2], err_pipe[2];
    if (pipe(out_pipe) != 0 || pipe(err_pipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> env_text;
    for (const auto& kv : env) env_text.push_back(kv.first + "=" + kv.second);
    std::vector<char*> argv, envp;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (std::string& e : env_text) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        close(out_pipe[0]);
        close(err_pipe[0]);
        close(out_pipe[1]);
        close(err_pipe[1]);
        if (chdir(dir.c_str()) != 0) _exit(127);
        execve(program.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(out_pipe[1]);
    close(err_pipe[1]);
    Run run;
    if (!read_both(out_pipe[0], err_pipe[0], run.out, run.err, 60000)) kill(pid, SIGKILL);
    int w = 0;
    while (waitpid(pid, &w, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(w) ? WEXITSTATUS(w) : 256 + WTERMSIG(w);
    return run;
}

std::string expected_banner() {
    return "\x10 OBLIST 1.01 \x11\r\n"
           "Made by the OBLIST developers - free to share it.\r\n";
}

std::string expected_help_screen() {
    const std::string bars(57, '\xCD');
    const char* const lines[] = {
        "Usage: OLBIST lib {zt | ms} char run [[spec]...spec]",
        "where: lib  = library name ('~' char is replacable)",
        "       zt   = use Zortech librarian",
        "       ms   = use Microsoft librarian",
        "       char = char to use replacing '~' in lib name",
        "       run  = \"Y\" to automatically run the librarian,",
        "              otherwise generate the response file and quit",
        "       spec = optional object file spec(s) (default is \"*.OBJ\")",
        "Return values: 0  - LIB selected        2  - ZLIB selected",
        "               1  - ZORLIB selected     3+ - Error",
        "example: \"OBLIST qvmzt~ zt c y\" to build QVMZTC.LIB from",
        "         all .OBJ files in the current directory using ZLIB.",
        "",
        "The generated response file is named \"$_xx_$.RSP\" where",
        "\"xx\" matches the second command line argument (\"MS\" or \"ZT\").",
        "",
        "If the 4th argument is \"Y\", the selected librarian is",
        "run automatically, then the response file is deleted.",
    };
    std::string s = "\xD5" + bars + "\xB8\r\n";
    s += "\xB3Pellucent OBLIST 1.01 \x10 Librarian response file generator\xB3\r\n";
    s += "\xB3    Made by the OBLIST developers - free to share it.    \xB3\r\n";
    s += "\xD4" + bars + "\xBE\r\n\r\n";
    for (const char* line : lines) s += std::string(line) + "\r\n";
    return s;
}

}  // namespace e2e
