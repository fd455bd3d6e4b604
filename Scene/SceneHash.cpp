/*
 * Computes 128-bit content hashes and groups a registry's items by them, so that items of equal
 * content share one SceneItemReference whose `m_item` is the group's representative. An owner
 * calls SetDirty or SetContentChanged, rewrites the content and then calls Update, which files the
 * item under a matching or a new record. Dependency links tell other items when to refresh or
 * refile. The registry mutex guards lists, buckets and records, and each item's own mutex guards
 * its links. RemoveItem only retires an item; DeleteFree deletes it later.
 */
#include "Scene/SceneHash.h"

#include "Scene/Scene.h"

#include <algorithm>
#include <cstring>

namespace {

// 128-bit multiply-rotate hash over 16-byte blocks. Two deviations from the
// textbook form are part of every stored hash: the two halves start from two
// independent seeds, and the final step never leaves h1 == h2 (identity hashes
// set from one number keep that shape to themselves).

constexpr uint64_t kC1 = 0x87c37b91114253d5ULL;
constexpr uint64_t kC2 = 0x4cf5ad432745937fULL;

// `r` has to lie in 1 to 63: a rotation by 0 would shift right by 64, which is undefined.
inline uint64_t Rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

inline uint64_t Load64(unsigned char const* p)
{
    // The copy permits unaligned input, since HashBytes is handed arbitrary byte ranges.
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    // Words are read as little-endian on either kind of host, which matches the tail bytes that
    // HashBytes puts together by shifts.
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
    // The length enters here, so inputs that differ only in trailing zero bytes still finish
    // differently.
    h1 ^= length;
    h2 ^= length;
    h1 += h2;
    h2 += h1;
    const uint64_t f1 = Fmix(h1);
    const uint64_t f2 = Fmix(h2);
    h1 = f1 + f2;
    h2 = h1 + f2;
    // h2 is h1 + f2, so the halves can be equal only when f2 is 0; the complement of h1 then
    // differs from h1 in every bit.
    if (f2 == 0) h2 = ~h1;
}

// Continues from the h1 and h2 passed in and finishes them on each call with that call's length.
// Hashing 32 bytes at once is therefore not the same as hashing them in two calls of 16.
void HashBytes(uint64_t& h1, uint64_t& h2, void const* data, uint64_t length)
{
    auto const* bytes = static_cast<unsigned char const*>(data);
    const uint64_t blocks = length / 16;
    for (uint64_t i = 0; i < blocks; ++i, bytes += 16) Block(h1, h2, Load64(bytes), Load64(bytes + 8));

    const unsigned rest = static_cast<unsigned>(length & 15);
    if (rest != 0) {
        uint64_t k1 = 0, k2 = 0;
        // Both loops place byte 0 of a half in its lowest bits. With 11 bytes left, bytes 8 to 10
        // fill bits 0 to 23 of k2 and bytes 0 to 7 fill k1; with 4 left, k2 stays 0 and only h1 is
        // mixed.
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
    // Packing the components by hand keeps the member order and any padding of the vector type out
    // of the hash. The 16 bytes make exactly one block.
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
    // Equal halves mark an identity hash. Finish leaves the halves unequal, so no hash that went
    // through it can collide with one set here, and Bucket tells the two kinds apart by the same
    // test.
    m_hash = SceneHashValue(n, n);
    m_hashEmpty = false;
}

void SceneHashObject::AddHash(SceneHashValue const& value)
{
    // Cleared before the zero test, so an item whose parts are all empty still counts as hashed
    // and is not computed again.
    m_hashEmpty = false;
    // A zero value leaves no trace: adding A, zero, B gives the same hash as adding A, B. The
    // order of the non-zero values does matter, because each one is mixed into the state left by
    // the one before.
    if (value.IsZero()) return;
    Block(m_hash.h1, m_hash.h2, value.h1, value.h2);
    Finish(m_hash.h1, m_hash.h2, 16);
}

void SceneHashObject::AddHash(unsigned long long n)
{
    m_hashEmpty = false;
    // Unlike a zero SceneHashValue, the number 0 does count: it leaves h1 as it was, but Finish
    // still changes the state.
    m_hash.h1 ^= MixK1(n);
    Finish(m_hash.h1, m_hash.h2, 8);
}

void SceneHashObject::AddHash(void const* data, size_t length)
{
    // Null data returns before `m_hashEmpty` is touched, whereas a length of 0 with a valid
    // pointer marks the hash as computed and adds nothing.
    if (data == nullptr) return;
    SceneHashValue value;
    if (length != 0) value.Hash(data, length);
    AddHash(value);
}

SceneHashValue SceneHashObject::GetHash()
{
    // Computes once and then answers from the cache until ClearHash. Overrides follow the same
    // pattern and add their content where this one stores the default value.
    if (m_hashEmpty) {
        m_hash = SceneHashValue();
        m_hashEmpty = false;
    }
    return m_hash;
}

SceneHashValue SceneHashObject::GetHash() const
{
    // Computes nothing: after ClearHash this yields the default value until the non-const form has
    // run.
    return m_hash;
}

bool SceneHashObject::IsEqual(SceneHashObject const* other) const
{
    return other != nullptr && other->m_hash == m_hash;
}

bool SceneHashObject::IsEqual(void const* a, size_t lengthA, void const* b, size_t lengthB)
{
    // Two empty ranges are equal without memcmp, so their pointers may be null.
    return lengthA == lengthB && (lengthA == 0 || std::memcmp(a, b, lengthA) == 0);
}

// ---------------------------------------------------------------------------
// SceneItemReference

SceneItemReference::SceneItemReference(SceneItem* item)
    : m_item(item)
    , m_hash(item != nullptr ? item->GetHash() : SceneHashValue())
{
}

void SceneItemReference::Reset(SceneItem* item)
{
    m_prev = m_next = nullptr;
    m_hash = item->GetHash();
    m_count = 1;
    // Stored last and with release, so a thread that loads the item with acquire also sees the
    // hash written above.
    m_item.store(item, std::memory_order_release);
}

// ---------------------------------------------------------------------------
// SceneItem

SceneItem::SceneItem(SceneItemHash* registry)
    : m_registry(registry)
{
    // An item without a registry is never listed or filed. Update, SetDirty, SetContentChanged and
    // SetDependencyDirty use the registry unchecked, so they are for registered items only.
    if (m_registry == nullptr) return;
    ClearHash();
    m_registry->SetHashDirty();
    std::lock_guard<std::mutex> lock(m_registry->m_mutex);
    m_registry->PushActive(this);
}

SceneItem::~SceneItem()
{
    if (m_registry == nullptr) return;

    if (Active()) {
        // An owner deleted its item without RemoveItem. Take it out of its
        // group and list so no record points at freed memory. (Kinds' hooks
        // are gone by now; the new representative is not told.)
        Scene::ShowError("%s", ("SceneItem::~SceneItem: Item still active! \"" + m_path + "\"\n").c_str());
        std::lock_guard<std::mutex> lock(m_registry->m_mutex);
        RemoveReference();
        m_registry->UnlinkActive(this);
        m_registry->SetHashDirty();
    } else {
        // Removed items are deleted by DeleteFree, which holds the mutex.
        m_registry->SetHashDirty();
        --m_registry->m_removedCount;
        // The head has to move on before UnlinkFromList clears `m_nextItem`; the loop in
        // DeleteFree ends only because of this step.
        if (m_registry->m_firstRemoved == this) m_registry->m_firstRemoved = m_nextItem;
        UnlinkFromList();
    }

    // After RemoveItem the dependents are already gone and the list is closed, so this finds
    // entries only when an active item is deleted. DependencyRemoved is not called on this path.
    std::vector<SceneItemLink> dependents;
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        dependents.swap(m_dependents);
        m_freeDependent = -1;
    }
    for (SceneItemLink const& link : dependents)
        if (link.item != nullptr && link.item->ClearDependencyEntry(this, link.slot)) link.item->SetDependencyDirty();
    RemoveDependencies();
}

void SceneItem::UnlinkFromList()
{
    if (m_nextItem != nullptr) m_nextItem->m_prevItem = m_prevItem;
    if (m_prevItem != nullptr) m_prevItem->m_nextItem = m_nextItem;
    m_prevItem = m_nextItem = nullptr;
}

bool SceneItem::IsEqual(SceneItem const* other) const
{
    // Compares stored hashes only. Kinds that hold content override this, as FindReference relies
    // on it to tell apart different items with the same hash.
    return other != nullptr && other->m_hash == m_hash;
}

void SceneItem::Update()
{
    KeepDependencies();
    std::lock_guard<std::mutex> lock(m_registry->m_mutex);
    // The content is finished, so other items' filings may compare with this one again. The mutex
    // makes the change visible to them.
    m_refilling = false;
    SceneItemReference* found = m_registry->FindReference(this);
    // Still in the right group: membership and representative stay as they are, and no dependent
    // needs refiling.
    if (found != nullptr && found == m_reference.load(std::memory_order_relaxed)) return;

    // The old group is left before the new one is joined. If this item was the sole member and no
    // match was found, its record goes to the free list here and AddReference takes it straight
    // back with the new hash.
    RemoveReference();
    SceneItemReference* reference = m_registry->AddReference(this, found);
    SceneItem* representative = reference->m_item.load(std::memory_order_relaxed);
    if (representative != this) {
        // The representative heads the sharer list and newcomers go in directly behind it, so
        // joining a group never changes its representative.
        m_prevSharer = representative;
        m_nextSharer = representative->m_nextSharer;
        if (m_nextSharer != nullptr) m_nextSharer->m_prevSharer = this;
        representative->m_nextSharer = this;
    }
    representative->SharingChanged();
    // Whatever depends on this item compared it by its old group.
    RequestDependentsRefile();
}

void SceneItem::RequestRefile()
{
    // The item's flag is raised before the registry's. RefileItems lowers the registry's flag
    // before it scans, so a request arriving during the scan leaves it raised for the next pass.
    m_refile.store(true, std::memory_order_relaxed);
    if (m_registry == nullptr) return;
    m_registry->m_refilePending.store(true, std::memory_order_relaxed);
    m_registry->SetHashDirty();
}

void SceneItem::RequestDependentsRefile()
{
    // Update calls this with the registry mutex held, so the order is registry mutex first, links
    // mutex second. Nothing done under a links mutex may lock a registry, which is why
    // RequestRefile only sets flags.
    std::lock_guard<std::mutex> lock(m_linksMutex);
    for (SceneItemLink const& link : m_dependents)
        if (link.item != nullptr) link.item->RequestRefile();
}

void SceneItem::Refile()
{
    {
        // Clearing the hash makes Update compute it again from the dependencies' present
        // representatives. The lock has to end before Update, which takes the same non-recursive
        // mutex.
        std::lock_guard<std::mutex> lock(m_registry->m_mutex);
        ClearHash();
    }
    Update();
}

void SceneItem::RemoveReference()
{
    // The caller holds the registry mutex. Take members A, B, C with A as representative. If A
    // leaves, B takes over, A and B are told, and the dependents of B and C are refiled. If B
    // leaves, only A is told. If A was alone, `m_item` becomes null and the record is freed.
    SceneItemReference* reference = m_reference.load(std::memory_order_relaxed);
    if (reference == nullptr) return;

    SceneItem* former = reference->m_item.load(std::memory_order_relaxed);
    if (m_nextSharer != nullptr) m_nextSharer->m_prevSharer = m_prevSharer;
    if (m_prevSharer != nullptr)
        m_prevSharer->m_nextSharer = m_nextSharer;
    else
        reference->m_item.store(m_nextSharer, std::memory_order_release);
    m_prevSharer = m_nextSharer = nullptr;
    m_reference.store(nullptr, std::memory_order_release);

    // Read before the registry drops the count, because the record may be on the free list
    // afterwards.
    SceneItem* successor = reference->m_count > 1 ? reference->m_item.load(std::memory_order_relaxed) : nullptr;
    m_registry->RemoveReference(reference);

    former->SharingChanged();
    if (successor != nullptr && successor != former) {
        successor->SharingChanged();
        // Every remaining member now has another representative.
        for (SceneItem* member = successor; member != nullptr; member = member->m_nextSharer)
            member->RequestDependentsRefile();
    }
}

void SceneItem::Clear()
{
    if (m_registry != nullptr) SetDirty();
}

void SceneItem::RemoveItem()
{
    if (m_registry == nullptr) return;
    RemoveDependencies();
    {
        // From here on nothing can start to depend on this item: a filing
        // that would is told at once that it left (AddDependency).
        std::lock_guard<std::mutex> lock(m_linksMutex);
        m_linksClosed = true;
    }
    // Runs before the registry mutex is taken, so the DependencyRemoved hooks are not called under
    // it.
    RemoveDependents();

    std::lock_guard<std::mutex> lock(m_registry->m_mutex);
    if (!Active()) {
        Scene::ShowError("%s", ("SceneItem::RemoveItem: Item already removed! \"" + m_path + "\"\n").c_str());
        return;
    }
    RemoveReference();
    m_registry->UnlinkActive(this);
    // The item stays allocated on the removed list until DeleteFree, so pointers to it remain
    // usable up to then.
    m_registry->PushRemoved(this);
}

void SceneItem::DependencyRemoved(SceneItem*) {}

void SceneItem::BeginRefill()
{
    {
        // Under the mutex, so that no filing on another thread is reading
        // this item's content while its owner starts rewriting it.
        std::lock_guard<std::mutex> lock(m_registry->m_mutex);
        ClearHash();
        m_refilling = true;
    }
    m_registry->SetHashDirty();
}

void SceneItem::SetDirty()
{
    BeginRefill();
    // A second call before Dirty has consumed the flag only clears the hash again; the links were
    // handled by the call that raised it.
    if (m_dirty.exchange(true, std::memory_order_relaxed)) return;
    RemoveDependencies();
    SetDependentsDirty();
}

void SceneItem::SetContentChanged()
{
    // Differs from SetDirty in keeping this item's own dependencies, for changes that leave them
    // valid.
    BeginRefill();
    if (m_dirty.exchange(true, std::memory_order_relaxed)) return;
    SetDependentsDirty();
}

bool SceneItem::Dirty()
{
    // Reads and lowers the flag in one step, so one change is reported to one caller. When only a
    // dependency changed, this returns false and leaves `m_dependencyDirty` raised.
    if (!m_dirty.exchange(false, std::memory_order_relaxed)) return false;
    m_dependencyDirty.store(false, std::memory_order_relaxed);
    return true;
}

void SceneItem::SetDependencyDirty()
{
    m_dependencyDirty.store(true, std::memory_order_relaxed);
    m_registry->SetHashDirty();
}

void SceneItem::SetHashDirty()
{
    m_registry->SetHashDirty();
}

void SceneItem::SetDependentsDirty()
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    for (SceneItemLink const& link : m_dependents)
        if (link.item != nullptr) link.item->SetDependencyDirty();
}

