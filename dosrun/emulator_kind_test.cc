// Which emulators get the early start: DOSBox 0.74 by the version it
// reports, asked once per binary and kept in the user's cache directory
// when that is the user's alone.
#include "dosrun/emulator_kind.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "dosrun/host_files.h"
#include "dosrun/run.h"

namespace {

namespace fs = std::filesystem;

TEST(EmulatorKind, TheVersionsWhoseSplashEndsEarly) {
    const struct {
        const char* version;
        bool early;
    } rows[] = {
        {"DOSBox version 0.74-3, copyright 2002-2019 DOSBox Team.", true},
        {"DOSBox version 0.74, copyright 2002-2010 DOSBox Team.", true},
        {"DOSBox version 0.74-2", true},
        {"DOSBox version 0.74", true},
        {"DOSBox version 0.745", false},
        {"DOSBox version 0.73, copyright 2002-2009 DOSBox Team.", false},
        {"DOSBox version SVN", false},
        {"dosbox-staging, version 0.80.1", false},
        {"Exit to error: Can't init SDL", false},
        {"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.version);
        EXPECT_EQ(dosrun::splash_ends_early(row.version), row.early);
    }
}

// A stand-in emulator that answers -version with `answer` and counts how
// often it is asked, in a scratch folder with a cache directory.
class AskedOnce : public ::testing::Test {
protected:
    void SetUp() override {
        char templ[] = "/tmp/EKXXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        fs::create_directories(dir + "/PRIVATE");
        dosrun::run_state.private_dir = dir + "/PRIVATE";
        fs::create_directories(dir + "/CACHE");
        ASSERT_EQ(chmod((dir + "/CACHE").c_str(), 0700), 0);
        ASSERT_EQ(setenv("XDG_CACHE_HOME", (dir + "/CACHE").c_str(), 1), 0);
        emulator = dir + "/emu";
        write_emulator("DOSBox version 0.74-3, copyright");
    }
    void TearDown() override {
        dosrun::run_state.private_dir.clear();
        (void)unsetenv("XDG_CACHE_HOME");
        fs::remove_all(dir);
    }
    void write_emulator(const std::string& answer) {
        (void)unlink(emulator.c_str());
        std::ofstream(emulator) << "#!/bin/sh\necho x >> '" << dir << "/ASKED'\necho\necho '" << answer
                                << "'\n";
        ASSERT_EQ(chmod(emulator.c_str(), 0755), 0);
    }
    size_t asked() const { return dosrun::file_text(dir + "/ASKED").size() / 2; }
    bool known() const {
        dosrun::Identity id;
        EXPECT_TRUE(dosrun::identity_of(emulator, &id));
        return dosrun::early_start_known(emulator, id);
    }
    std::string dir;
    std::string emulator;
};

TEST_F(AskedOnce, KeptPerBinaryIdentity) {
    EXPECT_TRUE(known());
    EXPECT_TRUE(known());
    EXPECT_EQ(asked(), 1U);
    // Another binary at the same path is asked again.
    write_emulator("DOSBox version 0.75");
    EXPECT_FALSE(known());
    EXPECT_FALSE(known());
    EXPECT_EQ(asked(), 2U);
    // Nothing but the answers is left in the cache, the private directory
    // is as it was.
    size_t entries = 0;
    for (const auto& e : fs::directory_iterator(dir + "/CACHE/dosrun")) {
        EXPECT_EQ(e.path().filename().string().rfind("emulator-", 0), 0U);
        ++entries;
    }
    EXPECT_EQ(entries, 2U);
    EXPECT_TRUE(fs::is_empty(dir + "/PRIVATE"));
}

TEST_F(AskedOnce, ACacheOthersCanWriteIsNotUsed) {
    fs::create_directories(dir + "/CACHE/dosrun");
    ASSERT_EQ(chmod((dir + "/CACHE/dosrun").c_str(), 0777), 0);
    EXPECT_TRUE(known());
    EXPECT_TRUE(known());
    EXPECT_EQ(asked(), 2U);
    EXPECT_TRUE(fs::is_empty(dir + "/CACHE/dosrun"));
}

}  // namespace
