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

bool field_matches(const char* pattern, Size pattern_count, Field name) {
    Size j = 0;
    for (Size i = 0; i < pattern_count; ++i) {
        const char c = pattern[i];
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

NamePattern prepare_pattern(const char* pattern) {
    const Fields p = split(pattern);
    return NamePattern{p.base.text, p.base.count, p.extension.text, p.extension.count};
}

bool pattern_matches(const NamePattern& pattern, const char* name) {
    const Fields n = split(name);
    return field_matches(pattern.base, pattern.base_count, n.base) &&
           field_matches(pattern.extension, pattern.extension_count, n.extension);
}

bool name_matches(const char* pattern, const char* name) {
    return pattern_matches(prepare_pattern(pattern), name);
}

}  // namespace dos
