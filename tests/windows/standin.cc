// A stand-in librarian for the windows tier, a Win32 console program (a
// Windows process cannot start the host's own stand-in).
//
// It records how it was started and what the response file held, then ends
// as its configuration says.  The configuration is a trailer appended to a
// copy of this program, so every copy in a fixture can behave differently:
// "\nSTANDIN <action> <number>\n" at the very end, where the action is
// "exit" (exit with the number, any 32-bit code), "delete" (delete the
// response file, then exit with the number) or "sleep" (sleep up to the
// number of seconds, then exit 0).
//
// Records, in the current directory:
//   LIBRARIAN.LOG  argument 0, then the other arguments joined by blanks
//   LIBRARIAN.RSP  a copy of the file named by argument 2, when it exists
#include <windows.h>

#include <cstdio>
#include <cstdlib>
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

std::string own_path() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    return n > 0 && n < sizeof path ? std::string(path, n) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string self = read_file(own_path());
    std::string action = "exit";
    unsigned long number = 0;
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

    if (action == "delete" && argc > 2) std::remove(argv[2]);
    if (action == "sleep") {
        Sleep(static_cast<DWORD>(number) * 1000);
        number = 0;
    }
    ExitProcess(static_cast<UINT>(number));
}
