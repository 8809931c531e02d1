#include "dos/dos_order.h"

#include "text/text.h"

namespace dos {
namespace {

// A name seen as its key: the bytes of the base name upper-cased, a zero,
// the bytes after the first dot upper-cased, a zero, then the name's own
// bytes, then zeros without end.  No name holds a zero byte, so the key
// orders the base names first (a shorter one before every longer one it
// begins), then the rest, then the bytes, and tells any two names apart.
// "." and ".." have an empty base name and rest, which puts them first.
struct KeyView {
    const char* name;
    text::Size length;  // of the name
    text::Size base;    // bytes of the base name
    text::Size rest;    // bytes after the first dot
};

KeyView view_of(const char* name) {
    KeyView v{name, 0, 0, 0};
    bool dot = false;
    for (const char* p = name; *p != '\0'; ++p) {
        if (*p == '.' && !dot) {
            dot = true;
            v.base = static_cast<text::Size>(p - name);
        }
        ++v.length;
    }
    if (!dot) {
        v.base = v.length;
    } else if (v.length <= 2 && v.base == 0 && (v.length == 1 || name[1] == '.')) {
        v.base = 0;  // "." or "..": nothing before or after a dot
        v.rest = 0;
        return v;
    } else {
        v.rest = v.length - v.base - 1;
    }
    return v;
}

// The bytes of the key in all: past them it is zeros.
text::Size key_length(const KeyView& v) {
    return v.base + 1 + v.rest + 1 + v.length;
}

// The folded part of the key lies where the name's own bytes do, up to
// the end of the rest: the first dot (or the end of a name without one)
// becomes the zero after the base name.
unsigned char key_byte(const KeyView& v, text::Size at) {
    const text::Size folded = v.base + 1 + v.rest;
    if (at < folded) return at == v.base ? 0 : static_cast<unsigned char>(text::upper(v.name[at]));
    if (at == folded) return 0;
    at -= folded + 1;
    return at < v.length ? static_cast<unsigned char>(v.name[at]) : 0;
}

// Eight bytes of the key from `at` on, the first in the top byte; `more`
// is set when the key has any byte from `at` on.
unsigned long long key_chunk(const char* name, text::Size at, bool& more) {
    if (at == 0) {
        // Most names begin with a base name of eight bytes or more: then
        // the first eight bytes of the key are theirs, upper-cased.
        unsigned long long k = 0;
        text::Size i = 0;
        for (; i < 8 && name[i] != '\0' && name[i] != '.'; ++i)
            k = (k << 8) | static_cast<unsigned char>(text::upper(name[i]));
        if (i == 8) {
            more = true;
            return k;
        }
    }
    const KeyView v = view_of(name);
    if (at < key_length(v)) more = true;
    unsigned long long k = 0;
    for (text::Size i = 0; i < 8; ++i) k = (k << 8) | key_byte(v, at + i);
    return k;
}

// Eight bytes at a time: a word holds eight bytes in key order, the
// first in its top byte.  The helpers below mark a byte by its top bit.
constexpr unsigned long long ONES = 0x0101010101010101ULL;
constexpr unsigned long long TOPS = 0x8080808080808080ULL;
constexpr unsigned long long LOW_SEVEN = 0x7F7F7F7F7F7F7F7FULL;

// Whether the machine keeps a word's lowest byte first (the compilers
// answer it as they compile).
bool lowest_first() {
    const unsigned long long one = 1;
    char first;
    text::copy(&first, reinterpret_cast<const char*>(&one), 1);
    return first == 1;
}

unsigned long long word_at(const char* p) {
    unsigned long long w;
    text::copy(reinterpret_cast<char*>(&w), p, sizeof w);
    return lowest_first() ? __builtin_bswap64(w) : w;
}

unsigned long long half_at(const char* p) {
    unsigned h;
    static_assert(sizeof h == 4, "four bytes");
    text::copy(reinterpret_cast<char*>(&h), p, sizeof h);
    return lowest_first() ? __builtin_bswap32(h) : h;
}

// The first `count` bytes at `p` (eight of them from eight on) as a word,
// zeros after them: read as two words of four that overlap, or byte by
// byte, but never a byte past them.
unsigned long long leading(const char* p, text::Size count) {
    if (count >= 8) return word_at(p);
    if (count >= 4) return (half_at(p) << 32) | (half_at(p + count - 4) << (8 * (8 - count)));
    if (count == 0) return 0;
    const text::Size mid = count / 2;
    return (static_cast<unsigned long long>(static_cast<unsigned char>(p[0])) << 56) |
           (static_cast<unsigned long long>(static_cast<unsigned char>(p[mid])) << (56 - 8 * mid)) |
           (static_cast<unsigned long long>(static_cast<unsigned char>(p[count - 1]))
            << (56 - 8 * (count - 1)));
}

void put_word(unsigned long long w, char* p, text::Size count) {
    if (lowest_first()) w = __builtin_bswap64(w);
    text::copy(p, reinterpret_cast<const char*>(&w), count);
}

// The bytes that are zero (no carry crosses from one byte to the next).
unsigned long long zero_bytes(unsigned long long w) {
    return ~(((w & LOW_SEVEN) + LOW_SEVEN) | w | LOW_SEVEN);
}

// The bytes that are a-z.
unsigned long long lower_bytes(unsigned long long w) {
    const unsigned long long seven = w & LOW_SEVEN;
    const unsigned long long from_a = seven + (0x80 - 'a') * ONES;
    const unsigned long long past_z = seven + (0x7F - 'z') * ONES;
    return from_a & ~past_z & ~w & TOPS;
}

// Eight marks as eight bits, the first byte's the top one; and back.
unsigned pack_marks(unsigned long long marked) {
    return static_cast<unsigned>(((marked >> 7) * 0x0102040810204080ULL) >> 56);
}
unsigned long long spread_marks(unsigned bits) {
    return (((bits & 0xFFU) * ONES & 0x8040201008040201ULL) + LOW_SEVEN) & TOPS;
}

// The word with its first marked byte zero.
unsigned long long clear_first(unsigned long long w, unsigned long long marked) {
    return w & ~(0xFF00000000000000ULL >> __builtin_clzll(marked));
}

// The key of a name that can be held, as an entry holds it: its bytes
// upper-cased, the first dot as a zero, then zeros, 13 bytes in all (".."
// is all zeros, as "." is); then which of its first twelve bytes are
// lower-case letters, and its length.  Names equal under the 13 bytes
// differ by the case of letters, or by a dot at the end: the letters'
// case, then the length, order them as their bytes do.  `low` leaves the
// mark's byte zero.  False, and nothing set, for a name that cannot be
// held.
bool fold_short(const char* name, text::Size length, unsigned long long& high, unsigned long long& low) {
    if (length == 0 || length > HELD_NAME_MAX) return false;
    // Past eight bytes, the last eight (which overlap the first) moved up.
    unsigned long long first = leading(name, length);
    unsigned long long second = length > 8 ? word_at(name + length - 8) << (8 * (16 - length)) : 0;
    const unsigned long long dots_first = zero_bytes(first ^ ('.' * ONES));
    const unsigned long long dots_second = zero_bytes(second ^ ('.' * ONES));
    if (length == HELD_NAME_MAX && dots_first == 0 && dots_second == 0) return false;
    const bool dots = length == 2 && first == 0x2E2E000000000000ULL;
    const unsigned long long lower_first = lower_bytes(first);
    const unsigned long long lower_second = lower_bytes(second);
    first -= lower_first >> 2;  // 'a' - 'A' is the mark moved down two bits
    second -= lower_second >> 2;
    if (dots_first != 0) {
        first = dots ? 0 : clear_first(first, dots_first);
    } else if (dots_second != 0) {
        second = clear_first(second, dots_second);
    }
    const unsigned long long lower = (pack_marks(lower_first) << 4) | (pack_marks(lower_second) >> 4);
    high = first;
    low = second | (lower << 12) | (static_cast<unsigned long long>(length) << 8);
    return true;
}

// Chunk `chunk` (from 1 on) of the entry's key, as `high` holds it while
// the sort runs.  A held name's next bytes lie in `low`, and past them no
// held name agrees with another entry; a name kept apart is read again.
// (A name that can be held and one that cannot never agree on 13 bytes:
// the part of the first one's key that ignores case has ended by then,
// and no other name's begins with it.)
unsigned long long chunk_key(const OrderEntry& e, text::Size chunk, const char* names, bool& more) {
    unsigned long long low = e.low & ~0xFFULL;
    if (!is_held(e)) {
        const char* name = names + name_place(e);
        unsigned long long high;
        if (!fold_short(name, text::length(name), high, low)) return key_chunk(name, chunk * 8, more);
    }
    if (chunk != 1) return 0;
    more = true;
    return low;
}

// Within a range whose `high`s are keys taken at one place.  Two held
// names with one key there differ in the rest of their bytes, which come
// in key order; otherwise the names are compared.
bool before(const OrderEntry& a, const OrderEntry& b, const char* names) {
    if (a.high != b.high) return a.high < b.high;
    if (is_held(a) && is_held(b)) return (a.low >> 8) < (b.low >> 8);
    OrderName x;
    OrderName y;
    return compare_order(order_name(a, names, x), order_name(b, names, y)) < 0;
}

void swap(OrderEntry& a, OrderEntry& b) {
    const OrderEntry t = a;
    a = b;
    b = t;
}

void insertion_sort(OrderEntry* e, text::Size count, const char* names) {
    for (text::Size i = 1; i < count; ++i) {
        const OrderEntry v = e[i];
        text::Size j = i;
        for (; j > 0 && before(v, e[j - 1], names); --j) e[j] = e[j - 1];
        e[j] = v;
    }
}

void sift_down(OrderEntry* e, text::Size root, text::Size count, const char* names) {
    for (;;) {
        text::Size child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && before(e[child], e[child + 1], names)) ++child;
        if (!before(e[root], e[child], names)) return;
        swap(e[root], e[child]);
        root = child;
    }
}

// For a range the radix sort has no room left to split.
void heap_sort(OrderEntry* e, text::Size count, const char* names) {
    for (text::Size i = count / 2; i > 0; --i) sift_down(e, i - 1, count, names);
    for (text::Size end = count; end > 1; --end) {
        swap(e[0], e[end - 1]);
        sift_down(e, 0, end - 1, names);
    }
}

// A range still to be sorted: its entries agree on the key's first
// `chunk` * 8 + `depth` bytes, and their `high` holds chunk `chunk`.  Or,
// with `chunk` PUT_BACK, a range whose entries all get `high` back once
// the ranges above it are sorted.
struct Range {
    text::Size begin;
    text::Size count;
    text::Size chunk;
    unsigned depth;
    unsigned long long high;
};

constexpr text::Size PUT_BACK = ~text::Size{0};

// Ranges this small are sorted by comparison.
constexpr text::Size SMALL = 32;
constexpr int RANGES_KEPT = 512;

unsigned digit(const OrderEntry& e, unsigned depth) {
    return static_cast<unsigned>(e.high >> (56 - 8 * depth)) & 0xFFU;
}

// Ranges of at most this many entries are sorted on the rest of their
// chunk by passes from its last byte to its first, through a buffer of
// their size: each pass reads and writes the entries in order.
constexpr text::Size BY_PASSES = 2048;

// The first byte of the chunk from `depth` on in which keys that differ
// by `differ` (their bits exclusive-or'ed) differ; 8 when none.
unsigned first_differing(unsigned long long differ, unsigned depth) {
    while (depth < 8 && ((differ >> (56 - 8 * depth)) & 0xFFU) == 0) ++depth;
    return depth;
}

// After the chunk's last byte: a run of entries whose chunks are equal
// goes on to the next chunk (`push`), or is sorted by comparison.
template <typename Push>
void sort_equal_runs(OrderEntry* base, const Range& r, const char* names, Push push) {
    for (text::Size i = 0; i < r.count;) {
        text::Size j = i + 1;
        while (j < r.count && base[j].high == base[i].high) ++j;
        if (j - i > SMALL) {
            push(Range{r.begin + i, j - i, r.chunk, 8, 0});
        } else if (j - i > 1) {
            insertion_sort(base + i, j - i, names);
        }
        i = j;
    }
}

// Sorts a range of at most BY_PASSES entries on the bytes of its chunk
// from its depth on.  One pass counts every such byte and tells which
// bytes all its keys share (those need no pass of their own).
template <typename Push>
void sort_by_passes(OrderEntry* base, const Range& r, const char* names, Push push) {
    unsigned short count[8][256];
    for (unsigned d = r.depth; d < 8; ++d) {
        for (unsigned b = 0; b < 256; ++b) count[d][b] = 0;
    }
    const unsigned long long first = base[0].high;
    unsigned long long differ = 0;
    for (text::Size i = 0; i < r.count; ++i) {
        const unsigned long long k = base[i].high;
        differ |= k ^ first;
        for (unsigned d = r.depth; d < 8; ++d) ++count[d][(k >> (56 - 8 * d)) & 0xFFU];
    }
    const unsigned depth = first_differing(differ, r.depth);
    if (depth == 8) {
        push(Range{r.begin, r.count, r.chunk, 8, 0});  // the chunk agrees: the next one decides
        return;
    }
    OrderEntry buffer[BY_PASSES];
    OrderEntry* from = base;
    OrderEntry* to = buffer;
    for (unsigned d = 8; d-- > depth;) {
        if (((differ >> (56 - 8 * d)) & 0xFFU) == 0) continue;
        text::Size place[256];
        text::Size at = 0;
        for (unsigned b = 0; b < 256; ++b) {
            place[b] = at;
            at += count[d][b];
        }
        for (text::Size i = 0; i < r.count; ++i) to[place[digit(from[i], d)]++] = from[i];
        OrderEntry* t = from;
        from = to;
        to = t;
    }
    if (from != base) {
        for (text::Size i = 0; i < r.count; ++i) base[i] = from[i];
    }
    sort_equal_runs(base, r, names, push);
}

// Splits the range by its first key byte from its depth on in which the
// keys differ, in place (each entry is moved straight into its bucket),
// and hands every bucket of more than SMALL entries to `push`; a smaller
// one is sorted at once.  A range of at most BY_PASSES entries is sorted
// by passes instead.
template <typename Push>
void split(OrderEntry* e, const Range& r, const char* names, Push push) {
    OrderEntry* base = e + r.begin;
    if (r.count <= BY_PASSES) {
        sort_by_passes(base, r, names, push);
        return;
    }
    // One pass tells the bytes that every key of the range shares (they
    // need no pass of their own) and counts the byte at the range's depth,
    // which is most often the one to split by.
    const unsigned long long first = base[0].high;
    unsigned long long differ = 0;
    text::Size count[256] = {};
    for (text::Size i = 0; i < r.count; ++i) {
        differ |= base[i].high ^ first;
        ++count[digit(base[i], r.depth)];
    }
    const unsigned depth = first_differing(differ, r.depth);
    if (depth == 8) {
        push(Range{r.begin, r.count, r.chunk, 8, 0});  // the chunk agrees: the next one decides
        return;
    }
    if (depth != r.depth) {
        for (unsigned b = 0; b < 256; ++b) count[b] = 0;
        for (text::Size i = 0; i < r.count; ++i) ++count[digit(base[i], depth)];
    }
    text::Size next[256];
    text::Size end[256];
    text::Size at = 0;
    for (unsigned b = 0; b < 256; ++b) {
        next[b] = at;
        at += count[b];
        end[b] = at;
    }
    // Each bucket's unplaced entries are walked in turn, every one swapped
    // straight to the next free place of its own bucket (the entry that
    // comes back waits for the next round); four at a time, so that the
    // moves do not wait on one another.  A round places one entry per
    // place walked, and a bucket leaves the rounds when it is full.
    unsigned char open[256];
    unsigned opened = 0;
    for (unsigned b = 0; b < 256; ++b) {
        if (next[b] < end[b]) open[opened++] = static_cast<unsigned char>(b);
    }
    while (opened > 0) {
        for (unsigned k = 0; k < opened; ++k) {
            const unsigned b = open[k];
            text::Size i = next[b];
            const text::Size stop = end[b];
            for (; i + 4 <= stop; i += 4) {
                const unsigned d0 = digit(base[i], depth);
                const unsigned d1 = digit(base[i + 1], depth);
                const unsigned d2 = digit(base[i + 2], depth);
                const unsigned d3 = digit(base[i + 3], depth);
                swap(base[i], base[next[d0]++]);
                swap(base[i + 1], base[next[d1]++]);
                swap(base[i + 2], base[next[d2]++]);
                swap(base[i + 3], base[next[d3]++]);
            }
            for (; i < stop; ++i) swap(base[i], base[next[digit(base[i], depth)]++]);
        }
        unsigned still = 0;
        for (unsigned k = 0; k < opened; ++k) {
            if (next[open[k]] < end[open[k]]) open[still++] = open[k];
        }
        opened = still;
    }
    at = 0;
    for (unsigned b = 0; b < 256; ++b) {
        const text::Size n = count[b];
        if (n > SMALL) {
            push(Range{r.begin + at, n, r.chunk, depth + 1, 0});
        } else if (n > 1) {
            insertion_sort(base + at, n, names);
        }
        at += n;
    }
}

}  // namespace

