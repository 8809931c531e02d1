// The order of a directory's entries, on any names a directory may hold,
// against a plain reference of the key: the base name (up to the first
// dot) with a-z upper-cased, a zero, the rest after that dot upper-cased,
// a zero, then the name's own bytes, compared bytewise ("." and ".." have
// an empty base name and rest).  The entries, short names held as their
// keys and the others kept apart in one block, must come out of the sort
// in the reference's order, each with its own name, length and mark;
// compare_order must agree with the reference, and compare_folded with
// its first two parts.
//
// Input: byte 0, bit i: entry i (of each eight) is kept apart even where
// it could be held; then the names, each ended by a zero byte (empty ones
// skipped, repeats dropped).
#include <algorithm>
#include <set>

#include "dos/dos_order.h"
#include "fuzz/fuzz_support.h"

namespace {

std::string folded(const std::string& s) {
    std::string out = s;
    for (char& c : out) c = fuzz::ascii_upper(c);
    return out;
}

// The key's parts that ignore case, and the whole key.
std::string reference_folded(const std::string& name) {
    if (name == "." || name == "..") return std::string(2, '\0');
    const std::size_t dot = name.find('.');
    const std::string base = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string rest = dot == std::string::npos ? "" : name.substr(dot + 1);
    return folded(base) + '\0' + folded(rest) + '\0';
}

std::string reference_key(const std::string& name) {
    return reference_folded(name) + name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const unsigned apart = data[0];
    std::set<std::string> distinct;
    std::string current;
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0) {
            if (!current.empty()) distinct.insert(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty()) distinct.insert(current);
    std::vector<std::string> names(distinct.begin(), distinct.end());
    // The input's order, not the set's: reversed, then every other one
    // swapped with its neighbour.
    std::reverse(names.begin(), names.end());
    for (std::size_t i = 0; i + 1 < names.size(); i += 2) std::swap(names[i], names[i + 1]);

    std::string block;
    std::vector<std::size_t> places;
    for (const std::string& n : names) {
        places.push_back(block.size());
        block += n;
        block += '\0';
    }
    std::vector<dos::OrderEntry> entries(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto mark = static_cast<unsigned char>(i);
        const bool held = ((apart >> (i % 8)) & 1U) == 0 &&
                          dos::hold_name(entries[i], names[i].c_str(), names[i].size(), mark);
        if (!held) dos::point_name(entries[i], block.c_str() + places[i], places[i], mark);
        FUZZ_CHECK(dos::is_held(entries[i]) == held);
        FUZZ_CHECK(!held || names[i].size() < dos::HELD_NAME_MAX ||
                   (names[i].size() == dos::HELD_NAME_MAX && names[i].find('.') != std::string::npos));
    }
    dos::sort_in_order(entries.data(), entries.size(), block.c_str());

    std::vector<std::pair<std::string, std::string>> keyed;  // key, name
    for (const std::string& n : names) keyed.emplace_back(reference_key(n), n);
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> expected;
    for (const auto& k : keyed) expected.push_back(k.second);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        dos::OrderName room;
        const std::string got(dos::order_name(entries[i], block.c_str(), room));
        FUZZ_CHECK(got == expected[i]);
        FUZZ_CHECK(dos::order_name_length(entries[i], block.c_str()) == got.size());
        FUZZ_CHECK(names[dos::order_mark(entries[i])] == got || names.size() > 256);
    }
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        const std::string& a = expected[i];
        const std::string& b = expected[i + 1];
        FUZZ_CHECK(dos::compare_order(a.c_str(), b.c_str()) < 0);
        FUZZ_CHECK(dos::compare_order(b.c_str(), a.c_str()) > 0);
        FUZZ_CHECK(dos::compare_order(a.c_str(), a.c_str()) == 0);
        FUZZ_CHECK((dos::compare_folded(a.c_str(), b.c_str()) == 0) ==
                   (reference_folded(a) == reference_folded(b)));
    }
    return 0;
}
