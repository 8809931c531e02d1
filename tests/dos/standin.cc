// A stand-in librarian for the DOS tests, as a tiny .COM program: it
// writes its command tail (PSP:80h, the length byte through the carriage
// return) to TAIL.BIN in the current directory and exits with the code
// that follows the marker below.  A test that copies the image as
// ZLIB.EXE, ZORLIB.EXE or LIB.EXE patches that byte to choose the code
// (DOS loads a file without an "MZ" header as a .COM image, whatever its
// name).
__asm__(
    ".section .startup,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "    movzwl %sp, %esp\n"
    "    cld\n"
    "    calll standin_main\n"
    ".text\n");

extern "C" {

// The marker, then the exit code byte.
volatile const char standin_exit_code[] = "OBLIST-STANDIN-EXIT:\0";

[[noreturn]] void standin_main() {
    static const char name[] = "TAIL.BIN";
    const unsigned char* tail = reinterpret_cast<const unsigned char*>(0x80);
    unsigned short length;
    __asm__ volatile("movzbw (%1), %0" : "=r"(length) : "r"(tail) : "memory");
    if (length > 127) length = 127;
    unsigned short handle;
    bool carry;
    __asm__ volatile("int $0x21\n\tsetc %1"
                     : "=a"(handle), "=qm"(carry)
                     : "a"(static_cast<unsigned short>(0x3C00)), "c"(static_cast<unsigned short>(0)),
                       "d"(name)
                     : "memory", "cc");
    if (!carry) {
        unsigned short ax = 0x4000;
        __asm__ volatile("int $0x21"
                         : "+a"(ax)
                         : "b"(handle), "c"(static_cast<unsigned short>(length + 2)), "d"(tail)
                         : "memory", "cc");
        ax = 0x3E00;
        __asm__ volatile("int $0x21" : "+a"(ax) : "b"(handle) : "memory", "cc");
    }
    const unsigned short exit = static_cast<unsigned short>(
        0x4C00 | static_cast<unsigned char>(standin_exit_code[sizeof standin_exit_code - 2]));
    for (;;) __asm__ volatile("int $0x21" : : "a"(exit) : "memory");
}

}  // extern "C"
