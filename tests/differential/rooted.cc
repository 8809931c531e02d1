// Runs a program with another root directory, so that a DOS tree laid out
// in a scratch folder is the whole file system it sees, as the drive C: of
// DOSBox is for OBLIST.COM:
//
//   oblist_rooted ROOT DIR PROGRAM [ARGUMENTS]
//
// opens PROGRAM (a host path), makes ROOT the root directory, changes to
// DIR (a path inside the new root) and executes the opened PROGRAM with the
// arguments and the environment it was given.  PROGRAM and every program it
// starts must be statically linked: the new root holds no libraries.
//
// As root the change of root needs nothing more; an ordinary user first
// enters a user namespace of its own (the same user and group inside).
// Ends with 125 and a message on standard error when any step fails.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace {

constexpr int SET_UP_FAILED = 125;

[[noreturn]] void fail(const char* step, const char* what) {
    fprintf(stderr, "oblist_rooted: %s %s: %s\n", step, what, strerror(errno));
    _exit(SET_UP_FAILED);
}

void write_proc(const char* file, const std::string& text) {
    const int fd = open(file, O_WRONLY | O_CLOEXEC);
    if (fd < 0) fail("open", file);
    const ssize_t n = write(fd, text.data(), text.size());
    if (n != static_cast<ssize_t>(text.size())) fail("write", file);
    if (close(fd) != 0) fail("close", file);
}

// A user namespace in which this process may change its root, with the
// same user and group as outside.
void own_user_namespace() {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER) != 0) fail("unshare", "CLONE_NEWUSER");
    write_proc("/proc/self/setgroups", "deny");
    write_proc("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1\n");
    write_proc("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        fprintf(stderr, "usage: oblist_rooted ROOT DIR PROGRAM [ARGUMENTS]\n");
        return SET_UP_FAILED;
    }
    const int program = open(argv[3], O_RDONLY | O_CLOEXEC);
    if (program < 0) fail("open", argv[3]);
    if (geteuid() != 0) own_user_namespace();
    if (chroot(argv[1]) != 0) fail("chroot", argv[1]);
    if (chdir(argv[2]) != 0) fail("chdir", argv[2]);
    fexecve(program, argv + 3, environ);
    fail("execute", argv[3]);
}
