/*
 * Turns a program name and its arguments into the bytes of a job file. find_job resolves and
 * checks the program and joins its arguments; the two refuse_ functions are separate checks on
 * what the caller has gathered. job_file later collects the host's lists through host_lists, has
 * dos_environment make them into a block that fits, and hands path, tail and block to job_bytes
 * for the fixed layout. Builders that return an empty string or false carry no message of their
 * own to standard error; job_file and host_lists turn that into a failed run.
 */
#include "job.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "dos/posix/dos_image.h"
#include "dos/posix/program_trust.h"
#include "dos/posix/short_name.h"
#include "dos/posix/write_all.h"
#include "dos_path.h"
#include "lists.h"
#include "run.h"

namespace dosrun {
namespace {

// stat follows symbolic links, so a link to a regular file counts; a missing file, or one that
// cannot be examined, does not.
bool regular(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file `name` in `dir` ("" the current directory) whatever its letter
// case, as DOS finds it: its path, or "" when there is none; `*twins` set
// when more than one spelling exists (DOSBox would take one by directory
// order).
std::string find_in_dir(const std::string& dir, const std::string& name, bool* twins) {
    const std::string prefix = dir.empty() ? "" : dir.back() == '/' ? dir : dir + "/";
    // An empty `dir` is listed as "." because opendir needs a name, while `prefix` stays empty so
    // that the path returned is the bare file name.
    const std::string listed = dir.empty() ? "." : dir;
    // The exact spelling wins even when it is no 8.3 name; check_program refuses such a name
    // later, with a message of its own.
    if (regular(prefix + name)) {
        *twins = dos::is_short_name(name.c_str()) && dos::has_case_twin(listed.c_str(), name.c_str());
        return prefix + name;
    }
    if (!dos::is_short_name(name.c_str())) return "";
    std::string found;
    DIR* d = opendir(listed.c_str());
    if (d == nullptr) return "";
    while (const struct dirent* e = readdir(d)) {
        // The file test comes with the name test so that a directory called ZLIB.EXE is neither
        // taken nor counted as a twin.
        if (strcasecmp(e->d_name, name.c_str()) != 0 || !regular(prefix + e->d_name)) continue;
        if (!found.empty()) *twins = true;
        // The lowest spelling in byte order is kept, so the result does not hang on readdir's
        // order: of zlib.exe and ZLIB.EXE it is ZLIB.EXE. Adding prefix.size() skips the directory
        // part, to compare bare names.
        if (found.empty() || strcmp(e->d_name, found.c_str() + prefix.size()) < 0) found = prefix + e->d_name;
    }
    (void)closedir(d);
    return found;
}

// The program: a path as given, or a bare name in the current directory,
// then along PATH, whatever its letter case (the name as given when none
// is found); `*twins` as find_in_dir sets it.
std::string find_program(const std::string& name, bool* twins) {
    // `*twins` becomes true only together with a non-empty result, so directories searched in vain
    // leave the caller's false as it was.
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) {
        // For "/X.EXE" the part before the slash is empty, which find_in_dir would read as the
        // current directory; hence the explicit "/".
        const std::string found =
            find_in_dir(slash == 0 ? "/" : name.substr(0, slash), name.substr(slash + 1), twins);
        return found.empty() ? name : found;
    }
    std::string found = find_in_dir("", name, twins);
    if (!found.empty()) return found;
    if (const char* path = getenv("PATH")) {
        for (const std::string& dir : host_list_elements(path)) {
            found = find_in_dir(dir, name, twins);
            if (!found.empty()) return found;
        }
    }
    return name;
}

// Fails unless the file is a DOS program by its content and its name a
// DOS name, and, in the current directory, one that the trust rule lets
// run (dos/posix/program_trust.h), as oblist judges its librarian.
void check_program(const std::string& program, const std::string& base) {
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a FIFO; the fstat below
    // then turns it away as no regular file.
    const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail_errno(program);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fail(program + ": not a program file");
    if (!dos::is_dos_program_file(fd, base.c_str())) fail(program + ": not a DOS program");
    close(fd);
    if (!dos::is_short_name(base.c_str())) fail(program + ": not a DOS file name (8.3)");
    dos::ProgramTrust trust = dos::ProgramTrust::TRUSTED;
    // Only the verdict in `trust` is wanted here, so the descriptor is closed at once.
    const int judged = dos::open_program(program.c_str(), &trust);
    if (judged < 0) fail_errno(program);
    close(judged);
    if (trust != dos::ProgramTrust::TRUSTED)
        fail(program +
             ": another user may have put or changed it in the current directory (OBLIST_TRUST_CWD)");
}

void add_variable(std::string& env, const std::string& name, const std::string& value) {
    env += name + "=" + value;
    // The zero is added as a character: appending the literal "\0" would add nothing.
    env += '\0';
}

// A list variable of the environment, its elements in DOS form.
struct EnvList {
    const char* name;
    std::vector<std::string> elements;
    std::string dropped;  // the elements left out, ';'-separated

