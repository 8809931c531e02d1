// STANDIN.EXE, a stand-in DOS librarian for the dosrun tier: an MZ .EXE
// (dos/msdos/exe.ld) that records how it was started, in the current
// directory, and ends as the two bytes after the marker below say (a test
// patches them into its copy):
//   byte 0  the exit code
//   byte 1  'x' record and exit; 'l' loop for ever before anything else;
//           'b' busy: count down from byte 0 times 1,000,000, then record
//           and exit 0 (the CPU-bound run of bench/dosrun_bench.sh)
//           'm' markers: make NAME.BEG (NAME the tail's first word), which
//           must be new (else exit 3 at once: the program ran twice), count
//           down from byte 0 times 100,000, make NAME.END, exit 0, and
//           record nothing else
//           'c' compiler: make the file the tail's last word (after a
//           blank or '=') names (DOS
//           spells it in upper case), holding the tail, exit with byte 0,
//           and record nothing else
//           'L' as 'x', and make the library of the response file's first
//           line when it could not be opened (a librarian that builds it)
//           'o' output: write byte 0 times 1 MiB of lines of 'O' on
//           standard output, then "OUTPUT END", and exit 0
//           'd' directory: make the directory NEWDIR and exit 0
//           'p' print 8 KiB of lines of 'P' and "BEFORE THE LOOP", then
//           loop for ever
// Records:
//   TAIL.BIN  the command tail, length byte through carriage return
//   SEEN.RSP  a copy of the response file the tail names after "@ "
//   ENV.TXT   its environment's PATH, LIB and BLASTER entries, one a line
//   DOSVER.TXT the DOS version it is told (INT 21h 30h), "6.22"
//   MEM.TXT   the bytes of memory DOS gave it (from its PSP to the
//             segment at PSP:02h), in decimal
//   LIB.TXT   "OPENED" or "MISSING": whether the library path of the
//             response file's first line (up to '/', a blank or the line
//             end) could be opened
// and prints "STANDIN LIBRARIAN RAN" on standard output.
#include "dos/msdos/int21.h"

OBLIST_MSDOS_START(standin_main);

namespace {

using msdos::int21;
using msdos::offset_of;
using msdos::Registers;

volatile const char config[] = "OBLIST-DOSRUN-STANDIN:\0x";

char buffer[0x8000];
char name[128];
char env_text[1024];

char at(unsigned short i) {
    char c;
    __asm__ volatile("movb (%1), %0" : "=q"(c) : "r"(static_cast<unsigned long>(i)) : "memory");
    return c;
}

// A byte of the environment block, whose segment is at PSP:2Ch.
char env_at(unsigned short i) {
    unsigned short segment;
    __asm__ volatile("movw (0x2c), %0" : "=r"(segment) : : "memory");
    char c;
    __asm__ volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                     : "=q"(c)
                     : "r"(segment), "r"(static_cast<unsigned long>(i))
                     : "memory");
    return c;
}

void write_new(const char* file, const void* bytes, unsigned short count) {
    Registers create{0x3C00, 0, 0, offset_of(file), 0, 0};
    if (int21(create)) return;
    Registers write{0x4000, create.ax, count, offset_of(bytes), 0, 0};
    int21(write);
    Registers close{0x3E00, create.ax, 0, 0, 0, 0};
    int21(close);
}

bool starts(unsigned short i, const char* prefix) {
    for (; *prefix != '\0'; ++prefix, ++i)
        if (env_at(i) != *prefix) return false;
    return true;
}

// The PATH, LIB and BLASTER entries of the environment, one a line.
unsigned short environment_lines() {
    unsigned short n = 0;
    unsigned short i = 0;
    while (env_at(i) != '\0') {
        const bool wanted = starts(i, "PATH=") || starts(i, "LIB=") || starts(i, "BLASTER=");
        while (env_at(i) != '\0') {
            if (wanted && n + 2 < sizeof env_text) env_text[n++] = env_at(i);
            ++i;
        }
        ++i;
        if (wanted && n + 2 <= sizeof env_text) {
            env_text[n++] = '\r';
            env_text[n++] = '\n';
        }
    }
    return n;
}

