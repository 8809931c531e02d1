// The DOS wildcard rule of find first / find next, for backends whose host
// has no such search of its own.
#ifndef OBLIST_DOS_DOS_MATCH_H
#define OBLIST_DOS_DOS_MATCH_H

#include "text/text.h"

namespace dos {

// A search pattern prepared once for matching many names: its fields as
// the rule splits them.  The members are the matcher's own; a backend only
// keeps the value.
struct NamePattern {
    const char* base;
    text::Size base_count;
    const char* extension;
    text::Size extension_count;
};

// Prepares `pattern` (which must stay unchanged while the result is used).
NamePattern prepare_pattern(const char* pattern);

// Whether `name` matches the prepared pattern as a DOS directory search
// matches it.  Pattern and name are split at their last '.' into base and
// extension ("." and ".." are bases with an empty extension).  Within each
// field '?' matches any one character, or nothing once the name's field has
// ended; '*' matches the rest of the field (what follows it in that field
// is ignored); any other character must equal the name's character without
// regard to ASCII case; when the pattern's field ends the name's must too.
bool pattern_matches(const NamePattern& pattern, const char* name);

// The same for a pattern used once.
bool name_matches(const char* pattern, const char* name);

}  // namespace dos

#endif
