// Shared pieces of the fuzz targets: a failed check that ends the run with
// a report, and guard bytes around a buffer under test.
#ifndef OBLIST_FUZZ_FUZZ_SUPPORT_H
#define OBLIST_FUZZ_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

constexpr unsigned char GUARD_BYTE = 0xA5;
constexpr std::size_t GUARD_SIZE = 64;

// A value with guard bytes on both sides, kept on the heap so that the
// address sanitizer also sees any access beyond the guards.  A write past
// the value's own storage (which the sanitizer cannot see inside one
// object) changes a guard byte.  The value's storage itself starts filled
// with the guard byte too, so that a test can tell which bytes were written.
template <typename T>
struct Guarded {
    unsigned char before[GUARD_SIZE];
    T value;
    unsigned char after[GUARD_SIZE];

    Guarded() {
        std::memset(before, GUARD_BYTE, sizeof before);
        std::memset(static_cast<void*>(&value), GUARD_BYTE, sizeof value);
        std::memset(after, GUARD_BYTE, sizeof after);
    }
    bool intact() const {
        for (std::size_t i = 0; i < GUARD_SIZE; ++i) {
            if (before[i] != GUARD_BYTE || after[i] != GUARD_BYTE) return false;
        }
        return true;
    }
};

template <typename T>
std::unique_ptr<Guarded<T>> guarded() {
    return std::unique_ptr<Guarded<T>>(new Guarded<T>());
}

// A zero-terminated copy of `text` in storage of exactly its size, so that
// the address sanitizer sees a read or write one byte past its end.
inline std::unique_ptr<char[]> exact_copy(const std::string& text) {
    std::unique_ptr<char[]> copy(new char[text.size() + 1]);
    std::memcpy(copy.get(), text.data(), text.size());
    copy[text.size()] = '\0';
    return copy;
}

// Reads the input as zero-separated pieces; a piece never holds a zero
// byte, like a command-line argument or an environment value.
struct Reader {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool empty() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string piece() {
        std::string s;
        while (at < size && data[at] != 0) s += static_cast<char>(data[at++]);
        if (at < size) ++at;
        return s;
    }
};

inline char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The elements of a PATH or LIB value, as a plain reference: an element
// ends at ';', and when `colon_ends` also at a ':' that is not a drive
// colon (a ':' right after a single letter at the start of the element).
// Every element that a separator ends counts, empty or not; the last one,
// ended by the end of the value, only when it is not empty.
inline std::vector<std::string> reference_elements(const std::string& value, bool colon_ends) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool drive_colon = (i == start + 1) && ascii_letter(value[start]);
        if (c == ';' || (colon_ends && c == ':' && !drive_colon)) {
            out.push_back(value.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < value.size()) out.push_back(value.substr(start));
    return out;
}

}  // namespace fuzz

#endif
