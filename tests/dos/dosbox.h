// Running DOS programs in DOSBox for the tests: finding dosbox, one
// headless start that runs a batch file to its end, the batch file's
// pieces, and the stand-in librarians for DOS (tests/dos/standin.cc).
//
// A start runs many cases: the batch file runs each one with its standard
// output redirected to a file, its standard error sent to another by
// ERRCAP.COM (the DOS shell cannot redirect it) and its exit status
// written by CALL RC.BAT (status_ladder) to a third.
#ifndef OBLIST_TESTS_DOS_DOSBOX_H
#define OBLIST_TESTS_DOS_DOSBOX_H

#include <string>
#include <vector>

namespace dosbox {

// The dosbox program: $OBLIST_DOSBOX, else dosbox along PATH; "" when
// there is none.
std::string program();

// One headless start of `dosbox` that runs the `autoexec` commands (each
// a line of DOSBox's [autoexec] section, "mount c ...", "call RUN.BAT")
// and then ends.  DOSBox keeps its settings and its log in `work`.
// Returns why the start failed, or "" when it ended in time and the batch
// file got as far as writing the host file `done`.
std::string run(const std::string& dosbox, const std::string& work, const std::vector<std::string>& autoexec,
                const std::string& done, double timeout_seconds);

// A batch file, RC.BAT: "CALL RC.BAT NAME" writes the exit status of the
// program run last, 0-255, to RESULTS\NAME.RC (RESULTS a DOS directory,
// "C:\R"), by a ladder of IF ERRORLEVEL.
std::string status_ladder(const std::string& results);

// The status that file holds, -1 when there is none.
int read_status(const std::string& host_file);

// Text for a batch file: '%' doubled.
std::string batch_text(const std::string& s);

// The command tail typed for the arguments: each one quoted when it is
// empty or holds a blank or a tab.
std::string typed(const std::vector<std::string>& args);

// A stand-in librarian for DOS at host path `path`: a copy of the
// stand-in .COM image `standin` with the action patched in (the fixture
// actions of tests/support/fixture.h: a number, "dN", "rN" stays resident,
// "junk" a program file that DOS refuses to load).
void make_librarian(const std::string& standin, const std::string& path, const std::string& action);

// What the stand-in recorded in the directory it ran in: the command tail
// (TAIL.BIN, its text alone) and the response file it read (SEEN.RSP).
constexpr const char* TAIL_RECORD = "TAIL.BIN";
constexpr const char* SEEN_RECORD = "SEEN.RSP";
// The text of a TAIL.BIN: length byte, text, carriage return.
std::string tail_text(const std::string& record);

}  // namespace dosbox

#endif
