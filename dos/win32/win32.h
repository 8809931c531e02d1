// What the rooms of the Win32 backend share.  The program's own bytes on
// Windows are UTF-8: the command line, the environment and every name the
// system gives are read as UTF-16 and turned into UTF-8, which keeps every
// character exactly and in which no byte of a character beyond ASCII is a
// '\', ';', '"', '.' or any other byte the DOS rules look at.  Every path
// goes back to the system as UTF-16 through the wide functions; only the
// response file's bytes are the system's ANSI code page (files.cc).
#ifndef OBLIST_DOS_WIN32_WIN32_H
#define OBLIST_DOS_WIN32_WIN32_H

#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include "dos/dos.h"
#include "text/text.h"

namespace dos {
namespace win32 {

// True when every byte was written.
inline bool write_all(HANDLE h, const char* bytes, text::Size count) {
    while (count > 0) {
        const DWORD chunk = count > 0x40000000UL ? 0x40000000UL : static_cast<DWORD>(count);
        DWORD written = 0;
        if (WriteFile(h, bytes, chunk, &written, nullptr) == 0 || written == 0) return false;
        bytes += written;
        count -= written;
    }
    return true;
}

// ---- Text (text.cc) ----

// A path for the wide functions: at most MAX_PATH units, the terminator
// included.
struct WidePath {
    wchar_t text[MAX_PATH];
};

// The next character of UTF-8 text: its code point and its bytes.  A byte
// that begins no valid sequence (or a sequence cut off by the end) is a
// character of one byte whose code point is 0xFFFD.  A surrogate's own
// three-byte form is read as that surrogate, so that a name the system
// gave with a lone surrogate is kept exactly.
struct Decoded {
    unsigned long code_point;
    text::Size bytes;
    bool valid;
};
Decoded decode(const char* s, text::Size count);

// Whether the bytes at s end inside a character that the next bytes may
// complete: how many of its bytes are there (0 when none).
text::Size incomplete_tail(const char* s, text::Size count);

// `count` bytes of UTF-8 as UTF-16, ended by a zero: false when they are
// not valid UTF-8, hold a zero, or do not fit `capacity` units.
bool to_wide(const char* s, text::Size count, wchar_t* out, text::Size capacity);
// A path; false also for one longer than MAX_PATH - 1 units.
bool to_wide_path(const char* path, WidePath& out);

// UTF-16 units as UTF-8, ended by a zero byte: the bytes written (the
// zero not counted), or false when they do not fit `capacity` bytes.
bool to_utf8(const wchar_t* w, text::Size count, char* out, text::Size capacity, text::Size* written);
// Bytes of UTF-8 that `count` units of UTF-16 take at most.
constexpr text::Size UTF8_PER_UNIT = 3;

// The UTF-16 text in the system's ANSI code page, the one a librarian
// without a manifest reads the response file with: true only when it
// converts exactly (no best fit, no default character, the same text when
// read back), the bytes then at `out` (not ended by a zero).
bool to_ansi(const wchar_t* w, text::Size count, char* out, text::Size capacity, text::Size* written);

// ---- Failures (start.cc) ----

// Whether a system error code says that the system ran out of a resource
// (memory, handles): such a failure is never read as an absent file.
bool out_of_resources(DWORD error);

// Notes that a service could not answer: a system call failed for want
// of a resource, an allocation failed, or a directory's read failed after
// it began.  The failure gives failure_reason's line from now on: `what`,
// then `name` when not nullptr (each byte as a console line shows it),
// then the system's reason.  The step gives up as for an absent entry or
// the end of the matches, and the service of dos.h that it served answers
// FAILED.
void note_failure(const char* what, const char* name, DWORD error);

// How many failures were noted so far, and the answer of a service that
// found nothing: NO, or FAILED when a failure was noted since the count
// was `noted`.
unsigned failures_noted();
Answer answer_no(unsigned noted);

// The cause of a system error code as DOS reports it (dos_error.h): the
// codes below 90 that Windows shares with DOS are those causes, and the
// others that the program meets are mapped onto them.
dos::Error dos_error_of(DWORD error);

// The reason for an error code, one line without its line end: the text
// that every build shows for its cause (dos::error_text of dos_error_of).
void reason_text(DWORD error, char* out, text::Size capacity);

// Room from the process heap; nullptr, noted as a failure of `what`
// `name`, when there is none.
void* allocate(text::Size bytes, const char* what, const char* name);
void* reallocate(void* block, text::Size bytes, const char* what, const char* name);
void release(void* block);

// ---- Files (files.cc) ----

// The files the program holds open, by its own handle numbers (as DOS
// numbers them, from 5): the probe of a librarian and the response file.
int remember(HANDLE h);            // -1 (the handle closed) when there is no room
HANDLE system_handle(int handle);  // nullptr for a number not in use
void forget(int handle);

// Whether the path names a device (NUL, CON, AUX, COM1, ...), which
// Windows finds in every directory, with any extension.
bool is_device(const wchar_t* path);

// The attributes of an existing entry that is not a device (`wide` is
// `path` as UTF-16): false when there is none (a failure for want of a
// resource ends the run).
bool entry_attributes(const char* path, const wchar_t* wide, DWORD* attributes);

// Whether the open file (readable), whose file name is `name`, is a DOS
// program (dos/dos_image.h), which 64-bit Windows cannot run; false when
// its start cannot be read.
bool is_dos_program(HANDLE file, const char* name);

// ---- Lock (lock.cc) ----

// The user's token information of one kind, in `room`; nullptr when the
// system does not give it.
void* token_information(TOKEN_INFORMATION_CLASS kind, void* room, DWORD size);

// Room for the TOKEN_USER of the process.
struct TokenUserRoom {
    alignas(8) unsigned char bytes[256];
};

// Whether the object of the handle (opened with READ_CONTROL) belongs to
// the user this process runs as.
bool belongs_to_user(HANDLE object, SE_OBJECT_TYPE type);

// ---- Program trust (program_trust.cc) ----

// A program file held open from its judgment to its start, shared for
// reading alone: the entry, and where the entry is a link, the file it
// names.  INVALID_HANDLE_VALUE where nothing is held.
struct HeldProgram {
    HANDLE entry;
    HANDLE file;
};

// Opens and judges the program at `path` as start_program starts it: a
// program whose folder is the current one is held, with the verdict on
// it in *trust; any other program (or every one, with OBLIST_TRUST_CWD)
// is TRUSTED and nothing is held.  False, with the system's error, when
// the program cannot be opened or its security descriptor read.
bool hold_program(const char* path, HeldProgram& held, ProgramTrust* trust, DWORD* error);
void release_program(HeldProgram& held);

// ---- Program start (program_start.cc) ----

// The error mode the program was started with; the librarian gets it back.
extern UINT caller_error_mode;

}  // namespace win32
}  // namespace dos

#endif
