/*
 * Copies the elements of a directory list into strings; both public readings share one walk and
 * differ only in the rule they hand it.
 */
#include "lists.h"

#include "text/dir_list.h"

namespace dosrun {
namespace {

// DOT turns an empty element into ".", so "/bin::/usr" gives /bin, . and /usr, each usable as a
// directory by find_program.
constexpr text::ListRule HOST_LIST{text::Separators::COLON, false, text::EmptyElement::DOT,
                                   text::WHOLE_ELEMENT};
constexpr text::ListRule DOS_LIST{text::Separators::SEMICOLON_COLON, false, text::EmptyElement::SKIPPED,
                                  text::WHOLE_ELEMENT};

std::vector<std::string> elements(const char* value, const text::ListRule& rule) {
    std::vector<std::string> out;
    text::DirWalk walk = text::dir_walk(value, rule);
    const char* start;
    text::Size count;
    while (text::next_dir(walk, &start, &count)) out.emplace_back(start, count);
    return out;
}

}  // namespace

std::vector<std::string> host_list_elements(const char* value) {
    return elements(value, HOST_LIST);
}

std::vector<std::string> dos_list_elements(const std::string& value) {
    return elements(value.c_str(), DOS_LIST);
}

}  // namespace dosrun
