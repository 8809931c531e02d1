#include "job.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/posix/dos_image.h"
#include "dos/posix/program_trust.h"
#include "dos/posix/short_name.h"
#include "lists.h"
#include "run.h"

namespace dosrun {
namespace {

// The program: a path as given, or a bare name in the current directory,
// then along PATH (the name as given when none is found).
std::string find_program(const std::string& name) {
    struct stat st;
    if (name.find('/') != std::string::npos || (stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode)))
        return name;
    if (const char* path = getenv("PATH")) {
        for (const std::string& dir : host_list_elements(path)) {
            std::string candidate = dir;
            candidate += '/';
            candidate += name;
            if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return candidate;
        }
    }
    return name;
}

// Fails unless the file is a DOS program by its content and its name a
// DOS name, and, in the current directory, one that the trust rule lets
// run (dos/posix/program_trust.h), as oblist judges its librarian.
void check_program(const std::string& program, const std::string& base) {
    const int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) fail_errno(program);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) fail(program + ": not a program file");
    if (!dos::is_dos_program_file(fd, base.c_str())) fail(program + ": not a DOS program");
    close(fd);
    if (!dos::is_short_name(base.c_str())) fail(program + ": not a DOS file name (8.3)");
    dos::ProgramTrust trust = dos::ProgramTrust::TRUSTED;
    const int judged = dos::open_program(program.c_str(), &trust);
    if (judged < 0) fail_errno(program);
    close(judged);
    if (trust != dos::ProgramTrust::TRUSTED)
        fail(program +
             ": another user may have put or changed it in the current directory (OBLIST_TRUST_CWD)");
}

void add_variable(std::string& env, const std::string& name, const std::string& value) {
    env += name + "=" + value;
    env += '\0';
}

}  // namespace

Job find_job(const char* name, char* const* args, int count) {
    Job job;
    job.program = find_program(name);
    job.base = job.program.substr(job.program.rfind('/') + 1);
    check_program(job.program, job.base);
    job.tail = command_tail(args, count);
    if (job.tail.size() > TAIL_MAX) fail("the command tail is longer than 127 characters");
    return job;
}

std::string command_tail(char* const* args, int count) {
    std::string tail;
    for (int i = 0; i < count; ++i) {
        if (i > 0) tail += ' ';
        tail += args[i];
    }
    return tail;
}

HostLists host_lists() {
    return {getenv("PATH"), getenv("LIB"), getenv("INCLUDE")};
}

std::string dos_environment(const Drives& d, const HostLists& lists, const std::string& tmp) {
    std::string env;
    add_variable(env, "COMSPEC", "Z:\\COMMAND.COM");
    const struct {
        const char* name;
        const char* value;
    } each[] = {{"PATH", lists.path}, {"LIB", lists.lib}, {"INCLUDE", lists.include}};
    for (const auto& list : each)
        if (list.value != nullptr) add_variable(env, list.name, dos_list(d, list.name, list.value));
    add_variable(env, "TMP", tmp);
    add_variable(env, "TEMP", tmp);
    env += '\0';
    return env;
}

std::string job_bytes(const std::string& program_dos, const std::string& tail,
                      const std::string& environment) {
    if (program_dos.size() > 127 || tail.size() > TAIL_MAX) return "";
    std::string bytes(256, '\0');
    bytes.replace(0, program_dos.size(), program_dos);
    bytes[128] = static_cast<char>(tail.size());
    bytes.replace(129, tail.size(), tail);
    // A tail of 127 bytes fills its field to the end: no room is left
    // for the CR.
    if (129 + tail.size() < bytes.size()) bytes[129 + tail.size()] = '\r';
    return bytes + environment;
}

std::string job_file(const Drives& d, const std::string& tail, const std::string& dos_dir) {
    if (d.program_dos.size() > 127) fail("the program's DOS path is too long: " + d.program_dos);
    const std::string env = dos_environment(d, host_lists(), dos_dir.substr(0, dos_dir.size() - 1));
    if (env.size() > ENVIRONMENT_MAX) fail("the DOS environment would exceed 16 KB");
    return job_bytes(d.program_dos, tail, env);
}

}  // namespace dosrun
