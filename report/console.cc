#include "report/console.h"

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

void put_progress_line(const char* text) {
    put(OUT, "OBLIST: ");
    put_line(OUT, text);
}

}  // namespace console
