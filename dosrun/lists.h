// dosrun's readings of the directory lists it reads (PATH, LIB, INCLUDE),
// through the program's one walk over a directory list (text/dir_list.h).
#ifndef OBLIST_DOSRUN_LISTS_H
#define OBLIST_DOSRUN_LISTS_H

#include <string>
#include <vector>

namespace dosrun {

// A host list (PATH as the host reads it): elements end at ':', and an
// empty element, the last one included, is the current directory (".").
std::vector<std::string> host_list_elements(const char* value);

// A list as a DOS program may read it: elements end at ';' and at a ':'
// that is not a drive colon (one right after a single letter at the start
// of an element); empty elements are left out.
std::vector<std::string> dos_list_elements(const std::string& value);

}  // namespace dosrun

#endif
