// dosrun: runs a DOS program in DOSBox, headless, as if the host ran it.
//
//   dosrun [--status-fd=N] [--emulator=PATH] PROGRAM [ARGUMENT...]
//
// The program gets the arguments joined by single blanks as its command
// tail, an empty standard input, PATH, LIB and INCLUDE in DOS form, and
// the current directory; what it writes on its standard output and
// standard error comes out on dosrun's standard output when it has ended;
// dosrun's exit status is its exit code (ERRORLEVEL).  dosrun's own
// failures are one line on standard error and status 255, or, with
// --status-fd, one line on that descriptor ("failed " and the reason; a
// run that got as far as the program writes "ran " and its completion
// status, the exit code plus 256 times the way it ended).
//
// The DOS view of the host: every drive letter the run names (and C:) is
// the host's root, so that C:\X and D:\X are /X as they are for oblist;
// a current directory or program directory whose host path is no DOS
// path becomes a drive of its own.  DOSBox gets its configuration, HOME
// and the DOS-side launcher (launcher.cc) in a private directory that is
// removed at the end, runs in a session of its own, within a time limit
// (DOSRUN_TIME_LIMIT seconds, default 600, 0 for none), and is stopped
// (TERM, TERM again, KILL) on a time-out or when dosrun is interrupted.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <ftw.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/posix/dos_image.h"
#include "launcher_image.h"

extern char** environ;  // NOLINT(readability-redundant-declaration): not every libc declares it

namespace {

constexpr int FAILURE_STATUS = 255;
constexpr long DEFAULT_TIME_LIMIT = 600;
constexpr double STOP_GRACE_SECONDS = 2.0;
// The longest directory path DOS keeps as a drive's current directory,
// after the drive: longer host paths become drives of their own.
constexpr size_t DOS_DIR_MAX = 64;

// What the run holds, for the failure path's cleanup.
struct Run {
    int status_fd = -1;
    std::string private_dir;  // host path; removed at the end
    pid_t emulator = -1;
};
Run run_state;

int remove_entry(const char* path, const struct stat*, int, struct FTW*) {
    (void)remove(path);
    return 0;
}

void remove_private_dir() {
    if (run_state.private_dir.empty()) return;
    (void)nftw(run_state.private_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    run_state.private_dir.clear();
}

void write_all(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        const ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

void stop_emulator();

// Ends dosrun on one of its own failures: the line says what failed.
[[noreturn]] void fail(const std::string& what) {
    stop_emulator();
    remove_private_dir();
    if (run_state.status_fd >= 0) {
        const std::string line = "failed " + what + "\n";
        write_all(run_state.status_fd, line.data(), line.size());
    } else {
        const std::string line = "dosrun: " + what + "\n";
        write_all(STDERR_FILENO, line.data(), line.size());
    }
    _exit(FAILURE_STATUS);
}

[[noreturn]] void fail_errno(const std::string& what) {
    fail(what + ": " + strerror(errno));
}

// ---- Signals -----------------------------------------------------------

// The signals that end a run; while DOSBox runs they are blocked and
// taken by sigtimedwait, with SIGCHLD.
sigset_t run_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGCHLD);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    sigaddset(&set, SIGQUIT);
    return set;
}

double now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// Waits until the emulator has ended or `deadline` (CLOCK_MONOTONIC
// seconds; negative: none) has passed.  True when it ended (its wait
// status in *status); an interrupting signal is stored in *signal_seen
// and ends the wait at once when `stop_on_signal`.
bool wait_emulator(double deadline, int* status, int* signal_seen, bool stop_on_signal) {
    const sigset_t set = run_signals();
    for (;;) {
        const pid_t got = waitpid(run_state.emulator, status, WNOHANG);
        if (got == run_state.emulator) {
            run_state.emulator = -1;
            return true;
        }
        if (got < 0 && errno != EINTR) {
            run_state.emulator = -1;
            return true;
        }
        struct timespec step = {0, 200 * 1000 * 1000};
        if (deadline >= 0) {
            const double left = deadline - now();
            if (left <= 0) return false;
            if (left < 0.2) step.tv_nsec = static_cast<long>(left * 1e9);
        }
        const int sig = sigtimedwait(&set, nullptr, &step);
        if (sig > 0 && sig != SIGCHLD) {
            if (*signal_seen == 0) *signal_seen = sig;
            if (stop_on_signal) return false;
        }
    }
}

// Stops DOSBox: TERM, TERM again (it swallows signals in its first
// moments), then KILL; returns once it has ended.
void stop_emulator() {
    if (run_state.emulator <= 0) return;
    const pid_t pid = run_state.emulator;
    int status;
    int ignored = 0;
    const int signals[] = {SIGTERM, SIGTERM, SIGKILL};
    for (const int sig : signals) {
        (void)kill(-pid, sig);  // its session's group
        (void)kill(pid, sig);   // before it made that group
        if (sig == SIGKILL) {
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            run_state.emulator = -1;
            return;
        }
        if (wait_emulator(now() + STOP_GRACE_SECONDS, &status, &ignored, false)) return;
    }
}

// Ends dosrun by the signal, after DOSBox and the private directory.
[[noreturn]] void die_by(int sig) {
    stop_emulator();
    remove_private_dir();
    signal(sig, SIG_DFL);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);
    raise(sig);
    _exit(128 + sig);
}

