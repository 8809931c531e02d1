// The differential tier: generated scenarios (tests/differential/
// scenario.h) run on the POSIX build and on OBLIST.COM in DOSBox, and
// whatever either leaves must be the same.
//
// Each scenario's tree is laid out twice, once with DOS stand-in
// librarians and once with POSIX ones.  DOSBox mounts the DOS copy as C:
// (a batch file remounts C: for every scenario, many scenarios to a
// start); the POSIX build runs with the POSIX copy as its root directory
// (oblist_rooted), so that C:\BIN, \BIN and BIN name the same directory
// on both sides and nothing needs mapping.  Compared: the exit status,
// standard output, standard error, every response file in the current
// directory, whether a librarian ran and its command tail and what it
// read, and the names of every file left in the tree.  Normalised only:
// the free-memory figure (digits), the order of entry lines (directory
// order differs), the POSIX build's line that says why a librarian did
// not start, and the classes of DOSBOX-CLASSES.md, where DOSBox
// itself differs from MS-DOS.
//
// Settings (environment, else the test's arguments, else the defaults):
//   OBLIST_DIFF_COUNT  scenarios to run
//   OBLIST_DIFF_SEED   the seed; "random" picks one
//   OBLIST_DIFF_ONLY   run only the scenario of this index (a reproducer)
//   OBLIST_DIFF_CLASSES  the DOSBox classes applied; unset: all; set and
//                      empty: none (to see what DOSBox itself does)
//   OBLIST_KEEP_SCRATCH  keep the scratch folder
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/differential/scenario.h"
#include "tests/dos/dosbox.h"
#include "tests/support/ci.h"
#include "tests/support/files.h"
#include "tests/support/fixture.h"
#include "tests/support/judge.h"
#include "tests/support/process.h"
#include "tests/support/texts.h"

