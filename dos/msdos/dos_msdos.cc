// The DOS services of a real-mode DOS program, through INT 21h.
#include "dos/dos.h"
#include "dos/msdos/int21.h"

using msdos::int21;
using msdos::offset_of;
using msdos::Registers;

namespace dos {
namespace {

constexpr unsigned short ERROR_FILE_NOT_FOUND = 2;
constexpr unsigned short ERROR_INSUFFICIENT_MEMORY = 8;

// Paragraphs of the program's data area at its full size (65,520 bytes).
constexpr unsigned short DATA_AREA_PARAGRAPHS = 4095;

// Whether free_memory has made its one attempt to extend the data area.
bool data_area_extended = false;

// Why the last create, write or close of a file failed (file_error).
Error file_failure = Error::NONE;

// Why the last start was refused: the program's name and the cause, as
// the other builds word it (start_failure_reason).
char start_reason[PATH_CAPACITY + 32] = {};

// The refusal of a file service, its error code in AX, noted.
bool refused(const Registers& r) {
    file_failure = static_cast<Error>(r.ax);
    return false;
}

// Write handle (40h), in parts of at most 32 KB: true when every byte was
// written.  A part written short is followed by the rest; a write that
// makes no progress (a full disk) fails.
bool write_handle(int handle, const char* bytes, text::Size count) {
    while (count > 0) {
        const unsigned short part = count > 0x8000 ? 0x8000 : static_cast<unsigned short>(count);
        Registers r{0x4000, static_cast<unsigned short>(handle), part, offset_of(bytes), 0, 0};
        if (int21(r) || r.ax == 0) return false;
        bytes += r.ax;
        count -= r.ax;
    }
    return true;
}

// The disk transfer area as last set by the program, or nullptr once a
// call that may have moved it (load and execute) has run.
const void* current_dta = nullptr;

void set_dta(const void* area) {
    if (area == current_dta) return;
    Registers r{0x1A00, 0, 0, offset_of(area), 0, 0};
    int21(r);
    current_dta = area;
}

// The size in paragraphs of the program's own memory block, from its
// memory control block just below the PSP.
unsigned short own_block_paragraphs() {
    unsigned short size;
    __asm__ volatile(
        "movw %%cs, %0\n\t"
        "decw %0\n\t"
        "movw %0, %%fs\n\t"
        "movw %%fs:3, %0"
        : "=r"(size)
        :
        : "memory");
    return size;
}

// An unopened file control block.
struct Fcb {
    unsigned char bytes[37];
};

// Parse file name (2901h) from the text at `from` into a cleared FCB;
// returns where the parse ended.
unsigned short parse_into(unsigned short from, Fcb& fcb) {
    Registers r{0x2901, 0, 0, 0, from, offset_of(&fcb)};
    int21(r);
    return r.si;
}

}  // namespace

void start_up() {}

void write_console(int handle, const char* bytes, text::Size count) {
    (void)write_handle(handle, bytes, count);
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    (void)write_handle(handle, bytes, count);
}

void exit_process(int status) {
    Registers r{static_cast<unsigned short>(0x4C00 | (status & 0xFF)), 0, 0, 0, 0, 0};
    for (;;) int21(r);
}

const char* get_env(const char* name) {
    const char* entry = msdos::environment_block();
    while (*entry != '\0') {
        const char* n = name;
        const char* e = entry;
        while (*n != '\0' && *e == *n) {
            ++n;
            ++e;
        }
        if (*n == '\0' && *e == '=') return e + 1;
        while (*entry != '\0') ++entry;
        ++entry;
    }
    return nullptr;
}

Answer get_attributes(const char* path, unsigned char* attributes) {
    Registers r{0x4300, 0, 0, offset_of(path), 0, 0};
    if (int21(r)) return Answer::NO;
    *attributes = static_cast<unsigned char>(r.cx);
    return Answer::YES;
}

int open_read(const char* path) {
    Registers r{0x3D00, 0, 0, offset_of(path), 0, 0};
    return int21(r) ? -1 : r.ax;
}

// One program runs at a time: the name alone tells the file, and nothing
// else can have put another entry under it.
int create_file(const char* path, FileIdentity* /*identity*/) {
    Registers r{0x3C00, 0, 0, offset_of(path), 0, 0};
    if (!int21(r)) return r.ax;
    (void)refused(r);
    return -1;
}

void complete_file(int /*handle*/) {}

// A write that wrote fewer bytes than asked found the disk full; a
// refused one says why.
bool write_file(int handle, const char* bytes, text::Size count) {
    while (count > 0) {
        const unsigned short part = count > 0x8000 ? 0x8000 : static_cast<unsigned short>(count);
        Registers r{0x4000, static_cast<unsigned short>(handle), part, offset_of(bytes), 0, 0};
        if (int21(r)) return refused(r);
        if (r.ax < part) {
            file_failure = Error::DISK_FULL;
            return false;
        }
        bytes += r.ax;
        count -= r.ax;
    }
    return true;
}

bool close_file(int handle) {
    Registers r{0x3E00, static_cast<unsigned short>(handle), 0, 0, 0, 0};
    return !int21(r) || refused(r);
}

Error file_error() {
    return file_failure;
}

void delete_created_file(const char* path, const FileIdentity& /*identity*/) {
    Registers r{0x4100, 0, 0, offset_of(path), 0, 0};
    int21(r);
}

LockResult lock_current_directory(bool /*wait*/) {
    return LockResult::TAKEN;
}

// The record is the disk transfer area of its search; it is set again
// before a step when another area was set since, or load and execute ran.
// A volume label (attribute 08h), which the all-entries mask admits, is no
// file: the search passes over it.
Answer find_first(const char* spec, unsigned char mask, FindRecord* record) {
    set_dta(record);
    Registers r{0x4E00, 0, mask, offset_of(spec), 0, 0};
    if (int21(r)) return Answer::NO;
    return (record->attribute & ATTR_VOLUME) == 0 ? Answer::YES : find_next(record);
}

// Find next (4Fh) takes no argument but the DTA and changes AX alone.
Answer find_next(FindRecord* record) {
    for (;;) {
        set_dta(record);
        unsigned short ax = 0x4F00;
        bool carry;
        __asm__ volatile("int $0x21\n\tsetc %0" : "=qm"(carry), "+a"(ax) : : "memory", "cc");
        if (carry) return Answer::NO;
        if ((record->attribute & ATTR_VOLUME) == 0) return Answer::YES;
    }
}

void find_end(FindRecord* /*record*/) {}

// Find first and find next refuse alike for no match, a missing directory
// and a malformed spec; the search never tells of an unreadable one.
bool find_unreadable(const FindRecord* /*record*/) {
    return false;
}

// The kernel's services never answer FAILED: there is no reason to give.
const char* failure_reason() {
    return "";
}

FreeMemory free_memory() {
    if (!data_area_extended) {
        data_area_extended = true;
        if (own_block_paragraphs() < DATA_AREA_PARAGRAPHS) {
            Registers r{0x4A00, DATA_AREA_PARAGRAPHS, 0, 0, 0, 0};  // ES: the PSP
            int21(r);
        }
    }
    Registers r{0x4800, 0xFFFF, 0, 0, 0, 0};
    if (int21(r)) {
        return r.ax == ERROR_INSUFFICIENT_MEMORY ? static_cast<FreeMemory>(r.bx) * 16 : 0;
    }
    // Granted: release the block at once (ES = its segment for 49h).
    const unsigned short block = r.ax;
    unsigned short ax = 0x4900;
    __asm__ volatile(
        "pushw %%es\n\t"
        "movw %1, %%es\n\t"
        "int $0x21\n\t"
        "popw %%es"
        : "+a"(ax)
        : "r"(block)
        : "memory", "cc");
    return static_cast<FreeMemory>(0xFFFF) * 16;
}

// A single-user system: every program found may run, and no other user
// can reach the current directory.
ProgramTrust program_trust(const char* /*path*/) {
    return ProgramTrust::TRUSTED;
}

bool current_directory_open_to_others() {
    return false;
}

Answer program_present(const char* path) {
    FindRecord record;
    return find_first(path, FIND_FILES, &record);
}

StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    const unsigned short segment = msdos::own_segment();
    Fcb fcb1{};
    Fcb fcb2{};
    const unsigned short text = offset_of(tail.text);
    parse_into(parse_into(text, fcb1), fcb2);
    msdos::ExecBlock block{0,       offset_of(&tail), segment, offset_of(&fcb1),
                           segment, offset_of(&fcb2), segment};
    const unsigned short error = msdos_exec(path, &block);
    current_dta = nullptr;  // the child had its own
    if (error == ERROR_FILE_NOT_FOUND) return StartResult::NOT_FOUND;
    if (error != 0) {
        text::Builder b = text::builder(start_reason, sizeof start_reason);
        text::append(b, argv[0]);
        text::append(b, ": ");
        text::append(b, error_text(static_cast<Error>(error)));
        return StartResult::REFUSED;
    }
    Registers r{0x4D00, 0, 0, 0, 0, 0};
    int21(r);
    *status = r.ax;
    return StartResult::RAN;
}

// Programs run as themselves, and the search gives DOS names only.
Answer program_runs_emulated(const char* /*path*/) {
    return Answer::NO;
}

void name_for_dos_program(const char* /*path*/) {}

Answer dos_form_for_dos_program(const char* path, char* out, text::Size capacity) {
    text::Builder b = text::builder(out, capacity);
    text::append(b, path);
    return b.overflow ? Answer::NO : Answer::YES;
}

bool reads_as_other_file(const FindRecord* /*record*/) {
    return false;
}

const char* start_failure_reason() {
    return start_reason;
}

void pass_on_interrupt(int /*status*/) {}

bool response_can_hold(const char* /*name*/) {
    return true;
}

// Every name is its own short form.
Answer short_path(const char* /*path*/, char* /*out*/, text::Size /*capacity*/) {
    return Answer::NO;
}

// No "--help" or "--version" here (dos_platform.h): nothing calls it.
bool write_answer_line(int /*handle*/, const char* /*bytes*/, text::Size /*count*/, bool /*cp437*/) {
    return false;
}

}  // namespace dos
