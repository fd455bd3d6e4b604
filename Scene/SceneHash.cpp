#include "Scene/SceneHash.h"

#include <cstring>

namespace {

// 128-bit multiply-rotate hash over 16-byte blocks. Two deviations from the
// textbook form are part of every stored hash: the two halves start from two
// independent seeds, and the final step never leaves h1 == h2 (identity hashes
// set from one number keep that shape to themselves).

constexpr uint64_t kC1 = 0x87c37b91114253d5ULL;
constexpr uint64_t kC2 = 0x4cf5ad432745937fULL;

inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t Load64(unsigned char const* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

inline uint64_t Fmix(uint64_t k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

inline uint64_t MixK1(uint64_t k1) { return Rotl(k1 * kC1, 31) * kC2; }
inline uint64_t MixK2(uint64_t k2) { return Rotl(k2 * kC2, 33) * kC1; }

inline void Block(uint64_t& h1, uint64_t& h2, uint64_t k1, uint64_t k2)
{
    h1 ^= MixK1(k1);
    h1 = Rotl(h1, 27) + h2;
    h1 = h1 * 5 + 0x52dce729;
    h2 ^= MixK2(k2);
    h2 = Rotl(h2, 31) + h1;
    h2 = h2 * 5 + 0x38495ab5;
}

inline void Finish(uint64_t& h1, uint64_t& h2, uint64_t length)
{
    h1 ^= length;
    h2 ^= length;
    h1 += h2;
    h2 += h1;
    const uint64_t f1 = Fmix(h1);
    const uint64_t f2 = Fmix(h2);
    h1 = f1 + f2;
    h2 = h1 + f2;
    if (f2 == 0) h2 = ~h1;
}

void HashBytes(uint64_t& h1, uint64_t& h2, void const* data, uint64_t length)
{
    auto const* bytes = static_cast<unsigned char const*>(data);
    const uint64_t blocks = length / 16;
    for (uint64_t i = 0; i < blocks; ++i, bytes += 16) Block(h1, h2, Load64(bytes), Load64(bytes + 8));

    const unsigned rest = static_cast<unsigned>(length & 15);
    if (rest != 0) {
        uint64_t k1 = 0, k2 = 0;
        for (unsigned i = rest; i > 8; --i) k2 |= uint64_t(bytes[i - 1]) << (8 * (i - 9));
        for (unsigned i = rest < 8 ? rest : 8; i > 0; --i) k1 |= uint64_t(bytes[i - 1]) << (8 * (i - 1));
        if (rest > 8) h2 ^= MixK2(k2);
        h1 ^= MixK1(k1);
    }
    Finish(h1, h2, length);
}

} // namespace

SceneHashValue::SceneHashValue(std::string const& text)
{
    if (!text.empty()) Hash(text.data(), text.size());
}

SceneHashValue::SceneHashValue(QuorelVec::Vec4<float> v)
{
    unsigned char bytes[16];
    std::memcpy(bytes + 0, &v.x, 4);
    std::memcpy(bytes + 4, &v.y, 4);
    std::memcpy(bytes + 8, &v.z, 4);
    std::memcpy(bytes + 12, &v.w, 4);
    Hash(bytes, sizeof bytes);
}

void SceneHashValue::Hash(void const* data, unsigned long long length)
{
    HashBytes(h1, h2, data, length);
}

void SceneHashObject::ClearHash()
{
    m_hash = SceneHashValue();
    m_hashEmpty = true;
}

void SceneHashObject::SetHash(SceneHashValue const& value)
{
    m_hash = value;
    m_hashEmpty = false;
}

void SceneHashObject::SetHash(unsigned long long n)
{
    m_hash = SceneHashValue(n, n);
    m_hashEmpty = false;
}

void SceneHashObject::AddHash(SceneHashValue const& value)
{
    m_hashEmpty = false;
    if (value.IsZero()) return;
    Block(m_hash.h1, m_hash.h2, value.h1, value.h2);
    Finish(m_hash.h1, m_hash.h2, 16);
}

void SceneHashObject::AddHash(unsigned long long n)
{
    m_hashEmpty = false;
    m_hash.h1 ^= MixK1(n);
    Finish(m_hash.h1, m_hash.h2, 8);
}

void SceneHashObject::AddHash(void const* data, size_t length)
{
    if (data == nullptr) return;
    SceneHashValue value;
    if (length != 0) value.Hash(data, length);
    AddHash(value);
}

SceneHashValue SceneHashObject::GetHash()
{
    if (m_hashEmpty) {
        m_hash = SceneHashValue();
        m_hashEmpty = false;
    }
    return m_hash;
}

SceneHashValue SceneHashObject::GetHash() const
{
    return m_hash;
}

bool SceneHashObject::IsEqual(SceneHashObject const* other) const
{
    return other != nullptr && other->m_hash == m_hash;
}

bool SceneHashObject::IsEqual(void const* a, size_t lengthA, void const* b, size_t lengthB)
{
    return lengthA == lengthB && (lengthA == 0 || std::memcmp(a, b, lengthA) == 0);
}