namespace {

// The keys of `a` and `b` compared, whole or up to the end of the rest
// (no two of those parts are each other's beginning).
int compare_keys(const char* a, const char* b, bool folded_only) {
    const KeyView x = view_of(a);
    const KeyView y = view_of(b);
    const text::Size lx = folded_only ? x.base + x.rest + 2 : key_length(x);
    const text::Size ly = folded_only ? y.base + y.rest + 2 : key_length(y);
    const text::Size n = lx > ly ? lx : ly;
    for (text::Size i = 0; i < n; ++i) {
        const unsigned char cx = key_byte(x, i);
        const unsigned char cy = key_byte(y, i);
        if (cx != cy) return cx < cy ? -1 : 1;
    }
    return 0;
}

}  // namespace

int compare_order(const char* a, const char* b) {
    return compare_keys(a, b, false);
}

int compare_folded(const char* a, const char* b) {
    return compare_keys(a, b, true);
}

bool hold_name(OrderEntry& e, const char* name, text::Size length, unsigned char mark) {
    unsigned long long low;
    if (!fold_short(name, length, e.high, low)) return false;
    e.low = low | mark;
    return true;
}

// A name that could be held takes the held names' key wherever it lies,
// so that the two kinds order alike.
void point_name(OrderEntry& e, const char* name, unsigned long long place, unsigned char mark) {
    unsigned long long low;
    if (!fold_short(name, text::length(name), e.high, low)) {
        bool more = false;
        e.high = key_chunk(name, 0, more);
    }
    e.low = (place << 16) | mark;
}

