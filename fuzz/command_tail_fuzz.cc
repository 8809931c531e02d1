// The command-tail builder on any argument list, against a plain
// reference: the arguments after argument 0 joined by single blanks; more
// than 127 characters refuse the tail; otherwise the length byte counts the
// text, and a carriage return follows it unless the text ends in one.
// Nothing is written past the tail's storage, and after a carriage return
// the builder itself writes nothing past the text.
//
// Input: the arguments, zero-separated (argument 0 is fixed).
#include "fuzz/fuzz_support.h"
#include "launch/launch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    std::vector<std::string> arguments;
    while (!in.empty()) arguments.push_back(in.piece());

    std::string joined;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += arguments[i];
    }

    std::vector<std::unique_ptr<char[]>> copies;
    std::vector<const char*> argv{"ZLIB.EXE"};
    for (const std::string& a : arguments) {
        copies.push_back(fuzz::exact_copy(a));
        argv.push_back(copies.back().get());
    }
    argv.push_back(nullptr);

    auto tail = fuzz::guarded<dos::CommandTail>();
    const bool built = build_command_tail(argv.data(), tail->value);
    FUZZ_CHECK(tail->intact());
    FUZZ_CHECK(built == (joined.size() <= dos::TAIL_TEXT_MAX));
    if (built) {
        const dos::CommandTail& t = tail->value;
        FUZZ_CHECK(t.length == joined.size());
        FUZZ_CHECK(std::string(t.text, t.length) == joined);
        if (joined.empty() || joined.back() != '\r') {
            FUZZ_CHECK(t.text[t.length] == '\r');
        }
        // Nothing is written after the text and its carriage return.
        const std::size_t end = t.length + ((joined.empty() || joined.back() != '\r') ? 1 : 0);
        for (std::size_t i = end; i < sizeof t.text; ++i) {
            FUZZ_CHECK(static_cast<unsigned char>(t.text[i]) == fuzz::GUARD_BYTE);
        }
    }
    for (std::size_t i = 0; i < arguments.size(); ++i) FUZZ_CHECK(std::string(argv[i + 1]) == arguments[i]);
    return 0;
}
