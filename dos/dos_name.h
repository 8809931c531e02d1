// DOS file names in the response file and on the console: which names a
// DOS directory search can return, how a console line shows any name, and
// where a DOS-form spec's file name begins.
#ifndef OBLIST_DOS_DOS_NAME_H
#define OBLIST_DOS_DOS_NAME_H

#include "text/text.h"

namespace dos {

// False for a name that a DOS directory search could never return: an
// empty one, or one that holds a control byte (below 20h, or 7Fh), a blank
// or any of  " * + , / : ; < = > ? [ \ ] |.  The response file has no
// quoting, and such a name would break an entry line or the librarian's
// command syntax.  Every other byte is a name's own: & @ - ! ~ and the
// rest of printable ASCII, bytes 80h and above; length and the number of
// dots do not matter.  `length` is the name's length.
bool is_dos_name(const char* name, text::Size length);

// A byte of a name as a console line shows it: the printable ASCII
// characters 21h-7Eh as they are, every other byte (a blank, a control
// byte, 80h and above) as '?', so that nothing reaches the console raw
// and the shown text, as a shell pattern, still matches the name byte for
// byte.  Where the console shows a name's characters themselves
// (CONSOLE_SHOWS_NAMES: Windows), bytes 80h and above are kept, and the
// console turns what is no character into '?'.
char shown_char(char c);

// Where the last component of a DOS-form path or spec begins: after its
// last '\' or '/', else after a drive ("C:"), else at its start.
const char* file_part(const char* spec);

}  // namespace dos

#endif
