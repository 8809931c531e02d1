#include "dos/msdos/command_line.h"

namespace msdos {
namespace {

bool separator(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

int split_command_tail(const char* tail, unsigned length, char* program, CommandLine& line) {
    if (length > TAIL_MAX) length = TAIL_MAX;
    int count = 0;
    line.arguments[count++] = program;
    unsigned in = 0;
    unsigned out = 0;
    while (in < length && tail[in] != '\r') {
        const char first = tail[in];
        if (separator(first)) {
            ++in;
            continue;
        }
        char* start = line.text + out;
        const bool quoted = first == '"' || first == '\'';
        if (quoted) ++in;
        while (in < length && tail[in] != '\r') {
            const char c = tail[in];
            if (quoted ? c == first : separator(c)) break;
            line.text[out++] = c;
            ++in;
        }
        if (quoted && in < length && tail[in] == first) ++in;  // the closing quote
        line.text[out++] = '\0';
        if (!quoted && start[0] == '=') continue;
        if (count <= TAIL_ARGUMENTS_MAX) line.arguments[count++] = start;
    }
    line.arguments[count] = nullptr;
    return count;
}

}  // namespace msdos
