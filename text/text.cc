#include "text/text.h"

namespace text {

Size length(const char* s) {
    Size n = 0;
    while (s[n] != '\0') ++n;
    return n;
}

bool equal(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

void upper_in_place(char* s) {
    for (; *s != '\0'; ++s) *s = upper(*s);
}

bool format_unsigned(Size value, char* out, Size capacity) {
    char digits[3 * sizeof value];
    Size n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    if (n + 1 > capacity) {
        if (capacity > 0) out[0] = '\0';
        return false;
    }
    for (Size i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
    out[n] = '\0';
    return true;
}

bool format_signed(long value, char* out, Size capacity) {
    if (value >= 0) return format_unsigned(static_cast<Size>(value), out, capacity);
    if (capacity < 2) {
        if (capacity > 0) out[0] = '\0';
        return false;
    }
    out[0] = '-';
    // The magnitude of the most negative value still fits an unsigned long.
    unsigned long magnitude = 0UL - static_cast<unsigned long>(value);
    if (!format_unsigned(static_cast<Size>(magnitude), out + 1, capacity - 1)) {
        out[0] = '\0';
        return false;
    }
    return true;
}

Builder builder(char* storage, Size capacity) {
    Builder b{storage, capacity, 0, capacity == 0};
    if (capacity > 0) storage[0] = '\0';
    return b;
}

void append(Builder& b, const char* s, Size count) {
    for (Size i = 0; i < count; ++i) append_char(b, s[i]);
}

void append(Builder& b, const char* s) {
    for (; *s != '\0'; ++s) append_char(b, *s);
}

void append_char(Builder& b, char c) {
    if (b.used + 1 >= b.capacity) {
        b.overflow = true;
        return;
    }
    b.text[b.used++] = c;
    b.text[b.used] = '\0';
}

}  // namespace text
