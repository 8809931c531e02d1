#include "dialect/dialect.h"

namespace {

const Dialect DIALECTS[] = {
    {"ZT",
     "$_ZT_$.RSP",
     {{"ZLIB.EXE", LIBRARIAN_ZLIB}, {"ZORLIB.EXE", LIBRARIAN_ZORLIB}},
     "MS",
     "\"ZT\" option specified, ZLIB/ZORLIB not found",
     "        Will try to use LIB instead",
     {"/B/C", nullptr},
     {"/B", nullptr},
     "+",
     "-+"},
    {"MS",
     "$_MS_$.RSP",
     {{"LIB.EXE", LIBRARIAN_LIB}, {"", NO_LIBRARIAN}},
     nullptr,
     nullptr,
     nullptr,
     {" /NOI", "Y"},
     {" /NOI", nullptr},
     "+",
     "-+"},
};

}  // namespace

const Dialect* find_dialect(const char* option) {
    for (const Dialect& d : DIALECTS) {
        if (text::equal(d.option, option)) return &d;
    }
    return nullptr;
}
