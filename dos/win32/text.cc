// Text on Windows: UTF-8 (the program's own bytes) to and from UTF-16
// (the system's), the exact spelling of a name in the ANSI code page, and
// how many bytes of that code page a text takes.
#include <windows.h>

#include "dos/dos.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace win32 {
namespace {

bool continuation(unsigned char c) {
    return (c & 0xC0U) == 0x80U;
}

// The bytes of a sequence that begins with `lead`; 0 for a byte that
// begins none.
text::Size sequence_length(unsigned char lead) {
    if (lead < 0x80U) return 1;
    if (lead >= 0xC2U && lead <= 0xDFU) return 2;
    if (lead >= 0xE0U && lead <= 0xEFU) return 3;
    if (lead >= 0xF0U && lead <= 0xF4U) return 4;
    return 0;
}

}  // namespace

Decoded decode(const char* s, text::Size count) {
    const auto* b = reinterpret_cast<const unsigned char*>(s);
    const Decoded bad{0xFFFDUL, 1, false};
    const text::Size n = sequence_length(b[0]);
    if (n == 0 || n > count) return bad;
    if (n == 1) return Decoded{b[0], 1, true};
    unsigned long cp = b[0] & (0x7FU >> n);
    for (text::Size i = 1; i < n; ++i) {
        if (!continuation(b[i])) return bad;
        cp = cp << 6 | (b[i] & 0x3FU);
    }
    // Overlong forms and code points beyond Unicode are no characters.
    const unsigned long least[] = {0, 0, 0x80UL, 0x800UL, 0x10000UL};
    if (cp < least[n] || cp > 0x10FFFFUL) return bad;
    return Decoded{cp, n, true};
}

text::Size incomplete_tail(const char* s, text::Size count) {
    const auto* b = reinterpret_cast<const unsigned char*>(s);
    for (text::Size back = 1; back <= 3 && back <= count; ++back) {
        const unsigned char c = b[count - back];
        if (continuation(c)) continue;
        const text::Size n = sequence_length(c);
        return n > back ? back : 0;
    }
    return 0;
}

bool to_wide(const char* s, text::Size count, wchar_t* out, text::Size capacity) {
    text::Size used = 0;
    for (text::Size i = 0; i < count;) {
        const Decoded d = decode(s + i, count - i);
        if (!d.valid || d.code_point == 0) return false;
        const bool pair = d.code_point >= 0x10000UL;
        if (used + (pair ? 2 : 1) >= capacity) return false;
        if (pair) {
            const unsigned long v = d.code_point - 0x10000UL;
            out[used++] = static_cast<wchar_t>(0xD800UL | (v >> 10));
            out[used++] = static_cast<wchar_t>(0xDC00UL | (v & 0x3FFUL));
        } else {
            out[used++] = static_cast<wchar_t>(d.code_point);
        }
        i += d.bytes;
    }
    if (used >= capacity) return false;
    out[used] = L'\0';
    return true;
}

bool to_wide_path(const char* path, WidePath& out) {
    return to_wide(path, text::length(path), out.text, MAX_PATH);
}

bool to_utf8(const wchar_t* w, text::Size count, char* out, text::Size capacity, text::Size* written) {
    text::Size used = 0;
    for (text::Size i = 0; i < count; ++i) {
        unsigned long cp = static_cast<unsigned short>(w[i]);
        const bool high = cp >= 0xD800UL && cp <= 0xDBFFUL;
        if (high && i + 1 < count) {
            const unsigned long low = static_cast<unsigned short>(w[i + 1]);
            if (low >= 0xDC00UL && low <= 0xDFFFUL) {
                cp = 0x10000UL + ((cp - 0xD800UL) << 10) + (low - 0xDC00UL);
                ++i;
            }
        }
        // A lone surrogate keeps its own three-byte form.
        const text::Size n = cp < 0x80UL ? 1 : cp < 0x800UL ? 2 : cp < 0x10000UL ? 3 : 4;
        if (used + n >= capacity) return false;
        if (n == 1) {
            out[used++] = static_cast<char>(cp);
            continue;
        }
        const unsigned char leads[] = {0, 0, 0xC0U, 0xE0U, 0xF0U};
        out[used++] = static_cast<char>(leads[n] | (cp >> (6 * (n - 1))));
        for (text::Size k = n - 1; k > 0; --k)
            out[used++] = static_cast<char>(0x80UL | ((cp >> (6 * (k - 1))) & 0x3FUL));
    }
    out[used] = '\0';
    *written = used;
    return true;
}

// The system's functions take int counts; the program's texts are far
// shorter.  Without a manifest the ANSI code page is the system's; where
// it is UTF-8 (65001), the conversion takes no best-fit flag and no
// default character, and a lone surrogate fails it.
bool to_ansi(const wchar_t* w, text::Size count, char* out, text::Size capacity, text::Size* written) {
    if (count == 0) {
        *written = 0;
        return true;
    }
    if (count > 0x7FFFFFFFUL || capacity > 0x7FFFFFFFUL) return false;
    const int units = static_cast<int>(count);
    const bool utf8 = GetACP() == CP_UTF8;
    BOOL defaulted = FALSE;
    const int n = utf8 ? WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, w, units, out,
                                             static_cast<int>(capacity), nullptr, nullptr)
                       : WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, w, units, out,
                                             static_cast<int>(capacity), nullptr, &defaulted);
    if (n <= 0 || defaulted != FALSE) return false;
    // Read back, the bytes must give the same text.
    wchar_t back[MAX_PATH];
    if (count > MAX_PATH) return false;
    const int m = MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, MB_ERR_INVALID_CHARS, out, n, back, MAX_PATH);
    if (m != units) return false;
    for (text::Size i = 0; i < count; ++i) {
        if (back[i] != w[i]) return false;
    }
    *written = static_cast<text::Size>(n);
    return true;
}

}  // namespace win32

// A character at a time, so that no text is too long to count: its bytes
// in the ANSI code page where it has an exact spelling there, else one
// (the default character that would stand for it).
text::Size librarian_length(const char* s, text::Size count) {
    text::Size bytes = 0;
    for (text::Size i = 0; i < count;) {
        const text::Size n = win32::decode(s + i, count - i).bytes;
        wchar_t wide[3];
        char ansi[8];
        text::Size spelt = 0;
        text::Size units = 0;
        if (win32::to_wide(s + i, n, wide, sizeof wide / sizeof wide[0])) {
            while (wide[units] != L'\0') ++units;
        }
        const bool exact = units > 0 && win32::to_ansi(wide, units, ansi, sizeof ansi, &spelt);
        bytes += exact ? spelt : 1;
        i += n;
    }
    return bytes;
}

}  // namespace dos
