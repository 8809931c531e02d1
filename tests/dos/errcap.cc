// ERRCAP.COM, a test tool for the DOS tier: runs a program with its
// standard error going to a file, which the DOS shell cannot arrange.
//
//   ERRCAP FILE PROGRAM [ARGUMENTS]
//   ERRCAP FILE PROGRAM @TAILFILE
//
// creates FILE, makes handle 2 a duplicate of it (46h), and runs PROGRAM by
// load and execute with the command tail " ARGUMENTS" (as the shell would
// pass it), or with the bytes of TAILFILE (at most 127) as the whole tail,
// which may be longer than a typed line; standard output and the
// environment are passed on.  Ends with the program's exit code, or 255
// when it could not be started.
#include "dos/msdos/int21.h"

OBLIST_MSDOS_START(errcap_main);

namespace {

using msdos::ExecBlock;
using msdos::int21;
using msdos::offset_of;
using msdos::Registers;

char file[80];
char program[80];
char tail_file[80];
struct {
    unsigned char length;
    char text[128];
} tail;
unsigned char fcb[2][37];

char at(unsigned short i) {
    char c;
    __asm__ volatile("movb (%1), %0" : "=q"(c) : "r"(static_cast<unsigned long>(0x81 + i)) : "memory");
    return c;
}

// The next word of the command tail into `out`.
unsigned short word(unsigned short i, unsigned short length, char* out) {
    while (i < length && at(i) == ' ') ++i;
    unsigned short n = 0;
    while (i < length && at(i) != ' ' && n + 1 < 80) out[n++] = at(i++);
    out[n] = '\0';
    return i;
}

[[noreturn]] void end(unsigned char code) {
    for (;;) {
        Registers r{static_cast<unsigned short>(0x4C00 | code), 0, 0, 0, 0, 0};
        int21(r);
    }
}

}  // namespace

extern "C" [[noreturn]] void errcap_main() {
    Registers shrink{0x4A00, 0x1000, 0, 0, 0, 0};
    int21(shrink);

    unsigned short length;
    __asm__ volatile("movzbw (%1), %0" : "=r"(length) : "r"(0x80UL) : "memory");
    if (length > 127) length = 127;
    unsigned short i = word(0, length, file);
    i = word(i, length, program);
    unsigned short n = 0;
    unsigned short next = i;
    while (next < length && at(next) == ' ') ++next;
    if (next < length && at(next) == '@') {
        word(static_cast<unsigned short>(next + 1), length, tail_file);
        Registers open{0x3D00, 0, 0, offset_of(tail_file), 0, 0};
        if (int21(open)) end(255);
        Registers read{0x3F00, open.ax, 127, offset_of(tail.text), 0, 0};
        if (int21(read)) end(255);
        n = read.ax;
        Registers close{0x3E00, open.ax, 0, 0, 0, 0};
        int21(close);
    } else {
        while (i < length && at(i) != '\r') tail.text[n++] = at(i++);  // " ARGUMENTS"
    }
    tail.length = static_cast<unsigned char>(n);
    tail.text[n] = '\r';

    Registers create{0x3C00, 0, 0, offset_of(file), 0, 0};
    if (int21(create)) end(255);
    Registers dup{0x4600, create.ax, 2, 0, 0, 0};
    int21(dup);
    Registers close{0x3E00, create.ax, 0, 0, 0, 0};
    int21(close);

    const unsigned short segment = msdos::own_segment();
    Registers parse1{0x2901, 0, 0, 0, offset_of(tail.text), offset_of(fcb[0])};
    int21(parse1);
    Registers parse2{0x2901, 0, 0, 0, parse1.si, offset_of(fcb[1])};
    int21(parse2);
    ExecBlock block{0, offset_of(&tail), segment, offset_of(fcb[0]), segment, offset_of(fcb[1]), segment};
    if (msdos_exec(program, &block) != 0) end(255);
    Registers code{0x4D00, 0, 0, 0, 0, 0};
    int21(code);
    end(static_cast<unsigned char>(code.ax));
}
