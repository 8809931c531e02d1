// A stand-in librarian for the end-to-end tests.
//
// It records how it was started and what the response file held, then ends
// as its configuration says.  The configuration is written into a copy of
// this executable, so every copy in a fixture can behave differently: the
// bytes after CONFIG_MARKER in `configuration` become "<action> <number>",
// where the action is "exit" (exit with the number), "signal" (kill itself
// with that signal), "delete" (delete the response file, then exit with the
// number) or "sleep" (sleep up to the number of seconds, then exit 0).  The
// copy reads it from its own memory, so that it needs neither /proc nor the
// path it was started by (a changed root, a start through a descriptor).
//
// Records, in the current directory:
//   LIBRARIAN.LOG  argument 0, then the other arguments joined by blanks
//   LIBRARIAN.RSP  a copy of the file named by argument 2, when it exists
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The marker (as make_host_librarian in tests/support/fixture.cc finds it), then the
// configuration, zero bytes after it.
volatile char configuration[64] = "\nSTANDIN-CONFIGURATION\n";
constexpr std::size_t CONFIG_MARKER_SIZE = 23;

}  // namespace

int main(int argc, char** argv) {
    std::string text;
    for (std::size_t i = CONFIG_MARKER_SIZE; i < sizeof configuration && configuration[i] != '\0'; ++i) {
        text += configuration[i];
    }
    std::string action = "exit";
    int number = 0;
    if (!text.empty()) {
        std::istringstream config(text);
        config >> action >> number;
    }

    std::string joined;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) joined += ' ';
        joined += argv[i];
    }
    {
        std::ofstream log("LIBRARIAN.LOG", std::ios::binary);
        log << (argc > 0 ? argv[0] : "") << '\n' << joined << '\n';
    }
    if (argc > 2) {
        std::ifstream rsp(argv[2], std::ios::binary);
        if (rsp) {
            std::ofstream copy("LIBRARIAN.RSP", std::ios::binary);
            copy << rsp.rdbuf();
        }
    }

    if (action == "signal") {
        std::signal(number, SIG_DFL);
        kill(getpid(), number);
        pause();
    }
    if (action == "delete" && argc > 2) std::remove(argv[2]);
    if (action == "sleep") {
        for (int i = 0; i < number * 10; ++i) usleep(100000);
        return 0;
    }
    return number;
}