void SceneItem::AddHash(SceneItem const* other)
{
    if (other == nullptr) return;
    // `other` lives in another registry, whose filings may hand its group's
    // role over right now: the acquire loads see a complete representative
    // (its hash was computed before it was published).
    SceneItemReference* reference = other->Reference();
    SceneItem* representative = reference != nullptr ? reference->GetItem() : nullptr;
    if (representative != nullptr)
        AddHash(representative->GetHash());
    else
        AddHash(other->GetHash());
}

void SceneItem::AddHash(std::map<std::string, std::string> const& values)
{
    // The map is walked in key order, so the order of insertion cannot reach the hash. Empty keys
    // and values add nothing.
    for (auto const& [key, value] : values) {
        if (!key.empty()) AddHash(key.data(), key.size());
        if (!value.empty()) AddHash(value.data(), value.size());
    }
}

SceneItem* SceneItem::ReferenceItem(SceneItem* item)
{
    if (item == nullptr) return nullptr;
    SceneItemReference* reference = item->Reference();
    return reference != nullptr ? reference->GetItem() : item;
}

SceneItem* SceneItem::CurrentReferenceItem()
{
    if (m_registry == nullptr) return this;
    // SharingChanged runs with this mutex held, so an override of it must not call this method;
    // ReferenceItem takes no lock.
    std::lock_guard<std::mutex> lock(m_registry->m_mutex);
    return ReferenceItem(this);
}

