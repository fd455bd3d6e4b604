/*
 * Exercises the registry that groups equal scene items under shared references, with a small item
 * kind whose content is one integer. Update files an item, joining the reference of an equal item
 * or founding a new one, and RemoveItem takes it out but leaves it readable until PurgeHash.
 * Dependencies link items across registries and pass changes on to dependents. Lookups and list
 * walks run under the registry's mutex, held by a scope guard. The last test files, links and
 * removes items from eight threads and then verifies the lists and chains.
 */
#include "Scene/Scene.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A minimal kind drawn at collected placements: content is one number, the
// hash may be forced to collide, and the membership hook marks it
// transformation-dirty the way geometry and light kinds do.
class TestItem final : public SceneItem {
public:
    // The registry may be null. The sorting tests use that to keep items on the stack, outside a
    // registry.
    explicit TestItem(SceneItemHash* registry, int content = 0) : SceneItem(registry), m_content(content) {}

    // SetDirty runs before the content changes. It empties the hash and, until the next Update,
    // keeps other items from being compared with this one in the middle of a refill. Leaving out
    // hashKey restores -1 and so ends a forced collision.
    void SetContent(int content, int hashKey = -1)
    {
        SetDirty();
        m_content = content;
        m_hashKey = hashKey;
    }
    int Content() const { return m_content; }

    // Hashes on demand and keeps the result until SetDirty empties it. A key of 0 or more replaces
    // the content as hash input: contents 1 and 2, both with key 99, hash alike.
    SceneHashValue GetHash() override
    {
        if (HashEmpty()) {
            const int key = m_hashKey >= 0 ? m_hashKey : m_content;
            AddHash(&key, sizeof key);
        }
        return m_hash;
    }
    using SceneItem::IsEqual;
    // Looks at the content and ignores the forced key, so items with colliding hashes are still
    // told apart. The cast yields null for a null pointer or another item kind, and both compare
    // unequal. Without the using declaration this override would hide the base class's other
    // IsEqual overloads.
    bool IsEqual(SceneItem const* other) const override
    {
        auto const* o = dynamic_cast<TestItem const*>(other);
        return o != nullptr && o->m_content == m_content;
    }
    // Keeps the pointer for later comparison and does not read through it, since the item it names
    // may be deleted by a purge.
    void DependencyRemoved(SceneItem* dependency) override
    {
        removedDependencies.push_back(dependency);
        ++dependencyRemovedCalls;
    }

    // Reads and clears the mark in one step, so a second call returns false until the membership
    // changes again.
    bool TransformationDirty() { return m_transformationDirty.exchange(false); }

    std::vector<SceneItem*> removedDependencies;
    std::atomic<int> dependencyRemovedCalls{0};

protected:
    // Another item's Update or RemoveItem can trigger this on a representative, possibly from a
    // different thread, which is why the mark is atomic.
    void SharingChanged() override { m_transformationDirty = true; }

private:
    int m_content;
    // A negative value means that no key is forced and the content itself is hashed.
    int m_hashKey = -1;
    std::atomic<bool> m_transformationDirty{false};
};

// Holds a registry's mutex for a scope, also when an assertion returns early.
struct Locked {
    explicit Locked(SceneItemHash* r) : registry(r) { registry->BeginUpdate(); }
    ~Locked() { registry->EndUpdate(); }
    SceneItemHash* registry;
};

class SceneItemTest : public testing::Test {
protected:
    // Returns an item that is registered but not yet filed, so it has no reference. The registry
    // deletes it, not the test.
    TestItem* Make(int content)
    {
        auto* item = new TestItem(registry, content);
        return item;
    }
    TestItem* Filed(int content)
    {
        TestItem* item = Make(content);
        item->Update();
        return item;
    }
    // Clears every item's hook mark so a test sees only what its step caused.
    void ClearMarks(std::initializer_list<TestItem*> items)
    {
        for (TestItem* i : items) i->TransformationDirty();
    }
    // Collects the sharing chain from the representative onwards, so the first element is the item
    // that stands for the group.
    std::vector<SceneItem*> Chain(SceneItemReference* reference)
    {
        std::vector<SceneItem*> chain;
        for (SceneItem* i = reference->GetItem(); i != nullptr; i = i->NextSharer()) chain.push_back(i);
        return chain;
    }

