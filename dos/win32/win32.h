// Helpers that the Win32 backend's files share.
#ifndef OBLIST_DOS_WIN32_WIN32_H
#define OBLIST_DOS_WIN32_WIN32_H

#include <windows.h>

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

}  // namespace win32
}  // namespace dos

#endif
