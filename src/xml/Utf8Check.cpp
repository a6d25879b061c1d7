#include "Utf8Check.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool Continuation(uchar c)
{
    return (c & 0xC0) == 0x80;
}

// The length of the well-formed sequence at p, or 0.
size_t SequenceLength(const uchar* p, size_t available)
{
    const uchar c = p[0];
    if (c < 0x80)
        return 1;
    if (c < 0xE0)
        return c >= 0xC2 && available >= 2 && Continuation(p[1]) ? 2 : 0;
    if (c < 0xF0) {
        if (available < 3 || !Continuation(p[1]) || !Continuation(p[2]) || (c == 0xE0 && p[1] < 0xA0)
            || (c == 0xED && p[1] >= 0xA0))
            return 0;
        return 3;
    }
    if (c > 0xF4 || available < 4 || !Continuation(p[1]) || !Continuation(p[2]) || !Continuation(p[3])
        || (c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90))
        return 0;
    return 4;
}

// Checks whole sequences from `from` until at least `until`; the offset
// reached (a character boundary), or -1 - the offset of a bad sequence.
qint64 CheckSequences(const uchar* p, size_t size, size_t from, size_t until)
{
    size_t i = from;
    while (i < until && i < size) {
        const size_t length = SequenceLength(p + i, size - i);
        if (!length)
            return -1 - qint64(i);
        i += length;
    }
    return qint64(i);
}

// Where to check again from when the sequences before `at` were checked by
// blocks: the lead byte of the last character before `at`, which may need
// bytes from `at` on.
size_t LastCharacterStart(const uchar* p, size_t at)
{
    size_t start = at;
    while (start > 0 && at - start < 4 && Continuation(p[start - 1]))
        --start;
    return start > 0 && p[start - 1] >= 0xC0 && at - start < 4 ? start - 1 : at;
}

#ifdef __SSE2__
__m128i Bytes(int value)
{
    return _mm_set1_epi8(char(value));
}

__m128i Is(__m128i v, int mask, int value)
{
    return _mm_cmpeq_epi8(_mm_and_si128(v, Bytes(mask)), Bytes(value));
}

// `now` moved k bytes further on, the bytes moved in taken from `before`.
template <int k>
__m128i Later(__m128i now, __m128i before)
{
    return _mm_or_si128(_mm_slli_si128(now, k), _mm_srli_si128(before, 16 - k));
}

// Lead bytes of the previous block: any lead, of three or four bytes, of four.
struct SLeads
{
    __m128i any = _mm_setzero_si128();
    __m128i three = _mm_setzero_si128();
    __m128i four = _mm_setzero_si128();
};

// Whether a block is well-formed as far as its bytes tell: continuation bytes
// exactly where the leads before them need one, and none of the bytes that
// never start a sequence (C0, C1, F5 and above) or whose second byte is
// restricted (E0, ED, F0, F4), which are left to the exact check.
bool BlockIsSound(__m128i v, SLeads& leads)
{
    SLeads now;
    now.any = Is(v, 0xC0, 0xC0);
    now.three = Is(v, 0xE0, 0xE0);
    now.four = Is(v, 0xF0, 0xF0);
    const __m128i needed = _mm_or_si128(_mm_or_si128(Later<1>(now.any, leads.any), Later<2>(now.three, leads.three)),
                                        Later<3>(now.four, leads.four));
    __m128i rare = _mm_cmpgt_epi8(_mm_xor_si128(v, Bytes(0x80)), Bytes(0xF3 ^ 0x80));
    for (const int lead : {0xC0, 0xC1, 0xE0, 0xED, 0xF0})
        rare = _mm_or_si128(rare, _mm_cmpeq_epi8(v, Bytes(lead)));
    const __m128i wrong = _mm_or_si128(rare, _mm_xor_si128(needed, Is(v, 0xC0, 0x80)));
    leads = now;
    return _mm_movemask_epi8(wrong) == 0;
}
#endif

} // namespace

qint64 FirstInvalidUtf8(const char* text, size_t size)
{
    const uchar* p = reinterpret_cast<const uchar*>(text);
    size_t i = 0;
#ifdef __SSE2__
    SLeads leads;
    while (size - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        if (BlockIsSound(v, leads)) {
            i += 16;
            continue;
        }
        const qint64 reached = CheckSequences(p, size, LastCharacterStart(p, i), i + 16);
        if (reached < 0)
            return -1 - reached;
        i = size_t(reached);
        leads = SLeads();
    }
    i = LastCharacterStart(p, i);
#endif
    const qint64 reached = CheckSequences(p, size, i, size);
    return reached < 0 ? -1 - reached : -1;
}
