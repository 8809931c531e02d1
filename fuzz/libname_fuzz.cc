// Library name preparation and its limits, on any bytes of arguments 1
// and 3, against a plain reference of the rules.
//
// Input: byte 0 is the first byte of argument 3 (zero: an empty argument 3),
// the rest up to a zero byte is argument 1.
#include "fuzz/fuzz_support.h"
#include "libname/libname.h"

namespace {

std::string reference_prepare(std::string name, char replacement) {
    replacement = fuzz::ascii_upper(replacement);
    if (replacement != '~') {
        for (std::size_t at = name.find('~'); at != std::string::npos; at = name.find('~')) {
            if (replacement == '\0') {
                name.resize(at);
                break;
            }
            name[at] = replacement;
        }
    }
    for (char& c : name) {
        if (c == '/') c = '\\';
    }
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.find('\\', dot) == std::string::npos) name.resize(dot);
    for (char& c : name) c = fuzz::ascii_upper(c);
    return name;
}

bool reference_within_limits(const std::string& name) {
    const std::size_t slash = name.rfind('\\');
    const std::size_t base = slash == std::string::npos ? name.size() : name.size() - slash - 1;
    return base <= 8 && name.size() <= 67;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::Reader in{data, size};
    const char replacement = static_cast<char>(in.byte());
    const std::string argument = in.piece();

    // The argument in storage of its exact size: preparation works in place
    // and must neither grow the text nor touch a byte past its terminator.
    std::unique_ptr<char[]> name = fuzz::exact_copy(argument);
    prepare_name_text(name.get(), replacement);
    const std::string prepared(name.get());
    const std::string expected = reference_prepare(argument, replacement);
    FUZZ_CHECK(prepared == expected);
    FUZZ_CHECK(prepared.size() <= argument.size());

    FUZZ_CHECK(name_within_limits(name.get()) == reference_within_limits(prepared));

    // The limits on any text, prepared or not.
    std::unique_ptr<char[]> raw = fuzz::exact_copy(argument);
    FUZZ_CHECK(name_within_limits(raw.get()) == reference_within_limits(argument));
    FUZZ_CHECK(std::string(raw.get()) == argument);
    return 0;
}
