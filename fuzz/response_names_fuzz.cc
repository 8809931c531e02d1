// The response writer with its name filter, on any names a directory
// search may hand it, against a plain reference: every name that a DOS
// search could return is written as stored, in order; every other name
// (empty, or holding a control byte, 7Fh, a blank or one of
// " * + , / : ; < = > ? [ \ ] |) is left out with one warning line that
// shows its printable ASCII bytes (21h-7Eh) and '?' for every other byte;
// a spec whose directory cannot be read gives its warning after its
// names.
// The response file and standard output must be exactly the reference's,
// and standard output must hold nothing but printable ASCII and CR LF.
//
// The writer runs on a stand-in for the DOS services (this file), which
// hands out the input's names and keeps what is written.
//
// Input: byte 0: bit 0 the Microsoft dialect, bit 1 an existing library
// (the other bits unused); byte 1: bit i, spec i's directory cannot be
// read; then the names, each ended by a zero byte, where an empty name
// ends a spec's names (at most 8 specs; the names after the last one go
// to it).
#include <string>
#include <vector>

#include "dos/dos.h"
#include "fuzz/fuzz_support.h"
#include "response/response.h"

namespace {

constexpr std::size_t SPEC_MAX = 8;

// The stand-in's state for one input.
struct Host {
    std::vector<std::vector<std::string>> names;  // per spec
    unsigned unreadable = 0;                      // bit per spec
    bool library_exists = false;
    std::string file;
    std::string out;
    std::string err;
    bool file_open = false;
    bool completed = false;
};
Host host;

// A search record's place: which spec, which name.
struct Search {
    std::size_t spec;
    std::size_t next;
};
Search search;

std::size_t spec_index(const char* spec) {
    // The specs are "SUB0\\*.OBJ" ... "SUB7\\*.OBJ".
    return static_cast<std::size_t>(spec[3] - '0');
}

const char NOT_IN_DOS_NAMES[] = "\"*+,/:;<=>?[\\]|";

bool reference_dos_name(const std::string& name) {
    if (name.empty()) return false;
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x20 || c == 0x7F) return false;
        if (std::memchr(NOT_IN_DOS_NAMES, ch, sizeof NOT_IN_DOS_NAMES - 1) != nullptr) return false;
    }
    return true;
}

std::string reference_shown(const std::string& text) {
    std::string shown;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        shown += (c > 0x20 && c < 0x7F) ? ch : '?';
    }
    return shown;
}

}  // namespace

