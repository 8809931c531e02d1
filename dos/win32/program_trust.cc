// Whether a program in the current folder may run on a host shared by
// several users, and whether others may change the current folder's
// entries.  A program whose folder is the current one (by its bare name,
// or through a PATH element that names that folder) is judged by its
// owner and its DACL (trust_rule.h), and where others may add entries to
// that folder, by its having one name only; programs elsewhere are the
// user's choice through PATH.  OBLIST_TRUST_CWD, set to any text but the empty
// one, trusts the current folder's programs anyway.  The program judged
// stays open, shared for reading only, until it has been started: no one
// can write, delete or rename it in between.
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include "dos/dos.h"
#include "trust_rule.h"
#include "win32.h"

namespace dos {
namespace win32 {
namespace {

constexpr const char* TRUST_CWD_VARIABLE = "OBLIST_TRUST_CWD";

bool cwd_trusted_anyway() {
    const char* value = get_env(TRUST_CWD_VARIABLE);
    return value != nullptr && value[0] != '\0';
}

// A folder opened for its identity or its security descriptor.
HANDLE open_folder(const wchar_t* path, DWORD access) {
    return CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The identity of a folder: its volume's serial number and its file
// index; false when it cannot be had.
bool folder_identity(const wchar_t* path, BY_HANDLE_FILE_INFORMATION& info) {
    const HANDLE h = open_folder(path, FILE_READ_ATTRIBUTES);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    (void)CloseHandle(h);
    return known;
}

// Whether the full folder path (with its final backslash) names the
// current folder by text, compared without regard to case.
bool current_folder_by_text(const wchar_t* folder) {
    wchar_t here[MAX_PATH + 1];
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, here);
    if (n == 0 || n >= MAX_PATH) return true;  // unknown: judged
    if (here[n - 1] != L'\\') {
        here[n] = L'\\';
        here[n + 1] = L'\0';
    }
    return CompareStringOrdinal(folder, -1, here, -1, TRUE) == CSTR_EQUAL;
}

// Whether the folder of the program at `wide` is the current folder: the
// same volume and file index, or, where either folder cannot be opened,
// the same full path.  A path whose folder cannot be told is judged.
bool in_current_folder(const wchar_t* wide) {
    wchar_t full[MAX_PATH];
    wchar_t* name = nullptr;
    const DWORD n = GetFullPathNameW(wide, MAX_PATH, full, &name);
    if (n == 0 || n >= MAX_PATH || name == nullptr || name == full) return true;
    *name = L'\0';  // the folder, with its final backslash
    BY_HANDLE_FILE_INFORMATION there;
    BY_HANDLE_FILE_INFORMATION here;
    if (!folder_identity(full, there) || !folder_identity(L".", here)) return current_folder_by_text(full);
    return there.dwVolumeSerialNumber == here.dwVolumeSerialNumber &&
           there.nFileIndexHigh == here.nFileIndexHigh && there.nFileIndexLow == here.nFileIndexLow;
}

// The user this process runs as, in `room`; nullptr when the system does
// not say.
PSID token_user(TokenUserRoom& room) {
    const auto* user = static_cast<TOKEN_USER*>(token_information(TokenUser, room.bytes, sizeof room.bytes));
    return user == nullptr ? nullptr : user->User.Sid;
}

// The owner and the DACL of the open object, in a descriptor to be freed
// with LocalFree; the system's error, or ERROR_SUCCESS.
DWORD read_security(HANDLE h, PSECURITY_DESCRIPTOR* descriptor) {
    *descriptor = nullptr;
    return GetSecurityInfo(h, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, nullptr,
                           nullptr, nullptr, nullptr, descriptor);
}

// The verdict on the open object; false with the system's error when its
// security descriptor cannot be read.
bool judge_handle(HANDLE h, PSID user, ProgramTrust* trust, DWORD* error) {
    PSECURITY_DESCRIPTOR descriptor;
    const DWORD got = read_security(h, &descriptor);
    if (got != ERROR_SUCCESS) {
        *error = got;
        return false;
    }
    *trust = judge_program_security(descriptor, user);
    (void)LocalFree(descriptor);
    return true;
}

// Opens an entry for reading and its security descriptor, shared for
// reading alone; `follow` false opens a link itself.
HANDLE open_entry(const wchar_t* wide, bool follow, BY_HANDLE_FILE_INFORMATION& info, DWORD* error) {
    const HANDLE h = CreateFileW(wide, GENERIC_READ | READ_CONTROL, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                 follow ? FILE_ATTRIBUTE_NORMAL : FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        *error = GetLastError();
        return h;
    }
    const bool known = GetFileInformationByHandle(h, &info) != 0;
    if (known && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return h;
    // A folder is no program file, as on POSIX.
    *error = known ? ERROR_ACCESS_DENIED : GetLastError();
    (void)CloseHandle(h);  // opened to be read
    return INVALID_HANDLE_VALUE;
}

}  // namespace

bool hold_program(const char* path, HeldProgram& held, ProgramTrust* trust, DWORD* error) {
    held.entry = INVALID_HANDLE_VALUE;
    held.file = INVALID_HANDLE_VALUE;
    *trust = ProgramTrust::TRUSTED;
    WidePath wide;
    if (!to_wide_path(path, wide)) {
        *error = ERROR_FILENAME_EXCED_RANGE;
        return false;
    }
    if (cwd_trusted_anyway() || !in_current_folder(wide.text)) return true;
    TokenUserRoom room;
    const PSID user = token_user(room);
    BY_HANDLE_FILE_INFORMATION info{};
    // The entry itself first: a link there is judged as a program file,
    // and held too, so that it cannot be changed to name another file.
    held.entry = open_entry(wide.text, false, info, error);
    if (held.entry == INVALID_HANDLE_VALUE) return false;
    const DWORD names = info.nNumberOfLinks;  // of the entry itself
    bool judged = judge_handle(held.entry, user, trust, error);
    if (judged && (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        held.file = open_entry(wide.text, true, info, error);
        ProgramTrust named = ProgramTrust::TRUSTED;
        judged = held.file != INVALID_HANDLE_VALUE && judge_handle(held.file, user, &named, error);
        if (*trust == ProgramTrust::TRUSTED) *trust = named;
    }
    // An entry of several names (a hard link) in a folder where others
    // may add entries may be their link to a program never meant to run
    // here, whoever owns it.
    if (judged && *trust == ProgramTrust::TRUSTED && names > 1 && current_directory_open_to_others()) {
        *trust = ProgramTrust::OTHER_NAMES;
    }
    if (!judged) release_program(held);
    return judged;
}

void release_program(HeldProgram& held) {
    // Opened for reading only: nothing to lose.
    if (held.file != INVALID_HANDLE_VALUE) (void)CloseHandle(held.file);
    if (held.entry != INVALID_HANDLE_VALUE) (void)CloseHandle(held.entry);
    held.entry = INVALID_HANDLE_VALUE;
    held.file = INVALID_HANDLE_VALUE;
}

}  // namespace win32

// A program that cannot be opened here is trusted: its start fails and
// says why.
ProgramTrust program_trust(const char* path) {
    win32::HeldProgram held;
    ProgramTrust trust = ProgramTrust::TRUSTED;
    DWORD error = ERROR_SUCCESS;
    if (!win32::hold_program(path, held, &trust, &error)) {
        if (!win32::out_of_resources(error)) return ProgramTrust::TRUSTED;
        win32::note_failure("can't open ", path, error);
        return ProgramTrust::FAILED;
    }
    win32::release_program(held);
    return trust;
}

// Where the current folder's descriptor cannot be read, nothing is said.
bool current_directory_open_to_others() {
    const HANDLE dir = win32::open_folder(L".", READ_CONTROL);
    if (dir == INVALID_HANDLE_VALUE) return false;
    PSECURITY_DESCRIPTOR descriptor;
    const DWORD got = win32::read_security(dir, &descriptor);
    (void)CloseHandle(dir);  // opened to be read
    if (got != ERROR_SUCCESS) return false;
    win32::TokenUserRoom room;
    const bool open = win32::folder_open_to_others(descriptor, win32::token_user(room));
    (void)LocalFree(descriptor);
    return open;
}

}  // namespace dos
