#include "dos/dos_error.h"

namespace dos {
namespace {

// One row a cause; a table rather than a switch, which costs the DOS
// program less room.
struct Row {
    Error error;
    const char* text;
};

constexpr Row ROWS[] = {
    {Error::FILE_NOT_FOUND, "File not found"},
    {Error::PATH_NOT_FOUND, "Path not found"},
    {Error::TOO_MANY_OPEN_FILES, "Too many open files"},
    {Error::ACCESS_DENIED, "Access denied"},
    {Error::INSUFFICIENT_MEMORY, "Insufficient memory"},
    {Error::INVALID_FORMAT, "Invalid format"},
    {Error::INVALID_DRIVE, "Invalid drive"},
    {Error::WRITE_PROTECTED, "Write protect error"},
    {Error::NOT_READY, "Drive not ready"},
    {Error::WRITE_FAULT, "Write fault"},
    {Error::READ_FAULT, "Read fault"},
    {Error::SHARING_VIOLATION, "Sharing violation"},
    {Error::DISK_FULL, "Insufficient disk space"},
    {Error::FILE_EXISTS, "File exists"},
};

}  // namespace

const char* error_text(Error error) {
    for (const Row& row : ROWS) {
        if (row.error == error) return row.text;
    }
    return "General failure";
}

}  // namespace dos
