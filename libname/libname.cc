#include "libname/libname.h"

#include "report/console.h"
#include "report/report.h"
#include "select/select.h"
#include "text/text.h"

void prepare_name_text(char* name, char replacement) {
    replacement = text::upper(replacement);
    if (replacement != '~') {
        for (char* p = name; *p != '\0'; ++p) {
            if (*p != '~') continue;
            *p = replacement;
            if (replacement == '\0') break;
        }
    }
    char* last_dot = nullptr;
    for (char* p = name; *p != '\0'; ++p) {
        if (*p == '/') *p = '\\';
        if (*p == '.') last_dot = p;
        if (*p == '\\') last_dot = nullptr;
    }
    if (last_dot != nullptr) *last_dot = '\0';
    text::upper_in_place(name);
}

// The limits count the bytes the librarian reads (dos::librarian_length).
bool name_within_limits(const char* name) {
    text::Size whole = 0;
    text::Size base = 0;  // where the base name begins
    for (; name[whole] != '\0'; ++whole) {
        if (name[whole] == '\\') base = whole + 1;
    }
    return dos::librarian_length(name + base, whole - base) <= LIBRARY_BASE_MAX &&
           dos::librarian_length(name, whole) <= LIBRARY_NAME_MAX;
}

const char* replacement_refused(const char* name, char replacement) {
    if (static_cast<unsigned char>(replacement) < 0x80) return nullptr;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '~') return "Replacement character is not ASCII";
    }
    return nullptr;
}

const char* prepared_name_refused(const char* name) {
    const char* base = name;
    for (const char* p = name; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= ' ' || c == 0x7F) return "Library name holds a blank or a control character";
        if (c == '\\') base = p + 1;
    }
    if (base == name && text::is_letter(base[0]) && base[1] == ':') base += 2;
    if (base[0] == '\0') return "Library name is empty";
    if (!dos::response_can_hold(name))
        return "Library name holds a character that the response file cannot hold";
    return nullptr;
}

void prepare_library_name(char* name, char replacement) {
    const char* refused = replacement_refused(name, replacement);
    if (refused != nullptr) report_error(ERR_NO_LIBRARY_NAME, refused, 0);
    prepare_name_text(name, replacement);
    refused = prepared_name_refused(name);
    if (refused != nullptr) report_error(ERR_NO_LIBRARY_NAME, refused, 0);
    if (!name_within_limits(name)) report_error(ERR_TOO_LONG, name, 0);
}

namespace {

// Whether the response file's header line can hold the library's path.
// It has no quoting: a blank would end the path early, a line break or
// another control byte would start lines of its own, and in the folder
// part (the first `folder_length` bytes; the library name after it is the
// user's own text) a '+', ',', '=', ';' or '&' is the librarian's syntax.
bool header_can_hold(const char* path, text::Size folder_length) {
    for (text::Size i = 0; path[i] != '\0'; ++i) {
        const unsigned char c = static_cast<unsigned char>(path[i]);
        if (c <= ' ' || c == 0x7F) return false;
        if (i < folder_length && (c == '+' || c == ',' || c == '=' || c == ';' || c == '&')) return false;
    }
    return dos::response_can_hold(path);
}

// A library found along LIB under the name `name`, in the form the header
// line can hold: as found, or its short form, judged whole; for a DOS
// program run in an emulator, the form DOS reads it by; false when it has
// none.  When the system cannot tell the short form, the run ends.
bool take_found(const char* found, const char* name, LibraryPath& library_path, bool for_dos_program) {
    char dos_form[sizeof library_path.text];
    if (for_dos_program) {
        if (dos::dos_form_for_dos_program(found, dos_form, sizeof dos_form) != dos::Answer::YES) return false;
        found = dos_form;
    }
    char short_form[sizeof library_path.text];
    const text::Size found_length = text::length(found);
    if (!header_can_hold(found, found_length - text::length(name))) {
        const dos::Answer got = dos::short_path(found, short_form, sizeof short_form);
        if (got == dos::Answer::FAILED) end_on_failure();
        if (got == dos::Answer::NO || !header_can_hold(short_form, sizeof short_form)) return false;
        found = short_form;
    }
    text::Builder b = text::builder(library_path.text, sizeof library_path.text);
    text::append(b, found);
    return !b.overflow;
}

}  // namespace

void locate_library(const char* library_name, LibraryPath& library_path, bool for_dos_program) {
    text::Builder b = text::builder(library_path.text, sizeof library_path.text);
    text::append(b, library_name);
    text::append(b, ".LIB");
    // A prepared name (at most LIBRARY_NAME_MAX) always fits.
    if (b.overflow) report_error(ERR_TOO_LONG, library_name, 0);
    if (exists(library_path.text)) return;
    const char* value = dos::get_env("LIB");
    if (value != nullptr) {
        char name[sizeof library_path.text];
        text::copy(name, library_path.text, b.used + 1);
        CandidateWalk walk = candidate_walk(value);
        PathBuffer candidate;
        while (next_new_candidate(walk, name, candidate)) {
            if (!exists(candidate.text)) continue;
            if (take_found(candidate.text, name, library_path, for_dos_program)) return;
            console::put_warning_line("can't put library path in response file: ", candidate.text,
                                      text::length(candidate.text));
        }
    }
    console::put_warning_line("using current directory for library");
}
