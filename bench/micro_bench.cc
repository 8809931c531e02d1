// Micro-benchmarks of the pieces a run repeats: the DOS wildcard matcher
// (once per directory entry), the directory-list lookup along a long
// PATH, the sort of a directory's names into their order (beside a
// comparison sort by the same key, compared as the sort compares it and
// precomputed), and the case-blind name lookup of the POSIX backend with
// an exact hit, a hit under another spelling and a miss, in directories of
// growing size, and a miss in an emptied directory beside one pass over
// it.  The
// lookups are measured as a first lookup of a run: each reads the
// directory into a listing, none is kept.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/dos_match.h"
#include "dos/dos_order.h"
#include "select/select.h"

namespace {

int remove_entry(const char* path, const struct stat* /*st*/, int /*flag*/, struct FTW* /*ftw*/) {
    return remove(path);
}

std::string& made_root() {
    static std::string root;
    return root;
}

void remove_scratch() {
    if (nftw(made_root().c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS) != 0) {
        (void)fprintf(stderr, "could not remove %s\n", made_root().c_str());
    }
}

// Scratch directories, made once and removed at exit.
const std::string& scratch_root() {
    if (made_root().empty()) {
        const char* base = getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/oblist-micro-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) abort();
        made_root() = buf.data();
        if (atexit(remove_scratch) != 0) abort();
    }
    return made_root();
}

void make_file(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || close(fd) != 0) abort();
}

std::string make_dir(const std::string& name) {
    std::string path = scratch_root() + "/" + name;
    if (mkdir(path.c_str(), 0755) != 0) abort();
    return path;
}

// --- The matcher -----------------------------------------------------------

struct MatchCase {
    const char* label;
    const char* pattern;
    const char* name;
};

const MatchCase MATCH_CASES[] = {
    {"star_ext_hit", "*.OBJ", "N0001234.OBJ"},
    {"star_ext_lower_hit", "*.obj", "n0001234.obj"},
    {"star_ext_miss", "*.OBJ", "N0001234.LST"},
    {"star_star", "*.*", "N0001234.OBJ"},
    {"question_marks", "N???????.OBJ", "N0001234.OBJ"},
    {"literal_miss_first_byte", "ZLIB.EXE", "N0001234.OBJ"},
    {"long_host_name", "*.OBJ", "a-rather-long-host-file-name.with.dots.obj"},
};

void BM_NameMatches(benchmark::State& state, MatchCase c) {
    for (auto _ : state) {
        // The pattern prepared and the name measured each time, as for a
        // pattern used once.
        benchmark::DoNotOptimize(
            dos::pattern_matches(dos::prepare_pattern(c.pattern), c.name, text::length(c.name)));
    }
}

// --- The sort of a directory's names ---------------------------------------

// `count` names in the order a file system might list them (shuffled, a
// fixed seed): object names N0000000.OBJ upward, or names of 3 to 12
// random letters, digits and underlines with ".o", all different.
const std::vector<std::string>& names_to_sort(int count, bool objects) {
    static std::map<std::pair<int, bool>, std::vector<std::string>> made;
    std::vector<std::string>& names = made[{count, objects}];
    if (!names.empty()) return names;
    std::mt19937 random(7);
    if (objects) {
        for (int i = 0; i < count; ++i) {
            char name[16];
            (void)snprintf(name, sizeof name, "N%07d.OBJ", i);
            names.emplace_back(name);
        }
    } else {
        const std::string alphabet = "abcdefghijklmnopqrstuvwxyz_0123456789";
        std::set<std::string> distinct;
        while (static_cast<int>(distinct.size()) < count) {
            std::string name;
            for (int k = 3 + static_cast<int>(random() % 10); k > 0; --k)
                name += alphabet[random() % alphabet.size()];
            distinct.insert(name + ".o");
        }
        names.assign(distinct.begin(), distinct.end());
    }
    std::shuffle(names.begin(), names.end(), random);
    return names;
}

