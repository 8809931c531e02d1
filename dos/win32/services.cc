// The DOS services on Windows: the ANSI file functions take DOS-form paths
// as they are (drive letters, backslashes, names matched without regard to
// case), so paths go to the system unchanged.  What Windows does otherwise
// than DOS is handled here: device names, the directory search's own
// pattern rule, the environment's spelling of names, the 32-bit exit codes
// and the handles of a process.
#include <windows.h>

#include "dos/dos.h"
#include "dos/dos_match.h"
#include "dos/dos_name.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace {

static_assert(WIN32_PATH_MAX == MAX_PATH, "the path capacity is the system's MAX_PATH");
static_assert(sizeof(FindRecord{}.name) == sizeof(WIN32_FIND_DATAA{}.cFileName),
              "a search record holds any name the system returns");

constexpr DWORD DOS_ATTRIBUTES = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE;
static_assert(FILE_ATTRIBUTE_READONLY == ATTR_READ_ONLY && FILE_ATTRIBUTE_HIDDEN == ATTR_HIDDEN &&
                  FILE_ATTRIBUTE_SYSTEM == ATTR_SYSTEM && FILE_ATTRIBUTE_DIRECTORY == ATTR_DIRECTORY &&
                  FILE_ATTRIBUTE_ARCHIVE == ATTR_ARCHIVE,
              "the system's attribute bits are the DOS bits");

// The completion status DOS gives an end by Ctrl-C or Ctrl-Break, which
// Windows reports as the exit code CONTROL_C_EXIT (0xC000013A).
constexpr int CONTROL_C_STATUS = 256;

// The error mode the program was started with; the librarian gets it back.
UINT caller_error_mode;

// Why the last start failed: the program's name and the system's text.
char start_failure_text[512];

// Notes the system's text for `error` after the program's name, on one
// line, its insert %1 read as the program, each byte that is not
// printable ASCII shown as '?'.
void note_start_failure(const char* program, DWORD error) {
    char message[400];
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                                   0, message, sizeof message, nullptr);
    text::Builder b = text::builder(start_failure_text, sizeof start_failure_text);
    text::append(b, program);
    text::append(b, ": ");
    if (n == 0) {
        char figure[16];
        text::format_unsigned(error, figure, sizeof figure);
        text::append(b, "system error ");
        text::append(b, figure);
        return;
    }
    DWORD end = n;
    while (end > 0 && (message[end - 1] == '\r' || message[end - 1] == '\n' || message[end - 1] == ' '))
        --end;
    for (DWORD i = 0; i < end; ++i) {
        const char c = message[i];
        if (c == '%' && i + 1 < end && message[i + 1] == '1') {
            text::append(b, program);  // the text's insert: the program
            ++i;
            continue;
        }
        text::append_char(b, c >= 0x20 && c < 0x7F ? c : '?');
    }
}

// The environment block, read once: "NAME=value" entries, each ended by a
// zero byte, the block by an empty entry.
const char* environment;

// The files the program holds open, by its own handle numbers (as DOS
// numbers them, from 5): the probe of a librarian and the response file.
constexpr int FIRST_HANDLE = 5;
HANDLE open_files[4];

