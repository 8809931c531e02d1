// The DOS form of a path that a DOS program run in DOSBox is handed (the
// library found along LIB, in the response file's header): this build
// reads every drive letter as the host's root, as dosrun mounts them, so
// /home/u/libs\MY.LIB is C:\HOME\U\LIBS\MY.LIB and ../libs\MY.LIB is
// ..\LIBS\MY.LIB; a directory on the way that DOS would read as another
// (no DOS name, or a case twin beside it) leaves the path without one.
#include <string.h>

#include "dos/dos.h"
#include "short_name.h"

namespace dos {
namespace {

// Appends `n` bytes; false when they do not fit.
bool put(char* out, text::Size capacity, text::Size& used, const char* bytes, text::Size n) {
    if (used + n + 1 > capacity) return false;
    memcpy(out + used, bytes, n);
    used += n;
    out[used] = '\0';
    return true;
}

}  // namespace

Answer dos_form_for_dos_program(const char* path, char* out, text::Size capacity) {
    text::Size used = 0;
    if (capacity == 0) return Answer::NO;
    out[0] = '\0';
    if (strchr(path, '/') == nullptr)
        return put(out, capacity, used, path, strlen(path)) ? Answer::YES : Answer::NO;
    const bool absolute = path[0] == '/';
    if (absolute && !put(out, capacity, used, "C:", 2)) return Answer::NO;
    // The host directory of each component so far, for the twin test.
    char dir[4096];
    size_t dir_used = 0;
    if (absolute) {
        dir[0] = '/';
        dir_used = 1;
    } else {
        dir[0] = '.';
        dir[1] = '/';
        dir_used = 2;
    }
    dir[dir_used] = '\0';
    const char* p = path;
    while (*p != '\0') {
        if (*p == '/' || *p == '\\') {
            ++p;
            continue;
        }
        const char* end = p;
        while (*end != '\0' && *end != '/' && *end != '\\') ++end;
        const size_t n = static_cast<size_t>(end - p);
        char part[256];
        if (n >= sizeof part) return Answer::NO;
        memcpy(part, p, n);
        part[n] = '\0';
        const bool last = *end == '\0';
        const bool dots = strcmp(part, ".") == 0 || strcmp(part, "..") == 0;
        if (!last && !dots && (!is_short_name(part) || has_case_twin(dir, part))) return Answer::NO;
        if (!last) {
            for (char* c = part; *c != '\0'; ++c)
                if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - 'a' + 'A');
        }
        if ((used > 0 || absolute) && !put(out, capacity, used, "\\", 1)) return Answer::NO;
        if (!put(out, capacity, used, part, static_cast<text::Size>(n))) return Answer::NO;
        if (dir_used + n + 2 > sizeof dir) return Answer::NO;
        memcpy(dir + dir_used, p, n);
        dir_used += n;
        dir[dir_used++] = '/';
        dir[dir_used] = '\0';
        p = end;
    }
    return Answer::YES;
}

}  // namespace dos
