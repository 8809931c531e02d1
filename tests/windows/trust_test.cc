// The Windows rules for a shared host, checked where they run: the rule
// that judges a program file or a folder by its security descriptor
// (dos/win32/trust_rule.h) on a table of descriptors written as SDDL
// text, and the hold of a program of the current folder
// (dos/win32/program_trust.cc), which no one may write, delete or rename
// while it is held, and which still starts.
//
//   trusttst.exe         in a folder of its own, which it fills
//
// The windows tier runs it in its one Wine start.  Each failed check is a
// line on standard output; the last line counts the checks; the exit code
// is the count of failures.  Started as "trusttst.exe child" it only ends
// with exit code 7 (the held program's start).
#include <windows.h>
// After windows.h, which they need.
#include <sddl.h>
#include <stdio.h>
#include <string.h>

#include "dos/dos.h"
#include "dos/win32/trust_rule.h"
#include "dos/win32/win32.h"

using dos::ProgramTrust;

namespace {

int checks = 0;
int failures = 0;

void check(bool ok, const char* what) {
    ++checks;
    if (ok) return;
    ++failures;
    printf("FAILED: %s\n", what);
}

// The user of the table, another user, and TrustedInstaller.
#define USER L"S-1-5-21-1-2-3-1001"
#define OTHER L"S-1-5-21-1-2-3-1002"
#define TRUSTED_INSTALLER L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464"

// How Wine shows a file of the user's mode 0644 (with other users'
// rights in the last entry), and one chowned to another uid.
#define WINE_FILE(others) L"O:" USER L"D:(A;;FA;;;SY)(A;;FA;;;" USER L")(A;;" others L";;;WD)"
#define WINE_FOLDER(others) L"O:" USER L"D:(A;OICI;FA;;;SY)(A;OICI;FA;;;" USER L")(A;OICI;" others L";;;WD)"

const char* verdict_name(ProgramTrust t) {
    switch (t) {
    case ProgramTrust::TRUSTED: return "TRUSTED";
    case ProgramTrust::OTHER_OWNER: return "OTHER_OWNER";
    case ProgramTrust::OTHERS_MAY_WRITE: return "OTHERS_MAY_WRITE";
    default: return "GROUP_MAY_WRITE";
    }
}

struct ProgramRow {
    const char* what;
    const wchar_t* sddl;
    ProgramTrust verdict;
};

const ProgramRow PROGRAM_ROWS[] = {
    {"Wine: the user's file, 0644", WINE_FILE(L"0x1200a9"), ProgramTrust::TRUSTED},
    {"Wine: the user's file, 0666", WINE_FILE(L"0x1301ff"), ProgramTrust::OTHERS_MAY_WRITE},
    {"Wine: another uid's file", L"O:ANG:S-1-5-21-0-0-0-513D:(A;;FA;;;SY)(A;;FA;;;AN)(A;;0x1200a9;;;WD)",
     ProgramTrust::OTHER_OWNER},
    {"a profile's file", L"O:" USER L"D:(A;ID;FA;;;SY)(A;ID;FA;;;BA)(A;ID;FA;;;" USER L")",
     ProgramTrust::TRUSTED},
    {"owned by LocalSystem", L"O:SYD:(A;;FA;;;SY)(A;;0x1200a9;;;BU)", ProgramTrust::TRUSTED},
    {"owned by Administrators", L"O:BAD:(A;;FA;;;BA)(A;;0x1200a9;;;BU)", ProgramTrust::TRUSTED},
    {"owned by TrustedInstaller",
     L"O:" TRUSTED_INSTALLER L"D:(A;;FA;;;" TRUSTED_INSTALLER L")(A;;0x1200a9;;;BU)", ProgramTrust::TRUSTED},
    {"owned by another user", L"O:" OTHER L"D:(A;;0x1200a9;;;WD)", ProgramTrust::OTHER_OWNER},
    {"owned by Everyone", L"O:WDD:(A;;0x1200a9;;;WD)", ProgramTrust::OTHER_OWNER},
    {"owned by Users", L"O:BUD:(A;;FA;;;" USER L")", ProgramTrust::OTHER_OWNER},
    {"owned by the user, another user may do anything", L"O:" USER L"D:(A;;FA;;;" OTHER L")",
     ProgramTrust::OTHERS_MAY_WRITE},
    {"no DACL", L"O:" USER, ProgramTrust::OTHERS_MAY_WRITE},
    {"an empty DACL", L"O:" USER L"D:", ProgramTrust::TRUSTED},
    {"others may write data", L"O:" USER L"D:(A;;0x2;;;BU)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may append", L"O:" USER L"D:(A;;0x4;;;BU)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may delete", L"O:" USER L"D:(A;;SD;;;BU)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may change the DACL", L"O:" USER L"D:(A;;WD;;;BU)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may take it", L"O:" USER L"D:(A;;WO;;;BU)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may write (generic)", L"O:" USER L"D:(A;;GW;;;WD)", ProgramTrust::OTHERS_MAY_WRITE},
    {"others may do anything (generic)", L"O:" USER L"D:(A;;GA;;;WD)", ProgramTrust::OTHERS_MAY_WRITE},
    {"below the root of C: (Authenticated Users may modify)",
     L"O:" USER L"D:(A;ID;FA;;;BA)(A;ID;FA;;;SY)(A;ID;0x1200a9;;;BU)(A;ID;0x1301bf;;;AU)",
     ProgramTrust::OTHERS_MAY_WRITE},
    {"others may write attributes and extended attributes", L"O:" USER L"D:(A;;0x110;;;WD)",
     ProgramTrust::TRUSTED},
    {"others may read and run it", L"O:" USER L"D:(A;;0x1200a9;;;WD)", ProgramTrust::TRUSTED},
    {"a write right that is only inherited", L"O:" USER L"D:(A;OICIIO;GA;;;WD)(A;;FA;;;" USER L")",
     ProgramTrust::TRUSTED},
    {"a deny entry grants nothing", L"O:" USER L"D:(D;;FA;;;WD)", ProgramTrust::TRUSTED},
    {"a deny entry does not outweigh an allow entry", L"O:" USER L"D:(D;;FA;;;WD)(A;;FA;;;WD)",
     ProgramTrust::OTHERS_MAY_WRITE},
    {"OWNER RIGHTS of a trusted owner", L"O:" USER L"D:(A;;FA;;;OW)", ProgramTrust::TRUSTED},
    {"the owner is judged before the DACL", L"O:" OTHER L"D:(A;;FA;;;WD)", ProgramTrust::OTHER_OWNER},
};

struct FolderRow {
    const char* what;
    const wchar_t* sddl;
    bool open;
};

// The DACL of the root of C: on a default installation.
#define ROOT_OF_C_DACL                                          \
    L"D:(A;OICI;FA;;;BA)(A;OICI;FA;;;SY)(A;OICI;0x1200a9;;;BU)" \
    L"(A;OICIIO;SDGXGWGR;;;AU)(A;;LC;;;AU)"

const FolderRow FOLDER_ROWS[] = {
    {"Wine: the user's folder, 0755", WINE_FOLDER(L"0x1200a9"), false},
    {"Wine: the user's folder, 0777", WINE_FOLDER(L"0x1301ff"), true},
    {"a profile's folder", L"O:" USER L"D:(A;OICIID;FA;;;SY)(A;OICIID;FA;;;BA)(A;OICIID;FA;;;" USER L")",
     false},
    {"the root of C: (anyone may make a folder)", L"O:" TRUSTED_INSTALLER ROOT_OF_C_DACL, true},
    {"others may add files", L"O:" USER L"D:(A;;0x2;;;BU)", true},
    {"others may add folders", L"O:" USER L"D:(A;;0x4;;;BU)", true},
    {"others may delete entries", L"O:" USER L"D:(A;;DC;;;BU)", true},
    {"others may delete or rename it", L"O:" USER L"D:(A;;SD;;;BU)", true},
    {"others may change its DACL", L"O:" USER L"D:(A;;WD;;;BU)", true},
    {"others may take it", L"O:" USER L"D:(A;;WO;;;BU)", true},
    {"others may write (generic)", L"O:" USER L"D:(A;;GW;;;WD)", true},
    {"others may do anything (generic)", L"O:" USER L"D:(A;;GA;;;WD)", true},
    {"others may list and write attributes", L"O:" USER L"D:(A;;0x1201a9;;;WD)", false},
    {"a right of the folder's children only", L"O:" USER L"D:(A;OICIIO;FA;;;WD)", false},
    {"owned by another user who is granted nothing", L"O:" OTHER L"D:(A;;FA;;;" USER L")", false},
    {"OWNER RIGHTS of another owner", L"O:" OTHER L"D:(A;;FA;;;OW)", true},
    {"OWNER RIGHTS of the user", L"O:" USER L"D:(A;;FA;;;OW)", false},
};

// The descriptor of a row's SDDL text, to be freed with LocalFree;
// nullptr (the row failed) when the text is refused.
PSECURITY_DESCRIPTOR descriptor_of(const wchar_t* sddl, const char* what) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl, SDDL_REVISION_1, &descriptor, nullptr) !=
        0)
        return descriptor;
    check(false, what);
    printf("  the SDDL text is refused (error %lu)\n", GetLastError());
    return nullptr;
}

