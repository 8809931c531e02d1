// The console streams of a POSIX host.  The banner and the help screen
// are drawn in code page 437; they go out as those bytes, or as UTF-8 when
// the stream is a terminal and the locale's character set is UTF-8.  A
// locale that is not installed cannot be set; its name still tells what
// the terminal shows.  The answers to "--help" and "--version" are the
// host's own text: LF line ends, UTF-8 whenever the locale's character
// set is, on a terminal or not.
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include "cp437.h"
#include "dos/dos.h"
#include "signals.h"
#include "write_all.h"

namespace dos {
namespace {

// How the banner and the help screen go to each console stream; decided
// at the first write to it.
enum class ArtForm : unsigned char { UNDECIDED, CP437, UTF8 };
ArtForm art_form[3];

bool is_utf8(const char* code_set, size_t length) {
    return (length == 5 && strncasecmp(code_set, "UTF-8", 5) == 0) ||
           (length == 4 && strncasecmp(code_set, "UTF8", 4) == 0);
}

// Whether a locale name ("en_US.UTF-8", "de_DE.utf8@euro", "UTF-8") names
// the UTF-8 code set: the text after the first dot, or the whole name
// without one, up to a modifier ("@...").
bool names_utf8(const char* name) {
    const char* dot = strchr(name, '.');
    const char* code_set = dot != nullptr ? dot + 1 : name;
    return is_utf8(code_set, strcspn(code_set, "@"));
}

bool locale_is_utf8() {
    static int utf8 = -1;
    if (utf8 < 0) {
        utf8 = 0;
        if (setlocale(LC_CTYPE, "") != nullptr) {
            const char* set = nl_langinfo(CODESET);
            utf8 = set != nullptr && is_utf8(set, strlen(set));
        } else {
            // Not installed: the variable that chose it, the first of
            // these that is set and not empty, as terminals and libraries
            // commonly read it.
            static const char* const VARIABLES[] = {"LC_ALL", "LC_CTYPE", "LANG"};
            for (const char* variable : VARIABLES) {
                const char* name = getenv(variable);
                if (name != nullptr && *name != '\0') {
                    utf8 = names_utf8(name);
                    break;
                }
            }
        }
    }
    return utf8 == 1;
}

ArtForm form_of(int handle) {
    if (handle < 0 || handle > 2) return ArtForm::CP437;
    ArtForm& form = art_form[handle];
    if (form == ArtForm::UNDECIDED) {
        form = isatty(handle) && locale_is_utf8() ? ArtForm::UTF8 : ArtForm::CP437;
    }
    return form;
}

// Code page 437 text in UTF-8, written in pieces; false when a write failed.
bool write_as_utf8(int handle, const char* bytes, text::Size count) {
    char out[256];
    size_t used = 0;
    for (text::Size i = 0; i < count; ++i) {
        if (used + CP437_UTF8_MAX > sizeof out) {
            if (!write_all(handle, out, used)) return false;
            used = 0;
        }
        used += cp437_to_utf8(static_cast<unsigned char>(bytes[i]), out + used);
    }
    return write_all(handle, out, used);
}

}  // namespace

bool write_answer_line(int handle, const char* bytes, text::Size count, bool cp437) {
    // A reader that has gone ends the program by SIGPIPE, as it ends the
    // host's other programs, unless the caller ignored that signal (or the
    // system refuses the change): then the write fails.
    static bool pipe_signal_restored = false;
    if (!pipe_signal_restored) {
        pipe_signal_restored = true;
        if (!ignored_at_start(SIGPIPE)) (void)signal(SIGPIPE, SIG_DFL);
    }
    const bool written =
        cp437 && locale_is_utf8() ? write_as_utf8(handle, bytes, count) : write_all(handle, bytes, count);
    return written && write_all(handle, "\n", 1);
}

void write_console(int handle, const char* bytes, text::Size count) {
    (void)write_all(handle, bytes, count);
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    if (form_of(handle) == ArtForm::CP437) {
        (void)write_all(handle, bytes, count);
        return;
    }
    (void)write_as_utf8(handle, bytes, count);
}

}  // namespace dos