// The DOS services as far as the response writer and the console use them.
namespace dos {

void write_console(int handle, const char* bytes, text::Size count) {
    (handle == STDOUT ? host.out : host.err).append(bytes, count);
}

void write_console_cp437(int handle, const char* bytes, text::Size count) {
    write_console(handle, bytes, count);
}

void exit_process(int status) {
    std::fprintf(stderr, "the writer ended the process with %d\n", status);
    std::abort();
}

void pass_on_interrupt(int) {}

Answer get_attributes(const char*, unsigned char* attributes) {
    *attributes = ATTR_ARCHIVE;
    return host.library_exists ? Answer::YES : Answer::NO;
}

int create_file(const char* path, FileIdentity* identity) {
    FUZZ_CHECK(std::string(path) == "$_ZT_$.RSP" || std::string(path) == "$_MS_$.RSP");
    FUZZ_CHECK(!host.file_open);
    host.file_open = true;
    *identity = FileIdentity{1, 2};
    return 5;
}

void complete_file(int handle) {
    FUZZ_CHECK(handle == 5 && host.file_open);
    host.completed = true;
}

bool write_file(int handle, const char* bytes, text::Size count) {
    FUZZ_CHECK(handle == 5 && host.file_open && !host.completed);
    host.file.append(bytes, count);
    return true;
}

bool close_file(int handle) {
    FUZZ_CHECK(handle == 5 && host.file_open);
    host.file_open = false;
    return true;
}

void delete_created_file(const char*, const FileIdentity&) {
    FUZZ_CHECK(false);  // every write succeeds
}

Answer find_first(const char* spec, unsigned char mask, FindRecord* record) {
    FUZZ_CHECK(mask == FIND_ALL);
    search = Search{spec_index(spec), 0};
    record->unreadable = (host.unreadable >> search.spec) & 1U;
    return find_next(record);
}

Answer find_next(FindRecord* record) {
    const std::vector<std::string>& names = host.names[search.spec];
    if (search.next == names.size()) return Answer::NO;
    record->name = names[search.next++].c_str();
    record->length = text::length(record->name);
    return Answer::YES;
}

void find_end(FindRecord*) {}

bool find_unreadable(const FindRecord* record) {
    FUZZ_CHECK(search.next == host.names[search.spec].size());  // asked at the end only
    return record->unreadable;
}

const char* failure_reason() {
    FUZZ_CHECK(false);  // every service answers
    return "";
}

Error file_error() {
    return Error::NONE;
}

bool response_can_hold(const char*) {
    return true;  // as on POSIX: any byte of a name
}

bool reads_as_other_file(const FindRecord*) {
    FUZZ_CHECK(false);  // the librarian is no DOS program run in an emulator
    return false;
}

}  // namespace dos

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    const uint8_t flags = in.byte();
    host = Host{};
    host.unreadable = in.byte();
    host.library_exists = (flags & 2) != 0;
    const bool ms = (flags & 1) != 0;
    const Dialect& dialect = *find_dialect(ms ? "MS" : "ZT");
    host.names.emplace_back();
    while (!in.empty()) {
        std::string name = in.piece();
        if (name.empty() && host.names.size() < SPEC_MAX) {
            host.names.emplace_back();
        } else {
            host.names.back().push_back(name);
        }
    }

    std::vector<std::string> spec_text;
    std::vector<const char*> specs;
    for (std::size_t i = 0; i < host.names.size(); ++i)
        spec_text.push_back("SUB" + std::to_string(i) + "\\*.OBJ");
    for (const std::string& s : spec_text) specs.push_back(s.c_str());
    char library_path[] = "QVM.LIB";
    char library_name[] = "QVM";
    ResponseName name;
    write_response_file(dialect, library_path, library_name, specs.data(), static_cast<int>(specs.size()),
                        false, name);

    // The reference.
    const std::string prefix = host.library_exists ? "-+" : "+";
    std::string file = ms ? "QVM.LIB /NOI\r\n" : "QVM.LIB/B";
    if (!ms) file += host.library_exists ? "\r\n" : "/C\r\n";
    if (ms && !host.library_exists) file += "Y\r\n";
    std::string out;
    for (std::size_t i = 0; i < host.names.size(); ++i) {
        for (const std::string& n : host.names[i]) {
            if (reference_dos_name(n)) {
                file += prefix + n + " &\r\n";
            } else {
                out += "OBLIST: Warning - not a DOS file name, left out: " + reference_shown(n) + "\r\n";
            }
        }
        if ((host.unreadable >> i) & 1U)
            out += "OBLIST: Warning - can't read directory SUB" + std::to_string(i) + "\\\r\n";
    }
    file += "\r\nQVM.LST;\r\n";
    out += std::string("OBLIST: $_") + dialect.option + "_$.RSP written\r\n";

    FUZZ_CHECK(!host.file_open && host.completed);
    FUZZ_CHECK(host.file == file);
    FUZZ_CHECK(host.out == out);
    FUZZ_CHECK(host.err.empty());
    for (const char ch : host.out) FUZZ_CHECK((ch >= 0x20 && ch < 0x7F) || ch == '\r' || ch == '\n');
    FUZZ_CHECK(std::string(name.text) == std::string("$_") + dialect.option + "_$.RSP");
    return 0;
}
