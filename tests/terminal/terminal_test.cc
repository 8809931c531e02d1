// The banner and the help screen on a terminal: UTF-8 when the stream is a
// terminal and the locale's character set is UTF-8, code page 437 bytes in
// every other case; the answer to --help by the locale alone.  The program
// runs on a real pseudo-terminal in raw mode, so the bytes read from its
// master side are exactly those written.
#include <iconv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "dos/posix/cp437.h"
#include "tests/support/process.h"

namespace {

// Code page 437 text in UTF-8 by the C library's own converter; the two
// pointers, which it keeps as control characters, are drawn as ► and ◄.
std::string iconv_utf8(const std::string& cp437) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "no IBM437 converter";
        return {};
    }
    std::string out;
    for (const char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == 0x10) {
            out += "\u25BA";
            continue;
        }
        if (c == 0x11) {
            out += "\u25C4";
            continue;
        }
        char in[1] = {static_cast<char>(c)};
        char buf[8];
        char* ip = in;
        char* op = buf;
        size_t il = 1, ol = sizeof buf;
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            ADD_FAILURE() << "byte " << int(c) << " not converted";
        }
        out.append(buf, static_cast<size_t>(op - buf));
    }
    iconv_close(cd);
    return out;
}

std::string own_utf8(const std::string& cp437) {
    std::string out;
    for (const char ch : cp437) {
        const auto c = static_cast<unsigned char>(ch);
        char buf[dos::CP437_UTF8_MAX];
        out.append(buf, dos::cp437_to_utf8(c, buf));
    }
    return out;
}

TEST(Cp437, EveryByteAgreesWithTheLibraryConverter) {
    std::string all;
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    EXPECT_EQ(iconv_utf8(all), own_utf8(all));
}

TEST(Cp437, OnlyThePointersAndTheHighHalfChange) {
    for (int c = 0; c < 0x80; ++c) {
        char buf[dos::CP437_UTF8_MAX];
        const size_t n = dos::cp437_to_utf8(static_cast<unsigned char>(c), buf);
        if (c == 0x10 || c == 0x11) {
            EXPECT_EQ(3u, n) << c;
        } else {
            ASSERT_EQ(1u, n) << c;
            EXPECT_EQ(static_cast<char>(c), buf[0]) << c;
        }
    }
}

using support::Stream;

// Runs OBLIST with standard output and standard error of the given kinds
// and an environment of exactly `env`.
support::Result run(const std::vector<std::string>& args, Stream out_kind, Stream err_kind,
                    const std::map<std::string, std::string>& env) {
    const support::Result r = support::run({.program = OBLIST_BINARY,
                                            .args = args,
                                            .env = env,
                                            .out = out_kind,
                                            .err = err_kind,
                                            .group = support::Group::SESSION,
                                            .timeout_seconds = 10});
    if (r.timed_out) ADD_FAILURE() << "the run did not end within 10 s";
    return r;
}

const std::map<std::string, std::string> NO_LOCALE = {};

// The code page 437 form, as every redirected run writes it.
const support::Result& cp437_help() {
    static const support::Result o = run({"?"}, Stream::PIPE, Stream::PIPE, NO_LOCALE);
    return o;
}
const support::Result& cp437_banner() {
    static const support::Result o = run({"qvm"}, Stream::PIPE, Stream::PIPE, NO_LOCALE);
    return o;
}

TEST(Terminal, TheCodePage437FormIsTheKnownOne) {
    EXPECT_EQ(100, cp437_help().status);
    EXPECT_EQ(1129u, cp437_help().err.size());
    EXPECT_EQ(0u, cp437_help().err.find("\xD5\xCD\xCD"));
    EXPECT_EQ(255, cp437_banner().status);
    EXPECT_EQ(0u, cp437_banner().err.find("\x10 OBLIST 1.01 \x11\r\n"));
}

struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    Stream out;
    Stream err;
    bool utf8;  // standard error in UTF-8 (else exactly the code page 437 bytes)
};

