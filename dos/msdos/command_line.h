// The splitting of a DOS command tail into arguments, as the start-up of
// the DOS program does it.  Plain code with no DOS call, so that it can be
// tested and fuzzed on any host.
#ifndef OBLIST_DOS_MSDOS_COMMAND_LINE_H
#define OBLIST_DOS_MSDOS_COMMAND_LINE_H

namespace msdos {

// A 127-byte tail carries at most 64 arguments ("a a a ..." or 127 double
// quotes), and the list holds them all: the start-up hands every argument
// of the tail to the program.
constexpr unsigned TAIL_MAX = 127;
constexpr int TAIL_ARGUMENTS_MAX = 64;

struct CommandLine {
    // The argument texts: each separator or closing quote of the tail
    // becomes a terminator, and the last argument gains one.
    char text[TAIL_MAX + 2];
    // Argument 0, the arguments, and the closing null pointer.
    char* arguments[TAIL_ARGUMENTS_MAX + 2];
};

// Splits the tail (its text, `length` bytes, at most 127 of which are
// used; a carriage return ends it early) into arguments: separated by
// blanks and tabs; one that begins with a double or single quote runs to
// the next quote of the same kind, quotes not included; one that begins
// with '=' unquoted (a stack-size setting) is left out.  Argument 0 is
// `program`.  Returns the argument count, argument 0 included.
int split_command_tail(const char* tail, unsigned length, char* program, CommandLine& line);

}  // namespace msdos

#endif
