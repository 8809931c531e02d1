// The DOS start-up's splitting of the command tail into arguments, on any
// tail bytes, against a plain reference of the rule: at most 127 bytes are
// used and a carriage return ends the tail; arguments are separated by
// blanks and tabs; one that begins with a double or a single quote runs to
// the next quote of the same kind (or to the end), quotes not included, and
// the next argument may begin right after the closing quote; an unquoted
// one that begins with '=' is left out.  Nothing is written past the
// argument storage, every argument lies inside it, and 127 bytes never
// carry more arguments than the list holds: the start-up hands the whole
// list to the program unchecked, so none may be lost.
//
// Input: the tail's text; its length is the input's size.
#include "dos/msdos/command_line.h"
#include "fuzz/fuzz_support.h"

namespace {

std::vector<std::string> reference_split(const std::string& given) {
    std::string tail = given.substr(0, msdos::TAIL_MAX);
    const std::size_t cr = tail.find('\r');
    if (cr != std::string::npos) tail.resize(cr);
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < tail.size()) {
        const char c = tail[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            const std::size_t close = tail.find(c, i + 1);
            const std::size_t end = close == std::string::npos ? tail.size() : close;
            out.push_back(tail.substr(i + 1, end - i - 1));
            i = close == std::string::npos ? end : close + 1;
            continue;
        }
        std::size_t end = tail.find_first_of(" \t", i);
        if (end == std::string::npos) end = tail.size();
        if (c != '=') out.push_back(tail.substr(i, end - i));
        i = end;
    }
    return out;
}

// An argument as a zero-terminated text shows it: up to a zero byte of its
// own, if the tail held one.
std::string as_text(const std::string& s) {
    return s.substr(0, s.find('\0'));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string tail(reinterpret_cast<const char*>(data), size);
    // The tail in storage of its exact size: no byte past `length` is read.
    std::unique_ptr<char[]> text(new char[size == 0 ? 1 : size]);
    std::memcpy(text.get(), data, size);
    char program[] = "OBLIST";

    auto line = fuzz::guarded<msdos::CommandLine>();
    const int count =
        msdos::split_command_tail(text.get(), static_cast<unsigned>(size), program, line->value);
    FUZZ_CHECK(line->intact());

    const std::vector<std::string> expected = reference_split(tail);
    FUZZ_CHECK(expected.size() <= static_cast<std::size_t>(msdos::TAIL_ARGUMENTS_MAX));
    FUZZ_CHECK(count == static_cast<int>(expected.size()) + 1);
    FUZZ_CHECK(count - 1 <= msdos::TAIL_ARGUMENTS_MAX);
    FUZZ_CHECK(line->value.arguments[0] == program);
    FUZZ_CHECK(line->value.arguments[count] == nullptr);
    const char* const begin = line->value.text;
    const char* const end = line->value.text + sizeof line->value.text;
    for (int i = 1; i < count; ++i) {
        const char* a = line->value.arguments[i];
        FUZZ_CHECK(a >= begin && a < end);
        FUZZ_CHECK(std::memchr(a, '\0', static_cast<std::size_t>(end - a)) != nullptr);
        FUZZ_CHECK(std::string(a) == as_text(expected[static_cast<std::size_t>(i - 1)]));
    }
    return 0;
}
