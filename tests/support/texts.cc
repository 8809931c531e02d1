#include "tests/support/texts.h"

#include <algorithm>
#include <string>
#include <vector>

namespace support {

std::string upper(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string expand_root(const std::string& text, const std::string& root) {
    std::string out = text;
    const std::string key = "%ROOT%";
    for (std::string::size_type at = out.find(key); at != std::string::npos;
         at = out.find(key, at + root.size())) {
        out.replace(at, key.size(), root);
    }
    return out;
}

bool matches_with_figures(const std::string& expected, const std::string& actual) {
    std::string::size_type i = 0, j = 0;
    while (i < expected.size()) {
        if (expected[i] == '#') {
            const std::string::size_type start = j;
            while (j < actual.size() && actual[j] >= '0' && actual[j] <= '9') ++j;
            if (j == start) return false;
            ++i;
            continue;
        }
        if (j >= actual.size() || expected[i] != actual[j]) return false;
        ++i;
        ++j;
    }
    return j == actual.size();
}

std::string sort_entries(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        end = (end == std::string::npos) ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    auto is_entry = [](const std::string& l) { return !l.empty() && (l[0] == '+' || l[0] == '-'); };
    auto first = std::find_if(lines.begin(), lines.end(), is_entry);
    auto last = std::find_if_not(first, lines.end(), is_entry);
    std::sort(first, last);
    std::string out;
    for (const std::string& l : lines) out += l;
    return out;
}

std::string expected_banner() {
    return "\x10 OBLIST 1.01 \x11\r\n" TXT_NOTICE "\r\n";
}

std::string expected_help_screen() {
    const std::string bars(57, '\xCD');
    const char* const lines[] = {
        "Usage: OLBIST lib {zt | ms} char run [[spec]...spec]",
        "where: lib  = library name ('~' char is replacable)",
        "       zt   = use Zortech librarian",
        "       ms   = use Microsoft librarian",
        "       char = char to use replacing '~' in lib name",
        "       run  = \"Y\" to automatically run the librarian,",
        "              otherwise generate the response file and quit",
        "       spec = optional object file spec(s) (default is \"*.OBJ\")",
        "Return values: 0  - LIB selected        2  - ZLIB selected",
        "               1  - ZORLIB selected     3+ - Error",
        "example: \"OBLIST qvmzt~ zt c y\" to build QVMZTC.LIB from",
        "         all .OBJ files in the current directory using ZLIB.",
        "",
        "The generated response file is named \"$_xx_$.RSP\" where",
        "\"xx\" matches the second command line argument (\"MS\" or \"ZT\").",
        "",
        "If the 4th argument is \"Y\", the selected librarian is",
        "run automatically, then the response file is deleted.",
    };
    std::string s = "\xD5" + bars + "\xB8\r\n";
    s += "\xB3Pellucent OBLIST 1.01 \x10 Librarian response file generator\xB3\r\n";
    s += "\xB3    " TXT_NOTICE "    \xB3\r\n";
    s += "\xD4" + bars + "\xBE\r\n\r\n";
    for (const char* line : lines) s += std::string(line) + "\r\n";
    return s;
}

std::string expected_help_answer() {
    std::string s = expected_help_screen();
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return s;
}

}  // namespace support
