// Reading a librarian response file as OBLIST writes it, in either dialect.
//
//   Zortech (ZLIB, ZORLIB)          Microsoft (LIB)
//   QVMZTC.LIB/B/C                  LIBS\QVMS.LIB /NOI
//   +A.OBJ &                        Y
//   -+B.OBJ &                       +A.OBJ &
//                                   -+B.OBJ &
//   QVMZTC.LST;
//                                   LIBS\QVMS.LST;
//
// The header names the library: "/B" for a Zortech librarian, with "/C"
// when the library is to be created; " /NOI" for the Microsoft librarian,
// followed by a line "Y" when it is to be created.  Each entry adds ("+")
// or replaces ("-+") one object module and ends in " &".  An empty line
// ends the entries, and the listing line names the listing file, ended
// by ';' (";" alone: no listing).  Lines end in CR LF (a bare LF is taken
// too); a Ctrl-Z ends the file, as in DOS text files.
#ifndef OBLIST_EXAMPLES_LIBRARIAN_RESPONSE_READER_H
#define OBLIST_EXAMPLES_LIBRARIAN_RESPONSE_READER_H

#include <string>
#include <vector>

namespace librarian {

enum class Dialect { ZORTECH, MICROSOFT };

struct Entry {
    bool replace;      // "-+": replace the module; "+": add it
    std::string name;  // the object file, DOS form
};

struct Response {
    Dialect dialect;
    std::string library;  // DOS form, as in the header
    bool create;          // "/C" or the "Y" line
    std::vector<Entry> entries;
    std::string listing;  // DOS form; empty when there is none
};

struct ReadError {
    int line;  // 1 for the first line
    std::string message;
};

// Reads the response file's text: true with *response filled, or false
// with *error telling which line is wrong and why.
bool read_response(const std::string& text, Response* response, ReadError* error);

}  // namespace librarian

#endif
