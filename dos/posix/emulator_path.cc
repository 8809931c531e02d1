#include "emulator_path.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "text/dir_list.h"

namespace dos {

bool emulator_path(char* out, size_t size) {
    const char* set = getenv("OBLIST_DOSBOX");
    if (set != nullptr && set[0] != '\0') {
        if (strlen(set) >= size) return false;
        strcpy(out, set);
        return true;
    }
    const char* path = getenv("PATH");
    if (path == nullptr) return false;
    constexpr text::ListRule POSIX_PATH{text::Separators::COLON, false, text::EmptyElement::DOT,
                                        text::WHOLE_ELEMENT};
    text::DirWalk walk = text::dir_walk(path, POSIX_PATH);
    while (text::next_dir_path(walk, "dosbox", out, size)) {
        struct stat st;
        if (stat(out, &st) == 0 && S_ISREG(st.st_mode) && access(out, X_OK) == 0) return true;
    }
    return false;
}

}  // namespace dos
