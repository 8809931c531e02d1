// The console streams of a Windows process.  Bytes go out unchanged with
// WriteFile on the standard handles (no text-mode translation: the
// program's CR LF stays CR LF).  The banner and the help screen are drawn
// in code page 437; on a real console they go out through WriteConsoleW as
// the characters those bytes show, so that the box and the pointers appear
// whatever the console's own code page is.  Redirected, the bytes are
// unchanged.
#include <windows.h>

#include "dos/dos.h"
#include "win32.h"

namespace dos {
namespace {

HANDLE standard_handle(int handle) {
    const DWORD which = handle == STDERR ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE;
    const HANDLE h = GetStdHandle(which);
    return h == INVALID_HANDLE_VALUE ? nullptr : h;
}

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

}  // namespace

void write_console(int handle, const char* bytes, text::Size count) {
    const HANDLE h = standard_handle(handle);
    if (h != nullptr) (void)win32::write_all(h, bytes, count);
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    const HANDLE h = standard_handle(handle);
    if (h == nullptr) return;
    DWORD mode;
    if (GetConsoleMode(h, &mode) != 0 && write_as_characters(h, bytes, count)) return;
    (void)win32::write_all(h, bytes, count);
}

}  // namespace dos
