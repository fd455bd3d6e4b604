/*
 * Exercises a tree of node settings that is filled through colon-separated text keys such as
 * P_KERNEL:P_MAX_SAMPLES. The tests run from storing and refusing keys, through typed reads and
 * quiet replacement, to hashing and comparison, and end with applying a tree to a node graph
 * through BuildSceneNodeSettings(). A small helper turns C++ values into the untyped
 * type-plus-pointer form the tree takes, and another captures what is printed. Dirty() reports a
 * change and resets the flag, so tests call it to start the next step from a clean state. The
 * graph tests mostly judge by a shared journal of node calls, which several of them clear just
 * before applying so that set-up calls do not count.
 */
#include "QuorelOutputScene/OutputSceneNodeSettings.h"

#include "NodeGraphTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

// Values as the value conversion hands them over.
struct Setting {
    // Held by reference, so the tree must outlive the helper. That is also why a temporary such as
    // Setting{tree}.Int(...) changes the caller's tree.
    OutputSceneNodeSettings& tree;
    // The address passed is that of a parameter which is gone when the call returns, so tests that
    // read the value later rely on the tree having kept its own copy.
    void Int(std::string const& key, int value) { tree.AddNodeSetting(key, AT_INT, &value, 1); }
    void Float(std::string const& key, float value) { tree.AddNodeSetting(key, AT_FLOAT, &value, 1); }
    void Bool(std::string const& key, bool value) { tree.AddNodeSetting(key, AT_BOOL, &value, 1); }
    // Text goes in as the character pointer itself, not as the address of that pointer, unlike the
    // number and bool forms.
    void Text(std::string const& key, char const* value) { tree.AddNodeSetting(key, AT_STRING, value, 1); }
};

// Redirects stdout while the callable runs and returns the text written. GoogleTest allows one
// stdout capture at a time, so calls must not be nested, and the callable has to return normally
// or the capture stays open.
template <class Run>
std::string Printed(Run&& run)
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// ---- key grammar -------------------------------------------------------------------------

TEST(NodeSettingsKeys, APinPathMakesAPinChildHoldingTheValue)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    Setting set{tree};
    EXPECT_FALSE(tree.CheckDirty());
    set.Int("P_KERNEL:P_MAX_SAMPLES", 128);
    // Dirty() reads and resets the flag in one call, which is why CheckDirty() straight after it
    // is false.
    EXPECT_TRUE(tree.Dirty());
    EXPECT_FALSE(tree.CheckDirty());

    // The second argument is an optional place for a leftover last token; null means that the
    // whole path has to name a node.
    OutputNodeSettings* kernel = tree.GetNodeSettings("P_KERNEL", nullptr);
    ASSERT_NE(kernel, nullptr);
    // The key held only pin names, so the node exists at its pin without a type. A type comes from
    // an NT_ token or a NODE_TYPE value.
    EXPECT_EQ(kernel->GetNodeType(), NT_UNKNOWN);
    EXPECT_EQ(kernel->GetPinId(), P_KERNEL);
    AttributeType type = AT_UNKNOWN;
    void const* data = nullptr;
    ASSERT_TRUE(kernel->GetPinSetting(P_MAX_SAMPLES, type, data));
    EXPECT_EQ(type, AT_INT);
    // An empty key names the root. Its one child is P_KERNEL; P_MAX_SAMPLES is a value inside that
    // child and adds no node of its own.
    EXPECT_EQ(tree.GetNodeSettings("", nullptr)->PinChildCount(), 1u);

    int samples = 0;
    float asFloat = -1;
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", samples));
    EXPECT_EQ(samples, 128);
    // Reads do not convert: the stored int 128 is refused as a float, and the output keeps its -1.
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", asFloat));
    EXPECT_EQ(asFloat, -1) << "left alone";

    set.Int("P_KERNEL:P_MAX_SAMPLES", 128);
    EXPECT_FALSE(tree.CheckDirty()) << "the same value again";
    set.Int("P_KERNEL:P_MAX_SAMPLES", 256);
    EXPECT_TRUE(tree.CheckDirty());
}

// One key on a fresh render-target tree: what it prints and what it leaves.
struct KeyCase {
    char const* name;
    // Takes the tree as an argument because the loop builds a new one for each row, after these
    // callables have been created.
    std::function<void(OutputSceneNodeSettings&)> add;
    std::string printed;
    std::function<void(OutputSceneNodeSettings&)> check;
};

