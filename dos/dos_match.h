// The DOS wildcard rule of find first / find next, for backends whose host
// has no such search of its own.
#ifndef OBLIST_DOS_DOS_MATCH_H
#define OBLIST_DOS_DOS_MATCH_H

namespace dos {

// Whether `name` matches `pattern` as a DOS directory search matches it.
// Pattern and name are split at their last '.' into base and extension
// ("." and ".." are bases with an empty extension).  Within each field '?'
// matches any one character, or nothing once the name's field has ended;
// '*' matches the rest of the field (what follows it in that field is
// ignored); any other character must equal the name's character without
// regard to ASCII case; when the pattern's field ends the name's must too.
bool name_matches(const char* pattern, const char* name);

}  // namespace dos

#endif
