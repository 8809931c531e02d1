// The librarian's start on Windows: CreateProcessW from the path found,
// as the application name, with a program of the current folder judged
// and held open until it has started (program_trust.cc), the 32-bit exit
// codes, the Ctrl-C end passed on, the free-memory figure.  A DOS
// program, which 64-bit Windows cannot run, is told by its content and
// not started.
#include <windows.h>

#include "dos/dos.h"
#include "dos/dos_name.h"
#include "text/text.h"
#include "win32.h"

namespace dos {

namespace win32 {
UINT caller_error_mode;
}  // namespace win32

namespace {

// The completion status DOS gives an end by Ctrl-C or Ctrl-Break, which
// Windows reports as the exit code CONTROL_C_EXIT (0xC000013A).
constexpr int CONTROL_C_STATUS = 256;

// The librarian's exit code, for the pass-on of a Ctrl-C end.
DWORD librarian_code;

// Why the last start failed: the program's name and what the system says.
char start_reason[512];

// Notes the system's text for `error` after the program's name, its
// insert %1 read as the program.
void note_reason(const char* program, DWORD error) {
    char said[400];
    win32::reason_text(error, said, sizeof said);
    text::Builder b = text::builder(start_reason, sizeof start_reason);
    text::append(b, program);
    text::append(b, ": ");
    if (said[0] == '\0') text::append(b, "the system gives no reason");
    for (text::Size i = 0; said[i] != '\0'; ++i) {
        if (said[i] == '%' && said[i + 1] == '1') {
            text::append(b, program);
            ++i;
        } else {
            text::append_char(b, said[i]);
        }
    }
}

// Appends text to a command line under construction; false when it does
// not fit.
bool append(char* line, text::Size capacity, text::Size& used, const char* s, text::Size count) {
    if (used + count >= capacity) return false;
    for (text::Size i = 0; i < count; ++i) line[used++] = s[i];
    line[used] = '\0';
    return true;
}

// One argument of a command line, quoted as the C runtime's argument
// splitting reads it back: in quotes when it is empty or holds a blank, a
// tab or a quote, with a quote and the backslashes before it escaped.
bool append_argument(char* line, text::Size capacity, text::Size& used, const char* arg) {
    bool plain = arg[0] != '\0';
    for (const char* p = arg; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '"') plain = false;
    }
    if (plain) return append(line, capacity, used, arg, text::length(arg));
    if (!append(line, capacity, used, "\"", 1)) return false;
    text::Size backslashes = 0;
    for (const char* p = arg; *p != '\0'; ++p) {
        if (*p == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        const text::Size repeat = *p == '"' ? 2 * backslashes + 1 : backslashes;
        for (text::Size i = 0; i < repeat; ++i) {
            if (!append(line, capacity, used, "\\", 1)) return false;
        }
        backslashes = 0;
        if (!append(line, capacity, used, p, 1)) return false;
    }
    // Backslashes before the closing quote are doubled.
    for (text::Size i = 0; i < 2 * backslashes; ++i) {
        if (!append(line, capacity, used, "\\", 1)) return false;
    }
    return append(line, capacity, used, "\"", 1);
}

// The command line of the librarian: the path it is started from (in
// quotes when it holds a blank; a path holds no quote), then the
// arguments after argument 0.
bool build_command_line(const char* path, const char* const* argv, char* line, text::Size capacity) {
    text::Size used = 0;
    line[0] = '\0';
    bool blank = false;
    for (const char* p = path; *p != '\0'; ++p) blank = blank || *p == ' ' || *p == '\t';
    if (blank && !append(line, capacity, used, "\"", 1)) return false;
    if (!append(line, capacity, used, path, text::length(path))) return false;
    if (blank && !append(line, capacity, used, "\"", 1)) return false;
    for (text::Size i = 1; argv[i] != nullptr; ++i) {
        if (!append(line, capacity, used, " ", 1) || !append_argument(line, capacity, used, argv[i]))
            return false;
    }
    return true;
}

// The completion status of a librarian's 32-bit exit code: 0 to 255
// unchanged; a Ctrl-C or Ctrl-Break end 256, as DOS reports it; any other
// value the code read as a signed 32-bit number, as the command
// interpreter's ERRORLEVEL shows it (never 0).
int completion_status(DWORD code) {
    if (code <= 255) return static_cast<int>(code);
    if (code == static_cast<DWORD>(CONTROL_C_EXIT)) return CONTROL_C_STATUS;
    return code <= 0x7FFFFFFFUL ? static_cast<int>(code) : -static_cast<int>(~code) - 1;
}

// Ctrl-C and Ctrl-Break are taken (and ignored) from the librarian's start
// until the program ends; the librarian, in the same console, gets them as
// usual.  A handler routine, unlike the console's ignore flag, is not
// inherited.  It stays after the wait, so that the program's own copy of
// an event that ended the librarian, which comes on a thread of its own
// and may come late, cannot end the program before it has reported.
BOOL WINAPI ignore_break(DWORD event) {
    return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? TRUE : FALSE;
}

// Whether the program at `path` (held, or else opened here) is a DOS
// program; false, and the start goes on, when it cannot be read.  False
// with *refused when the system lacks the resources to tell.
bool dos_program(const char* path, const win32::HeldProgram& held, bool* refused) {
    *refused = false;
    const char* name = file_part(path);
    if (held.file != INVALID_HANDLE_VALUE) return win32::is_dos_program(held.file, name);
    if (held.entry != INVALID_HANDLE_VALUE) return win32::is_dos_program(held.entry, name);
    win32::WidePath wide;
    if (!win32::to_wide_path(path, wide)) return false;
    const HANDLE file =
        CreateFileW(wide.text, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        *refused = win32::out_of_resources(error);
        if (*refused) win32::note_failure("can't open ", path, error);
        return false;
    }
    const bool dos = win32::is_dos_program(file, name);
    (void)CloseHandle(file);  // opened to be read
    return dos;
}

// The start itself: false with the system's error code when it failed.
bool create_process(const char* path, const char* const* argv, PROCESS_INFORMATION& process, DWORD* error) {
    static char line[MAX_PATH * win32::UTF8_PER_UNIT + 2 * (TAIL_TEXT_MAX + 2) + 8];
    static wchar_t wide_line[sizeof line];
    win32::WidePath application;
    if (!win32::to_wide_path(path, application) || !build_command_line(path, argv, line, sizeof line) ||
        !win32::to_wide(line, text::length(line), wide_line, sizeof wide_line / sizeof wide_line[0])) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    const UINT own_mode = SetErrorMode(win32::caller_error_mode);
    const BOOL started = CreateProcessW(application.text, wide_line, nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    *error = started != 0 ? ERROR_SUCCESS : GetLastError();
    (void)SetErrorMode(own_mode);
    return started != 0;
}

}  // namespace

FreeMemory free_memory() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) return 0;
    const DWORDLONG most = static_cast<FreeMemory>(-1);
    const DWORDLONG bytes = status.ullAvailPhys < most ? status.ullAvailPhys : most;
    return static_cast<FreeMemory>(bytes) / 16 * 16;
}

