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

#include <optional>
#include <string>
#include <vector>

#include "tests/support/judge.h"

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

// What a start's batch file runs, laid out in `folder`, the host folder
// of the batch file's drive `drive` ("C:"): OBLIST.COM and ERRCAP.COM from
// their images, RC.BAT (status_ladder) and the results folder R.  Short
// names (O.COM and E.COM, results NAME.O and NAME.E) leave the command
// tail more room.
struct Harness {
    std::string oblist;  // DOS paths
    std::string errcap;
    std::string ladder;
    std::string results;  // the results folder
    std::string out_ext;  // "OUT", or "O"
    std::string err_ext;  // "ERR", or "E"
};
Harness lay_out_harness(const std::string& folder, const std::string& drive, const std::string& oblist_image,
                        const std::string& errcap_image, bool short_names);

// One run of OBLIST in a batch file: PATH and LIB set, OBLIST started by
// ERRCAP with its standard error going to RESULTS\NAME.err_ext and its
// standard output to RESULTS\NAME.out_ext, then its exit status written
// to RESULTS\NAME.RC by CALL RC.BAT.
struct BatchRun {
    std::optional<std::string> path{};  // PATH; nullopt: empty
    std::optional<std::string> lib{};   // LIB; nullopt: empty
    std::string tail{};                 // as typed (its '%' are doubled here)
    std::string name{};
};
std::string run_lines(const Harness& harness, const BatchRun& run);

// The command tail typed for the arguments: each one quoted when it is
// empty or holds a blank or a tab.
std::string typed(const std::vector<std::string>& args);

// A stand-in librarian for DOS at host path `path`: a copy of the
// stand-in .COM image `standin` with the action patched in (the fixture
// actions of tests/support/fixture.h: a number, "dN", "rN" stays resident,
// "junk" a program file that DOS refuses to load).
void make_librarian(const std::string& standin, const std::string& path, const std::string& action);

// What the stand-in recorded in the directory it ran in: the command tail
// (TAIL.BIN: length byte, text, carriage return) and the response file it
// read (SEEN.RSP).
constexpr const char* TAIL_RECORD = "TAIL.BIN";
constexpr const char* SEEN_RECORD = "SEEN.RSP";
// Reads those records in `dir` (found without regard to case) into the
// outcome's tail and seen; a TAIL.BIN of another form is a failure.
void read_records(const std::string& dir, support::Outcome& o);

}  // namespace dosbox

#endif
