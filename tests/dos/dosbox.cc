#include "tests/dos/dosbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <stdexcept>

#include "tests/support/files.h"
#include "tests/support/process.h"

extern char** environ;

namespace dosbox {

std::string program() {
    return support::find_program("dosbox", "OBLIST_DOSBOX");
}

std::string run(const std::string& dosbox, const std::string& work, const std::vector<std::string>& autoexec,
                const std::string& done, double timeout_seconds) {
    const std::string conf = work + "/dosbox.conf";
    std::string text =
        "[sdl]\noutput=surface\n[dosbox]\nmemsize=16\n[cpu]\ncycles=max\n"
        "[mixer]\nnosound=true\n[autoexec]\n";
    for (const std::string& line : autoexec) text += line + "\n";
    // Without this last command DOSBox would wait at its prompt.
    text += "exit\n";
    support::write_file(conf, text);
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string::size_type eq = entry.find('=');
        if (eq == std::string::npos || entry.rfind("HOME=", 0) == 0 || entry.rfind("SDL_", 0) == 0) continue;
        env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    env["HOME"] = work;  // DOSBox keeps its own settings there
    env["SDL_VIDEODRIVER"] = "dummy";
    env["SDL_AUDIODRIVER"] = "dummy";
    const std::string log = work + "/dosbox.log";
    const support::Result r = support::run({.program = dosbox,
                                            .args = {"-conf", conf, "-noconsole"},
                                            .env = env,
                                            .timeout_seconds = timeout_seconds});
    support::write_file(log, r.out + r.err);
    if (r.timed_out) {
        return "DOSBox did not end within " + std::to_string(static_cast<long>(timeout_seconds)) +
               " s; see " + log;
    }
    if (r.status == 127) return "cannot start " + dosbox;
    if (!support::exists(done)) return "DOSBox ended before the batch file did; see " + log;
    return "";
}

std::string status_ladder(const std::string& results) {
    std::string bat = "@ECHO OFF\r\n";
    for (int n = 255; n >= 1; --n) {
        bat += "IF ERRORLEVEL " + std::to_string(n) + " GOTO S" + std::to_string(n) + "\r\n";
    }
    bat += "ECHO 0 >" + results + "\\%1.RC\r\nGOTO END\r\n";
    for (int n = 255; n >= 1; --n) {
        bat += ":S" + std::to_string(n) + "\r\nECHO " + std::to_string(n) + " >" + results +
               "\\%1.RC\r\nGOTO END\r\n";
    }
    bat += ":END\r\n";
    return bat;
}

int read_status(const std::string& host_file) {
    if (!support::exists(host_file)) return -1;
    return static_cast<int>(std::strtol(support::read_file(host_file).c_str(), nullptr, 10));
}

std::string batch_text(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

Harness lay_out_harness(const std::string& folder, const std::string& drive, const std::string& oblist_image,
                        const std::string& errcap_image, bool short_names) {
    const Harness h{.oblist = drive + (short_names ? "\\O.COM" : "\\OBLIST.COM"),
                    .errcap = drive + (short_names ? "\\E.COM" : "\\ERRCAP.COM"),
                    .ladder = drive + "\\RC.BAT",
                    .results = drive + "\\R",
                    .out_ext = short_names ? "O" : "OUT",
                    .err_ext = short_names ? "E" : "ERR"};
    support::make_folder(folder);
    support::make_folder(folder + "/R");
    support::write_file(folder + "/" + h.oblist.substr(drive.size() + 1), support::read_file(oblist_image));
    support::write_file(folder + "/" + h.errcap.substr(drive.size() + 1), support::read_file(errcap_image));
    support::write_file(folder + "/RC.BAT", status_ladder(h.results));
    return h;
}

std::string run_lines(const Harness& h, const BatchRun& run) {
    const std::string results = h.results + "\\" + run.name;
    return "SET PATH=" + batch_text(run.path.value_or("")) +
           "\r\nSET LIB=" + batch_text(run.lib.value_or("")) + "\r\n" + h.errcap + " " + results + "." +
           h.err_ext + " " + h.oblist + " " + batch_text(run.tail) + " >" + results + "." + h.out_ext +
           "\r\nCALL " + h.ladder + " " + run.name + "\r\n";
}

std::string typed(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty()) line += ' ';
        if (arg.empty() || arg.find_first_of(" \t") != std::string::npos) line += '"' + arg + '"';
        else line += arg;
    }
    return line;
}

void make_librarian(const std::string& standin, const std::string& path, const std::string& action) {
    if (action == "junk") {
        // A program that DOS refuses to load: its "MZ" header asks for
        // FFFFh paragraphs beyond the image, more memory than there is
        // (load and execute fails with error 8).
        std::string image(64, '\0');
        const unsigned char header[] = {'M',  'Z', 0x40, 0, 1, 0, 0, 0, 2, 0, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0,   0,    0, 1, 0, 0, 0, 0, 0, 0,    0x1C, 0};
        for (std::size_t i = 0; i < sizeof header; ++i) image[i] = static_cast<char>(header[i]);
        image[32] = '\xCD';  // int 20h, should it ever run
        image[33] = '\x20';
        support::write_file(path, image);
        return;
    }
    std::string image = support::read_file(standin);
    const std::string marker = "OBLIST-STANDIN:";
    const std::string::size_type at = image.find(marker);
    if (at == std::string::npos || at + marker.size() + 2 > image.size()) {
        throw std::runtime_error("the stand-in has no configuration marker");
    }
    char kind = 'x';
    std::string number = action;
    if (!action.empty() && (action[0] == 'd' || action[0] == 'r')) {
        kind = action[0];
        number = action.substr(1);
    }
    image[at + marker.size()] = static_cast<char>(std::stoi(number));
    image[at + marker.size() + 1] = kind;
    support::write_file(path, image);
}

void read_records(const std::string& dir, support::Outcome& o) {
    const std::string tail = support::find_entry(dir, TAIL_RECORD);
    if (!tail.empty()) {
        const std::string record = support::read_file(tail);
        const std::size_t length = record.empty() ? 0 : static_cast<unsigned char>(record[0]);
        if (record.size() != length + 2 || record.back() != '\r') {
            ADD_FAILURE() << tail << " is no length byte, text and carriage return: " << record;
            o.tail = record;
        } else {
            o.tail = record.substr(1, length);
        }
    }
    const std::string seen = support::find_entry(dir, SEEN_RECORD);
    if (!seen.empty()) o.seen = support::read_file(seen);
}

}  // namespace dosbox