const Case CASES[] = {
    {"utf8_terminal", {{"LANG", "C.UTF-8"}}, Stream::PIPE, Stream::TERMINAL, true},
    {"lc_all_wins", {{"LANG", "C"}, {"LC_ALL", "C.UTF-8"}}, Stream::PIPE, Stream::TERMINAL, true},
    {"lc_ctype", {{"LC_CTYPE", "C.UTF-8"}}, Stream::TERMINAL, Stream::TERMINAL, true},
    {"c_terminal", {{"LANG", "C"}}, Stream::PIPE, Stream::TERMINAL, false},
    {"lc_all_c", {{"LANG", "C.UTF-8"}, {"LC_ALL", "POSIX"}}, Stream::PIPE, Stream::TERMINAL, false},
    {"no_locale", {}, Stream::TERMINAL, Stream::TERMINAL, false},
    // A locale that is not installed: the first of LC_ALL, LC_CTYPE and LANG
    // that is set and not empty names the code set.
    {"unknown_utf8", {{"LANG", "xx_YY.UTF-8"}}, Stream::PIPE, Stream::TERMINAL, true},
    {"unknown_utf8_modifier", {{"LANG", "xx_YY.utf8@euro"}}, Stream::PIPE, Stream::TERMINAL, true},
    {"unknown_code_set_alone", {{"LC_CTYPE", "UTF-8"}}, Stream::PIPE, Stream::TERMINAL, true},
    {"unknown_empty_lc_all",
     {{"LC_ALL", ""}, {"LC_CTYPE", "xx_YY.UTF-8"}, {"LANG", "C"}},
     Stream::PIPE,
     Stream::TERMINAL,
     true},
    {"unknown_latin1", {{"LANG", "xx_YY.ISO-8859-1"}}, Stream::PIPE, Stream::TERMINAL, false},
    {"unknown_lc_all_wins",
     {{"LC_ALL", "xx_YY.ISO-8859-1"}, {"LANG", "C.UTF-8"}},
     Stream::PIPE,
     Stream::TERMINAL,
     false},
    {"unknown_no_code_set", {{"LANG", "xx_YY"}}, Stream::PIPE, Stream::TERMINAL, false},
    {"utf8_redirected", {{"LANG", "C.UTF-8"}}, Stream::PIPE, Stream::PIPE, false},
    // Decided for each stream by itself: standard output being a terminal
    // does not make standard error one.
    {"only_stdout_terminal", {{"LANG", "C.UTF-8"}}, Stream::TERMINAL, Stream::PIPE, false},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Rendering : public ::testing::TestWithParam<Case> {};

TEST_P(Rendering, HelpScreen) {
    const Case& c = GetParam();
    const support::Result o = run({"?"}, c.out, c.err, c.env);
    EXPECT_EQ(100, o.status);
    EXPECT_EQ("", o.out);
    const std::string& cp437 = cp437_help().err;
    EXPECT_EQ(c.utf8 ? iconv_utf8(cp437) : cp437, o.err);
}

// The banner's art and, on standard output, a message that is never
// converted.
TEST_P(Rendering, BannerAndMessage) {
    const Case& c = GetParam();
    const support::Result o = run({"qvm"}, c.out, c.err, c.env);
    EXPECT_EQ(255, o.status);
    EXPECT_EQ(cp437_banner().out, o.out);
    const std::string& cp437 = cp437_banner().err;
    EXPECT_EQ(c.utf8 ? iconv_utf8(cp437) : cp437, o.err);
    if (c.utf8) {
        EXPECT_EQ(0u, o.err.find("\u25BA OBLIST 1.01 \u25C4\r\n"));
    }
}

INSTANTIATE_TEST_SUITE_P(Streams, Rendering, ::testing::ValuesIn(CASES),
                         [](const auto& p) { return std::string(p.param.name); });

// The answer to --help: on standard output with LF line ends, in the
// locale's character set whether or not the stream is a terminal.
struct AnswerCase {
    const char* name;
    std::map<std::string, std::string> env;
    Stream out;
    bool utf8;
};

TEST(HelpAnswer, IsInTheLocalesCharacterSetOnATerminalOrNot) {
    const AnswerCase cases[] = {
        {"utf8_pipe", {{"LANG", "C.UTF-8"}}, Stream::PIPE, true},
        {"utf8_terminal", {{"LANG", "C.UTF-8"}}, Stream::TERMINAL, true},
        {"unknown_utf8_pipe", {{"LANG", "xx_YY.UTF-8"}}, Stream::PIPE, true},
        {"lc_all_c_terminal", {{"LANG", "C.UTF-8"}, {"LC_ALL", "C"}}, Stream::TERMINAL, false},
        {"no_locale_pipe", {}, Stream::PIPE, false},
    };
    std::string cp437 = cp437_help().err;
    cp437.erase(std::remove(cp437.begin(), cp437.end(), '\r'), cp437.end());
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const support::Result o = run({"--help"}, c.out, Stream::PIPE, c.env);
        EXPECT_EQ(0, o.status);
        EXPECT_EQ("", o.err);
        EXPECT_EQ(c.utf8 ? iconv_utf8(cp437) : cp437, o.out);
    }
}

}  // namespace
