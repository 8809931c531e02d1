#include "dos/dos_name.h"

namespace dos {
namespace {

// A set of the ASCII bytes, a bit each.
struct AsciiSet {
    unsigned char bits[16];
};

// The bytes that no DOS file name holds: the control bytes, the blank,
// 7Fh and  " * + , / : ; < = > ? [ \ ] |.
constexpr AsciiSet not_in_names() {
    AsciiSet set{};
    for (int c = 0; c <= 0x20; ++c) set.bits[c >> 3] |= static_cast<unsigned char>(1U << (c & 7));
    set.bits[0x7F >> 3] |= static_cast<unsigned char>(1U << (0x7F & 7));
    for (const char* p = "\"*+,/:;<=>?[\\]|"; *p != '\0'; ++p) {
        set.bits[*p >> 3] |= static_cast<unsigned char>(1U << (*p & 7));
    }
    return set;
}
constexpr AsciiSet NOT_IN_NAMES = not_in_names();

bool printable(unsigned char c) {
    return c > 0x20 && c < 0x7F;
}

}  // namespace

bool is_dos_name(const char* name) {
    if (name[0] == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80 && (NOT_IN_NAMES.bits[c >> 3] & (1U << (c & 7))) != 0) return false;
    }
    return true;
}

char shown_char(char c) {
    return printable(static_cast<unsigned char>(c)) ? c : '?';
}

}  // namespace dos