const char* order_name(const OrderEntry& e, const char* names, OrderName& room) {
    if (!is_held(e)) return names + name_place(e);
    // The name's bytes from the key's: the lower-case letters get their
    // case back, and a zero within the name is its first dot (both of
    // ".."; the zeros past its end get one too, and the terminator comes
    // after the twelve bytes).
    unsigned long long first = e.high;
    unsigned long long second = e.low & 0xFFFFFFFF00000000ULL;  // bytes 8 to 11
    const unsigned lower = static_cast<unsigned>((e.low >> 12) & 0xFFFU);
    if (lower != 0) {
        first |= spread_marks(lower >> 4) >> 2;
        second |= spread_marks(lower << 4) >> 2;
    }
    first |= (zero_bytes(first) >> 7) * '.';
    second |= (zero_bytes(second) >> 7) * '.';
    put_word(first, room.text, 8);
    put_word(second, room.text + 8, 4);
    const text::Size length = order_name_length(e, names);
    room.text[length < HELD_NAME_MAX ? length : HELD_NAME_MAX] = '\0';
    return room.text;
}

void sort_in_order(OrderEntry* entries, text::Size count, const char* names) {
    if (count < 2) return;
    if (count <= SMALL) {
        insertion_sort(entries, count, names);
        return;
    }
    unsigned long long differ = 0;
    for (text::Size i = 1; i < count; ++i) differ |= entries[i].high ^ entries[0].high;
    Range ranges[RANGES_KEPT];
    int kept = 0;
    // Bytes that every key shares need no pass: the first split is by the
    // first byte in which they differ.
    ranges[kept++] = Range{0, count, 0, first_differing(differ, 0), 0};
    while (kept > 0) {
        Range r = ranges[--kept];
        if (r.chunk == PUT_BACK) {
            for (text::Size i = r.begin; i < r.begin + r.count; ++i) entries[i].high = r.high;
            continue;
        }
        if (r.depth == 8) {
            // The range agrees on this chunk: the next eight bytes decide.
            // Past the first eight, `high` is the sort's own: what it held
            // then is put back when the range is sorted (the place the
            // range came from on the stack is free for that).
            if (r.chunk == 0) ranges[kept++] = Range{r.begin, r.count, PUT_BACK, 0, entries[r.begin].high};
            const text::Size next = r.chunk + 1;
            bool any = false;
            for (text::Size i = r.begin; i < r.begin + r.count; ++i)
                entries[i].high = chunk_key(entries[i], next, names, any);
            if (!any) continue;  // the same name more than once
            r.chunk = next;
            r.depth = 0;
        }
        split(entries, r, names, [&](const Range& sub) {
            if (kept < RANGES_KEPT) {
                ranges[kept++] = sub;
            } else {
                heap_sort(entries + sub.begin, sub.count, names);
            }
        });
    }
}

}  // namespace dos
