#include "dos/dos_match.h"

#include "text/text.h"

namespace dos {
namespace {

using text::Size;

constexpr Size BASE_MAX = 8;
constexpr Size EXTENSION_MAX = 3;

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

bool fields_match(const Fields& pattern, const Fields& name) {
    return field_matches(pattern.base, name.base) && field_matches(pattern.extension, name.extension);
}

// Dots that split a name: none in "." and "..".
Size splitting_dots(const char* s) {
    return dot_entry(s) ? 0 : dot_count(s, text::length(s));
}

}  // namespace

Size dot_count(const char* name, Size count) {
    Size dots = 0;
    for (Size i = 0; i < count; ++i) dots += name[i] == '.' ? 1 : 0;
    return dots;
}

bool short_name(const char* name, Size count, ShortName& out) {
    Size dot = count;
    for (Size i = 0; i < count; ++i) {
        if (name[i] != '.') continue;
        if (dot != count) return false;  // a second dot
        dot = i;
    }
    const Size base = dot;
    const Size extension = dot == count ? 0 : count - dot - 1;
    if (base <= BASE_MAX && extension <= EXTENSION_MAX) return false;
    Size n = 0;
    for (Size i = 0; i < base && i < BASE_MAX; ++i) out.text[n++] = name[i];
    if (extension > 0) {
        out.text[n++] = '.';
        for (Size i = 0; i < extension && i < EXTENSION_MAX; ++i) out.text[n++] = name[dot + 1 + i];
    }
    out.text[n] = '\0';
    out.count = n;
    return true;
}

bool name_matches(const char* pattern, const char* name) {
    const Size dots = splitting_dots(pattern);
    if (dots > 1 && splitting_dots(name) <= 1) return false;
    const Fields p = split(pattern);
    const Fields n = split(name);
    if (fields_match(p, n)) return true;
    if (dots > 1) return false;
    // The 8.3 cut: each field of the pattern cut to its DOS length.
    Fields cut = p;
    if (cut.base.count > BASE_MAX) cut.base.count = BASE_MAX;
    if (cut.extension.count > EXTENSION_MAX) cut.extension.count = EXTENSION_MAX;
    if (cut.base.count == p.base.count && cut.extension.count == p.extension.count) return false;
    return fields_match(cut, n);
}

}  // namespace dos