// ---- Paths -------------------------------------------------------------

bool is_dos_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return strchr("!#$&'()-@^_{}~", c) != nullptr && c != '\0';
}

// A name that DOS reads as itself: one to eight name characters, and
// optionally a dot and one to three more.
bool is_short_name(const std::string& name) {
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
    if (dot != std::string::npos && ext.empty()) return false;
    for (const char c : base + ext)
        if (!is_dos_name_char(c)) return false;
    return true;
}

bool same_without_case(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}

// Whether the directory holds another entry that equals `name` without
// regard to case (DOSBox would then pick one of them by directory order).
bool has_case_twin(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.empty() ? "/" : dir.c_str());
    if (d == nullptr) return true;
    bool twin = false;
    while (struct dirent* e = readdir(d)) {
        if (name != e->d_name && same_without_case(name, e->d_name)) twin = true;
    }
    closedir(d);
    return twin;
}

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

// The DOS form of an absolute, normalised host path on drive C: (the
// host's root), or "" when it is no DOS path: a component that is not a
// short name, or one with a case-blind twin beside it.
std::string dos_form(const std::string& host) {
    std::string dos = "C:";
    std::string dir;
    for (const std::string& part : components(host)) {
        if (!is_short_name(part) || has_case_twin(dir, part)) return "";
        dos += "\\" + upper(part);
        dir += "/" + part;
    }
    if (dos == "C:") dos += "\\";
    return dos;
}