    // Counts one byte per element for its ';', so a non-empty list comes out one above the length
    // of value(). The excess is the same for each such list and does not disturb the comparison in
    // shorten.
    size_t size() const {
        size_t n = 0;
        for (const std::string& e : elements) n += e.size() + 1;
        return n;
    }
    std::string value() const {
        std::string v;
        for (const std::string& e : elements) v += (v.empty() ? "" : ";") + e;
        return v;
    }
};

std::vector<std::string> split_dos_list(const std::string& value) {
    std::vector<std::string> out;
    size_t start = 0;
    // The index runs one past the last character so that the final element, which no ';' ends, is
    // stored too. Empty elements vanish: ";;A:\X;" gives just A:\X.
    for (size_t i = 0; i <= value.size(); ++i) {
        if (i == value.size() || value[i] == ';') {
            if (i > start) out.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

// Drops the last element of the longest list that has more than one
// until `over` bytes are gone; false when that is not enough.
bool shorten(std::vector<EnvList>& lists, size_t over) {
    while (over > 0) {
        EnvList* longest = nullptr;
        for (EnvList& l : lists)
            if (l.elements.size() > 1 && (longest == nullptr || l.size() > longest->size())) longest = &l;
        if (longest == nullptr) return false;
        const std::string last = longest->elements.back();
        longest->elements.pop_back();
        // Elements come off from the back, so each goes in front of those dropped before it, which
        // keeps the list's own order.
        longest->dropped = last + (longest->dropped.empty() ? "" : ";") + longest->dropped;
        // `over` is unsigned: a drop that frees more than is needed must end at 0, not wrap round
        // to a huge count.
        over = last.size() + 1 >= over ? 0 : over - last.size() - 1;
    }
    return true;
}

}  // namespace

Job find_job(const char* name, char* const* args, int count) {
    Job job;
    job.program = find_program(name, &job.twins);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the base
    // name.
    job.base = job.program.substr(job.program.rfind('/') + 1);
    check_program(job.program, job.base);
    job.tail = command_tail(args, count);
    // job_bytes answers a longer tail with an empty string and no message, so the length is
    // reported here.
    if (job.tail.size() > TAIL_MAX) fail("the command tail is longer than 126 characters");
    return job;
}

void refuse_twins(const Job& job) {
    if (job.twins)
        fail(job.program + ": more than one spelling of it in its directory (DOS would take either)");
}

void refuse_host_paths(const Drives& d, char* const* args, int count) {
    if (!d.cwd_drive) return;
    for (int i = 0; i < count; ++i) {
        const std::string arg = args[i];
        struct stat st;
        // lstat does not follow links, so a dangling symbolic link still counts as an existing
        // path.
        if (arg.empty() || arg[0] != '/' || lstat(arg.c_str(), &st) != 0) continue;
        const std::string dos = dos_form(arg);
        fail(arg + ": a host path, which DOS reads on drive " + std::string(1, d.cwd_letter) +
             ": (the current directory's own) as another file" +
             (dos.empty() ? std::string(" (it has no DOS path)") : "; give it as " + dos));
    }
}

// Nothing is quoted, so argument borders are lost: "a", "" and "b" give a, two blanks, b.
std::string command_tail(char* const* args, int count) {
    std::string tail;
    for (int i = 0; i < count; ++i) {
        if (i > 0) tail += ' ';
        tail += args[i];
    }
    return tail;
}

bool passed_variables(const char* names, char* (*lookup)(const char*), std::vector<std::string>* out,
                      std::string* error) {
    // dos_environment writes these names itself; passing one on would put it in the block twice.
    static const char* const OWN[] = {"COMSPEC", "PATH", "LIB", "INCLUDE", "TMP", "TEMP"};
    const std::string t = names != nullptr ? names : "";
    for (size_t at = t.find_first_not_of(" ,"); at != std::string::npos; at = t.find_first_not_of(" ,", at)) {
        size_t end = t.find_first_of(" ,", at);
        if (end == std::string::npos) end = t.size();
        const std::string name = t.substr(at, end - at);
        at = end;
        std::string dos_name;
        for (const char c : name) dos_name += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        const bool word =
            (dos_name[0] < '0' || dos_name[0] > '9') &&
            dos_name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string::npos;
        bool own = false;
        // The comparison uses the upper-case form, so "comspec" is refused like COMSPEC.
        for (const char* o : OWN) own = own || dos_name == o;
        if (!word || own) {
            *error = "DOSRUN_PASS: " + name +
                     (own ? " is set by dosrun itself (DOSRUN_PATH gives the DOS side's PATH)"
                          : " is no variable name");
            return false;
        }
        // The host is asked for the name as written, since its names are case-sensitive; only the
        // stored name is in upper case. A variable set to nothing is passed as "EMPTY=". Names
        // before a refused one are already in `*out` when false is returned.
        if (const char* value = lookup(name.c_str())) out->push_back(dos_name + "=" + value);
    }
    return true;
}

HostLists host_lists() {
    const char* dos_path = getenv("DOSRUN_PATH");
    // DOSRUN_PATH set to an empty string still counts as set and replaces the host's PATH.
    HostLists lists{dos_path != nullptr ? dos_path : getenv("PATH"), getenv("LIB"), getenv("INCLUDE"), {}};
    std::string error;
    if (!passed_variables(getenv("DOSRUN_PASS"), getenv, &lists.passed, &error)) fail(error);
    return lists;
}

std::string dos_environment(const Drives& d, const HostLists& lists, const std::string& tmp, size_t limit,
                            std::string* dropped) {
    std::vector<EnvList> each = {{"PATH", {}, ""}, {"LIB", {}, ""}, {"INCLUDE", {}, ""}};
    // Parallel to `each`, index by index. A null value leaves the variable out of the block, while
    // a list whose elements all fall away still appears as "LIB=".
    const char* values[] = {lists.path, lists.lib, lists.include};
    for (size_t i = 0; i < each.size(); ++i)
        if (values[i] != nullptr) each[i].elements = split_dos_list(dos_list(d, each[i].name, values[i]));
    // Captures by reference, so a second call sees the lists as shortened.
    const auto block = [&] {
        std::string env;
        add_variable(env, "COMSPEC", "Z:\\COMMAND.COM");
        for (size_t i = 0; i < each.size(); ++i)
            if (values[i] != nullptr) add_variable(env, each[i].name, each[i].value());
        for (const std::string& v : lists.passed) env += v + '\0';
        add_variable(env, "TMP", tmp);
        add_variable(env, "TEMP", tmp);
        env += '\0';
        return env;
    };
    std::string env = block();
    if (env.size() > limit) {
        // Each drop leaves at least one element behind, so it shrinks the block by exactly the
        // element and its ';', the sum shorten counts; the rebuilt block therefore fits without
        // another test.
        if (!shorten(each, env.size() - limit)) return "";
        env = block();
    }
    if (dropped != nullptr) {
        dropped->clear();
        for (const EnvList& l : each)
            if (!l.dropped.empty()) *dropped += std::string(l.name) + ": " + l.dropped + "\n";
    }
    return env;
}

std::string job_bytes(const std::string& program_dos, const std::string& tail,
                      const std::string& environment) {
    if (program_dos.size() > 127 || tail.size() > TAIL_MAX) return "";
    // The zero fill also supplies the path's end: with 127 characters at most, byte 127 stays
    // zero.
    std::string bytes(256, '\0');
    bytes.replace(0, program_dos.size(), program_dos);
    bytes[128] = static_cast<char>(tail.size());
    bytes.replace(129, tail.size(), tail);
    // With the longest tail the CR lands at 129 + 126 = 255, the last byte before the environment.
    bytes[129 + tail.size()] = '\r';
    return bytes + environment;
}

std::string job_file(const Drives& d, const std::string& tail, const std::string& dos_dir) {
    if (d.program_dos.size() > 127) fail("the program's DOS path is too long: " + d.program_dos);
    std::string dropped;
    const std::string env =
        dos_environment(d, host_lists(), dos_dir.substr(0, dos_dir.size() - 1), ENVIRONMENT_MAX, &dropped);
    // A block that fits holds at least COMSPEC and the closing zero, so an empty string can only
    // mean failure.
    if (env.empty()) fail("the DOS environment would exceed DOS's 32 KB, even with one element of each list");
    for (size_t at = 0; at < dropped.size();) {
        // Relies on dos_environment ending each entry with a newline; without one, npos + 1 would
        // set `at` back to 0 and the loop would not end.
        const size_t end = dropped.find('\n', at) + 1;
        const std::string line =
            "dosrun: warning: the DOS environment would exceed DOS's 32 KB; left out of " +
            dropped.substr(at, end - at);
        (void)dos::write_all(STDERR_FILENO, line.data(), line.size());
        at = end;
    }
    return job_bytes(d.program_dos, tail, env);
}

}  // namespace dosrun
