// The two console streams, written unbuffered, with CR LF line breaks.
#ifndef OBLIST_REPORT_CONSOLE_H
#define OBLIST_REPORT_CONSOLE_H

#include "dos/dos.h"
#include "text/text.h"

namespace console {

constexpr int OUT = dos::STDOUT;
constexpr int ERR = dos::STDERR;

void put(int stream, const char* text);
void put_char(int stream, char c);
void new_line(int stream);
void put_line(int stream, const char* text);  // the text, then CR LF

// Text drawn in code page 437 (the banner and the help screen), then CR LF.
void put_cp437_line(int stream, const char* text);

// Lines of the program's own messages on standard output.
void put_warning_line(const char* text);  // "OBLIST: Warning - " text CR LF
// "OBLIST: Warning - " text, then the first `count` bytes of `name` as
// dos::shown_char shows each, CR LF: a name from outside never reaches the
// console raw.
void put_warning_line(const char* text, const char* name, text::Size count);
void put_progress_line(const char* text);  // "OBLIST: " text CR LF

}  // namespace console

#endif
