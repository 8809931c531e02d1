// What the program says, as the case tables and the fault tests write it,
// and the helpers that compare it with what a run wrote.  The texts:
// a line break is "\n" (the program writes CR LF, see crlf) and a run of
// digits, the free-memory figure, is '#'.  String literals, so that a row
// can join them; every name begins with TXT_ so that none can stand for a
// name of the program (Dialect::ZT, say).
#ifndef OBLIST_TESTS_SUPPORT_TEXTS_H
#define OBLIST_TESTS_SUPPORT_TEXTS_H

// The line after a usage error.
#define TXT_HINT "        Type OBLIST ? for help\n"
// The start of an error line; the rest follows it.
#define TXT_ERROR "OBLIST: Error - "
#define TXT_WARN_LIB "OBLIST: Warning - using current directory for library\n"
#define TXT_WARN_FALLBACK                                                \
    "OBLIST: Warning - \"ZT\" option specified, ZLIB/ZORLIB not found\n" \
    "        Will try to use LIB instead\n"
#define TXT_WRITTEN_ZT "OBLIST: $_ZT_$.RSP written\n"
#define TXT_WRITTEN_MS "OBLIST: $_MS_$.RSP written\n"
#define TXT_FREE_FOR(program) "OBLIST: # bytes free for " program "\n"
// A run that waits for another one in its directory says so once.
#define TXT_WAITING "OBLIST: waiting for another run in this directory\n"
// A match whose name no DOS search returns; the shown name follows.
#define TXT_WARN_LEFT_OUT "OBLIST: Warning - not a DOS file name, left out: "
// A spec's directory that cannot be read; the directory part follows, or
// the whole line is TXT_WARN_UNREADABLE_HERE.
#define TXT_WARN_UNREADABLE "OBLIST: Warning - can't read directory "
#define TXT_WARN_UNREADABLE_HERE "OBLIST: Warning - can't read current directory\n"
// A program in the current directory that another user may have planted
// or changed is not run; the name follows.
#define TXT_WARN_NOT_RUN_OWNER "OBLIST: Warning - program of another user, not run: "
#define TXT_WARN_NOT_RUN_OTHERS "OBLIST: Warning - program that other users may write, not run: "
#define TXT_WARN_NOT_RUN_GROUP "OBLIST: Warning - program that its group may write, not run: "
#define TXT_WARN_NOT_RUN_LINKED "OBLIST: Warning - program that another user may have linked here, not run: "
// The librarian is to read the response file in a directory where other
// users may swap it.
#define TXT_WARN_SHARED_DIR "OBLIST: Warning - the current directory is writable by other users\n"
// No lock of the user's own could be had: the run goes on without one.
// The cause of a failure as every build words it (dos/dos_error.cc), as
// the second line of the report of a response file that cannot be made
// or written: "$_ZT_$.RSP: can't open\n" TXT_CAUSE("Access denied") "\a".
#define TXT_CAUSE(text) "        " text "\n"
// The response file for a new QVMZTC.LIB from A.OBJ and B.OBJ.
#define TXT_ZT_NEW_AB "QVMZTC.LIB/B/C\n+A.OBJ &\n+B.OBJ &\n\nQVMZTC.LST;\n"

// The maker's notice of the banner, the help box and the version.
#define TXT_NOTICE "Made by the OBLIST developers - free to share it."
// As a case's standard error: the help screen, with no banner before it.
#define TXT_HELP_SCREEN "@HELP"
// As a case's standard output: the help screen as the answer to "--help"
// writes it, lines ending in LF, code page 437 bytes (no locale).
#define TXT_HELP_ANSWER "@HELPLF"
// At the start of a case's standard output: what follows ends its lines
// in LF alone (the answers to "--help" and "--version").
#define TXT_LF_LINES "@LF"
// At the start of a case's standard error: what follows is the whole of
// it, with no banner before it (what the DOS start-up writes before the
// driver runs).
#define TXT_NO_BANNER "@NOBANNER"

#include <string>

namespace support {

// The text with its ASCII letters in upper case.
std::string upper(std::string text);

// "\n" written as CR LF, the program's line break.
std::string crlf(const std::string& text);

// Every "%ROOT%" replaced by `root`.
std::string expand_root(const std::string& text, const std::string& root);

// Whether `actual` equals `expected`, where each '#' of `expected` stands
// for a run of one or more decimal digits.
bool matches_with_figures(const std::string& expected, const std::string& actual);

// A response file with its entry lines ("+..." and "-+...") sorted, for
// comparing files whose entries come in directory order.
std::string sort_entries(const std::string& text);

// What the program writes to standard error: the banner that opens every
// run but a help run, and the help screen (CR LF line breaks, code page
// 437 bytes).
std::string expected_banner();
std::string expected_help_screen();

// The help screen as the answer to "--help" writes it without a UTF-8
// locale: LF line ends, code page 437 bytes.
std::string expected_help_answer();

}  // namespace support

#endif
