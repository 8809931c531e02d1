// The console streams of a Windows process.  The program's text is UTF-8:
// on a real console it goes out through WriteConsoleW as its characters,
// so that a name shows as it is, whatever the console's code page;
// redirected, it goes out in the ANSI code page, a character that has no
// exact spelling there as '?'.  Plain ASCII goes out unchanged (the
// program's CR LF stays CR LF).  The banner and the help screen are drawn
// in code page 437; on a real console they show as the characters those
// bytes show, redirected they are the code page 437 bytes.
#include <windows.h>

#include "dos/dos.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace {

HANDLE standard_handle(int handle) {
    const DWORD which = handle == STDERR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    const HANDLE h = GetStdHandle(which);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

bool is_console(HANDLE h) {
    DWORD mode;
    return GetConsoleMode(h, &mode) != 0;
}

// A character that the last write of a stream left incomplete (a line's
// name may come in pieces).
struct Pending {
    char bytes[4];
    text::Size count;
};
Pending pending[3];

// Code page 437 text as UTF-16, the pointers (10h, 11h) as the glyphs they
// show.  False when the system cannot convert or show it before anything
// was written.
bool write_as_characters(HANDLE h, const char* bytes, text::Size count) {
    bool any = false;
    constexpr text::Size CHUNK = 256;
    while (count > 0) {
        const text::Size n = count < CHUNK ? count : CHUNK;
        wchar_t wide[CHUNK];
        const int got = MultiByteToWideChar(437, MB_USEGLYPHCHARS, bytes, static_cast<int>(n), wide,
                                            static_cast<int>(CHUNK));
        DWORD written = 0;
        if (got <= 0 || WriteConsoleW(h, wide, static_cast<DWORD>(got), &written, nullptr) == 0) return any;
        any = true;
        bytes += n;
        count -= n;
    }
    return true;
}

// One character of the program's text for the stream: on a console as
// UTF-16 (a C1 control or a byte that begins no character as '?'),
// redirected as its exact ANSI spelling or '?'.
void put_character(HANDLE h, bool console, const char* s, text::Size n) {
    const win32::Decoded d = win32::decode(s, n);
    const bool shown = d.valid && !(d.code_point >= 0x80UL && d.code_point < 0xA0UL);
    wchar_t wide[3];
    if (shown && win32::to_wide(s, d.bytes, wide, 3)) {
        const text::Size units = wide[1] == L'\0' ? 1 : 2;
        DWORD written = 0;
        if (console) {
            (void)WriteConsoleW(h, wide, static_cast<DWORD>(units), &written, nullptr);
            return;
        }
        char ansi[8];
        text::Size a = 0;
        if (win32::to_ansi(wide, units, ansi, sizeof ansi, &a)) {
            (void)win32::write_all(h, ansi, a);
            return;
        }
    }
    if (console) {
        DWORD written = 0;
        (void)WriteConsoleW(h, L"?", 1, &written, nullptr);
    } else {
        (void)win32::write_all(h, "?", 1);
    }
}

// The program's text for the stream, from the first byte beyond ASCII on.
void put_text(HANDLE h, const char* bytes, text::Size count) {
    const bool console = is_console(h);
    text::Size i = 0;
    while (i < count) {
        text::Size j = i;
        while (j < count && static_cast<unsigned char>(bytes[j]) < 0x80U) ++j;
        if (j > i) (void)win32::write_all(h, bytes + i, j - i);
        if (j == count) return;
        const win32::Decoded d = win32::decode(bytes + j, count - j);
        put_character(h, console, bytes + j, count - j);
        i = j + d.bytes;
    }
}

}  // namespace

void write_console(int handle, const char* bytes, text::Size count) {
    const HANDLE h = standard_handle(handle);
    if (h == nullptr) return;
    Pending& p = pending[handle == STDERR ? 2 : 1];
    // A character cut off by the last write is completed first.
    while (p.count > 0 && count > 0) {
        p.bytes[p.count++] = *bytes++;
        --count;
        if (win32::incomplete_tail(p.bytes, p.count) == 0 || p.count == sizeof p.bytes) {
            put_text(h, p.bytes, p.count);
            p.count = 0;
        }
    }
    const text::Size tail = win32::incomplete_tail(bytes, count);
    put_text(h, bytes, count - tail);
    text::copy(p.bytes, bytes + count - tail, tail);
    p.count = tail;
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    const HANDLE h = standard_handle(handle);
    if (h == nullptr) return;
    if (is_console(h) && write_as_characters(h, bytes, count)) return;
    (void)win32::write_all(h, bytes, count);
}

// No "--help" or "--version" here (dos_platform.h): nothing calls it.
bool write_answer_line(int /*handle*/, const char* /*bytes*/, text::Size /*count*/, bool /*cp437*/) {
    return false;
}

}  // namespace dos