std::string const& SceneItem::GetSort()
{
    if (m_sort.empty()) {
        // The 5 covers the longest filler, "XX:XX". An unnamed item at path /a sorts as "XX:/a".
        // The text always holds the colon, so an empty `m_sort` can only mean that it has yet to
        // be built.
        m_sort.reserve(m_name.size() + m_path.size() + 5);
        m_sort = m_name.empty() ? "XX" : m_name;
        m_sort += ':';
        m_sort += m_path.empty() ? "XX" : m_path;
    }
    return m_sort;
}

bool SceneItem::Compare(SceneItem* a, SceneItem* b)
{
    // std::char_traits<char> compares as unsigned char, a proper prefix first.
    return a->GetSort() < b->GetSort();
}

void SceneItem::SetName(std::string const& name)
{
    m_name = name;
    m_sort.clear();
}

void SceneItem::SetPath(std::string const& path)
{
    m_path = path;
    m_sort.clear();
}

// Dependency links never hold two items' links mutexes at once: an entry is
// published first and completed afterwards, and lists are detached before the
// other sides are visited. A stale index on the other side is harmless: every
// visit checks that the entry still names the expected item.

long long SceneItem::AddDependency(SceneItem* other)
{
    long long index;
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        index = static_cast<long long>(m_dependencies.size());
        // The slot stays -1 until `other` has answered. A removal that meets the entry in this
        // state matches nothing on the other side.
        m_dependencies.push_back({other, -1});
    }
    const long long slot = other->AddDependent(this, index);
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        SceneItemLink& link = m_dependencies[static_cast<size_t>(index)];
        // No lock was held during AddDependent, so `other` may have been removed and have cleared
        // the entry already; a cleared entry is left alone.
        if (link.item == other) {
            link.slot = slot;
            if (slot < 0) link.item = nullptr;
        }
    }
    SetDependencyDirty();
    if (slot >= 0) return index;
    // Removed already: the removal will never reach this item, so it lets
    // go of its pointer now, as a dependent of a removed item does.
    DependencyRemoved(other);
    return -1;
}

