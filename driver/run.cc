#include "driver/run.h"

#include "dos/dos.h"
#include "launch/launch.h"
#include "libname/libname.h"
#include "report/console.h"
#include "report/report.h"
#include "response/response.h"
#include "select/select.h"
#include "text/text.h"

namespace {

const char* const DEFAULT_SPECS[] = {"*.OBJ"};

// An argument given alone that asks for help or the version in the way of
// the system's own programs: "/?" on every system, as "?" does, and
// "--help" and "--version" where the host's programs take them.  Returns
// when it is none of these.
void answer_lone_request(const char* argument) {
    if (text::equal(argument, "/?")) show_help();
    if constexpr (dos::HELP_AND_VERSION_OPTIONS) {
        if (text::equal(argument, "--help")) answer_help();
        if (text::equal(argument, "--version")) answer_version();
    }
}

// Runs in one directory take turns: the lock of the current directory,
// held until the process ends, taken before the response file is made; a
// run that has to wait says so once.  Where no lock can be had the run
// fails with 250 before the response file is made, with one line (the
// host's, which names the place and why, where it gives one): going on
// unlocked would let another user who blocks the lock make every run share
// its response file with the next.
void take_directory_lock() {
    dos::LockResult got = dos::lock_current_directory(false);
    if (got == dos::LockResult::BUSY) {
        console::put_progress_line("waiting for another run in this directory");
        got = dos::lock_current_directory(true);
    }
    if (got != dos::LockResult::TAKEN) {
        if (got == dos::LockResult::FAILED) end_on_failure();
        console::put_line(console::ERR,
                          "OBLIST: no lock for this directory (OBLIST_NO_LOCK=1 if runs here never overlap)");
        dos::exit_process(EXIT_OPEN_FAILED);
    }
}

}  // namespace

void run(int argc, char** argv) {
    dos::start_up();

    if (argc == 2) answer_lone_request(argv[1]);
    if (argc > 1 && argv[1][0] == '?') show_help();
    show_banner();
    // cppcheck-suppress knownConditionTrueFalse ; it misses that show_help does not return
    if (argc - 1 < 4) report_error(ERR_FEW_ARGS, nullptr, 0);

    const Selection selection = select_librarian(argv[2]);
    // A DOS librarian run in an emulator gets no entry that DOS would read
    // as another file.
    const bool for_dos_program = librarian_runs_emulated(*selection.librarian);

    char* library_name = argv[1];
    prepare_library_name(library_name, argv[3][0]);
    LibraryPath library_path;
    locate_library(library_name, library_path, for_dos_program);
    if (for_dos_program) dos::name_for_dos_program(library_path.text);

    const char* const* specs = DEFAULT_SPECS;
    int spec_count = 1;
    if (argc > 5) {
        specs = argv + 5;
        spec_count = argc - 5;
    }
    ResponseName response_name;
    take_directory_lock();
    write_response_file(*selection.dialect, library_path.text, library_name, specs, spec_count,
                        for_dos_program, response_name);

    if (text::upper(argv[4][0]) == 'Y')
        run_librarian(*selection.librarian, response_name.text, response_name.identity);
    dos::exit_process(selection.librarian->code);
}
