// The response file on Windows: made without following a link, written
// in the system's ANSI code page, guarded against console events while it
// is incomplete, and deleted after the librarian only while its name
// still holds the file this run wrote.
#include <windows.h>

#include "dos/dos.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace {

// What tells the response file this run wrote from any other: its volume
// and file index and, as a file index may be handed to a new file once the
// old one is gone (Wine's are the host's inode numbers), its creation time
// and its size as the run left it (the last-write time is left out: the
// system may set it when the file is closed).  `known` is false until the
// file has been written and closed.  The backend keeps it itself
// (dos::FileIdentity is empty here): one response file per run.
struct CreatedFile {
    bool known;
    BY_HANDLE_FILE_INFORMATION info;
};
CreatedFile created;
int created_handle = -1;           // the response file's handle while it is open
Error file_failure = Error::NONE;  // why the last create, write or close failed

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
    win32::WidePath path;
    char name[MAX_PATH * win32::UTF8_PER_UNIT];
};
Guard guard = {SRWLOCK_INIT, false, false, nullptr, false, {}, {}};

// A character of the response file that the bytes written so far leave
// incomplete (a write may end inside one).
char pending[4];
text::Size pending_count;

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
void delete_if_created(const wchar_t* path) {
    const HANDLE h = CreateFileW(path, DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(h, &info) != 0 && same_file(info, created)) (void)mark_for_deletion(h);
    (void)CloseHandle(h);
}

// Removes the incomplete file (called with the guard's lock held).
void remove_guarded() {
    if (guard.file != nullptr) {
        if (guard.deletable) (void)mark_for_deletion(guard.file);
    } else {
        delete_if_created(guard.path.text);
    }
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
    remove_guarded();
    ExitProcess(static_cast<UINT>(CONTROL_C_EXIT));
}

// Ends the guard (called with its lock held).
void disarm() {
    guard.armed = false;
    guard.file = nullptr;
    if (guard.installed) (void)SetConsoleCtrlHandler(on_console_event, FALSE);
    guard.installed = false;
}

// The response file is opened with the right to delete it, so that the
// guard can remove it through the handle; where that right is refused,
// without it (the guard then cannot remove it).
HANDLE open_response(const wchar_t* path, DWORD disposition, bool* deletable) {
    constexpr DWORD FLAGS = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    constexpr DWORD ACCESS = GENERIC_WRITE | READ_CONTROL;
    HANDLE h = CreateFileW(path, ACCESS | DELETE, FILE_SHARE_READ, nullptr, disposition, FLAGS, nullptr);
    *deletable = h != INVALID_HANDLE_VALUE;
    if (h == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED)
        h = CreateFileW(path, ACCESS, FILE_SHARE_READ, nullptr, disposition, FLAGS, nullptr);
    return h;
}

// The response file.  What holds the name is opened itself, never what a
// link there points to, and examined: a read-only file or a directory is
// refused, as DOS refuses it; a link (a reparse point) or a file that has
// other names (hard links) is removed and the file created afresh, so that
// the name is replaced and never the file it leads to; so is a file that
// another user owns (one put there in a folder where everyone may create
// files, which that user could change before the librarian reads it).
// Only then is the file emptied.  An entry that differs from the name only
// by case is, on Windows, that same file.
HANDLE create_response(const wchar_t* path, bool* deletable) {
    if (win32::is_device(path)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    HANDLE h = open_response(path, OPEN_ALWAYS, deletable);
    if (h == INVALID_HANDLE_VALUE) return h;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || GetFileInformationByHandle(h, &info) == 0 ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        (void)CloseHandle(h);
        SetLastError(ERROR_ACCESS_DENIED);  // as DOS refuses them
        return INVALID_HANDLE_VALUE;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || info.nNumberOfLinks > 1 ||
        !win32::belongs_to_user(h, SE_FILE_OBJECT)) {
        (void)CloseHandle(h);
        if (DeleteFileW(path) == 0) return INVALID_HANDLE_VALUE;
        return open_response(path, CREATE_NEW, deletable);
    }
    if (SetEndOfFile(h) == 0) {  // the open leaves the position at 0
        const DWORD error = GetLastError();
        (void)CloseHandle(h);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    return h;
}

// Writes `count` bytes of the program's text as the ANSI code page's:
// ASCII as it is, every other run of characters converted exactly (a
// text that cannot be, fails the write).
bool write_ansi(HANDLE h, const char* bytes, text::Size count) {
    text::Size i = 0;
    while (i < count) {
        text::Size j = i;
        while (j < count && static_cast<unsigned char>(bytes[j]) < 0x80U) ++j;
        if (j > i && !win32::write_all(h, bytes + i, j - i)) return false;
        if (j == count) return true;
        // A run of characters beyond ASCII, up to the next ASCII byte or
        // a piece's room.
        i = j;
        constexpr text::Size RUN = 64;
        while (j < count && static_cast<unsigned char>(bytes[j]) >= 0x80U && j - i < RUN * 3) ++j;
        while (j < count && j > i && (static_cast<unsigned char>(bytes[j]) & 0xC0U) == 0x80U) --j;
        wchar_t wide[RUN * 3 + 1];
        if (!win32::to_wide(bytes + i, j - i, wide, sizeof wide / sizeof wide[0])) return false;
        text::Size units = 0;
        while (wide[units] != L'\0') ++units;
        char ansi[RUN * 3 * 2];
        text::Size n = 0;
        if (!win32::to_ansi(wide, units, ansi, sizeof ansi, &n) || !win32::write_all(h, ansi, n))
            return false;
        i = j;
    }
    return true;
}

}  // namespace

