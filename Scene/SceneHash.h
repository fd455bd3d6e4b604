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
// groups that changed.
//
// Dependents follow the same way: an item's hash and equality take in the
// representatives of what it depends on (a mesh's materials, a material's
// textures), so when a dependency moves to another group, or its group's
// representative changes, the dependent's own filing is stale: it may be
// sharing with an item whose dependency now differs. Every such move marks
// the dependents for re-filing, and the update pass re-files them
// (`SceneItemHash::RefileItems`, dependencies' kinds first) before it
// collects anything. Everything else about a reference is bookkeeping of this
// file.
//
// Locks, in the order they may be taken (never the reverse):
//   registry mutex  ->  one item's links mutex  ->  the print routine's mutex.
// No code holds two registry mutexes or two items' links mutexes at once.

#include "Quorel/QuorelVec.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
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
    /// Adds a plain value (number, flag, small vector) as its bytes.
    template <class T>
    void AddBytes(T const& value)
    {
        static_assert(std::is_trivially_copyable_v<T>, "only plain values enter as their bytes");
        AddHash(&value, sizeof value);
    }
    /// Adds a text over its characters; an empty text adds nothing.
    void AddText(std::string const& text)
    {
        if (!text.empty()) AddHash(text.data(), text.size());
    }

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

class Scene;
class SceneItem;
class SceneItemHash;

/// One entry of an item's dependents or dependencies list. In A's
/// dependencies, {B, j} means A depends on B and j is the matching entry of
/// B's dependents; in B's dependents, {A, i} points back at A's entry i. A
/// cleared entry has a null item; a cleared dependents entry holds the index
/// of the next free entry in `slot` (-1 ends the chain).
struct SceneItemLink {
    SceneItem* item = nullptr;
    long long slot = -1;
};

/// The shared record of one content in a registry. Its representative (the
/// head of the sharing chain) is drawn; every other member of the chain is
/// drawn as a placement of it. Created, reused and deleted by the registry,
/// which keeps its records in a pool of its own.
class SceneItemReference final {
public:
    /// A record with null links, `item` as representative, the item's current
    /// hash and a count of 1.
    explicit SceneItemReference(SceneItem* item);

    /// The next record of the registry's reference list (newest first).
    SceneItemReference* NextReference() const { return m_next; }
    /// The representative.
    SceneItem* GetItem() const { return m_item.load(std::memory_order_acquire); }
    /// Members in the sharing chain.
    unsigned long long Count() const { return m_count; }
    /// The hash the record is filed under.
    SceneHashValue Hash() const { return m_hash; }

private:
    friend class SceneItemHash;
    friend class SceneItem;

    // A pool slot, not yet in use.
    SceneItemReference() = default;
    // The state of `SceneItemReference(item)`, for a reused record.
    void Reset(SceneItem* item);

    SceneItemReference* m_prev = nullptr;
    SceneItemReference* m_next = nullptr;
    // Written under the registry mutex and published with release: a
    // dependent's filing reads it under its own registry's mutex, not this
    // one (see SceneItem::AddHash(SceneItem const*)).
    std::atomic<SceneItem*> m_item{nullptr};
    SceneHashValue m_hash;
    unsigned long long m_count = 1;
};

/// The base of every scene item: content hash, place in its kind's registry,
/// the group of equal items it shares a reference with, a sort key, the prim
/// id, two-way dependency links and the change flags.
///
/// Threads: the owning prim fills, files, dirties and removes its item on a
/// sync thread (several prims at once); the update pass and the output layer
/// read it on the render thread after the sync phase.
class SceneItem : public SceneHashObject {
public:
    /// Files the item at the head of the registry's active list (under its
    /// mutex): active, dirty, dependency-dirty, stale hash, no reference until
    /// the first `Update`. A null registry makes an inert item.
    explicit SceneItem(SceneItemHash* registry);
    /// Unlinks the item from its registry and its dependency links. Items are
    /// meant to be deleted by their registry after `RemoveItem`; destroying an
    /// active item reports an error and takes it out of its group first.
    virtual ~SceneItem();

    SceneItem(SceneItem const&) = delete;
    SceneItem& operator=(SceneItem const&) = delete;

    using SceneHashObject::IsEqual;
    /// Content comparison, asked only after the hashes matched. The base form
    /// compares the stored hash words.
    virtual bool IsEqual(SceneItem const* other) const;

