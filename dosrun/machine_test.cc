// The machine DOSBox emulates: settings from the allowlist alone, and the
// DOS version it reports.
#include "dosrun/machine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Compares the whole text of machine_sections, so an extra line or a changed order of sections
// fails a row as well. A minor version of one digit counts as tens: "6.2" is expected as "6 20",
// while "5" gives "5 0".
TEST(Machine, SettingsFromTheAllowlistOverTheDefaults) {
    const struct {
        const char* text;
        const char* version;
        const char* sections;  // nullptr: refused
        // Rows that leave this out expect no version: "" then matches a Machine whose version was
        // not set.
        const char* ver = "";
    } rows[] = {
        {nullptr, nullptr, "[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=fixed 1000000\n"},
        {"  memsize=63\tmachine=ega core=normal cycles=50000 cputype=486_slow xms=false ems=true umb=false ",
         "",
         "[dosbox]\nmemsize=63\nmachine=ega\n[cpu]\ncore=normal\ncycles=fixed 50000\ncputype=486_slow\n"
         "[dos]\nxms=false\nems=true\numb=false\n"},
        {"cycles=max", "6.22", "[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=max\n", "6 22"},
        {"", "5", "[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=fixed 1000000\n", "5 0"},
        {"", "6.2", "[dosbox]\nmemsize=16\n[cpu]\ncore=dynamic\ncycles=fixed 1000000\n", "6 20"},
        // Outside the allowlist, or no value it takes.
        {"memsize=64", "", nullptr},
        {"memsize=0", "", nullptr},
        {"cycles=fixed", "", nullptr},
        {"cycles=99", "", nullptr},
        {"machine=amiga", "", nullptr},
        {"ems=yes", "", nullptr},
        {"priority=higher,normal", "", nullptr},
        {"serial1=modem", "", nullptr},
        {"memsize", "", nullptr},
        {"memsize=16\nautoexec=x", "", nullptr},
        {"", "6.222", nullptr},
        {"", "x.1", nullptr},
        {"", "10.0", nullptr},
    };
    for (const auto& row : rows) {
        // A null pointer must not reach std::string's constructor, so unset inputs are shown by a
        // word instead.
        SCOPED_TRACE(std::string(row.text != nullptr ? row.text : "(unset)") + " / " +
                     (row.version != nullptr ? row.version : "(unset)"));
        // Made anew for each row, so a setting read for an earlier row cannot pass for a default.
        dosrun::Machine m;
        std::string error;
        const bool ok = dosrun::read_machine(row.text, row.version, &m, &error);
        EXPECT_EQ(ok, row.sections != nullptr) << error;
        // The contents of m are checked only after success; a refused row requires just a nonempty
        // error text.
        if (ok) {
            EXPECT_EQ(dosrun::machine_sections(m), row.sections);
            EXPECT_EQ(m.version, row.ver);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

}  // namespace