// Each refused key has two observable results: the exact line printed, if any, and how much of the
// path was created before the refusal.
TEST(NodeSettingsKeys, BadKeysPrintOneLineAndStoreNothing)
{
    // For keys refused before any path token made a node: the root stays without children and the
    // tree stays clean.
    auto nothing = [](OutputSceneNodeSettings& tree) {
        OutputNodeSettings* root = tree.GetNodeSettings("", nullptr);
        EXPECT_EQ(root->PinChildCount(), 0u);
        EXPECT_EQ(root->DynamicChildCount(), 0u);
        EXPECT_EQ(tree.HasNodeSetting("P_MAX_SAMPLES"), AT_UNKNOWN);
        EXPECT_FALSE(tree.CheckDirty());
    };
    // For keys refused after P_KERNEL was made. Creating that empty node does not count as a
    // change, so the tree is still not dirty. The ASSERT leaves just this lambda, and the loop
    // goes on with the next row.
    auto kernelOnly = [](OutputSceneNodeSettings& tree) {
        ASSERT_NE(tree.GetNodeSettings("P_KERNEL", nullptr), nullptr) << "earlier path tokens stay";
        EXPECT_EQ(tree.GetNodeSettings("P_KERNEL", nullptr)->PinChildCount(), 0u);
        EXPECT_FALSE(tree.CheckDirty());
    };
    // The rows capture these by reference and pass their addresses as untyped data, so they must
    // live until the loop has finished.
    const int two[] = {1, 2};
    const int one = 1;
    const bool on = true;
    // The check in each row shows the order of the tests inside AddNodeSetting(). A count of 2 and
    // a trailing ':' are refused before the path is walked, so not even P_KERNEL appears. A bad
    // token, null data, a count of 0 or a bad index is noticed later, when P_KERNEL is already
    // there.
    const std::vector<KeyCase> cases = {
        {"array", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES", AT_INT, two, 2); },
         "Unsupported array size: 2 in Quorel node setting : P_KERNEL:P_MAX_SAMPLES\n", nothing},
        {"empty key", [&](auto& t) { t.AddNodeSetting("", AT_INT, &one, 1); }, "", nothing},
        {"ends with ':'", [&](auto& t) { t.AddNodeSetting("X:", AT_INT, &one, 1); }, "", nothing},
        {"pin then ':'", [&](auto& t) { t.AddNodeSetting("P_KERNEL:", AT_INT, &one, 1); }, "", nothing},
        {"unknown path token", [&](auto& t) { t.AddNodeSetting("P_KERNEL:BOGUS:P_MAX_SAMPLES", AT_INT, &one, 1); },
         "Unknown Quorel node setting: P_KERNEL:BOGUS:P_MAX_SAMPLES\n", kernelOnly},
        {"unknown leaf", [&](auto& t) { t.AddNodeSetting("P_KERNEL:BOGUS", AT_INT, &one, 1); },
         "Unknown Quorel node setting: P_KERNEL:BOGUS\n", kernelOnly},
        {"unknown leaf without a value type", [&](auto& t) { t.AddNodeSetting("P_KERNEL:BOGUS", AT_UNKNOWN, &one, 1); },
         "", kernelOnly},
        {"pin leaf without a value type",
         [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES", AT_UNKNOWN, &one, 1); }, "", kernelOnly},
        {"null data", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES", AT_INT, nullptr, 1); }, "",
         kernelOnly},
        {"no element", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES", AT_INT, &one, 0); }, "",
         kernelOnly},
        {"negative bit", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES[-1]", AT_BOOL, &on, 1); },
         "Unsupported Quorel node setting: P_KERNEL:P_MAX_SAMPLES[-1] index:-1\n", kernelOnly},
        {"bit of an int value", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_MAX_SAMPLES[2]", AT_INT, &one, 1); },
         "Unsupported Quorel node setting: P_KERNEL:P_MAX_SAMPLES[2] index:2\n", kernelOnly},
        {"bit of an attribute", [&](auto& t) { t.AddNodeSetting("P_KERNEL:A_PIN_COUNT[1]", AT_BOOL, &on, 1); },
         "Unsupported Quorel node setting: P_KERNEL:A_PIN_COUNT[1] index:1\n", kernelOnly},
        {"missing ']'", [&](auto& t) { t.AddNodeSetting("P_KERNEL:P_ALPHA_CHANNEL[3", AT_BOOL, &on, 1); },
         "Missing right bracket in Quorel node setting: P_KERNEL:P_ALPHA_CHANNEL[3\n",
         [](OutputSceneNodeSettings& t) {
             // This key is reported and still stored: the unfinished [3 is dropped and the bool
             // goes to the pin as a plain value, not as bit 3 of a mask.
             bool alpha = false;
             EXPECT_TRUE(t.GetNodeSetting("P_KERNEL:P_ALPHA_CHANNEL", alpha)) << "stored without an index";
             EXPECT_TRUE(alpha);
         }},
        {"unknown token after DYNAMIC", [&](auto& t) { t.AddNodeSetting("DYNAMIC:BOGUS:P_LAYER_ID", AT_INT, &one, 1); },
         "Unknown Quorel node setting: DYNAMIC:BOGUS:P_LAYER_ID\n", nothing},
    };
    for (KeyCase const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each row keeps nodes and the dirty flag of one key from affecting the
        // next.
        OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
        EXPECT_EQ(Printed([&] { c.add(tree); }), c.printed);
        c.check(tree);
    }
}

// NODE_TYPE as the last token describes the node itself, not one of its pins. A known name types
// the node, NONE or NT_UNKNOWN makes it null, and an unknown name or a number disables it. Null
// text does none of these.
TEST(NodeSettingsKeys, NodeTypeValuesSetTheTypeNullTheNodeOrDisableIt)
{
    const int two = 2;
    const struct {
        char const* name;
        AttributeType type;
        void const* data;
        std::string printed;
        NodeType nodeType;
        bool enabled;
        // Null and disabled are separate states: NONE gives a node that is enabled and null, a bad
        // name one that is disabled and not null.
        bool isNull;
    } cases[] = {
        {"type name", AT_STRING, "NT_ENV_TEXTURE", "", NT_ENV_TEXTURE, true, false},
        {"NONE", AT_STRING, "NONE", "", NT_UNKNOWN, true, true},
        {"NT_UNKNOWN", AT_STRING, "NT_UNKNOWN", "", NT_UNKNOWN, true, true},
        {"unknown name", AT_STRING, "NT_ENV_BOGUS", "Unknown Quorel node type: NT_ENV_BOGUS\n", NT_UNKNOWN, false,
         false},
        {"a number", AT_INT, &two, "Unsupported Quorel node type: P_ENVIRONMENT:NODE_TYPE type:2\n", NT_UNKNOWN,
         false, false},
        {"no number", AT_INT, nullptr, "", NT_UNKNOWN, false, false},
        {"no text", AT_STRING, nullptr, "", NT_UNKNOWN, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
        EXPECT_EQ(Printed([&] { tree.AddNodeSetting("P_ENVIRONMENT:NODE_TYPE", c.type, c.data, 1); }), c.printed);
        // The node is expected in each row, even where the value was refused, because the path
        // before NODE_TYPE is created first.
        OutputNodeSettings* environment = tree.GetNodeSettings("P_ENVIRONMENT", nullptr);
        ASSERT_NE(environment, nullptr);
        EXPECT_EQ(environment->GetNodeType(), c.nodeType);
        EXPECT_EQ(environment->IsEnabled(), c.enabled);
        EXPECT_EQ(environment->IsNull(), c.isNull);
        // The tree is dirty only if the type, the enabled state or the null state moved from its
        // default. In the "no text" row none did, so creating the node alone leaves the tree
        // clean.
        EXPECT_EQ(tree.CheckDirty(), c.nodeType != NT_UNKNOWN || !c.enabled || c.isNull);
        NodeType read = NT_UNKNOWN;
        // A null or untyped node still answers with NT_UNKNOWN and true. A disabled node refuses
        // the read, and the variable keeps its starting value.
        EXPECT_EQ(tree.GetNodeSetting("P_ENVIRONMENT:NODE_TYPE", read), c.enabled);
        EXPECT_EQ(read, c.enabled ? c.nodeType : NT_UNKNOWN);
    }

    // A null node keeps its (lack of) type until the tree is cleared.
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    Setting set{tree};
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NONE");
    // This second write is ignored, as HasNode() shows next; the same write takes effect once
    // Clear() has removed the null node.
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_DAYLIGHT");
    EXPECT_EQ(tree.HasNode("P_ENVIRONMENT"), NT_UNKNOWN);
    tree.Clear();
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_DAYLIGHT");
    EXPECT_EQ(tree.HasNode("P_ENVIRONMENT"), NT_ENV_DAYLIGHT);
    // HasNode() accepts the path of the node as well as the path of its NODE_TYPE value.
    EXPECT_EQ(tree.HasNode("P_ENVIRONMENT:NODE_TYPE"), NT_ENV_DAYLIGHT);
}

// An NT_ token inside a path states which type the key is meant for; as the last token with a bool
// it becomes a switch for the node.
TEST(NodeSettingsKeys, NodeTypeTokensAndFlags)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    Setting set{tree};
    const int one = 1;

    // A node-type token sets the type, and keys for another type are dropped.
    set.Float("P_CAMERA:NT_CAM_THINLENS:P_FOV", 40.0f);
    EXPECT_EQ(tree.HasNode("P_CAMERA"), NT_CAM_THINLENS);
    EXPECT_EQ(Printed([&] { set.Float("P_CAMERA:NT_CAM_PANORAMIC:P_FOV", 90.0f); }), "");
    float fov = 0;
    // The token filters reads too. The panoramic key fails although the camera holds a P_FOV of
    // 40, because the node is a thin lens.
    EXPECT_TRUE(tree.GetNodeSetting("P_CAMERA:NT_CAM_THINLENS:P_FOV", fov));
    EXPECT_EQ(fov, 40.0f);
    EXPECT_FALSE(tree.GetNodeSetting("P_CAMERA:NT_CAM_PANORAMIC:P_FOV", fov));
    tree.AddNodeSetting("P_KERNEL:NT_KERN_PMC:P_MAX_SAMPLES", AT_UNKNOWN, &one, 1);
    EXPECT_EQ(tree.HasNode("P_KERNEL"), NT_UNKNOWN) << "a key without a value type sets no type";

    // The flag form: whether the node is applied at all.
    set.Bool("P_IMAGER:NT_IMAGER_CAMERA", false);
    // This pointer is used until the end of the test, so the later keys have to change the node in
    // place and not replace it.
    OutputNodeSettings* imager = tree.GetNodeSettings("P_IMAGER", nullptr);
    EXPECT_EQ(imager->GetNodeType(), NT_IMAGER_CAMERA);
    EXPECT_FALSE(imager->IsEnabled());
    EXPECT_EQ(Printed([&] { set.Float("P_IMAGER:P_OCIO_VIEW:P_EXPOSURE", 1.0f); }), "");
    EXPECT_EQ(imager->PinChildCount(), 0u) << "nothing grows under a disabled node";
    // A value set directly on a disabled node is kept even though it cannot be read yet. It comes
    // back as 2.0 once the flag is true again, whereas the deeper key above creates nothing.
    set.Float("P_IMAGER:P_EXPOSURE", 2.0f);
    float exposure = 0;
    EXPECT_FALSE(tree.GetNodeSetting("P_IMAGER:P_EXPOSURE", exposure)) << "a disabled node cannot be read";
    // Resets the flag, so that the Dirty() below reports the enabling alone.
    tree.Dirty();
    set.Bool("P_IMAGER:NT_IMAGER_CAMERA", true);
    EXPECT_TRUE(tree.Dirty());
    EXPECT_TRUE(tree.GetNodeSetting("P_IMAGER:P_EXPOSURE", exposure));
    EXPECT_EQ(exposure, 2.0f);

    // A flag has to be a bool. An int is reported and the node stays enabled, as it was.
    EXPECT_EQ(Printed([&] { tree.AddNodeSetting("P_IMAGER:NT_IMAGER_CAMERA", AT_INT, &one, 1); }),
              "Unsupported Quorel node flag: P_IMAGER:NT_IMAGER_CAMERA type:2\n");
    EXPECT_TRUE(imager->IsEnabled());
    // Without a value type the flag still creates and types the node but leaves it disabled, in
    // contrast to the int above, which leaves the state alone.
    EXPECT_EQ(Printed([&] { tree.AddNodeSetting("P_POST_PROCESSING:NT_POSTPROCESSING", AT_UNKNOWN, &one, 1); }),
              "Unknown Quorel node flag value type: P_POST_PROCESSING:NT_POSTPROCESSING\n");
    OutputNodeSettings* post = tree.GetNodeSettings("P_POST_PROCESSING", nullptr);
    EXPECT_EQ(post->GetNodeType(), NT_POSTPROCESSING);
    EXPECT_FALSE(post->IsEnabled());
}

// A bool key with an index edits one bit of an int held at the pin. Bit 3 gives 8, adding bit 0
// gives 9, and clearing bit 3 leaves 1.
TEST(NodeSettingsKeys, BitIndexesSetAndClearBitsOfOneInteger)
{
    OutputSceneNodeSettings tree(nullptr, NT_OBJECTLAYER);
    Setting set{tree};
    int mask = 0;
    set.Bool("P_LIGHT_PASS_MASK[3]", true);
    ASSERT_TRUE(tree.GetNodeSetting("P_LIGHT_PASS_MASK", mask));
    EXPECT_EQ(mask, 8);
    set.Bool("P_LIGHT_PASS_MASK[0]", true);
    tree.GetNodeSetting("P_LIGHT_PASS_MASK", mask);
    EXPECT_EQ(mask, 9);
    set.Bool("P_LIGHT_PASS_MASK[3]", false);
    tree.GetNodeSetting("P_LIGHT_PASS_MASK", mask);
    EXPECT_EQ(mask, 1);
    // The index wraps at 32, so [32] sets bit 0. The mask is already 1 at this point, and the flag
    // reset here stays clear because nothing changes.
    tree.Dirty();
    set.Bool("P_LIGHT_PASS_MASK[32]", true);
    EXPECT_FALSE(tree.Dirty()) << "bit 32 is bit 0";
    set.Float("P_RANDOM_SEED", 0.5f);
    // The bits of the stored 0.5f are not reused: the value is replaced by an int that starts at
    // 0, and setting bit 1 makes it 2.
    set.Bool("P_RANDOM_SEED[1]", true);
    tree.GetNodeSetting("P_RANDOM_SEED", mask);
    EXPECT_EQ(mask, 2) << "a mask starts from 0 over a value of another type";
}

// Five keys make four children. An untyped DYNAMIC key adds a new child each time, while the two
// NT_GEO_PLACEMENT keys meet in one child that is found again by its type.
TEST(NodeSettingsKeys, DynamicKeysMakeDynamicChildren)
{
    OutputSceneNodeSettings tree(nullptr, NT_GEO_GROUP);
    Setting set{tree};
    set.Int("DYNAMIC:P_LAYER_ID", 4);
    set.Int("DYNAMIC:P_RANDOM_SEED", 9);
    set.Int("DYNAMIC:NT_GEO_PLACEMENT:P_LAYER_ID", 5);
    set.Int("DYNAMIC:NT_GEO_PLACEMENT:P_RANDOM_SEED", 6);
    // The P_GEOMETRY token is passed over and makes no level, so 7 lands directly on the new
    // dynamic child as its P_LAYER_ID.
    set.Int("DYNAMIC:P_GEOMETRY:P_LAYER_ID", 7);
    OutputNodeSettings* root = tree.GetNodeSettings("", nullptr);
    ASSERT_EQ(root->DynamicChildCount(), 4u) << "any-type children are never shared; typed ones are";
    EXPECT_EQ(root->PinChildCount(), 0u);
    // Children in the order they were created, with one value to look for in each. The placement
    // child received both 5 and 6; the 6 is the one looked up.
    const struct {
        NodeType type;
        PinId pin;
        int value;
    } expected[] = {{NT_UNKNOWN, P_LAYER_ID, 4}, {NT_UNKNOWN, P_RANDOM_SEED, 9}, {NT_GEO_PLACEMENT, P_RANDOM_SEED, 6},
                    {NT_UNKNOWN, P_LAYER_ID, 7}};
    for (size_t i = 0; i < 4; ++i) {
        OutputNodeSettings* child = root->DynamicChild(i);
        EXPECT_EQ(child->GetNodeType(), expected[i].type);
        EXPECT_TRUE(child->IsDynamic());
        EXPECT_EQ(child->GetPinId(), P_UNKNOWN);
        EXPECT_EQ(child->PinChildCount(), 0u) << "the pin after DYNAMIC is not a path";
        // Both variables are unset until GetPinSetting() succeeds, so the ASSERT has to come
        // before the pointer is read.
        AttributeType type;
        void const* data;
        ASSERT_TRUE(child->GetPinSetting(expected[i].pin, type, data));
        EXPECT_EQ(*static_cast<int const*>(data), expected[i].value);
    }
    // The lookup goes by type, and asking for NT_UNKNOWN finds nothing although three untyped
    // children exist. An index past the end gives null.
    EXPECT_EQ(root->FindDynamicNode(NT_GEO_PLACEMENT), root->DynamicChild(2));
    EXPECT_EQ(root->FindDynamicNode(NT_UNKNOWN), nullptr);
    EXPECT_EQ(root->DynamicChild(4), nullptr);
}

// Each thread fills a tree of its own and no tree is shared, so the test covers what separate
// trees have in common, such as printing.
TEST(NodeSettingsKeys, TreesFillOnSeveralSyncThreadsAtOnce)
{
    constexpr int kThreads = 4, kRounds = 200;
    std::vector<std::unique_ptr<OutputSceneNodeSettings>> trees;
    // The trees are built on this thread before any worker starts, so the vector does not change
    // while the workers read it.
    for (int t = 0; t < kThreads; ++t) trees.push_back(std::make_unique<OutputSceneNodeSettings>(nullptr, NT_RENDERTARGET));
    const std::string printed = Printed([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                Setting set{*trees[size_t(t)]};
                for (int round = 0; round < kRounds; ++round) {
                    set.Int("P_KERNEL:P_MAX_SAMPLES", round);
                    // The unknown name prints in each round, even though the first one has already
                    // disabled the node. That gives 4 * 200 = 800 lines.
                    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_NOT_A_TYPE");
                }
            });
        // Joining inside the captured callable makes sure all output has been written before the
        // capture ends.
        for (std::thread& thread : threads) thread.join();
    });
    // Every message is whole: one line each, never two run together.
    std::istringstream lines(printed);
    std::string line;
    int count = 0;
    for (; std::getline(lines, line); ++count) EXPECT_EQ(line, "Unknown Quorel node type: NT_NOT_A_TYPE");
    EXPECT_EQ(count, kThreads * kRounds);
    for (auto const& tree : trees) {
        int samples = 0;
        EXPECT_TRUE(tree->GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", samples));
        // Rounds run from 0 to 199 and each overwrites the last, so 199 remains.
        EXPECT_EQ(samples, kRounds - 1);
    }
}

// ---- reads -------------------------------------------------------------------------------

TEST(NodeSettingsReads, TypedReadsNeedTheirOwnType)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    Setting set{tree};
    set.Int("P_KERNEL:P_MAX_SAMPLES", 64);
    set.Float("P_KERNEL:P_RAY_EPSILON", 0.5f);
    set.Bool("P_KERNEL:P_ALPHA_CHANNEL", true);
    set.Text("P_IMAGER:P_OCIO_VIEW", "sRGB");
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_DAYLIGHT");

    // Each start value differs from the stored one, so a read that returned true without writing
    // its output would fail the checks below.
    int i = -1;
    unsigned u = 0;
    NodeType n = NT_UNKNOWN;
    float f = -1;
    bool b = false;
    char const* c = nullptr;
    std::string s;
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", i) && i == 64);
    // An unsigned read accepts a stored int, and a NodeType read accepts a node's type; otherwise
    // the type has to match.
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", u) && u == 64u);
    EXPECT_TRUE(tree.GetNodeSetting("P_ENVIRONMENT:NODE_TYPE", n) && n == NT_ENV_DAYLIGHT);
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_RAY_EPSILON", f) && f == 0.5f);
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_ALPHA_CHANNEL", b) && b);
    EXPECT_TRUE(tree.GetNodeSetting("P_IMAGER:P_OCIO_VIEW", c) && std::string(c) == "sRGB");
    EXPECT_TRUE(tree.GetNodeSetting("P_IMAGER:P_OCIO_VIEW", s) && s == "sRGB");

    // The outputs are reset because the reads below must leave them alone, whether the type is
    // wrong, the pin has no value, the node does not exist or the path names a node.
    i = -1, f = -1, b = false, s = "kept";
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_RAY_EPSILON", i));
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", f));
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", b));
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", s));
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL:P_FILTERSIZE", f));
    EXPECT_FALSE(tree.GetNodeSetting("P_CAMERA:P_FOV", f));
    EXPECT_FALSE(tree.GetNodeSetting("P_KERNEL", i)) << "a node is no value";
    EXPECT_EQ(i, -1);
    EXPECT_EQ(f, -1);
    EXPECT_FALSE(b);
    EXPECT_EQ(s, "kept");

    EXPECT_EQ(tree.HasNodeSetting("P_KERNEL:P_MAX_SAMPLES"), AT_INT);
    EXPECT_EQ(tree.HasNodeSetting("P_IMAGER:P_OCIO_VIEW"), AT_STRING);
    // The type was given as text but is reported as an int: the name is turned into a node type
    // when it is added.
    EXPECT_EQ(tree.HasNodeSetting("P_ENVIRONMENT:NODE_TYPE"), AT_INT);
    EXPECT_EQ(tree.HasNodeSetting("P_KERNEL:P_FILTERSIZE"), AT_UNKNOWN);
    EXPECT_EQ(tree.HasNode(""), NT_RENDERTARGET);
    EXPECT_EQ(tree.HasNode("P_ENVIRONMENT"), NT_ENV_DAYLIGHT);
    EXPECT_EQ(tree.HasNode("P_KERNEL:P_MAX_SAMPLES"), NT_UNKNOWN) << "a value is no node";
    EXPECT_EQ(tree.GetNodeSettings("P_KERNEL:P_MAX_SAMPLES", nullptr), nullptr);
    // With a place for the leaf, a path that ends in a value returns the parent node and hands
    // back the last token. If the whole path names a node, the leaf is emptied, which the "stale"
    // start value makes visible.
    std::string leaf = "stale";
    EXPECT_EQ(tree.GetNodeSettings("P_KERNEL:P_MAX_SAMPLES", &leaf), tree.GetNodeSettings("P_KERNEL", nullptr));
    EXPECT_EQ(leaf, "P_MAX_SAMPLES");
    EXPECT_EQ(tree.GetNodeSettings("P_KERNEL", &leaf), tree.GetNodeSettings("P_KERNEL", nullptr));
    EXPECT_EQ(leaf, "");
    EXPECT_EQ(tree.NodeType(), NT_RENDERTARGET);
}