// A host path made absolute and normalised by its text ("." and ".."
// taken away, as the DOS build reads them).
std::string absolute(const std::string& cwd, const std::string& path) {
    std::vector<std::string> parts;
    for (const std::string& part : components(path[0] == '/' ? path : cwd + "/" + path)) {
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (const std::string& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

// Whether a relative path climbs above its start with "..".
bool climbs_out(const std::string& path) {
    int depth = 0;
    for (const std::string& part : components(path)) {
        if (part == "..") --depth;
        else if (part != ".") ++depth;
        if (depth < 0) return true;
    }
    return false;
}

bool has_drive(const std::string& s) {
    return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

std::string current_dir() {
    std::vector<char> buf(4096);
    while (getcwd(buf.data(), buf.size()) == nullptr) {
        if (errno != ERANGE) fail_errno("cannot read the current directory");
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// ---- The DOS view of the run -------------------------------------------

struct View {
    std::string cwd;             // host
    bool cwd_drive = false;      // the current directory is a drive of its own
    char cwd_letter = 'C';       // its drive
    std::string cwd_dos;         // "C:\X\Y" or "E:\"
    bool named[26] = {};         // drive letters the run names
    std::string program_host;    // absolute
    std::string program_dos;     // the path the launcher executes
    bool program_drive = false;  // its directory is a drive of its own
    char program_letter = 'C';
};

// The letters a text names ("X:" after a byte that is not a letter or a
// digit).
void note_letters(const std::string& text, View& v) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!letter || text[i + 1] != ':') continue;
        if (i > 0) {
            const char b = text[i - 1];
            if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9')) continue;
        }
        v.named[(c | 0x20) - 'a'] = true;
    }
}

char free_letter(View& v) {
    for (char c = 'd'; c <= 'y'; ++c) {
        if (!v.named[c - 'a']) {
            v.named[c - 'a'] = true;
            return static_cast<char>(c - 'a' + 'A');
        }
    }
    fail("no drive letter is left for the current directory");
}

// The text of a file that an "@" argument names (the response file),
// read only to see the paths it holds; "" when it cannot be read.
std::string file_text(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return "";
    std::string text;
    char buf[65536];
    ssize_t n;
    while (text.size() < (1U << 20) && (n = read(fd, buf, sizeof buf)) > 0)
        text.append(buf, static_cast<size_t>(n));
    close(fd);
    return text;
}

// The paths a text holds, as words: split at blanks, line ends and the
// separators of librarian command syntax.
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

// Refuses a relative path that climbs out of a current directory that is
// a drive of its own: DOS would reach a different file.
void check_climb(const View& v, const std::string& word) {
    if (!v.cwd_drive || word.empty() || has_drive(word) || word[0] == '\\' || word[0] == '/') return;
    if (climbs_out(word))
        fail("'" + word + "' climbs out of the current directory, which DOS sees as drive " +
             std::string(1, v.cwd_letter) + ": (its host path is no DOS path)");
}

// A list variable (PATH, LIB, INCLUDE) in DOS form: elements end at ';'
// and at ':' other than a drive colon; host paths become C: paths, DOS
// forms keep their drive; elements that have no DOS form are left out.
std::string dos_list(const View& v, const std::string& value) {
    std::vector<std::string> elements;
    size_t i = 0;
    while (i <= value.size()) {
        size_t j = i;
        if (has_drive(value.substr(i, 2))) j = i + 2;
        while (j < value.size() && value[j] != ';' && value[j] != ':') ++j;
        elements.push_back(value.substr(i, j - i));
        i = j + 1;
    }
    std::string out;
    for (std::string e : elements) {
        if (e.empty()) continue;
        std::string dos;
        if (has_drive(e)) {
            for (char& c : e)
                if (c == '/') c = '\\';
            dos = e;
        } else if (e[0] == '/') {
            dos = dos_form(absolute("/", e));
        } else {
            check_climb(v, e);
            dos = v.cwd_drive ? e : dos_form(absolute(v.cwd, e));
            for (char& c : dos)
                if (c == '/') c = '\\';
        }
        if (dos.empty()) continue;
        if (!out.empty()) out += ';';
        out += dos;
    }
    return out;
}

std::string search_path(const std::string& name) {
    const char* path = getenv("PATH");
    if (path == nullptr) return "";
    std::string list = path;
    size_t i = 0;
    while (i <= list.size()) {
        size_t j = list.find(':', i);
        if (j == std::string::npos) j = list.size();
        const std::string dir = j > i ? list.substr(i, j - i) : ".";
        const std::string candidate = dir + "/" + name;
        struct stat st;
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        i = j + 1;
    }
    return "";
}

// The program: a path as given, or a bare name in the current directory,
// then along PATH.
std::string find_program(const std::string& name) {
    struct stat st;
    if (name.find('/') != std::string::npos || (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)))
        return name;
    const char* path = getenv("PATH");
    if (path != nullptr) {
        std::string list = path;
        size_t i = 0;
        while (i <= list.size()) {
            size_t j = list.find(':', i);
            if (j == std::string::npos) j = list.size();
            const std::string candidate = (j > i ? list.substr(i, j - i) : ".") + "/" + name;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
            i = j + 1;
        }
    }
    return name;
}

// ---- Files of the private directory ------------------------------------

void write_file(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail_errno("cannot create " + path);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail_errno("cannot write " + path);
        done += static_cast<size_t>(n);
    }
    if (close(fd) != 0) fail_errno("cannot write " + path);
}

// A private directory with a short name under $TMPDIR when that is a DOS
// path, else under /tmp; its DOS path in *dos.
std::string make_private_dir(std::string* dos) {
    const char* tmpdir = getenv("TMPDIR");
    std::string base = tmpdir != nullptr && tmpdir[0] == '/' ? absolute("/", tmpdir) : "/tmp";
    if (dos_form(base).empty()) base = "/tmp";
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string templ = base + (base == "/" ? "" : "/") + "DRXXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) fail_errno("cannot create a private directory in " + base);
        const std::string dir = buf.data();
        const std::string d = dos_form(dir);
        if (!d.empty()) {
            *dos = d + "\\";
            return dir;
        }
        (void)rmdir(dir.c_str());  // a case-blind twin beside it: another name
    }
    fail("cannot create a private directory with a DOS name in " + base);
}