    Scene scene;
    // Declared after the scene because members are initialised in declaration order and this
    // initialiser reads the scene.
    SceneItemHash* registry = scene.MeshRegistry();
};

TEST_F(SceneItemTest, EqualItemsShareOneReferenceWithTheFirstAsRepresentative)
{
    TestItem* a = Filed(5);
    TestItem* b = Filed(5);
    ASSERT_NE(a->Reference(), nullptr);
    EXPECT_EQ(a->Reference(), b->Reference());
    EXPECT_EQ(a->Reference()->Count(), 2u);
    EXPECT_EQ(SceneItem::ReferenceItem(b), a);
    EXPECT_EQ(SceneItem::ReferenceItem(a), a);
    // Sharing reduces the references, not the items: both items stay registered and only one
    // record exists.
    EXPECT_EQ(registry->NumReferences(), 1u);
    EXPECT_EQ(registry->NumItems(), 2u);
}

TEST_F(SceneItemTest, ReferenceItemOfUnfiledAndNull)
{
    TestItem* a = Make(1);
    // An unfiled item stands for itself and null gives null, so callers can ask without checking
    // first.
    EXPECT_EQ(SceneItem::ReferenceItem(a), a);
    EXPECT_EQ(SceneItem::ReferenceItem(nullptr), nullptr);
}

TEST_F(SceneItemTest, EqualHashesWithDifferentContentGetTwoReferences)
{
    TestItem* a = Make(1);
    // Both items get the key 99, so their hashes and buckets match and only IsEqual can separate
    // them.
    a->SetContent(1, 99);
    a->Update();
    TestItem* b = Make(2);
    b->SetContent(2, 99);
    b->Update();
    EXPECT_EQ(a->GetHash(), b->GetHash());
    EXPECT_NE(a->Reference(), b->Reference());
    EXPECT_EQ(a->Reference()->Count(), 1u);
    EXPECT_EQ(b->Reference()->Count(), 1u);
    EXPECT_EQ(SceneItemHash::Bucket(a->Reference()->Hash()), SceneItemHash::Bucket(b->Reference()->Hash()));
    EXPECT_EQ(registry->NumReferences(), 2u);

    // Both stay findable through the shared bucket, and the first one leaving
    // keeps the second filed.
    {
        Locked lock(registry);
        EXPECT_EQ(registry->FindReference(a), a->Reference());
        EXPECT_EQ(registry->FindReference(b), b->Reference());
    }
    SceneItemReference* second = b->Reference();
    a->RemoveItem();
    Locked lock(registry);
    EXPECT_EQ(registry->FindReference(b), second);
}

TEST_F(SceneItemTest, JoinersGoDirectlyBehindTheRepresentativeAndTheNewestInheritsTheRole)
{
    TestItem* a = Filed(3);
    TestItem* b = Filed(3);
    TestItem* c = Filed(3);
    SceneItemReference* r = a->Reference();
    // The chain grows from {a} to {a, b} and then {a, c, b}, because each joiner is inserted right
    // behind the head. When a leaves, its neighbour c becomes the head, which is the most recent
    // joiner.
    EXPECT_EQ(Chain(r), (std::vector<SceneItem*>{a, c, b}));
    EXPECT_EQ(c->PrevSharer(), a);

    a->RemoveItem();
    EXPECT_EQ(r->GetItem(), c);
    EXPECT_EQ(r->Count(), 2u);
    EXPECT_EQ(Chain(r), (std::vector<SceneItem*>{c, b}));
    // The new representative must not keep a link back to the item that left.
    EXPECT_EQ(c->PrevSharer(), nullptr);
    EXPECT_EQ(a->Reference(), nullptr);
    EXPECT_FALSE(a->Active());
}

