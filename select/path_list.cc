#include "select/path_list.h"

#include "text/text.h"

const char* list_element_end(const char* element, bool colon_ends, bool quotes) {
    const char* p = element;
    bool quoted = false;
    for (; *p != '\0'; ++p) {
        if (quotes && *p == '"') quoted = !quoted;
        if (quoted) continue;
        if (*p == ';') break;
        if (colon_ends && *p == ':' && !(p == element + 1 && text::is_letter(element[0]))) break;
    }
    return p;
}

ListWalk list_walk(const char* value, bool colon_ends, bool quotes) {
    return ListWalk{value, colon_ends, quotes};
}

ListWalk list_walk(const char* value) {
    return list_walk(value, dos::COLON_ENDS_LIST_ELEMENT, dos::QUOTED_LIST_ELEMENTS);
}

bool next_element(ListWalk& walk, const char** start, text::Size* count) {
    if (walk.next == nullptr) return false;
    const char* s = walk.next;
    const char* e = list_element_end(s, walk.colon_ends, walk.quotes);
    if (*e == '\0') {
        walk.next = nullptr;
        if (e == s) return false;
    } else {
        walk.next = e + 1;
    }
    text::Size n = static_cast<text::Size>(e - s);
    // A quoted element is the path inside its quotes.
    if (walk.quotes && n > 0 && s[0] == '"') {
        ++s;
        --n;
        if (n > 0 && s[n - 1] == '"') --n;
    }
    *start = s;
    *count = n;
    return true;
}
