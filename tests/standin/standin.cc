// A stand-in librarian for the end-to-end tests.
//
// It records how it was started and what the response file held, then ends
// as its configuration says.  The configuration is a trailer appended to a
// copy of this executable, so every copy in a fixture can behave
// differently:  "\nSTANDIN <action> <number>\n" at the very end, where the
// action is "exit" (exit with the number), "signal" (kill itself with that
// signal), "delete" (delete the response file, then exit with the number)
// or "sleep" (sleep up to the number of seconds, then exit 0).  The copy
// reads itself through /proc/self/exe, or, where no /proc is mounted (a
// changed root), through the path it was executed by.
//
// Records, in the current directory:
//   LIBRARIAN.LOG  argument 0, then the other arguments joined by blanks
//   LIBRARIAN.RSP  a copy of the file named by argument 2, when it exists
#include <sys/auxv.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    std::string self = read_file("/proc/self/exe");
    if (self.empty()) {
        const char* executed = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
        if (executed != nullptr) self = read_file(executed);
    }
    std::string action = "exit";
    int number = 0;
    const std::string::size_type at = self.rfind("\nSTANDIN ");
    if (at != std::string::npos) {
        std::istringstream config(self.substr(at + 9));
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