TEST_F(SceneItemTest, RefilingUnchangedKeepsTheReference)
{
    TestItem* a = Filed(3);
    TestItem* b = Filed(3);
    SceneItemReference* r = a->Reference();
    ClearMarks({a, b});
    // Two updates without a change must leave the count at 2 and give the representative no mark,
    // so the item does not leave its group and join again.
    b->Update();
    b->Update();
    EXPECT_EQ(b->Reference(), r);
    EXPECT_EQ(r->Count(), 2u);
    EXPECT_FALSE(a->TransformationDirty());
}

TEST_F(SceneItemTest, SoleMemberWithNewContentReusesItsOwnRecord)
{
    TestItem* a = Filed(3);
    SceneItemReference* r = a->Reference();
    a->SetContent(4);
    a->Update();
    // With no other member left behind, the record can move along with the item, so nothing goes
    // to the free list. It must also change its place in the lookup, or a search under the new
    // hash would miss it.
    EXPECT_EQ(a->Reference(), r);
    EXPECT_EQ(r->Count(), 1u);
    EXPECT_EQ(registry->NumReferences(), 1u);
    EXPECT_EQ(registry->NumFreeReferences(), 0u);
    Locked lock(registry);
    EXPECT_EQ(registry->FindReference(a), r) << "refiled under the new hash";
}

TEST_F(SceneItemTest, RemovedItemsAndEmptiedRecordsWaitForDeleteFree)
{
    TestItem* a = Filed(3);
    TestItem* b = Filed(4);
    // The contents differ, so a was alone in its group. Its record goes to the free list and the
    // item to the removed list, and neither is deleted yet.
    a->RemoveItem();
    EXPECT_EQ(registry->NumReferences(), 1u);
    EXPECT_EQ(registry->NumFreeReferences(), 1u);
    EXPECT_EQ(registry->NumItems(), 1u);
    EXPECT_EQ(registry->NumRemoved(), 1u);
    EXPECT_EQ(registry->FreeItem(), a);
    EXPECT_EQ(a->Content(), 3) << "a removed item stays readable until the purge";

    // The purge deletes the removed item, so a must not be used from here on.
    scene.PurgeHash();
    EXPECT_EQ(registry->NumFreeReferences(), 0u);
    EXPECT_EQ(registry->NumRemoved(), 0u);
    EXPECT_EQ(registry->FreeItem(), nullptr);
    EXPECT_EQ(registry->FirstItem(), b);
}

TEST_F(SceneItemTest, RemovingTwiceReportsOnceAndChangesNothing)
{
    TestItem* a = Filed(3);
    // The percent sign checks that the path is printed as plain text and not interpreted as a
    // format string.
    a->SetPath("/World/50%d");
    a->RemoveItem();
    // Capturing starts after the first removal, so the text compared belongs to the second call
    // alone.
    testing::internal::CaptureStdout();
    a->RemoveItem();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "error : SceneItem::RemoveItem: Item already removed! \"/World/50%d\"\n\n");
    EXPECT_EQ(registry->NumRemoved(), 1u);
    EXPECT_EQ(registry->NumItems(), 0u);
}

TEST_F(SceneItemTest, DestroyingAnActiveItemReportsAndLeavesTheRegistryConsistent)
{
    TestItem* a = Filed(3);
    TestItem* b = Filed(3);
    b->SetPath("/B");
    testing::internal::CaptureStdout();
    // Deletes a filed item without RemoveItem. The destructor reports it, with empty quotes
    // because no path was set, and still unlinks the item, so b takes over the group that a
    // represented.
    delete a;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "error : SceneItem::~SceneItem: Item still active! \"\"\n\n");
    EXPECT_EQ(registry->NumItems(), 1u);
    EXPECT_EQ(registry->FirstItem(), b);
    ASSERT_NE(b->Reference(), nullptr);
    EXPECT_EQ(b->Reference()->GetItem(), b);
    EXPECT_EQ(b->Reference()->Count(), 1u);
}