// DOSVER.TXT: the DOS version, MAJOR.MINOR (two digits).
void version_record() {
    Registers r{0x3000, 0, 0, 0, 0, 0};
    int21(r);
    const unsigned char major = static_cast<unsigned char>(r.ax);
    const unsigned char minor = static_cast<unsigned char>(r.ax >> 8);
    const char text[5] = {static_cast<char>('0' + major % 10), '.', static_cast<char>('0' + minor / 10 % 10),
                          static_cast<char>('0' + minor % 10), 0};
    write_new("DOSVER.TXT", text, 4);
}

// MEM.TXT: the bytes from the PSP (DS) to the end of the program's block.
void memory_record() {
    unsigned short psp;
    __asm__ volatile("movw %%ds, %0" : "=r"(psp));
    const unsigned short top = static_cast<unsigned short>(static_cast<unsigned char>(at(2)) |
                                                           static_cast<unsigned char>(at(3)) << 8);
    unsigned long bytes = static_cast<unsigned long>(top - psp) * 16;
    char text[12];
    unsigned short n = sizeof text;
    do {
        text[--n] = static_cast<char>('0' + bytes % 10);
        bytes /= 10;
    } while (bytes != 0);
    write_new("MEM.TXT", text + n, static_cast<unsigned short>(sizeof text - n));
}

// Makes an empty file; false when it exists already (or cannot be made).
bool make_new(const char* file) {
    Registers create{0x5B00, 0, 0, offset_of(file), 0, 0};
    if (int21(create)) return false;
    Registers close{0x3E00, create.ax, 0, 0, 0, 0};
    int21(close);
    return true;
}

[[noreturn]] void exit_with(unsigned char status) {
    for (;;) {
        Registers r{static_cast<unsigned short>(0x4C00 | status), 0, 0, 0, 0, 0};
        int21(r);
    }
}

// The 'm' run: NAME.BEG, the count, NAME.END.
[[noreturn]] void markers(unsigned char count) {
    const unsigned short length = static_cast<unsigned char>(at(0x80));
    unsigned short i = 0x81;
    while (i < 0x81 + length && at(i) == ' ') ++i;
    unsigned short n = 0;
    while (i < 0x81 + length && at(i) != ' ' && at(i) != '\r' && n < 8) name[n++] = at(i++);
    const char begun[] = ".BEG";
    for (unsigned short k = 0; k < sizeof begun; ++k) name[n + k] = begun[k];
    if (!make_new(name)) exit_with(3);
    unsigned long left = count * 100000UL;
    if (left != 0) __asm__ volatile("1: decl %0\n\tjnz 1b" : "+r"(left) : : "cc");
    const char ended[] = ".END";
    for (unsigned short k = 0; k < sizeof ended; ++k) name[n + k] = ended[k];
    exit_with(make_new(name) ? 0 : 4);
}

// The 'c' run: the file the tail's last word names, holding the tail.
[[noreturn]] void compile(unsigned char code) {
    const unsigned short length = static_cast<unsigned char>(at(0x80));
    char tail[128];
    unsigned short start = 0;
    for (unsigned short k = 0; k < length && k < sizeof tail; ++k) {
        tail[k] = at(static_cast<unsigned short>(0x81 + k));
        if (tail[k] == ' ' || tail[k] == '=') start = static_cast<unsigned short>(k + 1);
    }
    unsigned short n = 0;
    for (unsigned short k = start; k < length && n + 1 < sizeof name; ++k) name[n++] = tail[k];
    name[n] = '\0';
    write_new(name, tail, length);
    exit_with(code);
}

void put(const char* bytes, unsigned short count) {
    Registers out{0x4000, 1, count, offset_of(bytes), 0, 0};
    int21(out);
}

