// The rule that judges a program file or a folder on a host shared by
// several users, by its security descriptor alone: a pure function of the
// descriptor and the user's SID, so that a table of descriptors written
// as SDDL text can check it.
//
// The trusted are the user, LocalSystem, the Administrators group and
// TrustedInstaller: the accounts that may change any file anyway.  A
// program file is trusted when one of them owns it and no allow entry of
// its DACL that applies to the file itself (not one that is only
// inherited) grants a right to change it (FILE_WRITE_DATA,
// FILE_APPEND_DATA, DELETE, WRITE_DAC, WRITE_OWNER, GENERIC_WRITE,
// GENERIC_ALL) to anyone else.  OWNER RIGHTS stands for the owner; an
// entry whose trustee cannot be read counts as another's; deny entries
// are not weighed (an allow entry that a deny entry overrules still
// counts).  No DACL at all lets everyone write.
#ifndef OBLIST_DOS_WIN32_TRUST_RULE_H
#define OBLIST_DOS_WIN32_TRUST_RULE_H

#include <windows.h>

#include "dos/dos.h"

namespace dos {
namespace win32 {

// TRUSTED, OTHER_OWNER or OTHERS_MAY_WRITE (in that order of checks).
ProgramTrust judge_program_security(PSECURITY_DESCRIPTOR descriptor, PSID user);

// Whether anyone but the trusted may add, delete or rename entries of the
// folder (FILE_ADD_FILE, FILE_ADD_SUBDIRECTORY, FILE_DELETE_CHILD,
// DELETE, WRITE_DAC, WRITE_OWNER, GENERIC_WRITE, GENERIC_ALL).  As on a
// POSIX host, the owner of the folder is not weighed.
bool folder_open_to_others(PSECURITY_DESCRIPTOR descriptor, PSID user);

}  // namespace win32
}  // namespace dos

#endif
