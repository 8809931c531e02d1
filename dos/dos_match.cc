#include "dos/dos_match.h"

#include "text/text.h"

namespace dos {
namespace {

using text::Size;

struct Field {
    const char* text;
    Size count;
};

struct Fields {
    Field base;
    Field extension;
};

bool dot_entry(const char* s) {
    return s[0] == '.' && (s[1] == '\0' || (s[1] == '.' && s[2] == '\0'));
}

Fields split(const char* s) {
    Size n = 0;
    Size dot = 0;
    bool has_dot = false;
    for (; s[n] != '\0'; ++n) {
        if (s[n] == '.') {
            dot = n;
            has_dot = true;
        }
    }
    if (!has_dot || dot_entry(s)) return Fields{{s, n}, {s + n, 0}};
    return Fields{{s, dot}, {s + dot + 1, n - dot - 1}};
}

bool field_matches(Field pattern, Field name) {
    Size j = 0;
    for (Size i = 0; i < pattern.count; ++i) {
        const char c = pattern.text[i];
        if (c == '*') return true;
        if (c == '?') {
            if (j < name.count) ++j;
            continue;
        }
        if (j >= name.count || text::upper(c) != text::upper(name.text[j])) return false;
        ++j;
    }
    return j == name.count;
}

}  // namespace

bool name_matches(const char* pattern, const char* name) {
    const Fields p = split(pattern);
    const Fields n = split(name);
    return field_matches(p.base, n.base) && field_matches(p.extension, n.extension);
}

}  // namespace dos