namespace differential {
namespace {

// DOSBox starts that run at once, at most so many scenarios to a start,
// and the POSIX runs at once.
constexpr std::size_t STARTS_AT_ONCE = 3;
constexpr std::size_t SCENARIOS_PER_START_MAX = 1500;
constexpr std::size_t POSIX_RUNS_AT_ONCE = 4;
// Mismatches reported with the whole scenario and both outcomes; the
// others get a line with their reproducer.
constexpr unsigned REPORTS_IN_FULL = 20;

// Calls `work(i)` for every i below `count`, on up to `threads` threads.
void in_parallel(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    std::mutex failed_lock;
    std::exception_ptr failed;
    for (std::size_t t = 0; t < std::min(count, threads); ++t) {
        pool.emplace_back([&] {
            for (std::size_t i = next++; i < count; i = next++) {
                try {
                    work(i);
                } catch (...) {
                    const std::lock_guard<std::mutex> hold(failed_lock);
                    if (!failed) failed = std::current_exception();
                }
            }
        });
    }
    for (std::thread& t : pool) t.join();
    if (failed) std::rethrow_exception(failed);
}

struct Settings {
    unsigned count = 0;
    std::uint64_t seed = 0;
    long only = -1;
    // The DOSBox classes applied; all when unset.
    std::optional<std::set<std::string>> classes;
};

Settings settings;

// ---------------------------------------------------------------------
// What a run left, read alike from either side.

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    std::map<std::string, std::string> responses;  // response files in the current directory, by name
    bool librarian_ran = false;
    std::string tail;                  // the librarian's command tail
    std::string seen;                  // the response file as the librarian read it
    std::vector<std::string> listing;  // every entry of the tree, upper case
};

// The host path of the current directory of a scenario's tree.
std::string current_dir(const std::string& tree, const Scenario& s) {
    return s.cwd.empty() ? tree : tree + "/" + s.cwd;
}

// What the tree holds after the run, but the librarian's records: every
// entry's name, with the size of a file that is not empty (the stand-in
// librarians, which differ by nature, aside), and the response files of
// the current directory in full.
void read_tree(const std::string& tree, const Scenario& s, const std::vector<std::string>& records,
               Outcome& o) {
    std::set<std::string> librarians;
    for (const support::Entry& e : support::parse_fixture(s.files)) {
        if (!e.librarian.empty()) librarians.insert(support::upper(e.name));
    }
    for (const std::string& n : support::listing(tree)) {
        const std::string u = support::upper(n);
        const std::string leaf = u.substr(u.rfind('/', u.size() - 2) + 1);
        const std::string in = u.size() > leaf.size() ? u.substr(0, u.size() - leaf.size() - 1) : "";
        const bool in_cwd = in == support::upper(s.cwd);
        if (in_cwd && std::find(records.begin(), records.end(), leaf) != records.end()) continue;
        if (in_cwd && leaf.size() > 4 && leaf.compare(leaf.size() - 4, 4, ".RSP") == 0) {
            o.responses[leaf] = support::read_file(tree + "/" + n);
            o.listing.push_back(u);
            continue;
        }
        struct stat st;
        if (u.back() != '/' && librarians.count(u) == 0 && stat((tree + "/" + n).c_str(), &st) == 0 &&
            st.st_size != 0) {
            o.listing.push_back(u + " (" + std::to_string(st.st_size) + " bytes)");
        } else {
            o.listing.push_back(u);
        }
    }
    std::sort(o.listing.begin(), o.listing.end());
}

// The librarian's records, as the stand-in's reader gives them.
void take_records(const support::Outcome& records, Outcome& o) {
    o.librarian_ran = records.tail.has_value();
    o.tail = records.tail.value_or("");
    o.seen = records.seen.value_or("");
}

// ---------------------------------------------------------------------
// The classes of DOSBOX-CLASSES.md: what DOSBox's own kernel does where
// MS-DOS does otherwise.  Each is applied to both outcomes of a scenario
// it concerns, and counted.

// The directory part of a spec resolved by text from the current
// directory: true when it names the root directory.
bool searches_root(const Scenario& s, const std::string& spec) {
    std::string text = spec;
    if (text.size() >= 2 && std::isalpha(static_cast<unsigned char>(text[0])) && text[1] == ':')
        text.erase(0, 2);
    std::vector<std::string> stack;
    if (text.empty() || (text[0] != '\\' && text[0] != '/')) {
        std::istringstream in(s.cwd);
        std::string part;
        while (std::getline(in, part, '/')) {
            if (!part.empty()) stack.push_back(part);
        }
    }
    const std::string::size_type last = text.find_last_of("\\/");
    const std::string dir = last == std::string::npos ? "" : text.substr(0, last);
    std::string part;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i < dir.size() && dir[i] != '\\' && dir[i] != '/') {
            part += dir[i];
            continue;
        }
        if (part == "..") {
            if (!stack.empty()) stack.pop_back();
        } else if (!part.empty() && part != ".") {
            stack.push_back(part);
        }
        part.clear();
    }
    return stack.empty();
}

std::string pattern_of(const std::string& spec) {
    const std::string::size_type last = spec.find_last_of("\\/:");
    return last == std::string::npos ? spec : spec.substr(last + 1);
}

std::vector<std::string> specs_of(const Scenario& s) {
    std::vector<std::string> specs;
    if (s.args.size() < 4 || (!s.args.empty() && !s.args[0].empty() && s.args[0][0] == '?')) return specs;
    for (std::size_t i = 4; i < s.args.size(); ++i) specs.push_back(s.args[i]);
    if (specs.empty()) specs.push_back("*.OBJ");
    return specs;
}

// Entry lines of a response file whose name satisfies `drop`, removed.
std::string without_entries(const std::string& text, const std::function<bool(const std::string&)>& drop) {
    std::string out;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(start, end - start);
        start = end;
        const std::string::size_type name_at = line.rfind("+", 1) == 0 ? 1 : line.rfind("-+", 0) == 0 ? 2 : 0;
        const std::string::size_type amp = line.rfind(" &");
        if (name_at != 0 && amp != std::string::npos && amp >= name_at &&
            drop(line.substr(name_at, amp - name_at))) {
            continue;
        }
        out += line;
    }
    return out;
}

