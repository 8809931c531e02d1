// Text helpers for zero-terminated byte strings, usable without a C library:
// the floor that the core and every backend stand on.
#ifndef OBLIST_TEXT_TEXT_H
#define OBLIST_TEXT_TEXT_H

namespace text {

using Size = decltype(sizeof 0);

Size length(const char* s);
bool equal(const char* a, const char* b);

// Copies `count` bytes; the two ranges must not overlap.  memcpy is the
// one routine that the compilers require of every environment, a
// freestanding one too (the DOS runtime has it).
inline void copy(char* to, const char* from, Size count) {
    __builtin_memcpy(to, from, count);
}

// ASCII letters and upper case: only 'a' to 'z' change.  Inline: the
// matcher and the lookups use them on every character of every name.
inline bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
inline char upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
void upper_in_place(char* s);

// Decimal text of a value into `out` (room for `capacity` bytes, the
// terminator included).  False, with `out` empty, when it does not fit.
// An unsigned value is a count as wide as the host's sizes (32 bits on
// DOS, 64 on a 64-bit host, Windows included).
bool format_unsigned(Size value, char* out, Size capacity);
bool format_signed(long value, char* out, Size capacity);

// A bounded text under construction in storage that the caller owns.
// Nothing is ever written past the storage; the text stays terminated, and
// `overflow` records that something did not fit.
struct Builder {
    char* text;
    Size capacity;  // bytes of storage, the terminator included
    Size used;
    bool overflow;
};

Builder builder(char* storage, Size capacity);
void append(Builder& b, const char* s);
void append(Builder& b, const char* s, Size count);
void append_char(Builder& b, char c);

}  // namespace text

#endif