    /// Files the item under its current content: joins the group of an equal
    /// item (becoming one of its placements) or founds its own. Leaving the old
    /// group may pass its representative role to the group's newest member.
    /// Needs a registry.
    virtual void Update();
    /// Marks the item dirty when it has a registry (see `SetDirty`).
    virtual void Clear();
    /// Takes the item out of use: drops its dependency links, leaves its group
    /// and moves it to the registry's removed list, where it stays readable
    /// until the next `DeleteFree`. A second call reports an error.
    virtual void RemoveItem();
    /// Called on a dependent when an item it depends on is removed, on the
    /// remover's thread, or when it asks to depend on an item already removed,
    /// on its own; kinds drop their own pointers to it. No lock held.
    virtual void DependencyRemoved(SceneItem* dependency);

    /// The content is about to change: stale hash, registry hash-dirty; on the
    /// first call since the last build also drops the dependencies (the refill
    /// adds them again, and `Update` re-adds those the item still points to)
    /// and marks every dependent dependency-dirty. Call it before writing new
    /// content: until the next `Update`, filings on other threads do not
    /// compare against this item.
    void SetDirty();

    /// The dirty flag; clears it and the dependency-dirty flag when set.
    bool Dirty();
    /// The dirty flag, unchanged.
    bool CheckDirty() const { return m_dirty.load(std::memory_order_relaxed); }
    /// The dependency-dirty flag; clears only it.
    bool DependencyDirty() { return m_dependencyDirty.exchange(false, std::memory_order_relaxed); }
    /// The dependency-dirty flag, unchanged.
    bool CheckDependencyDirty() const { return m_dependencyDirty.load(std::memory_order_relaxed); }
    /// Sets the dependency-dirty flag and marks the registry hash-dirty.
    void SetDependencyDirty();
    /// Marks the registry hash-dirty only (changes that are not content).
    void SetHashDirty();
    /// Marks every dependent dependency-dirty (and its registry hash-dirty).
    void SetDependentsDirty();
    /// Whether the item is in its registry's active list.
    bool Active() const { return m_active.load(std::memory_order_relaxed); }

    using SceneHashObject::AddHash;
    /// Adds a dependency's content: the hash of its representative (computed
    /// if stale), or its stored hash when it is in no group; nothing for null.
    void AddHash(SceneItem const* other);
    /// Adds every non-empty key and value text, in key order.
    void AddHash(std::map<std::string, std::string> const& values);

    /// The representative of the item's group; the item itself when it is in
    /// no group; null for null.
    static SceneItem* ReferenceItem(SceneItem* item);
    /// The item's group record, or null.
    SceneItemReference* Reference() const { return m_reference.load(std::memory_order_acquire); }
    /// The neighbours in the group's sharing chain (representative first).
    SceneItem* NextSharer() const { return m_nextSharer; }
    SceneItem* PrevSharer() const { return m_prevSharer; }

    /// "name:path" with "XX" for an empty part; built once, cached.
    std::string const& GetSort();
    /// Strict byte order (unsigned) of the sort keys.
    static bool Compare(SceneItem* a, SceneItem* b);

    std::string const& Name() const { return m_name; }
    std::string const& Path() const { return m_path; }
    /// Set by the item's creator before filing; empties the sort key.
    void SetName(std::string const& name);
    void SetPath(std::string const& path);
    int PrimId() const { return m_primId; }
    void SetPrimId(int primId) { m_primId = primId; }

    /// Makes this item depend on `other`; returns the index of the new entry
    /// in this item's dependencies list. When `other` is already removed it
    /// takes no dependents: the entry stays cleared, this item's
    /// `DependencyRemoved(other)` runs, and the result is -1.
    long long AddDependency(SceneItem* other);
    /// Records `item` (whose dependencies entry `index` points here) among the
    /// dependents, reusing a freed entry first; returns the entry's index, or
    /// -1 once this item's removal has begun.
    long long AddDependent(SceneItem* item, long long index);
    /// Clears dependencies entry `index` if it holds `item`; marks this item
    /// dependency-dirty. False for an index outside the list or another item.
    bool RemoveDependency(SceneItem* item, long long index);
    /// Frees dependents entry `index` if it holds `item`. False otherwise.
    bool RemoveDependent(SceneItem* item, long long index);
    /// Drops every dependency (and the matching dependents entries).
    void RemoveDependencies();
    /// Detaches every dependent, each of which gets `DependencyRemoved`.
    void RemoveDependents();
    /// List sizes, cleared entries included.
    size_t NumDependencies() const;
    size_t NumDependents() const;

    /// Neighbours in the registry list the item is in (active or removed).
    SceneItem* NextItem() const { return m_nextItem; }
    SceneItem* PrevItem() const { return m_prevItem; }
    SceneItemHash* Registry() const { return m_registry; }

protected:
    /// Called under the registry mutex on a representative whose group just
    /// changed: on every join (the group's representative), every leave (the
    /// representative before the change) and every hand-over (also the new
    /// representative). Kinds drawn at collected placements mark themselves
    /// transformation-dirty here so the next update pass re-collects the
    /// group. Runs under the registry mutex: set flags only.
    virtual void SharingChanged() {}

