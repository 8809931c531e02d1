// The DOS name rules of find first / find next and of path lookups, for
// backends whose host has no such rules of its own.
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
    bool several_dots;  // more than one dot splits the pattern
    // Any base ("*" first) and an extension of 1 to 3 plain characters
    // ("*.OBJ"): the extension alone decides.
    bool extension_only;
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
//
// A pattern with a field longer than 8.3 matches what it matches as given
// (the host may hold long names) and what its 8.3 cut matches, as DOS
// cuts it.  A pattern with more than one dot is malformed in DOS and
// matches nothing there; here it matches only names that hold more than
// one dot themselves ("." and ".." are not such names).
bool pattern_matches(const NamePattern& pattern, const char* name, text::Size length);

// The 8.3 cut of one path component: the base (the text before its dot)
// cut to 8 characters, the extension (after it) to 3, joined by the dot
// when the extension is not empty.
struct ShortName {
    char text[13];
    text::Size count;
};

// Writes the cut of the `count` characters at `name` to `out` when it
// differs from them: a base longer than 8 or an extension longer than 3,
// and at most one dot (a name with more is no DOS name and has no cut).
// False, with `out` untouched, when there is no such cut.
bool short_name(const char* name, text::Size count, ShortName& out);

// The dots in the `count` characters at `name`.
text::Size dot_count(const char* name, text::Size count);

}  // namespace dos

#endif
