// What a test watches of other processes: a small file of /proc, the
// processes whose command line holds a text, and a condition polled with
// a time limit.
#ifndef OBLIST_TESTS_SUPPORT_WATCH_H
#define OBLIST_TESTS_SUPPORT_WATCH_H

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace support {

// A small file of /proc ("/proc/PID/cmdline", ".../stat"); "" when its
// process has ended meanwhile (the open fails, or a read fails with
// ESRCH, which a stream would throw).
std::string proc_text(const std::string& path);

// The processes whose command line holds `text`, in /proc's order.
std::vector<pid_t> processes_naming(const std::string& text);

// Polls `done` every 20 ms for at most `seconds`; its last answer.
bool poll(const std::function<bool()>& done, double seconds);

}  // namespace support

#endif
