/*
 * Splits a directory list in place and joins its elements with a file name. A walk holds a pointer
 * into the caller's text, so that text must outlive it. Each step finds where an element ends,
 * then strips quotes, applies the cut and settles what an empty result means.
 */
#include "text/dir_list.h"

namespace text {
namespace {

// Where the element that begins at `element` ends.
const char* element_end(const char* element, const ListRule& rule) {
    const bool semicolon = rule.separators != Separators::COLON;
    const bool colon = rule.separators != Separators::SEMICOLON;
    const bool drive_colon = rule.separators == Separators::SEMICOLON_COLON;
    const char* p = element;
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (rule.quotes && *p == '"') quoted = !quoted;
        if (quoted) continue;
        if (semicolon && *p == ';') break;
        // In C:\A:D:\B the colon at index 1 follows a letter and stays; the one at index 4 ends
        // the element.
        if (colon && *p == ':' && !(drive_colon && p == element + 1 && is_letter(element[0]))) break;
    }
    return p;
}

// One element, read from `s` to `e`, as the rule takes it: false when it
// is passed over.
bool take_element(const ListRule& rule, const char* s, const char* e, const char** start, Size* count) {
    Size n = static_cast<Size>(e - s);
    // A quoted element is the path inside its quotes.
    if (rule.quotes && n > 0 && s[0] == '"') {
        ++s;
        --n;
        // A lone quote leaves n at 0; the test keeps s[n - 1] from reaching back to the opening
        // quote.
        if (n > 0 && s[n - 1] == '"') --n;
    }
    if (n > rule.cut) n = rule.cut;
    if (n == 0) {
        if (rule.empty == EmptyElement::SKIPPED) return false;
        if (rule.empty == EmptyElement::DOT) {
            s = ".";
            n = 1;
        }
    }
    *start = s;
    *count = n;
    return true;
}

}  // namespace

DirWalk dir_walk(const char* value, ListRule rule) {
    return DirWalk{value, rule};
}

bool next_dir(DirWalk& walk, const char** start, Size* count) {
    while (walk.next != nullptr) {
        const char* s = walk.next;
        const char* e = element_end(s, walk.rule);
        if (*e == '\0') {
            // Set before the last element is taken, so the call after it returns false.
            walk.next = nullptr;
            // The end of a DOS list ends no empty element.
            if (e == s && walk.rule.separators != Separators::COLON) return false;
        } else {
            walk.next = e + 1;
        }
        if (take_element(walk.rule, s, e, start, count)) return true;
    }
    return false;
}

bool join_dir(const ListRule& rule, const char* element, Size count, const char* name, char* out,
              Size capacity) {
    Builder b = builder(out, capacity);
    append(b, element, count);
    if (rule.separators == Separators::COLON) {
        append_char(b, '/');
    } else if (count == 0 ? rule.empty != EmptyElement::CURRENT : element[count - 1] != '\\') {
        append_char(b, '\\');
    }
    append(b, name);
    return !b.overflow;
}

bool next_dir_path(DirWalk& walk, const char* name, char* out, Size capacity) {
    const char* element;
    Size count;
    // After a false return `out` may still hold the cut text of a path that did not fit.
    while (next_dir(walk, &element, &count)) {
        if (join_dir(walk.rule, element, count, name, out, capacity)) return true;
    }
    return false;
}

}  // namespace text