// The names as a listing keeps them: each short one held in its entry as
// its key (`make`), the longer ones apart in one block.
struct Listed {
    const std::vector<std::string>& names;
    std::string block;
    std::vector<size_t> places;
    std::vector<dos::OrderEntry> entries;

    explicit Listed(const std::vector<std::string>& n) : names(n), entries(n.size()) {
        for (const std::string& name : names) {
            places.push_back(block.size());
            block += name;
            block += '\0';
        }
    }

    void make() {
        for (size_t i = 0; i < names.size(); ++i) {
            if (!dos::hold_name(entries[i], names[i].c_str(), names[i].size(), 0))
                dos::point_name(entries[i], block.c_str() + places[i], places[i], 0);
        }
    }
};

void BM_SortInOrder(benchmark::State& state, bool objects, bool radix) {
    Listed listed(names_to_sort(static_cast<int>(state.range(0)), objects));
    const char* kept = listed.block.c_str();
    std::vector<dos::OrderEntry>& entries = listed.entries;
    auto before = [kept](const dos::OrderEntry& a, const dos::OrderEntry& b) {
        dos::OrderName x;
        dos::OrderName y;
        return dos::compare_order(dos::order_name(a, kept, x), dos::order_name(b, kept, y)) < 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        listed.make();
        state.ResumeTiming();
        if (radix) {
            dos::sort_in_order(entries.data(), entries.size(), kept);
        } else {
            std::sort(entries.begin(), entries.end(), before);
        }
        benchmark::DoNotOptimize(entries.data());
    }
    for (size_t i = 1; i < entries.size(); ++i) {
        if (!before(entries[i - 1], entries[i])) {
            state.SkipWithError("not in order");
            return;
        }
    }
}

// A comparison sort on a key made beforehand, outside the timing: each
// name's base (up to its first dot) upper-cased, a zero, the rest after
// that dot upper-cased, a zero and the name's own bytes, all in one block,
// sorted as pointers and lengths by memcmp.  What a sort that spends its
// memory on keys instead of a radix pass costs on the same names.
struct Keyed {
    const char* key;
    size_t length;
    size_t index;
};

void BM_SortByPrecomputedKey(benchmark::State& state, bool objects) {
    const std::vector<std::string>& names = names_to_sort(static_cast<int>(state.range(0)), objects);
    std::string block;
    std::vector<size_t> at;
    for (const std::string& name : names) {
        at.push_back(block.size());
        const size_t dot = std::min(name.find('.'), name.size());
        for (size_t i = 0; i < name.size(); ++i) block += i == dot ? '\0' : text::upper(name[i]);
        if (dot == name.size()) block += '\0';
        block += '\0';
        block += name;
    }
    std::vector<Keyed> made;
    for (size_t i = 0; i < names.size(); ++i) {
        const size_t end = i + 1 < names.size() ? at[i + 1] : block.size();
        made.push_back(Keyed{block.data() + at[i], end - at[i], i});
    }
    auto before = [](const Keyed& a, const Keyed& b) {
        const int c = memcmp(a.key, b.key, std::min(a.length, b.length));
        return c != 0 ? c < 0 : a.length < b.length;
    };
    std::vector<Keyed> keyed;
    for (auto _ : state) {
        state.PauseTiming();
        keyed = made;
        state.ResumeTiming();
        std::sort(keyed.begin(), keyed.end(), before);
        benchmark::DoNotOptimize(keyed.data());
    }
    // The same order as the sort's own.
    Listed listed(names);
    listed.make();
    dos::sort_in_order(listed.entries.data(), listed.entries.size(), listed.block.c_str());
    for (size_t i = 0; i < keyed.size(); ++i) {
        dos::OrderName room;
        if (names[keyed[i].index] != dos::order_name(listed.entries[i], listed.block.c_str(), room)) {
            state.SkipWithError("not the order of the sort");
            return;
        }
    }
}

