/*
 * Checks the user's machine settings and writes them as DOSBox configuration text.
 * machine_settings hands two environment variables to read_machine, which splits the first into
 * settings that take stores in a Machine, and puts the DOS version there itself. machine_sections
 * writes the rest of that Machine out, without the version. Values are matched against fixed words
 * or number ranges before they are stored, so free text from the variables does not reach the
 * configuration.
 */
#include "machine.h"

#include <stdlib.h>
#include <string.h>

#include "run.h"

namespace dosrun {
namespace {

// `allowed` must end with a null pointer, which stops the loop; the match is exact, letter case
// included.
bool one_of(const std::string& value, const char* const* allowed) {
    for (; *allowed != nullptr; ++allowed)
        if (value == *allowed) return true;
    return false;
}

// A count in [low, high], in at most ten digits.
bool count_in(const std::string& value, long low, long high) {
    // Digits alone are let through because strtol would also take blanks and a sign. Where long
    // has 32 bits, ten digits can exceed it, but strtol then gives 2147483647, still above the
    // highest limit used here.
    if (value.empty() || value.size() > 10 || value.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const long n = strtol(value.c_str(), nullptr, 10);
    return n >= low && n <= high;
}

const char* const MACHINES[] = {"hercules",   "cga",         "tandy",       "pcjr",        "ega",
                                "vgaonly",    "svga_s3",     "svga_et3000", "svga_et4000", "svga_paradise",
                                "vesa_nolfb", "vesa_oldvbe", nullptr};
const char* const CORES[] = {"auto", "dynamic", "normal", "simple", nullptr};
const char* const CPUTYPES[] = {"auto",         "386",          "386_slow", "486_slow",
                                "pentium_slow", "386_prefetch", nullptr};
const char* const SWITCHES[] = {"true", "false", nullptr};

// Takes one KEY=VALUE setting; false when it is not allowed.
bool take(const std::string& key, const std::string& value, Machine* m) {
    // A known key with a bad value falls through to the same false as an unknown key. A key given
    // twice keeps its last value.
    if (key == "memsize" && count_in(value, 1, 63)) {
        m->memsize = value;
    } else if (key == "machine" && one_of(value, MACHINES)) {
        m->machine = value;
    } else if (key == "core" && one_of(value, CORES)) {
        m->core = value;
    } else if (key == "cycles" && (value == "auto" || value == "max")) {
        m->cycles = value;
    } else if (key == "cycles" && count_in(value, 100, 2000000000)) {
        // A plain number needs DOSBox's keyword: cycles=3000 is stored as "fixed 3000".
        m->cycles = "fixed " + value;
    } else if (key == "cputype" && one_of(value, CPUTYPES)) {
        m->cputype = value;
    } else if ((key == "xms" || key == "ems" || key == "umb") && one_of(value, SWITCHES)) {
        (key == "xms" ? m->xms : key == "ems" ? m->ems : m->umb) = value;
    } else {
        return false;
    }
    return true;
}

}  // namespace

bool read_machine(const char* text, const char* version, Machine* m, std::string* error) {
    const std::string t = text != nullptr ? text : "";
    for (size_t at = t.find_first_not_of(" \t"); at != std::string::npos;
         at = t.find_first_not_of(" \t", at)) {
        size_t end = t.find_first_of(" \t", at);
        if (end == std::string::npos) end = t.size();
        const std::string setting = t.substr(at, end - at);
        const size_t eq = setting.find('=');
        // The test for '=' comes first, so take sees only settings that have one. On failure,
        // settings before the bad one are already in `*m`.
        if (eq == std::string::npos || !take(setting.substr(0, eq), setting.substr(eq + 1), m)) {
            *error =
                "DOSRUN_MACHINE: not an allowed setting: " + setting +
                " (memsize=1-63, machine=, core=, cycles=auto|max|N, cputype=, xms=, ems=, umb=true|false)";
            return false;
        }
        at = end;
    }
    const std::string v = version != nullptr ? version : "";
    if (!v.empty()) {
        const size_t dot = v.find('.');
        const std::string major = v.substr(0, dot);
        const std::string minor = dot == std::string::npos ? "0" : v.substr(dot + 1);
        // "6." is refused, as its minor part is empty, and so is "6.022", by the two-digit limit.
        if (!count_in(major, 1, 9) || minor.size() > 2 || !count_in(minor, 0, 99)) {
            *error = "DOSRUN_DOS_VERSION is no DOS version (MAJOR.MINOR, such as 6.22): " + v;
            return false;
        }
        // 6.2 is 6.20, as DOS writes it.
        const long n = strtol(minor.c_str(), nullptr, 10) * (minor.size() == 1 ? 10 : 1);
        // 6.22 becomes "6 22", 6.2 becomes "6 20", 6.02 becomes "6 2" and a bare 6 becomes "6 0".
        m->version = major + " " + std::to_string(n);
    }
    return true;
}

Machine machine_settings() {
    Machine m;
    std::string error;
    if (!read_machine(getenv("DOSRUN_MACHINE"), getenv("DOSRUN_DOS_VERSION"), &m, &error)) fail(error);
    return m;
}

std::string machine_sections(const Machine& m) {
    std::string s = "[dosbox]\nmemsize=" + m.memsize + "\n";
    // An empty field writes no line, which leaves DOSBox its own default.
    if (!m.machine.empty()) s += "machine=" + m.machine + "\n";
    s += "[cpu]\ncore=" + m.core + "\ncycles=" + m.cycles + "\n";
    if (!m.cputype.empty()) s += "cputype=" + m.cputype + "\n";
    if (!m.xms.empty() || !m.ems.empty() || !m.umb.empty()) {
        s += "[dos]\n";
        if (!m.xms.empty()) s += "xms=" + m.xms + "\n";
        if (!m.ems.empty()) s += "ems=" + m.ems + "\n";
        if (!m.umb.empty()) s += "umb=" + m.umb + "\n";
    }
    return s;
}

}  // namespace dosrun