TEST_F(SceneItemTest, ChangeFlags)
{
    TestItem* a = Filed(3);
    // The calls starting with Check look at a flag without changing it, while Dirty and
    // DependencyDirty return it and clear it.
    EXPECT_TRUE(a->CheckDirty());
    EXPECT_TRUE(a->CheckDependencyDirty());
    EXPECT_TRUE(a->DependencyDirty());
    EXPECT_TRUE(a->CheckDirty()) << "DependencyDirty leaves the dirty flag";
    a->SetDependencyDirty();
    EXPECT_TRUE(a->Dirty());
    EXPECT_FALSE(a->CheckDependencyDirty()) << "Dirty clears both";
    EXPECT_FALSE(a->Dirty());

    // Drops the mark left by filing the item, so the next check sees just the effect of
    // SetHashDirty.
    registry->HashDirty();
    a->SetHashDirty();
    EXPECT_TRUE(registry->CheckHashDirty());
    EXPECT_TRUE(registry->HashDirty());
    EXPECT_FALSE(registry->HashDirty());
    EXPECT_FALSE(a->CheckDirty()) << "SetHashDirty only touches the registry";

    a->SetContent(4);
    EXPECT_TRUE(a->CheckDirty());
    EXPECT_TRUE(a->HashEmpty());
    EXPECT_TRUE(registry->CheckHashDirty());
}

TEST_F(SceneItemTest, SetDirtyDropsDependenciesOnceAndMarksDependents)
{
    SceneItemHash* materials = scene.MaterialRegistry();
    auto* texture = new TestItem(scene.TextureRegistry(), 1);
    auto* material = new TestItem(materials, 2);
    auto* mesh = Make(3);
    material->AddDependency(texture);
    mesh->AddDependency(material);
    // New items start out dirty, and SetDirty drops links and marks dependents just on the change
    // from clean to dirty. The flags are therefore cleared first, or the call under test would do
    // neither.
    material->Dirty();
    mesh->Dirty();
    texture->Dirty();

    material->SetDirty();
    EXPECT_TRUE(material->CheckDirty());
    EXPECT_EQ(material->NumDependencies(), 0u) << "the refill adds them again";
    EXPECT_TRUE(mesh->CheckDependencyDirty());
    // The count covers slots and not live links, so it stays at 1 after the material has let go of
    // the texture.
    EXPECT_EQ(texture->NumDependents(), 1u) << "cleared entries stay, as free slots";

    // Already dirty: the second call only clears the hash.
    material->AddDependency(texture);
    // Clears the mesh's mark but leaves the material dirty. A refill can therefore call SetDirty
    // again without losing the links it has added so far.
    mesh->DependencyDirty();
    material->SetDirty();
    EXPECT_EQ(material->NumDependencies(), 1u);
    EXPECT_FALSE(mesh->CheckDependencyDirty());

    mesh->RemoveItem();
    material->RemoveItem();
    texture->RemoveItem();
}

TEST_F(SceneItemTest, RemovingADependencyTellsItsDependents)
{
    auto* material = new TestItem(scene.MaterialRegistry(), 1);
    TestItem* mesh = Filed(2);
    // The returned index is the slot taken in the material's list of dependents, and it is needed
    // later to remove the link.
    const long long index = mesh->AddDependency(material);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(material->NumDependents(), 1u);
    // Clears earlier marks so that the one checked below can come from the removal alone.
    mesh->DependencyDirty();

    material->RemoveItem();
    EXPECT_TRUE(mesh->CheckDependencyDirty());
    EXPECT_EQ(mesh->removedDependencies, (std::vector<SceneItem*>{material}));
    EXPECT_FALSE(mesh->RemoveDependency(material, index)) << "the entry was cleared";
    EXPECT_EQ(material->NumDependents(), 0u);
}

TEST_F(SceneItemTest, FreedDependentSlotsAreReused)
{
    auto* material = new TestItem(scene.MaterialRegistry(), 1);
    TestItem* a = Filed(1);
    TestItem* b = Filed(2);
    TestItem* c = Filed(3);
    a->AddDependency(material);
    b->AddDependency(material);
    EXPECT_EQ(material->NumDependents(), 2u);

    // Until now a held slot 0 and b slot 1. Releasing a frees slot 0, which c then takes, so the
    // count stays at 2.
    a->RemoveDependencies();
    c->AddDependency(material);
    EXPECT_EQ(material->NumDependents(), 2u) << "c took a's freed slot";

    // Index and item both have to match.
    EXPECT_FALSE(material->RemoveDependent(b, 0));
    EXPECT_FALSE(material->RemoveDependent(b, 7));
    EXPECT_FALSE(material->RemoveDependent(b, -1));
    EXPECT_TRUE(material->RemoveDependent(b, 1));
    EXPECT_FALSE(material->RemoveDependent(b, 1));

    material->RemoveItem();
    EXPECT_EQ(c->removedDependencies, (std::vector<SceneItem*>{material}));
    EXPECT_TRUE(b->removedDependencies.empty());
}

