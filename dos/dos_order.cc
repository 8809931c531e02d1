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

// Within a range whose keys are chunks taken at one place.
bool before(const OrderEntry& a, const OrderEntry& b) {
    if (a.key != b.key) return a.key < b.key;
    return compare_order(order_name(a), order_name(b)) < 0;
}

void swap(OrderEntry& a, OrderEntry& b) {
    const OrderEntry t = a;
    a = b;
    b = t;
}

void insertion_sort(OrderEntry* e, text::Size count) {
    for (text::Size i = 1; i < count; ++i) {
        const OrderEntry v = e[i];
        text::Size j = i;
        for (; j > 0 && before(v, e[j - 1]); --j) e[j] = e[j - 1];
        e[j] = v;
    }
}

void sift_down(OrderEntry* e, text::Size root, text::Size count) {
    for (;;) {
        text::Size child = 2 * root + 1;
        if (child >= count) return;
        if (child + 1 < count && before(e[child], e[child + 1])) ++child;
        if (!before(e[root], e[child])) return;
        swap(e[root], e[child]);
        root = child;
    }
}

// For a range the radix sort has no room left to split.
void heap_sort(OrderEntry* e, text::Size count) {
    for (text::Size i = count / 2; i > 0; --i) sift_down(e, i - 1, count);
    for (text::Size end = count; end > 1; --end) {
        swap(e[0], e[end - 1]);
        sift_down(e, 0, end - 1);
    }
}

// A range still to be sorted: its entries agree on the key's first
// `chunk` * 8 + `depth` bytes, and their `key` holds chunk `chunk`.
struct Range {
    text::Size begin;
    text::Size count;
    text::Size chunk;
    unsigned depth;
};

// Ranges this small are sorted by comparison.
constexpr text::Size SMALL = 32;
constexpr int RANGES_KEPT = 512;

unsigned digit(const OrderEntry& e, unsigned depth) {
    return static_cast<unsigned>(e.key >> (56 - 8 * depth)) & 0xFFU;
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
void sort_equal_runs(OrderEntry* base, const Range& r, Push push) {
    for (text::Size i = 0; i < r.count;) {
        text::Size j = i + 1;
        while (j < r.count && base[j].key == base[i].key) ++j;
        if (j - i > SMALL) {
            push(Range{r.begin + i, j - i, r.chunk, 8});
        } else if (j - i > 1) {
            insertion_sort(base + i, j - i);
        }
        i = j;
    }
}

// Sorts a range of at most BY_PASSES entries on the bytes of its chunk
// from its depth on.  One pass counts every such byte and tells which
// bytes all its keys share (those need no pass of their own).
template <typename Push>
void sort_by_passes(OrderEntry* base, const Range& r, Push push) {
    unsigned short count[8][256];
    for (unsigned d = r.depth; d < 8; ++d) {
        for (unsigned b = 0; b < 256; ++b) count[d][b] = 0;
    }
    const unsigned long long first = base[0].key;
    unsigned long long differ = 0;
    for (text::Size i = 0; i < r.count; ++i) {
        const unsigned long long k = base[i].key;
        differ |= k ^ first;
        for (unsigned d = r.depth; d < 8; ++d) ++count[d][(k >> (56 - 8 * d)) & 0xFFU];
    }
    const unsigned depth = first_differing(differ, r.depth);
    if (depth == 8) {
        push(Range{r.begin, r.count, r.chunk, 8});  // the chunk agrees: the next one decides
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
    sort_equal_runs(base, r, push);
}

// Splits the range by its first key byte from its depth on in which the
// keys differ, in place (each entry is moved straight into its bucket),
// and hands every bucket of more than SMALL entries to `push`; a smaller
// one is sorted at once.  A range of at most BY_PASSES entries is sorted
// by passes instead.
template <typename Push>
void split(OrderEntry* e, const Range& r, Push push) {
    OrderEntry* base = e + r.begin;
    if (r.count <= BY_PASSES) {
        sort_by_passes(base, r, push);
        return;
    }
    // One pass tells the bytes that every key of the range shares (they
    // need no pass of their own) and counts the byte at the range's depth,
    // which is most often the one to split by.
    const unsigned long long first = base[0].key;
    unsigned long long differ = 0;
    text::Size count[256] = {};
    for (text::Size i = 0; i < r.count; ++i) {
        differ |= base[i].key ^ first;
        ++count[digit(base[i], r.depth)];
    }
    const unsigned depth = first_differing(differ, r.depth);
    if (depth == 8) {
        push(Range{r.begin, r.count, r.chunk, 8});  // the chunk agrees: the next one decides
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
            push(Range{r.begin + at, n, r.chunk, depth + 1});
        } else if (n > 1) {
            insertion_sort(base + at, n);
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

void sort_in_order(OrderEntry* entries, text::Size count) {
    if (count < 2) return;
    bool more = false;
    unsigned long long differ = 0;
    entries[0].key = key_chunk(order_name(entries[0]), 0, more);
    for (text::Size i = 1; i < count; ++i) {
        entries[i].key = key_chunk(order_name(entries[i]), 0, more);
        differ |= entries[i].key ^ entries[0].key;
    }
    if (count <= SMALL) {
        insertion_sort(entries, count);
        return;
    }
    Range ranges[RANGES_KEPT];
    int kept = 0;
    // Bytes that every key shares need no pass: the first split is by the
    // first byte in which they differ.
    ranges[kept++] = Range{0, count, 0, first_differing(differ, 0)};
    while (kept > 0) {
        Range r = ranges[--kept];
        if (r.depth == 8) {
            // The range agrees on this chunk: the next eight bytes decide.
            const text::Size at = (r.chunk + 1) * 8;
            bool any = false;
            for (text::Size i = r.begin; i < r.begin + r.count; ++i)
                entries[i].key = key_chunk(order_name(entries[i]), at, any);
            if (!any) continue;  // the same name more than once
            r.chunk += 1;
            r.depth = 0;
        }
        split(entries, r, [&](const Range& sub) {
            if (kept < RANGES_KEPT) {
                ranges[kept++] = sub;
            } else {
                heap_sort(entries + sub.begin, sub.count);
            }
        });
    }
}

}  // namespace dos