// The guard is set before the file is made and armed with its handle
// under the guard's lock, so that an event at any point of the creation
// finds either no file of this run or the file and its handle.
int create_file(const char* path, FileIdentity* /*identity*/) {
    win32::WidePath wide;
    const text::Size n = text::length(path);
    if (n >= sizeof guard.name || !win32::to_wide_path(path, wide)) {
        file_failure = Error::PATH_NOT_FOUND;
        return -1;
    }
    AcquireSRWLockExclusive(&guard.lock);
    guard.installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
    bool deletable = false;
    const HANDLE h = guard.installed ? create_response(wide.text, &deletable) : INVALID_HANDLE_VALUE;
    const DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
    if (h == INVALID_HANDLE_VALUE) file_failure = win32::dos_error_of(error);
    int handle = -1;
    if (h != INVALID_HANDLE_VALUE) {
        created.known = false;
        handle = win32::remember(h);
    }
    if (handle >= 0) {
        guard.path = wide;
        text::copy(guard.name, path, n + 1);
        text::upper_in_place(guard.name);
        guard.file = h;
        guard.deletable = deletable;
        guard.armed = true;
    } else {
        disarm();
    }
    created_handle = handle;
    pending_count = 0;
    ReleaseSRWLockExclusive(&guard.lock);
    if (!win32::out_of_resources(error)) return handle;
    win32::note_failure("can't create ", path, error);
    return HANDLE_FAILED;
}

// From now on a console event leaves the file in place.
void complete_file(int /*handle*/) {
    AcquireSRWLockExclusive(&guard.lock);
    disarm();
    ReleaseSRWLockExclusive(&guard.lock);
}

namespace {

bool write_to(int handle, const char* bytes, text::Size count) {
    const HANDLE h = win32::system_handle(handle);
    if (h == nullptr) return false;
    // A character that the last write left incomplete goes first, whole.
    while (pending_count > 0 && count > 0) {
        pending[pending_count++] = *bytes++;
        --count;
        const win32::Decoded d = win32::decode(pending, pending_count);
        if (d.valid || pending_count == sizeof pending ||
            win32::incomplete_tail(pending, pending_count) == 0) {
            if (!write_ansi(h, pending, pending_count)) return false;
            pending_count = 0;
        }
    }
    const text::Size tail = win32::incomplete_tail(bytes, count);
    if (!write_ansi(h, bytes, count - tail)) return false;
    text::copy(pending, bytes + count - tail, tail);
    pending_count = tail;
    return true;
}

}  // namespace

bool write_file(int handle, const char* bytes, text::Size count) {
    if (write_to(handle, bytes, count)) return true;
    file_failure = win32::dos_error_of(GetLastError());
    return false;
}

Error file_error() {
    return file_failure;
}

bool close_file(int handle) {
    const HANDLE h = win32::system_handle(handle);
    if (h == nullptr) return false;
    if (handle != created_handle) {
        win32::forget(handle);
        return CloseHandle(h) != 0;
    }
    // The response file: an event from now on finds it by its name.
    AcquireSRWLockExclusive(&guard.lock);
    win32::forget(handle);
    const bool whole = pending_count == 0;
    created.known = GetFileInformationByHandle(h, &created.info) != 0;
    created_handle = -1;
    guard.file = nullptr;
    const bool closed = CloseHandle(h) != 0;
    if (!closed) file_failure = win32::dos_error_of(GetLastError());
    if (closed && !whole) file_failure = Error::GENERAL_FAILURE;  // a character left incomplete
    ReleaseSRWLockExclusive(&guard.lock);
    return closed && whole;
}

// The response file is deleted only while its name still holds the file
// this run created: what holds the name is opened itself (a link is not
// followed), compared, and marked for deletion through that handle.
void delete_created_file(const char* path, const FileIdentity& /*identity*/) {
    win32::WidePath wide;
    AcquireSRWLockExclusive(&guard.lock);
    if (win32::to_wide_path(path, wide) && !win32::is_device(wide.text)) delete_if_created(wide.text);
    disarm();
    ReleaseSRWLockExclusive(&guard.lock);
}

}  // namespace dos
