// Files on Windows: the program's handle numbers, devices, attributes,
// the probe of a librarian and whether a program is a DOS program.  Paths
// go to the wide functions as they are (drive letters, backslashes, names
// matched without regard to case).
#include <windows.h>

#include "dos/dos.h"
#include "dos/dos_image.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace win32 {
namespace {

constexpr int FIRST_HANDLE = 5;
HANDLE open_files[4];
constexpr int HANDLE_ROOM = static_cast<int>(sizeof open_files / sizeof open_files[0]);

}  // namespace

int remember(HANDLE h) {
    for (int i = 0; i < HANDLE_ROOM; ++i) {
        if (open_files[i] == nullptr) {
            open_files[i] = h;
            return FIRST_HANDLE + i;
        }
    }
    (void)CloseHandle(h);
    return -1;
}

HANDLE system_handle(int handle) {
    const int i = handle - FIRST_HANDLE;
    if (i < 0 || i >= HANDLE_ROOM) return nullptr;
    return open_files[i];
}

void forget(int handle) {
    const int i = handle - FIRST_HANDLE;
    if (i >= 0 && i < HANDLE_ROOM) open_files[i] = nullptr;
}

// A device is not a directory entry, so it is no file, library or
// librarian here: the system's own full form of such a path is "\\.\NAME".
bool is_device(const wchar_t* path) {
    wchar_t full[MAX_PATH];
    wchar_t* name;
    const DWORD n = GetFullPathNameW(path, MAX_PATH, full, &name);
    return n >= 4 && n < MAX_PATH && full[0] == L'\\' && full[1] == L'\\' && full[2] == L'.' &&
           full[3] == L'\\';
}

bool entry_attributes(const char* path, const wchar_t* wide, DWORD* attributes) {
    if (is_device(wide)) return false;
    const DWORD a = GetFileAttributesW(wide);
    if (a == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (out_of_resources(error)) note_failure("can't look up ", path, error);
        return false;
    }
    *attributes = a;
    return true;
}

// Reads up to `count` bytes at `offset` of the file: how many were read
// (0 when none could be).
DWORD read_at(HANDLE file, unsigned long offset, unsigned char* bytes, DWORD count) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    DWORD got = 0;
    return ReadFile(file, bytes, count, &got, &at) != 0 ? got : 0;
}

bool is_dos_program(HANDLE file, const char* name) {
    unsigned char start[IMAGE_PROBE];
    const DWORD count = read_at(file, 0, start, sizeof start);
    const unsigned long header = new_header_offset(start, count);
    unsigned char signature[4] = {};
    const bool pe = header != 0 && read_at(file, header, signature, sizeof signature) == sizeof signature &&
                    signature[0] == 'P' && signature[1] == 'E' && signature[2] == 0 && signature[3] == 0;
    return is_dos_image(start, count, name, pe);
}

}  // namespace win32

namespace {

constexpr DWORD DOS_ATTRIBUTES = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
static_assert(FILE_ATTRIBUTE_READONLY == ATTR_READ_ONLY && FILE_ATTRIBUTE_HIDDEN == ATTR_HIDDEN &&
                  FILE_ATTRIBUTE_SYSTEM == ATTR_SYSTEM && FILE_ATTRIBUTE_DIRECTORY == ATTR_DIRECTORY &&
                  FILE_ATTRIBUTE_ARCHIVE == ATTR_ARCHIVE,
              "the system's attribute bits are the DOS bits");

}  // namespace

Answer get_attributes(const char* path, unsigned char* attributes) {
    const unsigned noted = win32::failures_noted();
    win32::WidePath wide;
    DWORD a;
    if (!win32::to_wide_path(path, wide) || !win32::entry_attributes(path, wide.text, &a))
        return win32::answer_no(noted);
    *attributes = static_cast<unsigned char>(a & DOS_ATTRIBUTES);
    return Answer::YES;
}

Answer program_present(const char* path) {
    const unsigned noted = win32::failures_noted();
    win32::WidePath wide;
    DWORD a;
    if (!win32::to_wide_path(path, wide) || !win32::entry_attributes(path, wide.text, &a))
        return win32::answer_no(noted);
    return (a & FILE_ATTRIBUTE_DIRECTORY) == 0 ? Answer::YES : Answer::NO;
}

bool response_can_hold(const char* name) {
    win32::WidePath wide;
    if (!win32::to_wide_path(name, wide)) return false;
    text::Size units = 0;
    while (wide.text[units] != L'\0') ++units;
    char ansi[MAX_PATH * 2];
    text::Size n = 0;
    return win32::to_ansi(wide.text, units, ansi, sizeof ansi, &n);
}

// The volume's 8.3 form of the path, where it keeps one.
Answer short_path(const char* path, char* out, text::Size capacity) {
    win32::WidePath wide;
    wchar_t short_form[MAX_PATH];
    if (!win32::to_wide_path(path, wide)) return Answer::NO;
    const DWORD n = GetShortPathNameW(wide.text, short_form, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) {
        const DWORD error = GetLastError();
        if (n != 0 || !win32::out_of_resources(error)) return Answer::NO;
        win32::note_failure("can't look up ", path, error);
        return Answer::FAILED;
    }
    text::Size written = 0;
    return win32::to_utf8(short_form, n, out, capacity, &written) && !text::equal(out, path) ? Answer::YES
                                                                                             : Answer::NO;
}

int open_read(const char* path) {
    win32::WidePath wide;
    if (!win32::to_wide_path(path, wide) || win32::is_device(wide.text)) return -1;
    // Without backup semantics a directory cannot be opened.
    const HANDLE h =
        CreateFileW(wide.text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (!win32::out_of_resources(error)) return -1;
        win32::note_failure("can't open ", path, error);
        return HANDLE_FAILED;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        (void)CloseHandle(h);
        return -1;
    }
    return win32::remember(h);
}

}  // namespace dos
