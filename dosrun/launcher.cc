// L.COM, the DOS side of dosrun: a tiny real-mode program that the runner
// writes into its private directory and DOSBox starts from [autoexec].
// It takes nothing from its own command line, so no batch rule can touch
// what it passes on.  The runner patches the private directory's DOS path
// into `job_dir` below; from that directory the launcher reads
//   JOB    bytes 0-127 the program's DOS path (zero-terminated),
//          bytes 128-255 the command tail (length byte, text, CR),
//          from byte 256 the environment block (NAME=value entries, each
//          zero-terminated, then an empty one)
//   EMPTY  an empty file: the program's standard input, which ends at once
//   GO     empty until the runner lets the program start (one byte)
// and writes
//   START  at once, empty: the DOS side is up
//   BEGUN  empty, just before the program starts, once GO holds a byte
//          and DOSBox has had a few milliseconds to act on what came
//          before (an interrupt that ends it ends it here, before the
//          program has done anything)
//   OUT    the program's standard output and standard error
//   RC     three bytes: 'R', the exit code and the way the program ended
//          (INT 21h 4Dh: AL, AH), or 'E' and the load-and-execute error
//          code (two bytes, low first) when the program did not start.
// It keeps resident only its PSP, its image, its small stack and the
// environment it passes: it moves its stack into its image, reads the
// environment into the paragraphs after it, frees the environment DOS
// gave it and shrinks its block to that before it starts the program.
#include "dos/msdos/int21.h"

// The start-up: bss cleared (OBLIST_MSDOS_START's steps), then the stack
// moved into bss, below the launcher's end, so that shrinking the block
// keeps it.
__asm__(
    ".section .startup,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "    cld\n"
    "    movw $__bss_start, %di\n"
    "    movw $__bss_end, %cx\n"
    "    subw %di, %cx\n"
    "    xorb %al, %al\n"
    "    rep stosb\n"
    "    movl $launcher_stack_end, %esp\n"
    "    xorl %ebp, %ebp\n"
    "    calll launcher_main\n"
    ".text\n");

namespace {

using msdos::ExecBlock;
using msdos::int21;
using msdos::offset_of;
using msdos::Registers;

// The private directory, patched in by the runner after the marker; it
// ends in a backslash.
volatile char job_dir[80] = "DOSRUN-DIRECTORY:";
constexpr unsigned short MARK = 17;

constexpr unsigned short JOB_PATH = 0;
constexpr unsigned short JOB_TAIL = 128;
constexpr unsigned short JOB_HEAD = 256;
// The largest environment block the runner writes (dosrun/job.h).
constexpr unsigned short ENV_MAX = 0x7F00;

// How long DOSBox runs on after GO before the program starts: a few of
// its event loop's passes.
constexpr unsigned long SETTLE_MICRO = 4000;

// The job's path and tail; its environment goes to the paragraphs after
// the launcher's end.
char job[JOB_HEAD];
char name[96];
unsigned char fcb[2][37];

}  // namespace

extern "C" {
alignas(4) char launcher_stack[384];
extern char __bss_end[];
}
__asm__(".globl launcher_stack_end\n.set launcher_stack_end, launcher_stack + 384\n");