// SetNodeSetting() changes values on nodes that already exist. Unlike AddNodeSetting() it creates
// no node, leaves the dirty flag alone and does not alter the hash already taken.
TEST(NodeSettingsReads, SetNodeSettingReplacesValuesQuietly)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    Setting set{tree};
    set.Text("P_IMAGER:P_OCIO_VIEW", "sRGB");
    set.Int("P_KERNEL:P_MAX_SAMPLES", 64);
    // The hash has to be taken before the replacements: it is kept for this fill, so it still
    // matches below although P_MAX_SAMPLES has gone from 64 to 256.
    const SceneHashValue hash = tree.GetHash();
    tree.Dirty();

    EXPECT_TRUE(tree.SetNodeSetting("P_IMAGER:P_OCIO_VIEW", std::string()));
    EXPECT_FALSE(tree.SetNodeSetting("P_IMAGER:P_OCIO_VIEW", ""));
    EXPECT_TRUE(tree.SetNodeSetting("P_KERNEL:P_MAX_SAMPLES", 256));
    EXPECT_TRUE(tree.SetNodeSetting("P_KERNEL:P_RAY_EPSILON", 0.25f)) << "a new value on an existing node";
    EXPECT_TRUE(tree.SetNodeSetting("P_KERNEL:NODE_TYPE", NT_KERN_PMC)) << "accepted, changes nothing";
    EXPECT_FALSE(tree.SetNodeSetting("P_CAMERA:P_FOV", 30.0f)) << "no node is made";
    EXPECT_FALSE(tree.SetNodeSetting("P_KERNEL:BOGUS", 1));
    EXPECT_FALSE(tree.SetNodeSetting("P_KERNEL:P_MAX_SAMPLES", AT_INT, nullptr)) << "null data is no value";
    EXPECT_FALSE(tree.SetNodeSetting("P_IMAGER:P_OCIO_VIEW", static_cast<char const*>(nullptr)));
    EXPECT_FALSE(tree.CheckDirty());
    EXPECT_EQ(tree.GetHash(), hash);
    EXPECT_EQ(tree.HasNode("P_KERNEL"), NT_UNKNOWN);
    EXPECT_EQ(tree.GetNodeSettings("P_CAMERA", nullptr), nullptr);

    std::string view = "x";
    EXPECT_TRUE(tree.GetNodeSetting("P_IMAGER:P_OCIO_VIEW", view));
    EXPECT_EQ(view, "");
    int samples = 0;
    EXPECT_TRUE(tree.GetNodeSetting("P_KERNEL:P_MAX_SAMPLES", samples));
    EXPECT_EQ(samples, 256);
}

