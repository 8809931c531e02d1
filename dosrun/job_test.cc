// The job file that the DOS-side launcher reads: the program's DOS path,
// the command tail as DOS holds it, and the environment block.
#include "dosrun/job.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using std::string;

TEST(CommandTail, TheArgumentsJoinedBySingleBlanks) {
    struct Row {
        std::vector<const char*> args;
        const char* tail;
    };
    const Row rows[] = {
        {{}, ""},
        {{"@", "$_ZT_$.RSP"}, "@ $_ZT_$.RSP"},
        {{"a  b", "", "c "}, "a  b  c "},  // as given: no blank taken away or added
        {{"%PATH%", "\"q\"", "x|y"}, "%PATH% \"q\" x|y"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tail);
        EXPECT_EQ(dosrun::command_tail(const_cast<char* const*>(row.args.data()),
                                       static_cast<int>(row.args.size())),
                  row.tail);
    }
}

TEST(JobFile, PathTailAndEnvironmentInTheirPlaces) {
    const string env = string("A=1\0\0", 5);
    const string bytes = dosrun::job_bytes("C:\\BIN\\ZLIB.EXE", "@ X.RSP", env);
    ASSERT_EQ(bytes.size(), 256 + env.size());
    EXPECT_EQ(bytes.substr(0, 16), string("C:\\BIN\\ZLIB.EXE\0", 16));
    EXPECT_EQ(bytes.find_first_not_of('\0', 16), 128U);  // zeros up to the tail
    EXPECT_EQ(bytes[128], 7);
    EXPECT_EQ(bytes.substr(129, 8), "@ X.RSP\r");
    EXPECT_EQ(bytes.find_first_not_of('\0', 137), 256U);
    EXPECT_EQ(bytes.substr(256), env);
}

TEST(JobFile, TheLongestPathAndTail) {
    const string path(127, 'P');
    const string tail(126, 'T');
    const string bytes = dosrun::job_bytes(path, tail, string(1, '\0'));
    ASSERT_EQ(bytes.size(), 257U);
    EXPECT_EQ(bytes.substr(0, 128), path + '\0');
    EXPECT_EQ(bytes[128], 126);
    EXPECT_EQ(bytes.substr(129, 127), tail + '\r');
    EXPECT_EQ(bytes[256], '\0');
    // Longer ones do not fit: DOS holds 126 characters and the CR.
    EXPECT_EQ(dosrun::job_bytes(path + 'P', tail, string(1, '\0')), "");
    EXPECT_EQ(dosrun::job_bytes(path, tail + "T", string(1, '\0')), "");
}

TEST(JobEnvironment, ListsInDosFormAndThePrivateDirectory) {
    dosrun::Drives d;
    d.cwd = "/";
    d.cwd_dos = "C:\\";
    const dosrun::HostLists lists = {"/:/nosuch-long-name", "E:\\LIB;/", nullptr, {"BLASTER=A220 I5"}};
    const string env = dosrun::dos_environment(d, lists, "C:\\TMP\\DRABCDEF");
    string expected;
    for (const char* entry : {"COMSPEC=Z:\\COMMAND.COM", "PATH=C:\\", "LIB=E:\\LIB;C:\\", "BLASTER=A220 I5",
                              "TMP=C:\\TMP\\DRABCDEF", "TEMP=C:\\TMP\\DRABCDEF"})
        expected += string(entry) + '\0';
    EXPECT_EQ(env, expected + '\0');
}

// Over the limit, the longest list loses its last element, again and
// again, down to one element of each list; the block fits or is empty.
TEST(JobEnvironment, ShortenedByTrailingListElements) {
    dosrun::Drives d;
    d.cwd = "/";
    d.cwd_dos = "C:\\";
    const dosrun::HostLists lists = {"A:\\P1;A:\\P2;A:\\PATH3", "B:\\L1;B:\\LIB2", "C:\\I1", {}};
    const string whole = dosrun::dos_environment(d, lists, "T:\\X");
    const struct {
        size_t cut;  // bytes under the whole block's size
        const char* path;
        const char* lib;
        const char* dropped;
    } rows[] = {
        {0, "A:\\P1;A:\\P2;A:\\PATH3", "B:\\L1;B:\\LIB2", ""},
        {1, "A:\\P1;A:\\P2", "B:\\L1;B:\\LIB2", "PATH: A:\\PATH3\n"},
        {10, "A:\\P1;A:\\P2", "B:\\L1", "PATH: A:\\PATH3\nLIB: B:\\LIB2\n"},
        {18, "A:\\P1", "B:\\L1", "PATH: A:\\P2;A:\\PATH3\nLIB: B:\\LIB2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.cut);
        string dropped = "(unset)";
        const string env = dosrun::dos_environment(d, lists, "T:\\X", whole.size() - row.cut, &dropped);
        EXPECT_LE(env.size(), whole.size() - row.cut);
        const string zero(1, '\0');
        EXPECT_NE(env.find(zero + "PATH=" + row.path + zero), string::npos) << env;
        EXPECT_NE(env.find(zero + "LIB=" + row.lib + zero), string::npos) << env;
        EXPECT_NE(env.find(zero + "INCLUDE=C:\\I1" + zero), string::npos) << env;
        EXPECT_EQ(dropped, row.dropped);
    }
    // One element of each list does not fit: no block.
    EXPECT_EQ(dosrun::dos_environment(d, lists, "T:\\X", whole.size() - 30), "");
}

const char* test_lookup(const char* name) {
    const string n = name;
    return n == "BLASTER" ? "A220 I5" : n == "watcom" ? "C:\\WATCOM" : n == "EMPTY" ? "" : nullptr;
}

TEST(PassedVariables, NamedHostVariablesInUpperCase) {
    const struct {
        const char* names;
        std::vector<string> passed;
        bool ok;
    } rows[] = {
        {nullptr, {}, true},
        {"", {}, true},
        {"BLASTER", {"BLASTER=A220 I5"}, true},
        {" watcom, BLASTER ,NONE EMPTY", {"WATCOM=C:\\WATCOM", "BLASTER=A220 I5", "EMPTY="}, true},
        {"PATH", {}, false},
        {"BLASTER comspec", {}, false},
        {"TEMP", {}, false},
        {"A-B", {}, false},
        {"1ST", {}, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.names != nullptr ? row.names : "(unset)");
        std::vector<string> passed;
        string error;
        // A lookup that stands in for getenv.
        const auto lookup = [](const char* n) { return const_cast<char*>(test_lookup(n)); };
        EXPECT_EQ(dosrun::passed_variables(row.names, lookup, &passed, &error), row.ok) << error;
        if (row.ok) {
            EXPECT_EQ(passed, row.passed);
        }
    }
}

}  // namespace
