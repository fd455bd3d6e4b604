#pragma once

// Content hashing, scene items and their per-kind registries.
//
// Sharing by content
// ------------------
// Every item carries a 128-bit hash of its content. Filing an item
// (`SceneItem::Update`) looks the hash up in its kind's registry; an item whose
// hash and content (`IsEqual`) match an existing one joins that content's
// `SceneItemReference` instead of founding its own. The first member of a
// reference is its representative: only it gets renderer nodes, every other
// member is drawn as one more placement of it. Transforms, instances and
// visibility are deliberately not content, so a thousand copies of one mesh
// cost one mesh plus a thousand placements.
//
// The alternative, sharing per host prototype (the host's own instancing),
// would leave equal content authored twice built twice, and would tie the
// renderer's graph to the host's scene structure. Content sharing finds every
// duplicate but has one failure mode: a group's membership changes without
// its members noticing. An item that leaves (removal, or re-filing with new
// content) takes its placements away from the representative, and when the
// representative itself leaves, the role passes to another member that has
// never collected anyone's placements. Left alone, the old representative
// would still draw a removed item and the new one would draw nothing.
//
// Placements therefore follow membership through one hook,
// `SceneItem::SharingChanged`, which the registry calls under its mutex on
// every join, leave and hand-over with the representative before and after
// the change. Kinds that are drawn at collected placements mark both
// transformation-dirty there, and the next update pass re-collects exactly the
// groups that changed. Everything else about a reference is bookkeeping of
// this file.
//
// Locks, in the order they may be taken (never the reverse):
//   registry mutex  ->  one item's links mutex  ->  the print routine's mutex.
// No code holds two registry mutexes or two items' links mutexes at once.

#include "Quorel/QuorelVec.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/// A 128-bit content hash: two 64-bit words, h1 then h2 (in memory and in
/// every comparison). (0, 0) means "no value" and is never mixed into another
/// hash.
struct SceneHashValue {
    uint64_t h1 = 0;
    uint64_t h2 = 0;

    constexpr SceneHashValue() = default;
    constexpr SceneHashValue(uint64_t word1, uint64_t word2) : h1(word1), h2(word2) {}

    /// The hash of the text's bytes from seeds (0, 0); (0, 0) for an empty text.
    explicit SceneHashValue(std::string const& text);

    /// The hash of the 16 little-endian IEEE bytes of x, y, z, w from seeds
    /// (0, 0). Bit patterns count: +0.0 and -0.0 differ, so do distinct NaNs.
    explicit SceneHashValue(QuorelVec::Vec4<float> v);

    /// Replaces the value by the hash of `length` bytes at `data`, seeded with
    /// the value's own words, so successive calls chain in order. A zero
    /// length still runs the final mix; callers skip it.
    void Hash(void const* data, unsigned long long length);

    constexpr bool IsZero() const { return h1 == 0 && h2 == 0; }
    constexpr bool operator==(SceneHashValue const& o) const { return h1 == o.h1 && h2 == o.h2; }
    constexpr bool operator!=(SceneHashValue const& o) const { return !(*this == o); }
};

/// Accumulates a content hash step by step. Classes with content override
/// `GetHash()` to add it lazily after `ClearHash`; the order of the additions
/// is part of the hash. Plain value code: no allocation, no lock.
class SceneHashObject {
public:
    /// Words (0, 0), stale.
    SceneHashObject() = default;
    // Not virtual by design: hash objects are never deleted through this base
    // (SceneItem declares its own virtual destructor).
    ~SceneHashObject() = default;

    /// Words (0, 0), stale: the next `GetHash()` recomputes.
    void ClearHash();
    /// Words := value; no longer stale.
    void SetHash(SceneHashValue const& value);
    /// Identity hash: h1 = h2 = n; no longer stale.
    void SetHash(unsigned long long n);

    /// Mixes a nested hash in as one 16-byte block; (0, 0) leaves the words.
    /// Clears the stale flag either way.
    void AddHash(SceneHashValue const& value);
    /// Mixes a 64-bit number in (0 mixes like any other number).
    void AddHash(unsigned long long n);
    /// Hashes the bytes in place on their own, then mixes that value in. A null
    /// pointer changes nothing at all; a zero length only clears the stale flag.
    void AddHash(void const* data, size_t length);

    /// The up-to-date hash. The base form turns a stale object into (0, 0);
    /// kinds with content add it here when stale.
    virtual SceneHashValue GetHash();
    /// The stored words, never recomputed.
    virtual SceneHashValue GetHash() const;
    /// True when `other` is not null and the stored words are equal.
    virtual bool IsEqual(SceneHashObject const* other) const;

    /// True when the lengths and the bytes are equal.
    static bool IsEqual(void const* a, size_t lengthA, void const* b, size_t lengthB);

    /// Whether the next `GetHash()` recomputes.
    bool HashEmpty() const { return m_hashEmpty; }

protected:
    SceneHashValue m_hash;
    bool m_hashEmpty = true;
};