// ---- hashes --------------------------------------------------------------------------------

void FillCamera(OutputSceneNodeSettings& tree, bool withDynamic = true)
{
    // The common starting point of the hash tests: a plain value, a typed node with a value, a
    // node type alone, a flag and a dynamic child.
    Setting set{tree};
    set.Int("P_KERNEL:P_MAX_SAMPLES", 64);
    set.Float("P_CAMERA:NT_CAM_THINLENS:P_FOV", 40.0f);
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_DAYLIGHT");
    set.Bool("P_IMAGER:NT_IMAGER_CAMERA", true);
    // Left out when a test adds its own dynamic child. Untyped dynamic keys do not share a child,
    // so adding 3 after 2 would give two children, not one changed value.
    if (withDynamic) set.Int("P_RENDER_PASSES:DYNAMIC:P_LAYER_ID", 2);
}

// The first GetHash() fixes the result for this fill, so the later 128 does not show. Clear()
// drops the values and the kept hash, and the same keys then lead to the same hash.
TEST(NodeSettingsHash, ARefillWithTheSameValuesHashesTheSame)
{
    OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
    FillCamera(tree);
    const SceneHashValue first = tree.GetHash();
    Setting{tree}.Int("P_KERNEL:P_MAX_SAMPLES", 128);
    EXPECT_EQ(tree.GetHash(), first) << "taken once per fill";
    tree.Clear();
    // Emptying a filled tree counts as a change in itself, before anything is added again.
    EXPECT_TRUE(tree.CheckDirty());
    FillCamera(tree);
    EXPECT_EQ(tree.GetHash(), first);
    EXPECT_FALSE(first.IsZero());
}