void SceneItem::KeepDependency(SceneItem* other)
{
    if (other == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        // AddDependency itself accepts duplicates; this search keeps the link single. Cleared
        // entries hold null and do not match, so a dropped dependency can be added again.
        for (SceneItemLink const& link : m_dependencies)
            if (link.item == other) return;
    }
    AddDependency(other);
}

long long SceneItem::AddDependent(SceneItem* item, long long index)
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    if (m_linksClosed) return -1;
    // Free slots are chained through their `slot` fields. After slots 2 and 5 are freed in that
    // order, the head is 5, which points to 2, which holds -1; the next two dependents get 5 and
    // then 2.
    if (m_freeDependent != -1) {
        const long long slot = m_freeDependent;
        SceneItemLink& link = m_dependents[static_cast<size_t>(slot)];
        m_freeDependent = link.slot;
        link = {item, index};
        return slot;
    }
    m_dependents.push_back({item, index});
    return static_cast<long long>(m_dependents.size()) - 1;
}

namespace {

// Entry `index` of `links` when it names `item`, else null.
SceneItemLink* MatchingLink(std::vector<SceneItemLink>& links, SceneItem* item, long long index)
{
    if (index < 0 || static_cast<size_t>(index) >= links.size()) return nullptr;
    SceneItemLink& link = links[static_cast<size_t>(index)];
    return link.item == item ? &link : nullptr;
}

} // namespace

