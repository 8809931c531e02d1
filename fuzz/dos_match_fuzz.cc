// The DOS wildcard matcher, pattern x name, against a plain reference of
// the same rule: split at the last '.' ("." and ".." are whole bases),
// then per field, position by position, '?' matches anything (also the
// space after the name's field has ended), '*' ends the comparison of the
// field with a match, any other character must equal the name's character
// at the same position without regard to ASCII case, and a name's field
// longer than a pattern's field without '*' does not match.  A pattern of
// at most one dot with a field longer than 8.3 also matches what its cut
// (base to 8, extension to 3) matches; a pattern of more dots matches only
// names of more dots ("." and ".." have none that split).
//
// Input: the pattern up to a zero byte, then the name.
#include <algorithm>

#include "dos/dos_match.h"
#include "fuzz/fuzz_support.h"

namespace {

struct Split {
    std::string base, extension;
};

Split split(const std::string& s) {
    if (s == "." || s == "..") return {s, ""};
    const std::size_t dot = s.rfind('.');
    if (dot == std::string::npos) return {s, ""};
    return {s.substr(0, dot), s.substr(dot + 1)};
}

bool field_matches(const std::string& pattern, const std::string& name) {
    const std::size_t star = pattern.find('*');
    const std::string fixed = star == std::string::npos ? pattern : pattern.substr(0, star);
    if (star == std::string::npos && name.size() > fixed.size()) return false;
    for (std::size_t i = 0; i < fixed.size(); ++i) {
        if (fixed[i] == '?') continue;
        if (i >= name.size() || fuzz::ascii_upper(fixed[i]) != fuzz::ascii_upper(name[i])) return false;
    }
    return true;
}

std::size_t splitting_dots(const std::string& s) {
    if (s == "." || s == "..") return 0;
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '.'));
}

bool reference_matches(const std::string& pattern, const std::string& name) {
    const std::size_t dots = splitting_dots(pattern);
    if (dots > 1 && splitting_dots(name) <= 1) return false;
    const Split p = split(pattern);
    const Split n = split(name);
    if (field_matches(p.base, n.base) && field_matches(p.extension, n.extension)) return true;
    if (dots > 1 || (p.base.size() <= 8 && p.extension.size() <= 3)) return false;
    return field_matches(p.base.substr(0, 8), n.base) && field_matches(p.extension.substr(0, 3), n.extension);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    const std::string pattern = in.piece();
    const std::string name = in.piece();
    std::unique_ptr<char[]> p = fuzz::exact_copy(pattern);
    std::unique_ptr<char[]> n = fuzz::exact_copy(name);
    const text::Size length = name.size();
    FUZZ_CHECK(dos::pattern_matches(dos::prepare_pattern(p.get()), n.get(), length) ==
               reference_matches(pattern, name));
    // Used as its own pattern, any name matches itself ('*' and '?' in it
    // only widen the pattern).
    FUZZ_CHECK(dos::pattern_matches(dos::prepare_pattern(n.get()), n.get(), length));
    FUZZ_CHECK(std::string(p.get()) == pattern && std::string(n.get()) == name);
    return 0;
}
