#include "launch/launch.h"

#include "report/console.h"
#include "report/report.h"
#include "select/select.h"
#include "text/text.h"

namespace {

// Whether a program file is present at `path`; when the system cannot
// tell, the run ends.
bool present(const char* path) {
    const dos::Answer found = dos::program_present(path);
    if (found == dos::Answer::FAILED) end_on_failure();  // not known to be absent
    return found == dos::Answer::YES;
}

// One try of the librarian search.
dos::StartResult try_start(const char* path, const char* const* argv, const dos::CommandTail& tail,
                           int* status) {
    if (!present(path) || !program_may_run(path)) return dos::StartResult::NOT_FOUND;
    const dos::StartResult result = dos::start_program(path, argv, tail, status);
    if (result == dos::StartResult::FAILED) end_on_failure();
    return result;
}

// Offers `visit` each candidate of the librarian search in turn, the
// program as named (the current directory first) and then along PATH,
// until it takes one (returns true); false when it took none.  Along PATH
// a path is the element's first RUN_ELEMENT_CUT characters, a backslash
// unless that text is empty (the current directory) or ends in one, and
// the program file name; a path that does not fit is skipped.
template <typename Visit>
bool each_candidate(const char* program, Visit visit) {
    if (visit(program)) return true;
    const char* value = dos::get_env("PATH");
    if (value == nullptr || text::length(program) > PROGRAM_NAME_MAX) return false;
    text::DirWalk walk =
        text::dir_walk(value, dos::list_rule(text::EmptyElement::CURRENT, dos::RUN_ELEMENT_CUT));
    ProgramPath path;
    while (text::next_dir_path(walk, program, path.text, sizeof path.text)) {
        if (visit(path.text)) return true;
    }
    return false;
}

}  // namespace

bool build_command_tail(const char* const* argv, dos::CommandTail& tail) {
    text::Size n = 0;
    for (text::Size i = 1; argv[i] != nullptr; ++i) {
        if (i > 1) {
            if (n + 1 > dos::TAIL_TEXT_MAX) return false;
            tail.text[n++] = ' ';
        }
        for (const char* p = argv[i]; *p != '\0'; ++p) {
            if (n + 1 > dos::TAIL_TEXT_MAX) return false;
            tail.text[n++] = *p;
        }
    }
    tail.length = static_cast<unsigned char>(n);
    if (n == 0 || tail.text[n - 1] != '\r') tail.text[n] = '\r';
    return true;
}

int start_and_wait(const char* program, const char* const* argv) {
    dos::CommandTail tail;
    if (!build_command_tail(argv, tail)) return -1;
    int status = -1;
    const bool ended = each_candidate(program, [&](const char* candidate) {
        const dos::StartResult r = try_start(candidate, argv, tail, &status);
        if (r == dos::StartResult::REFUSED) status = -1;  // the search ends refused
        return r != dos::StartResult::NOT_FOUND;
    });
    return ended ? status : -1;
}

bool librarian_runs_emulated(const Librarian& librarian) {
    // The program the start would take: the first candidate present that
    // may run.  The start passes the others over with a warning; this
    // question passes them over silently.
    bool emulated = false;
    (void)each_candidate(librarian.program, [&](const char* candidate) {
        if (!present(candidate)) return false;
        const dos::ProgramTrust trust = dos::program_trust(candidate);
        if (trust == dos::ProgramTrust::FAILED) end_on_failure();
        if (trust != dos::ProgramTrust::TRUSTED) return false;
        const dos::Answer runs = dos::program_runs_emulated(candidate);
        if (runs == dos::Answer::FAILED) end_on_failure();
        emulated = runs == dos::Answer::YES;
        return true;
    });
    return emulated;
}

void run_librarian(const Librarian& librarian, const char* response_name,
                   const dos::FileIdentity& response_identity) {
    const char* program = librarian.program;
    // Where another user may swap the response file for one of theirs
    // before the librarian reads it, nothing can prevent that: said once.
    if (dos::current_directory_open_to_others()) {
        console::put_warning_line("the current directory is writable by other users");
    }
    char figure[dos::FIGURE_TEXT_CAPACITY];
    text::format_unsigned(dos::free_memory(), figure, sizeof figure);
    char line[dos::FIGURE_TEXT_CAPACITY + sizeof " bytes free for " + PROGRAM_NAME_MAX];  // all fits
    text::Builder b = text::builder(line, sizeof line);
    text::append(b, figure);
    text::append(b, " bytes free for ");
    text::append(b, program);
    console::put_progress_line(line);

    const char* const argv[] = {program, "@", response_name, nullptr};
    int status = start_and_wait(program, argv);
    if (status == -1) {
        // Why it did not start, where the platform can tell.
        const char* reason = dos::start_failure_reason();
        if (reason[0] != '\0') console::put_progress_line(reason);
    }
    if (status != 0) report_error(ERR_LIBRARIAN_FAILED, program, status);
    dos::delete_created_file(response_name, response_identity);
}