// Each row makes one change to the common fill and states whether the hash and the comparison must
// notice. The row for a value's type keeps the number 64 and stores it as a float, which must
// already count.
TEST(NodeSettingsHash, EveryDifferenceThatReachesTheRendererCounts)
{
    OutputSceneNodeSettings base(nullptr, NT_RENDERTARGET);
    FillCamera(base);
    const struct {
        char const* name;
        std::function<void(Setting&)> change;
        bool differs;
        // Rows that do not mention this get false and keep the dynamic child of the common fill.
        bool replacesDynamic = false;
    } cases[] = {
        {"nothing", [](Setting&) {}, false},
        {"the same value again", [](Setting& s) { s.Int("P_KERNEL:P_MAX_SAMPLES", 64); }, false},
        {"a value", [](Setting& s) { s.Int("P_KERNEL:P_MAX_SAMPLES", 65); }, true},
        {"a value's type", [](Setting& s) { s.Float("P_KERNEL:P_MAX_SAMPLES", 64.0f); }, true},
        {"another pin", [](Setting& s) { s.Int("P_KERNEL:P_MAX_DEPTH", 64); }, true},
        {"a flag", [](Setting& s) { s.Bool("P_IMAGER:NT_IMAGER_CAMERA", false); }, true},
        {"a null node", [](Setting& s) { s.Text("P_POST_PROCESSING:NODE_TYPE", "NONE"); }, true},
        {"a disabled node", [](Setting& s) { s.Text("P_ENVIRONMENT:NODE_TYPE", "NT_BOGUS"); }, true},
        {"a dynamic value", [](Setting& s) { s.Int("P_RENDER_PASSES:DYNAMIC:P_LAYER_ID", 3); }, true, true},
        {"a dynamic child's type",
         [](Setting& s) { s.Int("P_RENDER_PASSES:DYNAMIC:NT_AOV_LAYER_SHADOWS:P_LAYER_ID", 2); }, true, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OutputSceneNodeSettings tree(nullptr, NT_RENDERTARGET);
        Setting set{tree};
        FillCamera(tree, !c.replacesDynamic);
        // The returned text is dropped; the capture keeps the message for NT_BOGUS out of the test
        // log.
        Printed([&] { c.change(set); });
        // The change has to come before this first GetHash() on the new tree, since later changes
        // would not be seen. Comparison is checked from both sides and must agree with the hash.
        EXPECT_EQ(tree.GetHash() != base.GetHash(), c.differs);
        EXPECT_EQ(tree.IsEqual(&base), !c.differs);
        EXPECT_EQ(base.IsEqual(&tree), !c.differs);
    }
    EXPECT_FALSE(base.IsEqual(nullptr));

    OutputSceneNodeSettings otherRoot(nullptr, NT_MAT_DIFFUSE);
    OutputSceneNodeSettings emptyRoot(nullptr, NT_MAT_DIFFUSE);
    // Two separate trees without settings are equal when their root types match.
    EXPECT_TRUE(otherRoot.IsEqual(&emptyRoot));
    EXPECT_FALSE(otherRoot.IsEqual(&base));
}

// Settings records are equal when id, type and stored bytes agree, whichever of the two record
// kinds holds them.
TEST(NodeSettingsHash, RecordsCompareByIdTypeAndBytes)
{
    OutputNodeSettings::NodePinSetting a, b;
    OutputNodeSettings::NodeAttributeSetting c;
    a.id = b.id = c.id = 4;
    a.type = b.type = c.type = AT_INT;
    const int one = 1, two = 2;
    a.data.Assign(&one, 4, 4);
    b.data = a.data;
    c.data = b.data;
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_TRUE(a.IsEqual(&c)) << "both are node settings";
    EXPECT_EQ(a.GetHash(), b.GetHash());
    // Assigning data has to copy the bytes. If a and b shared them, this change would reach both
    // and they would still compare equal.
    b.data.Assign(&two, 4, 4);
    EXPECT_FALSE(a.IsEqual(&b));
    EXPECT_FALSE(a.IsEqual(nullptr));
    OutputNodeSettings node(nullptr, P_UNKNOWN, NT_UNKNOWN, false);
    // A single record and a whole node do not compare equal, whichever side is asked.
    EXPECT_FALSE(a.IsEqual(&node));
    EXPECT_FALSE(node.IsEqual(&a));
}

// ---- applying ------------------------------------------------------------------------------

class NodeSettingsApply : public NodeGraphTest {
protected:
    // Declared before the helper below, which binds to it, as members are initialized in this
    // order. GoogleTest builds a new fixture for each test, so each begins with an empty tree.
    OutputSceneNodeSettings tree{nullptr, NT_RENDERTARGET};
    Setting set{tree};
};

// With the evaluate argument false, writes are made first and each node then gets a single
// evaluate call. With true, the writes themselves carry the evaluate flag and no separate call
// follows.
TEST_F(NodeSettingsApply, ValuesThenChildrenEachNodeEvaluatedOnce)
{
    ApiNode* target = Make(NT_RENDERTARGET);
    // The render target already has a kernel at this pin, so the untyped P_KERNEL settings write
    // to that existing node. The typed environment gets a node made for it, owned by its pin.
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    set.Float("P_KERNEL:P_RAY_EPSILON", 0.01f);
    set.Int("P_KERNEL:P_MAX_SAMPLES", 512);
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_TEXTURE");
    set.Float("P_ENVIRONMENT:NT_ENV_TEXTURE:P_POWER", 3.0f);
    // Clears the calls made while the graph was set up, so the counts below belong to the build
    // alone.
    Testing::clearGraphJournal();
    tree.BuildSceneNodeSettings(target, false);

    EXPECT_EQ(Testing::pinValue(kernel, P_MAX_SAMPLES)->get<int>(), 512);
    ApiNode const* environment = Testing::pin(target, P_ENVIRONMENT)->node;
    ASSERT_NE(environment, nullptr);
    EXPECT_EQ(environment->type(), NT_ENV_TEXTURE);
    EXPECT_TRUE(Testing::pin(target, P_ENVIRONMENT)->owned);
    EXPECT_EQ(Testing::pinValue(environment, P_POWER)->get<float>(), 3.0f);

    std::vector<std::string> kernelWrites;
    for (auto const& entry : Testing::graphJournal())
        if (entry.item == kernel && (entry.op == "setPinValue" || entry.op == "set"))
            kernelWrites.push_back(entry.op + " " + std::to_string(entry.pin) + " " +
                                   std::to_string(entry.attribute));
    // The writes follow the order in which the keys were added: ray epsilon first, then the sample
    // count. A pin write shows 0 as its attribute.
    EXPECT_EQ(kernelWrites, (std::vector<std::string>{"setPinValue " + std::to_string(P_RAY_EPSILON) + " 0",
                                                      "setPinValue " + std::to_string(P_MAX_SAMPLES) + " 0"}));
    for (ApiItem const* node : {static_cast<ApiItem const*>(target), static_cast<ApiItem const*>(kernel),
                                static_cast<ApiItem const*>(environment)})
        EXPECT_EQ(Calls(node, "evaluate").size(), 1u);

    Testing::clearGraphJournal();
    tree.BuildSceneNodeSettings(target, true);
    for (auto const& entry : Testing::graphJournal()) {
        EXPECT_NE(entry.op, "evaluate");
        if (entry.op == "setPinValue") {
            EXPECT_TRUE(entry.evaluate);
        }
    }
    // A pointer from an earlier build must not be kept, since the next build replaces the node; it
    // has to be fetched from the pin again.
    EXPECT_FALSE(Testing::isLive(environment)) << "a typed child gets a fresh node each time";
    EXPECT_EQ(PinNodeType(target, P_ENVIRONMENT), NT_ENV_TEXTURE);
}

// The attribute is added first but written last. The two pin values keep their own order, so the
// result is seed, layer, then the instance id.
TEST_F(NodeSettingsApply, PinValuesComeBeforeAttributes)
{
    ApiNode* placement = Make(NT_GEO_PLACEMENT);
    OutputSceneNodeSettings layer(nullptr, NT_GEO_PLACEMENT);
    Setting add{layer};
    add.Int("A_USER_INSTANCE_ID", 7);
    add.Int("P_RANDOM_SEED", 3);
    add.Int("P_LAYER_ID", 2);
    Testing::clearGraphJournal();
    layer.BuildSceneNodeSettings(placement, true);
    std::vector<std::string> writes;
    for (auto const& entry : Testing::graphJournal())
        if (entry.item == placement && (entry.op == "setPinValue" || entry.op == "set"))
            writes.push_back(entry.op + " " + std::to_string(entry.pin) + " " + std::to_string(entry.attribute));
    EXPECT_EQ(writes, (std::vector<std::string>{"setPinValue " + std::to_string(P_RANDOM_SEED) + " 0",
                                                "setPinValue " + std::to_string(P_LAYER_ID) + " 0",
                                                "set 0 " + std::to_string(A_USER_INSTANCE_ID)}));
    EXPECT_EQ(Testing::attribute(placement, A_USER_INSTANCE_ID)->get<int>(), 7);
}

// The build is called with false, yet each recorded write on the image node and on the gamma node
// below it is evaluated at once, and neither gets an evaluate call at the end.
TEST_F(NodeSettingsApply, BelowAnImageTextureEveryWriteIsEvaluatedAtOnce)
{
    ApiNode* target = Make(NT_RENDERTARGET);
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NT_ENV_TEXTURE");
    set.Text("P_ENVIRONMENT:P_TEXTURE:NODE_TYPE", "NT_TEX_IMAGE");
    set.Float("P_ENVIRONMENT:P_TEXTURE:P_POWER", 1.5f);
    set.Text("P_ENVIRONMENT:P_TEXTURE:A_FILENAME", "sky.hdr");
    set.Text("P_ENVIRONMENT:P_TEXTURE:P_GAMMA:NODE_TYPE", "NT_FLOAT");
    // The gamma child is a node of its own whose number is held in an attribute, so this goes
    // through set and not setPinValue.
    set.Float("P_ENVIRONMENT:P_TEXTURE:P_GAMMA:A_VALUE", 2.2f);
    Testing::clearGraphJournal();
    tree.BuildSceneNodeSettings(target, false);

    ApiNode* environment = target->connectedNode(P_ENVIRONMENT);
    ApiNode* image = environment->connectedNode(P_TEXTURE);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->type(), NT_TEX_IMAGE);
    ApiNode* gamma = image->connectedNode(P_GAMMA);
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(Testing::attribute(image, A_FILENAME)->text(), "sky.hdr");
    EXPECT_FLOAT_EQ(Testing::attribute(gamma, A_VALUE)->get<float>(), 2.2f);
    for (ApiItem const* node : {static_cast<ApiItem const*>(image), static_cast<ApiItem const*>(gamma)}) {
        EXPECT_TRUE(Calls(node, "evaluate").empty());
        for (auto const& write : Calls(node, "set")) EXPECT_TRUE(write.evaluate);
    }
    for (auto const& write : Calls(image, "setPinValue")) EXPECT_TRUE(write.evaluate);
    // Outside the image texture the usual rule holds: the environment above it and the target are
    // each evaluated once at the end.
    EXPECT_EQ(Calls(environment, "evaluate").size(), 1u);
    EXPECT_EQ(Calls(target, "evaluate").size(), 1u);
}