// The 11 characters a DOS directory search compares: base and extension,
// each blank-filled, a '*' filling the rest of its field with '?'.
std::string search_form(const std::string& base, const std::string& ext) {
    auto field = [](const std::string& text, std::size_t size) {
        std::string out;
        for (char c : text) {
            if (out.size() == size) break;
            if (c == '*') {
                out.append(size - out.size(), '?');
                break;
            }
            out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        out.append(size - out.size(), ' ');
        return out;
    };
    return field(base, 8) + field(ext, 3);
}

// A pattern in that form; false for one with more than one dot.
bool pattern_form(const std::string& pattern, std::string& form) {
    const std::string::size_type dot = pattern.find('.');
    if (dot != std::string::npos && pattern.find('.', dot + 1) != std::string::npos) return false;
    form = dot == std::string::npos ? search_form(pattern, "")
                                    : search_form(pattern.substr(0, dot), pattern.substr(dot + 1));
    return true;
}

bool form_matches(const std::string& pattern, const std::string& name) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '?' && pattern[i] != name[i]) return false;
    }
    return true;
}

// Whether the entries "." and ".." of a subdirectory match `pattern` in
// DOSBox as they do in MS-DOS.  MS-DOS stores them as the names "." and
// ".." with a blank extension; DOSBox splits them at their last dot, so
// that "." is a blank name and ".." the name ".": "?" matches both in
// DOSBox, only "." in MS-DOS.
bool dot_entries_agree(const std::string& pattern) {
    std::string form;
    if (!pattern_form(pattern, form)) return true;
    const bool msdos_dot = form_matches(form, search_form(".", ""));
    const bool msdos_dotdot = form_matches(form, search_form("..", ""));
    const bool dosbox_dot = form_matches(form, search_form("", ""));
    const bool dosbox_dotdot = form_matches(form, search_form(".", ""));
    return msdos_dot == dosbox_dot && msdos_dotdot == dosbox_dotdot;
}

struct DosBoxClass {
    const char* name;
    std::function<bool(const Scenario&, const std::string& spec)> concerns;
    std::function<bool(const std::string&)> drop;  // entry names left out of the comparison
};

bool is_dot_entry(const std::string& name) {
    return name == "." || name == "..";
}

bool is_dot_pattern(const std::string& spec) {
    const std::string p = pattern_of(spec);
    return !p.empty() && p[0] == '.';
}

const std::vector<DosBoxClass>& dosbox_classes() {
    static const std::vector<DosBoxClass> classes = {
        {"root-dots", searches_root, is_dot_entry},
        {"dot-entries",
         [](const Scenario& s, const std::string& spec) {
             return !searches_root(s, spec) && !is_dot_pattern(spec) && !dot_entries_agree(pattern_of(spec));
         },
         is_dot_entry},
        {"dot-pattern", [](const Scenario&, const std::string& spec) { return is_dot_pattern(spec); },
         [](const std::string&) { return true; }},
    };
    return classes;
}

void apply_classes(const Scenario& s, Outcome& dos, Outcome& posix, std::map<std::string, unsigned>& counts) {
    for (const DosBoxClass& c : dosbox_classes()) {
        if (settings.classes && settings.classes->count(c.name) == 0) continue;
        const std::vector<std::string> specs = specs_of(s);
        if (std::none_of(specs.begin(), specs.end(),
                         [&](const std::string& spec) { return c.concerns(s, spec); })) {
            continue;
        }
        ++counts[c.name];
        for (Outcome* o : {&dos, &posix}) {
            for (auto& [name, text] : o->responses) text = without_entries(text, c.drop);
            o->seen = without_entries(o->seen, c.drop);
        }
    }
}

// ---------------------------------------------------------------------
// Normalising and comparing.

// The free-memory figure differs by nature: its digits become '#'.
std::string masked_figure(const std::string& out) {
    const std::string key = " bytes free for ";
    std::string text = out;
    std::string::size_type at = text.find(key);
    while (at != std::string::npos) {
        std::string::size_type start = at;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
        text.replace(start, at - start, "#");
        at = text.find(key, start + 1 + key.size());
    }
    return text;
}

// Both builds say in a line of its own why a librarian did not start,
// before the -1 report, but of one stand-in they give different causes
// (the DOS kernel will not load it for want of memory, the POSIX host
// finds it no program of its format), and only the POSIX build says that
// a program is found nowhere.  That line is left out.
std::string without_start_reason(const std::string& out) {
    const std::string report = "returned an error code of -1\r\n";
    const std::string::size_type at = out.find(report);
    if (at == std::string::npos) return out;
    const std::string::size_type line = out.rfind("\r\n", at);  // the report's start
    if (line == std::string::npos) return out;
    const std::string::size_type before = out.rfind("\r\n", line - 1);
    const std::string::size_type start = before == std::string::npos ? 0 : before + 2;
    const std::string previous = out.substr(start, line - start);
    if (previous.find(" bytes free for ") != std::string::npos) return out;
    return out.substr(0, start) + out.substr(line + 2);
}

