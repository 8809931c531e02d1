// The judge of an end-to-end case: what one run of a case produced,
// compared with the case's row (tests/e2e/case.h) by gtest EXPECTs whose
// messages name the case.  Every tier gathers what its platform produced
// into an Outcome and calls judge(); what differs between the platforms is
// said by the Platform it passes.
#ifndef OBLIST_TESTS_SUPPORT_JUDGE_H
#define OBLIST_TESTS_SUPPORT_JUDGE_H

#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/case.h"

namespace support {

// What a run of a case produced, as the tier found it.
struct Outcome {
    int status = -1;    // the exit status
    std::string out{};  // standard output
    std::string err{};  // standard error
    // The file of the row's rsp_name in the case's directory; nullopt: none.
    std::optional<std::string> response{};
    // The librarian's command tail; nullopt: no librarian ran.
    std::optional<std::string> tail{};
    // Its argument 0, where the stand-in records it.
    std::optional<std::string> program{};
    // The response file as the librarian read it; nullopt: it read none.
    std::optional<std::string> seen{};
    // What the case's directory holds afterwards, as support::listing
    // gives it, without the librarian's records.
    std::vector<std::string> listing{};
};

// Where the free-memory figure may lie (it is a multiple of 16 on every
// platform).
struct FigureBounds {
    std::optional<unsigned long long> more_than{};  // nullopt: no lower bound
    unsigned long long at_most = ULLONG_MAX;
};

// How the platform ran the case.
struct Platform {
    std::string root{};  // what %ROOT% stands for
    // Names compared without regard to case, in upper case (DOSBox writes
    // the names of new files so).
    bool case_blind_names = false;
    FigureBounds figure{};
    // The librarian's argument 0; nullopt: not compared.
    std::optional<std::string> program{};
    // The entries of each spec come in the order of their names (the
    // POSIX and the Windows program), so every row's entries are compared
    // in order; else (DOS: directory-slot order) only rows marked ordered.
    bool sorted_entries = false;
};

// Every check of the row on the outcome.
void judge(const e2e::Case& c, const Outcome& o, const Platform& p);

// The free-memory figure of standard output; nullopt when it has no
// free-memory line.
std::optional<unsigned long long> free_figure(const std::string& out);

// The program that a free-memory line names ("" when there is none), in
// a case's expected standard output or a run's.
std::string program_shown(const std::string& out);

// The records of the host stand-in librarians (tests/standin/, and
// tests/windows/standin.cc) in their current directory.
constexpr const char* HOST_LOG_RECORD = "LIBRARIAN.LOG";   // argument 0, then the tail, each a line
constexpr const char* HOST_SEEN_RECORD = "LIBRARIAN.RSP";  // the response file it read

// Reads those records in `dir` into the outcome's tail, program and seen;
// a log of another form is a failure.
void read_host_records(const std::string& dir, Outcome& o);

// The file's bytes; nullopt when the path names nothing.
std::optional<std::string> read_if_present(const std::string& path);

// What support::listing gives for `dir`, without the entries of `dir`
// itself named in `records`.
std::vector<std::string> listing_without(const std::string& dir, const std::vector<std::string>& records);

}  // namespace support

#endif