int remember(HANDLE h) {
    for (int i = 0; i < static_cast<int>(sizeof open_files / sizeof open_files[0]); ++i) {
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
    if (i < 0 || i >= static_cast<int>(sizeof open_files / sizeof open_files[0])) return nullptr;
    return open_files[i];
}

// What tells the response file this run wrote from any other: its volume
// and file index and, as a file index may be handed to a new file once the
// old one is gone (Wine's are the host's inode numbers), its creation time
// and its size as the run left it (the last-write time is left out: the
// system may set it when the file is closed).  Only that file is deleted
// after the librarian's success; `known` is false until the file has been
// written and closed.  The backend keeps it itself (dos::FileIdentity is
// empty here): one response file per run.
struct CreatedFile {
    bool known;
    BY_HANDLE_FILE_INFORMATION info;
};
CreatedFile created;
int created_handle = -1;  // the response file's handle while it is open

// The guard of an incomplete response file: from its creation until it is
// complete, a console event (Ctrl-C, Ctrl-Break, the console closed, a
// logoff or shutdown) removes it and then ends the program.  The events
// come on a thread of their own, so the lock orders them with the steps
// of the main thread: an event during the creation waits for its end.
struct Guard {
    SRWLOCK lock;
    bool installed;  // on_console_event is in the process's handler list
    bool armed;
    HANDLE file;     // the file while it is open; nullptr once closed
    bool deletable;  // the handle may mark the file for deletion
    char path[MAX_PATH];
};
Guard guard = {SRWLOCK_INIT, false, false, nullptr, false, {}};

bool same_time(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool same_file(const BY_HANDLE_FILE_INFORMATION& a, const CreatedFile& b) {
    return b.known && a.dwVolumeSerialNumber == b.info.dwVolumeSerialNumber &&
           a.nFileIndexHigh == b.info.nFileIndexHigh && a.nFileIndexLow == b.info.nFileIndexLow &&
           a.nFileSizeHigh == b.info.nFileSizeHigh && a.nFileSizeLow == b.info.nFileSizeLow &&
           same_time(a.ftCreationTime, b.info.ftCreationTime);
}

// Marks the file of the handle for deletion, which takes place when its
// last handle is closed (at the latest when the process ends).
bool mark_for_deletion(HANDLE h) {
    FILE_DISPOSITION_INFO dispose{};
    dispose.DeleteFile = TRUE;
    return SetFileInformationByHandle(h, FileDispositionInfo, &dispose, sizeof dispose) != 0;
}

// Deletes what holds the name when it is still the file this run wrote:
// the entry itself is opened (a link is not followed) and compared.
void delete_if_created(const char* path) {
    const HANDLE h = CreateFileA(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info) != 0 && same_file(info, created)) (void)mark_for_deletion(h);
    (void)CloseHandle(h);
}

// A console event while the response file is incomplete: the file is
// removed and the program ends as the system's default handler ends a
// console process on every such event (ExitProcess with CONTROL_C_EXIT),
// here rather than through that handler, so that the main thread cannot
// go on in between.  Once the file is complete the event passes on.
BOOL WINAPI on_console_event(DWORD /*event*/) {
    AcquireSRWLockExclusive(&guard.lock);
    if (!guard.armed) {
        ReleaseSRWLockExclusive(&guard.lock);
        return FALSE;
    }
    if (guard.file != nullptr) {
        if (guard.deletable) (void)mark_for_deletion(guard.file);
    } else {
        delete_if_created(guard.path);
    }
    ExitProcess(static_cast<UINT>(CONTROL_C_EXIT));
}

// Ends the guard (called with its lock held).
void disarm() {
    guard.armed = false;
    guard.file = nullptr;
    if (guard.installed) (void)SetConsoleCtrlHandler(on_console_event, FALSE);
    guard.installed = false;
}

// Hexadecimal digits of a value, appended.
void append_hex(text::Builder& b, DWORD value) {
    for (int shift = 28; shift >= 0; shift -= 4)
        text::append_char(b, "0123456789ABCDEF"[(value >> shift) & 0xFU]);
}

// Whether the path names a device (NUL, CON, AUX, COM1, ...), which
// Windows finds in every directory, with any extension: the system's own
// full form of such a path is "\\.\NAME".  A device is not a directory
// entry, so it is no file, library or librarian here.
bool is_device(const char* path) {
    char full[MAX_PATH];
    char* name;
    const DWORD n = GetFullPathNameA(path, sizeof full, full, &name);
    return n >= 4 && n < sizeof full && full[0] == '\\' && full[1] == '\\' && full[2] == '.' &&
           full[3] == '\\';
}

// The attributes of an existing entry that is not a device.
bool entry_attributes(const char* path, DWORD* attributes) {
    if (is_device(path)) return false;
    const DWORD a = GetFileAttributesA(path);
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    *attributes = a;
    return true;
}

// Whether an entry passes the search's attribute mask, as DOS decides:
// hidden, system and directory entries only when the mask admits them.
bool admitted(DWORD attributes, unsigned char mask) {
    const DWORD special =
        attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    return (special & ~static_cast<DWORD>(mask)) == 0;
}

// The next entry of the open search, from `data` on, that the pattern and
// the mask admit; its name goes to the record.
bool take_match(FindRecord* record, WIN32_FIND_DATAA& data) {
    for (;;) {
        if (admitted(data.dwFileAttributes, record->mask) &&
            pattern_matches(record->pattern, data.cFileName)) {
            const text::Size n = text::length(data.cFileName);
            for (text::Size i = 0; i <= n; ++i) record->name[i] = data.cFileName[i];
            return true;
        }
        if (FindNextFileA(static_cast<HANDLE>(record->search), &data) == 0) return false;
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

// The librarian's exit code, for the pass-on of a Ctrl-C end.
DWORD librarian_code;

}  // namespace

void start_up() {
    // No dialog box for a drive without a disk or an unreadable one along
    // PATH or LIB: the call fails as any other would.
    caller_error_mode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    (void)SetErrorMode(caller_error_mode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    environment = GetEnvironmentStringsA();
}

void exit_process(int status) {
    ExitProcess(static_cast<UINT>(status & 0xFF));
}

// Names are matched as Windows matches them, without regard to case
// (Windows spells the search path "Path"); the first entry wins.
const char* get_env(const char* name) {
    if (environment == nullptr) return nullptr;
    for (const char* entry = environment; *entry != '\0'; entry += text::length(entry) + 1) {
        // An entry may begin with '=' (the current directory of a drive,
        // "=C:=C:\..."): its name runs to the next '='.
        text::Size i = 0;
        while (name[i] != '\0' && text::upper(entry[i]) == text::upper(name[i])) ++i;
        if (name[i] == '\0' && i > 0 && entry[i] == '=') return entry + i + 1;
    }
    return nullptr;
}

bool get_attributes(const char* path, unsigned char* attributes) {
    DWORD a;
    if (!entry_attributes(path, &a)) return false;
    *attributes = static_cast<unsigned char>(a & DOS_ATTRIBUTES);
    return true;
}

int open_read(const char* path) {
    if (is_device(path)) return -1;
    // Without backup semantics a directory cannot be opened.
    const HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    if (GetFileType(h) != FILE_TYPE_DISK) {
        (void)CloseHandle(h);
        return -1;
    }
    return remember(h);
}

namespace {

// The response file is opened with the right to delete it, so that the
// guard can remove it through the handle; where that right is refused,
// without it (the guard then cannot remove it).
HANDLE open_response(const char* path, DWORD disposition, bool* deletable) {
    constexpr DWORD FLAGS = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE h =
        CreateFileA(path, GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr, disposition, FLAGS, nullptr);
    *deletable = h != INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition, FLAGS, nullptr);
    return h;
}

// The response file.  What holds the name is opened itself, never what a
// link there points to, and examined: a read-only file or a directory is
// refused, as DOS refuses it; a link (a reparse point) or a file that has
// other names (hard links) is removed and the file created afresh, so that
// the name is replaced and never the file it leads to.  Only then is the
// file emptied.
HANDLE create_response(const char* path, bool* deletable) {
    if (is_device(path)) return INVALID_HANDLE_VALUE;
    HANDLE h = open_response(path, OPEN_ALWAYS, deletable);
    if (h == INVALID_HANDLE_VALUE) return h;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || GetFileInformationByHandle(h, &info) == 0 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        (void)CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1) {
        (void)CloseHandle(h);
        if (DeleteFileA(path) == 0) return INVALID_HANDLE_VALUE;
        return open_response(path, CREATE_NEW, deletable);
    }
    if (SetEndOfFile(h) == 0) {  // the open leaves the position at 0
        (void)CloseHandle(h);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

}  // namespace

// The guard is set before the file is made and armed with its handle
// under the guard's lock, so that an event at any point of the creation
// finds either no file of this run or the file and its handle.
int create_file(const char* path, FileIdentity* /*identity*/) {
    const text::Size n = text::length(path);
    if (n >= sizeof guard.path) return -1;
    AcquireSRWLockExclusive(&guard.lock);
    guard.installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    bool deletable = false;
    const HANDLE h = guard.installed ? create_response(path, &deletable) : INVALID_HANDLE_VALUE;
    int handle = -1;
    if (h != INVALID_HANDLE_VALUE) {
        created.known = false;
        handle = remember(h);
    }
    if (handle >= 0) {
        text::copy(guard.path, path, n + 1);
        guard.file = h;
        guard.deletable = deletable;
        guard.armed = true;
    } else {
        disarm();
    }
    created_handle = handle;
    ReleaseSRWLockExclusive(&guard.lock);
    return handle;
}

// From now on a console event leaves the file in place.
void complete_file(int /*handle*/) {
    AcquireSRWLockExclusive(&guard.lock);
    disarm();
    ReleaseSRWLockExclusive(&guard.lock);
}

bool write_file(int handle, const char* bytes, text::Size count) {
    const HANDLE h = system_handle(handle);
    return h != nullptr && win32::write_all(h, bytes, count);
}

bool close_file(int handle) {
    const HANDLE h = system_handle(handle);
    if (h == nullptr) return false;
    if (handle != created_handle) {
        open_files[handle - FIRST_HANDLE] = nullptr;
        return CloseHandle(h) != 0;
    }
    // The response file: an event from now on finds it by its name.
    AcquireSRWLockExclusive(&guard.lock);
    open_files[handle - FIRST_HANDLE] = nullptr;
    created.known = GetFileInformationByHandle(h, &created.info) != 0;
    created_handle = -1;
    guard.file = nullptr;
    const bool closed = CloseHandle(h) != 0;
    ReleaseSRWLockExclusive(&guard.lock);
    return closed;
}

// The response file is deleted only while its name still holds the file
// this run created: what holds the name is opened itself (a link is not
// followed), compared, and marked for deletion through that handle.
void delete_created_file(const char* path, const FileIdentity& /*identity*/) {
    AcquireSRWLockExclusive(&guard.lock);
    if (!is_device(path)) delete_if_created(path);
    disarm();
    ReleaseSRWLockExclusive(&guard.lock);
}

// Runs in one directory take turns: the lock is a mutex named after the
// current directory's identity (its volume and file index, so that every
// path to it names the same one), held until the process ends (the system
// releases it then, also when the process dies).  Where the identity or
// the mutex cannot be had, the run goes on unlocked.
LockResult lock_current_directory(bool wait) {
    static HANDLE mutex = nullptr;
    if (mutex == nullptr) {
        const HANDLE dir = CreateFileA(".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (dir == INVALID_HANDLE_VALUE) return LockResult::UNSUPPORTED;
        BY_HANDLE_FILE_INFORMATION info;
        const bool known = GetFileInformationByHandle(dir, &info) != 0;
        (void)CloseHandle(dir);
        if (!known) return LockResult::UNSUPPORTED;
        char name[64];
        text::Builder b = text::builder(name, sizeof name);
        text::append(b, "Global\\OBLIST-directory-");
        append_hex(b, info.dwVolumeSerialNumber);
        text::append_char(b, '-');
        append_hex(b, info.nFileIndexHigh);
        append_hex(b, info.nFileIndexLow);
        mutex = CreateMutexA(nullptr, FALSE, name);
        if (mutex == nullptr) return LockResult::UNSUPPORTED;
    }
    const DWORD got = WaitForSingleObject(mutex, wait ? INFINITE : 0);
    // Abandoned by a run that died: handed on to this one.
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return LockResult::TAKEN;
    if (got == WAIT_TIMEOUT) return LockResult::BUSY;
    (void)CloseHandle(mutex);
    mutex = nullptr;
    return LockResult::UNSUPPORTED;
}

// The system lists every entry of the spec's directory ("dir\*"); the DOS
// rule decides on each long name.  Windows' own pattern matching is not
// used: it also matches the 8.3 short names ("*.OBJ" finds "x.objx") and
// reads '?' otherwise than DOS.
bool find_first(const char* spec, unsigned char mask, FindRecord* record) {
    record->search = nullptr;
    const char* const pattern = file_part(spec);
    record->pattern = prepare_pattern(pattern);
    record->mask = mask;
    record->unreadable = false;
    record->name[0] = '\0';
    char all[MAX_PATH];
    text::Builder b = text::builder(all, sizeof all);
    text::append(b, spec, static_cast<text::Size>(pattern - spec));
    text::append_char(b, '*');
    if (b.overflow) return false;
    WIN32_FIND_DATAA data;
    const HANDLE h = FindFirstFileExA(all, FindExInfoBasic, &data, FindExSearchNameMatch, nullptr, 0);
    if (h == INVALID_HANDLE_VALUE) {
        // A missing directory is no match; access denied, or a file as the
        // directory, is told.
        const DWORD error = GetLastError();
        record->unreadable = error == ERROR_ACCESS_DENIED || error == ERROR_DIRECTORY;
        return false;
    }
    record->search = h;
    return take_match(record, data);
}

bool find_next(FindRecord* record) {
    if (record->search == nullptr) return false;
    WIN32_FIND_DATAA data;
    if (FindNextFileA(static_cast<HANDLE>(record->search), &data) == 0) return false;
    return take_match(record, data);
}

bool find_unreadable(const FindRecord* record) {
    return record->unreadable;
}

// The Win32 searches do not yet tell a lack of resources from an absence.
const char* service_failure() {
    return nullptr;
}

void find_end(FindRecord* record) {
    if (record->search != nullptr) (void)FindClose(static_cast<HANDLE>(record->search));
    record->search = nullptr;
}

FreeMemory free_memory() {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof status;
    if (GlobalMemoryStatusEx(&status) == 0) return 0;
    const DWORDLONG most = static_cast<FreeMemory>(-1);
    const DWORDLONG bytes = status.ullAvailPhys < most ? status.ullAvailPhys : most;
    return static_cast<FreeMemory>(bytes) / 16 * 16;
}

bool program_present(const char* path) {
    DWORD a;
    return entry_attributes(path, &a) && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The librarian starts from the path found, as the application name, so
// that the system's own search (which looks in its own directories first
// and adds ".exe") is not used.  It inherits the console, the standard
// handles, the environment and the current directory.
StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status) {
    (void)tail;  // the host passes a command line of its own
    char line[MAX_PATH + 2 * (TAIL_TEXT_MAX + 2) + 8];
    if (!build_command_line(path, argv, line, sizeof line)) return StartResult::REFUSED;

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (SetConsoleCtrlHandler(ignore_break, TRUE) == 0) return StartResult::REFUSED;
    const UINT own_mode = SetErrorMode(caller_error_mode);
    const BOOL started =
        CreateProcessA(path, line, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    const DWORD error = started != 0 ? ERROR_SUCCESS : GetLastError();
    (void)SetErrorMode(own_mode);

    StartResult result = StartResult::RAN;
    if (started == 0) {
        // "Not found" means that the file is not there; a file that is
        // there but needs what the system lacks (Wine reports a 16-bit
        // program so) is refused.
        const bool missing =
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && !program_present(path);
        result = missing ? StartResult::NOT_FOUND : StartResult::REFUSED;
        note_start_failure(argv[0], error);
    } else {
        DWORD code = 0;
        if (WaitForSingleObject(process.hProcess, INFINITE) != WAIT_OBJECT_0 ||
            GetExitCodeProcess(process.hProcess, &code) == 0) {
            result = StartResult::REFUSED;
        } else {
            librarian_code = code;
            *status = completion_status(code);
        }
        (void)CloseHandle(process.hThread);
        (void)CloseHandle(process.hProcess);
    }
    if (started == 0) (void)SetConsoleCtrlHandler(ignore_break, FALSE);
    return result;
}

bool program_runs_emulated(const char* /*path*/) {
    return false;  // a 16-bit program needs an emulator of the user's choice
}

void names_for_dos_program(bool /*on*/) {}

bool reads_as_other_file(const FindRecord* /*record*/) {
    return false;
}

const char* start_failure_reason() {
    return start_failure_text;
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
