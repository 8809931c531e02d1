// The operating-system services the program relies on, in DOS terms.
//
// Everything above this interface sees DOS semantics: DOS-form paths
// (backslash separators, an optional drive letter), names matched without
// regard to case, attributes, find first / find next, load and execute with
// a completion status.  One backend per platform implements it; the build
// picks the backend and puts its directory on the include path, so that
// "dos_platform.h" names that backend's capacities and search record.
#ifndef OBLIST_DOS_DOS_H
#define OBLIST_DOS_DOS_H

#include "dos/dos_error.h"
#include "dos_platform.h"
#include "text/dir_list.h"
#include "text/text.h"

namespace dos {

// Attribute bits of the attribute query and of the search masks.
constexpr unsigned char ATTR_READ_ONLY = 0x01;
constexpr unsigned char ATTR_HIDDEN = 0x02;
constexpr unsigned char ATTR_SYSTEM = 0x04;
constexpr unsigned char ATTR_VOLUME = 0x08;  // a disk's volume label
constexpr unsigned char ATTR_DIRECTORY = 0x10;
constexpr unsigned char ATTR_ARCHIVE = 0x20;

// Search masks: every entry, and ordinary/hidden/system files only.
constexpr unsigned char FIND_ALL = 0xFF;
constexpr unsigned char FIND_FILES = 0x06;

// How PATH and LIB read on this host (dos_platform.h: whether a ':'
// ends an element, whether quotes group one), with what an empty element
// stands for and how many bytes of an element count.
constexpr text::ListRule list_rule(text::EmptyElement empty, text::Size cut = text::WHOLE_ELEMENT) {
    return text::ListRule{
        COLON_ENDS_LIST_ELEMENT ? text::Separators::SEMICOLON_COLON : text::Separators::SEMICOLON,
        QUOTED_LIST_ELEMENTS, empty, cut};
}

// What a lookup or a search found out.  YES: the entry is there, or a
// (further) match was found.  NO: there is no such entry, no (further)
// match, the directory is missing or the path malformed.  FAILED: the
// system could not tell, because it lacked descriptors or memory or a read
// of a directory failed after it began; failure_reason() then names what
// failed and the system's reason.  A directory that may not be read, or
// is no directory, is an answer (NO, and find_unreadable), not a failure.
// The DOS kernel's services never fail that way.
enum class Answer { YES, NO, FAILED };

// After a service answered FAILED: one line of text (no line end) that
// names what failed and the system's reason.  The run cannot go on:
// before the response file exists it ends with that line and status 250,
// while the file is written as when a write fails.
const char* failure_reason();

// What open_read and create_file give for a file that the system could not
// tell (Answer::FAILED); -1 is a refusal.
constexpr int HANDLE_FAILED = -2;

// Console handles.
constexpr int STDOUT = 1;
constexpr int STDERR = 2;

// Called once before anything is written.
void start_up();

// Writes bytes to handle 1 or 2, unbuffered; the result is not reported.
void write_console(int handle, const char* bytes, text::Size count);

// As write_console, for text drawn in code page 437 (the banner and the
// help screen); a backend may show those characters in the console's own
// character set when the console is a terminal.
void write_console_cp437(int handle, const char* bytes, text::Size count);

// Only where dos_platform.h sets HELP_AND_VERSION_OPTIONS (the other
// backends define it as a stub that writes nothing): writes one line of the answer to "--help" or
// "--version", or of the report that it could not be written, in the
// host's own text form: the bytes, shown in the character set of the
// user's locale when `cp437` says they are drawn in code page 437, then
// the host's line end.  False when not every byte was written.
bool write_answer_line(int handle, const char* bytes, text::Size count, bool cp437);

// Ends the process with the status (0 to 255).
[[noreturn]] void exit_process(int status);

// The value of the environment variable whose name equals `name` exactly,
// letter case included; nullptr when there is none.
const char* get_env(const char* name);

// Get file attributes: YES when the path denotes an existing entry
// (directories included); the attribute bits go to *attributes.
Answer get_attributes(const char* path, unsigned char* attributes);

// Open a file for reading: a handle, -1 when refused, or HANDLE_FAILED.
int open_read(const char* path);

// Create a file (an existing one is truncated): a handle, -1 when refused,
// or HANDLE_FAILED.
// `identity` receives what tells this file from any other that may later
// be put under its name (FileIdentity, dos_platform.h).
//
// On a host shared by several users and programs the file is never
// written through another entry of that name: a link, a FIFO or device, a
// file with other names or another user's file is removed and the file
// created afresh; an entry that can be neither used nor removed (a
// directory, a read-only file, another user's file in a directory that
// does not let this user remove it) refuses the create.
//
// Until complete_file is called on the handle, an interrupt of the
// program (POSIX: every signal whose default ends the process and that
// another process may send, where not ignored at its start; Windows: a
// console event such as Ctrl-C) deletes the file before the program ends,
// so no incomplete file is left under its name.
int create_file(const char* path, FileIdentity* identity);

// The file of `handle`, made by create_file, is complete: from now on an
// interrupt leaves it in place.
void complete_file(int handle);

// Write to a file handle: false when not every byte was written.
bool write_file(int handle, const char* bytes, text::Size count);

// Close a file handle: false when the close failed.
bool close_file(int handle);

// Why the last create_file, write_file or close_file that failed was
// refused, as DOS reports it (dos_error.h): a directory or a read-only
// file in the way is ACCESS_DENIED, a full disk DISK_FULL, and so on, the
// same cause on every build; Error::NONE when none failed.
Error file_error();

// Delete the file that create_file made, when the entry of that name is
// still that file (a file put there since by someone else stays); the
// result is not examined.
void delete_created_file(const char* path, const FileIdentity& identity);

// Runs in one directory, one at a time.  Takes the lock of the current
// directory that every run of the program takes before it creates its
// response file; the process holds it until it ends.  The lock is the
// user's own: no other user's process can hold it (so runs of two users
// in one directory do not take turns).  With `wait` false, BUSY at once
// when another process holds it; with `wait` true, waits for it.
// UNSUPPORTED: no such lock can be had (Windows: a mutex of that name
// that is not the user's), and the run fails; FAILED: the same, and
// failure_reason() names the place and why (POSIX: no place of the user's
// own for its file, or the system lacked descriptors or memory).  TAKEN
// without a lock when the environment's OBLIST_NO_LOCK, set to any text
// but the empty one, says that the caller's runs never overlap.  A
// single-tasking system always grants it.
enum class LockResult { TAKEN, BUSY, UNSUPPORTED, FAILED };
LockResult lock_current_directory(bool wait);

// Find first: starts a directory search on `spec` (wildcards in its last
// component) with an attribute mask.  The matches come in the order the
// system's search gives them: on DOS the directory's slots; where a file
// system keeps an order of its own (POSIX, Windows), the order of the
// names (dos_order.h), the same on every host.  YES when a first match
// was found; its name is then in record->name, until the next step of the
// search, and dos_platform.h's found_length(*record) is its length.
// `spec` must stay unchanged until the search ends.  Whatever find_first
// returns, find_end ends the search.
Answer find_first(const char* spec, unsigned char mask, FindRecord* record);

// Find next: YES when a further match was found.
Answer find_next(FindRecord* record);

// Releases what the search holds.
void find_end(FindRecord* record);

// After find_first or find_next answered NO: true when the search ended
// because a directory could not be read (the spec's directory exists, but
// access is denied, or it is not a directory), false when there was no
// (further) match, the directory is missing or the spec is malformed.
// Asked before find_end.  The DOS search never reports the first kind.
bool find_unreadable(const FindRecord* record);

// Whether the response file can hold `name`, a match of the directory
// search, so that the librarian reads that very name: always where names
// are the response file's own bytes (POSIX, DOS); on Windows when the name
// has an exact spelling in the system's ANSI code page, the one a
// librarian reads the file with.  The response writer leaves out the
// others, as it leaves out names that no DOS search returns.
bool response_can_hold(const char* name);

// dos_platform.h's librarian_length(s, count): how many bytes the
// librarian reads for the `count` bytes of the program's text at `s` (a
// library name, or its base name), as the name limits count them: the
// bytes themselves where the response file holds the program's own bytes
// (POSIX, DOS); on Windows the bytes of the text in the ANSI code page, a
// character without a spelling there counted as one.

// The system's short (8.3) form of an existing entry's path, which holds
// no blank, at `out` (room for `capacity` bytes): NO where there is none
// (POSIX and DOS keep none; a Windows volume may keep none).
Answer short_path(const char* path, char* out, text::Size capacity);

// Bytes of memory available to a child process: a count as wide as the
// host's sizes (64 bits on a 64-bit host, Windows included).
using FreeMemory = text::Size;
FreeMemory free_memory();

// Whether a program file of that path is present: an ordinary, hidden or
// system file (find first with mask 06h); a directory does not count.
Answer program_present(const char* path);

// Whether a program file that the librarian search found may be started
// (a host shared by several users): TRUSTED, or why not.  A program in
// the current directory (by its bare name or through a PATH element that
// names that directory) must be the user's or the system's and writable
// by no one else, and where others may add entries to that directory
// (a sticky one included) have no other name (OTHER_NAMES: a hard link
// that another user may have made); one that is not counts as a file that
// cannot be opened.  Programs elsewhere, and every program on DOS, are
// TRUSTED.  start_program judges the file it starts again, and starts
// none that fails.  FAILED: the system could not tell (Answer::FAILED).
enum class ProgramTrust { TRUSTED, OTHER_OWNER, OTHERS_MAY_WRITE, GROUP_MAY_WRITE, OTHER_NAMES, FAILED };
ProgramTrust program_trust(const char* path);

// Whether the current directory lets other users replace its entries: it
// is writable by them and not sticky, so that another user may swap the
// response file between its close and the librarian's read (on Windows:
// others may add, delete or rename its entries).  Always false on DOS.
bool current_directory_open_to_others();

// The command tail of a program start: a length byte, the text, and a
// carriage return that the length does not count.
constexpr text::Size TAIL_TEXT_MAX = 127;
struct CommandTail {
    unsigned char length;
    char text[TAIL_TEXT_MAX + 1];
};

enum class StartResult { RAN, NOT_FOUND, REFUSED, FAILED };

// Load and execute: runs the program at `path` with the argument list
// `argv` (argument 0 first, ended by nullptr) and the same arguments as a
// command tail, waits for it to end and stores its completion status (exit
// code in the low byte, the way it ended above it).  NOT_FOUND: the system
// reported "file not found"; REFUSED: any other refusal; FAILED: the
// system could not tell whether the file is there (Answer::FAILED).
StartResult start_program(const char* path, const char* const* argv, const CommandTail& tail, int* status);

// Whether the program file at `path` is a DOS program that this host runs
// in an emulator (POSIX: through dosrun, in DOSBox); NO where programs run
// as themselves.
Answer program_runs_emulated(const char* path);

// After find_first or find_next matched, for the entries of a DOS program
// that the host runs in an emulator: true when that program, opening the
// match's name, would reach another file or none (a name that is not 8.3,
// which DOS cuts short; a name with a twin in its directory that differs
// from it in letter case only).  Always false where the search gives DOS
// names only.
bool reads_as_other_file(const FindRecord* record);

// For a DOS program that the host runs in an emulator: a path that the
// response file names besides the entries of the current directory (the
// library's, found along LIB).  Before the program starts, the backend
// judges the directories that DOS would look its names up in and hands
// the emulator the drive it names; no-op where programs run as
// themselves.
void name_for_dos_program(const char* path);

// For a DOS program that the host runs in an emulator: `path` (a library
// found along LIB, an element of the host's form before its name) in the
// form DOS reads it, at `out` (room for `capacity` bytes): YES, NO where
// DOS cannot reach the file by that path (a directory on the way that it
// would read as another).  The path as it is where programs run as
// themselves.
Answer dos_form_for_dos_program(const char* path, char* out, text::Size capacity);

// After start_program returned NOT_FOUND or REFUSED, or program_present
// NO: one line of text (no line end) that says why the program did not
// start or run, such as "ZLIB.EXE: Permission denied"; empty where the
// platform's own messages say enough (MS-DOS).
const char* start_failure_reason();

// Called with a child's completion status before the process ends with an
// error for it.  When the status tells that the user interrupted the child
// (POSIX: it ended by SIGINT or SIGQUIT, and that signal was not ignored
// when the program started; Windows: its exit code was the Ctrl-C end), the
// process ends in that same way, so that a calling shell or make sees the
// interrupt; otherwise it returns.  A DOS program always returns here.
void pass_on_interrupt(int status);

}  // namespace dos

#endif