bool SceneItem::ClearDependencyEntry(SceneItem* dependency, long long index)
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    SceneItemLink* link = MatchingLink(m_dependencies, dependency, index);
    if (link == nullptr) return false;
    // The entry is blanked, not erased, because other items hold indices into this list.
    link->item = nullptr;
    return true;
}

bool SceneItem::RemoveDependency(SceneItem* item, long long index)
{
    // Clears this item's side only; the entry among the other item's dependents needs its own
    // RemoveDependent call.
    if (!ClearDependencyEntry(item, index)) return false;
    SetDependencyDirty();
    return true;
}

bool SceneItem::RemoveDependent(SceneItem* item, long long index)
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    SceneItemLink* link = MatchingLink(m_dependents, item, index);
    if (link == nullptr) return false;
    link->item = nullptr;
    link->slot = m_freeDependent;
    m_freeDependent = index;
    return true;
}

void SceneItem::RemoveDependencies()
{
    std::vector<SceneItemLink> dependencies;
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        // Returning early on an empty list avoids marking an item dirty that had nothing to lose.
        if (m_dependencies.empty()) return;
        dependencies.swap(m_dependencies);
    }
    for (SceneItemLink const& link : dependencies)
        if (link.item != nullptr) link.item->RemoveDependent(this, link.slot);
    SetDependencyDirty();
}

