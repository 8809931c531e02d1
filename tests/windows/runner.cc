// The runner of the windows tier: a Win32 program that runs every case of
// a plan in one Wine start, each with exactly the environment the case
// names (Wine would otherwise build PATH from its own registry), its
// standard output and standard error going to files (Wine's helper
// processes hold pipes open), and its 32-bit exit code written to a file.
//
//   runner.exe PLAN
//
// The plan is text, one item to a line:
//   PROGRAM <path>       the program every case runs
//   CASE <directory>     a case starts: its current directory
//   ENV <NAME=value>     an environment entry of the case
//   ARG <text>           an argument (the rest of the line, possibly empty)
//   RUN <results>        runs the case: <results>.OUT, .ERR and .RC
//   SPAWN <results>      starts the case and goes on at once
//   SLEEP <ms>           waits that long
//   WAIT                 waits for every case started by SPAWN
//   CONSOLE              the runner takes a console of its own, which the
//                        cases started from then on share, and takes its
//                        console events itself without ending
//   CTRLC <results> <bytes> <path>
//                        waits (at most 60 s) until the file at <path>
//                        holds at least <bytes> bytes, then sends Ctrl-C to
//                        every process of the console; <results>.SEEN
//                        gets the size seen and "sent", or why not
// and "END" after the last case; the runner then writes DONE.TXT beside
// the plan.  The plan is UTF-8: a case's program, folder, environment and
// arguments reach it as UTF-16, through the wide functions.
#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// One argument as the C runtime's argument splitting reads it back.
std::string quoted(const std::string& arg) {
    if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
    std::string out = "\"";
    std::string::size_type backslashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        out.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
    return out + "\"";
}

std::wstring wide(const std::string& s) {
    if (s.empty()) return std::wstring();
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), &out[0], n);
    return out;
}

HANDLE output_file(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

void write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// A started case: its process and where its exit code goes.
struct Started {
    HANDLE process;
    std::string results;
};

void finish(const Started& started) {
    WaitForSingleObject(started.process, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(started.process, &code);
    CloseHandle(started.process);
    write_text(started.results + ".RC", std::to_string(code) + "\n");
}

// Starts one case; false when it could not be started.
bool start_case(const std::string& program, const std::string& dir, const std::vector<std::string>& env,
                const std::vector<std::string>& args, const std::string& results, Started& started) {
    std::string line = quoted(program);
    for (const std::string& a : args) line += ' ' + quoted(a);
    std::wstring block;
    for (const std::string& e : env) block += wide(e) + L'\0';
    block += L'\0';

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE in = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                  OPEN_EXISTING, 0, nullptr);
    const HANDLE out = output_file(results + ".OUT");
    const HANDLE err = output_file(results + ".ERR");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    std::wstring command = wide(line);
    command.push_back(L'\0');
    // Wine now and then refuses a start with ERROR_INTERNAL_ERROR (1359)
    // under load, before the program has run at all: that start is tried
    // again, a few times.
    BOOL ok = FALSE;
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < 5; ++attempt) {
        ok = CreateProcessW(wide(program).c_str(), &command[0], nullptr, nullptr, TRUE,
                            CREATE_UNICODE_ENVIRONMENT, &block[0], wide(dir).c_str(), &startup, &process);
        error = GetLastError();
        if (ok != 0 || error != ERROR_INTERNAL_ERROR) break;
    }
    CloseHandle(in);
    CloseHandle(out);
    CloseHandle(err);
    if (ok == 0) {
        write_text(results + ".RC", "start failed " + std::to_string(error) + "\n");
        return false;
    }
    CloseHandle(process.hThread);
    started = Started{process.hProcess, results};
    return true;
}

// The runner's own console events: taken, and the runner goes on.
BOOL WINAPI keep_running(DWORD /*event*/) {
    return TRUE;
}

// A console of the runner's own (Wine starts it without one that can take
// console events); the handler list starts afresh with it.
bool take_console() {
    (void)FreeConsole();
    return AllocConsole() != 0 && SetConsoleCtrlHandler(keep_running, TRUE) != 0;
}

long long file_size(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) == 0) return -1;
    return static_cast<long long>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
}

// Ctrl-C to the console once the file has grown to `bytes`.
void ctrl_c_when(const std::string& results, long long bytes, const std::string& path) {
    const ULONGLONG deadline = GetTickCount64() + 60000;
    long long size = file_size(path);
    while (size < bytes && GetTickCount64() < deadline) {
        Sleep(1);
        size = file_size(path);
    }
    std::string seen = std::to_string(size);
    if (size < bytes) seen += " never grown";
    else if (GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0) seen += " sent";
    else seen += " refused " + std::to_string(GetLastError());
    write_text(results + ".SEEN", seen + "\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const std::string plan = argv[1];
    std::ifstream in(plan, std::ios::binary);
    if (!in) return 2;
    std::string program;
    std::string dir;
    std::vector<std::string> env;
    std::vector<std::string> args;
    std::vector<Started> running;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string::size_type blank = line.find(' ');
        const std::string word = line.substr(0, blank);
        const std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
        if (word == "PROGRAM") {
            program = rest;
        } else if (word == "CASE") {
            dir = rest;
            env.clear();
            args.clear();
        } else if (word == "ENV") {
            env.push_back(rest);
        } else if (word == "ARG") {
            args.push_back(rest);
        } else if (word == "RUN" || word == "SPAWN") {
            Started started;
            if (!start_case(program, dir, env, args, rest, started)) continue;
            if (word == "RUN") finish(started);
            else running.push_back(started);
        } else if (word == "SLEEP") {
            Sleep(static_cast<DWORD>(std::stoul(rest)));
        } else if (word == "CONSOLE") {
            if (!take_console()) return 3;
        } else if (word == "CTRLC") {
            const std::string::size_type a = rest.find(' ');
            const std::string::size_type b = rest.find(' ', a + 1);
            if (a == std::string::npos || b == std::string::npos) return 2;
            ctrl_c_when(rest.substr(0, a), std::stoll(rest.substr(a + 1, b - a - 1)), rest.substr(b + 1));
        } else if (word == "WAIT") {
            for (const Started& started : running) finish(started);
            running.clear();
        } else if (word == "END") {
            const std::string::size_type slash = plan.find_last_of("\\/");
            write_text(plan.substr(0, slash == std::string::npos ? 0 : slash + 1) + "DONE.TXT", "done\n");
            return 0;
        }
    }
    return 1;
}