// The librarian starts from the path found, as the application name, so
// that the system's own search (which looks in its own directories first
// and adds ".exe") is not used and a blank in the path can never start
// another program.  It inherits the console, the standard handles, the
// environment and the current directory.
StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    (void)tail;  // the host passes a command line of its own
    start_reason[0] = '\0';
    // A program of the current folder is judged again and held, shared
    // for reading alone, until it has started: no one can put another file
    // in its place meanwhile.
    win32::HeldProgram held;
    ProgramTrust trust = ProgramTrust::TRUSTED;
    DWORD error = ERROR_SUCCESS;
    const bool opened = win32::hold_program(path, held, &trust, &error);
    if (opened && trust != ProgramTrust::TRUSTED) {
        // Found untrusted after the search judged it trusted: a file put
        // there meanwhile counts, as then, as one that cannot be opened.
        win32::release_program(held);
        text::Builder b = text::builder(start_reason, sizeof start_reason);
        text::append(b, argv[0]);
        text::append(b, ": another user may have put or changed it in the current directory");
        return StartResult::NOT_FOUND;
    }
    // 64-bit Windows runs no DOS program (it refuses one as "not a valid
    // Win32 application", Wine as a missing path): instead of that, a line
    // that says how to run it.  The search does not go on.
    bool refused = false;
    if (opened && dos_program(path, held, &refused)) {
        win32::release_program(held);
        text::Builder b = text::builder(start_reason, sizeof start_reason);
        text::append(b, argv[0]);
        text::append(b,
                     " is a DOS program, which 64-bit Windows cannot run: use OBLIST.COM of the DOS package "
                     "in DOSBox");
        return StartResult::REFUSED;
    }
    if (refused || SetConsoleCtrlHandler(ignore_break, TRUE) == 0) {
        win32::release_program(held);
        return StartResult::REFUSED;
    }
    PROCESS_INFORMATION process{};
    const bool started = opened && create_process(path, argv, process, &error);
    win32::release_program(held);
    if (!started) {
        (void)SetConsoleCtrlHandler(ignore_break, FALSE);
        if (win32::out_of_resources(error)) {
            win32::note_failure("can't start ", path, error);
            return StartResult::FAILED;
        }
        note_reason(argv[0], error);
        // "Not found" means that the file is not there; a file that is
        // there but needs what the system lacks is refused.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND) return StartResult::REFUSED;
        switch (program_present(path)) {
        case Answer::NO: return StartResult::NOT_FOUND;
        case Answer::FAILED: return StartResult::FAILED;
        default: return StartResult::REFUSED;
        }
    }
    StartResult result = StartResult::RAN;
    DWORD code = 0;
    if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(process.hProcess, &code) == 0) {
        note_reason(argv[0], GetLastError());
        result = StartResult::REFUSED;
    } else {
        librarian_code = code;
        *status = completion_status(code);
    }
    (void)CloseHandle(process.hThread);
    (void)CloseHandle(process.hProcess);
    return result;
}

// The system's own words for the last refused start.
const char* start_failure_reason() {
    return start_reason;
}

Answer program_runs_emulated(const char* /*path*/) {
    return Answer::NO;  // a 16-bit program needs an emulator of the user's choice
}

// The search gives the names the volume keeps; a 16-bit librarian is not
// run in an emulator here (program_runs_emulated).
void name_for_dos_program(const char* /*path*/) {}

Answer dos_form_for_dos_program(const char* path, char* out, text::Size capacity) {
    text::Builder b = text::builder(out, capacity);
    text::append(b, path);
    return b.overflow ? Answer::NO : Answer::YES;
}

bool reads_as_other_file(const FindRecord* /*record*/) {
    return false;
}

// A librarian ended by Ctrl-C or Ctrl-Break (the exit code CONTROL_C_EXIT,
// status 256; an exit code of 256 also gives status 256 and is not passed
// on): after the report the program ends with that same code, as the
// event would have ended it, so that a calling make or script sees an
// interrupted child.
void pass_on_interrupt(int status) {
    if (status == CONTROL_C_STATUS && librarian_code == static_cast<DWORD>(CONTROL_C_EXIT))
        ExitProcess(static_cast<UINT>(CONTROL_C_EXIT));
}

}  // namespace dos
