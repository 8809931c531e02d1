// What the compiler expects of a C runtime, and load and execute, in
// assembly: memcpy, memmove, memset, memcmp (called by generated code for
// copies and fills) and msdos_exec.  Every function takes its arguments in
// 32-bit stack slots and returns with retl, as the 16-bit code calls them.
__asm__(
    ".text\n"

    // void* memmove(void* dst, const void* src, size_t n), which serves
    // as memcpy too
    ".globl memmove\n"
    ".globl memcpy\n"
    "memmove:\n"
    "memcpy:\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 12(%esp), %edi\n"
    "    movl 16(%esp), %esi\n"
    "    movl 20(%esp), %ecx\n"
    "    movl %edi, %eax\n"
    "    cmpl %esi, %edi\n"
    "    jbe 1f\n"
    "    leal -1(%esi,%ecx), %esi\n"
    "    leal -1(%edi,%ecx), %edi\n"
    "    std\n"
    "1:  rep movsb\n"
    "    cld\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    retl\n"

    // void* memset(void* dst, int c, size_t n)
    ".globl memset\n"
    "memset:\n"
    "    pushl %edi\n"
    "    movl 8(%esp), %edi\n"
    "    movl 12(%esp), %eax\n"
    "    movl 16(%esp), %ecx\n"
    "    rep stosb\n"
    "    movl 8(%esp), %eax\n"
    "    popl %edi\n"
    "    retl\n"

    // int memcmp(const void* a, const void* b, size_t n)
    ".globl memcmp\n"
    "memcmp:\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 12(%esp), %esi\n"
    "    movl 16(%esp), %edi\n"
    "    movl 20(%esp), %ecx\n"
    "    xorl %eax, %eax\n"
    "    jcxz 2f\n"
    "    repe cmpsb\n"
    "    je 2f\n"
    "    movzbl -1(%esi), %eax\n"
    "    movzbl -1(%edi), %edx\n"
    "    subl %edx, %eax\n"
    "2:  popl %edi\n"
    "    popl %esi\n"
    "    retl\n"

    // unsigned short msdos_exec(const char* path, void* parameter_block):
    // 4B00h with DS:DX the path and ES:BX the parameter block; 0 when the
    // child ran, else the DOS error code.  DOS 2 keeps no register but
    // CS:IP across the call, so SS:SP and the data segments are restored
    // from the code segment.
    ".globl msdos_exec\n"
    "msdos_exec:\n"
    "    pushl %ebp\n"
    "    pushl %ebx\n"
    "    pushl %esi\n"
    "    pushl %edi\n"
    "    movl 20(%esp), %edx\n"
    "    movl 24(%esp), %ebx\n"
    "    pushw %ds\n"
    "    pushw %es\n"
    "    movl %esp, %cs:msdos_exec_esp\n"
    "    movw $0x4b00, %ax\n"
    "    int $0x21\n"
    "    movw %cs, %bx\n"
    "    movw %bx, %ss\n"
    "    movl %cs:msdos_exec_esp, %esp\n"
    "    popw %es\n"
    "    popw %ds\n"
    "    cld\n"
    "    jc 3f\n"
    "    xorl %eax, %eax\n"
    "3:  movzwl %ax, %eax\n"
    "    popl %edi\n"
    "    popl %esi\n"
    "    popl %ebx\n"
    "    popl %ebp\n"
    "    retl\n"

    ".data\n"
    "msdos_exec_esp: .long 0\n"
    ".text\n");
