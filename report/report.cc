#include "report/report.h"

#include "report/console.h"
#include "text/text.h"

namespace {

// The program's name and version, as the banner, the help box and the
// version answer show them.
#define NAME_AND_VERSION "OBLIST 1.01"

// The maker's notice of the banner, the help box and the version answer:
// 49 characters.
const char MAKERS_NOTICE[] = "Made by the OBLIST developers - free to share it.";

const char HELP_HINT[] = "        Type OBLIST ? for help";

// Code page 437 characters of the banner and the help box.
#define RIGHT_POINTER "\x10"
#define LEFT_POINTER "\x11"
#define BAR "\xB3"
constexpr char DOUBLE_BAR = '\xCD';
constexpr char TOP_LEFT = '\xD5';
constexpr char TOP_RIGHT = '\xB8';
constexpr char BOTTOM_LEFT = '\xD4';
constexpr char BOTTOM_RIGHT = '\xBE';

const char BANNER_LINE[] = RIGHT_POINTER " " NAME_AND_VERSION " " LEFT_POINTER;

const char HELP_TITLE_ROW[] =
    BAR "Pellucent " NAME_AND_VERSION " " RIGHT_POINTER " Librarian response file generator" BAR;

const char* const HELP_TEXT[] = {
    "",
    "Usage: OLBIST lib {zt | ms} char run [[spec]...spec]",
    "where: lib  = library name ('~' char is replacable)",
    "       zt   = use Zortech librarian",
    "       ms   = use Microsoft librarian",
    "       char = char to use replacing '~' in lib name",
    "       run  = \"Y\" to automatically run the librarian,",
    "              otherwise generate the response file and quit",
    "       spec = optional object file spec(s) (default is \"*.OBJ\")",
    "Return values: 0  - LIB selected        2  - ZLIB selected",
    "               1  - ZORLIB selected     3+ - Error",
    "example: \"OBLIST qvmzt~ zt c y\" to build QVMZTC.LIB from",
    "         all .OBJ files in the current directory using ZLIB.",
    "",
    "The generated response file is named \"$_xx_$.RSP\" where",
    "\"xx\" matches the second command line argument (\"MS\" or \"ZT\").",
    "",
    "If the 4th argument is \"Y\", the selected librarian is",
    "run automatically, then the response file is deleted.",
};

constexpr text::Size BOX_INSIDE = 57;

// Room for one box row: the bars or corners and the terminator.
constexpr text::Size BOX_ROW = BOX_INSIDE + 3;

void spaces(text::Builder& b, text::Size count) {
    for (text::Size i = 0; i < count; ++i) text::append_char(b, ' ');
}

// A top or bottom row of the box: a corner, double bars, a corner.
const char* box_edge(char* row, char left, char right) {
    text::Builder b = text::builder(row, BOX_ROW);
    text::append_char(b, left);
    for (text::Size i = 0; i < BOX_INSIDE; ++i) text::append_char(b, DOUBLE_BAR);
    text::append_char(b, right);
    return row;
}

// The box row that carries the maker's notice, centred between the bars.
const char* notice_row(char* row) {
    text::Builder b = text::builder(row, BOX_ROW);
    text::Size notice = text::length(MAKERS_NOTICE);
    if (notice > BOX_INSIDE) notice = BOX_INSIDE;
    text::Size left = (BOX_INSIDE - notice) / 2;
    text::append(b, BAR);
    spaces(b, left);
    text::append(b, MAKERS_NOTICE, notice);
    spaces(b, BOX_INSIDE - notice - left);
    text::append(b, BAR);
    return row;
}

bool put_on_standard_error(const char* line) {
    console::put_cp437_line(console::ERR, line);
    return true;
}

[[noreturn]] void report_file_failure(char* name, const char* what) {
    text::upper_in_place(name);
    console::put(console::ERR, name);
    console::put(console::ERR, what);
    console::new_line(console::ERR);
    const dos::Error cause = dos::file_error();
    if (cause != dos::Error::NONE) {
        console::put(console::ERR, "        ");
        console::put(console::ERR, dos::error_text(cause));
        console::new_line(console::ERR);
    }
    console::put_char(console::ERR, '\a');
    dos::exit_process(EXIT_OPEN_FAILED);
}

}  // namespace

void show_banner() {
    console::put_cp437_line(console::ERR, BANNER_LINE);
    console::put_cp437_line(console::ERR, MAKERS_NOTICE);
}

void show_help() {
    (void)each_help_line(put_on_standard_error);
    dos::exit_process(EXIT_HELP);
}

bool each_help_line(bool (*put)(const char* line)) {
    char row[BOX_ROW];
    if (!put(box_edge(row, TOP_LEFT, TOP_RIGHT)) || !put(HELP_TITLE_ROW) || !put(notice_row(row)) ||
        !put(box_edge(row, BOTTOM_LEFT, BOTTOM_RIGHT))) {
        return false;
    }
    for (const char* line : HELP_TEXT) {
        if (!put(line)) return false;
    }
    return true;
}

bool each_version_line(bool (*put)(const char* line)) {
    return put(NAME_AND_VERSION) && put(MAKERS_NOTICE);
}

void report_error(ErrorKind kind, const char* text, long status) {
    console::put(console::OUT, "OBLIST: Error - ");
    switch (kind) {
    case ERR_FEW_ARGS:
        console::put_line(console::OUT, "Too few arguments");
        console::put_line(console::OUT, HELP_HINT);
        break;
    case ERR_NOT_FOUND:
        console::put(console::OUT, text);
        console::put_line(console::OUT, " Librarian not found");
        break;
    case ERR_BAD_OPTION:
        console::put(console::OUT, "Argument \"");
        console::put(console::OUT, text);
        console::put_line(console::OUT, "\" should be either \"ZT\" or \"MS\"");
        console::put_line(console::OUT, HELP_HINT);
        break;
    case ERR_NO_LIBRARY_NAME:
        console::put_line(console::OUT, text);
        console::put_line(console::OUT, HELP_HINT);
        break;
    case ERR_TOO_LONG:
        console::put(console::OUT, "Argument \"");
        console::put(console::OUT, text);
        console::put_line(console::OUT, "\" is too long");
        console::put_line(console::OUT, HELP_HINT);
        break;
    case ERR_LIBRARIAN_FAILED: {
        char figure[3 * sizeof status + 2];
        text::format_signed(status, figure, sizeof figure);
        console::put(console::OUT, text);
        console::put(console::OUT, " returned an error code of ");
        console::put_line(console::OUT, figure);
        // A librarian that the user interrupted: the program ends the same
        // way, where the host has such an end.
        dos::pass_on_interrupt(static_cast<int>(status));
        break;
    }
    }
    dos::exit_process(kind);
}

void report_open_failure(char* name) {
    report_file_failure(name, ": can't open");
}

void report_write_failure(char* name) {
    report_file_failure(name, ": can't write");
}

void put_failure() {
    console::put(console::ERR, "OBLIST: ");
    console::put(console::ERR, dos::failure_reason());
    console::new_line(console::ERR);
}

void end_on_failure() {
    put_failure();
    dos::exit_process(EXIT_OPEN_FAILED);
}
