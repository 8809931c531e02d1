// The directory-list walk with the lookup's rule (an empty element is the
// root, elements whole), on any PATH or LIB value and any name, with both
// DOS separator rules, against a plain reference: each
// candidate is the element, a backslash unless the element ends in one,
// and the name; a candidate longer than the buffer is skipped; nothing is
// written past the buffer.
//
// Input: byte 0 bit 0 chooses the separator rule (set: ':' ends an element
// too); byte 1 is a repeat count, so that short inputs can make names near
// the buffer's capacity; then the name up to a zero byte (repeated 1 + count
// times when the value has few elements); then the value.
#include "fuzz/fuzz_support.h"
#include "select/select.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    const bool colon_ends = (in.byte() & 1) != 0;
    const unsigned repeat = 1u + in.byte();
    const std::string unit = in.piece();
    const std::string value = in.piece();
    // A long name with a few elements, or many elements with a short name:
    // each candidate costs the name's length.  Repeats stop just past the
    // buffer's capacity; longer adds nothing.
    std::string name = unit;
    if (fuzz::reference_elements(value, colon_ends).size() <= 64) {
        for (unsigned i = 1; i < repeat && name.size() <= dos::PATH_CAPACITY + 8; ++i) name += unit;
    }

    std::vector<std::string> expected;
    for (const std::string& element : fuzz::reference_elements(value, colon_ends)) {
        std::string candidate = element;
        if (element.empty() || element.back() != '\\') candidate += '\\';
        candidate += name;
        if (candidate.size() <= dos::PATH_CAPACITY) expected.push_back(candidate);
    }

    std::unique_ptr<char[]> value_copy = fuzz::exact_copy(value);
    std::unique_ptr<char[]> name_copy = fuzz::exact_copy(name);
    auto buffer = fuzz::guarded<PathBuffer>();
    const text::ListRule rule{colon_ends ? text::Separators::SEMICOLON_COLON : text::Separators::SEMICOLON,
                              false, text::EmptyElement::ROOT, text::WHOLE_ELEMENT};
    text::DirWalk walk = text::dir_walk(value_copy.get(), rule);
    std::vector<std::string> got;
    while (text::next_dir_path(walk, name_copy.get(), buffer->value.text, sizeof buffer->value.text)) {
        FUZZ_CHECK(buffer->intact());
        FUZZ_CHECK(std::memchr(buffer->value.text, '\0', sizeof buffer->value.text) != nullptr);
        got.emplace_back(buffer->value.text);
        FUZZ_CHECK(got.size() <= value.size() + 1);  // the walk ends
    }
    FUZZ_CHECK(buffer->intact());
    FUZZ_CHECK(got == expected);
    // A finished walk stays finished.
    FUZZ_CHECK(!text::next_dir_path(walk, name_copy.get(), buffer->value.text, sizeof buffer->value.text));
    FUZZ_CHECK(std::string(value_copy.get()) == value && std::string(name_copy.get()) == name);
    return 0;
}
