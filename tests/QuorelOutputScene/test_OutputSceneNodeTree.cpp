/*
 * Tests node prototypes at three levels: how one packs its values, how whole trees hash and
 * compare, and what a build makes of them in a node graph. The storage tests read records back by
 * index through ValueAt. The build tests share a fixture that holds a tree and a node list. They
 * record prototypes, values and links first, call Build, and then inspect the resulting nodes
 * through the Testing helpers and their journal of graph calls. Prototypes stand for nodes by path
 * and index, so node pointers have to be fetched after a build and fetched again after the next
 * one.
 */
#include "QuorelOutputScene/OutputSceneNodeTree.h"

#include "QuorelSDK/QuorelSDK.h"

#include "NodeGraphTest.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace Quorel;
using Prototype = OutputSceneNodePrototype;

namespace {

// ---- storage ---------------------------------------------------------------------------

struct StoredValue {
    // Copy of the bytes GetValue reports, zero padding included, so a bool reads back as 1, 0, 0,
    // 0.
    std::vector<uint8_t> bytes;
    PinId pin = P_UNKNOWN;
    AttributeId attribute = A_UNKNOWN;
    AttributeType type = AT_UNKNOWN;
    unsigned count = 0;
    std::string pinName;
    // The pointer GetValue returned, kept beside the copy so that tests can measure the distance
    // between two records. Null when the index is past the last record.
    void const* data = nullptr;
};

// Gathers GetValue's out parameters into one object. An index past the end yields null data, no
// bytes and AT_UNKNOWN, which tests use to probe the end of the list.
StoredValue ValueAt(Prototype const& prototype, unsigned i)
{
    StoredValue out;
    unsigned size = 0;
    out.data = prototype.GetValue(i, out.pinName, out.pin, out.attribute, out.type, out.count, size);
    if (out.data) out.bytes.assign(static_cast<uint8_t const*>(out.data), static_cast<uint8_t const*>(out.data) + size);
    return out;
}

TEST(NodePrototypeStorage, ValuesTakeWholeWordsWithTheirOwnBytesOnly)
{
    Prototype prototype(0, "/mat/tex", NT_TEX_ADD, false);
    // Bytes beyond a value's own are never copied from the caller.
    const uint8_t boolWithGarbage[4] = {1, 0xAA, 0xAA, 0xAA};
    const int samples = 64;
    // One text, so it ends at the first zero: five letters and a terminator are 6 bytes, padded to
    // 8. X and Y lie behind the terminator and must not show up in the padding.
    const char text[] = "abcde\0XY";
    // Two texts back to back: "ab" takes 3 bytes and "cde" takes 4, 7 in all, padded to 8. The
    // count of 2 tells where to stop, so Z is not stored.
    const char twoTexts[] = "ab\0cde\0Z";
    prototype.AddValue(boolWithGarbage, P_ALPHA_CHANNEL, A_UNKNOWN, AT_BOOL, 1);
    prototype.AddValue(&samples, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
    prototype.AddNamedValue(text, "label", AT_STRING, 1);
    prototype.AddValue(twoTexts, P_UNKNOWN, A_MATERIAL_NAMES, AT_STRING, 2);

    ASSERT_EQ(prototype.GetValueCount(), 4u);
    const StoredValue flag = ValueAt(prototype, 0);
    const StoredValue number = ValueAt(prototype, 1);
    const StoredValue names = ValueAt(prototype, 2);
    const StoredValue label = ValueAt(prototype, 3);
    EXPECT_EQ(flag.bytes, (std::vector<uint8_t>{1, 0, 0, 0}));
    // The bool fills a whole word, so the int starts 4 bytes further on. Both records lie in one
    // block in the order they were added.
    EXPECT_EQ(static_cast<uint8_t const*>(number.data), static_cast<uint8_t const*>(flag.data) + 4);
    EXPECT_EQ(number.bytes, BytesOf(samples));
    EXPECT_EQ(names.bytes, (std::vector<uint8_t>{'a', 'b', 0, 'c', 'd', 'e', 0, 0}));
    EXPECT_EQ(names.count, 2u);
    EXPECT_EQ(names.attribute, A_MATERIAL_NAMES);
    // Named values come after the id-keyed ones and carry no ids.
    EXPECT_EQ(label.bytes, (std::vector<uint8_t>{'a', 'b', 'c', 'd', 'e', 0, 0, 0}));
    EXPECT_EQ(label.pinName, "label");
    EXPECT_EQ(label.pin, P_UNKNOWN);
    EXPECT_TRUE(ValueAt(prototype, 1).pinName.empty());
    // Four records use indices 0 to 3, so 4 is the first index past the end.
    EXPECT_EQ(ValueAt(prototype, 4).data, nullptr);
    EXPECT_EQ(ValueAt(prototype, 4).type, AT_UNKNOWN);
}

// Ids decide which record is meant, type and count whether it may be written. Equal ids with equal
// type and count overwrite, equal ids with another type or count return false and leave the bytes
// alone, and new ids append.
TEST(NodePrototypeStorage, SetValueOverwritesAMatchRefusesAMismatchAndAppendsOtherwise)
{
    Prototype prototype(0, "/n", NT_MAT_COMPOSITE, false);
    const int one = 1, two = 2, five = 5;
    const float half = 0.5f;
    // All three records share P_UNKNOWN as pin, so a lookup that compared the pin alone would hit
    // the first one. The attribute id has to match as well.
    prototype.AddValue(&one, P_UNKNOWN, A_INDEX, AT_INT, 1);
    prototype.AddValue(&one, P_UNKNOWN, A_MATERIAL_COUNT, AT_INT, 1);
    prototype.AddValue(&half, P_UNKNOWN, A_VALUE, AT_FLOAT, 1);

    // Only the record with the same ids changes, in place.
    EXPECT_TRUE(prototype.SetValue(&five, P_UNKNOWN, A_MATERIAL_COUNT, AT_INT, 1));
    EXPECT_EQ(ValueAt(prototype, 0).bytes, BytesOf(one));
    EXPECT_EQ(ValueAt(prototype, 1).bytes, BytesOf(five));
    // Still 4 bytes apart, so the overwrite neither moved nor enlarged the record.
    EXPECT_EQ(ValueAt(prototype, 1).data, static_cast<uint8_t const*>(ValueAt(prototype, 0).data) + 4);
    EXPECT_EQ(ValueAt(prototype, 2).bytes, BytesOf(half));

    EXPECT_FALSE(prototype.SetValue(&half, P_UNKNOWN, A_MATERIAL_COUNT, AT_FLOAT, 1)) << "type differs";
    EXPECT_FALSE(prototype.SetValue(&five, P_UNKNOWN, A_MATERIAL_COUNT, AT_INT, 2)) << "count differs";
    EXPECT_EQ(ValueAt(prototype, 1).bytes, BytesOf(five));

    // No record has this pin yet, so the call appends a fourth one at index 3 and returns true
    // just as an overwrite does.
    EXPECT_TRUE(prototype.SetValue(&two, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1));
    EXPECT_EQ(prototype.GetValueCount(), 4u);
    EXPECT_EQ(ValueAt(prototype, 3).pin, P_MAX_SAMPLES);

    // Names follow the same rule as ids: the first call appends, the second overwrites, the third
    // is refused for its type. The count therefore rises once, from 4 to 5.
    EXPECT_TRUE(prototype.SetNamedValue(&two, "pin", AT_INT, 1));
    EXPECT_TRUE(prototype.SetNamedValue(&five, "pin", AT_INT, 1));
    EXPECT_FALSE(prototype.SetNamedValue(&half, "pin", AT_FLOAT, 1));
    EXPECT_EQ(prototype.GetValueCount(), 5u);
    EXPECT_EQ(ValueAt(prototype, 4).bytes, BytesOf(five));
}

// Texts are the exception to writing in place, since a new text may need another number of words.
// "ab" fits in one word, while the long text has 18 letters and a terminator, 19 bytes. The int
// stored behind it must survive both the growth and the later shrinking.
TEST(NodePrototypeStorage, ALongerTextKeepsEveryOtherValueWhole)
{
    Prototype prototype(0, "/n", NT_STRING, false);
    const int after = 7;
    prototype.AddValue("ab", P_UNKNOWN, A_VALUE, AT_STRING, 1);
    prototype.AddValue(&after, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
    EXPECT_TRUE(prototype.SetValue("a much longer text", P_UNKNOWN, A_VALUE, AT_STRING, 1));
    EXPECT_STREQ(static_cast<char const*>(ValueAt(prototype, 0).data), "a much longer text");
    // Read again by index, because the index is what stays valid here; the address may differ once
    // the text in front has grown.
    EXPECT_EQ(ValueAt(prototype, 1).bytes, BytesOf(after));
    EXPECT_TRUE(prototype.SetValue("xy", P_UNKNOWN, A_VALUE, AT_STRING, 1));
    // Two letters and a terminator are padded to 4 bytes, so the reported size shrinks with the
    // text and nothing of the longer one is left in it.
    EXPECT_EQ(ValueAt(prototype, 0).bytes, (std::vector<uint8_t>{'x', 'y', 0, 0}));
}

// Each row breaks one condition, and every way of adding a value is tried on it. Which calls
// refuse a row depends on which arguments they take, hence the differing expected counts below.
TEST(NodePrototypeStorage, RefusesValuesThatAreNone)
{
    const int value = 3;
    const struct {
        char const* name;
        void const* data;
        PinId pin;
        AttributeType type;
        unsigned count;
    } cases[] = {
        {"null data", nullptr, P_MAX_SAMPLES, AT_INT, 1},
        {"unknown type", &value, P_MAX_SAMPLES, AT_UNKNOWN, 1},
        {"no type of that number", &value, P_MAX_SAMPLES, static_cast<AttributeType>(99), 1},
        {"no element", &value, P_MAX_SAMPLES, AT_INT, 0},
        {"pin id beyond 12 bits", &value, static_cast<PinId>(0x1000), AT_INT, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Prototype prototype(0, "/n", NT_INT, false);
        prototype.AddValue(c.data, c.pin, A_UNKNOWN, c.type, c.count);
        // The same number is tried as an attribute id, so the last row checks the id limit for
        // both kinds: 12 bits end at 0xFFF, and 0x1000 is the first id beyond.
        prototype.AddValue(c.data, P_UNKNOWN, static_cast<AttributeId>(c.pin), c.type, c.count);
        EXPECT_FALSE(prototype.SetValue(c.data, c.pin, A_UNKNOWN, c.type, c.count));
        EXPECT_EQ(prototype.GetValueCount(), 0u);
        prototype.AddNamedValue(c.data, "value", c.type, c.count);
        // The row with the oversized pin has good data, type and count, so it is stored once its
        // id no longer matters. The other four rows use P_MAX_SAMPLES and fail for reasons that
        // hold for names too.
        EXPECT_EQ(prototype.GetValueCount(), c.pin == P_MAX_SAMPLES ? 0u : 1u) << "names need no id";
        prototype.AddDynamic(c.data, NT_FLOAT, c.type);
        // AddDynamic takes neither a pin nor a count, so the rows "no element" and "pin id beyond
        // 12 bits" are valid here and store one entry. Null data and the two bad types are still
        // refused.
        EXPECT_EQ(prototype.GetDynamicCount(), c.type == AT_INT && c.data != nullptr ? 1u : 0u);
    }
    Prototype prototype(0, "/n", NT_INT, false);
    // A null target is refused by both forms, the one that takes a pin id and the one that takes a
    // pin text.
    EXPECT_FALSE(prototype.AddNodeOutput(nullptr, P_TEXTURE1));
    EXPECT_FALSE(prototype.AddNodeOutput(nullptr, std::string("texture1")));
}

TEST(NodePrototypeStorage, DynamicValuesKeepPinOrder)
{
    Prototype prototype(0, "/gradient", NT_TEX_GRADIENT, true);
    const float position = 0.3f;
    const QuorelVec::Vec3<float> color(1, 0, 0);
    prototype.AddDynamic(&position, NT_FLOAT, AT_FLOAT);
    // NT_UNKNOWN is a legal node type for a dynamic value and is kept with it. Such an entry holds
    // its place in the order, which matters because a build assigns dynamic pins by position.
    prototype.AddDynamic(&color, NT_UNKNOWN, AT_FLOAT3);
    ASSERT_EQ(prototype.GetDynamicCount(), 2u);
    NodeType nodeType;
    AttributeType type;
    unsigned size;
    // Fills the three out parameters checked below; they hold no value before this call.
    EXPECT_EQ(std::memcmp(prototype.GetDynamic(1, nodeType, type, size), &color, sizeof color), 0);
    EXPECT_EQ(nodeType, NT_UNKNOWN);
    EXPECT_EQ(type, AT_FLOAT3);
    // Three floats of 4 bytes each.
    EXPECT_EQ(size, 12u);
    // Two entries use indices 0 and 1, so index 2 gives null.
    EXPECT_EQ(prototype.GetDynamic(2, nodeType, type, size), nullptr);
}

TEST(NodePrototypeStorage, NameIsThePathsLastElement)
{
    EXPECT_EQ(Prototype(0, "/world/mat/diffuse", NT_MAT_DIFFUSE, false).GetNodeName(), "diffuse");
    // A path without a slash is its own last element.
    EXPECT_EQ(Prototype(0, "diffuse", NT_MAT_DIFFUSE, false).GetNodeName(), "diffuse");
    // This form takes the node type as a text instead of an id. "SwitchSelector" is no SDK node
    // type, so GetNodeType answers NT_UNKNOWN.
    EXPECT_EQ(Prototype(3, "/a/switch", "SwitchSelector", false).GetNodeType(), NT_UNKNOWN);
    EXPECT_EQ(fileNameFromFilePath("dir/sub/file.png"), "file.png");
    EXPECT_EQ(fileNameFromFilePath("file.png"), "file.png");

    std::string file, package;
    // The first "::" separates the package from the file. A later one belongs to the file name,
    // which is why "a::b.png" stays whole.
    ApiFilePath path = ApiFilePathFromString("scene.qpak::tex/a::b.png", file, package);
    EXPECT_STREQ(path.package, "scene.qpak");
    EXPECT_STREQ(path.fileName, "tex/a::b.png");
    // Without a separator the whole text is the file name, and the package is an empty string
    // rather than null.
    path = ApiFilePathFromString("tex/a.png", file, package);
    EXPECT_STREQ(path.package, "");
    EXPECT_STREQ(path.fileName, "tex/a.png");
}

// ---- trees ------------------------------------------------------------------------------

TEST(NodeTree, AddingAPathAgainReusesItsPrototypeEmptied)
{
    OutputSceneNodeTree tree(nullptr);
    const int value = 4;
    Prototype* texture = tree.AddNode("/mat/tex", NT_TEX_ADD, false);
    Prototype* consumer = tree.AddNode("/mat/out", NT_MAT_DIFFUSE, false);
    texture->AddValue(&value, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
    texture->SetNodeOSLCode("shader s() {}");
    EXPECT_TRUE(texture->AddNodeOutput(consumer, P_DIFFUSE));

    Prototype* again = tree.AddNode("/mat/tex", NT_TEX_RGB, false);
    // The same object comes back under its old index. Pointers held elsewhere stay usable, and the
    // slots of the other prototypes do not shift.
    EXPECT_EQ(again, texture);
    EXPECT_EQ(again->NodeIndex(), 0u);
    EXPECT_EQ(again->GetValueCount(), 0u);
    EXPECT_EQ(again->GetNodeType(), NT_TEX_RGB) << "a network may give the path another node type";
    EXPECT_EQ(tree.GetNodePrototype("/mat/out")->NodeIndex(), 1u);
    EXPECT_EQ(tree.GetNodePrototype("/mat/none"), nullptr);

    std::vector<Prototype*> found;
    // FindNodes appends to the vector instead of clearing it, and an empty name does not filter.
    // The first call adds the consumer, the second the texture, and the third matches the type but
    // not the name, so it adds nothing.
    tree.FindNodes(found, NT_MAT_DIFFUSE, "");
    tree.FindNodes(found, NT_TEX_RGB, "tex");
    tree.FindNodes(found, NT_TEX_RGB, "other");
    EXPECT_EQ(found, (std::vector<Prototype*>{consumer, texture}));

    // The path "/mat" was not added before, so SetRootNode creates the prototype as well as
    // marking it.
    Prototype* root = tree.SetRootNode("/mat", NT_UNKNOWN);
    EXPECT_TRUE(tree.IsRootNode(root));
    EXPECT_FALSE(tree.IsRootNode(consumer));
    EXPECT_FALSE(tree.IsRootNode(nullptr));
    tree.Clear();
    EXPECT_EQ(tree.GetNodePrototype("/mat/tex"), nullptr);
    // Clearing drops the root along with the paths. The old pointer is only compared here.
    EXPECT_FALSE(tree.IsRootNode(root));
    EXPECT_EQ(tree.AddNode("/mat/tex", NT_TEX_ADD, false)->NodeIndex(), 0u) << "a cleared tree starts over";
    tree.Purge();
}

// ---- hashes -------------------------------------------------------------------------------

// A small network: two textures feeding a diffuse material, the material
// and a medium at the root.
void FillNetwork(OutputSceneNodeTree& tree, std::string const& material = "/m")
{
    const int samples = 16;
    const float weight = 0.25f;
    Prototype* a = tree.AddNode(material + "/a", NT_TEX_ADD, false);
    Prototype* b = tree.AddNode(material + "/b", NT_TEX_RGB, false);
    Prototype* diffuse = tree.AddNode(material + "/diffuse", NT_MAT_DIFFUSE, false);
    Prototype* medium = tree.AddNode(material + "/medium", NT_MED_ABSORPTION, false);
    // The root sits at the material's own path and has no node type; it is the target that the
    // diffuse material and the medium link to.
    Prototype* root = tree.SetRootNode(material, NT_UNKNOWN);
    a->AddValue(&samples, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
    b->AddNamedValue(&weight, "weight", AT_FLOAT, 1);
    b->AddDynamic(&weight, NT_FLOAT, AT_FLOAT);
    // A link is recorded at its source and names the consumer and the pin. Together they form a
    // chain, b into a and a into diffuse, so a change at b lies two links away from the material.
    a->AddNodeOutput(diffuse, P_DIFFUSE);
    b->AddNodeOutput(a, P_TEXTURE1);
    diffuse->AddNodeOutput(root, P_MATERIAL1);
    medium->AddNodeOutput(root, P_MEDIUM);
    tree.SetRootMaterial("material", diffuse);
    tree.SetRootMedium("medium", medium);
}

TEST(NodeTreeHash, EqualNetworksAreEqualAndEveryBuiltDifferenceCounts)
{
    OutputSceneNodeTree base(nullptr);
    FillNetwork(base);
    const SceneHashValue hash = base.GetHash();

    const struct {
        char const* name;
        // Applied to a freshly filled network, so each row differs from the base by its own change
        // and nothing carries over from the row before.
        std::function<void(OutputSceneNodeTree&)> change;
        // False marks what is not content: names and versions may change without changing the hash
        // or the comparison.
        bool differs;
    } cases[] = {
        {"nothing", [](OutputSceneNodeTree&) {}, false},
        {"node name", [](OutputSceneNodeTree& t) { t.GetNodePrototype("/m/a")->SetNodeName("renamed"); }, false},
        {"version", [](OutputSceneNodeTree& t) { t.GetNodePrototype("/m/a")->SetNodeVersion(1, 2, 3, 4); }, false},
        {"value", [](OutputSceneNodeTree& t) {
             // The network stores 16, so the type, ids and size stay the same and the value's
             // bytes alone differ.
             const int other = 17;
             t.GetNodePrototype("/m/a")->SetValue(&other, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
         }, true},
        {"node type", [](OutputSceneNodeTree& t) { t.AddNode("/m/extra", NT_TEX_RGB, false); }, true},
        {"named value pin name", [](OutputSceneNodeTree& t) {
             // Adding the path again empties b, so its value, its dynamic value and its link are
             // recorded anew. What remains different is the pin name "other" in place of "weight".
             Prototype* b = t.AddNode("/m/b", NT_TEX_RGB, false);
             const float weight = 0.25f;
             b->AddNamedValue(&weight, "other", AT_FLOAT, 1);
             b->AddDynamic(&weight, NT_FLOAT, AT_FLOAT);
             b->AddNodeOutput(t.GetNodePrototype("/m/a"), P_TEXTURE1);
         }, true},
        {"dynamic value node type", [](OutputSceneNodeTree& t) {
             Prototype* b = t.AddNode("/m/b", NT_TEX_RGB, false);
             const float weight = 0.25f;
             b->AddNamedValue(&weight, "weight", AT_FLOAT, 1);
             // The bytes and AT_FLOAT are as in the base; just the node type that goes with the
             // value has changed from NT_FLOAT.
             b->AddDynamic(&weight, NT_TEX_FLOAT, AT_FLOAT);
             b->AddNodeOutput(t.GetNodePrototype("/m/a"), P_TEXTURE1);
         }, true},
        {"OSL code", [](OutputSceneNodeTree& t) { t.GetNodePrototype("/m/a")->SetNodeOSLCode("shader x() {}"); }, true},
        {"link target", [](OutputSceneNodeTree& t) {
             Prototype* b = t.GetNodePrototype("/m/b");
             // Drops the link to a first, so that one link is compared with one link and the
             // target is what differs.
             b->ClearOutputs();
             b->AddNodeOutput(t.GetNodePrototype("/m/diffuse"), P_TEXTURE1);
         }, true},
        {"link pin", [](OutputSceneNodeTree& t) {
             Prototype* b = t.GetNodePrototype("/m/b");
             b->ClearOutputs();
             // The target is still a; the pin moves from P_TEXTURE1 to P_TEXTURE2.
             b->AddNodeOutput(t.GetNodePrototype("/m/a"), P_TEXTURE2);
         }, true},
        {"link pin name", [](OutputSceneNodeTree& t) {
             Prototype* a = t.GetNodePrototype("/m/a");
             a->SetNodeOSLCode("");
             Prototype* b = t.GetNodePrototype("/m/b");
             b->ClearOutputs();
             t.GetNodePrototype("/m/diffuse")->SetNodeOSLCode("shader d() {}");
             b->AddNodeOutput(t.GetNodePrototype("/m/diffuse"), std::string("custom"));
         }, true},
        {"root node", [](OutputSceneNodeTree& t) { t.SetRootNode("/m/diffuse", NT_MAT_DIFFUSE); }, true},
        {"root material", [](OutputSceneNodeTree& t) { t.SetRootMaterial("m", t.GetNodePrototype("/m/a")); }, true},
        {"root medium", [](OutputSceneNodeTree& t) { t.SetRootMedium("m", nullptr); }, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneNodeTree tree(nullptr);
        FillNetwork(tree);
        c.change(tree);
        EXPECT_EQ(tree.GetHash() != hash, c.differs);
        EXPECT_EQ(tree.IsEqual(&base), !c.differs);
        // Asked in both directions, because a comparison that walked just its own records would
        // miss an extra node held by the other tree.
        EXPECT_EQ(base.IsEqual(&tree), !c.differs);
    }

    // Paths are not content either: the same network under another material.
    OutputSceneNodeTree renamed(nullptr);
    FillNetwork(renamed, "/world/other");
    Prototype* a = renamed.GetNodePrototype("/world/other/a");
    Prototype* b = renamed.GetNodePrototype("/world/other/b");
    EXPECT_EQ(renamed.GetHash(), hash);
    EXPECT_TRUE(renamed.IsEqual(&base));
    // Both prototypes feed a diffuse node, but at different addresses and under different paths.
    // Equal hashes therefore mean that a link counts by neither of them.
    EXPECT_EQ(a->GetHash(), base.GetNodePrototype("/m/a")->GetHash());
    EXPECT_TRUE(a->IsEqual(base.GetNodePrototype("/m/a")));
    EXPECT_FALSE(a->IsEqual(b));
    EXPECT_FALSE(a->IsEqual(nullptr));
    EXPECT_FALSE(base.IsEqual(nullptr));
}

// ---- building ------------------------------------------------------------------------------

class NodeTreeBuild : public NodeGraphTest {
protected:
    OutputSceneNodeTree tree{nullptr};
    // Filled by Build. Slot i belongs to the prototype whose NodeIndex is i, and a slot is null
    // when its prototype was not built.
    NodeList list;

    // Without evaluate, pin values are written unevaluated and a node gets one evaluate call
    // instead. With it, the writes are evaluated themselves and that call is left out. A
    // prototype's own flag can ask for the latter on its node alone.
    void Build(bool evaluate = false) { tree.BuildNodes(list, Graph(), evaluate); }
    // Null both for a path that was never added, since GetNode accepts a null prototype, and for a
    // prototype whose slot stayed empty. The pointer belongs to the list and dies with the next
    // Build.
    ApiNode* Node(char const* path) const { return tree.GetNode(list, tree.GetNodePrototype(path)); }
};

// A kernel feeding a render target: the smallest network that builds two nodes.
void FillKernelNetwork(OutputSceneNodeTree& tree, bool kernelEvaluates)
{
    const int samples = 300;
    const float epsilon = 0.001f;
    // The target is created first because AddNodeOutput needs its prototype, not its path.
    Prototype* target = tree.SetRootNode("/rt/target", NT_RENDERTARGET);
    Prototype* kernel = tree.AddNode("/rt/kernel", NT_KERN_PATHTRACING, kernelEvaluates);
    kernel->AddValue(&samples, P_MAX_SAMPLES, A_UNKNOWN, AT_INT, 1);
    kernel->AddValue(&epsilon, P_RAY_EPSILON, A_UNKNOWN, AT_FLOAT, 1);
    // The pin is given by the text of its id, which resolves to P_KERNEL itself; the next test
    // finds the kernel at that pin.
    kernel->AddNodeOutput(target, std::string("P_KERNEL"));
}

TEST_F(NodeTreeBuild, UnlinkedPrototypesLeaveEmptySlotsButARenderTargetBuilds)
{
    FillKernelNetwork(tree, false);
    // It has no outputs, so it is not built, not even as the tree's root material. The target has
    // no outputs either, but a render target is built regardless.
    Prototype* lonely = tree.AddNode("/rt/lonely", NT_MAT_DIFFUSE, false);
    tree.SetRootMaterial("material", lonely);
    Build();

    // Three prototypes give three slots. The unbuilt one keeps its slot, so NodeIndex remains a
    // valid position in the list.
    ASSERT_EQ(list.nodes.size(), 3u);
    EXPECT_EQ(list.nodes[lonely->NodeIndex()], nullptr);
    // The root material is set but was not built, and no root medium was set at all; both cases
    // answer null.
    EXPECT_EQ(tree.GetMaterialNode(list), nullptr);
    EXPECT_EQ(tree.GetMediumNode(list), nullptr);
    ApiNode* target = tree.GetRootNode(list);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), NT_RENDERTARGET);
    EXPECT_EQ(target->name(), "target");
    // The environment comes from the render-target build, never a default.
    EXPECT_EQ(PinNodeType(target, P_ENVIRONMENT), NT_UNKNOWN);
    EXPECT_EQ(PinNodeType(target, P_VISIBLE_ENVIRONMENT), NT_UNKNOWN);

    ApiNode* kernel = Node("/rt/kernel");
    ASSERT_NE(kernel, nullptr);
    EXPECT_EQ(Testing::pin(target, P_KERNEL)->node, kernel);
    // The pin refers to the kernel without owning it, because the node list is what destroys it.
    EXPECT_FALSE(Testing::pin(target, P_KERNEL)->owned);
    EXPECT_EQ(Testing::pinValue(kernel, P_MAX_SAMPLES)->get<int>(), 300);
    EXPECT_FLOAT_EQ(Testing::pinValue(kernel, P_RAY_EPSILON)->get<float>(), 0.001f);
    EXPECT_EQ(tree.GetNode(list, nullptr), nullptr);
    EXPECT_TRUE(Testing::graphRefusals().empty());
}

TEST_F(NodeTreeBuild, EachNodeIsEvaluatedOnceOrEveryWriteAtOnce)
{
    const struct {
        char const* name;
        bool buildEvaluates;
        // Passed to AddNode for the kernel. It acts on that node alone, so in the last row the
        // target still gets its one evaluate call.
        bool kernelEvaluates;
        // Zero goes together with writes that carry evaluate true; the loop over the writes below
        // checks that one of the two happens, not both.
        size_t kernelEvaluations;
        size_t targetEvaluations;
    } cases[] = {
        {"evaluate off", false, false, 1, 1},
        {"evaluate on", true, false, 0, 0},
        {"the kernel's own flag", false, true, 0, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Testing::resetGraph();
        OutputSceneNodeTree network(nullptr);
        FillKernelNetwork(network, c.kernelEvaluates);
        NodeList built;
        network.BuildNodes(built, Graph(), c.buildEvaluates);
        ApiNode* kernel = network.GetNode(built, network.GetNodePrototype("/rt/kernel"));
        ApiNode* target = network.GetRootNode(built);
        EXPECT_EQ(Calls(kernel, "evaluate").size(), c.kernelEvaluations);
        EXPECT_EQ(Calls(target, "evaluate").size(), c.targetEvaluations);
        const auto writes = Calls(kernel, "setPinValue");
        // The sample count and the ray epsilon, the two values FillKernelNetwork stores on the
        // kernel.
        ASSERT_EQ(writes.size(), 2u);
        for (auto const& write : writes) EXPECT_EQ(write.evaluate, c.kernelEvaluations == 0);
        // The target has no stored values, so its connections to null are what shows its evaluate
        // flag. The link to the kernel is passed over.
        for (auto const& environment : Calls(target, "connectTo"))
            if (environment.value == "null") {
                EXPECT_EQ(environment.evaluate, c.targetEvaluations == 0);
            }
    }
}

TEST_F(NodeTreeBuild, OSLCodeIsSetBeforeAnyValue)
{
    Prototype* shader = tree.AddNode("/m/shader", NT_TEX_OSL, false);
    Prototype* consumer = tree.AddNode("/m/add", NT_TEX_ADD, false);
    const int inputs = 2;
    shader->SetNodeOSLCode("shader s(float scale = 1) {}");
    shader->AddValue(&inputs, P_UNKNOWN, A_PIN_COUNT, AT_INT, 1);
    shader->AddNodeOutput(consumer, P_TEXTURE1);
    Build();
    ApiNode* node = Node("/m/shader");
    std::vector<Testing::GraphJournalEntry> writes;
    // Attribute writes and pin writes are gathered together in journal order, so the position in
    // the vector is the order in which the node received them.
    for (auto const& entry : Testing::graphJournal())
        if (entry.item == node && (entry.op == "set" || entry.op == "setPinValue")) writes.push_back(entry);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].attribute, A_SHADER_CODE);
    // Evaluated at once, although Build runs with evaluate off.
    EXPECT_TRUE(writes[0].evaluate);
    EXPECT_EQ(writes[1].attribute, A_PIN_COUNT);
    EXPECT_EQ(Testing::attribute(node, A_SHADER_CODE)->text(), "shader s(float scale = 1) {}");
}

TEST_F(NodeTreeBuild, OldNodesDieOnlyAfterTheNewNetworkIsConnected)
{
    FillKernelNetwork(tree, false);
    Build();
    // Copied because the second build replaces the list's pointers. The old nodes are gone by
    // then, so these serve as keys for isLive and are not dereferenced.
    const std::vector<ApiNode*> first = list.nodes;
    // Leaves the second build alone in the journal, so the positions compared below belong to one
    // rebuild.
    Testing::clearGraphJournal();
    Build();

    ASSERT_EQ(list.nodes.size(), 2u);
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FALSE(Testing::isLive(first[i]));
        EXPECT_TRUE(Testing::isLive(list.nodes[i]));
        // The old nodes still exist while the new ones are created, so no address can be reused.
        EXPECT_NE(first[i], list.nodes[i]);
    }
    // SIZE_MAX stands for "no destroy seen yet", so that the first destroy is kept and later ones
    // do not replace it.
    size_t lastConnect = 0, firstDestroy = SIZE_MAX;
    const auto journal = Testing::graphJournal();
    for (size_t i = 0; i < journal.size(); ++i) {
        // Connections to null empty a pin and say nothing about the new network being linked, so
        // they do not count.
        if (journal[i].op == "connectTo" && journal[i].value != "null") lastConnect = i;
        if (journal[i].op == "destroy" && firstDestroy == SIZE_MAX) firstDestroy = i;
    }
    EXPECT_LT(lastConnect, firstDestroy);

    // The list destroys its nodes with itself; a moved-from list has none.
    const std::vector<ApiNode*> second = list.nodes;
    NodeList moved(std::move(list));
    EXPECT_TRUE(list.nodes.empty());
    NodeList assigned;
    assigned = std::move(moved);
    // Ownership went through two moves, and neither destroyed a node or left it with two owners.
    for (ApiNode* node : second) EXPECT_TRUE(Testing::isLive(node));
    // Assigning over a list destroys the nodes it held, the same as its destructor would.
    assigned = NodeList();
    for (ApiNode* node : second) EXPECT_FALSE(Testing::isLive(node));
}

TEST_F(NodeTreeBuild, NothingIsBuiltWithoutTheSDK)
{
    FillKernelNetwork(tree, false);
    Build();
    const std::vector<ApiNode*> built = list.nodes;
    Testing::setSharedStarted(false);
    Build();
    // The second Build returned without touching the list: same slots, same pointers, and the old
    // nodes were not cleared first.
    EXPECT_EQ(list.nodes, built);
    { NodeList dropped(std::move(list)); }
    // Testing keeps this flag outside the fixture's tree and list, so the test puts it back
    // itself.
    Testing::setSharedStarted(true);
    for (ApiNode* node : built) EXPECT_TRUE(Testing::isLive(node)) << "never destroyed without the SDK";
}

TEST_F(NodeTreeBuild, TileSetsTakeTheirGridAndAnEmptyPathForAMissingTile)
{
    TemporaryFolder folder;
    folder.WriteFile("wood.1001.png", "");
    // Tile 1002 is left out on purpose, which makes a gap inside the row.
    folder.WriteFile("wood.1003.png", "");
    const std::string pattern = folder.Path() + "/wood.<UDIM>.png";
    // Contradicts the files in the folder, so it would be noticed if it reached the node.
    const QuorelVec::Vec2<int> stale(9, 9);
    Prototype* tiles = tree.AddNode("/m/tiles", NT_TEX_IMAGE_TILES, false);
    Prototype* consumer = tree.AddNode("/m/add", NT_TEX_ADD, false);
    tiles->AddValue(&stale, P_UNKNOWN, A_GRID_SIZE, AT_INT2, 1);
    tiles->AddValue(pattern.c_str(), P_UNKNOWN, A_FILENAME, AT_FILENAME, 1);
    tiles->AddNodeOutput(consumer, P_TEXTURE1);
    Build();

    ApiNode* node = Node("/m/tiles");
    // The node is named after the last part of its file pattern rather than after its path, which
    // would give "tiles".
    EXPECT_EQ(node->name(), "wood.<UDIM>.png");
    // UDIM numbers count from 1001 with ten tiles to a row. 1001 and 1003 are columns 0 and 2 of
    // the first row, so the grid must be 3 wide and 1 high.
    EXPECT_EQ(Testing::attribute(node, A_GRID_SIZE)->get<QuorelVec::Vec2<int>>(), QuorelVec::Vec2<int>(3, 1));
    // One entry per grid cell. The empty text holds the place of 1002; without it the file for
    // 1003 would slide into the second cell.
    EXPECT_EQ(Testing::attribute(node, A_FILENAME)->texts(),
              (std::vector<std::string>{folder.Path() + "/wood.1001.png", "", folder.Path() + "/wood.1003.png"}));
    // The two writes are the computed grid and the list of files.
    EXPECT_EQ(Calls(node, "set").size(), 2u) << "the stored grid size is not written";
}

TEST_F(NodeTreeBuild, PackagedFilesNameTheNodeAndSetThePackage)
{
    Prototype* image = tree.AddNode("/m/image", NT_TEX_IMAGE, false);
    Prototype* consumer = tree.AddNode("/m/add", NT_TEX_ADD, false);
    image->AddValue("scene.qpak::maps/wood.png", P_UNKNOWN, A_FILENAME, AT_FILENAME, 1);
    image->AddNodeOutput(consumer, P_TEXTURE1);
    Build();
    ApiNode* node = Node("/m/image");
    // Taken from the file inside the package: neither the package nor the folder "maps" appears in
    // the name.
    EXPECT_EQ(node->name(), "wood.png");
    EXPECT_EQ(Testing::attribute(node, A_PACKAGE)->text(), "scene.qpak");
    EXPECT_EQ(Testing::attribute(node, A_FILENAME)->text(), "maps/wood.png");
    // The first attribute write is the package, so it is in place before the file name is written.
    EXPECT_FALSE(Calls(node, "set").front().evaluate) << "the package is set unevaluated";
}

// ---- links -------------------------------------------------------------------------------

TEST_F(NodeTreeBuild, LinksByPinTextReachTheirPins)
{
    const int ten = 10;
    Prototype* group = tree.AddNode("/g/group", NT_GEO_GROUP, false);
    // Gives the group ten dynamic pins, one for each text from node0 to node9.
    group->AddValue(&ten, P_UNKNOWN, A_PIN_COUNT, AT_INT, 1);
    // The group needs an output of its own; without one it would stay unbuilt and there would be
    // no pins to look at.
    group->AddNodeOutput(tree.SetRootNode("/g/target", NT_RENDERTARGET), P_MESH);
    std::vector<Prototype*> sources;
    for (int i = 0; i < 10; ++i) {
        sources.push_back(tree.AddNode("/g/mesh" + std::to_string(i), NT_GEO_MESH, false));
        EXPECT_TRUE(sources.back()->AddNodeOutput(group, "node" + std::to_string(i)));
    }
    Build();
    ApiNode* built = Node("/g/group");
    // Dynamic pins are numbered behind the static ones, so text node<i> is pin first + i: node0 is
    // pin first, node9 is pin first + 9.
    const uint32_t first = built->staticPinCount();
    ASSERT_EQ(built->dynPinCount(), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(Testing::pinIx(built, first + i)->node, tree.GetNode(list, sources[i])) << "node" << i;

    // Layer texts count from 1 and stop at 9.
    tree.ClearOutputs();
    group->AddNodeOutput(tree.GetNodePrototype("/g/target"), P_MESH);
    for (int i = 1; i <= 9; ++i) EXPECT_TRUE(sources[i]->AddNodeOutput(group, "Layer_" + std::to_string(i)));
    // Texts take a single digit. Layer_0 lies below the first layer, and Layer_10 and node10 have
    // two digits; all three are refused when the link is recorded, not at the build.
    EXPECT_FALSE(sources[0]->AddNodeOutput(group, std::string("Layer_0")));
    EXPECT_FALSE(sources[0]->AddNodeOutput(group, std::string("Layer_10")));
    EXPECT_FALSE(sources[0]->AddNodeOutput(group, std::string("node10")));
    Build();
    // Fetched again because the rebuild destroyed the previous group. The static pin count belongs
    // to the node type, so first is still right.
    built = Node("/g/group");
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(Testing::pinIx(built, first + i - 1)->node, tree.GetNode(list, sources[i])) << "Layer_" << i;
}

TEST_F(NodeTreeBuild, MaterialTextsSetTheMaterialCountAndNameTheirDynamicPins)
{
    Prototype* composite = tree.AddNode("/m/composite", NT_MAT_COMPOSITE, false);
    Prototype* mask = tree.AddNode("/m/mask", NT_TEX_RGB, false);
    Prototype* material = tree.AddNode("/m/material", NT_MAT_DIFFUSE, false);
    composite->AddNodeOutput(tree.SetRootNode("/m", NT_UNKNOWN), P_MATERIAL1);
    // Besides recording the link, this text writes A_MATERIAL_COUNT on the target: 1 here, then 2
    // for the next link.
    EXPECT_TRUE(material->AddNodeOutput(composite, std::string("Material_1")));
    EXPECT_TRUE(mask->AddNodeOutput(composite, std::string("Material_2_mask")));
    // Refused, and it leaves the count alone, which is still 2 below.
    EXPECT_FALSE(material->AddNodeOutput(composite, std::string("Material_0")));
    StoredValue count = ValueAt(*composite, 0);
    EXPECT_EQ(count.attribute, A_MATERIAL_COUNT);
    EXPECT_EQ(count.bytes, BytesOf(2)) << "the last material link recorded";
    // The second count replaced the first instead of being added behind it.
    EXPECT_EQ(composite->GetValueCount(), 1u);
    Build();

    ApiNode* built = Node("/m/composite");
    const uint32_t first = built->staticPinCount();
    EXPECT_EQ(Testing::pinIx(built, first + 1)->node, Node("/m/material")) << "material 1 at dynamic pin 1";
    // Pin 0 comes before the materials, and each material then takes three pins. Mask n is at 3n -
    // 1, so mask 1 is at 2 and mask 2 at 5.
    EXPECT_EQ(Testing::pinIx(built, first + 5)->node, Node("/m/mask")) << "mask 2 at dynamic pin 5 (0x10005)";
}

TEST_F(NodeTreeBuild, UnknownPinsAreReportedWithTheTargetsTypeAndName)
{
    Prototype* add = tree.AddNode("/m/add", NT_TEX_ADD, false);
    Prototype* osl = tree.AddNode("/m/osl", NT_TEX_OSL, false);
    Prototype* source = tree.AddNode("/m/source", NT_TEX_RGB, false);
    add->AddNodeOutput(tree.SetRootNode("/m", NT_UNKNOWN), P_MATERIAL1);
    // Gives the OSL node an output so that it is built and its unknown pin can be reported.
    osl->AddNodeOutput(add, P_TEXTURE2);
    osl->SetNodeOSLCode("shader s() {}");
    // Resolves to P_FALLOFF. The text is a known pin name, so the link is accepted without asking
    // whether this target has such a pin; the build finds that out and reports it.
    EXPECT_TRUE(source->AddNodeOutput(add, std::string("falloff_index"))) << "a short name with blanks";
    // Also accepted unchecked. The node type has two static pins, so dynamic pin 5 becomes index 2
    // + 5 = 7 in the message.
    EXPECT_TRUE(source->AddNodeOutput(add, std::string("node5")));
    // The text does not parse as a numbered pin, so it is kept as a name, which an OSL node may
    // have defined in its shader.
    EXPECT_TRUE(source->AddNodeOutput(osl, std::string("node10")));
    EXPECT_FALSE(source->AddNodeOutput(add, std::string("node10"))) << "by name only on OSL nodes";
    EXPECT_TRUE(source->AddNodeOutput(add, std::string("texture1")));

    const std::string printed = Printed([&] { Build(); });
    // One line for each bad link, in the order the links were recorded, covering the three ways to
    // address a pin: id, index and name.
    EXPECT_EQ(printed, "Unknown Quorel pin ID: " + std::to_string(P_FALLOFF) + " in node type: " +
                           std::to_string(NT_TEX_ADD) + "name: add\n" +
                           "Unknown Quorel pin index: 7 in node type: " + std::to_string(NT_TEX_ADD) +
                           "name: add\n" + "Unknown Quorel pin name: node10 in node type: " +
                           std::to_string(NT_TEX_OSL) + "name: osl\n");
    // The bad links before it do not stop the source from reaching its valid pin.
    EXPECT_EQ(Testing::pin(Node("/m/add"), P_TEXTURE1)->node, Node("/m/source"));
}

// Sources s0..s3 feed a switch at node0..node3; it feeds the consumer's texture1.
class SwitchBuild : public NodeTreeBuild {
protected:
    // The selection is stored as an ordinary A_INDEX value and counts from 0, so selected 2 means
    // the input linked at node2.
    Prototype* Switch(std::string const& path, int selected)
    {
        Prototype* prototype = tree.AddNode(path, Prototype::kSwitchSelector, false);
        prototype->AddValue(&selected, P_UNKNOWN, A_INDEX, AT_INT, 1);
        return prototype;
    }
    // Goes through AddNode, so a second call with the same i returns the same prototype emptied.
    // Call it once per source and keep the pointer if it is needed again.
    Prototype* Source(int i) { return tree.AddNode("/m/s" + std::to_string(i), NT_TEX_RGB, false); }
    // Linked to the root because an unlinked consumer would not be built, and Input would have no
    // node to look at.
    Prototype* Consumer()
    {
        Prototype* add = tree.AddNode("/m/add", NT_TEX_ADD, false);
        add->AddNodeOutput(tree.SetRootNode("/m", NT_UNKNOWN), P_MATERIAL1);
        return add;
    }
    // What the consumer's texture1 is connected to after Build, with the switches in between
    // already resolved.
    ApiNode const* Input() { return Testing::pin(Node("/m/add"), P_TEXTURE1)->node; }
};

TEST_F(SwitchBuild, ASwitchForwardsOnlyItsSelectedInput)
{
    Prototype* consumer = Consumer();
    Prototype* choice = Switch("/m/switch", 2);
    choice->AddNodeOutput(consumer, std::string("texture1"));
    for (int i = 0; i < 4; ++i) Source(i)->AddNodeOutput(choice, "node" + std::to_string(i));
    Build();
    EXPECT_EQ(Input(), Node("/m/s2"));
    // The sources that were not selected are linked to no pin anywhere.
    for (int i : {0, 1, 3}) EXPECT_TRUE(Testing::linksTo(Node(("/m/s" + std::to_string(i)).c_str())).empty());
    // Its slot in the list stays empty; the switch acts on the links during the build and leaves
    // no trace in the graph.
    EXPECT_EQ(Node("/m/switch"), nullptr) << "a switch is no node";
}

TEST_F(SwitchBuild, NestedSwitchesReachTheConsumers)
{
    Prototype* consumer = Consumer();
    // The outer switch takes node0, which is the inner switch, and that takes node1, which is
    // source 1. The source has to be passed on through both.
    Prototype* outer = Switch("/m/outer", 0);
    Prototype* inner = Switch("/m/inner", 1);
    outer->AddNodeOutput(consumer, P_TEXTURE1);
    inner->AddNodeOutput(outer, std::string("node0"));
    for (int i = 0; i < 3; ++i) Source(i)->AddNodeOutput(inner, "node" + std::to_string(i));
    Build();
    EXPECT_EQ(Input(), Node("/m/s1"));
}

TEST_F(SwitchBuild, SwitchesSelectingEachOtherEnd)
{
    Prototype* consumer = Consumer();
    Prototype* first = Switch("/m/first", 0);
    Prototype* second = Switch("/m/second", 0);
    // Together with the next line this makes a loop. From source 0 the way leads through first to
    // second, and from there both to the consumer and back to first. Following it must end at the
    // repeated switch while still reaching the consumer.
    first->AddNodeOutput(second, std::string("node0"));
    second->AddNodeOutput(first, std::string("node0"));
    second->AddNodeOutput(consumer, P_TEXTURE1);
    Source(0)->AddNodeOutput(first, std::string("node0"));
    Build();
    EXPECT_EQ(Input(), Node("/m/s0"));
}

// ---- value writers --------------------------------------------------------------------------

struct PinWrite {
    char const* name;
    NodeType nodeType;
    PinId pin;
    // Type of the data handed in; the pin's own type may differ, and then the data is converted.
    AttributeType valueType;
    // Input exactly as a prototype stores it, with a bool padded to a full word.
    std::vector<uint8_t> bytes;
    NodeType internal; ///< node at the pin afterwards
    std::vector<uint8_t> stored; ///< its value's bytes
};

// The pin decides what kind of node is made, not the value alone: an int becomes a bool, enum, bit
// mask or int node depending on where it is written. Both writers, by id and by name, have to
// agree on each row.
TEST_F(NodeTreeBuild, EachValueTypeMakesTheValueNodeItsPinTypeAsksFor)
{
    using QuorelVec::Vec2;
    using QuorelVec::Vec3;
    QuorelVec::Matrix<float> matrix;
    // Sets one element so that the matrix can be told from a default one.
    matrix.m[0][3] = 5;
    // Some rows convert. An int of 5 on a bool pin is stored as 1. A colour on an int pin is
    // scaled by 255, cut and clamped: 0.5 gives 127.5 and so 127, 1.2 gives 255, -0.1 gives 0. The
    // text "3" becomes 3 on an enum pin, while "many" on an int pin makes a string node.
    const std::vector<PinWrite> cases = {
        {"bool", NT_KERN_PATHTRACING, P_ALPHA_CHANNEL, AT_BOOL, {1, 0, 0, 0}, NT_BOOL, {1}},
        {"int on a bool pin", NT_KERN_PATHTRACING, P_ALPHA_CHANNEL, AT_INT, BytesOf(5), NT_BOOL, {1}},
        {"int on an enum pin", NT_ANIMATION_SETTINGS, P_SHUTTER_ALIGNMENT, AT_INT, BytesOf(2), NT_ENUM, BytesOf(2)},
        {"int on a mask pin", NT_OBJECTLAYER, P_LIGHT_PASS_MASK, AT_INT, BytesOf(9), NT_BIT_MASK, BytesOf(9)},
        {"int", NT_KERN_PATHTRACING, P_MAX_SAMPLES, AT_INT, BytesOf(64), NT_INT, BytesOf(64)},
        {"int2", NT_FILM_SETTINGS, P_RESOLUTION, AT_INT2, BytesOf(Vec2<int>(4, 3)), NT_INT, BytesOf(Vec2<int>(4, 3))},
        {"int3", NT_OBJECTLAYER, P_OBJECT_COLOR, AT_INT3, BytesOf(Vec3<int>(1, 2, 3)), NT_INT,
         BytesOf(Vec3<int>(1, 2, 3))},
        {"float on a texture pin", NT_ENV_DAYLIGHT, P_SKY_COLOR, AT_FLOAT, BytesOf(0.5f), NT_TEX_FLOAT, BytesOf(0.5f)},
        {"float", NT_KERN_PATHTRACING, P_RAY_EPSILON, AT_FLOAT, BytesOf(0.5f), NT_FLOAT, BytesOf(0.5f)},
        {"float2", NT_CAM_THINLENS, P_LENS_SHIFT, AT_FLOAT2, BytesOf(Vec2<float>(1, 2)), NT_FLOAT,
         BytesOf(Vec2<float>(1, 2))},
        {"float3 on a texture pin", NT_ENV_DAYLIGHT, P_SKY_COLOR, AT_FLOAT3, BytesOf(Vec3<float>(1, 2, 3)), NT_TEX_RGB,
         BytesOf(Vec3<float>(1, 2, 3))},
        {"colour on an int pin", NT_OBJECTLAYER, P_OBJECT_COLOR, AT_FLOAT3, BytesOf(Vec3<float>(0.5f, 1.2f, -0.1f)),
         NT_INT, BytesOf(Vec3<int>(127, 255, 0))},
        {"float3", NT_ENV_DAYLIGHT, P_SUN_DIR, AT_FLOAT3, BytesOf(Vec3<float>(0, 1, 0)), NT_FLOAT,
         BytesOf(Vec3<float>(0, 1, 0))},
        {"text on an enum pin", NT_ANIMATION_SETTINGS, P_SHUTTER_ALIGNMENT, AT_STRING, TextBytes("3"), NT_ENUM,
         BytesOf(3)},
        {"text", NT_KERN_PATHTRACING, P_MAX_SAMPLES, AT_STRING, TextBytes("many"), NT_STRING, TextBytes("many")},
        {"file name", NT_KERN_PATHTRACING, P_MAX_SAMPLES, AT_FILENAME, TextBytes("p.qpak::d/f.txt"), NT_STRING,
         [] {
             // The stored value holds the file name first and the package after it, the reverse of
             // the order in the input text.
             std::vector<uint8_t> both = TextBytes("d/f.txt");
             const std::vector<uint8_t> package = TextBytes("p.qpak");
             both.insert(both.end(), package.begin(), package.end());
             return both;
         }()},
        // The SDK keeps a matrix in a transform value node of its own.
        {"matrix", NT_GEO_PLACEMENT, P_TRANSFORM, AT_MATRIX, BytesOf(matrix), NT_TRANSFORM_VALUE, BytesOf(matrix)},
    };
    for (bool byName : {false, true}) {
        for (PinWrite const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (byName ? " by name" : " by id"));
            // A new node for each row and each way of writing, so no value is left over from an
            // earlier write.
            ApiNode* node = Make(c.nodeType);
            if (byName)
                EXPECT_TRUE(BuildNodePinName(nullptr, node, QuorelSDK::PinIdName(c.pin), c.valueType, 1, c.bytes.data(),
                                             true));
            else
                BuildNodePin(nullptr, node, c.pin, c.valueType, 1, c.bytes.data(), true);
            EXPECT_EQ(PinNodeType(node, c.pin), c.internal);
            auto value = Testing::pinValue(node, c.pin);
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(value->bytes, c.stored);
            // The writer's last argument reaches the graph call unchanged.
            EXPECT_TRUE(Calls(node, "setPinValue").back().evaluate);
        }
    }
    EXPECT_TRUE(Testing::graphRefusals().empty());
}

TEST_F(NodeTreeBuild, FileValuesNameTheNodeWrittenTo)
{
    ApiNode* node = Make(NT_KERN_PATHTRACING);
    // The node is renamed to the last element of the path, with the package and the folder cut
    // off.
    BuildNodePin(nullptr, node, P_MAX_SAMPLES, AT_FILENAME, 1, "p.qpak::d/f.txt", false);
    EXPECT_EQ(node->name(), "f.txt");
}

TEST_F(NodeTreeBuild, ColorSpaceNamesBecomeAColorSpaceNode)
{
    const struct {
        char const* text;
        int space;
        // Stays empty for the listed names, which map to a number. A text that is none of them is
        // taken as an OCIO name and stored here, together with the same number as
        // NAMED_COLOR_SPACE_OCIO.
        char const* ocioName;
    } cases[] = {
        {"NAMED_COLOR_SPACE_OTHER", 0, ""},        {"NAMED_COLOR_SPACE_SRGB", 1, ""},
        {"NAMED_COLOR_SPACE_LINEAR_SRGB", 2, ""},  {"NAMED_COLOR_SPACE_ACES2065_1", 3, ""},
        {"NAMED_COLOR_SPACE_ACESCG", 4, ""},       {"NAMED_COLOR_SPACE_XYZ_E", 5, ""},
        {"NAMED_COLOR_SPACE_OCIO", 1000, ""},      {"Utility - Raw", 1000, "Utility - Raw"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        ApiNode* image = Make(NT_TEX_IMAGE);
        BuildNodePin(nullptr, image, P_COLOR_SPACE, AT_STRING, 1, c.text, false);
        // Written along with the pin, on the image itself rather than on the colour space node.
        EXPECT_TRUE(Testing::attribute(image, A_INITIAL_COLOR_SPACE_SELECTED)->get<bool>());
        auto state = Testing::pin(image, P_COLOR_SPACE);
        ASSERT_TRUE(state && state->node);
        EXPECT_EQ(state->node->type(), NT_OCIO_COLOR_SPACE);
        EXPECT_EQ(Testing::attribute(state->node, A_COLOR_SPACE)->get<int>(), c.space);
        EXPECT_EQ(Testing::attribute(state->node, A_OCIO_COLOR_SPACE_NAME)->text(), c.ocioName);
        // The new node is evaluated once even though the write asked for no evaluation.
        EXPECT_EQ(Calls(state->node, "evaluate").size(), 1u);
    }
}

TEST_F(NodeTreeBuild, AnUnmatchedTextureNameEmptiesTheTexturePin)
{
    ApiNode* add = Make(NT_TEX_ADD);
    ASSERT_NE(add->connectedNode(P_TEXTURE1), nullptr) << "configured with a value node";
    // A text on a texture pin is looked up as the name of a node. When none matches, the pin is
    // emptied rather than left with the value node it had.
    BuildNodePin(nullptr, add, P_TEXTURE1, AT_STRING, 1, "missing.png", false);
    EXPECT_EQ(add->connectedNode(P_TEXTURE1), nullptr);
    // Gives the second pin a value first, so that the empty text below has something to remove.
    EXPECT_TRUE(BuildNodePinName(nullptr, add, "texture2", AT_FLOAT, 1, BytesOf(0.25f).data(), false));
    BuildNodePin(nullptr, add, P_TEXTURE2, AT_STRING, 1, "", false);
    EXPECT_EQ(add->connectedNode(P_TEXTURE2), nullptr);
}

TEST_F(NodeTreeBuild, AttributeWritesFollowTheAttributesOwnType)
{
    ApiNode* group = Make(NT_GEO_GROUP);
    // The attribute is an int, so the text is converted to 3 instead of changing the attribute's
    // type, and the group then has three dynamic pins.
    BuildNodeAttribute(group, A_PIN_COUNT, AT_STRING, 1, "3", false);
    EXPECT_EQ(Testing::attribute(group, A_PIN_COUNT)->type, AT_INT);
    EXPECT_EQ(group->dynPinCount(), 3u);
    Testing::clearGraphJournal();
    BuildNodeAttribute(group, A_INDEX, AT_INT, 1, BytesOf(1).data(), false);
    EXPECT_TRUE(Testing::graphJournal().empty() || Calls(group, "set").empty()) << "the node lacks the attribute";

    ApiNode* mesh = Make(NT_GEO_MESH);
    // Two texts, each closed by its own zero. The count passed below is the number of texts, not
    // of characters.
    const char names[] = "wood\0metal";
    BuildNodeAttribute(mesh, A_MATERIAL_NAMES, AT_STRING, 2, names, true);
    EXPECT_EQ(Testing::attribute(mesh, A_MATERIAL_NAMES)->texts(), (std::vector<std::string>{"wood", "metal"}));
    const int ints[] = {4, 5, 6};
    BuildNodeAttribute(mesh, A_POLY_VERTEX_INDICES, AT_INT, 3, ints, true);
    EXPECT_EQ(Testing::attribute(mesh, A_POLY_VERTEX_INDICES)->count, 3u);
    EXPECT_EQ(Testing::attribute(mesh, A_POLY_VERTEX_INDICES)->get<int>(2), 6);

    // Arrays stored after a bool sit at a 4-byte offset of the data block.
    Prototype prototype(0, "/m", NT_GEO_SCATTER, false);
    const bool flag = true;
    QuorelVec::Matrix<float> transforms[2];
    // Makes the second matrix differ from the first, so that a wrong step between the elements
    // would show.
    transforms[1].m[2][3] = 7;
    prototype.AddValue(&flag, P_UNKNOWN, A_USER_INSTANCE_IDS, AT_BOOL, 1);
    prototype.AddValue(transforms, P_UNKNOWN, A_TRANSFORMS, AT_MATRIX, 2);
    StoredValue stored = ValueAt(prototype, 1);
    ApiNode* scatter = Make(NT_GEO_SCATTER);
    // The data pointer leads into the prototype's own block, so the prototype has to outlive this
    // call.
    BuildNodeAttribute(scatter, A_TRANSFORMS, stored.type, stored.count, stored.data, true);
    EXPECT_EQ(Testing::attribute(scatter, A_TRANSFORMS)->count, 2u);
    EXPECT_EQ(Testing::attribute(scatter, A_TRANSFORMS)->get<QuorelVec::Matrix<float>>(1), transforms[1]);
}

TEST_F(NodeTreeBuild, RefusedValuesPrintOneLineEach)
{
    ApiNode* kernel = Make(NT_KERN_PATHTRACING);
    ApiNode* image = Make(NT_TEX_IMAGE);
    const QuorelVec::Vec4<int> four(1, 2, 3, 4);
    const int two[] = {1, 2};
    const uint8_t byte = 7;
    const struct {
        char const* name;
        std::function<void()> write;
        // The exact output, including the two blanks in the message of the write by id. An empty
        // text means that the write is dropped silently, as for null data, pin 0 or an attribute
        // the node does not have.
        std::string line;
    } cases[] = {
        {"by id", [&] { BuildNodePin(nullptr, kernel, P_MAX_SAMPLES, AT_INT4, 1, &four, false); },
         "Unsupported Quorel node pin: maxsamples  value type: AT_INT4\n"},
        {"by name", [&] { BuildNodePinName(nullptr, kernel, "maxsamples", AT_INT4, 1, &four, false); },
         "Unsupported Quorel node pin: maxsamples value type: AT_INT4\n"},
        {"array by id", [&] { BuildNodePin(nullptr, kernel, P_MAX_SAMPLES, AT_INT, 2, two, false); },
         "Unsupported Quorel node pin: maxsamples array value type: AT_INT\n"},
        {"array by name", [&] { BuildNodePinName(nullptr, kernel, "maxsamples", AT_INT, 2, two, false); },
         "Unsupported Quorel node pin: maxsamples array value type: AT_INT\n"},
        {"no such pin", [&] { BuildNodePinName(nullptr, kernel, "no_such_pin", AT_INT, 1, two, false); },
         "Unsupported Quorel node pin: no_such_pin value type: AT_INT\n"},
        {"attribute", [&] { BuildNodeAttribute(image, A_TYPE, AT_BYTE, 1, &byte, false); },
         "Unsupported Quorel node attribute value type: AT_BYTE\n"},
        {"attribute array", [&] { BuildNodeAttribute(image, A_TYPE, AT_UNKNOWN, 2, two, false); },
         "Unsupported Quorel node attribute array value type: AT_UNKNOWN\n"},
        {"null data", [&] { BuildNodePin(nullptr, kernel, P_MAX_SAMPLES, AT_INT, 1, nullptr, false); }, ""},
        {"pin 0", [&] { BuildNodePin(nullptr, kernel, P_UNKNOWN, AT_INT, 1, two, false); }, ""},
        {"an attribute the node lacks", [&] { BuildNodeAttribute(kernel, A_TYPE, AT_BYTE, 1, &byte, false); }, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed(c.write), c.line);
    }
    // An empty pin name is refused with false.
    EXPECT_FALSE(BuildNodePinName(nullptr, kernel, "", AT_INT, 1, two, false));
    // Refusal comes before any pin write, so an array is not written in part either.
    EXPECT_TRUE(Calls(kernel, "setPinValue").empty()) << "nothing written";
}

TEST_F(NodeTreeBuild, DynamicValuesGoToTheDynamicPinsInOrder)
{
    const int two = 2;
    Prototype* composite = tree.AddNode("/m/composite", NT_MAT_COMPOSITE, false);
    composite->AddNodeOutput(tree.SetRootNode("/m", NT_UNKNOWN), P_MATERIAL1);
    composite->AddValue(&two, P_UNKNOWN, A_MATERIAL_COUNT, AT_INT, 1);
    const int blend = 3;
    const float mask = 0.5f;
    const QuorelVec::Vec4<float> unsupported(1, 2, 3, 4);
    // The order of these calls is the pin order: the four entries go to dynamic pins 0, 1, 2 and
    // 3.
    composite->AddDynamic(&blend, NT_ENUM, AT_INT);       // leading blend pin
    composite->AddDynamic(&blend, NT_UNKNOWN, AT_INT);    // material 1: skipped
    composite->AddDynamic(&mask, NT_TEX_FLOAT, AT_FLOAT); // mask 1
    // Four floats have no matching pin value, so this entry is reported with the line checked
    // below and the others are still written.
    composite->AddDynamic(&unsupported, NT_FLOAT, AT_FLOAT4);
    const std::string printed = Printed([&] { Build(); });
    EXPECT_EQ(printed, "Unsupported Quorel node dynamic pin value type: AT_FLOAT4\n");
    ApiNode* node = Node("/m/composite");
    const uint32_t first = node->staticPinCount();
    EXPECT_EQ(Testing::pinValueIx(node, first)->get<int>(), 3);
    // The skipped entry used up its position: pin 1 stays empty, and the mask lands on pin 2
    // instead of moving up.
    EXPECT_EQ(Testing::pinIx(node, first + 1)->node, nullptr);
    auto maskPin = Testing::pinIx(node, first + 2);
    ASSERT_TRUE(maskPin && maskPin->node);
    EXPECT_EQ(maskPin->node->type(), NT_TEX_FLOAT);
    EXPECT_FLOAT_EQ(Testing::pinValueIx(node, first + 2)->get<float>(), 0.5f);
    // The material count is the one attribute stored on this node, so the first write is that one,
    // evaluated although Build runs with evaluate off.
    EXPECT_TRUE(Calls(node, "set").front().evaluate) << "composite attributes are evaluated at once";
}

} // namespace
