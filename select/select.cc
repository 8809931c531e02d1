#include "select/select.h"

#include "report/console.h"
#include "report/report.h"
#include "text/text.h"

namespace {

// Finds a librarian program along PATH and opens it for reading: the open
// probe file, or -1 when the program is not found.  An open that the
// system could not make for want of descriptors or memory ends the run.
int probe_librarian(const char* program) {
    PathBuffer candidate;
    const char* path = find_in_dirs(program, "PATH", candidate);
    if (path == nullptr || !program_may_run(path)) return -1;
    const int probe = dos::open_read(path);
    if (probe == dos::HANDLE_FAILED) end_on_failure();  // not known to be absent
    return probe;
}

// Why a program may not run, as its warning says it.
const char* distrust_text(dos::ProgramTrust trust) {
    switch (trust) {
    case dos::ProgramTrust::OTHER_OWNER: return "program of another user, not run: ";
    case dos::ProgramTrust::OTHERS_MAY_WRITE: return "program that other users may write, not run: ";
    case dos::ProgramTrust::OTHER_NAMES: return "program that another user may have linked here, not run: ";
    default: return "program that its group may write, not run: ";
    }
}

bool same_text(const char* a, const char* b, text::Size count) {
    for (text::Size i = 0; i < count; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

// Whether the element (a trailing backslash dropped) was tried before;
// when not, it is remembered while there is room.
bool tried_before(CandidateWalk& walk, const char* element, text::Size count) {
    if (count > 0 && element[count - 1] == '\\') --count;
    for (int i = 0; i < walk.tried_count; ++i) {
        if (walk.tried_length[i] == count && same_text(walk.tried[i], element, count)) return true;
    }
    if (walk.tried_count < TRIED_MAX) {
        walk.tried[walk.tried_count] = element;
        walk.tried_length[walk.tried_count] = count;
        ++walk.tried_count;
    }
    return false;
}

}  // namespace

CandidateWalk candidate_walk(const char* value) {
    CandidateWalk walk;
    walk.list = text::dir_walk(value, dos::list_rule(text::EmptyElement::ROOT));
    walk.tried_count = 0;
    return walk;
}

bool next_new_candidate(CandidateWalk& walk, const char* name, PathBuffer& candidate) {
    const char* element;
    text::Size count;
    while (text::next_dir(walk.list, &element, &count)) {
        if (!tried_before(walk, element, count) &&
            text::join_dir(walk.list.rule, element, count, name, candidate.text, sizeof candidate.text))
            return true;
    }
    return false;
}

const char* find_in_dirs(const char* name, const char* variable, PathBuffer& candidate) {
    if (exists(name)) return name;
    const char* value = dos::get_env(variable);
    if (value == nullptr) return nullptr;
    CandidateWalk walk = candidate_walk(value);
    while (next_new_candidate(walk, name, candidate)) {
        if (exists(candidate.text)) return candidate.text;
    }
    return nullptr;
}

bool exists(const char* path) {
    unsigned char attributes;
    const dos::Answer found = dos::get_attributes(path, &attributes);
    if (found == dos::Answer::FAILED) end_on_failure();  // not known to be absent
    return found == dos::Answer::YES;
}

bool program_may_run(const char* path) {
    const dos::ProgramTrust trust = dos::program_trust(path);
    if (trust == dos::ProgramTrust::FAILED) end_on_failure();
    if (trust == dos::ProgramTrust::TRUSTED) return true;
    console::put_warning_line(distrust_text(trust), path, text::length(path));
    return false;
}

Selection select_librarian(char* second_argument) {
    text::upper_in_place(second_argument);
    const Dialect* dialect = find_dialect(second_argument);
    if (dialect == nullptr) report_error(ERR_BAD_OPTION, second_argument, 0);
    for (;;) {
        for (const Librarian& librarian : dialect->librarians) {
            if (librarian.program[0] == '\0') break;
            const int probe = probe_librarian(librarian.program);
            if (probe < 0) continue;
            (void)dos::close_file(probe);  // read-only, nothing to lose
            return Selection{dialect, &librarian};
        }
        if (dialect->fallback == nullptr) report_error(ERR_NOT_FOUND, dialect->option, 0);
        console::put_warning_line(dialect->fallback_warning);
        console::put_line(console::OUT, dialect->fallback_line);
        dialect = find_dialect(dialect->fallback);
    }
}