// The rule, row by row.
void check_rule() {
    PSID user = nullptr;
    check(ConvertStringSidToSidW(USER, &user) != 0, "the table's user SID");
    for (const ProgramRow& row : PROGRAM_ROWS) {
        PSECURITY_DESCRIPTOR descriptor = descriptor_of(row.sddl, row.what);
        if (descriptor == nullptr) continue;
        const ProgramTrust got = dos::win32::judge_program_security(descriptor, user);
        check(got == row.verdict, row.what);
        if (got != row.verdict)
            printf("  program: %s, expected %s\n", verdict_name(got), verdict_name(row.verdict));
        LocalFree(descriptor);
    }
    for (const FolderRow& row : FOLDER_ROWS) {
        PSECURITY_DESCRIPTOR descriptor = descriptor_of(row.sddl, row.what);
        if (descriptor == nullptr) continue;
        const bool got = dos::win32::folder_open_to_others(descriptor, user);
        check(got == row.open, row.what);
        if (got != row.open)
            printf("  folder: %s, expected %s\n", got ? "open" : "closed", row.open ? "open" : "closed");
        LocalFree(descriptor);
    }
    // A NULL DACL lets everyone do anything.  (Built by hand: Wine reads
    // the SDDL text "D:NO_ACCESS_CONTROL" as an empty DACL.)
    SECURITY_DESCRIPTOR null_dacl;
    check(InitializeSecurityDescriptor(&null_dacl, SECURITY_DESCRIPTOR_REVISION) != 0 &&
              SetSecurityDescriptorOwner(&null_dacl, user, FALSE) != 0 &&
              SetSecurityDescriptorDacl(&null_dacl, TRUE, nullptr, FALSE) != 0,
          "a descriptor with a NULL DACL");
    check(dos::win32::judge_program_security(&null_dacl, user) == ProgramTrust::OTHERS_MAY_WRITE,
          "a program with a NULL DACL");
    check(dos::win32::folder_open_to_others(&null_dacl, user), "a folder with a NULL DACL");
    LocalFree(user);
}