// A disabled child leaves the existing node as it is, while a null child disconnects whatever is
// at the pin. A root type that differs from the node's type stops the whole tree from being
// applied.
TEST_F(NodeSettingsApply, SkippedNullAndMismatchedNodes)
{
    ApiNode* target = Make(NT_RENDERTARGET);
    ApiNode* imager = target->connectedNode(P_IMAGER);
    set.Bool("P_IMAGER:NT_IMAGER_CAMERA", false);
    set.Float("P_IMAGER:P_EXPOSURE", 4.0f);
    set.Text("P_ENVIRONMENT:NODE_TYPE", "NONE");
    set.Int("P_MESH:P_MAX_SAMPLES", 1); // an empty pin: no node to apply to
    tree.BuildSceneNodeSettings(target, false);
    EXPECT_TRUE(Calls(imager, "setPinValue").empty()) << "a disabled child is skipped";
    EXPECT_EQ(target->connectedNode(P_ENVIRONMENT), nullptr) << "a null child empties its pin";
    EXPECT_EQ(target->connectedNode(P_MESH), nullptr);

    ApiNode* kernel = target->connectedNode(P_KERNEL);
    Testing::clearGraphJournal();
    tree.BuildSceneNodeSettings(kernel, false);
    EXPECT_TRUE(Testing::graphJournal().empty() || Calls(kernel, "evaluate").empty())
        << "a render-target tree does not apply to a kernel";
    // Nothing is checked afterwards: the point is that a null target returns normally.
    tree.BuildSceneNodeSettings(nullptr, false);

    // A tree of root type 0 applies to any node.
    OutputSceneNodeSettings any(nullptr, NT_UNKNOWN);
    Setting{any}.Int("P_MAX_SAMPLES", 32);
    any.BuildSceneNodeSettings(kernel, false);
    EXPECT_EQ(Testing::pinValue(kernel, P_MAX_SAMPLES)->get<int>(), 32);
}

