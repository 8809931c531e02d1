#include "tests/differential/scenario.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <sstream>

namespace differential {

std::uint64_t Random::next() {
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

namespace {

using Names = std::vector<std::string>;

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Names split(const std::string& path) {
    Names parts;
    std::string part;
    std::istringstream in(path);
    while (std::getline(in, part, '/')) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

std::string parent_of(const std::string& path) {
    const std::string::size_type at = path.rfind('/');
    return at == std::string::npos ? "" : path.substr(0, at);
}

std::string leaf_of(const std::string& path) {
    const std::string::size_type at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string join(const std::string& dir, const std::string& name) {
    return dir.empty() ? name : dir + "/" + name;
}

// Base and extension of a name, split at its last dot.
std::pair<std::string, std::string> fields(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    if (dot == std::string::npos) return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// Characters of the generated names: letters mostly, and some of the
// other characters DOS allows.
const char NAME_CHARS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$#-";

std::string random_field(Random& r, unsigned min, unsigned max) {
    const unsigned n = min + r.below(max - min + 1);
    std::string s;
    for (unsigned i = 0; i < n; ++i) s += NAME_CHARS[r.below(sizeof NAME_CHARS - 1)];
    return s;
}

// Names the harness itself uses in a tree: the stand-in librarians'
// records.
bool reserved(const std::string& name) {
    return name == "TAIL.BIN" || name == "SEEN.RSP";
}

// The tree of a scenario: directories and files by '/'-separated paths
// from the root, in upper case.
class Tree {
public:
    bool has(const std::string& path) const { return kinds_.count(path) != 0; }
    bool is_directory(const std::string& path) const {
        return path.empty() || (has(path) && kinds_.at(path).empty());
    }

    void add_directory(const std::string& path) {
        if (path.empty() || has(path)) return;
        add_directory(parent_of(path));
        if (!is_directory(parent_of(path))) return;
        kinds_[path] = "";
        order_.push_back(path);
    }

    // A file; `action` makes it a stand-in librarian.  False when the
    // name is taken.
    bool add_file(const std::string& path, const std::string& action = "-") {
        if (has(path) || reserved(leaf_of(path))) return false;
        add_directory(parent_of(path));
        if (!is_directory(parent_of(path))) return false;
        kinds_[path] = action;
        order_.push_back(path);
        return true;
    }

    Names directories() const {
        Names out = {""};
        for (const std::string& p : order_) {
            if (is_directory(p)) out.push_back(p);
        }
        return out;
    }

    Names entries_in(const std::string& dir) const {
        Names out;
        for (const std::string& p : order_) {
            if (parent_of(p) == dir) out.push_back(leaf_of(p));
        }
        return out;
    }

    std::string fixture() const {
        std::string out;
        for (const std::string& p : order_) {
            if (!out.empty()) out += ' ';
            const std::string& kind = kinds_.at(p);
            out += p;
            if (kind.empty()) out += '/';
            else if (kind != "-") out += "=" + kind;
        }
        return out;
    }

private:
    std::map<std::string, std::string> kinds_;  // "" a directory, "-" a file, else a librarian's action
    Names order_;
};

// Directories a tree may hold, beside the current directory.  Names of
// exactly 8 characters (and extensions of 3) have a longer spelling that
// DOS cuts back to them.
const Names DIRECTORY_POOL = {"BIN",    "LIBS",       "LONGDIRN",  "LONGBINN", "OBJ",        "W/SUB",
                              "W/LIBS", "W/LONGDIRN", "W/SUB.OBJ", "W/A.B",    "W/SUB/DEEP", "TOOLS/BIN"};

const Names OBJECT_POOL = {"A.OBJ", "B.OBJ", "AB.OBJ",       "ABC.OBJ",      "X.OBJ",  "X.O",
                           "X.OB",  "NOEXT", "A.B",          "LONGNAME.OBJ", "Q1.OBJ", "README.TXT",
                           "C.LIB", "Z.OBJ", "AAAAAAAA.OBJ", "_$#-.OBJ",     "X.OBJ",  "B.OBJ"};

const Names LIBRARY_BASES = {"QVM", "QVMZTC", "Q", "LONGLIBN", "A"};

const Names PROGRAMS = {"ZLIB.EXE", "ZORLIB.EXE", "LIB.EXE"};

class Generator {
public:
    Generator(std::uint64_t seed, unsigned index) : r_(seed * 0x100000001B3ULL ^ (index + 1)) {}

    Scenario make(std::uint64_t seed, unsigned index) {
        Scenario s;
        s.seed = seed;
        s.index = index;
        s.name = "S" + std::to_string(index);

        const unsigned where = r_.below(100);
        cwd_ = where < 75 ? "W" : where < 88 ? "W/SUB" : "";
        tree_.add_directory(cwd_);
        for (const std::string& d : DIRECTORY_POOL) {
            if (r_.chance(30)) tree_.add_directory(d);
        }
        add_objects();
        add_libraries();
        add_librarians();
        if (r_.chance(10)) tree_.add_file(join(cwd_, r_.chance(50) ? "$_ZT_$.RSP" : "$_MS_$.RSP"));

        if (r_.chance(75)) s.path = path_list(librarian_dirs_);
        if (r_.chance(50)) s.lib = path_list(library_dirs_);
        s.args = arguments();
        s.files = tree_.fixture();
        s.cwd = cwd_;
        s.forms = forms_;
        return s;
    }

private:
    std::string random_name() {
        std::string name = random_field(r_, 1, 8);
        if (r_.chance(80)) name += "." + random_field(r_, 1, 3);
        return name;
    }

    void add_objects() {
        const Names dirs = tree_.directories();
        const unsigned in_cwd = r_.below(7);
        for (unsigned i = 0; i < in_cwd; ++i) {
            tree_.add_file(join(cwd_, r_.chance(75) ? r_.pick(OBJECT_POOL) : random_name()));
        }
        const unsigned elsewhere = r_.below(6);
        for (unsigned i = 0; i < elsewhere; ++i) {
            tree_.add_file(join(r_.pick(dirs), r_.chance(75) ? r_.pick(OBJECT_POOL) : random_name()));
        }
    }

    void add_libraries() {
        const Names dirs = tree_.directories();
        const unsigned count = r_.below(3);
        for (unsigned i = 0; i < count; ++i) {
            const std::string dir = r_.chance(40) ? cwd_ : r_.pick(dirs);
            const std::string name = r_.pick(LIBRARY_BASES) + ".LIB";
            // Now and then a directory of a library's name.
            if (r_.chance(10)) tree_.add_directory(join(dir, name));
            else tree_.add_file(join(dir, name));
            library_dirs_.push_back(dir);
        }
    }

    // Each copy of a librarian ends in its own way, so that the outcome
    // tells which copy ran: one at most succeeds (exits 0, or deletes the
    // response file itself and exits 0), one at most cannot be loaded,
    // the others fail with codes of their own.
    void add_librarians() {
        const Names dirs = tree_.directories();
        Names failures = {"junk"};
        for (unsigned code = 3; code < 12; ++code) {
            failures.push_back((r_.chance(85) ? "" : "d") + std::to_string(code));
        }
        for (std::size_t i = failures.size(); i > 1; --i) {
            std::swap(failures[i - 1], failures[r_.below(static_cast<unsigned>(i))]);
        }
        bool succeeded = false;
        for (const std::string& program : PROGRAMS) {
            const unsigned copies = r_.chance(45) ? 0 : r_.chance(70) ? 1 : 2;
            for (unsigned i = 0; i < copies && !failures.empty(); ++i) {
                const std::string dir = r_.chance(35) ? cwd_ : r_.pick(dirs);
                const bool success = !succeeded && r_.chance(60);
                const std::string action = success ? (r_.chance(85) ? "0" : "d0") : failures.back();
                if (!tree_.add_file(join(dir, program), action)) continue;
                if (success) succeeded = true;
                else failures.pop_back();
                librarian_dirs_.push_back(dir);
            }
        }
    }

    // A component spelt as a DOS user might: in another case, longer
    // than 8.3 where DOS cuts it back, or with trailing dots.
    std::string spell_component(const std::string& name) {
        std::string out = name;
        const unsigned how = r_.below(100);
        if (how < 15) {
            out = lower(out);
        } else if (how < 32) {
            auto [base, ext] = fields(name);
            if (base.size() == 8 && (ext.empty() || r_.chance(50))) base += random_field(r_, 1, 4);
            else if (ext.size() == 3) ext += random_field(r_, 1, 3);
            out = ext.empty() && name.find('.') == std::string::npos ? base : base + "." + ext;
            if (out != name) forms_.insert(FORM_CUT);
        } else if (how < 40) {
            out += r_.chance(80) ? "." : "..";
            forms_.insert(FORM_TRAILING_DOT);
        }
        return out;
    }

    // A spelling of directory `target` ('/'-separated from the root; it
    // need not exist), absolute or relative to the current directory;
    // `in_list` for an element of PATH or LIB.
    std::string spell_directory(const std::string& target, bool in_list = false) {
        const Names to = split(target);
        const Names from = split(cwd_);
        const char sep = r_.chance(15) ? '/' : '\\';
        Names parts;
        std::string prefix;
        std::size_t start = 0;
        if (r_.chance(50)) {
            const Names roots = {"C:\\", "\\", "c:\\", "C:/", "/"};
            prefix = r_.pick(roots);
            if (r_.chance(5)) parts.push_back("..");  // ".." in the root stays there
        } else {
            if (r_.chance(10)) prefix = r_.chance(50) ? "C:" : "c:";
            std::size_t common = 0;
            while (common < from.size() && common < to.size() && from[common] == to[common]) ++common;
            for (std::size_t i = common; i < from.size(); ++i) parts.push_back("..");
            // Beyond the root, which stays the root.
            if (common == 0 && r_.chance(3)) parts.push_back("..");
            start = common;
            if ((parts.empty() && start == to.size()) || r_.chance(8)) parts.insert(parts.begin(), ".");
        }
        for (std::size_t i = start; i < to.size(); ++i) {
            std::string so_far;
            for (std::size_t j = 0; j < i; ++j) so_far = join(so_far, to[j]);
            Names files;
            for (const std::string& e : tree_.entries_in(so_far)) {
                if (!tree_.is_directory(join(so_far, e))) files.push_back(e);
            }
            if (r_.chance(6)) {
                // ".." after a directory that is not there, or after a
                // file: DOS takes ".." by its text.
                parts.push_back(!files.empty() && r_.chance(30) ? r_.pick(files)
                                : r_.chance(70)                 ? "NOSUCH"
                                                                : "nosuch");
                parts.push_back("..");
                forms_.insert(FORM_DOTDOT_TEXT);
            } else if (r_.chance(2)) {
                // ".." after a component that is no DOS name: DOS refuses
                // the path.  Not in PATH or LIB, where ';' and (on POSIX)
                // ':' end an element.
                const Names refused =
                    in_list ? Names{"A,B", "X=Y", "A[1]"} : Names{"A,B", "X=Y", "A[1]", "C:", "A;B"};
                parts.push_back(r_.pick(refused));
                parts.push_back("..");
                forms_.insert(FORM_REFUSED_NAME);
            } else if (r_.chance(4)) {
                parts.push_back(".");
            }
            parts.push_back(spell_component(to[i]));
        }
        std::string out = prefix;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) out += sep;
            out += parts[i];
        }
        return out;
    }

    // A directory to aim at: mostly one that holds something of interest,
    // else any of the tree's, else a missing one.
    std::string target_directory(const Names& of_interest) {
        const unsigned how = r_.below(100);
        if (how < 60 && !of_interest.empty()) return r_.pick(of_interest);
        if (how < 90) return r_.pick(tree_.directories());
        return r_.chance(50) ? "NONE" : join(cwd_, "NONE");
    }

    std::string path_list(const Names& of_interest) {
        const unsigned count = 1 + r_.below(3);
        std::string out;
        for (unsigned i = 0; i < count; ++i) {
            if (i > 0) out += ';';
            if (r_.chance(5)) continue;  // an empty element
            std::string element = spell_directory(target_directory(of_interest), true);
            if (element.empty()) element = ".";
            if (r_.chance(15) && element.back() != '\\' && element.back() != '/') element += '\\';
            out += element;
        }
        if (out.empty()) out = "C:\\NONE";  // DOS cannot hold an empty variable
        return out;
    }

    // A directory spelling joined with a file part.
    std::string in_directory(const std::string& dir, const std::string& file) {
        if (dir.empty()) return file;
        const char last = dir.back();
        if (last == '\\' || last == '/' || last == ':') return dir + file;
        return dir + (r_.chance(15) ? "/" : "\\") + file;
    }

    // A pattern field made from a name's field: kept, with '?' in some
    // places, cut by '*', all '*', or longer than DOS keeps.
    std::string wild_field(const std::string& field, std::size_t full) {
        const unsigned how = r_.below(100);
        std::string out = field;
        if (how < 40) {
            // kept
        } else if (how < 65) {
            for (char& c : out) {
                if (r_.chance(35)) c = '?';
            }
            if (r_.chance(20)) out += '?';
        } else if (how < 85) {
            const std::size_t at = r_.below(static_cast<unsigned>(field.size() + 1));
            out = field.substr(0, at) + "*";
            if (r_.chance(20)) out += field.substr(at);  // what follows '*' is ignored
        } else if (how < 93) {
            out = "*";
        } else {
            out = field;
        }
        if (field.size() == full && r_.chance(12)) {
            out += random_field(r_, 1, 3);
            forms_.insert(FORM_CUT);
        }
        return out;
    }

    std::string pattern_for(const std::string& dir) {
        const unsigned how = r_.below(100);
        if (how < 10) {
            const Names fixed = {"*.*",    "*",      "*.OBJ", "*.obj", "?",    "*.",   "????????.???",
                                 "**.OBJ", "*.OBJ*", "*.*X",  "*.?",   "*.??", "A*.*", "*.L*"};
            return r_.pick(fixed);
        }
        if (how < 14) {
            // More than one dot: malformed in DOS.
            const Names multi = {"*.*.*", "A.B.C", "*.LIB.OBJ", "X.OBJ.", "A..OBJ", "*..*", "A.B.*"};
            forms_.insert(FORM_MULTI_DOT);
            return r_.pick(multi);
        }
        if (how < 16) {
            const Names dots = {".", "..", ".*", "..."};
            return r_.pick(dots);
        }
        Names names = tree_.entries_in(dir);
        const std::string name = names.empty() || r_.chance(10) ? r_.pick(OBJECT_POOL) : r_.pick(names);
        auto [base, ext] = fields(name);
        std::string out = wild_field(base, 8);
        if (name.find('.') != std::string::npos) {
            out += "." + wild_field(ext, 3);
        } else if (r_.chance(30)) {
            out += r_.chance(50) ? "." : ".*";
        }
        if (r_.chance(25)) out = lower(out);
        return out;
    }

    std::string spec() {
        const unsigned how = r_.below(100);
        std::string dir = cwd_;
        std::string spelt;
        if (how >= 60) {
            dir = how < 85 ? r_.pick(tree_.directories()) : how < 92 ? "" : join(cwd_, "NOSUCH");
            spelt = spell_directory(dir);
        }
        return in_directory(spelt, pattern_for(dir));
    }

    std::string library_name() {
        std::string base = r_.pick(LIBRARY_BASES);
        if (r_.chance(30)) base = base.substr(0, 1 + r_.below(static_cast<unsigned>(base.size()))) + "~";
        if (r_.chance(5)) base += random_field(r_, 4, 6);  // too long, now and then
        if (r_.chance(30)) base = lower(base);
        if (r_.chance(8)) base += r_.chance(50) ? ".lib" : ".";
        if (r_.chance(60)) return base;
        return in_directory(spell_directory(target_directory(library_dirs_)), base);
    }

    std::vector<std::string> arguments() {
        const unsigned how = r_.below(100);
        if (how < 2) return {"?"};
        if (how < 4) return {library_name(), "zt", "c"};
        std::vector<std::string> args;
        args.push_back(library_name());
        const Names options = {"zt", "ZT", "Zt", "ms", "MS", "mS"};
        const Names bad_options = {"ztx", "m", "lib"};
        args.push_back(r_.chance(97) ? r_.pick(options) : r_.pick(bad_options));
        const Names chars = {"c", "C", "x", "1", "~", "_", ".", "/", "s", "zz"};
        args.push_back(r_.pick(chars));
        const Names runs = {"y", "Y", "yes", "n", "N", "x"};
        args.push_back(r_.pick(runs));
        const unsigned specs = r_.chance(20) ? 0 : 1 + r_.below(4);
        for (unsigned i = 0; i < specs; ++i) args.push_back(spec());
        while (args.size() > 4 && typed(args).size() > COMMAND_LINE_MAX) args.pop_back();
        if (typed(args).size() > COMMAND_LINE_MAX) args[0] = "qvm";
        return args;
    }

    Random r_;
    Tree tree_;
    std::string cwd_;
    Names librarian_dirs_;
    Names library_dirs_;
    std::set<std::string> forms_;
};

}  // namespace

Scenario generate(std::uint64_t seed, unsigned index) {
    return Generator(seed, index).make(seed, index);
}

std::string typed(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args) {
        if (!line.empty()) line += ' ';
        line += a.empty() ? "\"\"" : a;
    }
    return line;
}

std::string describe(const Scenario& s) {
    std::ostringstream out;
    out << "  tree:    " << (s.files.empty() ? "(empty)" : s.files) << "\n";
    std::string cwd = s.cwd;
    std::replace(cwd.begin(), cwd.end(), '/', '\\');
    out << "  in:      C:\\" << cwd << "\n";
    out << "  PATH:    " << (s.path ? *s.path : "(unset)") << "\n";
    out << "  LIB:     " << (s.lib ? *s.lib : "(unset)") << "\n";
    out << "  command: OBLIST " << typed(s.args) << "\n";
    if (!s.forms.empty()) {
        out << "  forms:  ";
        for (const std::string& f : s.forms) out << " " << f;
        out << "\n";
    }
    return out.str();
}

}  // namespace differential
