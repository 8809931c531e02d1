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

bool name_within_limits(const char* name) {
    text::Size whole = 0;
    text::Size base = 0;
    for (; name[whole] != '\0'; ++whole) base = (name[whole] == '\\') ? 0 : base + 1;
    return base <= LIBRARY_BASE_MAX && whole <= LIBRARY_NAME_MAX;
}

void prepare_library_name(char* name, char replacement) {
    prepare_name_text(name, replacement);
    if (!name_within_limits(name)) report_error(ERR_TOO_LONG, name, 0);
}

void locate_library(const char* library_name, LibraryPath& library_path) {
    text::Builder b = text::builder(library_path.text, sizeof library_path.text);
    text::append(b, library_name);
    text::append(b, ".LIB");
    PathBuffer candidate;
    const char* found = find_in_dirs(library_path.text, "LIB", candidate);
    if (found == nullptr) {
        console::put_warning_line("using current directory for library");
    } else if (found != library_path.text) {
        b = text::builder(library_path.text, sizeof library_path.text);
        text::append(b, found);
    }
}
