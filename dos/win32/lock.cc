// The lock of the current directory that runs in one directory take in
// turn: a mutex named after the user and the directory's identity, that
// only this user's processes can hold.
#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include "dos/dos.h"
#include "text/text.h"
#include "win32.h"

namespace dos {
namespace win32 {

void* token_information(TOKEN_INFORMATION_CLASS kind, void* room, DWORD size) {
    HANDLE token;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) == 0) return nullptr;
    DWORD got = 0;
    const bool ok = GetTokenInformation(token, kind, room, size, &got) != 0;
    (void)CloseHandle(token);
    return ok ? room : nullptr;
}

}  // namespace win32

namespace {

using win32::token_information;

void append_hex(wchar_t* out, text::Size& used, DWORD value) {
    for (int shift = 28; shift >= 0; shift -= 4) out[used++] = L"0123456789ABCDEF"[(value >> shift) & 0xFU];
}

void append_text(wchar_t* out, text::Size& used, const wchar_t* s) {
    while (*s != L'\0') out[used++] = *s++;
}

// The mutex of the current directory, made (or opened) so that only this
// user may use it: its name holds the user's SID, a new one grants only
// that user, and one that was there already must be the user's.  nullptr
// where it cannot be had: the run then fails and never waits on another
// user.
HANDLE directory_mutex() {
    const HANDLE dir = CreateFileW(L".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (dir == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info;
    const bool known = GetFileInformationByHandle(dir, &info) != 0;
    (void)CloseHandle(dir);
    if (!known) return nullptr;

    alignas(8) unsigned char user_room[256];
    const auto* user = static_cast<TOKEN_USER*>(token_information(TokenUser, user_room, sizeof user_room));
    wchar_t* sid_text = nullptr;
    if (user == nullptr || ConvertSidToStringSidW(user->User.Sid, &sid_text) == 0) return nullptr;
    wchar_t name[256];
    text::Size used = 0;
    append_text(name, used, L"Global\\OBLIST-");
    const bool fits = lstrlenW(sid_text) < 160;
    if (fits) append_text(name, used, sid_text);
    (void)LocalFree(sid_text);
    if (!fits) return nullptr;
    name[used++] = L'-';
    append_hex(name, used, info.dwVolumeSerialNumber);
    name[used++] = L'-';
    append_hex(name, used, info.nFileIndexHigh);
    append_hex(name, used, info.nFileIndexLow);
    name[used] = L'\0';

    // Only the user may use a new mutex.
    alignas(8) unsigned char acl_room[256];
    auto* acl = reinterpret_cast<PACL>(acl_room);
    SECURITY_DESCRIPTOR descriptor;
    if (InitializeAcl(acl, sizeof acl_room, ACL_REVISION) == 0 ||
        AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, user->User.Sid) == 0 ||
        InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) == 0 ||
        SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) == 0)
        return nullptr;
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    const HANDLE mutex = CreateMutexW(&attributes, FALSE, name);
    if (mutex == nullptr) return nullptr;
    if (GetLastError() == ERROR_ALREADY_EXISTS && !win32::belongs_to_user(mutex, SE_KERNEL_OBJECT)) {
        (void)CloseHandle(mutex);
        return nullptr;
    }
    return mutex;
}

}  // namespace

namespace win32 {

// The owner of an object must be the user, or the owner that the user's
// objects get (the Administrators group for an elevated run).
bool belongs_to_user(HANDLE object, SE_OBJECT_TYPE type) {
    alignas(8) unsigned char user_room[256];
    alignas(8) unsigned char owner_room[256];
    const auto* user = static_cast<TOKEN_USER*>(token_information(TokenUser, user_room, sizeof user_room));
    const auto* own = static_cast<TOKEN_OWNER*>(token_information(TokenOwner, owner_room, sizeof owner_room));
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (user == nullptr || GetSecurityInfo(object, type, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                                           nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool ours = owner != nullptr && (EqualSid(owner, user->User.Sid) != 0 ||
                                           (own != nullptr && EqualSid(owner, own->Owner) != 0));
    (void)LocalFree(descriptor);
    return ours;
}

}  // namespace win32

// Runs in one directory take turns: the mutex is held until the process
// ends (the system releases it then, also when the process dies).  Where
// it cannot be had, the run fails, unless OBLIST_NO_LOCK says that the
// caller's runs never overlap.
LockResult lock_current_directory(bool wait) {
    const char* no_lock = get_env("OBLIST_NO_LOCK");
    if (no_lock != nullptr && no_lock[0] != '\0') return LockResult::TAKEN;
    static HANDLE mutex = nullptr;
    if (mutex == nullptr) mutex = directory_mutex();
    if (mutex == nullptr) return LockResult::UNSUPPORTED;
    const DWORD got = WaitForSingleObject(mutex, wait ? INFINITE : 0);
    // Abandoned by a run that died: handed on to this one.
    if (got == WAIT_OBJECT_0 || got == WAIT_ABANDONED) return LockResult::TAKEN;
    if (got == WAIT_TIMEOUT) return LockResult::BUSY;
    (void)CloseHandle(mutex);
    mutex = nullptr;
    return LockResult::UNSUPPORTED;
}

}  // namespace dos