namespace {

void path_of(const char* file) {
    unsigned short n = 0;
    for (unsigned short i = MARK; job_dir[i] != '\0' && n + 1 < sizeof name; ++i) name[n++] = job_dir[i];
    for (const char* p = file; *p != '\0' && n + 1 < sizeof name; ++p) name[n++] = *p;
    name[n] = '\0';
}

[[noreturn]] void end(unsigned char code) {
    for (;;) {
        Registers r{static_cast<unsigned short>(0x4C00 | code), 0, 0, 0, 0, 0};
        int21(r);
    }
}

// Creates the file in the private directory with `count` bytes.
void write_new(const char* file, const void* bytes, unsigned short count) {
    path_of(file);
    Registers create{0x3C00, 0, 0, offset_of(name), 0, 0};
    if (int21(create)) return;
    Registers write{0x4000, create.ax, count, offset_of(bytes), 0, 0};
    int21(write);
    Registers close{0x3E00, create.ax, 0, 0, 0, 0};
    int21(close);
}

void write_result(unsigned char kind, unsigned char a, unsigned char b) {
    const unsigned char bytes[3] = {kind, a, b};
    write_new("RC", bytes, 3);
}

// Waits `micro` microseconds of emulated time (the BIOS wait, INT 15h
// 86h); DOSBox runs its event loop once an emulated millisecond, also
// meanwhile.
void wait_micro(unsigned long micro) {
    unsigned short ax = 0x8600;
    unsigned short cx = static_cast<unsigned short>(micro >> 16);
    unsigned short dx = static_cast<unsigned short>(micro);
    __asm__ volatile("int $0x15" : "+a"(ax), "+c"(cx), "+d"(dx) : : "memory", "cc");
}

// Whether GO holds a byte yet.
bool may_go() {
    path_of("GO");
    Registers open{0x3D00, 0, 0, offset_of(name), 0, 0};
    if (int21(open)) return false;
    char byte;
    Registers read{0x3F00, open.ax, 1, offset_of(&byte), 0, 0};
    const bool got = !int21(read) && read.ax == 1;
    Registers close{0x3E00, open.ax, 0, 0, 0, 0};
    int21(close);
    return got;
}

// The handshake with the runner: START, then GO, a few milliseconds in
// which DOSBox acts on any interrupt that came before, then BEGUN.
void handshake() {
    write_new("START", "", 0);
    while (!may_go()) wait_micro(1000);
    wait_micro(SETTLE_MICRO);
    write_new("BEGUN", "", 0);
}

[[noreturn]] void fail(unsigned short error) {
    write_result('E', static_cast<unsigned char>(error), static_cast<unsigned char>(error >> 8));
    end(255);
}

// Opens (or creates) the file and makes it the standard handles from
// `first` to `last`.
void redirect(const char* file, unsigned short function, unsigned short first, unsigned short last) {
    path_of(file);
    Registers open{function, 0, 0, offset_of(name), 0, 0};
    if (int21(open)) fail(open.ax);
    for (unsigned short h = first; h <= last; ++h) {
        Registers dup{0x4600, open.ax, h, 0, 0, 0};
        if (int21(dup)) fail(dup.ax);
    }
    Registers close{0x3E00, open.ax, 0, 0, 0, 0};
    int21(close);
}

// Frees the memory block at `segment` (INT 21h 49h).
void free_block(unsigned short segment) {
    unsigned short ax = 0x4900;
    __asm__ volatile("pushw %%es\n\tmovw %1, %%es\n\tint $0x21\n\tpopw %%es"
                     : "+a"(ax)
                     : "r"(segment)
                     : "memory", "cc");
}

// The segment of the environment DOS gave the launcher (PSP:2Ch).
unsigned short own_environment() {
    unsigned short segment;
    __asm__ volatile("movw (0x2c), %0" : "=r"(segment) : : "memory");
    return segment;
}

}  // namespace

extern "C" [[noreturn]] void launcher_main() {
    handshake();

    // The job: path and tail, then the environment, read to the first
    // paragraph after the launcher's end.
    const unsigned short env_at = static_cast<unsigned short>((offset_of(__bss_end) + 15) & ~15U);
    path_of("JOB");
    Registers open{0x3D00, 0, 0, offset_of(name), 0, 0};
    if (int21(open)) fail(open.ax);
    Registers head{0x3F00, open.ax, JOB_HEAD, offset_of(job), 0, 0};
    if (int21(head)) fail(head.ax);
    Registers rest{0x3F00, open.ax, ENV_MAX, env_at, 0, 0};
    if (int21(rest)) fail(rest.ax);
    Registers close{0x3E00, open.ax, 0, 0, 0, 0};
    int21(close);

    // Resident from here on: the PSP, the launcher and the environment.
    const unsigned short own_env = own_environment();
    if (own_env != 0) free_block(own_env);
    const unsigned long resident = static_cast<unsigned long>(env_at) + rest.ax;
    Registers shrink{0x4A00, static_cast<unsigned short>((resident + 15) / 16), 0, 0, 0, 0};
    if (int21(shrink)) fail(shrink.ax);

    redirect("EMPTY", 0x3D00, 0, 0);
    redirect("OUT", 0x3C00, 1, 2);

    char* tail = job + JOB_TAIL;
    const unsigned short segment = msdos::own_segment();
    Registers parse1{0x2901, 0, 0, 0, offset_of(tail + 1), offset_of(fcb[0])};
    int21(parse1);
    Registers parse2{0x2901, 0, 0, 0, parse1.si, offset_of(fcb[1])};
    int21(parse2);
    const unsigned short env_segment = static_cast<unsigned short>(segment + env_at / 16);
    ExecBlock block{env_segment, offset_of(tail),   segment, offset_of(fcb[0]),
                    segment,     offset_of(fcb[1]), segment};
    const unsigned short error = msdos_exec(job + JOB_PATH, &block);
    if (error != 0) fail(error);
    Registers code{0x4D00, 0, 0, 0, 0, 0};
    int21(code);
    write_result('R', static_cast<unsigned char>(code.ax), static_cast<unsigned char>(code.ax >> 8));
    end(static_cast<unsigned char>(code.ax));
}
