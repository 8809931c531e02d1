#include "select/path_list.h"

#include "text/text.h"

const char* list_element_end(const char* element, bool colon_ends) {
    const char* p = element;
    for (; *p != '\0' && *p != ';'; ++p) {
        if (colon_ends && *p == ':' && !(p == element + 1 && text::is_letter(element[0]))) break;
    }
    return p;
}

ListWalk list_walk(const char* value, bool colon_ends) {
    return ListWalk{value, colon_ends};
}

ListWalk list_walk(const char* value) {
    return list_walk(value, dos::COLON_ENDS_LIST_ELEMENT);
}

bool next_element(ListWalk& walk, const char** start, text::Size* count) {
    if (walk.next == nullptr) return false;
    const char* s = walk.next;
    const char* e = list_element_end(s, walk.colon_ends);
    if (*e == '\0') {
        walk.next = nullptr;
        if (e == s) return false;
    } else {
        walk.next = e + 1;
    }
    *start = s;
    *count = static_cast<text::Size>(e - s);
    return true;
}