void SceneItem::RemoveDependents()
{
    std::vector<SceneItemLink> dependents;
    {
        std::lock_guard<std::mutex> lock(m_linksMutex);
        if (m_dependents.empty()) return;
        dependents.swap(m_dependents);
        // The free chain indexes the list just detached, so it has to be reset together with it.
        m_freeDependent = -1;
    }
    for (SceneItemLink const& link : dependents) {
        if (link.item == nullptr) continue;
        if (link.item->ClearDependencyEntry(this, link.slot)) link.item->SetDependencyDirty();
        // Called even when the entry no longer matched, so a dependent can drop a pointer it keeps
        // outside its links.
        link.item->DependencyRemoved(this);
    }
}

size_t SceneItem::NumDependencies() const
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    // Counts blanked entries too, so this can exceed the number of live links; NumDependents
    // likewise includes free slots.
    return m_dependencies.size();
}

size_t SceneItem::NumDependents() const
{
    std::lock_guard<std::mutex> lock(m_linksMutex);
    return m_dependents.size();
}

// ---------------------------------------------------------------------------
// SceneItemHash

SceneItemHash::SceneItemHash(Scene* scene)
    : m_scene(scene)
    , m_buckets(kBucketCount, nullptr)
{
}

SceneItemHash::~SceneItemHash()
{
    // The buckets go first: leaving items need not unfile their records.
    for (BucketBlock*& block : m_buckets) {
        ::operator delete(block);
        block = nullptr;
    }
    // RemoveItem merely moves the items to the removed list; DeleteFree has to come last to delete
    // them.
    DeleteItems();
    DeleteReferences();
    DeleteFree();
}

size_t SceneItemHash::Bucket(SceneHashValue const& hash)
{
    uint64_t key = hash.h1;
    // Identity hashes use their number directly, so consecutive numbers fall into neighbouring
    // buckets. Content hashes fold both halves together. The mask below reaches every bucket only
    // if `kBucketCount` is a power of two.
    if (hash.h1 != hash.h2) {
        key = hash.h2 ^ ((hash.h1 >> 33) | (hash.h1 << 31));
        if (key == 0) key = 1;
    }
    return static_cast<size_t>(key & (kBucketCount - 1));
}

SceneItemReference* SceneItemHash::FindReference(SceneItem* item)
{
    // The caller holds the mutex. This call also computes the item's hash if it was cleared, so
    // the content has to be complete by now.
    const SceneHashValue hash = item->GetHash();
    BucketBlock* block = m_buckets[Bucket(hash)];
    if (block == nullptr) return nullptr;
    BucketEntry const* entries = block->Entries();
    // Newest first, which matters when two records hold equal content. If A is being refilled
    // while an equal B is filed, B gets its own record; when A is then updated with the same
    // content, it meets B's later record first and joins it.
    for (uint32_t i = block->count; i-- > 0;) {
        // The copy of h1 in the entry rejects most strangers without touching their records; the
        // full hash and then the content decide.
        if (entries[i].h1 != hash.h1) continue;
        SceneItemReference* reference = entries[i].reference;
        if (reference->m_hash != hash) continue;
        SceneItem* representative = reference->m_item.load(std::memory_order_relaxed);
        // A representative that is being refilled is not compared (its owner
        // writes its content without our lock); the item itself always is.
        if (representative->m_refilling && representative != item) continue;
        if (item->IsEqual(static_cast<SceneItem const*>(representative))) return reference;
    }
    return nullptr;
}

