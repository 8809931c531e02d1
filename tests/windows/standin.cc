// A stand-in librarian for the windows tier, a Win32 console program (a
// Windows process cannot start the host's own stand-in).  It uses the C
// library alone, so that the many copies a tier lays out stay small.
//
// It records how it was started and what the response file held, then ends
// as its configuration says.  The configuration is a trailer appended to a
// copy of this program, so every copy in a fixture can behave differently:
// "\nSTANDIN <action> <number>\n" at the very end, where the action is
// "exit" (exit with the number, any 32-bit code), "delete" (delete the
// response file, then exit with the number), "replace" (put a new file in
// the response file's place, holding "REPLACED", then exit with the
// number) or "sleep" (sleep the number of seconds, then exit 0).
//
// A Ctrl-C or Ctrl-Break ends it with the exit code CONTROL_C_EXIT, as the
// system's default handler ends a console program on Windows (Wine 8's
// default handler ends it with 0).
//
// Records, in the current directory:
//   LIBRARIAN.LOG  argument 0, then the other arguments joined by blanks
//   LIBRARIAN.RSP  a copy of the file named by argument 2, when it exists
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The last bytes of this program's own file, where the trailer is, with
// every zero byte before it made a blank.
void read_trailer(char* out, std::size_t size) {
    out[0] = '\0';
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n == 0 || n >= sizeof path) return;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return;
    if (std::fseek(f, -static_cast<long>(size - 1), SEEK_END) == 0) {
        const std::size_t got = std::fread(out, 1, size - 1, f);
        for (std::size_t i = 0; i < got; ++i) out[i] = out[i] == '\0' ? ' ' : out[i];
        out[got] = '\0';
    }
    std::fclose(f);
}

void copy_file(const char* from, const char* to) {
    std::FILE* in = std::fopen(from, "rb");
    if (in == nullptr) return;
    std::FILE* out = std::fopen(to, "wb");
    if (out != nullptr) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}

BOOL WINAPI end_as_windows_does(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    ExitProcess(static_cast<UINT>(CONTROL_C_EXIT));
}

}  // namespace

int main(int argc, char** argv) {
    (void)SetConsoleCtrlHandler(end_as_windows_does, TRUE);
    char trailer[64];
    read_trailer(trailer, sizeof trailer);
    char action[16] = "exit";
    unsigned long number = 0;
    const char* at = nullptr;
    for (const char* p = std::strstr(trailer, "\nSTANDIN "); p != nullptr;
         p = std::strstr(p + 1, "\nSTANDIN ")) {
        at = p;
    }
    if (at != nullptr) std::sscanf(at + 9, "%15s %lu", action, &number);

    std::FILE* log = std::fopen("LIBRARIAN.LOG", "wb");
    if (log != nullptr) {
        std::fprintf(log, "%s\n", argc > 0 ? argv[0] : "");
        for (int i = 1; i < argc; ++i) std::fprintf(log, i > 1 ? " %s" : "%s", argv[i]);
        std::fprintf(log, "\n");
        std::fclose(log);
    }
    if (argc > 2) copy_file(argv[2], "LIBRARIAN.RSP");

    if ((std::strcmp(action, "delete") == 0 || std::strcmp(action, "replace") == 0) && argc > 2) {
        std::remove(argv[2]);
    }
    if (std::strcmp(action, "replace") == 0 && argc > 2) {
        std::FILE* f = std::fopen(argv[2], "wb");
        if (f != nullptr) {
            std::fputs("REPLACED\r\n", f);
            std::fclose(f);
        }
    }
    if (std::strcmp(action, "sleep") == 0) {
        Sleep(static_cast<DWORD>(number) * 1000);
        number = 0;
    }
    ExitProcess(static_cast<UINT>(number));
}
