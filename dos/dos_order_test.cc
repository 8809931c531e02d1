#include "dos/dos_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    // The names kept apart lie in one block, as a listing keeps them.
    std::string block;
    std::vector<size_t> places;
    for (const std::string& n : names) {
        places.push_back(block.size());
        block += n;
        block += '\0';
    }
    std::vector<dos::OrderEntry> entries(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Short names held in the entries, longer ones kept apart, and
        // every other short one kept apart as well: both kinds side by side.
        const std::string& n = names[i];
        const auto mark = static_cast<unsigned char>(n.size());
        if (i % 2 == 0 && dos::hold_name(entries[i], n.c_str(), n.size(), mark)) {
            EXPECT_TRUE(dos::is_held(entries[i])) << n;
            EXPECT_TRUE(n.size() < dos::HELD_NAME_MAX ||
                        (n.size() == dos::HELD_NAME_MAX && n.find('.') != n.npos))
                << n;
        } else {
            dos::point_name(entries[i], block.c_str() + places[i], places[i], mark);
            EXPECT_FALSE(dos::is_held(entries[i])) << n;
        }
    }
    dos::sort_in_order(entries.data(), entries.size(), block.c_str());
    std::vector<std::string> out;
    for (const dos::OrderEntry& e : entries) {
        dos::OrderName room;
        out.emplace_back(dos::order_name(e, block.c_str(), room));
        EXPECT_EQ(dos::order_name_length(e, block.c_str()), out.back().size()) << out.back();
        EXPECT_EQ(dos::order_mark(e), out.back().size()) << "the mark goes with its entry";
    }
    return out;
}

// Each row: names in the order the key gives them.
TEST(OrderKey, Table) {
    struct Row {
        const char* what;
        std::vector<std::string> in_order;
    };
    const Row rows[] = {
        {"case twins: the key ties, the bytes decide", {"A.OBJ", "A.obj", "a.OBJ", "a.obj"}},
        {"only a-z fold", {"ZZ.OBJ", "[.OBJ", "_.OBJ", "`.OBJ", "{.OBJ"}},
        {"bytes above 7Fh are not folded", {"Z", "\xc3\x84", "\xe4"}},
        {"a base name before every longer one it begins", {"A.OBJ", "A-B.OBJ", "A0.OBJ", "AB.C", "ABC.A"}},
        {"characters below '.' after the base name", {"X.Z", "X!.A", "X#.A", "X-.A"}},
        {"extensions compared after the base names", {"A.C", "A.OBJ", "A.OBJ2", "A.Z", "B.A"}},
        {"no extension before any extension", {"LIB", "LIB.", "LIB.A", "LIB0"}},
        {"several dots: the rest after the first dot", {"A.B", "A.B.C", "A.BC", "A.C.B"}},
        {"dots first, then empty base names", {".", "..", ".!", "...", ".OBJ", ".profile", "0"}},
        {"digits before letters, bytewise not by value", {"10.OBJ", "2.OBJ", "9.OBJ", "A.OBJ"}},
        {"the response file is an entry like any other", {"$_ZT_$.RSP", "A.OBJ", "ZLIB.LIB"}},
        {"base names of eight bytes: only a-z fold, bytes above 7Fh keep their place",
         {"aXXXXXXX.OBJ", "XXXXXXX@.OBJ", "XXXXXXXA.OBJ", "XXXXXXXa.OBJ", "XXXXXXXZ.OBJ", "XXXXXXXz.OBJ",
          "XXXXXXX[.OBJ", "XXXXXXX`.OBJ", "XXXXXXX{.OBJ", "XXXXXXX\x7f.OBJ", "XXXXXXX\x80.OBJ",
          "XXXXXXX\xc1.OBJ", "XXXXXXX\xd0.OBJ", "XXXXXXX\xe1.OBJ", "XXXXXXX\xfa.OBJ", "XXXXXXX\xff.OBJ"}},
        {"a dot or an end within eight bytes",
         {"ABCDEFG", "ABCDEFG.H", "ABCDEFGH", "abcdefgh.i", "ABCDEFGHI"}},
        {"the longest names held and the shortest kept apart: case, then a dot at the end",
         {"ABCDEFGH.IJK", "abcdefgh.ijk", "ABCDEFGH.IJKL", "ABCDEFGHIJK", "ABCDEFGHIJK.", "aBCDEFGHIJK.",
          "abcdefghijk", "abcdefghijk.", "ABCDEFGHIJKL", "ABCDEFGHIJKL.", "abcdefghijkL", "ABCDEFGHIJKLM"}},
        {"long names agreeing past eight bytes",
         {"MODULE_NAME_0001.OBJ", "MODULE_NAME_0001.obj", "module_name_0002.OBJ", "MODULE_NAME_0010.OBJ"}},
    };
    for (const Row& row : rows) {
        for (size_t i = 0; i < row.in_order.size(); ++i) {
            EXPECT_EQ(dos::compare_order(row.in_order[i].c_str(), row.in_order[i].c_str()), 0) << row.what;
            for (size_t j = i + 1; j < row.in_order.size(); ++j) {
                EXPECT_LT(dos::compare_order(row.in_order[i].c_str(), row.in_order[j].c_str()), 0)
                    << row.what << ": " << row.in_order[i] << " before " << row.in_order[j];
                EXPECT_GT(dos::compare_order(row.in_order[j].c_str(), row.in_order[i].c_str()), 0)
                    << row.what;
            }
        }
        std::vector<std::string> reversed(row.in_order.rbegin(), row.in_order.rend());
        EXPECT_EQ(sorted(reversed), row.in_order) << row.what;
    }
}

