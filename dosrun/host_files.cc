/*
 * Reads small host files leniently, a failure giving empty text, and creates new ones strictly, a
 * failure ending the run.
 */
#include "host_files.h"

#include <fcntl.h>
#include <unistd.h>

#include "dos/posix/write_all.h"
#include "run.h"

namespace dosrun {

std::string file_text(const std::string& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open.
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

void write_file(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) fail_errno("cannot create " + path);
    if (!dos::write_all(fd, bytes.data(), bytes.size())) fail_errno("cannot write " + path);
    // Some file systems report a failed write only at close.
    if (close(fd) != 0) fail_errno("cannot write " + path);
}

}  // namespace dosrun
