// INT 21h from C++ in the single segment of a .COM program.
#ifndef OBLIST_DOS_MSDOS_INT21_H
#define OBLIST_DOS_MSDOS_INT21_H

namespace msdos {

// The registers of one DOS call, before and after it.
struct Registers {
    unsigned short ax, bx, cx, dx, si, di;
};

// Calls INT 21h; true when DOS refused (carry set), with the error code in
// ax.  DS and ES are the program's own segment, so a near pointer's value
// is its offset there.
inline bool int21(Registers& r) {
    bool carry;
    __asm__ volatile("int $0x21\n\tsetc %0"
                     : "=qm"(carry), "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di)
                     :
                     : "memory", "cc");
    return carry;
}

// The offset of an object in the program's segment.
inline unsigned short offset_of(const void* p) {
    return static_cast<unsigned short>(reinterpret_cast<unsigned long>(p));
}

// The program's segment (CS = DS = ES = SS in a .COM program).
inline unsigned short own_segment() {
    unsigned short s;
    __asm__("movw %%cs, %0" : "=r"(s));
    return s;
}

// The parameter block of load and execute (4B00h).
struct ExecBlock {
    unsigned short environment;  // 0: a copy of the program's environment
    unsigned short tail_offset, tail_segment;
    unsigned short fcb1_offset, fcb1_segment;
    unsigned short fcb2_offset, fcb2_segment;
};

}  // namespace msdos

// Load and execute (4B00h), in dos/msdos/runtime.cc: 0 when the child ran,
// else the DOS error code.
extern "C" unsigned short msdos_exec(const char* path, void* parameter_block);

namespace msdos {

// The first instructions of a .COM program, calling `entry` (an extern "C"
// function that does not return).  The generated code addresses the stack
// through ESP, whose upper half DOS does not promise to clear, so that
// comes first; then bss is cleared.
#define OBLIST_MSDOS_START(entry)              \
    __asm__(                                   \
        ".section .startup,\"ax\",@progbits\n" \
        ".globl _start\n"                      \
        "_start:\n"                            \
        "    movzwl %sp, %esp\n"               \
        "    xorl %ebp, %ebp\n"                \
        "    cld\n"                            \
        "    movw $__bss_start, %di\n"         \
        "    movw $__bss_end, %cx\n"           \
        "    subw %di, %cx\n"                  \
        "    xorb %al, %al\n"                  \
        "    rep stosb\n"                      \
        "    calll " #entry                    \
        "\n"                                   \
        ".text\n")

// The copy of the environment block that the start-up made: entries
// "NAME=value", each zero-terminated, then an empty entry.
const char* environment_block();

}  // namespace msdos

#endif