TEST_F(SceneItemTest, DependingOnARemovedItemLetsGoOfItAtOnce)
{
    // A removed item stays readable until the purge, so a dependent may still
    // link to it in that frame. The removal has already run and will never
    // reach the dependent: it must drop its pointer now, not after the purge.
    auto* material = new TestItem(scene.MaterialRegistry(), 1);
    material->RemoveItem();
    TestItem* mesh = Filed(2);
    mesh->DependencyDirty();
    // The index -1 says that no link was made. The mesh is told about the removal during this very
    // call.
    EXPECT_EQ(mesh->AddDependency(material), -1);
    EXPECT_EQ(mesh->removedDependencies, (std::vector<SceneItem*>{material}));
    EXPECT_EQ(material->NumDependents(), 0u);
    EXPECT_FALSE(mesh->RemoveDependency(material, 0)) << "no entry holds it";

    scene.PurgeHash();
    // The purge must not tell the mesh a second time. The material is deleted by now, so its
    // pointer may be compared but not followed.
    EXPECT_EQ(mesh->removedDependencies.size(), 1u);
}

TEST_F(SceneItemTest, DependencyContentEntersTheHashThroughItsRepresentative)
{
    auto* first = new TestItem(scene.MaterialRegistry(), 7);
    first->Update();
    auto* second = new TestItem(scene.MaterialRegistry(), 7);
    second->Update();

    SceneHashObject expected;
    expected.AddHash(first->GetHash());

    TestItem* user = Make(0);
    // The cast selects the overload for items. The second material shares the first one's
    // reference, so the first one's hash is what gets added.
    user->AddHash(static_cast<SceneItem const*>(second));
    EXPECT_EQ(user->GetHash(), expected.GetHash());

    TestItem* unfiled = Make(0);
    // Gives the unfiled item a ready-made hash. With no representative to ask, its own hash is the
    // one that gets added.
    unfiled->SetHash(SceneHashValue(1, 2));
    TestItem* other = Make(0);
    other->AddHash(static_cast<SceneItem const*>(unfiled));
    SceneHashObject direct;
    direct.AddHash(SceneHashValue(1, 2));
    EXPECT_EQ(other->GetHash(), direct.GetHash());

    TestItem* none = Make(0);
    // A null dependency adds nothing and leaves the empty flag set, so the item still counts as
    // not hashed.
    none->AddHash(static_cast<SceneItem const*>(nullptr));
    EXPECT_TRUE(none->HashEmpty());
}

TEST_F(SceneItemTest, TextMapsAddNonEmptyKeysAndValuesInKeyOrder)
{
    TestItem* item = Make(0);
    // The map orders its keys as "", "a", "b". The empty key is skipped but its value x still
    // counts, and the empty value of a is skipped, which leaves x, a, b, 2.
    item->AddHash(std::map<std::string, std::string>{{"b", "2"}, {"a", ""}, {"", "x"}});
    SceneHashObject expected;
    expected.AddHash("x", 1);
    expected.AddHash("a", 1);
    expected.AddHash("b", 1);
    expected.AddHash("2", 1);
    EXPECT_EQ(static_cast<SceneHashObject const&>(*item).GetHash(), expected.GetHash());
}

