// The directory-list walk with the librarian search's rule (an empty
// element is the current directory, elements cut), on any PATH value, any program name
// and both separator rules, with the DOS element cut of 66 and with this
// host's cut, against a plain reference: the element's first `cut`
// characters, a backslash unless that text is empty or ends in one, then
// the program file name; a path longer than the buffer is skipped; nothing
// is written past the buffer.
//
// Input: byte 0 bit 0 chooses the separator rule, bit 1 the cut (set: 66,
// clear: the host's); byte 1 is a repeat count for the first element (so
// that short inputs reach the host's limits); then the program name up to
// a zero byte; then the first element's text up to a zero byte (repeated
// 1 + count times); then the rest of the value.
#include "fuzz/fuzz_support.h"
#include "launch/launch.h"

namespace {

constexpr std::size_t DOS_ELEMENT_CUT = 66;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    const uint8_t flags = in.byte();
    const bool colon_ends = (flags & 1) != 0;
    const std::size_t cut = (flags & 2) != 0 ? DOS_ELEMENT_CUT : dos::RUN_ELEMENT_CUT;
    const unsigned repeat = 1u + in.byte();
    const std::string program = in.piece();
    const std::string unit = in.piece();
    std::string value;
    // Repeats stop a little beyond twice the buffer: longer adds nothing.
    for (unsigned i = 0; i < repeat && value.size() <= 2 * dos::RUN_ELEMENT_CUT; ++i) value += unit;
    value += in.piece();

    const std::size_t capacity = sizeof(ProgramPath::text) - 1;
    std::vector<std::string> expected;
    for (const std::string& element : fuzz::reference_elements(value, colon_ends)) {
        std::string path = element.substr(0, cut);
        if (!path.empty() && path.back() != '\\') path += '\\';
        path += program;
        if (path.size() <= capacity) expected.push_back(path);
    }

    std::unique_ptr<char[]> value_copy = fuzz::exact_copy(value);
    std::unique_ptr<char[]> program_copy = fuzz::exact_copy(program);
    auto buffer = fuzz::guarded<ProgramPath>();
    const text::ListRule rule{colon_ends ? text::Separators::SEMICOLON_COLON : text::Separators::SEMICOLON,
                              false, text::EmptyElement::CURRENT, cut};
    text::DirWalk walk = text::dir_walk(value_copy.get(), rule);
    std::vector<std::string> got;
    while (text::next_dir_path(walk, program_copy.get(), buffer->value.text, sizeof buffer->value.text)) {
        FUZZ_CHECK(buffer->intact());
        FUZZ_CHECK(std::memchr(buffer->value.text, '\0', sizeof buffer->value.text) != nullptr);
        got.emplace_back(buffer->value.text);
        FUZZ_CHECK(got.size() <= value.size() + 1);
    }
    FUZZ_CHECK(buffer->intact());
    FUZZ_CHECK(got == expected);
    // With a program file name of up to 12 characters and the DOS cut,
    // every element gives a path: none is skipped.
    if (cut == DOS_ELEMENT_CUT && program.size() <= PROGRAM_NAME_MAX) {
        FUZZ_CHECK(got.size() == fuzz::reference_elements(value, colon_ends).size());
    }
    return 0;
}