std::string launcher_image(const std::string& dos_dir) {
    std::string image(reinterpret_cast<const char*>(dosrun_launcher), sizeof dosrun_launcher);
    const std::string marker = "DOSRUN-DIRECTORY:";
    const size_t at = image.find(marker);
    if (at == std::string::npos) fail("the launcher image has no directory field");
    const size_t room = 80 - marker.size() - 1;
    if (dos_dir.size() > room) fail("the private directory's DOS path is too long: " + dos_dir);
    image.replace(at + marker.size(), dos_dir.size() + 1, dos_dir + '\0');
    return image;
}

std::string job(const View& v, const std::string& tail, const std::string& dos_dir) {
    std::string bytes(256, '\0');
    if (v.program_dos.size() > 127) fail("the program's DOS path is too long: " + v.program_dos);
    bytes.replace(0, v.program_dos.size(), v.program_dos);
    bytes[128] = static_cast<char>(tail.size());
    bytes.replace(129, tail.size(), tail);
    bytes[129 + tail.size()] = '\r';
    std::string env = "COMSPEC=Z:\\COMMAND.COM";
    env += '\0';
    const char* lists[] = {"PATH", "LIB", "INCLUDE"};
    for (const char* name : lists) {
        const char* value = getenv(name);
        if (value == nullptr) continue;
        env += std::string(name) + "=" + dos_list(v, value);
        env += '\0';
    }
    std::string tmp = dos_dir.substr(0, dos_dir.size() - 1);
    env += "TMP=" + tmp;
    env += '\0';
    env += "TEMP=" + tmp;
    env += '\0';
    env += '\0';
    if (env.size() > 0x4000) fail("the DOS environment would exceed 16 KB");
    return bytes + env;
}

std::string config(const View& v, const std::string& private_dir, const std::string& dos_dir) {
    std::string c =
        "[sdl]\npriority=normal,normal\noutput=surface\n"
        "[dosbox]\nmemsize=16\n"
        "[cpu]\ncore=dynamic\ncycles=fixed 1000000\n"
        "[mixer]\nnosound=true\n"
        "[midi]\nmpu401=none\nmididevice=none\n"
        "[speaker]\npcspeaker=false\ntandy=off\ndisney=false\n"
        "[sblaster]\nsbtype=none\n"
        "[gus]\ngus=false\n"
        "[autoexec]\n";
    for (char l = 'c'; l <= 'y'; ++l) {
        const char letter = static_cast<char>(l - 'a' + 'A');
        if (v.cwd_drive && letter == v.cwd_letter)
            c += std::string("mount ") + letter + " " + private_dir + "/CWD\n";
        else if (v.program_drive && letter == v.program_letter)
            c += std::string("mount ") + letter + " " + private_dir + "/PRG\n";
        else if (l == 'c' || v.named[l - 'a']) c += std::string("mount ") + letter + " /\n";
    }
    c += std::string(1, v.cwd_letter) + ":\n";
    if (!v.cwd_drive) c += "cd " + v.cwd_dos.substr(2) + "\n";
    c += dos_dir + "L.COM\nexit\n";
    return c;
}

// ---- Starting DOSBox ---------------------------------------------------

