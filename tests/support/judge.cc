#include "tests/support/judge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/texts.h"

namespace support {
namespace {

const std::string FREE_KEY = " bytes free for ";

// A text of the row as the run writes it: %ROOT% filled in, CR LF.
std::string as_written(const char* text, const Platform& p) {
    return crlf(expand_root(text, p.root));
}

// Standard output as the row gives it: CR LF, or the LF of the host's
// help and version answers.
std::string expected_out(const e2e::Case& c, const Platform& p) {
    const std::string out = c.out;
    if (out == TXT_HELP_ANSWER) return expected_help_answer();
    const std::string lf = TXT_LF_LINES;
    if (out.compare(0, lf.size(), lf) == 0) return expand_root(out.substr(lf.size()), p.root);
    return as_written(c.out, p);
}

std::string expected_err(const e2e::Case& c) {
    const std::string err = c.err != nullptr ? c.err : "";
    if (err == TXT_HELP_SCREEN) return expected_help_screen();
    const std::string no_banner = TXT_NO_BANNER;
    if (err.compare(0, no_banner.size(), no_banner) == 0) return crlf(err.substr(no_banner.size()));
    return expected_banner() + crlf(err);
}

// What the case's directory holds afterwards: the fixture's entries and
// their parent directories, and the response file when it is kept (in
// place of one of the fixture's, whatever that one's case).
std::vector<std::string> expected_listing(const e2e::Case& c, bool case_blind) {
    std::vector<std::string> names;
    for (const Entry& e : parse_fixture(c.files)) {
        for (std::string::size_type at = e.name.find('/'); at != std::string::npos;
             at = e.name.find('/', at + 1)) {
            names.push_back(e.name.substr(0, at + 1));
        }
        names.push_back(e.name + (e.directory ? "/" : ""));
    }
    if (c.rsp_name != nullptr) {
        const std::string rsp = upper(c.rsp_name);
        names.erase(
            std::remove_if(names.begin(), names.end(), [&](const std::string& n) { return upper(n) == rsp; }),
            names.end());
        if (c.kept) names.push_back(c.rsp_name);
    }
    if (case_blind) {
        for (std::string& n : names) n = upper(n);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// A response file as the row compares it: in order, or with its entry
// lines as a set.
std::string compared(const e2e::Case& c, const Platform& p, const std::string& text) {
    return c.ordered || p.sorted_entries ? text : sort_entries(text);
}

void judge_figure(const std::string& out, const FigureBounds& bounds) {
    if (out.find(FREE_KEY) == std::string::npos) return;
    const std::optional<unsigned long long> figure = free_figure(out);
    if (!figure) {
        ADD_FAILURE() << "the free-memory line holds no figure:\n" << out;
        return;
    }
    EXPECT_EQ(0u, *figure % 16) << "the free-memory figure " << *figure << " is no multiple of 16";
    if (bounds.more_than) {
        EXPECT_GT(*figure, *bounds.more_than) << "the free-memory figure";
    }
    EXPECT_LE(*figure, bounds.at_most) << "the free-memory figure";
}

}  // namespace

void judge(const e2e::Case& c, const Outcome& o, const Platform& p) {
    EXPECT_EQ(c.status, o.status) << c.name << ": the exit status";
    const std::string out = expected_out(c, p);
    EXPECT_TRUE(matches_with_figures(out, o.out)) << c.name << ": standard output\nexpected:\n"
                                                  << out << "actual:\n"
                                                  << o.out;
    judge_figure(o.out, p.figure);
    EXPECT_EQ(expected_err(c), o.err) << c.name << ": standard error";

    if (c.rsp_name != nullptr && c.kept) {
        if (!o.response) {
            ADD_FAILURE() << c.name << ": " << c.rsp_name << " is missing";
        } else if (c.rsp != nullptr) {
            EXPECT_EQ(compared(c, p, as_written(c.rsp, p)), compared(c, p, *o.response))
                << c.name << ": the response file " << c.rsp_name;
        }
    } else if (c.rsp_name != nullptr) {
        EXPECT_FALSE(o.response.has_value()) << c.name << ": " << c.rsp_name << " was kept";
    }

    if (c.tail != nullptr) {
        if (!o.tail) {
            ADD_FAILURE() << c.name << ": the librarian did not run";
        } else {
            EXPECT_EQ(c.tail, *o.tail) << c.name << ": the librarian's command tail";
        }
        if (p.program) {
            EXPECT_EQ(p.program, o.program) << c.name << ": the librarian's argument 0";
        }
        const char* seen = c.seen != nullptr ? c.seen : c.rsp;
        if (seen != nullptr) {
            if (!o.seen) {
                ADD_FAILURE() << c.name << ": the librarian read no response file";
            } else {
                EXPECT_EQ(compared(c, p, as_written(seen, p)), compared(c, p, *o.seen))
                    << c.name << ": the response file as the librarian read it";
            }
        }
    } else {
        EXPECT_FALSE(o.tail.has_value())
            << c.name << ": a librarian ran, with the tail " << o.tail.value_or("");
    }

    std::vector<std::string> left = o.listing;
    if (p.case_blind_names) {
        for (std::string& n : left) n = upper(n);
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(expected_listing(c, p.case_blind_names), left)
        << c.name << ": what the directory holds afterwards";
}

std::optional<unsigned long long> free_figure(const std::string& out) {
    const std::string::size_type at = out.find(FREE_KEY);
    if (at == std::string::npos) return std::nullopt;
    const std::string::size_type line = out.rfind("OBLIST: ", at);
    if (line == std::string::npos) return std::nullopt;
    const std::string digits = out.substr(line + 8, at - line - 8);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    errno = 0;
    const unsigned long long figure = std::strtoull(digits.c_str(), nullptr, 10);
    if (errno == ERANGE) return std::nullopt;
    return figure;
}

std::string program_shown(const std::string& out) {
    const std::string::size_type at = out.find(FREE_KEY);
    if (at == std::string::npos) return "";
    const std::string::size_type start = at + FREE_KEY.size();
    return out.substr(start, out.find_first_of("\r\n", start) - start);
}

void read_host_records(const std::string& dir, Outcome& o) {
    const std::string log = find_entry(dir, HOST_LOG_RECORD);
    if (!log.empty()) {
        // Argument 0, then the other arguments joined by blanks, each a line.
        const std::string text = read_file(log);
        const std::string::size_type first = text.find('\n');
        if (first == std::string::npos || text.back() != '\n' ||
            text.find('\n', first + 1) != text.size() - 1) {
            ADD_FAILURE() << log << " is not two lines: " << text;
            o.tail = text;
        } else {
            o.program = text.substr(0, first);
            o.tail = text.substr(first + 1, text.size() - first - 2);
        }
    }
    const std::string seen = find_entry(dir, HOST_SEEN_RECORD);
    if (!seen.empty()) o.seen = read_file(seen);
}

std::optional<std::string> read_if_present(const std::string& path) {
    if (!exists(path)) return std::nullopt;
    return read_file(path);
}

std::vector<std::string> listing_without(const std::string& dir, const std::vector<std::string>& records) {
    std::vector<std::string> left = listing(dir);
    left.erase(std::remove_if(left.begin(), left.end(),
                              [&](const std::string& n) {
                                  return std::any_of(
                                      records.begin(), records.end(),
                                      [&](const std::string& r) { return upper(n) == upper(r); });
                              }),
               left.end());
    return left;
}

}  // namespace support