// No directory gives an empty name, but an entry must not read one as a
// name kept apart somewhere else.
TEST(OrderKey, AnEmptyNameIsNeverHeld) {
    dos::OrderEntry e{};
    EXPECT_FALSE(dos::hold_name(e, "", 0, 7));
    const char block[] = "OTHER\0";
    dos::point_name(e, block + 6, 6, 7);
    dos::OrderName room;
    EXPECT_STREQ("", dos::order_name(e, block, room));
    EXPECT_EQ(0u, dos::order_name_length(e, block));
}

// The radix sort against a comparison sort by the same key, on sets large
// enough for its buckets, its later chunks and its insertion sorts: short
// DOS names, case twins, long names with common beginnings of many lengths.
TEST(OrderKey, SortAgreesWithComparison) {
    std::mt19937 random(19);
    const std::string alphabet = "AaBbZz09-_.!~\x80\xff";
    for (int round = 0; round < 6; ++round) {
        std::vector<std::string> names;
        const std::string common(static_cast<size_t>(round * 3), 'M');
        for (int i = 0; i < 5000; ++i) {
            std::string n = common;
            const int len = 1 + static_cast<int>(random() % 14);
            for (int k = 0; k < len; ++k) n += alphabet[random() % alphabet.size()];
            names.push_back(n);
        }
        names.emplace_back(".");
        names.emplace_back("..");
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        std::shuffle(names.begin(), names.end(), random);
        std::vector<std::string> expected = names;
        std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
            return dos::compare_order(a.c_str(), b.c_str()) < 0;
        });
        EXPECT_EQ(sorted(names), expected) << "round " << round;
        EXPECT_EQ(expected[0], ".");
        EXPECT_EQ(expected[1], "..");
    }
    // Groups of names that agree on their first eight bytes, side by side:
    // each group goes on to the next eight.
    std::vector<std::string> groups;
    for (const char* head : {"AAAAAAAA", "AAAAAAAB", "aaaaaaab", "AAAAAAA."}) {
        for (int i = 0; i < 60; ++i) groups.push_back(head + std::to_string(i % 7) + "." + std::to_string(i));
    }
    // Every spelling in other letters of short names, with and without a
    // dot at the end: the held names' letters and lengths decide.
    for (const std::string word : {"ab", "abcdefghijk", "abcdefgh.ij", "a.bcdefghij"}) {
        std::vector<size_t> letters;
        for (size_t k = 0; k < word.size(); ++k) {
            if (word[k] != '.') letters.push_back(k);
        }
        const unsigned spellings = 1U << letters.size();
        const unsigned step = letters.size() > 4 ? 37 : 1;  // a sample of the longer words' spellings
        for (unsigned bits = 0; bits < spellings; bits += step) {
            std::string n = word;
            for (size_t k = 0; k < letters.size(); ++k) {
                if ((bits >> k) & 1U) n[letters[k]] = static_cast<char>(n[letters[k]] - 'a' + 'A');
            }
            groups.push_back(n);
            if (n.find('.') == std::string::npos) groups.push_back(n + ".");
        }
    }
    std::shuffle(groups.begin(), groups.end(), random);
    std::vector<std::string> expected = groups;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return dos::compare_order(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(sorted(groups), expected);
}

// Numbered object names, as a build leaves them: the keys share their
// first bytes, so the buckets are few and large and several splits deep
// before the passes take over, and some names share all eight bytes with
// a listing or a twin in other letters.
TEST(OrderKey, SortsNumberedObjects) {
    std::mt19937 random(7);
    std::vector<std::string> names;
    char name[32];
    for (int i = 0; i < 60000; ++i) {
        snprintf(name, sizeof name, "N%07d.OBJ", i);
        names.emplace_back(name);
        if (i % 100 == 0) {
            snprintf(name, sizeof name, "N%07d.LST", i);
            names.emplace_back(name);
            snprintf(name, sizeof name, "n%07d.obj", i);
            names.emplace_back(name);
        }
    }
    std::shuffle(names.begin(), names.end(), random);
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
        return dos::compare_order(a.c_str(), b.c_str()) < 0;
    });
    EXPECT_EQ(sorted(names), expected);
}

}  // namespace