    /// Leaves the item's group. The caller holds the registry mutex.
    void RemoveReference();

    /// Called by `Update` before it files the item, without a lock: kinds call
    /// `KeepDependency` for every item they point to (material slots, media),
    /// so that a pointer kept across a refill stays a dependency and the
    /// pointee's removal always reaches the item.
    virtual void KeepDependencies() {}
    /// Depends on `other` unless it already does; null does nothing. An item
    /// already removed is dropped through `DependencyRemoved`.
    void KeepDependency(SceneItem* other);

    /// The content changed while the item stays filed (a kind that builds
    /// content of its own): stale hash, dirty, registry hash-dirty and the
    /// dependents dependency-dirty as `SetDirty` does, but the dependencies
    /// stay. Other filings skip the item until its next `Update`.
    void SetContentChanged();

    /// Asks the next update pass to re-file this item with a fresh hash (its
    /// content changed through a dependency). Flags only: any thread, any lock.
    void RequestRefile();

    /// `ReferenceItem(this)` read under the registry mutex, for a sync thread
    /// that marks its group while another sync thread's filing may be handing
    /// the role over; the item itself without a registry. The caller does not
    /// hold the registry mutex. The result stays valid until the next purge.
    SceneItem* CurrentReferenceItem();

private:
    friend class SceneItemHash;

    // Clears dependencies entry `index` if it holds `dependency` (under the
    // links mutex); true when it did.
    bool ClearDependencyEntry(SceneItem* dependency, long long index);
    // Stale hash and refilling, under the registry mutex.
    void BeginRefill();
    void UnlinkFromList();
    // Requests re-filing of every dependent. Takes the links mutex.
    void RequestDependentsRefile();
    // Recomputes the hash and files the item again (the update pass).
    void Refile();

    // Guards both link lists and the free-slot chain. Never held together
    // with another item's links mutex; may be taken under a registry mutex.
    mutable std::mutex m_linksMutex;
    SceneItemHash* const m_registry;
    // Group and list links: written under the registry mutex. The group
    // record is published with release, as its representative is.
    std::atomic<SceneItemReference*> m_reference{nullptr};
    SceneItem* m_prevSharer = nullptr;
    SceneItem* m_nextSharer = nullptr;
    SceneItem* m_prevItem = nullptr;
    SceneItem* m_nextItem = nullptr;
    std::vector<SceneItemLink> m_dependents;   // under m_linksMutex
    std::vector<SceneItemLink> m_dependencies; // under m_linksMutex
    // Written by the creator before filing; the sort key by `GetSort` on the
    // render thread.
    std::string m_name;
    std::string m_path;
    std::string m_sort;
    long long m_freeDependent = -1; // under m_linksMutex
    // Set when the item's removal begins (under m_linksMutex): from then on
    // it takes no dependents, so none can outlive it unnoticed.
    bool m_linksClosed = false;
    // Set by SetDirty, cleared by Update, both under the registry mutex:
    // while set, the owner may be rewriting the content, so other filings do
    // not compare against it (they found a group of their own instead).
    bool m_refilling = false;
    int m_primId = -1;
    // Written under the registry mutex, read anywhere.
    std::atomic<bool> m_active{true};
    // Set by sync threads (the item's own prim, or a dependency's), read and
    // cleared by the output layer on the render thread; relaxed: the sync
    // phase ends before the render thread reads them.
    std::atomic<bool> m_dirty{true};
    std::atomic<bool> m_dependencyDirty{true};
    // Set when a dependency moved (any thread); cleared by the update pass.
    std::atomic<bool> m_refile{false};
};

/// The registry of one item kind of one scene: every live item in the active
/// list, removed items in the removed list until `DeleteFree`, and one
/// `SceneItemReference` per distinct content, found through 65536 buckets.
///
/// With a fixed table, a million distinct contents put some fifteen records
/// in every bucket; chained records would cost fifteen cache misses a lookup.
/// So the table holds one pointer a bucket (half a megabyte, which stays in
/// cache) to a block that keeps the bucket's count and its records' hashes
/// inline: a lookup reads one block, and only a record whose hash matches is
/// visited. The records live in chunks of a pool that only grows, so the
/// reference list stays compact too.
class SceneItemHash final {
public:
    static constexpr size_t kBucketCount = 65536;

    /// An empty registry of `scene`, hash-dirty.
    explicit SceneItemHash(Scene* scene);
    /// Removes and deletes every item and record still held.
    ~SceneItemHash();

    SceneItemHash(SceneItemHash const&) = delete;
    SceneItemHash& operator=(SceneItemHash const&) = delete;