void start_emulator(const std::string& emulator, const std::string& private_dir) {
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) fail_errno("cannot make a pipe");
    const std::string conf = private_dir + "/RUN.CFG";
    const std::string log = private_dir + "/DOSBOX.LOG";
    const std::string home = "HOME=" + private_dir;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) fail_errno("cannot start the emulator");
    if (pid == 0) {
        // A session of its own (DOSBox's priority setting acts on its
        // process group), ended with dosrun.
        (void)setsid();
        (void)prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent) _exit(127);
        for (int sig = 1; sig < NSIG; ++sig) (void)signal(sig, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0 ||
            chdir(private_dir.c_str()) != 0 || putenv(const_cast<char*>(home.c_str())) != 0 ||
            setenv("SDL_VIDEODRIVER", "dummy", 1) != 0 || setenv("SDL_AUDIODRIVER", "dummy", 1) != 0) {
            const int e = errno;
            (void)!write(report[1], &e, sizeof e);
            _exit(127);
        }
        const char* argv[] = {emulator.c_str(), "-conf", conf.c_str(), nullptr};
        execv(emulator.c_str(), const_cast<char* const*>(argv));
        const int e = errno;
        (void)!write(report[1], &e, sizeof e);
        _exit(127);
    }
    run_state.emulator = pid;
    close(report[1]);
    int e = 0;
    ssize_t n;
    while ((n = read(report[0], &e, sizeof e)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (n == static_cast<ssize_t>(sizeof e)) {
        int status;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run_state.emulator = -1;
        errno = e;
        fail_errno("cannot start the emulator " + emulator);
    }
}

std::string find_emulator() {
    const char* set = getenv("OBLIST_DOSBOX");
    if (set != nullptr && set[0] != '\0') return set;
    const std::string found = search_path("dosbox");
    if (found.empty()) fail("no DOS emulator: install dosbox or set OBLIST_DOSBOX");
    return found;
}

long time_limit() {
    const char* value = getenv("DOSRUN_TIME_LIMIT");
    if (value == nullptr || value[0] == '\0') return DEFAULT_TIME_LIMIT;
    char* end;
    errno = 0;
    const long n = strtol(value, &end, 10);
    if (errno != 0 || *end != '\0' || n < 0 || value[0] < '0' || value[0] > '9')
        fail(std::string("DOSRUN_TIME_LIMIT is not a count of seconds: ") + value);
    return n;
}

// The line of DOSBox's log that says why it gave up, if there is one.
std::string emulator_complaint(const std::string& private_dir) {
    const std::string log = file_text(private_dir + "/DOSBOX.LOG");
    const size_t at = log.find("Exit to error:");
    if (at == std::string::npos) return "";
    size_t end = log.find_first_of("\r\n", at);
    if (end == std::string::npos) end = log.size();
    return " (" + log.substr(at, end - at) + ")";
}

const char* exec_error_text(unsigned code) {
    switch (code) {
    case 2: return "file not found";
    case 3: return "path not found";
    case 4: return "too many open files";
    case 5: return "access denied";
    case 8: return "not enough memory";
    case 10: return "bad environment";
    case 11: return "bad format";
    default: return "refused";
    }
}

[[noreturn]] void usage() {
    fail("usage: dosrun [--status-fd=N] [--emulator=PATH] PROGRAM [ARGUMENT...]");
}

}  // namespace

