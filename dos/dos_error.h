// Why the system refused a service, as DOS reports it, and the one table
// of texts that every build shows for it.  The DOS backend has these codes
// from the kernel; the POSIX and Windows backends map their own errors
// onto them, so that the same cause reads the same on every build
// ("$_ZT_$.RSP: can't open" and "Access denied" for a directory in the
// response file's place, anywhere).
#ifndef OBLIST_DOS_DOS_ERROR_H
#define OBLIST_DOS_DOS_ERROR_H

namespace dos {

// DOS error codes (INT 21h, AX after a refusal), those that the program's
// services can meet.
enum class Error : unsigned short {
    NONE = 0,
    FILE_NOT_FOUND = 2,
    PATH_NOT_FOUND = 3,
    TOO_MANY_OPEN_FILES = 4,
    ACCESS_DENIED = 5,
    INSUFFICIENT_MEMORY = 8,
    INVALID_FORMAT = 11,  // load and execute: not a program the system can run
    INVALID_DRIVE = 15,
    WRITE_PROTECTED = 19,
    NOT_READY = 21,
    WRITE_FAULT = 29,
    READ_FAULT = 30,
    GENERAL_FAILURE = 31,
    SHARING_VIOLATION = 32,
    DISK_FULL = 39,  // also a write that wrote fewer bytes than asked
    FILE_EXISTS = 80,
};

// The text of the cause, as a line of its own shows it ("Access denied");
// a code of no other row reads as a general failure.
const char* error_text(Error error);

}  // namespace dos

#endif