void SceneItemHash::FileInBucket(SceneItemReference* reference)
{
    BucketBlock*& block = m_buckets[Bucket(reference->m_hash)];
    if (block == nullptr || block->count == block->capacity) {
        // Capacities run 4, 8, 16 and so on, so the fifth entry moves the block to 8. Blocks never
        // shrink, and an emptied one stays for reuse until the registry is destroyed.
        const uint32_t capacity = block == nullptr ? 4 : 2 * block->capacity;
        auto* grown = static_cast<BucketBlock*>(::operator new(sizeof(BucketBlock) + capacity * sizeof(BucketEntry)));
        grown->count = 0;
        grown->capacity = capacity;
        if (block != nullptr) {
            std::copy(block->Entries(), block->Entries() + block->count, grown->Entries());
            grown->count = block->count;
            ::operator delete(block);
        }
        block = grown;
    }
    block->Entries()[block->count++] = {reference->m_hash.h1, reference};
}

void SceneItemHash::UnfileFromBucket(SceneItemReference* reference)
{
    // The bucket is found from the record's stored hash, so the record has to be unfiled before
    // Reset gives it another.
    BucketBlock* block = m_buckets[Bucket(reference->m_hash)];
    if (block == nullptr) return; // the registry is being torn down
    BucketEntry* const begin = block->Entries();
    BucketEntry* const end = begin + block->count;
    BucketEntry* entry =
        std::find_if(begin, end, [reference](BucketEntry const& e) { return e.reference == reference; });
    if (entry == end) return;
    std::copy(entry + 1, end, entry); // the others keep their filing order
    --block->count;
}

SceneItemReference* SceneItemHash::NewReference()
{
    // Spare records are used up before a chunk is touched. Chunks are separate arrays that never
    // move, so record pointers stay valid while `m_referenceChunks` grows.
    if (SceneItemReference* spare = m_spareReferences) {
        m_spareReferences = spare->m_next;
        return spare;
    }
    if (m_lastChunkUsed == m_lastChunkSize) {
        // Chunks double up to a fixed size: small scenes stay small, large
        // ones allocate rarely.
        constexpr size_t kFirstChunk = 64;
        constexpr size_t kLargestChunk = 4096;
        m_lastChunkSize = m_lastChunkSize == 0 ? kFirstChunk : std::min(2 * m_lastChunkSize, kLargestChunk);
        m_referenceChunks.emplace_back(new SceneItemReference[m_lastChunkSize]);
        m_lastChunkUsed = 0;
    }
    return &m_referenceChunks.back()[m_lastChunkUsed++];
}

void SceneItemHash::ReleaseReference(SceneItemReference* reference)
{
    reference->m_item.store(nullptr, std::memory_order_relaxed);
    reference->m_prev = nullptr;
    reference->m_next = m_spareReferences;
    m_spareReferences = reference;
}

SceneItemReference* SceneItemHash::AddReference(SceneItem* item, SceneItemReference* found)
{
    SetHashDirty();
    if (found != nullptr) {
        ++found->m_count;
        item->m_reference.store(found, std::memory_order_release);
        return found;
    }

    // Records freed since the last DeleteFree are reused first, then spare or new ones from
    // NewReference.
    SceneItemReference* reference = m_firstFreeReference;
    if (reference != nullptr) {
        m_firstFreeReference = reference->m_next;
        if (m_firstFreeReference != nullptr) m_firstFreeReference->m_prev = nullptr;
        --m_freeReferenceCount;
    } else {
        reference = NewReference();
    }
    // Reset clears both links, so it follows the step that moves the free list on. It also sets
    // the hash by which FileInBucket picks the bucket.
    reference->Reset(item);

    FileInBucket(reference);

    reference->m_next = m_firstReference;
    if (m_firstReference != nullptr) m_firstReference->m_prev = reference;
    m_firstReference = reference;
    ++m_referenceCount;

    // Published last, so a reader in another registry that loads it with acquire finds a complete
    // record.
    item->m_reference.store(reference, std::memory_order_release);
    return reference;
}