// The entries made from the names, as a listing makes them when it reads
// a directory (each short name folded into its key), and, with `out`,
// the names then written out of the entries in turn, as a search hands
// them out.
void BM_Entries(benchmark::State& state, bool objects, bool out) {
    Listed listed(names_to_sort(static_cast<int>(state.range(0)), objects));
    const char* kept = listed.block.c_str();
    listed.make();
    for (auto _ : state) {
        if (!out) {
            listed.make();
        } else {
            for (const dos::OrderEntry& e : listed.entries) {
                dos::OrderName room;
                benchmark::DoNotOptimize(dos::order_name(e, kept, room));
                benchmark::ClobberMemory();
            }
        }
        benchmark::DoNotOptimize(listed.entries.data());
    }
}

// --- The directory-list lookup along PATH ----------------------------------

// A list of `elements` directories, each holding a few files; the last
// one holds ZLIB.EXE.
const char* path_of(int elements) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& m : made) {
        if (m.first == elements) return m.second.c_str();
    }
    std::string value;
    for (int i = 0; i < elements; ++i) {
        const std::string dir = make_dir("path" + std::to_string(elements) + "-" + std::to_string(i));
        for (const char* f : {"cc", "ld", "make", "README"}) make_file(dir + "/" + f);
        if (i == elements - 1) make_file(dir + "/ZLIB.EXE");
        if (!value.empty()) value += ';';
        value += dir;
    }
    made.emplace_back(elements, value);
    return made.back().second.c_str();
}

// Found in the last element, or (ZORLIB.EXE) nowhere: every element tried.
// The name itself is tried first, in an empty current directory.
void BM_FindInDirs(benchmark::State& state, const char* program) {
    static const std::string empty = make_dir("empty-cwd");
    char saved[4096];
    if (getcwd(saved, sizeof saved) == nullptr || chdir(empty.c_str()) != 0) abort();
    setenv("OBLIST_BENCH_PATH", path_of(static_cast<int>(state.range(0))), 1);
    PathBuffer candidate;
    for (auto _ : state) {
        benchmark::DoNotOptimize(find_in_dirs(program, "OBLIST_BENCH_PATH", candidate));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    if (chdir(saved) != 0) abort();
}

// --- The case-blind name lookup --------------------------------------------

// A directory of `entries` files N0000000.OBJ upward, plus "bench.lib":
// "BENCH.LIB" is found under its last spelling (all lower case), and a
// miss must rule out every spelling.
std::string objects_dir(int entries) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& m : made) {
        if (m.first == entries) return m.second;
    }
    std::string dir = make_dir("objects" + std::to_string(entries));
    char name[32];
    for (int i = 0; i < entries; ++i) {
        (void)snprintf(name, sizeof name, "/N%07d.OBJ", i);
        make_file(dir + name);
    }
    make_file(dir + "/bench.lib");
    made.emplace_back(entries, dir);
    return dir;
}

// A directory that held `entries` files, all deleted: its size still says
// that many (on ext4), its pass reads empty blocks.
std::string emptied_dir(int entries) {
    static std::vector<std::pair<int, std::string>> made;
    for (const auto& m : made) {
        if (m.first == entries) return m.second;
    }
    std::string dir = make_dir("emptied" + std::to_string(entries));
    char name[32];
    for (int i = 0; i < entries; ++i) {
        (void)snprintf(name, sizeof name, "/N%07d.OBJ", i);
        make_file(dir + name);
    }
    for (int i = 0; i < entries; ++i) {
        (void)snprintf(name, sizeof name, "/N%07d.OBJ", i);
        if (unlink((dir + name).c_str()) != 0) abort();
    }
    made.emplace_back(entries, dir);
    return dir;
}

// One readdir pass over a directory: what a case-blind miss may cost at
// most.
void BM_DirectoryPass(benchmark::State& state, bool emptied) {
    const int entries = static_cast<int>(state.range(0));
    const std::string dir = emptied ? emptied_dir(entries) : objects_dir(entries);
    for (auto _ : state) {
        DIR* d = opendir(dir.c_str());
        if (d == nullptr) abort();
        long n = 0;
        while (readdir(d) != nullptr) ++n;
        closedir(d);
        benchmark::DoNotOptimize(n);
    }
}