// A static child whose pin does not exist on the node is reported with pin, parent type and child
// type. The dynamic keys at the end are applied without printing anything.
TEST_F(NodeSettingsApply, AChildAtAPinTheNodeLacksIsReportedButNotUnderADynamicNode)
{
    ApiNode* target = Make(NT_RENDERTARGET);
    set.Text("P_TEXTURE1:NODE_TYPE", "NT_TEX_RGB");
    EXPECT_EQ(Printed([&] { tree.BuildSceneNodeSettings(target, false); }),
              "Unknown Quorel PinId: P_TEXTURE1 in parent node type: NT_RENDERTARGET for child node type: NT_TEX_RGB\n");

    // A type the SDK cannot make at the pin: the pin stays empty.
    OutputSceneNodeSettings odd(nullptr, NT_RENDERTARGET);
    // Sets the number on the node directly, because a key takes a type by name and an unknown name
    // would disable the node before the build tried to create it.
    odd.GetNodeSettings("", nullptr)->GetPinNode(P_ENVIRONMENT)->SetNodeType(NodeType(60000));
    EXPECT_EQ(Printed([&] { odd.BuildSceneNodeSettings(target, false); }),
              "Can't create Quorel child node type: ***Unknown: 60000 for parent pin ID:P_ENVIRONMENT in parent node "
              "type: NT_RENDERTARGET\n");
    EXPECT_EQ(target->connectedNode(P_ENVIRONMENT), nullptr);

    ApiNode* group = Make(NT_GEO_GROUP);
    group->set(A_PIN_COUNT, 1);
    ApiNode* placement = Make(NT_GEO_PLACEMENT);
    // Dynamic pins follow the static ones, so the static count is the index of the first dynamic
    // pin. The pin count of 1 set above provides it.
    group->connectToIx(group->staticPinCount(), placement);
    OutputSceneNodeSettings groups(nullptr, NT_GEO_GROUP);
    Setting{groups}.Int("DYNAMIC:P_KERNEL:P_MAX_SAMPLES", 3);
    Setting{groups}.Int("DYNAMIC:P_TEXTURE1:P_MAX_SAMPLES", 3);
    EXPECT_EQ(Printed([&] { groups.BuildSceneNodeSettings(group, false); }), "");
}

