// Scenarios of the differential tier: one run of OBLIST in a generated DOS
// tree, the same for the POSIX build and for OBLIST.COM.
//
// A scenario is made from a seed and an index alone, so that any one of
// them can be made again to reproduce a mismatch.  Its tree holds DOS
// names (8.3, upper case); its PATH, LIB and arguments spell paths into
// that tree in the ways a DOS user may: absolute, with or without the
// drive, relative, with '/' or '\', in either case, with textual "." and
// "..", through missing directories, with trailing dots and with
// components longer than 8.3 that DOS cuts.
#ifndef OBLIST_TESTS_DIFFERENTIAL_SCENARIO_H
#define OBLIST_TESTS_DIFFERENTIAL_SCENARIO_H

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace differential {

// A small generator with a fixed sequence for a seed on every platform
// (the standard distributions are not fixed).
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    // A number in [0, n); n > 0.
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[below(static_cast<unsigned>(from.size()))];
    }

private:
    std::uint64_t state_;
};

// The DOS name rules that a scenario's paths and specs call on, beyond
// the plain forms: a component or pattern field longer than 8.3, which
// DOS cuts; a component with trailing dots, which DOS drops; ".." after a
// missing directory or a file, which DOS resolves by its text; ".." after
// a component that is no DOS name (it holds ',', '=', '[', ':' or ';'),
// which DOS refuses; a pattern with more than one dot, which DOS finds
// malformed.
constexpr const char* FORM_CUT = "cut";
constexpr const char* FORM_TRAILING_DOT = "trailing-dot";
constexpr const char* FORM_DOTDOT_TEXT = "dotdot-text";
constexpr const char* FORM_REFUSED_NAME = "refused-name";
constexpr const char* FORM_MULTI_DOT = "multi-dot";

struct Scenario {
    std::uint64_t seed = 0;
    unsigned index = 0;
    std::string name;   // "S" and the index: the tree's folder and its results' names
    std::string files;  // the tree, as a fixture (tests/support/fixture.h), from the root
    std::string cwd;    // the current directory from the root, '/'-separated; "" the root
    std::optional<std::string> path;
    std::optional<std::string> lib;
    std::vector<std::string> args;  // after the program's name
    std::set<std::string> forms;    // the FORM_ names it calls on
};

// The scenario of that seed and index.
Scenario generate(std::uint64_t seed, unsigned index);

// The command tail as typed at the DOS prompt: blanks between the
// arguments, an empty argument as "".  The generator keeps it within
// COMMAND_LINE_MAX characters and free of blanks, quotes and '%'.
std::string typed(const std::vector<std::string>& args);
constexpr std::size_t COMMAND_LINE_MAX = 96;

// The scenario in words, for a mismatch report.
std::string describe(const Scenario& s);

}  // namespace differential

#endif
