#include "emulator_path.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "program_trust.h"
#include "text/dir_list.h"

namespace dos {
namespace {

// A relative path made absolute from the current directory, in place.
bool make_absolute(char* out, size_t size) {
    if (out[0] == '/') return true;
    char whole[4096];
    if (getcwd(whole, sizeof whole) == nullptr) return false;
    const size_t head = strlen(whole);
    if (head + 1 + strlen(out) >= size || head + 1 + strlen(out) >= sizeof whole) return false;
    whole[head] = '/';
    strcpy(whole + head + 1, out);
    strcpy(out, whole);
    return true;
}

// Whether the candidate is an executable plain file that the trust rule
// lets run (program_trust.h: judged where it lies in the current
// directory).
bool usable(const char* candidate) {
    struct stat st;
    if (stat(candidate, &st) != 0 || !S_ISREG(st.st_mode) || access(candidate, X_OK) != 0) return false;
    ProgramTrust trust = ProgramTrust::TRUSTED;
    const int fd = open_program(candidate, &trust);
    if (fd < 0) return false;
    (void)close(fd);  // read-only, only judged
    return trust == ProgramTrust::TRUSTED;
}

}  // namespace

bool emulator_path(char* out, size_t size) {
    const char* set = getenv("OBLIST_DOSBOX");
    if (set != nullptr && set[0] != '\0') {
        if (strlen(set) >= size) return false;
        strcpy(out, set);
        return make_absolute(out, size);
    }
    const char* path = getenv("PATH");
    if (path == nullptr) return false;
    constexpr text::ListRule POSIX_PATH{text::Separators::COLON, false, text::EmptyElement::DOT,
                                        text::WHOLE_ELEMENT};
    text::DirWalk walk = text::dir_walk(path, POSIX_PATH);
    while (text::next_dir_path(walk, "dosbox", out, size)) {
        if (usable(out)) return make_absolute(out, size);
    }
    return false;
}

}  // namespace dos
