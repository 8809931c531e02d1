// The answers to "--help" and "--version", on a host whose programs take
// them.  A file of its own: the other builds never call these, so their
// programs do not hold them.
#include "report/console.h"
#include "report/report.h"
#include "text/text.h"

namespace {

bool put_answer_line(const char* line) {
    return dos::write_answer_line(console::OUT, line, text::length(line), true);
}

[[noreturn]] void end_answer(bool written) {
    if (written) dos::exit_process(EXIT_ANSWERED);
    const char report[] = "OBLIST: Error - can't write standard output";
    (void)dos::write_answer_line(console::ERR, report, sizeof report - 1, false);
    dos::exit_process(EXIT_ANSWER_FAILED);
}

}  // namespace

void answer_help() {
    end_answer(each_help_line(put_answer_line));
}

void answer_version() {
    end_answer(each_version_line(put_answer_line));
}
