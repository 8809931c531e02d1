// BARELOOP.COM: the least a DOS program can do to produce the response
// file that OBLIST.COM writes for "OBLIST bench zt x n" in the current
// directory, for the DOS benchmark to compare against: find first / find
// next on "*.OBJ" with the disk transfer area set once, each name copied
// into a 512-byte buffer (the size OBLIST.COM uses) with one room check per
// entry, the buffer written when the next entry might not fit.  No banner,
// no librarian probe, no library lookup.  It writes BARE.RSP.
#include "dos/msdos/int21.h"

OBLIST_MSDOS_START(bare_main);

namespace {

using msdos::int21;
using msdos::offset_of;
using msdos::Registers;

constexpr unsigned short BUFFER_SIZE = 512;
// The most one entry adds: "+", a name of 8.3 characters, " &", CR LF.
constexpr unsigned short ENTRY_MAX = 1 + 12 + 4;

char buffer[BUFFER_SIZE];
unsigned short used;
unsigned short handle;

struct SearchRecord {
    unsigned char state[30];
    char name[13];
} record;

[[noreturn]] void end(unsigned char code) {
    for (;;) {
        Registers r{static_cast<unsigned short>(0x4C00 | code), 0, 0, 0, 0, 0};
        int21(r);
    }
}

void flush() {
    Registers r{0x4000, handle, used, offset_of(buffer), 0, 0};
    if (int21(r) || r.ax != used) end(3);
    used = 0;
}

void put(const char* s) {
    while (*s != '\0') buffer[used++] = *s++;
}

}  // namespace

extern "C" [[noreturn]] void bare_main() {
    Registers create{0x3C00, 0, 0, offset_of("BARE.RSP"), 0, 0};
    if (int21(create)) end(1);
    handle = create.ax;
    Registers dta{0x1A00, 0, 0, offset_of(&record), 0, 0};
    int21(dta);
    put("BENCH.LIB/B/C\r\n");
    Registers find{0x4E00, 0, 0xFF, offset_of("*.OBJ"), 0, 0};
    for (bool found = !int21(find); found;) {
        if (used > BUFFER_SIZE - ENTRY_MAX) flush();
        put("+");
        put(record.name);
        put(" &\r\n");
        Registers next{0x4F00, 0, 0, 0, 0, 0};
        found = !int21(next);
    }
    if (used > BUFFER_SIZE - 16) flush();
    put("\r\nBENCH.LST;\r\n");
    flush();
    Registers close{0x3E00, handle, 0, 0, 0, 0};
    end(int21(close) ? 3 : 0);
}
