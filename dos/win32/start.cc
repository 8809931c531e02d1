// The start of oblist.exe and the end of its process: the command line
// and the environment read as UTF-16 and kept as UTF-8, the standard
// handles made safe, the failures that end a run for want of a resource.
#include <windows.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "text/text.h"
#include "win32.h"

// The driver's entry point (driver/main.cc), called here with the
// arguments as UTF-8.  This file is compiled freestanding, where main is
// an ordinary function.
int main(int argc, char** argv);

namespace dos {
namespace win32 {
namespace {

// The environment block as UTF-8: "NAME=value" entries, each ended by a
// zero byte, the block by an empty entry.
char* environment;

// How many times a service could not answer, and why the last did not.
unsigned failures;
char failure_line[512];

// The start itself cannot go on (the command line or the environment
// cannot be read): the reason, and status 250, before anything else.
[[noreturn]] void start_failed(const char* what, DWORD error) {
    note_failure(what, nullptr, error);
    write_console(STDERR, "OBLIST: ", 8);
    write_console(STDERR, failure_line, text::length(failure_line));
    write_console(STDERR, "\r\n", 2);
    ExitProcess(250);  // the run could not make its response file
}

// Every block of UTF-16 text as UTF-8 in room of its own.
char* utf8_copy(const wchar_t* w, text::Size count, const char* what) {
    const text::Size room = count * UTF8_PER_UNIT + 1;
    char* out = static_cast<char*>(allocate(room, what, nullptr));
    if (out == nullptr) start_failed(what, ERROR_NOT_ENOUGH_MEMORY);
    text::Size written = 0;
    (void)to_utf8(w, count, out, room, &written);  // the room always suffices
    return out;
}

text::Size wide_length(const wchar_t* w) {
    text::Size n = 0;
    while (w[n] != L'\0') ++n;
    return n;
}

void read_environment() {
    wchar_t* block = GetEnvironmentStringsW();
    if (block == nullptr) start_failed("can't read the environment", GetLastError());
    text::Size units = 0;
    while (block[units] != L'\0') units += wide_length(block + units) + 1;
    // Zeros inside the block are kept: the UTF-8 form ends its entries alike.
    environment = utf8_copy(block, units + 1, "can't read the environment");
    (void)FreeEnvironmentStringsW(block);
}

// A standard handle that is not open (its value may be given to a file
// the program opens later) is replaced by a handle on NUL, so that no
// line of the program's can reach such a file.
void guard_standard_handle(DWORD which, DWORD access) {
    const HANDLE h = GetStdHandle(which);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_SUCCESS);
        if (GetFileType(h) != FILE_TYPE_UNKNOWN || GetLastError() == ERROR_SUCCESS) return;
    }
    const HANDLE nul =
        CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    (void)SetStdHandle(which, nul == INVALID_HANDLE_VALUE ? nullptr : nul);
}

}  // namespace

bool out_of_resources(DWORD error) {
    switch (error) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_TOO_MANY_OPEN_FILES:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_NONPAGED_SYSTEM_RESOURCES:
    case ERROR_PAGED_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
    case ERROR_PAGEFILE_QUOTA:
    case ERROR_COMMITMENT_LIMIT:
    case ERROR_NOT_ENOUGH_QUOTA: return true;
    default: return false;
    }
}

dos::Error dos_error_of(DWORD error) {
    using dos::Error;
    switch (error) {
    case ERROR_FILE_NOT_FOUND: return Error::FILE_NOT_FOUND;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BAD_PATHNAME: return Error::PATH_NOT_FOUND;
    case ERROR_TOO_MANY_OPEN_FILES: return Error::TOO_MANY_OPEN_FILES;
    case ERROR_ACCESS_DENIED:
    case ERROR_CANNOT_MAKE: return Error::ACCESS_DENIED;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_PAGEFILE_QUOTA:
    case ERROR_COMMITMENT_LIMIT:
    case ERROR_NOT_ENOUGH_QUOTA: return Error::INSUFFICIENT_MEMORY;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH: return Error::INVALID_FORMAT;
    case ERROR_INVALID_DRIVE: return Error::INVALID_DRIVE;
    case ERROR_WRITE_PROTECT: return Error::WRITE_PROTECTED;
    case ERROR_NOT_READY: return Error::NOT_READY;
    case ERROR_WRITE_FAULT: return Error::WRITE_FAULT;
    case ERROR_READ_FAULT: return Error::READ_FAULT;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return Error::SHARING_VIOLATION;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL: return Error::DISK_FULL;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Error::FILE_EXISTS;
    default: return Error::GENERAL_FAILURE;
    }
}

