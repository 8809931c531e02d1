#include "failure.h"

#include <errno.h>
#include <string.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "text/text.h"

namespace dos {
namespace {

char failure_line[512];

}  // namespace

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
    note_failure_text(what, path, strerror(error));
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

const char* failure_reason() {
    return failure_line;
}

}  // namespace dos