TEST(SceneItemSort, KeysJoinNameAndPath)
{
    struct Case {
        const char* name;
        std::string itemName, itemPath, key;
    };
    // "XX" takes the place of an empty name or path, so a key always has text on both sides of the
    // colon.
    const std::vector<Case> cases = {
        {"both", "Sphere", "/World/Sphere", "Sphere:/World/Sphere"},
        {"path only", "", "/World/Sphere", "XX:/World/Sphere"},
        {"name only", "Sphere", "", "Sphere:XX"},
        {"neither", "", "", "XX:XX"},
    };
    for (auto const& c : cases) {
        TestItem item(nullptr);
        item.SetName(c.itemName);
        item.SetPath(c.itemPath);
        EXPECT_EQ(item.GetSort(), c.key) << c.name;
    }
}

TEST(SceneItemSort, ComparesUnsignedBytesAndPrefixesFirst)
{
    TestItem a(nullptr), b(nullptr), c(nullptr);
    a.SetName("Sphere");
    b.SetName("Sphere");
    b.SetPath("/x");
    c.SetName("\xC3\xA9");
    // The keys are "Sphere:/x" and "Sphere:XX", and '/' is 0x2F while 'X' is 0x58.
    EXPECT_TRUE(SceneItem::Compare(&b, &a)) << "'/' orders before 'X'";
    // An item must not order before itself, as sorting with a comparison function requires.
    EXPECT_FALSE(SceneItem::Compare(&b, &b));
    // The name of c starts with byte 0xC3. Read as a signed char it would be negative and order
    // before 'S'.
    EXPECT_TRUE(SceneItem::Compare(&a, &c)) << "bytes above 127 order last";

    TestItem p(nullptr), q(nullptr);
    p.SetName("ab");
    q.SetName("ab");
    p.SetPath("/a");
    q.SetPath("/ab");
    // The key "ab:/a" is a prefix of "ab:/ab", and the shorter key comes first.
    EXPECT_TRUE(SceneItem::Compare(&p, &q));
    EXPECT_FALSE(SceneItem::Compare(&q, &p));

    // Renaming empties the cached key.
    q.GetSort();
    q.SetName("a");
    EXPECT_EQ(q.GetSort(), "a:/ab");
}

TEST(SceneItemHashBucket, IdentityAndContentHashes)
{
    // Equal words mean an identity hash, and its low 16 bits choose the bucket: 70000 - 65536 =
    // 4464.
    EXPECT_EQ(SceneItemHash::Bucket(SceneHashValue(70000, 70000)), 4464u);
    EXPECT_EQ(SceneItemHash::Bucket(SceneHashValue(0, 0)), 0u);
    // Content hash: h2 ^ rotr(h1, 33).
    const uint64_t h1 = 0x0000000200000000ULL; // rotr 33 -> 1
    EXPECT_EQ(SceneItemHash::Bucket(SceneHashValue(h1, 0x10005)), 0x0004u);
    EXPECT_EQ(SceneItemHash::Bucket(SceneHashValue(h1, 0x10001)), 0u) << "low bits 0, key not 0";
    EXPECT_EQ(SceneItemHash::Bucket(SceneHashValue(h1, 1)), 1u) << "a key of 0 becomes 1";
}

// The membership hook: every join, leave and hand-over marks the
// representatives before and after, so the update pass re-collects the group.
TEST_F(SceneItemTest, MembershipChangesMarkTheOldAndNewRepresentative)
{
    TestItem* a = Filed(1);
    EXPECT_TRUE(a->TransformationDirty()) << "founding";
    TestItem* b = Filed(1);
    EXPECT_TRUE(a->TransformationDirty()) << "b joined";
    EXPECT_FALSE(b->TransformationDirty());

    TestItem* c = Filed(1);
    // Filing c marked a, and that mark has to go before c's next move is observed.
    ClearMarks({a, b, c});
    c->SetContent(2);
    c->Update();
    EXPECT_TRUE(a->TransformationDirty()) << "c left a's group by refiling";
    EXPECT_TRUE(c->TransformationDirty()) << "c founded its own";
    EXPECT_FALSE(b->TransformationDirty());

    b->RemoveItem();
    EXPECT_TRUE(a->TransformationDirty()) << "b left by removal";

    TestItem* d = Filed(1);
    ClearMarks({a, d});
    a->RemoveItem();
    EXPECT_TRUE(d->TransformationDirty()) << "hand-over: d now draws the group";
    EXPECT_EQ(SceneItem::ReferenceItem(d), d);

    TestItem* e = Filed(1);
    ClearMarks({d, e});
    // At this point d represents the group and e is its sole other member. When d changes content
    // it founds a group of its own, so both items end up as representatives and both are marked.
    d->SetContent(5);
    d->Update();
    EXPECT_TRUE(e->TransformationDirty()) << "the representative re-filed away: e takes over";
    EXPECT_TRUE(d->TransformationDirty());
    EXPECT_EQ(SceneItem::ReferenceItem(e), e);
}

