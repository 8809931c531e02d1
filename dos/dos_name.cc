#include "dos/dos_name.h"

#include "dos/dos.h"
#include "text/text.h"

namespace dos {
namespace {

// A set of bytes, a flag each: one load and one test a byte of a name.
struct ByteSet {
    bool holds[256];
};

// The bytes that no DOS file name holds: the control bytes, the blank,
// 7Fh and  " * + , / : ; < = > ? [ \ ] |.
constexpr ByteSet not_in_names() {
    ByteSet set{};
    for (int c = 0; c <= 0x20; ++c) set.holds[c] = true;
    set.holds[0x7F] = true;
    for (const char* p = "\"*+,/:;<=>?[\\]|"; *p != '\0'; ++p)
        set.holds[static_cast<unsigned char>(*p)] = true;
    return set;
}
constexpr ByteSet NOT_IN_NAMES = not_in_names();

bool printable(unsigned char c) {
    return c > 0x20 && c < 0x7F;
}

}  // namespace

bool is_dos_name(const char* name, text::Size length) {
    // Every byte is looked at, without a branch on each: names are short,
    // and nearly all of them pass.
    bool left_out = length == 0;
    for (text::Size i = 0; i < length; ++i)
        left_out |= NOT_IN_NAMES.holds[static_cast<unsigned char>(name[i])];
    return !left_out;
}

char shown_char(char c) {
    const auto b = static_cast<unsigned char>(c);
    return printable(b) || (b >= 0x80U && CONSOLE_SHOWS_NAMES) ? c : '?';
}

const char* file_part(const char* spec) {
    const char* start = spec;
    if (text::is_letter(spec[0]) && spec[1] == ':') start = spec + 2;
    for (const char* p = spec; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/') start = p + 1;
    }
    return start;
}

}  // namespace dos