// The buffer as lines of 62 `c` and CR LF.
void fill_lines(char c) {
    for (unsigned short k = 0; k < sizeof buffer; ++k)
        buffer[k] = (k % 64) == 62 ? '\r' : (k % 64) == 63 ? '\n' : c;
}

// The 'o' run: `mib` MiB of lines on standard output, then the end line.
[[noreturn]] void output(unsigned char mib) {
    fill_lines('O');
    for (unsigned short block = 0; block < mib * 32U; ++block) put(buffer, sizeof buffer);
    const char end[] = "OUTPUT END\r\n";
    put(end, sizeof end - 1);
    exit_with(0);
}

}  // namespace

extern "C" [[noreturn]] void standin_main() {
    const unsigned char code = static_cast<unsigned char>(config[sizeof config - 3]);
    const char action = config[sizeof config - 2];
    if (action == 'l') __asm__ volatile("1: jmp 1b");
    if (action == 'm') markers(code);
    if (action == 'c') compile(code);
    if (action == 'o') output(code);
    if (action == 'd') {
        const char dir[] = "NEWDIR";
        Registers md{0x3900, 0, 0, offset_of(dir), 0, 0};
        exit_with(int21(md) ? 1 : 0);
    }
    if (action == 'p') {
        const char before[] = "BEFORE THE LOOP\r\n";
        // More than DOSBox's buffer holds: some of it reaches the file now.
        fill_lines('P');
        put(buffer, 8192);
        put(before, sizeof before - 1);
        __asm__ volatile("1: jmp 1b");
    }
    if (action == 'b' && code != 0) {
        unsigned long n = code * 1000000UL;
        __asm__ volatile("1: decl %0\n\tjnz 1b" : "+r"(n) : : "cc");
    }

    unsigned short length = static_cast<unsigned char>(at(0x80));
    if (length > 127) length = 127;
    char tail[130];
    for (unsigned short k = 0; k < length + 2; ++k) tail[k] = at(static_cast<unsigned short>(0x80 + k));
    write_new("TAIL.BIN", tail, static_cast<unsigned short>(length + 2));
    write_new("ENV.TXT", env_text, environment_lines());
    memory_record();
    version_record();

    // The response name: the word after "@" and blanks.
    unsigned short i = 1;
    unsigned short n = 0;
    while (i <= length && tail[i] == ' ') ++i;
    if (i <= length && tail[i] == '@') ++i;
    while (i <= length && tail[i] == ' ') ++i;
    while (i <= length && tail[i] != ' ' && tail[i] != '\r' && n + 1 < sizeof name) name[n++] = tail[i++];
    name[n] = '\0';
    unsigned short got = 0;
    if (n > 0) {
        Registers open{0x3D00, 0, 0, offset_of(name), 0, 0};
        if (!int21(open)) {
            Registers read{0x3F00, open.ax, sizeof buffer, offset_of(buffer), 0, 0};
            if (!int21(read)) got = read.ax;
            Registers close{0x3E00, open.ax, 0, 0, 0, 0};
            int21(close);
            write_new("SEEN.RSP", buffer, got);
        }
    }

    // The library path: the first line up to '/', a blank or its end.
    n = 0;
    for (unsigned short k = 0; k < got && n + 1 < sizeof name; ++k) {
        const char c = buffer[k];
        if (c == '/' || c == ' ' || c == '\r' || c == '\n') break;
        name[n++] = c;
    }
    name[n] = '\0';
    Registers lib{0x3D00, 0, 0, offset_of(name), 0, 0};
    const bool opened = n > 0 && !int21(lib);
    if (opened) {
        Registers close{0x3E00, lib.ax, 0, 0, 0, 0};
        int21(close);
    }
    write_new("LIB.TXT", opened ? "OPENED" : "MISSING", opened ? 6 : 7);
    if (action == 'L' && !opened && n > 0) write_new(name, "LIB", 3);

    const char line[] = "STANDIN LIBRARIAN RAN\r\n";
    Registers out{0x4000, 1, sizeof line - 1, offset_of(line), 0, 0};
    int21(out);
    exit_with(action == 'b' ? 0 : code);
}