bool refused_open(const wchar_t* name, DWORD access) {
    const HANDLE h = CreateFileW(name, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(h);
    return false;
}

// Starts PROG.EXE as a child; its exit code, or -1.
long start_child() {
    wchar_t line[] = L"PROG.EXE child";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW(L"PROG.EXE", line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process) ==
        0) {
        printf("  CreateProcessW: error %lu\n", GetLastError());
        return -1;
    }
    DWORD code = 0;
    WaitForSingleObject(process.hProcess, 60000);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<long>(code);
}

// The folder's own name, for a path that goes up and back into it.
void folder_name(char* out, size_t capacity) {
    wchar_t here[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, here);
    const wchar_t* name = wcsrchr(here, L'\\');
    name = name == nullptr ? here : name + 1;
    WideCharToMultiByte(CP_UTF8, 0, name, -1, out, static_cast<int>(capacity), nullptr, nullptr);
}

// A program of the current folder is held while it is judged and
// started: by every spelling of the folder, and no other program.
void check_hold() {
    wchar_t self[MAX_PATH];
    check(GetModuleFileNameW(nullptr, self, MAX_PATH) > 0 && CopyFileW(self, L"PROG.EXE", FALSE) != 0 &&
              CreateDirectoryW(L"SUB", nullptr) != 0 && CopyFileW(self, L"SUB\\PROG.EXE", FALSE) != 0,
          "the fixture");
    char here[MAX_PATH * 3];
    {
        wchar_t w[MAX_PATH];
        GetCurrentDirectoryW(MAX_PATH, w);
        WideCharToMultiByte(CP_UTF8, 0, w, -1, here, sizeof here, nullptr, nullptr);
    }
    char name[MAX_PATH * 3];
    folder_name(name, sizeof name);
    char full[sizeof here + 16];
    snprintf(full, sizeof full, "%s\\PROG.EXE", here);
    char up[sizeof name + 16];
    snprintf(up, sizeof up, "..\\%s\\prog.exe", name);
    char up_lower[sizeof up];
    snprintf(up_lower, sizeof up_lower, "%s", up);
    for (char* p = up_lower; *p != '\0'; ++p) {
        if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
    }
    const char* spellings[] = {"PROG.EXE", "prog.exe", ".\\PROG.EXE",      full,
                               up,         up_lower,   "SUB\\..\\PROG.EXE"};
    for (const char* spelling : spellings) {
        dos::win32::HeldProgram held{};
        ProgramTrust trust = ProgramTrust::OTHER_OWNER;
        DWORD error = 0;
        const bool ok = dos::win32::hold_program(spelling, held, &trust, &error);
        char what[sizeof full + 64];
        snprintf(what, sizeof what, "held and trusted: %s", spelling);
        check(ok && held.entry != INVALID_HANDLE_VALUE && trust == ProgramTrust::TRUSTED, what);
        if (!ok) printf("  error %lu\n", error);
        snprintf(what, sizeof what, "held, so not written: %s", spelling);
        check(refused_open(L"PROG.EXE", GENERIC_WRITE), what);
        snprintf(what, sizeof what, "held, so not deleted: %s", spelling);
        check(refused_open(L"PROG.EXE", DELETE) && DeleteFileW(L"PROG.EXE") == 0, what);
        snprintf(what, sizeof what, "held, so not renamed: %s", spelling);
        check(MoveFileExW(L"PROG.EXE", L"MOVED.EXE", 0) == 0, what);
        if (spelling == spellings[0]) check(start_child() == 7, "a held program starts");
        dos::win32::release_program(held);
    }
    check(MoveFileExW(L"PROG.EXE", L"MOVED.EXE", 0) != 0 && MoveFileExW(L"MOVED.EXE", L"PROG.EXE", 0) != 0,
          "released, it may be renamed");

    // A program of another folder is not judged, and not held.
    dos::win32::HeldProgram held{};
    ProgramTrust trust = ProgramTrust::OTHER_OWNER;
    DWORD error = 0;
    check(dos::win32::hold_program("SUB\\PROG.EXE", held, &trust, &error) &&
              held.entry == INVALID_HANDLE_VALUE && held.file == INVALID_HANDLE_VALUE &&
              trust == ProgramTrust::TRUSTED,
          "another folder's program is not held");

    // A program that someone is writing cannot be held, nor one that is
    // not there.
    const HANDLE writer =
        CreateFileW(L"BUSY.EXE", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_ALWAYS, 0, nullptr);
    check(writer != INVALID_HANDLE_VALUE, "the writer of BUSY.EXE");
    error = 0;
    check(!dos::win32::hold_program("BUSY.EXE", held, &trust, &error) && error == ERROR_SHARING_VIOLATION,
          "a program open for writing is not held");
    CloseHandle(writer);
    error = 0;
    check(!dos::win32::hold_program("NONE.EXE", held, &trust, &error) && error == ERROR_FILE_NOT_FOUND,
          "a missing program is not held");
}

}  // namespace

// Called by the backend's wmain (dos/win32/start.cc) with the arguments
// as UTF-8.
int main(int argc, char** argv) {
    if (argc > 1 && strcmp(argv[1], "child") == 0) return 7;
    dos::start_up();
    check_rule();
    check_hold();
    printf("%d checks, %d failed\n", checks, failures);
    return failures;
}
