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

// The copy of the environment block that the start-up made: entries
// "NAME=value", each zero-terminated, then an empty entry.
const char* environment_block();

}  // namespace msdos

#endif
