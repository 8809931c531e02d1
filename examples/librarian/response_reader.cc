#include "response_reader.h"

namespace librarian {
namespace {

std::vector<std::string> split_lines(const std::string& text) {
    std::string body = text.substr(0, text.find('\x1A'));
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < body.size()) {
        std::string::size_type end = body.find('\n', start);
        if (end == std::string::npos) end = body.size();
        std::string line = body.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

bool ends_with_blind(const std::string& text, const std::string& tail) {
    if (text.size() < tail.size()) return false;
    for (std::string::size_type i = 0; i < tail.size(); ++i) {
        char c = text[text.size() - tail.size() + i];
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c != tail[i]) return false;
    }
    return true;
}

// Why `name` cannot name a file in a response file; empty when it can.
std::string name_fault(const std::string& name, const char* what) {
    if (name.empty()) return std::string("the ") + what + " name is missing";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= ' ' || c == 0x7F)
            return std::string("the ") + what + " name \"" + name + "\" holds a blank or a control character";
        for (const char* bad = "\"*+,;<=>?[]|&"; *bad != '\0'; ++bad) {
            if (c == static_cast<unsigned char>(*bad)) {
                return std::string("the ") + what + " name \"" + name + "\" holds '" + static_cast<char>(c) +
                       "'";
            }
        }
    }
    return {};
}

struct Reader {
    std::vector<std::string> lines;
    Response* response;
    ReadError* error;

    bool fail(std::size_t index, std::string message) {
        error->line = static_cast<int>(index) + 1;
        error->message = std::move(message);
        return false;
    }

    bool header(const std::string& line) {
        std::string::size_type switches;
        if (ends_with_blind(line, " /NOI")) {
            response->dialect = Dialect::MICROSOFT;
            switches = 5;
        } else if (ends_with_blind(line, "/B/C")) {
            response->dialect = Dialect::ZORTECH;
            response->create = true;
            switches = 4;
        } else if (ends_with_blind(line, "/B")) {
            response->dialect = Dialect::ZORTECH;
            switches = 2;
        } else {
            return fail(0, "the header must be LIBRARY/B, LIBRARY/B/C or \"LIBRARY /NOI\"");
        }
        response->library = line.substr(0, line.size() - switches);
        const std::string fault = name_fault(response->library, "library");
        return fault.empty() || fail(0, fault);
    }

    bool entry(std::size_t index) {
        const std::string& line = lines[index];
        std::string::size_type start;
        if (line.compare(0, 2, "-+") == 0) start = 2;
        else if (line.compare(0, 1, "+") == 0) start = 1;
        else return fail(index, "an entry must begin with \"+\" or \"-+\"");
        if (line.size() < start + 2 || line.compare(line.size() - 2, 2, " &") != 0) {
            return fail(index, "an entry must end in \" &\"");
        }
        Entry e{start == 2, line.substr(start, line.size() - 2 - start)};
        const std::string fault = name_fault(e.name, "object file");
        if (!fault.empty()) return fail(index, fault);
        response->entries.push_back(e);
        return true;
    }

    bool listing(std::size_t index) {
        const std::string& line = lines[index];
        if (line.empty() || line.back() != ';') {
            return fail(index, "the listing line must end in ';'");
        }
        response->listing = line.substr(0, line.size() - 1);
        if (!response->listing.empty()) {
            const std::string fault = name_fault(response->listing, "listing file");
            if (!fault.empty()) return fail(index, fault);
        }
        return true;
    }

    bool read() {
        if (lines.empty()) return fail(0, "the file is empty; its first line names the library");
        if (!header(lines[0])) return false;
        std::size_t i = 1;
        if (response->dialect == Dialect::MICROSOFT && i < lines.size() &&
            (lines[i] == "Y" || lines[i] == "y")) {
            response->create = true;
            ++i;
        }
        for (; i < lines.size() && !lines[i].empty(); ++i) {
            if (!entry(i)) return false;
        }
        if (i >= lines.size()) {
            return fail(i, "the file ends before the empty line and the listing line");
        }
        ++i;
        if (i >= lines.size()) return fail(i, "the listing line is missing");
        if (!listing(i)) return false;
        if (i + 1 < lines.size()) return fail(i + 1, "nothing may follow the listing line");
        return true;
    }
};

}  // namespace

bool read_response(const std::string& text, Response* response, ReadError* error) {
    *response = Response{Dialect::ZORTECH, {}, false, {}, {}};
    Reader reader{split_lines(text), response, error};
    return reader.read();
}

}  // namespace librarian