void normalise(Outcome& o) {
    o.out = masked_figure(without_start_reason(o.out));
    for (auto& [name, text] : o.responses) text = support::sort_entries(text);
    o.seen = support::sort_entries(o.seen);
}

// Bytes made visible: CR LF as "\r\n" and a line break, others escaped.
std::string shown(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += "\\r\\n\n        ";
            ++i;
        } else if (c == '\n') {
            out += "\\n\n        ";
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
}

std::string joined(const std::map<std::string, std::string>& files) {
    std::string out;
    for (const auto& [name, text] : files) out += "[" + name + "]\n" + text;
    return out;
}

// The fields that differ, each with both sides.
std::string differences(const Outcome& dos, const Outcome& posix) {
    std::string report;
    auto field = [&](const char* what, const std::string& d, const std::string& p) {
        if (d == p) return;
        report += std::string("  ") + what + ":\n    DOS:   " + shown(d) + "\n    POSIX: " + shown(p) + "\n";
    };
    field("status", std::to_string(dos.status), std::to_string(posix.status));
    field("standard output", dos.out, posix.out);
    field("standard error", dos.err, posix.err);
    field("response files", joined(dos.responses), joined(posix.responses));
    field("librarian ran", dos.librarian_ran ? "yes" : "no", posix.librarian_ran ? "yes" : "no");
    field("librarian's command tail", dos.tail, posix.tail);
    field("response file the librarian read", dos.seen, posix.seen);
    field("files left", joined(dos.listing), joined(posix.listing));
    return report;
}

// ---------------------------------------------------------------------
// The DOS side.

// Lays out the scenarios' DOS trees and a batch file that runs them, and
// runs it in one DOSBox start.  The harness is drive D:, the results go
// to D:\R; every scenario's tree in turn is mounted as C:.
std::string run_in_dosbox(const std::string& emulator, const std::string& work,
                          const std::vector<Scenario>& scenarios) {
    const std::string d = work + "/D";
    // Short names, so that the command tail leaves room for the arguments.
    const dosbox::Harness harness = dosbox::lay_out_harness(d, "D:", OBLIST_COM, ERRCAP_COM, true);
    std::string bat = "@ECHO OFF\r\n";
    for (const Scenario& s : scenarios) {
        const std::string tree = work + "/" + s.name;
        support::make_folder(tree);
        support::make_fixture(tree, s.files, [](const std::string& path, const std::string& action) {
            dosbox::make_librarian(STANDIN_COM, path, action);
        });
        std::string cwd = s.cwd;
        std::replace(cwd.begin(), cwd.end(), '/', '\\');
        bat += "Z:\\MOUNT.COM C \"" + tree + "\"\r\nC:\r\nCD \\" + cwd + "\r\n";
        bat +=
            dosbox::run_lines(harness, {.path = s.path, .lib = s.lib, .tail = typed(s.args), .name = s.name});
        bat += "D:\r\nZ:\\MOUNT.COM -u C >NUL\r\n";
    }
    bat += "ECHO done >D:\\R\\DONE.TXT\r\n";
    support::write_file(d + "/RUN.BAT", bat);
    const double timeout = 60 + 0.2 * static_cast<double>(scenarios.size());
    return dosbox::run(emulator, work, {"mount d \"" + d + "\"", "d:", "call RUN.BAT"}, d + "/R/DONE.TXT",
                       timeout);
}

Outcome dos_outcome(const std::string& work, const Scenario& s) {
    Outcome o;
    const std::string results = work + "/D/R/" + s.name;
    o.status = dosbox::read_status(results + ".RC");
    o.out = support::read_file(results + ".O");
    o.err = support::read_file(results + ".E");
    const std::string tree = work + "/" + s.name;
    const std::string cwd = current_dir(tree, s);
    support::Outcome records;
    dosbox::read_records(cwd, records);
    take_records(records, o);
    read_tree(tree, s, {dosbox::TAIL_RECORD, dosbox::SEEN_RECORD}, o);
    return o;
}