    /// Lock / unlock the registry mutex around a walk of its lists.
    void BeginUpdate() { m_mutex.lock(); }
    void EndUpdate() { m_mutex.unlock(); }

    /// The group whose hash and content equal the item's, or null. The
    /// caller holds the mutex.
    SceneItemReference* FindReference(SceneItem* item);
    /// Counts the item into `found`, or files a new record for it (reusing a
    /// freed one first). The caller holds the mutex and links the sharing chain.
    SceneItemReference* AddReference(SceneItem* item, SceneItemReference* found);
    /// Counts one member out; an emptied record moves to the free list. The
    /// caller holds the mutex.
    void RemoveReference(SceneItemReference* reference);

    /// Deletes the removed items and releases the freed records to the pool
    /// (under the mutex); returns at once when there are none. Render thread,
    /// start of an update.
    void DeleteFree();
    /// Removes every active item.
    void DeleteItems();
    /// Re-files, with fresh hashes, the items whose dependencies moved to
    /// another group since the last call; returns at once when there are none.
    /// Render thread, after the sync phase, dependencies' kinds first.
    void RefileItems();

    /// List heads: active items (newest first), removed items (most recent
    /// first), references (newest first). Walk under the mutex.
    SceneItem* FirstItem() const { return m_firstItem; }
    SceneItem* FreeItem() const { return m_firstRemoved; }
    SceneItemReference* FirstReference() const { return m_firstReference; }
    unsigned long long NumItems() const { return m_itemCount; }
    unsigned long long NumRemoved() const { return m_removedCount; }
    unsigned long long NumReferences() const { return m_referenceCount; }
    unsigned long long NumFreeReferences() const { return m_freeReferenceCount; }
    Scene* GetScene() const { return m_scene; }

    /// Set by every change of the registry's items, lists or groups (any
    /// thread); read and cleared by the update pass on the render thread.
    void SetHashDirty() { m_hashDirty.store(true, std::memory_order_relaxed); }
    bool CheckHashDirty() const { return m_hashDirty.load(std::memory_order_relaxed); }
    bool HashDirty() { return m_hashDirty.exchange(false, std::memory_order_relaxed); }

    /// The bucket of a hash: identity hashes (h1 = h2) by their number,
    /// content hashes by a mix of both words.
    static size_t Bucket(SceneHashValue const& hash);

private:
    friend class SceneItem;

    // The first word of a record's hash beside it: two contents of one
    // bucket whose first words agree are all but unknown, so a record is
    // visited only for its own content.
    struct BucketEntry {
        uint64_t h1;
        SceneItemReference* reference;
    };
    // A bucket's records, oldest first (a lookup walks from the back, so the
    // newest record of equal content is found first): this header, then
    // `capacity` entries in the same allocation.
    struct BucketBlock {
        uint32_t count;
        uint32_t capacity;
        BucketEntry* Entries() { return reinterpret_cast<BucketEntry*>(this + 1); }
    };
    static_assert(alignof(BucketEntry) <= sizeof(BucketBlock), "entries follow the header aligned");

    void FileInBucket(SceneItemReference* reference);
    void UnfileFromBucket(SceneItemReference* reference);

    void DeleteReferences();
    // A record from the pool: a released one first, else the next unused.
    SceneItemReference* NewReference();
    // Gives a record back to the pool.
    void ReleaseReference(SceneItemReference* reference);
    void PushFront(SceneItem*& head, unsigned long long& count, SceneItem* item);
    void PushActive(SceneItem* item);
    void UnlinkActive(SceneItem* item);
    void PushRemoved(SceneItem* item);

    std::mutex m_mutex;
    Scene* const m_scene;
    // Everything below is written under m_mutex.
    SceneItem* m_firstItem = nullptr;
    SceneItem* m_firstRemoved = nullptr;
    SceneItemReference* m_firstReference = nullptr;
    SceneItemReference* m_firstFreeReference = nullptr;
    unsigned long long m_itemCount = 0;
    unsigned long long m_removedCount = 0;
    unsigned long long m_referenceCount = 0;
    unsigned long long m_freeReferenceCount = 0;
    std::atomic<bool> m_hashDirty{true};
    // Some active item asks to be re-filed (see SceneItem::RequestRefile).
    std::atomic<bool> m_refilePending{false};
    // kBucketCount blocks, null until a record is filed there.
    std::vector<BucketBlock*> m_buckets;
    // The record pool: chunks that are never freed before the registry, the
    // records released to it (chained through their next links) and how many
    // records of the last chunk are handed out.
    std::vector<std::unique_ptr<SceneItemReference[]>> m_referenceChunks;
    SceneItemReference* m_spareReferences = nullptr;
    size_t m_lastChunkSize = 0;
    size_t m_lastChunkUsed = 0;
};