// A case-blind miss in an emptied directory of range(0) entries.
void BM_EmptiedMiss(benchmark::State& state, const char* name) {
    const std::string path = emptied_dir(static_cast<int>(state.range(0))) + "/" + name;
    unsigned char attributes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dos::get_attributes(path.c_str(), &attributes));
    }
}

// The attribute query of `name` in a directory of range(0) entries.
void BM_CaseBlindLookup(benchmark::State& state, const char* name, bool expect) {
    const std::string path = objects_dir(static_cast<int>(state.range(0))) + "/" + name;
    unsigned char attributes;
    if ((dos::get_attributes(path.c_str(), &attributes) == dos::Answer::YES) != expect) {
        state.SkipWithError("unexpected lookup result");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(dos::get_attributes(path.c_str(), &attributes));
    }
}

void register_all() {
    for (const bool objects : {true, false}) {
        for (const bool radix : {true, false}) {
            std::string label = std::string(radix ? "sort_in_order/" : "std_sort_by_key/") +
                                (objects ? "objects" : "random_names");
            auto* b = benchmark::RegisterBenchmark(label.c_str(), BM_SortInOrder, objects, radix);
            b->Arg(8000)->Arg(200000);
            if (radix) b->Arg(2000000);
            b->Unit(benchmark::kMillisecond);
        }
        auto* keyed = benchmark::RegisterBenchmark(
            (std::string("std_sort_precomputed_key/") + (objects ? "objects" : "random_names")).c_str(),
            BM_SortByPrecomputedKey, objects);
        keyed->Arg(8000)->Arg(200000)->Unit(benchmark::kMillisecond);
        for (const bool out : {false, true}) {
            std::string label = std::string(out ? "names_written_out/" : "entries_made/") +
                                (objects ? "objects" : "random_names");
            benchmark::RegisterBenchmark(label.c_str(), BM_Entries, objects, out)
                ->Arg(200000)
                ->Arg(2000000)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const MatchCase& c : MATCH_CASES) {
        benchmark::RegisterBenchmark((std::string("name_matches/") + c.label).c_str(), BM_NameMatches, c);
    }
    for (const char* program : {"ZLIB.EXE", "ZORLIB.EXE"}) {
        benchmark::RegisterBenchmark((std::string("find_in_dirs/") + program).c_str(), BM_FindInDirs, program)
            ->Arg(1)
            ->Arg(16)
            ->Arg(256);
    }
    struct Lookup {
        const char* label;
        const char* name;
        bool found;
    };
    const Lookup lookups[] = {
        {"exact_hit", "N0000050.OBJ", true},
        {"other_spelling_hit", "BENCH.LIB", true},
        {"miss", "ABSENT.LIB", false},
    };
    for (const Lookup& l : lookups) {
        benchmark::RegisterBenchmark((std::string("case_blind_lookup/") + l.label).c_str(),
                                     BM_CaseBlindLookup, l.name, l.found)
            ->Arg(100)
            ->Arg(2000)
            ->Arg(20000)
            ->Arg(200000)
            ->Unit(benchmark::kMicrosecond);
    }
    for (const bool emptied : {false, true}) {
        benchmark::RegisterBenchmark(emptied ? "directory_pass/emptied" : "directory_pass/full",
                                     BM_DirectoryPass, emptied)
            ->Arg(2000)
            ->Arg(200000)
            ->Unit(benchmark::kMicrosecond);
    }
    // Eight letters (256 spellings) and sixteen (65,536).
    for (const char* name : {"QVMZTCAB", "NOSUCHDIRECTORYX"}) {
        benchmark::RegisterBenchmark((std::string("emptied_miss/") + name).c_str(), BM_EmptiedMiss, name)
            ->Arg(2000)
            ->Arg(200000)
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