// ---------------------------------------------------------------------
// The POSIX side.

// The POSIX stand-ins: one file per action, hard-linked into the trees
// (a copy of the static stand-in is large).  All are written before the
// POSIX runs begin, but the DOS side's thread starts DOSBox meanwhile:
// a child that carried the descriptor being written would keep every
// start of that stand-in failing with ETXTBSY ("Text file busy", status
// -1) while it lives.  support::write_file opens its file close-on-exec
// for that reason.
class PosixLibrarians {
public:
    PosixLibrarians(std::string pool, const std::vector<Scenario>& scenarios) : pool_(std::move(pool)) {
        support::make_folder(pool_);
        for (const Scenario& s : scenarios) {
            for (const support::Entry& e : support::parse_fixture(s.files)) {
                const std::string original = pool_ + "/" + e.librarian;
                if (!e.librarian.empty() && !support::exists(original)) {
                    support::make_host_librarian(STANDIN_STATIC, original, e.librarian);
                }
            }
        }
    }
    void make(const std::string& path, const std::string& action) const {
        const std::string original = pool_ + "/" + action;
        if (link(original.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot link " + path);
    }

private:
    std::string pool_;
};

support::Result run_rooted(const std::string& root, const std::string& dir,
                           const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) {
    std::vector<std::string> all = {root, dir, OBLIST_STATIC};
    all.insert(all.end(), args.begin(), args.end());
    return support::run({.program = ROOTED, .args = all, .env = env, .timeout_seconds = 60});
}

Outcome posix_outcome(const std::string& work, const Scenario& s, const PosixLibrarians& librarians) {
    const std::string tree = work + "/" + s.name;
    support::make_folder(tree);
    support::make_fixture(tree, s.files, [&](const std::string& path, const std::string& action) {
        librarians.make(path, action);
    });
    // The changed root has no place for the lock (no /tmp, no home), and
    // DOS takes none: each scenario runs alone, as the variable says.
    std::map<std::string, std::string> env{{"OBLIST_NO_LOCK", "1"}};
    if (s.path) env["PATH"] = *s.path;
    if (s.lib) env["LIB"] = *s.lib;
    const support::Result r = run_rooted(tree, "/" + s.cwd, s.args, env);
    Outcome o;
    o.status = r.status;
    o.out = r.out;
    o.err = r.err;
    const std::string cwd = current_dir(tree, s);
    support::Outcome records;
    support::read_host_records(cwd, records);
    take_records(records, o);
    read_tree(tree, s, {support::HOST_LOG_RECORD, support::HOST_SEEN_RECORD}, o);
    return o;
}

// Whether the POSIX build can be run with another root here: the static
// program, run with no arguments in an empty root, ends with 255.
std::string rooted_problem() {
    const std::string empty = support::make_scratch("diff-root");
    const support::Result r = run_rooted(empty, "/", {}, {});
    support::remove_tree(empty);
    if (r.status == 255) return "";
    return "the POSIX build cannot be run with another root (status " + std::to_string(r.status) +
           "): " + r.err;
}

// ---------------------------------------------------------------------

std::string reproducer(const Scenario& s) {
    return "OBLIST_DIFF_SEED=" + std::to_string(s.seed) + " OBLIST_DIFF_ONLY=" + std::to_string(s.index) +
           " ctest --test-dir <build> -L differential --output-on-failure";
}

struct Totals {
    unsigned compared = 0;
    unsigned mismatched = 0;
    std::map<std::string, unsigned> forms;
    std::map<std::string, unsigned> classes;
};

std::string scratch_kept;  // set when the scratch folder stays for a look

TEST(Differential, PosixBuildMatchesDosBuild) {
    const std::string emulator = dosbox::program();
    if (emulator.empty()) GTEST_FAIL() << "dosbox not found";
    const std::string scratch = support::make_scratch("diff");
    const std::string problem = rooted_problem();
    if (!problem.empty()) GTEST_FAIL() << problem;

    std::vector<Scenario> scenarios;
    if (settings.only >= 0) {
        scenarios.push_back(generate(settings.seed, static_cast<unsigned>(settings.only)));
    } else {
        for (unsigned i = 0; i < settings.count; ++i) scenarios.push_back(generate(settings.seed, i));
    }
    std::printf("%zu scenarios, seed %llu\n", scenarios.size(),
                static_cast<unsigned long long>(settings.seed));

    // The DOS side: the scenarios in groups, a DOSBox start for each,
    // some starts at once; meanwhile the POSIX side, some runs at once.
    const auto started = std::chrono::steady_clock::now();
    std::size_t starts = (scenarios.size() + SCENARIOS_PER_START_MAX - 1) / SCENARIOS_PER_START_MAX;
    starts = (std::max(starts, STARTS_AT_ONCE) + STARTS_AT_ONCE - 1) / STARTS_AT_ONCE * STARTS_AT_ONCE;
    const std::size_t per_start = std::max<std::size_t>(1, (scenarios.size() + starts - 1) / starts);
    std::vector<std::vector<Scenario>> groups;
    for (std::size_t i = 0; i < scenarios.size(); i += per_start) {
        const std::size_t end = std::min(scenarios.size(), i + per_start);
        groups.emplace_back(scenarios.begin() + static_cast<long>(i),
                            scenarios.begin() + static_cast<long>(end));
    }
    std::vector<std::string> problems(groups.size());
    std::vector<std::string> works(groups.size());
    double dos_seconds = 0;
    std::thread dos_side([&] {
        in_parallel(groups.size(), STARTS_AT_ONCE, [&](std::size_t g) {
            works[g] = scratch + "/dos" + std::to_string(g);
            support::make_folder(works[g]);
            problems[g] = run_in_dosbox(emulator, works[g], groups[g]);
        });
        dos_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    });
    const std::string posix_work = scratch + "/posix";
    support::make_folder(posix_work);
    const PosixLibrarians librarians(scratch + "/standins", scenarios);
    std::vector<Outcome> posix(scenarios.size());
    in_parallel(scenarios.size(), POSIX_RUNS_AT_ONCE,
                [&](std::size_t i) { posix[i] = posix_outcome(posix_work, scenarios[i], librarians); });
    dos_side.join();
    for (const std::string& p : problems) {
        if (!p.empty()) {
            scratch_kept = scratch;
            GTEST_FAIL() << p;
        }
    }

    // The comparison.
    Totals totals;
    std::size_t i = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        for (const Scenario& s : groups[g]) {
            Outcome dos = dos_outcome(works[g], s);
            Outcome& other = posix[i++];
            for (const std::string& f : s.forms) ++totals.forms[f];
            apply_classes(s, dos, other, totals.classes);
            normalise(dos);
            normalise(other);
            ++totals.compared;
            const std::string diff = differences(dos, other);
            if (diff.empty()) continue;
            ++totals.mismatched;
            scratch_kept = scratch;
            if (totals.mismatched <= REPORTS_IN_FULL) {
                ADD_FAILURE() << "scenario " << s.index << " (seed " << s.seed << ") differs\n"
                              << describe(s) << diff << "  reproduce: " << reproducer(s) << "\n";
            } else {
                ADD_FAILURE() << "scenario " << s.index << " (seed " << s.seed
                              << ") differs; reproduce: " << reproducer(s);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%u compared, %u differ (seed %llu); DOSBox %.1f s, in all %.1f s\n", totals.compared,
                totals.mismatched, static_cast<unsigned long long>(settings.seed), dos_seconds, seconds);
    for (const auto& [name, count] : totals.forms) {
        std::printf("  DOS name rule %s: called on by %u scenarios\n", name.c_str(), count);
    }
    for (const auto& [name, count] : totals.classes) {
        std::printf("  DOSBox class %s: %u scenarios (left out as DOSBOX-CLASSES.md says)\n", name.c_str(),
                    count);
    }
    if (scratch_kept.empty() && getenv("OBLIST_KEEP_SCRATCH") != nullptr) scratch_kept = scratch;
    if (scratch_kept.empty()) support::remove_tree(scratch);
}

// The generator: a seed and an index make the same scenario every time
// (what a reproducer relies on), and every scenario can be typed at the
// DOS prompt.
TEST(Scenarios, AreMadeAgainFromSeedAndIndex) {
    for (unsigned i = 0; i < 200; ++i) {
        const Scenario a = generate(7, i);
        const Scenario b = generate(7, i);
        EXPECT_EQ(describe(a), describe(b));
        EXPECT_EQ(a.files, b.files);
    }
    EXPECT_NE(describe(generate(7, 0)), describe(generate(8, 0)));
}

bool dos_name(const std::string& name) {
    const std::string::size_type dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    auto valid = [](const std::string& field) {
        return field.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$#-") == std::string::npos;
    };
    return !base.empty() && base.size() <= 8 && ext.size() <= 3 && valid(base) && valid(ext) &&
           (dot == std::string::npos || !ext.empty());
}

TEST(Scenarios, HoldDosNamesAndFitTheCommandTail) {
    for (unsigned i = 0; i < 2000; ++i) {
        const Scenario s = generate(11, i);
        for (const support::Entry& e : support::parse_fixture(s.files)) {
            std::istringstream parts(e.name);
            std::string part;
            while (std::getline(parts, part, '/')) EXPECT_TRUE(dos_name(part)) << e.name << " in " << i;
        }
        const std::string line = typed(s.args);
        EXPECT_LE(line.size(), COMMAND_LINE_MAX) << line;
        EXPECT_EQ(std::string::npos, line.find_first_of("%'\t")) << line;
        for (const std::string& a : s.args) EXPECT_EQ(std::string::npos, a.find_first_of(" \"")) << a;
    }
}

}  // namespace
}  // namespace differential

namespace {

bool number_from(const char* text, unsigned long long& value) {
    if (text == nullptr || *text == '\0') return false;
    char* end = nullptr;
    value = std::strtoull(text, &end, 10);
    return *end == '\0';
}

// The build's defaults, then --count=N, --seed=N|random and --only=N, then
// the environment.
bool read_settings(int argc, char** argv) {
    using differential::settings;
    auto apply = [](const std::string& key, const char* value) {
        unsigned long long n = 0;
        if (key == "seed" && std::string(value) == "random") {
            settings.seed =
                static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) %
                1000000007ULL;
            return true;
        }
        if (!number_from(value, n)) return false;
        if (key == "count") settings.count = static_cast<unsigned>(n);
        else if (key == "seed") settings.seed = n;
        else if (key == "only") settings.only = static_cast<long>(n);
        else return false;
        return true;
    };
    if (!apply("count", DIFF_DEFAULT_COUNT) || !apply("seed", DIFF_DEFAULT_SEED)) {
        std::fprintf(stderr, "the build's count %s or seed %s is not understood\n", DIFF_DEFAULT_COUNT,
                     DIFF_DEFAULT_SEED);
        return false;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const std::string::size_type eq = a.find('=');
        if (a.rfind("--", 0) != 0 || eq == std::string::npos ||
            !apply(a.substr(2, eq - 2), argv[i] + eq + 1)) {
            std::fprintf(stderr, "unknown argument %s\n", argv[i]);
            return false;
        }
    }
    const std::pair<const char*, const char*> vars[] = {
        {"OBLIST_DIFF_COUNT", "count"}, {"OBLIST_DIFF_SEED", "seed"}, {"OBLIST_DIFF_ONLY", "only"}};
    for (const auto& [var, key] : vars) {
        const char* value = getenv(var);
        if (value != nullptr && *value != '\0' && !apply(key, value)) {
            std::fprintf(stderr, "%s=%s is not understood\n", var, value);
            return false;
        }
    }
    // Set and empty: no class is applied.
    if (const char* classes = getenv("OBLIST_DIFF_CLASSES")) {
        settings.classes.emplace();
        std::istringstream words(classes);
        std::string word;
        while (words >> word) settings.classes->insert(word);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!read_settings(argc, argv)) return 2;
    if (support::skipped_without(dosbox::program(), "dosbox", "differential")) return support::SKIP_STATUS;
    // Neither root nor allowed a user namespace of its own, say.
    const std::string rooted = differential::rooted_problem();
    if (!rooted.empty() && !support::under_ci()) {
        std::printf("%s\nThe differential tier is skipped (under CI it fails)\n", rooted.c_str());
        return support::SKIP_STATUS;
    }
    const int result = RUN_ALL_TESTS();
    if (!differential::scratch_kept.empty()) {
        std::printf("The scratch folder is kept: %s\n", differential::scratch_kept.c_str());
    }
    return result;
}
