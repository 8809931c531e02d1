#include "response/response.h"

#include "dos/dos_name.h"
#include "report/console.h"
#include "report/report.h"
#include "text/text.h"

namespace {

// The response file's output, gathered in one buffer and written when it
// fills and at the end.  A failed write is remembered, and so is a service
// that the system could not answer (`no_answer`), which fails the file too.
struct FileWriter {
    int handle;
    bool failed;
    bool no_answer;
    text::Size used;
    char buffer[dos::FILE_BUFFER_SIZE];
};

void flush(FileWriter& w) {
    if (w.used > 0 && !w.failed && !dos::write_file(w.handle, w.buffer, w.used)) w.failed = true;
    w.used = 0;
}

// A piece that does not fit: it fills the buffer, which is written, and
// goes on in the next one.
void put_across(FileWriter& w, const char* s, text::Size count) {
    while (count > sizeof w.buffer - w.used) {
        const text::Size part = sizeof w.buffer - w.used;
        text::copy(w.buffer + w.used, s, part);
        w.used += part;
        s += part;
        count -= part;
        flush(w);
    }
    text::copy(w.buffer + w.used, s, count);
    w.used += count;
}

// Appends `count` bytes: one room check for the piece, then one copy.
inline void put(FileWriter& w, const char* s, text::Size count) {
    if (count > sizeof w.buffer - w.used) {
        put_across(w, s, count);
        return;
    }
    text::copy(w.buffer + w.used, s, count);
    w.used += count;
}

void put(FileWriter& w, const char* s) {
    put(w, s, text::length(s));
}

void put_line(FileWriter& w, const char* s) {
    put(w, s);
    put(w, "\r\n", 2);
}

// The existing-library test: the entry exists and is not read-only.
dos::Answer library_exists(const char* library_path) {
    unsigned char attributes;
    const dos::Answer found = dos::get_attributes(library_path, &attributes);
    if (found == dos::Answer::YES && (attributes & dos::ATTR_READ_ONLY) != 0) return dos::Answer::NO;
    return found;
}

// The warning for a spec whose directory cannot be read: its directory
// part as given, or the current directory.
void warn_unreadable(const char* spec) {
    const text::Size count = static_cast<text::Size>(dos::file_part(spec) - spec);
    if (count == 0) {
        console::put_warning_line("can't read current directory");
    } else {
        console::put_warning_line("can't read directory ", spec, count);
    }
}

// The search's answer, past every match whose name no DOS search returns
// or the response file cannot hold: each of those is left out with a
// warning.  For a DOS librarian run in an emulator (`for_dos_program`),
// so is every match that DOS would read as another file.
dos::Answer past_left_out(dos::Answer found, dos::FindRecord& record, bool for_dos_program) {
    if (dos::SEARCH_GIVES_DOS_NAMES_ONLY) return found;
    while (found == dos::Answer::YES) {
        const text::Size length = dos::found_length(record);
        if (!(dos::is_dos_name(record.name, length) && dos::response_can_hold(record.name))) {
            console::put_warning_line("not a DOS file name, left out: ", record.name, length);
        } else if (for_dos_program && dos::reads_as_other_file(&record)) {
            console::put_warning_line("DOS would read another file, left out: ", record.name, length);
        } else {
            break;
        }
        found = dos::find_next(&record);
    }
    return found;
}

// One entry line for every match of the spec, in the order of the search
// (on a host whose directories keep no order of their own, the order of
// the names: dos/dos_order.h):
// the prefix, the name, " &" and CR LF.  The end of one line and the prefix
// of the next go into the buffer as one piece.  A name that no DOS search
// returns is left out.  A search that the system could not finish fails
// the file, as a write does: false then.
bool write_entries(FileWriter& w, const char* spec, const EntryPrefix& prefix, bool for_dos_program) {
    char between[sizeof " &\r\n" + ENTRY_PREFIX_MAX];  // room for every prefix
    text::Builder b = text::builder(between, sizeof between);
    text::append(b, " &\r\n");
    text::append(b, prefix);
    const text::Size line_end = 4;
    dos::FindRecord record;
    dos::Answer found = past_left_out(dos::find_first(spec, dos::FIND_ALL, &record), record, for_dos_program);
    if (found == dos::Answer::YES) put(w, prefix, b.used - line_end);
    while (found == dos::Answer::YES) {
        put(w, record.name, dos::found_length(record));
        found = past_left_out(dos::find_next(&record), record, for_dos_program);
        put(w, between, found == dos::Answer::YES ? b.used : line_end);
    }
    if (found == dos::Answer::NO && dos::find_unreadable(&record)) warn_unreadable(spec);
    dos::find_end(&record);
    if (found != dos::Answer::FAILED) return true;
    w.failed = true;
    w.no_answer = true;
    return false;
}

}  // namespace

void write_response_file(const Dialect& dialect, const char* library_path, const char* library_name,
                         const char* const* specs, int spec_count, bool for_dos_program, ResponseName& name) {
    text::copy(name.text, dialect.response_name, sizeof name.text);
    FileWriter w;
    w.handle = dos::create_file(name.text, &name.identity);
    if (w.handle == dos::HANDLE_FAILED) end_on_failure();
    if (w.handle < 0) report_open_failure(name.text);
    w.failed = false;
    w.no_answer = false;
    w.used = 0;

    const dos::Answer library = library_exists(library_path);
    if (library == dos::Answer::FAILED) w.failed = w.no_answer = true;  // not known to be new
    const bool existing = library == dos::Answer::YES;
    const Header& header = existing ? dialect.existing_library : dialect.new_library;
    put(w, library_path);
    put_line(w, header.options);
    if (header.second_line != nullptr) put_line(w, header.second_line);

    const EntryPrefix& prefix = existing ? dialect.existing_prefix : dialect.new_prefix;
    for (int i = 0; i < spec_count && !w.no_answer; ++i) {
        if (!write_entries(w, specs[i], prefix, for_dos_program)) break;
    }

    put_line(w, "");
    put(w, library_name);
    put_line(w, ".LST;");
    flush(w);
    if (!w.failed) dos::complete_file(w.handle);
    if (!dos::close_file(w.handle)) w.failed = true;
    if (w.failed) {
        dos::delete_created_file(name.text, name.identity);
        if (w.no_answer) put_failure();
        report_write_failure(name.text);
    }

    char report[sizeof name.text + sizeof " written"];
    text::Builder b = text::builder(report, sizeof report);
    text::append(b, name.text);
    text::append(b, " written");
    console::put_progress_line(report);
}
