#include "trust_rule.h"

namespace dos {
namespace win32 {
namespace {

constexpr ACCESS_MASK PROGRAM_CHANGES =
    FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;
constexpr ACCESS_MASK FOLDER_CHANGES = FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY | FILE_DELETE_CHILD | DELETE |
                                       WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// A SID of the NT authority (S-1-5-...) with up to six sub-authorities,
// built in place.
struct NtSid {
    alignas(DWORD) unsigned char room[SECURITY_MAX_SID_SIZE];
};

bool make_nt_sid(NtSid& sid, const DWORD* parts, BYTE count) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (InitializeSid(sid.room, &nt, count) == 0) return false;
    for (BYTE i = 0; i < count; ++i) *GetSidSubAuthority(sid.room, i) = parts[i];
    return true;
}

bool equal_nt_sid(PSID sid, const DWORD* parts, BYTE count) {
    NtSid known;
    return make_nt_sid(known, parts, count) && EqualSid(sid, known.room) != 0;
}

// The user, LocalSystem, the Administrators group or TrustedInstaller.
bool trusted_sid(PSID sid, PSID user) {
    static const DWORD SYSTEM[] = {SECURITY_LOCAL_SYSTEM_RID};
    static const DWORD ADMINISTRATORS[] = {SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS};
    static const DWORD TRUSTED_INSTALLER[] = {80, 956008885, 3418522649, 1831038044, 1853292631, 2271478464};
    if (sid == nullptr || IsValidSid(sid) == 0) return false;
    return (user != nullptr && EqualSid(sid, user) != 0) || equal_nt_sid(sid, SYSTEM, 1) ||
           equal_nt_sid(sid, ADMINISTRATORS, 2) || equal_nt_sid(sid, TRUSTED_INSTALLER, 6);
}

// OWNER RIGHTS (S-1-3-4), the entry that stands for the object's owner.
bool owner_rights_sid(PSID sid) {
    SID_IDENTIFIER_AUTHORITY creator = SECURITY_CREATOR_SID_AUTHORITY;
    alignas(DWORD) unsigned char room[SECURITY_MAX_SID_SIZE];
    if (InitializeSid(room, &creator, 1) == 0) return false;
    *GetSidSubAuthority(room, 0) = SECURITY_CREATOR_OWNER_RIGHTS_RID;
    return EqualSid(sid, room) != 0;
}

// The trustee of an allow entry, where its layout puts it; nullptr for a
// layout whose trustee is not at a fixed place.
PSID allow_trustee(const ACE_HEADER* ace) {
    if (ace->AceType == ACCESS_ALLOWED_ACE_TYPE) {
        return const_cast<DWORD*>(&reinterpret_cast<const ACCESS_ALLOWED_ACE*>(ace)->SidStart);
    }
    if (ace->AceType == ACCESS_ALLOWED_CALLBACK_ACE_TYPE) {
        return const_cast<DWORD*>(&reinterpret_cast<const ACCESS_ALLOWED_CALLBACK_ACE*>(ace)->SidStart);
    }
    return nullptr;
}

bool allow_type(BYTE type) {
    return type == ACCESS_ALLOWED_ACE_TYPE || type == ACCESS_ALLOWED_CALLBACK_ACE_TYPE ||
           type == ACCESS_ALLOWED_OBJECT_ACE_TYPE || type == ACCESS_ALLOWED_CALLBACK_OBJECT_ACE_TYPE ||
           type == ACCESS_ALLOWED_COMPOUND_ACE_TYPE;
}

// Whether an allow entry of the descriptor's DACL that applies to the
// object grants one of `changes` to anyone but the trusted; `owner_trusted`
// decides for OWNER RIGHTS.
bool others_may(PSECURITY_DESCRIPTOR descriptor, PSID user, bool owner_trusted, ACCESS_MASK changes) {
    BOOL present = FALSE;
    BOOL defaulted = FALSE;
    PACL dacl = nullptr;
    if (GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted) == 0) return true;
    if (present == 0 || dacl == nullptr) return true;  // no DACL: everyone may do anything
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        void* entry = nullptr;
        if (GetAce(dacl, i, &entry) == 0) return true;  // an entry that cannot be read
        const auto* ace = static_cast<const ACE_HEADER*>(entry);
        if (!allow_type(ace->AceType) || (ace->AceFlags & INHERIT_ONLY_ACE) != 0) continue;
        // The access mask follows the header in every allow layout.
        const ACCESS_MASK mask = reinterpret_cast<const ACCESS_ALLOWED_ACE*>(ace)->Mask;
        if ((mask & changes) == 0) continue;
        const PSID trustee = allow_trustee(ace);
        if (trustee == nullptr || IsValidSid(trustee) == 0) return true;
        if (owner_rights_sid(trustee) ? !owner_trusted : !trusted_sid(trustee, user)) return true;
    }
    return false;
}

}  // namespace

ProgramTrust judge_program_security(PSECURITY_DESCRIPTOR descriptor, PSID user) {
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (descriptor == nullptr || GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) == 0 ||
        !trusted_sid(owner, user))
        return ProgramTrust::OTHER_OWNER;
    return others_may(descriptor, user, true, PROGRAM_CHANGES) ? ProgramTrust::OTHERS_MAY_WRITE
                                                               : ProgramTrust::TRUSTED;
}

bool folder_open_to_others(PSECURITY_DESCRIPTOR descriptor, PSID user) {
    if (descriptor == nullptr) return true;
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    const bool owner_trusted =
        GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) != 0 && trusted_sid(owner, user);
    return others_may(descriptor, user, owner_trusted, FOLDER_CHANGES);
}

}  // namespace win32
}  // namespace dos
