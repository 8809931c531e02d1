#include "dos_program.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos_name.h"
#include "dos_image.h"
#include "host_path.h"
#include "short_name.h"

namespace dos {
namespace {

constexpr size_t REASON_MAX = 400;
char reason[REASON_MAX + 1];

void append_shown(size_t& n, const char* text) {
    for (; *text != '\0' && n < REASON_MAX; ++text) {
        const char c = *text;
        reason[n++] = c >= 0x20 && c < 0x7F ? c : '?';
    }
    reason[n] = '\0';
}

// The path the response file names besides the current directory's
// entries; a longer one than a host path cannot be in its header.
char named_path[sizeof(HostPath::text)];

}  // namespace

void name_for_dos_program(const char* path) {
    const size_t n = strlen(path);
    if (n < sizeof named_path) memcpy(named_path, path, n + 1);
}

const char* named_for_dos_program() {
    return named_path;
}

Answer program_runs_emulated(const char* path) {
    Resolved r;
    if (!resolve_existing(path, r)) return r.failed ? Answer::FAILED : Answer::NO;
    return S_ISREG(r.status.st_mode) && is_dos_program(r.path.text) ? Answer::YES : Answer::NO;
}

bool reads_as_other_file(const FindRecord* record) {
    if (record->listing == nullptr) return false;
    const char* name = record->name;
    if (strcmp(name, ".") == 0 || strcmp(name, "..") == 0) return false;
    // The rule dosrun keeps for the host paths it hands a DOS program.
    return !is_short_name(name) || has_case_twin(*record->listing, name);
}

void note_start_failure(const char* first, const char* second, const char* third) {
    size_t n = 0;
    reason[0] = '\0';
    append_shown(n, first);
    append_shown(n, second);
    append_shown(n, third);
}

const char* start_failure_reason() {
    return reason;
}

bool is_dos_program(const char* host_path) {
    const int fd = open(host_path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    const bool dos = is_dos_program_file(fd, file_part(host_path));
    (void)close(fd);
    return dos;
}

}  // namespace dos
