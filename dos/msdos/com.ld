/* A flat .COM image: loaded at offset 100h of its segment, the start-up
   first, then code, constant data and data; bss follows in memory only
   and is cleared by the start-up. */
ENTRY(_start)
SECTIONS
{
    . = 0x100;
    .text : { *(.startup) *(.text .text.*) }
    .rodata : { *(.rodata .rodata.*) }
    .data : { *(.data .data.*) }
    .init_array : { *(.init_array .init_array.*) *(.ctors .ctors.*) }
    __bss_start = .;
    .bss (NOLOAD) : { *(.bss .bss.*) *(COMMON) }
    __bss_end = .;
    /DISCARD/ : { *(.comment) *(.note*) *(.eh_frame*) }
}
ASSERT(SIZEOF(.init_array) == 0, "no global may need a constructor: nothing runs .init_array")
ASSERT(__bss_end <= 0xE000, "code, data and bss leave too little of the segment for the stack")
