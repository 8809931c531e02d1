#include "driver/run.h"

#include "dos/dos.h"
#include "launch/launch.h"
#include "libname/libname.h"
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
    const bool for_dos_program = librarian_runs_emulated(selection.code);

    char* library_name = argv[1];
    prepare_library_name(library_name, argv[3][0]);
    LibraryPath library_path;
    locate_library(library_name, library_path);

    const char* const* specs = DEFAULT_SPECS;
    int spec_count = 1;
    if (argc > 5) {
        specs = argv + 5;
        spec_count = argc - 5;
    }
    ResponseName response_name;
    write_response_file(selection.dialect, selection.option_text, library_path.text, library_name, specs,
                        spec_count, for_dos_program, response_name);

    if (text::upper(argv[4][0]) == 'Y')
        run_librarian(selection.code, response_name.text, response_name.identity);
    dos::exit_process(selection.code);
}
