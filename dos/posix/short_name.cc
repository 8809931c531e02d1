#include "short_name.h"

#include <string.h>

namespace dos {
namespace {

bool is_name_char(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

// Whether `count` bytes from `part` are one to `most` name characters.
bool is_name_part(const char* part, size_t count, size_t most) {
    if (count == 0 || count > most) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!is_name_char(part[i])) return false;
    }
    return true;
}

}  // namespace

bool is_short_name(const char* name) {
    const char* dot = strchr(name, '.');
    if (dot == nullptr) return is_name_part(name, strlen(name), 8);
    return is_name_part(name, static_cast<size_t>(dot - name), 8) &&
           is_name_part(dot + 1, strlen(dot + 1), 3);
}

bool has_case_twin(const Listing& l, const char* name) {
    // The names case-blind equal to `name` follow each other in a listing.
    const size_t i = find_blind(l, name);
    if (i == l.count) return false;
    OrderName room;
    return strcmp(entry_name(l, i, room), name) != 0 ||
           (i + 1 < l.count && same_blind(entry_name(l, i + 1, room), name));
}

bool has_case_twin(const char* dir, const char* name) {
    Listing* l = nullptr;
    if (list_directory(dir, &l) != ListOutcome::LISTED) return true;
    return has_case_twin(*l, name);
}

}  // namespace dos
