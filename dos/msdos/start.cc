// The start-up of the DOS program: from the program segment prefix to
// main(argc, argv), and the end of the process.
//
// A .COM program is loaded at offset 100h of one segment that holds code,
// data, bss and stack (CS = DS = ES = SS = the PSP's segment), and owns all
// free memory at load.
#include "dos/dos.h"
#include "dos/msdos/command_line.h"
#include "dos/msdos/int21.h"

OBLIST_MSDOS_START(msdos_start_up);

// The driver's entry point (driver/main.cc).  In a freestanding build it
// is an ordinary function, called here like any other.
int main(int argc, char** argv);

namespace {

// The environment block, copied into the program's segment.  Entries that
// do not fit whole are left out.
constexpr unsigned ENVIRONMENT_CAPACITY = 4096;
char environment[ENVIRONMENT_CAPACITY];

// Offsets in the program segment prefix.
constexpr unsigned short PSP_ENVIRONMENT = 0x2C;
constexpr unsigned short PSP_TAIL = 0x80;

// The arguments, split from the command tail.
msdos::CommandLine command_line;

char program_name[] = "OBLIST";

unsigned char near_byte(unsigned short offset) {
    unsigned char v;
    __asm__ volatile("movb (%1), %0" : "=q"(v) : "r"(static_cast<unsigned long>(offset)) : "memory");
    return v;
}

unsigned short near_word(unsigned short offset) {
    unsigned short v;
    __asm__ volatile("movw (%1), %0" : "=r"(v) : "r"(static_cast<unsigned long>(offset)) : "memory");
    return v;
}

unsigned char far_byte(unsigned short segment, unsigned short offset) {
    unsigned char v;
    __asm__ volatile("movw %1, %%fs\n\tmovb %%fs:(%2), %0"
                     : "=q"(v)
                     : "r"(segment), "r"(static_cast<unsigned long>(offset))
                     : "memory");
    return v;
}

// Shrinks the program's block to 64 KB (4096 paragraphs), so that a child
// process can be given memory.  When less was given at load, the block
// stays as it is.
void shrink_block() {
    msdos::Registers r{0x4A00, 0x1000, 0, 0, 0, 0};
    msdos::int21(r);
}

// Copies the environment block at PSP:2Ch, entry by entry.
void copy_environment() {
    const unsigned short segment = near_word(PSP_ENVIRONMENT);
    unsigned used = 0;  // bytes of whole entries copied
    if (segment != 0) {
        unsigned short from = 0;
        for (;;) {
            if (far_byte(segment, from) == '\0') break;  // the empty entry ends the block
            unsigned n = 0;
            bool fits = true;
            for (;;) {
                const char c = static_cast<char>(far_byte(segment, static_cast<unsigned short>(from + n)));
                if (used + n + 1 < ENVIRONMENT_CAPACITY) environment[used + n] = c;
                else fits = false;
                ++n;
                if (c == '\0' || from + n >= 0x8000) break;
            }
            if (!fits || environment[used + n - 1] != '\0') break;
            used += n;
            from = static_cast<unsigned short>(from + n);
        }
    }
    environment[used] = '\0';
}

// Splits the command tail at PSP:80h into arguments.  Returns the
// argument count, argument 0 included.
int split_tail() {
    char tail[msdos::TAIL_MAX];
    unsigned length = near_byte(PSP_TAIL);
    if (length > msdos::TAIL_MAX) length = msdos::TAIL_MAX;
    for (unsigned i = 0; i < length; ++i) {
        tail[i] = static_cast<char>(near_byte(static_cast<unsigned short>(PSP_TAIL + 1 + i)));
    }
    return msdos::split_command_tail(tail, length, program_name, command_line);
}

}  // namespace

const char* msdos::environment_block() {
    return environment;
}

extern "C" {

// Called by _start: prepares memory, the environment and the arguments,
// runs main and ends the process with its status.
[[noreturn]] void msdos_start_up() {
    shrink_block();
    copy_environment();
    // Every argument of the tail reaches main: the list holds as many as
    // 127 bytes can carry.
    const int count = split_tail();
    dos::exit_process(main(count, command_line.arguments));
}

}  // extern "C"
