#include "failure.h"

#include <errno.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "text/text.h"

namespace dos {
namespace {

char failure_line[512];
Error file_failure = Error::NONE;

}  // namespace

Error dos_error_of(int error) {
    switch (error) {
    case ENOENT: return Error::FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
    case ENAMETOOLONG: return Error::PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE: return Error::TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR: return Error::ACCESS_DENIED;
    case ENOMEM:
    case ENOBUFS: return Error::INSUFFICIENT_MEMORY;
    case ENOEXEC: return Error::INVALID_FORMAT;
    case EROFS: return Error::WRITE_PROTECTED;
    case ENXIO:
    case ENODEV: return Error::NOT_READY;
    case ETXTBSY:
    case EBUSY: return Error::SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Error::DISK_FULL;
    case EEXIST: return Error::FILE_EXISTS;
    default: return Error::GENERAL_FAILURE;
    }
}

bool answers(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case ELOOP:
    case ENAMETOOLONG: return true;
    default: return false;
    }
}

bool lacks_resources(int error) {
    return error == EMFILE || error == ENFILE || error == ENOMEM || error == ENOBUFS;
}

void note_failure(const char* what, const char* path, int error) {
    note_failure_text(what, path, error_text(dos_error_of(error)));
}

void note_failure_text(const char* what, const char* path, const char* reason) {
    text::Builder b = text::builder(failure_line, sizeof failure_line);
    text::append(b, what);
    if (path[0] != '\0') text::append(b, " ");
    // A long path is cut: the reason must fit.
    constexpr text::Size PATH_SHOWN = 300;
    for (text::Size i = 0; i < PATH_SHOWN && path[i] != '\0'; ++i) text::append_char(b, shown_char(path[i]));
    text::append(b, ": ");
    text::append(b, reason);
}

void note_file_error(int error) {
    file_failure = dos_error_of(error);
}

Error file_error() {
    return file_failure;
}

const char* failure_reason() {
    return failure_line;
}

}  // namespace dos
