#include "dos/dos_match.h"

#include "dos/dos.h"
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
    Size dots;  // the dots that split the name: none in "." and ".."
};

bool dot_entry(const char* s, Size n) {
    return (n == 1 && s[0] == '.') || (n == 2 && s[0] == '.' && s[1] == '.');
}

// Splits the `n` characters at `s` at the last dot, from the end, and
// counts the dots.
Fields split(const char* s, Size n) {
    Size dot = n;
    while (dot > 0 && s[dot - 1] != '.') --dot;
    if (dot == 0 || dot_entry(s, n)) return Fields{{s, n}, {s + n, 0}, 0};
    --dot;
    return Fields{{s, dot}, {s + dot + 1, n - dot - 1}, 1 + dot_count(s, dot)};
}

// Whether the byte continues a character of several bytes (UTF-8 only).
bool continues(char c) {
    return NAMES_IN_UTF8 && (static_cast<unsigned char>(c) & 0xC0U) == 0x80U;
}

// The bytes of the first `chars` characters of the `count` bytes at `s`.
Size character_prefix(const char* s, Size count, Size chars) {
    Size n = 0;
    for (Size k = 0; k < chars && n < count; ++k) {
        ++n;
        while (n < count && continues(s[n])) ++n;
    }
    return n;
}

// The characters in the `count` bytes at `s`.
Size character_count(const char* s, Size count) {
    Size chars = 0;
    for (Size i = 0; i < count; ++i) chars += continues(s[i]) ? 0 : 1;
    return chars;
}

bool field_matches(const char* pattern, Size pattern_count, const char* name, Size name_count) {
    Size j = 0;
    for (Size i = 0; i < pattern_count; ++i) {
        const char c = pattern[i];
        if (c == '*') return true;
        if (c == '?') {
            if (j < name_count) ++j;
            while (j < name_count && continues(name[j])) ++j;
            continue;
        }
        if (j >= name_count || text::upper(c) != text::upper(name[j])) return false;
        ++j;
    }
    return j == name_count;
}

}  // namespace

NamePattern prepare_pattern(const char* pattern) {
    const Fields p = split(pattern, text::length(pattern));
    bool plain = p.extension.count >= 1 && p.extension.count <= EXTENSION_MAX;
    for (Size i = 0; i < p.extension.count; ++i) {
        if (p.extension.text[i] == '*' || p.extension.text[i] == '?') plain = false;
    }
    const bool any_base = p.base.count >= 1 && p.base.text[0] == '*';
    return NamePattern{p.base.text,       p.base.count, p.extension.text,
                       p.extension.count, p.dots > 1,   any_base && plain && p.dots == 1};
}

bool pattern_matches(const NamePattern& pattern, const char* name, Size length) {
    if (pattern.extension_only) {
        // The name's last dot must come just before that many characters,
        // which equal the extension's (none of them a dot).
        const Size n = pattern.extension_count;
        if (length <= n || name[length - n - 1] != '.') return false;
        for (Size i = 0; i < n; ++i) {
            if (text::upper(name[length - n + i]) != text::upper(pattern.extension[i])) return false;
        }
        return true;
    }
    // The name's fields, split at its last dot, which is sought from the
    // end: a name's extension is short.
    Size dot = length;
    while (dot > 0 && name[dot - 1] != '.') --dot;
    Size base = length;
    Size extension = 0;
    if (dot > 0 && !dot_entry(name, length)) {
        base = dot - 1;
        extension = length - dot;
    }
    const char* const extension_text = name + length - extension;
    if (pattern.several_dots) {
        // Only a name with a second dot, in its base.
        return base < length && dot_count(name, base) > 0 &&
               field_matches(pattern.base, pattern.base_count, name, base) &&
               field_matches(pattern.extension, pattern.extension_count, extension_text, extension);
    }
    if (field_matches(pattern.extension, pattern.extension_count, extension_text, extension) &&
        field_matches(pattern.base, pattern.base_count, name, base)) {
        return true;
    }
    // The 8.3 cut: each field cut to its DOS length, in characters.
    if (character_count(pattern.base, pattern.base_count) <= BASE_MAX &&
        character_count(pattern.extension, pattern.extension_count) <= EXTENSION_MAX)
        return false;
    const Size base_cut = character_prefix(pattern.base, pattern.base_count, BASE_MAX);
    const Size extension_cut = character_prefix(pattern.extension, pattern.extension_count, EXTENSION_MAX);
    return field_matches(pattern.extension, extension_cut, extension_text, extension) &&
           field_matches(pattern.base, base_cut, name, base);
}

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

}  // namespace dos
