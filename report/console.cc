#include "report/console.h"

#include "dos/dos_name.h"
#include "text/text.h"

namespace console {

void put(int stream, const char* text) {
    dos::write_console(stream, text, text::length(text));
}

void put_char(int stream, char c) {
    dos::write_console(stream, &c, 1);
}

void new_line(int stream) {
    dos::write_console(stream, "\r\n", 2);
}

void put_line(int stream, const char* text) {
    put(stream, text);
    new_line(stream);
}

void put_cp437_line(int stream, const char* text) {
    dos::write_console_cp437(stream, text, text::length(text));
    new_line(stream);
}

void put_warning_line(const char* text) {
    put(OUT, "OBLIST: Warning - ");
    put_line(OUT, text);
}

void put_warning_line(const char* text, const char* name, text::Size count) {
    put(OUT, "OBLIST: Warning - ");
    put(OUT, text);
    // In pieces: the name may be as long as the host allows.
    char piece[64];
    text::Size used = 0;
    for (text::Size i = 0; i < count; ++i) {
        piece[used++] = dos::shown_char(name[i]);
        if (used == sizeof piece || i + 1 == count) {
            dos::write_console(OUT, piece, used);
            used = 0;
        }
    }
    new_line(OUT);
}

void put_progress_line(const char* text) {
    put(OUT, "OBLIST: ");
    put_line(OUT, text);
}

}  // namespace console