void SceneItemHash::RemoveReference(SceneItemReference* reference)
{
    SetHashDirty();
    if (reference == nullptr) return;
    // The record lives as long as it has members; only the last one to leave unfiles it and moves
    // it to the free list.
    if (--reference->m_count != 0) return;

    UnfileFromBucket(reference);

    if (reference->m_next != nullptr) reference->m_next->m_prev = reference->m_prev;
    if (reference->m_prev != nullptr)
        reference->m_prev->m_next = reference->m_next;
    else
        m_firstReference = reference->m_next;
    --m_referenceCount;

    reference->m_prev = nullptr;
    reference->m_next = m_firstFreeReference;
    if (m_firstFreeReference != nullptr) m_firstFreeReference->m_prev = reference;
    m_firstFreeReference = reference;
    ++m_freeReferenceCount;
}

void SceneItemHash::PushFront(SceneItem*& head, unsigned long long& count, SceneItem* item)
{
    // Both item lists use the same two link fields, so an item has to be off one list before it is
    // pushed onto the other.
    item->m_prevItem = nullptr;
    item->m_nextItem = head;
    if (head != nullptr) head->m_prevItem = item;
    head = item;
    ++count;
    SetHashDirty();
}

void SceneItemHash::PushActive(SceneItem* item)
{
    PushFront(m_firstItem, m_itemCount, item);
}

void SceneItemHash::UnlinkActive(SceneItem* item)
{
    // The head is moved on first because UnlinkFromList clears `m_nextItem`.
    if (m_firstItem == item) m_firstItem = item->m_nextItem;
    item->UnlinkFromList();
    item->m_active.store(false, std::memory_order_relaxed);
    --m_itemCount;
    SetHashDirty();
}

void SceneItemHash::PushRemoved(SceneItem* item)
{
    PushFront(m_firstRemoved, m_removedCount, item);
}

void SceneItemHash::DeleteFree()
{
    // Removed items are destroyed with this mutex held, so their destructors must not call
    // anything that locks it again, such as CurrentReferenceItem or RemoveItem.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_firstRemoved == nullptr && m_firstFreeReference == nullptr) return;
    // Each destructor moves the removed head on.
    while (m_firstRemoved != nullptr) delete m_firstRemoved;
    // Record memory is not returned here: the records pass to the spare list, where NewReference
    // finds them.
    while (m_firstFreeReference != nullptr) {
        SceneItemReference* reference = m_firstFreeReference;
        m_firstFreeReference = reference->m_next;
        --m_freeReferenceCount;
        ReleaseReference(reference);
    }
}

void SceneItemHash::RefileItems()
{
    if (!m_refilePending.exchange(false, std::memory_order_relaxed)) return;
    // The pointers collected here are used after the mutex is released, so no collected item may
    // be deleted before the last loop ends.
    std::vector<SceneItem*> pending;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (SceneItem* item = m_firstItem; item != nullptr; item = item->m_nextItem)
            if (item->m_refile.exchange(false, std::memory_order_relaxed)) pending.push_back(item);
    }
    // Re-filing takes the mutex itself, one item at a time.
    for (SceneItem* item : pending) item->Refile();
}

void SceneItemHash::DeleteItems()
{
    while (m_firstItem != nullptr) m_firstItem->RemoveItem();
}

void SceneItemHash::DeleteReferences()
{
    while (m_firstReference != nullptr) {
        SceneItemReference* reference = m_firstReference;
        // The next pointer is read before ReleaseReference overwrites it to chain the record into
        // the spare list.
        m_firstReference = reference->m_next;
        --m_referenceCount;
        ReleaseReference(reference);
    }
}