// Both untyped children apply to each of the three placements, giving 4 and 9. The mesh child is
// added last, so its 7 would replace the 4 if its type were not compared with the node's.
TEST_F(NodeSettingsApply, DynamicChildrenReachEveryMatchingNodeAtTheDynamicPins)
{
    ApiNode* group = Make(NT_GEO_GROUP);
    group->set(A_PIN_COUNT, 3);
    std::vector<ApiNode*> placements;
    for (uint32_t i = 0; i < 3; ++i) {
        placements.push_back(Make(NT_GEO_PLACEMENT));
        // The index is the static count plus i, so the placements fill the three dynamic pins in
        // order.
        ASSERT_TRUE(group->connectToIx(group->staticPinCount() + i, placements.back()));
    }
    OutputSceneNodeSettings groups(nullptr, NT_GEO_GROUP);
    Setting add{groups};
    add.Int("DYNAMIC:P_LAYER_ID", 4);
    add.Int("DYNAMIC:P_RANDOM_SEED", 9);
    add.Int("DYNAMIC:NT_GEO_MESH:P_LAYER_ID", 7);
    groups.BuildSceneNodeSettings(group, false);
    for (ApiNode* placement : placements) {
        EXPECT_EQ(Testing::pinValue(placement, P_LAYER_ID)->get<int>(), 4) << "not the mesh child's 7";
        EXPECT_EQ(Testing::pinValue(placement, P_RANDOM_SEED)->get<int>(), 9);
    }
}

} // namespace