TEST_F(SceneItemTest, ARepresentativeBeingRefilledIsNotComparedAgainst)
{
    TestItem* a = Filed(1);
    a->SetContent(2); // dirty, not yet filed again
    // The content of b matches what a was filed with, but a has been changed since and not filed
    // again, so b founds its own group.
    TestItem* b = Filed(1);
    EXPECT_NE(b->Reference(), a->Reference()) << "b may not read a's content mid-refill";
    a->Update();
    TestItem* c = Filed(2);
    EXPECT_EQ(SceneItem::ReferenceItem(c), a) << "filed again, a is compared as usual";
    EXPECT_EQ(SceneItem::ReferenceItem(b), b);
}

TEST_F(SceneItemTest, InertItemWithoutRegistry)
{
    TestItem item(nullptr);
    // Without a registry, Clear and RemoveItem have nothing to take the item out of, so it still
    // counts as active.
    item.Clear();
    item.RemoveItem();
    EXPECT_TRUE(item.Active());
    EXPECT_EQ(item.Registry(), nullptr);
}

TEST(SceneItemHashTeardown, DestroyingARegistryDeletesEverything)
{
    auto scene = std::make_unique<Scene>();
    // Ten items over contents 0, 1 and 2 form groups of four, three and three. Together with the
    // removed item and the link into another registry below, the teardown meets shared, removed
    // and linked items at once.
    for (int i = 0; i < 10; ++i) (new TestItem(scene->MeshRegistry(), i % 3))->Update();
    (new TestItem(scene->MeshRegistry(), 0))->RemoveItem();
    auto* material = new TestItem(scene->MaterialRegistry(), 1);
    scene->MeshRegistry()->FirstItem()->AddDependency(material);
    scene.reset(); // the sanitizer build catches leaks and stale links
}

