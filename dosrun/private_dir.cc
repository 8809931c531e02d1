#include "private_dir.h"

#include <ftw.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "dos_path.h"
#include "host_files.h"
#include "launcher_image.h"
#include "run.h"

namespace dosrun {
namespace {

int remove_entry(const char* path, const struct stat* /*status*/, int /*type*/, struct FTW* /*place*/) {
    (void)remove(path);
    return 0;
}

// Where private directories are made.
std::string private_parent() {
    const char* tmpdir = getenv("TMPDIR");
    std::string base = tmpdir != nullptr && tmpdir[0] == '/' ? absolute("/", tmpdir) : "/tmp";
    if (dos_form(base).empty()) base = "/tmp";
    return base;
}

}  // namespace

std::string make_private_dir() {
    const std::string base = private_parent();
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::string templ = base + (base == "/" ? "" : "/") + "DRXXXXXX";
        std::vector<char> buf(templ.begin(), templ.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()) == nullptr) fail_errno("cannot create a private directory in " + base);
        const std::string dir = buf.data();
        const std::string dos = dos_form(dir);
        if (!dos.empty()) {
            run_state.private_dir = dir;
            return dos + "\\";
        }
        (void)rmdir(dir.c_str());  // a case-blind twin beside it: another name
    }
    fail("cannot create a private directory with a DOS name in " + base);
}

void link_drives(const Drives& d) {
    const std::string& dir = run_state.private_dir;
    if (d.cwd_drive && symlink(d.cwd.c_str(), (dir + "/CWD").c_str()) != 0)
        fail_errno("cannot link " + d.cwd);
    if (d.program_drive && symlink(d.program_dir.c_str(), (dir + "/PRG").c_str()) != 0)
        fail_errno("cannot link " + d.program_dir);
}

void write_run_files(const std::string& launcher, const std::string& job, const std::string& config) {
    const std::string& dir = run_state.private_dir;
    write_file(dir + "/L.COM", launcher);
    write_file(dir + "/JOB", job);
    write_file(dir + "/EMPTY", "");
    write_file(dir + "/RUN.CFG", config);
}

void remove_private_dir() {
    if (run_state.private_dir.empty()) return;
    (void)nftw(run_state.private_dir.c_str(), remove_entry, 16, FTW_DEPTH | FTW_PHYS);
    run_state.private_dir.clear();
}

std::string launcher_image(const std::string& dos_dir) {
    std::string image(reinterpret_cast<const char*>(dosrun_launcher), sizeof dosrun_launcher);
    const std::string marker = "DOSRUN-DIRECTORY:";
    const size_t at = image.find(marker);
    if (at == std::string::npos) fail("the launcher image has no directory field");
    const size_t room = 80 - marker.size() - 1;
    if (dos_dir.size() > room) fail("the private directory's DOS path is too long: " + dos_dir);
    image.replace(at + marker.size(), dos_dir.size() + 1, dos_dir + '\0');
    return image;
}

}  // namespace dosrun