void reason_text(DWORD error, char* out, text::Size capacity) {
    text::Builder b = text::builder(out, capacity);
    text::append(b, dos::error_text(dos_error_of(error)));
}

void note_failure(const char* what, const char* name, DWORD error) {
    ++failures;
    char reason[256];
    reason_text(error, reason, sizeof reason);
    text::Builder b = text::builder(failure_line, sizeof failure_line);
    text::append(b, what);
    // A long name is cut: the reason must fit.
    constexpr text::Size NAME_SHOWN = 300;
    for (text::Size i = 0; name != nullptr && name[i] != '\0' && i < NAME_SHOWN; ++i)
        text::append_char(b, shown_char(name[i]));
    text::append(b, ": ");
    text::append(b, reason[0] != '\0' ? reason : "the system gives no reason");
}

Answer answer_no(unsigned noted) {
    return failures != noted ? Answer::FAILED : Answer::NO;
}

unsigned failures_noted() {
    return failures;
}

void* allocate(text::Size bytes, const char* what, const char* name) {
    void* p = HeapAlloc(GetProcessHeap(), 0, bytes);
    if (p == nullptr) note_failure(what, name, ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

void* reallocate(void* block, text::Size bytes, const char* what, const char* name) {
    if (block == nullptr) return allocate(bytes, what, name);
    void* p = HeapReAlloc(GetProcessHeap(), 0, block, bytes);
    if (p == nullptr) note_failure(what, name, ERROR_NOT_ENOUGH_MEMORY);
    return p;
}

void release(void* block) {
    if (block != nullptr) (void)HeapFree(GetProcessHeap(), 0, block);
}

}  // namespace win32

void start_up() {
    win32::guard_standard_handle(STD_INPUT_HANDLE, GENERIC_READ);
    win32::guard_standard_handle(STD_OUTPUT_HANDLE, GENERIC_WRITE);
    win32::guard_standard_handle(STD_ERROR_HANDLE, GENERIC_WRITE);
    // No dialog box for a drive without a disk or an unreadable one along
    // PATH or LIB: the call fails as any other would.
    win32::caller_error_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    (void)SetErrorMode(win32::caller_error_mode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    win32::read_environment();
}

const char* failure_reason() {
    return win32::failure_line;
}

void exit_process(int status) {
    ExitProcess(static_cast<UINT>(status & 0xFF));
}

// Names are matched as Windows matches them, without regard to case
// (Windows spells the search path "Path"); the first entry wins.
const char* get_env(const char* name) {
    const char* env = win32::environment;
    if (env == nullptr) return nullptr;
    for (const char* entry = env; *entry != '\0'; entry += text::length(entry) + 1) {
        // An entry may begin with '=' (the current directory of a drive,
        // "=C:=C:\..."): its name runs to the next '='.
        text::Size i = 0;
        while (name[i] != '\0' && text::upper(entry[i]) == text::upper(name[i])) ++i;
        if (name[i] == '\0' && i > 0 && entry[i] == '=') return entry + i + 1;
    }
    return nullptr;
}

}  // namespace dos

// The command line as UTF-16, split by the C runtime's rules (those of
// every Windows program's argument splitting), each argument as UTF-8.
int wmain(int argc, wchar_t** argv) {
    char** args = static_cast<char**>(dos::win32::allocate(
        (static_cast<text::Size>(argc) + 1) * sizeof(char*), "can't read the command line", nullptr));
    for (int i = 0; i < argc; ++i)
        args[i] =
            dos::win32::utf8_copy(argv[i], dos::win32::wide_length(argv[i]), "can't read the command line");
    args[argc] = nullptr;
    return main(argc, args);
}