// Several sync threads file, refile, link and remove items at once; afterwards
// the registry's lists, counts and sharing chains must be exact.
TEST(SceneItemHashThreads, ConcurrentFilingKeepsListsAndChainsExact)
{
    Scene scene;
    SceneItemHash* registry = scene.MeshRegistry();
    auto* material = new TestItem(scene.MaterialRegistry(), 1);
    material->Update();

    // 3200 items spread over 13 contents make large groups, so the threads keep meeting in the
    // same references.
    constexpr int threads = 8, itemsPerThread = 400, contents = 13;
    std::vector<std::vector<TestItem*>> live(threads);
    std::vector<int> removedPerThread(threads, 0);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // A fixed seed per thread repeats the same choices on each run, although the
            // interleaving of the threads still varies.
            std::mt19937 random(static_cast<unsigned>(t) * 7919u + 1u);
            auto& mine = live[t];
            for (int i = 0; i < itemsPerThread; ++i) {
                auto* item = new TestItem(registry, static_cast<int>(random() % contents));
                item->AddDependency(material);
                item->Update();
                item->Dirty(); // as if built, so the next change drops the links
                mine.push_back(item);
                // About a quarter of the rounds refill an item, a quarter remove one, and the
                // others just add one.
                const unsigned action = random() % 4;
                if (action == 0 && !mine.empty()) {
                    // The victim comes from the thread's own list, so no two threads call methods
                    // on the same item directly. They meet through the registry, the sharing
                    // chains and the common material.
                    TestItem* victim = mine[random() % mine.size()];
                    victim->SetContent(static_cast<int>(random() % contents));
                    // The item was marked as built, so SetContent dropped its link. It must be
                    // added again exactly once, or the final count of removal calls would not be
                    // 1.
                    victim->AddDependency(material);
                    victim->Update();
                    victim->Dirty();
                } else if (action == 1 && !mine.empty()) {
                    const size_t k = random() % mine.size();
                    mine[k]->RemoveItem();
                    mine.erase(mine.begin() + static_cast<long>(k));
                    ++removedPerThread[t];
                }
            }
        });
    // The per-thread lists may be read after this point because no thread is writing to them any
    // more.
    for (auto& th : pool) th.join();

    // The threads' own records serve as the expected result, independent of the registry's
    // counters.
    size_t liveCount = 0, removedCount = 0;
    std::set<SceneItem*> liveSet;
    for (int t = 0; t < threads; ++t) {
        liveCount += live[t].size();
        removedCount += static_cast<size_t>(removedPerThread[t]);
        liveSet.insert(live[t].begin(), live[t].end());
    }

    size_t members = 0, references = 0;
    {
    // The checks below walk the lists, so the lock covers this whole block. An ASSERT that fails
    // returns from the test, and the guard then releases the mutex.
    Locked lock(registry);
    EXPECT_EQ(registry->NumItems(), liveCount);
    EXPECT_EQ(registry->NumRemoved(), removedCount);

    size_t walked = 0;
    SceneItem* previous = nullptr;
    for (SceneItem* i = registry->FirstItem(); i != nullptr; i = i->NextItem(), ++walked) {
        // Checks the backward link against the item visited before, so a break in either direction
        // of the list is found.
        ASSERT_EQ(i->PrevItem(), previous);
        ASSERT_TRUE(liveSet.count(i));
        ASSERT_TRUE(i->Active());
        previous = i;
    }
    EXPECT_EQ(walked, liveCount);
    size_t walkedRemoved = 0;
    // Removed items hang in a list of their own, reached through the same NextItem link.
    for (SceneItem* i = registry->FreeItem(); i != nullptr; i = i->NextItem(), ++walkedRemoved) ASSERT_FALSE(i->Active());
    EXPECT_EQ(walkedRemoved, removedCount);

    for (SceneItemReference* r = registry->FirstReference(); r != nullptr; r = r->NextReference(), ++references) {
        auto* representative = dynamic_cast<TestItem*>(r->GetItem());
        ASSERT_NE(representative, nullptr);
        ASSERT_EQ(representative->PrevSharer(), nullptr);
        // The record must be filed under the current hash of its representative, which guards
        // against a refill that moved the item but not the record.
        EXPECT_EQ(r->Hash(), representative->GetHash());
        // Concurrent refills may split a content into two groups (never mix
        // two contents in one), so the lookup may answer either of them.
        SceneItemReference* found = registry->FindReference(representative);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(static_cast<TestItem*>(found->GetItem())->Content(), representative->Content());
        size_t length = 0;
        SceneItem* prev = nullptr;
        for (SceneItem* i = representative; i != nullptr; i = i->NextSharer(), ++length) {
            // Each member must point back to this record, link to its predecessor and hold the
            // representative's content, so a wrongly joined item is caught at the place where it
            // sits.
            ASSERT_EQ(i->Reference(), r);
            ASSERT_EQ(i->PrevSharer(), prev);
            ASSERT_EQ(static_cast<TestItem*>(i)->Content(), representative->Content());
            prev = i;
        }
        EXPECT_EQ(length, r->Count());
        // Adds up the group sizes. As each member was seen to point to its own group's record, a
        // total equal to the live count leaves no item out and counts none twice.
        members += length;
    }
    }
    EXPECT_EQ(references, registry->NumReferences());
    EXPECT_EQ(members, liveCount) << "every live item is in exactly one group";

    // Removing the shared dependency reaches every live dependent exactly once.
    material->RemoveItem();
    for (SceneItem* i : liveSet) {
        auto* item = static_cast<TestItem*>(i);
        EXPECT_EQ(item->dependencyRemovedCalls.load(), 1);
        // Each live item was last marked as built, which cleared this flag, so the mark found here
        // comes from removing the material.
        EXPECT_TRUE(item->CheckDependencyDirty());
    }
    scene.PurgeHash();
    EXPECT_EQ(registry->NumRemoved(), 0u);
}

} // namespace
