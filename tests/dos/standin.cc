// A stand-in librarian for the DOS tests, as a tiny .COM program.  It
// records how it was started, then ends as the two bytes after the marker
// below say; a test that copies the image as ZLIB.EXE, ZORLIB.EXE or
// LIB.EXE patches them (DOS loads a file without an "MZ" header as a .COM
// image, whatever its name):
//   byte 0  the exit code
//   byte 1  'x' exit; 'd' delete the response file, then exit; 'r' end but
//           stay resident (termination type 3)
// Records, in the current directory:
//   TAIL.BIN  the command tail, from its length byte through the carriage
//             return (PSP:80h)
//   SEEN.RSP  a copy of the file that the tail names after "@ ", when it
//             can be read
__asm__(
    ".section .startup,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "    movzwl %sp, %esp\n"
    "    cld\n"
    "    calll standin_main\n"
    ".text\n");

namespace {

volatile const char config[] = "OBLIST-STANDIN:\0x";

// The copy buffer lies above the image, below the stack.
char* const buffer = reinterpret_cast<char*>(0x4000);
constexpr unsigned short BUFFER_SIZE = 0x8000;

struct Result {
    unsigned short ax;
    bool carry;
};

Result dos(unsigned short ax, unsigned short bx, unsigned short cx, unsigned short dx) {
    Result r;
    __asm__ volatile("int $0x21\n\tsetc %1"
                     : "=a"(r.ax), "=qm"(r.carry), "+b"(bx), "+c"(cx)
                     : "a"(ax), "d"(dx)
                     : "memory", "cc");
    return r;
}

unsigned short offset(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

void write_new(const char* name, const void* bytes, unsigned short count) {
    const Result h = dos(0x3C00, 0, 0, offset(name));
    if (h.carry) return;
    dos(0x4000, h.ax, count, offset(bytes));
    dos(0x3E00, h.ax, 0, 0);
}

}  // namespace

extern "C" [[noreturn]] void standin_main() {
    const unsigned char* tail = reinterpret_cast<const unsigned char*>(0x80);
    unsigned short length;
    __asm__ volatile("movzbw (%1), %0" : "=r"(length) : "r"(tail) : "memory");
    if (length > 127) length = 127;
    write_new("TAIL.BIN", tail, static_cast<unsigned short>(length + 2));

    // The response name: the word after "@" and blanks.
    static char name[80];
    unsigned short i = 1;
    unsigned short n = 0;
    auto at = [&](unsigned short k) {
        char c;
        __asm__ volatile("movb (%1), %0" : "=q"(c) : "r"(static_cast<unsigned long>(0x80 + k)) : "memory");
        return c;
    };
    while (i <= length && at(i) == ' ') ++i;
    if (i <= length && at(i) == '@') ++i;
    while (i <= length && at(i) == ' ') ++i;
    while (i <= length && at(i) != ' ' && at(i) != '\r' && n + 1 < sizeof name) name[n++] = at(i++);
    name[n] = '\0';
    if (n > 0) {
        const Result h = dos(0x3D00, 0, 0, offset(name));
        if (!h.carry) {
            const Result got = dos(0x3F00, h.ax, BUFFER_SIZE, offset(buffer));
            dos(0x3E00, h.ax, 0, 0);
            if (!got.carry) write_new("SEEN.RSP", buffer, got.ax);
        }
    }

    const unsigned char code = static_cast<unsigned char>(config[sizeof config - 3]);
    const char action = config[sizeof config - 2];
    if (action == 'd' && n > 0) dos(0x4100, 0, 0, offset(name));
    // Stay resident with the first 4 KB (paragraphs in DX).
    if (action == 'r') dos(static_cast<unsigned short>(0x3100 | code), 0, 0, 0x1000 / 16);
    for (;;) dos(static_cast<unsigned short>(0x4C00 | code), 0, 0, 0);
}
