/* A small MZ .EXE laid out as a .COM image: a 32-byte header whose
   initial CS and SS are the program segment prefix's own segment (FFF0h
   paragraphs before the load segment, taken modulo 64 KB), IP 100h and SP
   FFFEh, no relocations, so that the code runs as in a .COM, in one
   64 KB segment that the header's minimum allocation provides. */
ENTRY(_start)
SECTIONS
{
    . = 0xE0;
    .mz : {
        SHORT(0x5A4D)
        SHORT((__image_end - 0xE0) % 512)
        SHORT((__image_end - 0xE0 + 511) / 512)
        SHORT(0)
        SHORT(2)
        SHORT(0x1000)
        SHORT(0xFFFF)
        SHORT(0xFFF0)
        SHORT(0xFFFE)
        SHORT(0)
        SHORT(0x100)
        SHORT(0xFFF0)
        SHORT(0x1C)
        SHORT(0)
        LONG(0)
    }
    . = 0x100;
    .text : { *(.startup) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.*) *(.ctors .ctors.*) }
    __image_end = .;
    __bss_start = .;
    .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
    __bss_end = .;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(SIZEOF(.mz) == 32, "the header takes two paragraphs")
ASSERT(SIZEOF(.init_array) == 0, "no global may need a constructor: nothing runs .init_array")
ASSERT(__bss_end <= 0xE000, "code, data and bss leave too little of the segment for the stack")
