#include "dos/dos_name.h"

namespace dos {
namespace {

// The printable characters that no DOS file name holds.
const char NOT_IN_NAMES[] = "\"*+,/:;<=>?[\\]|";

bool printable(unsigned char c) {
    return c > 0x20 && c < 0x7F;
}

}  // namespace

bool is_dos_name(const char* name) {
    if (name[0] == '\0') return false;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x80 && !printable(c)) return false;  // a control byte, a blank, 7Fh
        for (const char* q = NOT_IN_NAMES; *q != '\0'; ++q) {
            if (*p == *q) return false;
        }
    }
    return true;
}

char shown_char(char c) {
    return printable(static_cast<unsigned char>(c)) ? c : '?';
}

}  // namespace dos