int main(int argc, char** argv) {
    int first = 1;
    std::string emulator;
    for (; first < argc && strncmp(argv[first], "--", 2) == 0; ++first) {
        const char* a = argv[first];
        if (strcmp(a, "--") == 0) {
            ++first;
            break;
        }
        if (strncmp(a, "--status-fd=", 12) == 0) {
            char* end;
            const long fd = strtol(a + 12, &end, 10);
            if (*end != '\0' || fd < 3 || fd > 1000 || fcntl(static_cast<int>(fd), F_GETFD) < 0) usage();
            run_state.status_fd = static_cast<int>(fd);
            (void)fcntl(run_state.status_fd, F_SETFD, FD_CLOEXEC);
        } else if (strncmp(a, "--emulator=", 11) == 0) {
            emulator = a + 11;
        } else if (strcmp(a, "--help") == 0) {
            const char help[] =
                "usage: dosrun PROGRAM [ARGUMENT...]\n"
                "Runs a DOS program in DOSBox; the exit status is its exit code.  See dosrun(1).\n";
            write_all(STDOUT_FILENO, help, sizeof help - 1);
            return 0;
        } else {
            usage();
        }
    }
    if (first >= argc) usage();

    // Signals are taken while DOSBox runs; one that came before is taken
    // then too.  Run for oblist (--status-fd), dosrun ends with it.
    sigset_t set = run_signals();
    sigprocmask(SIG_BLOCK, &set, nullptr);
    signal(SIGPIPE, SIG_IGN);
    if (run_state.status_fd >= 0) {
        (void)prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() == 1) die_by(SIGTERM);
    }

    View v;
    v.named['c' - 'a'] = true;
    v.cwd = current_dir();

    // The program and its command tail.
    const std::string program = find_program(argv[first]);
    const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail_errno(program);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fail(program + ": not a program file");
    const std::string base = program.substr(program.rfind('/') + 1);
    if (!dos::is_dos_program_file(fd, base.c_str())) fail(program + ": not a DOS program");
    close(fd);
    if (!is_short_name(base)) fail(program + ": not a DOS file name (8.3)");
    std::string tail;
    for (int i = first + 1; i < argc; ++i) {
        if (i > first + 1) tail += ' ';
        tail += argv[i];
    }
    if (tail.size() > 127) fail("the command tail is longer than 127 characters");

    // The drives the run names: in the arguments, the files they name
    // after "@", and the lists.
    std::vector<std::string> texts;
    for (int i = first + 1; i < argc; ++i) {
        texts.push_back(argv[i]);
        if (strcmp(argv[i], "@") == 0) {
            if (i + 1 < argc) texts.push_back(file_text(argv[i + 1]));
        } else if (argv[i][0] == '@') {
            texts.push_back(file_text(argv[i] + 1));
        }
    }
    for (const std::string& t : texts) note_letters(t, v);
    const char* lists[] = {"PATH", "LIB", "INCLUDE"};
    for (const char* name : lists)
        if (const char* value = getenv(name)) note_letters(value, v);

    // The current directory and the program's directory in DOS terms.
    // (A DOS current directory holds at most 64 characters after "C:".)
    v.cwd_dos = dos_form(v.cwd);
    if (v.cwd_dos.empty() || v.cwd_dos.size() > 2 + DOS_DIR_MAX) {
        v.cwd_drive = true;
        v.cwd_letter = free_letter(v);
        v.cwd_dos = std::string(1, v.cwd_letter) + ":\\";
    }
    for (const std::string& t : texts)
        for (const std::string& w : words(t)) check_climb(v, w);
    v.program_host = absolute(v.cwd, program);
    const std::string program_dir = v.program_host.substr(0, v.program_host.rfind('/'));
    const std::string program_dir_dos = dos_form(program_dir.empty() ? "/" : program_dir);
    if (program_dir_dos.empty() || program_dir_dos.size() > 2 + DOS_DIR_MAX) {
        v.program_drive = true;
        v.program_letter = free_letter(v);
        v.program_dos = std::string(1, v.program_letter) + ":\\" + upper(base);
    } else {
        v.program_dos = program_dir_dos + (program_dir_dos.back() == '\\' ? "" : "\\") + upper(base);
    }

    if (emulator.empty()) emulator = find_emulator();
    const long limit = time_limit();

    // The private directory and its files.
    umask(077);
    std::string dos_dir;
    run_state.private_dir = make_private_dir(&dos_dir);
    const std::string& dir = run_state.private_dir;
    if (v.cwd_drive && symlink(v.cwd.c_str(), (dir + "/CWD").c_str()) != 0)
        fail_errno("cannot link " + v.cwd);
    if (v.program_drive && symlink(program_dir.c_str(), (dir + "/PRG").c_str()) != 0)
        fail_errno("cannot link " + program_dir);
    write_file(dir + "/L.COM", launcher_image(dos_dir));
    write_file(dir + "/JOB", job(v, tail, dos_dir));
    write_file(dir + "/EMPTY", "");
    write_file(dir + "/RUN.CFG", config(v, dir, dos_dir));
    umask(022);

    start_emulator(emulator, dir);
    int status = 0;
    int sig = 0;
    const bool ended =
        wait_emulator(limit > 0 ? now() + static_cast<double>(limit) : -1.0, &status, &sig, true);
    if (sig != 0) die_by(sig);
    if (!ended) {
        stop_emulator();
        fail(upper(base) + " did not end within " + std::to_string(limit) +
             " seconds (DOSRUN_TIME_LIMIT) and was stopped");
    }

    // The program's output, then its status.
    const std::string result = file_text(dir + "/RC");
    if (result.size() != 3) fail("DOSBox did not run the program" + emulator_complaint(dir));
    const std::string out = file_text(dir + "/OUT");
    write_all(STDOUT_FILENO, out.data(), out.size());
    const unsigned a = static_cast<unsigned char>(result[1]);
    const unsigned b = static_cast<unsigned char>(result[2]);
    if (result[0] != 'R') fail("DOS did not start " + v.program_dos + ": " + exec_error_text(a | b << 8));
    remove_private_dir();
    struct timespec zero = {0, 0};
    while ((sig = sigtimedwait(&set, nullptr, &zero)) > 0) {
        if (sig != SIGCHLD) die_by(sig);
    }
    if (run_state.status_fd >= 0) {
        const std::string line = "ran " + std::to_string(a + 256 * b) + "\n";
        write_all(run_state.status_fd, line.data(), line.size());
    }
    return static_cast<int>(a);
}
