// The console streams of a POSIX host.  The banner and the help screen
// are drawn in code page 437; they go out as those bytes, or as UTF-8 when
// the stream is a terminal and the locale's character set is UTF-8.
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include "cp437.h"
#include "dos/dos.h"
#include "write_all.h"

namespace dos {
namespace {

// How the banner and the help screen go to each console stream; decided
// at the first write to it.
enum class ArtForm : unsigned char { UNDECIDED, CP437, UTF8 };
ArtForm art_form[3];

bool locale_is_utf8() {
    static int utf8 = -1;
    if (utf8 < 0) {
        // A locale that cannot be set leaves the C locale: not UTF-8.
        const char* set = setlocale(LC_CTYPE, "") != nullptr ? nl_langinfo(CODESET) : nullptr;
        utf8 = set != nullptr && (strcasecmp(set, "UTF-8") == 0 || strcasecmp(set, "UTF8") == 0);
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

}  // namespace

void write_console(int handle, const char* bytes, text::Size count) {
    (void)write_all(handle, bytes, count);
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    if (form_of(handle) == ArtForm::CP437) {
        (void)write_all(handle, bytes, count);
        return;
    }
    char out[256];
    size_t used = 0;
    for (text::Size i = 0; i < count; ++i) {
        if (used + CP437_UTF8_MAX > sizeof out) {
            (void)write_all(handle, out, used);
            used = 0;
        }
        used += cp437_to_utf8(static_cast<unsigned char>(bytes[i]), out + used);
    }
    (void)write_all(handle, out, used);
}

}  // namespace dos
