/*
 * These tests drive the node graph through its public calls and then check the outcome through the
 * `Testing` hooks: which handles are live, what a pin or attribute stores, the change level and
 * the journal of calls. Most run in a fixture that resets the process-wide graph and engine state
 * on both sides and records, so a refused call leaves an entry. Many tests end by comparing the
 * whole list of refusals in order, so an added, removed or reordered refused call changes the
 * expected list. Three plain tests at other points cover recording itself, time samplings and
 * attribute values without the fixture.
 */
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"
#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace Quorel;

namespace {

// Holds no nodes itself. Each test creates what it needs through make() and may leave it alive,
// since TearDown resets the graph.
class NodeGraph : public ::testing::Test
{
protected:
    // The state behind `Testing` outlives a single test, so it is reset here as well as in
    // TearDown: a test that ran without the fixture cannot leak its nodes into this one.
    void SetUp() override
    {
        Testing::resetEngine();
        Testing::setEngineMode(Testing::EngineMode::Manual);
        Testing::resetGraph();
    }
    void TearDown() override
    {
        Testing::resetGraph();
        Testing::resetEngine();
    }

    ApiRootNodeGraph& graph() { return ApiProjectManager::rootNodeGraph(); }
    // With `configure` true the new node's pins are filled with their default nodes. With false
    // the pins exist but stay empty, which tests use when they count links or want full control of
    // what a pin holds.
    ApiNode* make(NodeType type, bool configure = true) { return ApiNode::create(type, graph(), configure); }

    /// The problems of the refused calls since the last clear, in order.
    static std::vector<std::string> problems()
    {
        std::vector<std::string> out;
        // Each entry becomes "op: problem", for example "destroy: owned by a pin". Accepted calls
        // do not show up here.
        for (const Testing::GraphJournalEntry& entry : Testing::graphRefusals())
            out.push_back(entry.op + ": " + entry.problem);
        return out;
    }

    // As a member it is constructed before SetUp and destroyed after TearDown, so the resets and
    // the whole test body run while recording is on. Tests that call a destroyed node rely on it.
    Testing::Recording recording; ///< the journal, and dead handles stay dead
};

// Answers NT_UNKNOWN when the pin owns nothing or owns something that is not a node, so a wrong
// default shows up as a failed comparison instead of a null dereference.
NodeType ownedType(const ApiNode* node, PinId pin)
{
    const ApiItem* item = node->ownedItem(pin);
    return item && item->toNode() ? item->toNode()->type() : NT_UNKNOWN;
}

} // namespace

// ---- the render target and its default nodes ----------------------------------------

TEST_F(NodeGraph, RenderTargetComesWithItsDefaultNodes)
{
    ApiNode* target = make(NT_RENDERTARGET);
    // Asserted, not just expected, because everything below dereferences the pointer.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), NT_RENDERTARGET);
    EXPECT_EQ(target->dynPinCount(), 0u);

    const struct
    {
        PinId pin;
        NodeType type;
    } defaults[] = {
        {P_KERNEL, NT_KERN_PATHTRACING},   {P_FILM_SETTINGS, NT_FILM_SETTINGS}, {P_ANIMATION, NT_ANIMATION_SETTINGS},
        {P_CAMERA, NT_CAM_THINLENS},       {P_ENVIRONMENT, NT_ENV_DAYLIGHT},    {P_RENDER_LAYER, NT_RENDER_LAYER},
        {P_RENDER_PASSES, NT_RENDER_AOV_GROUP}, {P_IMAGER, NT_IMAGER_CAMERA},
    };
    // The pin's short name is printed on failure to tell which row of the table went wrong.
    for (const auto& expected : defaults) {
        EXPECT_EQ(ownedType(target, expected.pin), expected.type) << target->pinInfo(expected.pin).name;
        // The connected node and the owned item are the same object: a default node belongs to its
        // pin and is not a link to a node elsewhere.
        EXPECT_EQ(target->connectedNode(expected.pin), target->ownedItem(expected.pin));
    }
    // These two pins exist on the type but get no default, so having a pin and having something in
    // it are checked separately.
    for (PinId empty : {P_MESH, P_VISIBLE_ENVIRONMENT})
        EXPECT_TRUE(target->hasPin(empty) && !target->connectedNode(empty));

    // The defaults' value pins hold value nodes the build can write into.
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    EXPECT_EQ(ownedType(kernel, P_MAX_SAMPLES), NT_INT);
    EXPECT_EQ(ownedType(target->connectedNode(P_CAMERA), P_FOV), NT_FLOAT);
    // Writing goes into the value node the default already holds; the stored value is then read
    // back through the pin.
    EXPECT_TRUE(kernel->setPinValue(P_MAX_SAMPLES, 128));
    EXPECT_EQ(Testing::pinValue(kernel, P_MAX_SAMPLES)->get<int>(), 128);
    EXPECT_TRUE(target->connectedNode(P_FILM_SETTINGS)->setPinValue(P_RESOLUTION, QuorelVec::Vec2<int>(640, 480)));
    EXPECT_EQ(Testing::pinValue(target->connectedNode(P_FILM_SETTINGS), P_RESOLUTION)->get<QuorelVec::Vec2<int>>(),
              QuorelVec::Vec2<int>(640, 480));

    // Without configured pins the target is bare.
    ApiNode* bare = make(NT_RENDERTARGET, false);
    // The static pins come from the node type, so leaving out the configuration changes what the
    // pins hold and not how many there are.
    EXPECT_EQ(bare->staticPinCount(), target->staticPinCount());
    EXPECT_EQ(bare->connectedNode(P_KERNEL), nullptr);
    EXPECT_TRUE(problems().empty());
}

// ---- ownership -----------------------------------------------------------------------

TEST_F(NodeGraph, DestroyingANodeDestroysWhatItsPinsOwnAndUnlinksIt)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    ApiNode* camera = make(NT_CAM_THINLENS, false);
    ApiNode* other = make(NT_RENDERTARGET, false);
    // `other` only links to `camera` here, so destroying `other` must not take `camera` with it,
    // and the reverse must clear the link.
    ASSERT_TRUE(other->connectTo(P_CAMERA, camera));
    // This kernel is owned by a pin of `target` and linked from `other` at the same time.
    // Ownership decides its life: it goes with `target` even though a link still points to it.
    ASSERT_TRUE(other->connectTo(P_KERNEL, kernel));
    EXPECT_EQ(Testing::linksTo(camera).size(), 1u);

    target->destroy();
    EXPECT_FALSE(Testing::isLive(target));
    EXPECT_FALSE(Testing::isLive(kernel)) << "owned by a pin of the destroyed target";
    EXPECT_EQ(other->connectedNode(P_KERNEL), nullptr) << "links to destroyed nodes are dropped";
    // This count covers the target's whole default tree, since any default node left alive and
    // counted would raise it above two.
    EXPECT_EQ(Testing::liveNodeCount(), 2u) << "camera and other are left";

    // Destroying a node that is only linked empties the pin that pointed to it, so `other` is
    // never left with a dead connection.
    camera->destroy();
    EXPECT_EQ(other->connectedNode(P_CAMERA), nullptr);
    other->destroy();
    EXPECT_EQ(Testing::liveNodeCount(), 0u);
    EXPECT_TRUE(problems().empty());
}

// Every way of putting something else into a pin has to release the node the pin owned, together
// with that node's own pins. The last row is the counterexample: a refused write must release
// nothing.
TEST_F(NodeGraph, APinReleasesTheNodeItOwnedWhenItGetsAnother)
{
    // Each action gets the render target and a second camera; the rows that do not need the second
    // camera leave that parameter unnamed.
    const std::vector<std::pair<const char*, std::function<bool(ApiNode*, ApiNode*)>>> cases = {
        {"re-created", [](ApiNode* t, ApiNode*) { return t->createInternal(P_CAMERA, NT_CAM_THINLENS) != nullptr; }},
        {"linked over", [](ApiNode* t, ApiNode* other) { return t->connectTo(P_CAMERA, other); }},
        {"disconnected", [](ApiNode* t, ApiNode*) { return t->connectTo(P_CAMERA, nullptr); }},
        {"copied into", [](ApiNode* t, ApiNode* other) { return t->copyFrom(P_CAMERA, other); }},
        {"given a value", [](ApiNode* t, ApiNode*) { return t->setPinValue(P_CAMERA, 1.0f); }},
    };
    for (const auto& [label, action] : cases) {
        SCOPED_TRACE(label);
        // Each row starts from an empty graph, because the action of the row before destroyed or
        // replaced the nodes it used.
        Testing::resetGraph();
        ApiNode* target = make(NT_RENDERTARGET);
        ApiNode* other = make(NT_CAM_THINLENS);
        ApiNode* camera = target->connectedNode(P_CAMERA);
        // A node two levels down, owned by a pin of the camera. It shows that the release goes
        // through the whole owned tree and not just its top node.
        ApiNode* lens = camera->connectedNode(P_FOV);
        ASSERT_TRUE(Testing::isLive(camera) && Testing::isLive(lens));
        const bool accepted = action(target, other);
        // The refused case is picked by its label, so renaming that row in the table without this
        // line would send it to the checks for accepted actions.
        if (std::string(label) == "given a value") {
            EXPECT_FALSE(accepted) << "a camera pin takes no value";
            EXPECT_TRUE(Testing::isLive(camera));
            continue;
        }
        EXPECT_TRUE(accepted);
        EXPECT_FALSE(Testing::isLive(camera));
        EXPECT_FALSE(Testing::isLive(lens));
        // Neither a link nor a copy hands the source over to the pin: the source stays a node of
        // its own in both cases.
        EXPECT_TRUE(Testing::isLive(other));
    }
}

TEST_F(NodeGraph, OnlyTheCreatorDestroysANodeAndOnlyOnce)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    // A pin-owned node cannot be destroyed directly. It goes away when its pin is given something
    // else or when the node holding the pin is destroyed.
    kernel->destroy();
    EXPECT_TRUE(Testing::isLive(kernel));
    graph().destroy();
    ApiProjectManager::projectSettings().destroy();
    // The first call is accepted and adds no refusal, and the second finds a destroyed handle.
    // That is why five calls leave four entries.
    target->destroy();
    target->destroy();
    EXPECT_EQ(problems(), (std::vector<std::string>{"destroy: owned by a pin", "destroy: belongs to the project",
                                                    "destroy: belongs to the project", "destroy: destroyed item"}));
}

// Recording keeps destroyed handles recognisable, so a call on one fails in a defined way: writes
// return false or null, reads return their "nothing" value, and each leaves a refusal.
TEST_F(NodeGraph, CallsOnDeadOrUnknownHandlesAreRefusedAndRecorded)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    ApiNode* source = make(NT_CAM_THINLENS);
    source->destroy();
    target->destroy();
    // Cleared after the setup and before the level is read, so the indices and the level below
    // count only the calls that follow.
    Testing::clearGraphJournal();
    const uint64_t level = Testing::changeLevel();

    EXPECT_FALSE(kernel->setPinValue(P_MAX_SAMPLES, 4));
    EXPECT_FALSE(target->set(A_PIN_COUNT, 2));
    EXPECT_EQ(target->createInternal(P_KERNEL, NT_KERN_INFO), nullptr);
    // On a live node reads leave no trace, but on a destroyed one they are recorded as refusals.
    // These four reads are entries 3 to 6 of the list checked below.
    EXPECT_EQ(target->type(), NT_UNKNOWN);
    EXPECT_EQ(target->connectedNode(P_KERNEL), nullptr);
    EXPECT_FALSE(target->isNode());
    EXPECT_EQ(target->toNode(), nullptr);

    ApiNode* live = make(NT_RENDERTARGET, false);
    // Here the receiver is fine and the argument is dead, so the problem names the source node
    // instead of the item.
    EXPECT_FALSE(live->connectTo(P_CAMERA, source));
    EXPECT_FALSE(live->copyFrom(P_CAMERA, source));

    // A pointer the SDK never handed out is not touched either.
    alignas(16) unsigned char bogus[16] = {};
    // The buffer was never created by the graph, so it is reported as unknown and not as
    // destroyed, both as receiver and as source.
    auto* stranger = reinterpret_cast<ApiNode*>(bogus);
    EXPECT_FALSE(stranger->setPinValue(P_MAX_SAMPLES, 4));
    EXPECT_FALSE(live->connectTo(P_CAMERA, stranger));

    EXPECT_EQ(Testing::changeLevel(), level + 1) << "only the creation of `live` changed the graph";
    const std::vector<Testing::GraphJournalEntry> refused = Testing::graphRefusals();
    // Seven calls on dead receivers, two with a dead source, one on the unknown pointer and one
    // with it as source make eleven. The assertion also guards the indexing below.
    ASSERT_EQ(refused.size(), 11u);
    EXPECT_EQ(refused[0].op, "setPinValue");
    EXPECT_EQ(refused[0].item, kernel);
    EXPECT_EQ(refused[0].problem, "destroyed item");
    EXPECT_EQ(refused[7].problem, "destroyed source node");
    EXPECT_EQ(refused[9].problem, "unknown item");
    EXPECT_EQ(refused[10].problem, "unknown source node");
}

// ---- pins ------------------------------------------------------------------------------

TEST_F(NodeGraph, DescribedNodesRefuseWritesToPinsTheyLack)
{
    ApiNode* target = make(NT_RENDERTARGET);
    EXPECT_FALSE(target->hasPin(P_ALBEDO));
    // The reads answer with NO_PIN, PT_UNKNOWN or P_UNKNOWN and add no refusal, so the list below
    // starts with the first write.
    EXPECT_EQ(target->findPin(P_ALBEDO), ApiNode::NO_PIN);
    EXPECT_EQ(target->pinType(P_ALBEDO), PT_UNKNOWN);
    EXPECT_EQ(target->pinInfo(P_ALBEDO).id, P_UNKNOWN);
    EXPECT_FALSE(target->setPinValue(P_ALBEDO, 1.0f));
    // Even disconnecting counts as a write and is refused when the node does not have the pin.
    EXPECT_FALSE(target->connectTo(P_ALBEDO, nullptr));
    // The target has no dynamic pins, so the static count is the first position past the end.
    EXPECT_EQ(target->createInternalIx(target->staticPinCount(), NT_CAM_THINLENS), nullptr);
    EXPECT_FALSE(target->setPinValue("noSuchPin", 1));
    // The call by position is listed as plain "createInternal": the journal does not keep the
    // suffix. An unknown name is quoted in the problem, an unknown id or position is not.
    EXPECT_EQ(problems(), (std::vector<std::string>{"setPinValue: no such pin", "connectTo: no such pin",
                                                    "createInternal: no such pin",
                                                    "setPinValue: no pin named \"noSuchPin\""}));

    // By short name and by position the same pin is found.
    const uint32_t kernelPin = target->findPin(P_KERNEL);
    // A position from findPin is what the calls ending in Ix expect; id, short name and position
    // have to agree on the same pin.
    EXPECT_EQ(target->findPin("kernel"), kernelPin);
    EXPECT_EQ(target->pinInfoIx(kernelPin).id, P_KERNEL);
    EXPECT_EQ(target->pinTypeIx(kernelPin), PT_KERNEL);
    EXPECT_EQ(target->connectedNodeIx(kernelPin), target->connectedNode("kernel"));
}

// Writes through one form of address and reads through another, so a form that resolved to a
// different pin would be noticed.
TEST_F(NodeGraph, PinCallsByPositionAndByNameReachThePinOfTheId)
{
    // The render target is not kept in a variable but stays alive in the graph, and with it the
    // kernel that its pin owns.
    ApiNode* kernel = make(NT_RENDERTARGET)->connectedNode(P_KERNEL);
    const uint32_t samples = kernel->findPin(P_MAX_SAMPLES);
    const char* samplesName = kernel->pinInfo(P_MAX_SAMPLES).name;
    ASSERT_TRUE(kernel->setPinValueIx(samples, 32));
    EXPECT_EQ(Testing::pinValue(kernel, P_MAX_SAMPLES)->get<int>(), 32);
    ASSERT_NE(kernel->inputNode(P_MAX_SAMPLES), nullptr);
    EXPECT_EQ(kernel->inputNodeIx(samples), kernel->inputNode(P_MAX_SAMPLES));
    EXPECT_EQ(kernel->inputNode(samplesName), kernel->connectedNode(P_MAX_SAMPLES));

    ApiNode* source = make(NT_TEX_ADD, false);
    ASSERT_TRUE(source->setPinValue(P_TEXTURE1, 0.5f));
    ApiNode* holder = make(NT_TEX_ADD, false);
    // The copy by name goes into one pin and the copy by position into the other, so each gives
    // its own copy of the same source.
    ASSERT_TRUE(holder->copyFrom(holder->pinInfo(P_TEXTURE1).name, source));
    ASSERT_TRUE(holder->copyFromIx(holder->findPin(P_TEXTURE2), source));
    for (PinId pin : {P_TEXTURE1, P_TEXTURE2}) {
        const ApiNode* copy = holder->connectedNode(pin);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, source);
        // The pin owns its copy, which is therefore a different node from the source, with the
        // value carried over.
        EXPECT_EQ(holder->ownedItem(pin), copy);
        EXPECT_EQ(Testing::pinValue(copy, P_TEXTURE1)->get<float>(), 0.5f);
    }
    EXPECT_FALSE(holder->copyFrom("noSuchPin", source));
    EXPECT_EQ(problems(), (std::vector<std::string>{"copyFrom: no pin named \"noSuchPin\""}));
}

// A node type that lists no pins starts with zero and grows when a write reaches a pin it does not
// have yet. Types with a list refuse the same write.
TEST_F(NodeGraph, NodeTypesWithoutATableGetPinsOnFirstUse)
{
    ApiNode* node = make(NT_MAT_GLOSSY);
    EXPECT_EQ(node->staticPinCount(), 0u);
    EXPECT_EQ(node->pinCount(), 0u);
    // The first write takes position 0 and the next one, by name, takes position 1.
    EXPECT_TRUE(node->setPinValue(P_ALBEDO, QuorelVec::Vec3<float>(0.5f, 0.25f, 1.0f)));
    EXPECT_TRUE(node->setPinValue("texture", 0.5f));
    // Writing to position 5 opens every position up to it, so the count becomes 5 + 1 = 6 although
    // only three pins were written.
    EXPECT_NE(node->createInternalIx(5, NT_TEX_RGB), nullptr);
    EXPECT_EQ(node->pinCount(), 6u);
    EXPECT_EQ(node->pinInfoIx(0).id, P_ALBEDO);
    EXPECT_EQ(Testing::pinValue(node, P_ALBEDO)->get<QuorelVec::Vec3<float>>(), QuorelVec::Vec3<float>(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(Testing::pinValueIx(node, 1)->get<float>(), 0.5f);
    EXPECT_TRUE(problems().empty());
}

// Checks reads on a type that opens pins on demand and on one with a fixed list. A read that
// opened a pin would show in the pin count, the change level, the journal or the exported text.
TEST_F(NodeGraph, ReadsNeverOpenPins)
{
    TemporaryFolder folder;
    const std::string before = folder.Path() + "/before.qsc";
    const std::string after = folder.Path() + "/after.qsc";
    ApiNode* open = make(NT_MAT_GLOSSY);
    ApiNode* described = make(NT_TEX_ADD);
    ASSERT_TRUE(graph().exportToFile(before));
    // Drops the entries of the creations and the first export, so that an empty journal afterwards
    // speaks for the reads alone.
    Testing::clearGraphJournal();
    const uint64_t level = Testing::changeLevel();

    for (ApiNode* node : {open, described}) {
        EXPECT_FALSE(node->hasPin(P_ALBEDO));
        EXPECT_FALSE(node->hasPin("albedo"));
        EXPECT_EQ(node->findPin(P_ALBEDO), ApiNode::NO_PIN);
        EXPECT_EQ(node->pinInfo("albedo").id, P_UNKNOWN);
        EXPECT_EQ(node->pinType(P_ALBEDO), PT_UNKNOWN);
        // A position far beyond any pin; on the open node a write would create the pins up to it,
        // a read must not.
        EXPECT_EQ(node->pinTypeIx(60000), PT_UNKNOWN);
        EXPECT_EQ(node->pinInfoIx(60000).index, ApiNode::NO_PIN);
        EXPECT_EQ(node->connectedNode(P_ALBEDO), nullptr);
        EXPECT_EQ(node->inputNodeIx(60000), nullptr);
        EXPECT_EQ(node->ownedItem("albedo"), nullptr);
    }
    EXPECT_EQ(open->pinCount(), 0u);
    EXPECT_EQ(described->pinCount(), 2u);
    EXPECT_EQ(Testing::changeLevel(), level);
    EXPECT_TRUE(Testing::graphJournal().empty()) << "reads are neither journaled nor refused";
    ASSERT_TRUE(graph().exportToFile(after));
    // The two exports are compared as whole texts, which also catches a change that the counts
    // above do not look at.
    std::ifstream first(before), second(after);
    std::stringstream a, b;
    a << first.rdbuf();
    b << second.rdbuf();
    EXPECT_EQ(a.str(), b.str());

    // A write opens the pin on the node type without a table; reads find it then.
    EXPECT_TRUE(open->connectTo("albedo", nullptr));
    // Linking to null was enough: the pin now exists and is empty.
    EXPECT_TRUE(open->hasPin(P_ALBEDO));
    EXPECT_EQ(open->pinCount(), 1u);
}

// The enum types let a caller cast any number into them. Such values are refused at the call and
// never stored in a node.
TEST_F(NodeGraph, ValuesTheSdkDoesNotKnowAreRefused)
{
    EXPECT_EQ(make(NodeType(12345)), nullptr);
    EXPECT_EQ(make(NT_UNKNOWN), nullptr);
    ApiNode* node = make(NT_MAT_GLOSSY);
    EXPECT_EQ(node->createInternal(P_ALBEDO, NodeType(-3)), nullptr);
    // This node type opens pins on demand, so the refusal comes from the id itself being unknown
    // and not from the node lacking the pin.
    EXPECT_FALSE(node->setPinValue(PinId(4000), 1.0f));
    // The two queries answer false without an entry, which is why the seven calls with odd values
    // give five problems.
    EXPECT_FALSE(node->hasPin(PinId(4000)));
    EXPECT_FALSE(node->hasAttr(AttributeId(60000)));
    EXPECT_FALSE(node->set(AttributeId(60000), 1));
    EXPECT_EQ(problems(), (std::vector<std::string>{"create: no such node type", "create: no such node type",
                                                    "createInternal: no such node type", "setPinValue: no such pin",
                                                    "set: no such attribute"}));
}

// A plain value written to a pin is kept in a value node that the pin owns. The node's type
// follows the kind of the pin, while the stored value keeps the type it was written with.
TEST_F(NodeGraph, PinValuesLiveInValueNodesOfThePinsKind)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    ApiNode* environment = target->connectedNode(P_ENVIRONMENT);
    ApiNode* mix = make(NT_TEX_ADD, false);
    ApiNode* attribute = make(NT_TEX_COLOUR_VERTEXATTRIBUTE, false);
    ApiNode* layer = make(NT_OBJECTLAYER, false);
    ApiNode* material = make(NT_MAT_UNIVERSAL, false);
    ApiNode* passes = make(NT_AOV_CRYPTOMATTE, false);
    ApiNode* image = make(NT_TEX_IMAGE, false);
    const struct
    {
        const char* label;
        ApiNode* node;
        PinId pin;
        ApiValue value;
        // The node type expected in the pin after the write. The same float gives NT_FLOAT in a
        // float pin and NT_TEX_FLOAT in a texture pin.
        NodeType valueNode;
    } cases[] = {
        {"int", kernel, P_MAX_SAMPLES, 64, NT_INT},
        {"bool", kernel, P_ALPHA_CHANNEL, true, NT_BOOL},
        {"float", kernel, P_RAY_EPSILON, 0.001f, NT_FLOAT},
        {"vector into a float pin", environment, P_SUN_DIR, QuorelVec::Vec3<float>(0, 1, 0), NT_FLOAT},
        {"colour into a texture pin", mix, P_TEXTURE1, QuorelVec::Vec3<float>(1, 0, 0), NT_TEX_RGB},
        {"float into a texture pin", mix, P_TEXTURE2, 0.5f, NT_TEX_FLOAT},
        {"text", attribute, P_NAME, "red", NT_STRING},
        {"int into an enum pin", material, P_BRDF, 6, NT_ENUM},
        {"int into a bit mask", layer, P_LIGHT_PASS_MASK, 1023, NT_BIT_MASK},
        {"colour as ints", layer, P_OBJECT_COLOR, QuorelVec::Vec3<int>(1, 2, 3), NT_INT},
        {"sub type", passes, P_SUB_TYPE, 2, NT_ENUM},
        {"float into an image's power", image, P_POWER, 2.0f, NT_TEX_FLOAT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(c.node->setPinValue(c.pin, c.value));
        ApiNode* first = c.node->connectedNode(c.pin);
        // Asserted because the checks below dereference the node.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->type(), c.valueNode);
        EXPECT_EQ(c.node->ownedItem(c.pin), first);
        // The second write must reuse the node of the first. Replacing it would break links other
        // nodes hold to it and invalidate pointers a caller kept.
        ASSERT_TRUE(c.node->setPinValue(c.pin, c.value, false));
        EXPECT_EQ(c.node->connectedNode(c.pin), first) << "a second write refreshes the same node";
        const std::optional<Testing::Value> stored = Testing::pinValue(c.node, c.pin);
        ASSERT_TRUE(stored);
        // The value is not converted to fit the node: integers written as a colour stay integers
        // inside an NT_INT node, and a float vector stays a vector inside an NT_FLOAT node.
        EXPECT_EQ(stored->type, c.value.type());
    }
    EXPECT_EQ(Testing::pinValue(attribute, P_NAME)->text(), "red");
    // A file path with two parts is stored as two texts, with the second constructor argument
    // first.
    ASSERT_TRUE(attribute->setPinValue(P_NAME, ApiFilePath("pack.qpak", "tex.png")));
    EXPECT_EQ(Testing::pinValue(attribute, P_NAME)->texts(), (std::vector<std::string>{"tex.png", "pack.qpak"}));
    EXPECT_TRUE(problems().empty());
}

// A link is refused when the source already depends on the receiver, whether through ownership or
// by being the receiver itself, and when making it would destroy the source.
TEST_F(NodeGraph, LinksKeepTheGraphFreeOfCycles)
{
    ApiNode* add = make(NT_TEX_ADD, false);
    ApiNode* inner = add->createInternal(P_TEXTURE1, NT_TEX_ADD, false);
    ASSERT_NE(inner, nullptr);
    EXPECT_FALSE(inner->connectTo(P_TEXTURE1, add)) << "add owns inner";
    EXPECT_FALSE(add->connectTo(P_TEXTURE2, add));
    // This makes a chain of owners: `add` owns `inner`, which owns `deep`.
    ApiNode* deep = inner->createInternal(P_TEXTURE2, NT_TEX_RGB);
    ApiNode* other = make(NT_TEX_ADD, false);
    // `other` is not part of the chain, so linking to a node deep inside it is fine.
    EXPECT_TRUE(other->connectTo(P_TEXTURE1, deep));
    // The pin holds `inner`. Putting `deep` there would first release `inner`, which destroys
    // `deep`, and the link would point to a dead node.
    EXPECT_FALSE(add->connectTo(P_TEXTURE1, deep)) << "releasing the pin would destroy the source";
    EXPECT_EQ(problems(), (std::vector<std::string>{"connectTo: link would make a cycle",
                                                    "connectTo: link would make a cycle",
                                                    "connectTo: source is owned by the node the pin releases"}));
    // A refused link leaves the pin as it was; the old node is not released before the check.
    EXPECT_EQ(add->connectedNode(P_TEXTURE1), inner);
}

// A copy duplicates what the source's pins own and points to the same nodes the source merely
// links to. Afterwards the copy does not depend on the source.
TEST_F(NodeGraph, CopyFromCopiesOwnedNodesAndKeepsLinks)
{
    ApiNode* shared = make(NT_TEX_RGB);
    ApiNode* source = make(NT_TEX_ADD, false);
    source->setName("sum");
    ASSERT_TRUE(source->setPinValue(P_TEXTURE1, 0.25f));
    ASSERT_TRUE(source->connectTo(P_TEXTURE2, shared));
    ApiNode* holder = make(NT_MAT_DIFFUSE);

    ASSERT_TRUE(holder->copyFrom(P_DIFFUSE, source));
    ApiNode* copy = holder->connectedNode(P_DIFFUSE);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->type(), NT_TEX_ADD);
    EXPECT_EQ(copy->name(), "sum");
    // The owned value node is duplicated, so writing to one no longer changes the other.
    EXPECT_NE(copy->connectedNode(P_TEXTURE1), source->connectedNode(P_TEXTURE1));
    EXPECT_EQ(Testing::pinValue(copy, P_TEXTURE1)->get<float>(), 0.25f);
    EXPECT_EQ(copy->connectedNode(P_TEXTURE2), shared);
    // The journal entry of a copy carries the new node as its result.
    EXPECT_EQ(Testing::graphJournal().back().result, copy);

    source->destroy();
    EXPECT_TRUE(Testing::isLive(copy)) << "the copy belongs to the pin";
    EXPECT_EQ(Testing::pinValue(copy, P_TEXTURE1)->get<float>(), 0.25f);
    // Before the source was destroyed it linked to `shared` as well as the copy. The source's link
    // is gone and one remains.
    EXPECT_EQ(Testing::linksTo(shared).size(), 1u);
}

// ---- dynamic pins ----------------------------------------------------------------------

TEST_F(NodeGraph, CountAttributesDriveDynamicPins)
{
    const char* names[] = {"a", "b", "c"};
    const struct
    {
        const char* label;
        NodeType type;
        // Sets the count, directly or through a list of names. The function returns whether the
        // call was accepted.
        std::function<bool(ApiNode*)> grow;
        // The expected types of the dynamic pins in order; the length of the list is also the
        // expected number of pins.
        std::vector<NodePinType> kinds;
        std::function<bool(ApiNode*)> shrink;
        // How many dynamic pins remain after the shrink. A composite has three pins per material
        // and one more at the end: 2 materials give 3 * 2 + 1 = 7 and 1 material gives 4. A
        // gradient has two pins per control point, so 2 points give 4.
        uint32_t after;
    } cases[] = {
        {"group by pin count", NT_GEO_GROUP, [](ApiNode* n) { return n->set(A_PIN_COUNT, 3); },
         {PT_GEOMETRY, PT_GEOMETRY, PT_GEOMETRY}, [](ApiNode* n) { return n->set(A_PIN_COUNT, 1); }, 1},
        {"render passes by AOV count", NT_RENDER_AOV_GROUP, [](ApiNode* n) { return n->set(A_AOV_COUNT, 2); },
         {PT_RENDER_PASSES, PT_RENDER_PASSES}, [](ApiNode* n) { return n->set(A_AOV_COUNT, 0); }, 0},
        {"mesh by material names", NT_GEO_MESH, [&](ApiNode* n) { return n->set(A_MATERIAL_NAMES, names, 3); },
         {PT_MATERIAL, PT_MATERIAL, PT_MATERIAL},
         [](ApiNode* n) {
             // clearAttr reports no result that is used here, so true is returned to fit the
             // table. Without names the mesh falls back to one material pin, not to none.
             n->clearAttr(A_MATERIAL_NAMES);
             return true;
         },
         1},
        {"composite by material count", NT_MAT_COMPOSITE, [](ApiNode* n) { return n->set(A_MATERIAL_COUNT, 2); },
         {PT_ENUM, PT_MATERIAL, PT_TEXTURE, PT_ENUM, PT_MATERIAL, PT_TEXTURE, PT_ENUM},
         [](ApiNode* n) { return n->set(A_MATERIAL_COUNT, 1); }, 4},
        {"switch inputs of the kind it switches", NT_SWITCH_MATERIAL, [](ApiNode* n) { return n->set(A_PIN_COUNT, 2); },
         {PT_MATERIAL, PT_MATERIAL}, [](ApiNode* n) { return n->set(A_PIN_COUNT, 1); }, 1},
        {"shader inputs", NT_TEX_OSL, [](ApiNode* n) { return n->set(A_PIN_COUNT, 3); },
         {PT_TEXTURE, PT_TEXTURE, PT_TEXTURE}, [](ApiNode* n) { return n->set(A_PIN_COUNT, 0); }, 0},
        {"gradient control points", NT_TEX_GRADIENT, [](ApiNode* n) { return n->set(A_NUM_CONTROLPOINTS, 2); },
         {PT_FLOAT, PT_TEXTURE, PT_FLOAT, PT_TEXTURE}, [](ApiNode* n) { return n->set(A_NUM_CONTROLPOINTS, 1); }, 2},
        {"ramp control points", NT_VOLUME_RAMP, [](ApiNode* n) { return n->set(A_NUM_CONTROLPOINTS, 1); },
         {PT_FLOAT, PT_FLOAT}, [](ApiNode* n) { return n->set(A_NUM_CONTROLPOINTS, 0); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ApiNode* node = make(c.type);
        // Dynamic pins follow the static ones, so dynamic pin i sits at position `first + i`.
        const uint32_t first = node->staticPinCount();
        ASSERT_TRUE(c.grow(node));
        ASSERT_EQ(node->dynPinCount(), c.kinds.size());
        for (uint32_t i = 0; i < c.kinds.size(); ++i) {
            EXPECT_EQ(node->pinTypeIx(first + i), c.kinds[i]) << i;
            EXPECT_TRUE(node->pinInfoIx(first + i).isDynamic);
        }
        // Puts a node into the last dynamic pin, the first one that any shrink drops. The same
        // texture type serves geometry, enum and float pins too, as the call is not refused for
        // the pin's kind.
        ApiNode* last = node->createInternalIx(first + uint32_t(c.kinds.size()) - 1, NT_TEX_RGB);
        ASSERT_NE(last, nullptr);
        ASSERT_TRUE(c.shrink(node));
        EXPECT_EQ(node->dynPinCount(), c.after);
        EXPECT_FALSE(Testing::isLive(last)) << "a dropped pin releases its node";
        // One past the pins that are left: for the composite with 4 remaining that is `first + 4`.
        // Unlike on the types that open pins on demand, this write must not create a pin.
        EXPECT_EQ(node->createInternalIx(first + c.after, NT_TEX_RGB), nullptr);
    }
    // Also proves that none of the calls which grow, fill or shrink the nodes was refused.
    EXPECT_EQ(problems().size(), std::size(cases)) << "one refused write past the pins per case";
}

// Complements the table above with the edges: a mesh without material names still has a pin to
// take a material, and counts of the wrong type or size are rejected.
TEST_F(NodeGraph, MeshesKeepOneMaterialPinAndCountsStayInRange)
{
    ApiNode* mesh = make(NT_GEO_MESH);
    EXPECT_EQ(mesh->staticPinCount(), 0u);
    EXPECT_EQ(mesh->dynPinCount(), 1u);
    ApiNode* material = make(NT_MAT_DIFFUSE);
    EXPECT_TRUE(mesh->connectToIx(0, material));

    ApiNode* group = make(NT_GEO_GROUP);
    EXPECT_FALSE(group->set(A_PIN_COUNT, 1.5f)) << "the count is an integer";
    // 1073741824 fits into an int, so the type check passes and the range check has to refuse it.
    EXPECT_FALSE(group->set(A_PIN_COUNT, 1 << 30));
    // A negative count is accepted and acts as zero; it is neither refused nor left to wrap around
    // to a huge number.
    EXPECT_TRUE(group->set(A_PIN_COUNT, -2));
    EXPECT_EQ(group->dynPinCount(), 0u);
    EXPECT_EQ(problems(), (std::vector<std::string>{"set: value type differs from the attribute's",
                                                    "set: count out of range"}));
}

// The map has one static pin for the geometry and one dynamic pin for the layer, so a position
// counted from the wrong start would overwrite the geometry.
TEST_F(NodeGraph, AnObjectLayerMapHoldsItsLayerAfterItsGeometry)
{
    ApiNode* map = make(NT_OBJECTLAYER_MAP);
    ApiNode* mesh = make(NT_GEO_MESH);
    ASSERT_TRUE(map->connectTo(P_GEOMETRY, mesh));
    EXPECT_EQ(map->staticPinCount(), 1u);
    EXPECT_EQ(map->dynPinCount(), 1u);

    // The first dynamic pin and position 1 are the same pin, never the geometry's.
    ApiNode* first = map->createInternalIx(map->staticPinCount(), NT_OBJECTLAYER);
    ASSERT_NE(first, nullptr);
    // staticPinCount() is 1, so both calls name position 1. The second layer replaces the first,
    // which is destroyed with its pin's release.
    ApiNode* second = map->createInternalIx(1, NT_OBJECTLAYER);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(Testing::isLive(first));
    EXPECT_EQ(map->connectedNode(P_GEOMETRY), mesh);
    EXPECT_EQ(map->pinTypeIx(1), PT_OBJECTLAYER);
    EXPECT_TRUE(second->setPinValue(P_LAYER_ID, 2));
    // Position 2 is past the single dynamic pin.
    EXPECT_EQ(map->createInternalIx(2, NT_OBJECTLAYER), nullptr);
    EXPECT_EQ(problems(), (std::vector<std::string>{"createInternal: no such pin"}));
}

// ---- attributes and animation ------------------------------------------------------------

TEST_F(NodeGraph, AttributeArraysAreCopiedDuringTheCall)
{
    ApiNode* mesh = make(NT_GEO_MESH);
    std::vector<QuorelVec::Vec3<float>> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    ASSERT_TRUE(mesh->set(A_VERTICES, points.data(), points.size(), false));
    // Changes the caller's array after the call. The graph must still hold the old (1, 0, 0), so a
    // caller may free or reuse its buffer as soon as set() returns.
    points[1] = {9, 9, 9};
    const std::optional<Testing::Value> stored = Testing::attribute(mesh, A_VERTICES);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->isArray);
    EXPECT_EQ(stored->count, 3u);
    EXPECT_EQ(stored->type, AT_FLOAT3);
    EXPECT_EQ(stored->get<QuorelVec::Vec3<float>>(1), QuorelVec::Vec3<float>(1, 0, 0));

    std::string name = "first";
    // A null entry in a text array is allowed and is stored as an empty string.
    const char* texts[] = {name.c_str(), nullptr};
    ASSERT_TRUE(mesh->set(A_MATERIAL_NAMES, texts, 2));
    // The same check for texts: not just the array of pointers but also the characters behind them
    // must have been copied.
    name = "changed";
    EXPECT_EQ(Testing::attribute(mesh, A_MATERIAL_NAMES)->texts(), (std::vector<std::string>{"first", ""}));

    EXPECT_TRUE(mesh->hasAttr(A_VERTICES));
    EXPECT_EQ(mesh->attrType(A_VERTICES), AT_FLOAT3);
    mesh->clearAttr(A_VERTICES);
    // Clearing removes the value, while the attribute's declared type remains.
    EXPECT_FALSE(Testing::attribute(mesh, A_VERTICES));
    EXPECT_EQ(mesh->attrType(A_VERTICES), AT_FLOAT3) << "the declared type stays";
    EXPECT_FALSE(mesh->hasAttr(A_UNKNOWN));

    ApiNode* group = make(NT_GEO_GROUP);
    // True although nothing was set on the group: the question is whether the node has the
    // attribute, not whether it holds a value.
    EXPECT_TRUE(group->hasAttr(A_PIN_COUNT));
    EXPECT_EQ(group->attrType(A_PIN_COUNT), AT_INT);
    EXPECT_FALSE(group->hasAttr(A_VERTICES)) << "the group lists its attributes";
    EXPECT_FALSE(group->set(A_VERTICES, points.data(), points.size()));
}

// An animated attribute stores one flat array holding the values of all samples one after the
// other, along with the time of each sample.
TEST_F(NodeGraph, AnimatedAttributesKeepEverySample)
{
    ApiNode* scatter = make(NT_GEO_SCATTER);
    QuorelVec::Matrix<float> transforms[4];
    // Marks each matrix with its own index so the checks below can tell which one was stored
    // where.
    for (int i = 0; i < 4; ++i)
        transforms[i][0][3] = float(i);
    // A period of 0.5 with an automatic end gives two samples, at 0 and 0.5.
    const ApiTimeSampling sampling(0.5, ApiTimeSampling::endTimeAuto(), ANIMATION_TYPE_ONCE);
    ASSERT_EQ(sampling.sampleCount(), 2u);
    ASSERT_TRUE(scatter->setAnim(A_TRANSFORMS, sampling, sampling.sampleCount(), transforms, 4, false));

    const std::optional<Testing::Animation> animation = Testing::animation(scatter, A_TRANSFORMS);
    ASSERT_TRUE(animation);
    EXPECT_EQ(animation->times, (std::vector<double>{0.0, 0.5}));
    // 4 matrices over 2 samples make 2 per sample. Index 3 is therefore the second matrix of the
    // second sample.
    EXPECT_EQ(animation->perSample(), 2u);
    EXPECT_EQ(animation->values.get<QuorelVec::Matrix<float>>(3)[0][3], 3.0f);

    const float times[] = {0.0f, 0.25f, 0.5f};
    const ApiTimeSampling explicitTimes(times, 3, 0.5, 0.5, ANIMATION_TYPE_ONCE);
    // The sample count passed by the caller must equal that of the sampling, even though 4 values
    // would divide evenly by 2.
    EXPECT_FALSE(scatter->setAnim(A_TRANSFORMS, explicitTimes, 2, transforms, 4)) << "two samples, three times";
    // Now the counts agree at 3, but 4 values leave a remainder of 1 and cannot be split evenly.
    EXPECT_FALSE(scatter->setAnim(A_TRANSFORMS, explicitTimes, 3, transforms, 4)) << "4 values in 3 samples";
    const float values[] = {1.0f, 2.0f, 3.0f};
    ApiNode* value = make(NT_FLOAT);
    ASSERT_TRUE(value->setAnim(A_VALUE, explicitTimes, values, 3));
    EXPECT_EQ(Testing::animation(value, A_VALUE)->times, (std::vector<double>{0.0, 0.25, 0.5}));

    // Removing the animation leaves a static attribute with the first sample's values, here
    // matrices 0 and 1.
    scatter->clearAnim(A_TRANSFORMS);
    EXPECT_FALSE(Testing::animation(scatter, A_TRANSFORMS));
    const std::optional<Testing::Value> kept = Testing::attribute(scatter, A_TRANSFORMS);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->count, 2u) << "the first sample's values stay";
    EXPECT_EQ(kept->get<QuorelVec::Matrix<float>>(1)[0][3], 1.0f);
    EXPECT_EQ(problems(), (std::vector<std::string>{"setAnim: sample count differs from the time sampling's",
                                                    "setAnim: value count is not a multiple of the sample count"}));
}

// Runs without the fixture because the fixture would already be recording. It walks through the
// states before, during and after a recording and checks what is journaled in each.
TEST(Recording, JournalsAndDeadHandlesOnlyWhileATestRecords)
{
    Testing::resetEngine();
    Testing::setEngineMode(Testing::EngineMode::Manual);
    Testing::resetGraph();
    ApiRootNodeGraph& graph = ApiProjectManager::rootNodeGraph();
    ApiNode* freed = ApiNode::create(NT_GEO_GROUP, graph, true);
    ApiNode* kept = ApiNode::create(NT_GEO_GROUP, graph, true);
    freed->setName("not journalled");
    ApiRenderEngine::setFps(30.0f);
    freed->destroy();
    EXPECT_TRUE(Testing::graphJournal().empty());
    EXPECT_TRUE(Testing::engineJournal().empty());
    EXPECT_FALSE(Testing::isLive(freed));
    {
        // Recordings nest: the end of the inner one must not stop the outer one.
        Testing::Recording outer;
        {
            Testing::Recording inner;
            kept->destroy();
        }
        // The outer guard still records. Nothing was created since `freed`
        // went, so its address names no node.
        kept->setName("dead");
        // `kept` was destroyed while recording and is remembered as a destroyed item. `freed` went
        // before that, so its address is merely unknown.
        freed->setName("gone");
        ApiRenderEngine::setFps(25.0f);
        std::vector<std::string> problems;
        for (const Testing::GraphJournalEntry& entry : Testing::graphRefusals())
            problems.push_back(entry.op + ": " + entry.problem);
        EXPECT_EQ(problems, (std::vector<std::string>{"setName: destroyed item", "setName: unknown item"}));
        // The earlier setName, setFps and destroy calls do not appear: the journal starts with the
        // destruction inside the inner recording.
        EXPECT_EQ(Testing::graphJournal().front().op, "destroy");
        EXPECT_EQ(Testing::engineJournal(), std::vector<std::string>{"ApiRenderEngine::setFps(25.000000)"});
    }
    // Empties what was recorded above, so an entry found below could only come from the two calls
    // that follow it.
    Testing::clearGraphJournal();
    Testing::clearEngineJournal();
    kept->setName("still dead");
    ApiRenderEngine::setFps(24.0f);
    EXPECT_TRUE(Testing::graphJournal().empty());
    EXPECT_TRUE(Testing::engineJournal().empty());
    EXPECT_EQ(Testing::liveNodeCount(), 0u);
    // There is no TearDown in a plain test, so the shared state is put back by hand for the tests
    // that run next.
    Testing::resetGraph();
    Testing::resetEngine();
}

// With a period the samples run from 0 to the end time inclusive: 1.0 / 0.25 = 4 steps make 5
// samples, the last at 1.0. With explicit times the list decides the count. A null list, or a
// period so small that the number of samples cannot be represented, gives no samples.
TEST(ApiTimeSampling, SampleCountsFollowPeriodEndAndTimes)
{
    const float times[] = {0.1f, 0.2f, 0.3f, 0.4f};
    const struct
    {
        const char* label;
        ApiTimeSampling sampling;
        size_t samples;
        // The times are given as floats, so the explicit row expects `double(0.4f)`, which is not
        // the same number as 0.4.
        double lastTime;
    } cases[] = {
        {"one period", ApiTimeSampling(1.0, 1.0, ANIMATION_TYPE_LOOP), 2, 1.0},
        {"no period", ApiTimeSampling(0.0, ApiTimeSampling::endTimeAuto(), ANIMATION_TYPE_ONCE), 1, 0.0},
        {"automatic end", ApiTimeSampling(0.25, ApiTimeSampling::endTimeAuto(), ANIMATION_TYPE_ONCE), 2, 0.25},
        {"several periods", ApiTimeSampling(0.25, 1.0, ANIMATION_TYPE_LOOP), 5, 1.0},
        {"explicit times", ApiTimeSampling(times, 4, 0.3, 0.4, ANIMATION_TYPE_ONCE), 4, double(0.4f)},
        {"no times", ApiTimeSampling(nullptr, 4, 0.3, 0.4, ANIMATION_TYPE_ONCE), 0, 0.0},
        {"too many samples", ApiTimeSampling(1e-300, 1.0, ANIMATION_TYPE_LOOP), 0, 0.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.sampling.sampleCount(), c.samples) << c.label;
        // With zero samples, `samples - 1` would wrap around to the largest size_t.
        if (c.samples) {
            EXPECT_DOUBLE_EQ(c.sampling.sampleTime(c.samples - 1), c.lastTime) << c.label;
        }
        // An index one past the last sample answers 0.0 for every row, including those without
        // samples.
        EXPECT_EQ(c.sampling.sampleTime(c.samples), 0.0) << c.label;
    }
}

// Integers of the other widths become AT_INT when they fit and AT_LONG otherwise, so 3000000000u,
// above the int limit of 2147483647, is stored as a long. A value too large for long long has no
// type at all. Only `long long` itself is not narrowed.
TEST(ApiValue, IntegersTakeTheNarrowestTypeThatHoldsThem)
{
    const struct
    {
        const char* label;
        ApiValue value;
        AttributeType type;
        long long stored;
    } cases[] = {
        {"int", -3, AT_INT, -3},
        {"unsigned", 7u, AT_INT, 7},
        {"unsigned beyond int", 3000000000u, AT_LONG, 3000000000LL},
        {"long", -5L, AT_INT, -5},
        {"long beyond int", -(long(1) << 40), AT_LONG, -(1LL << 40)},
        {"size_t", size_t(12), AT_INT, 12},
        {"unsigned long long", 1ULL << 62, AT_LONG, 1LL << 62},
        {"beyond long long", ~0ULL, AT_UNKNOWN, 0},
        {"long long stays long", 1LL, AT_LONG, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.value.type(), c.type);
        // data() is untyped and has to be read as exactly the type reported. The row with
        // AT_UNKNOWN is not read, so its `stored` column is not compared.
        if (c.type == AT_INT) {
            EXPECT_EQ(*static_cast<const int*>(c.value.data()), c.stored);
        } else if (c.type == AT_LONG) {
            EXPECT_EQ(*static_cast<const long long*>(c.value.data()), c.stored);
        }
    }
    // A double is stored as a float. 0.5 is exact in both, so the comparison needs no tolerance.
    const ApiValue half = 0.5;
    EXPECT_EQ(half.type(), AT_FLOAT);
    EXPECT_EQ(*static_cast<const float*>(half.data()), 0.5f);
    const std::string text = "displayColor";
    const ApiValue borrowed = text;
    EXPECT_EQ(borrowed.type(), AT_STRING);
    // Compares the two addresses, not the characters. The value points into the caller's string,
    // which therefore has to outlive it.
    EXPECT_EQ(static_cast<const char*>(borrowed.data()), text.c_str());
}

// Follows the conversions of ApiValue into the graph: sizes, doubles and std::string arguments
// have to work in the same calls that take ints, floats and character pointers.
TEST_F(NodeGraph, StringsAndEveryIntegerWidthReachTheGraph)
{
    ApiNode* group = make(NT_GEO_GROUP);
    // Three null pointers; only size() is used, to pass a size_t as the count.
    const std::vector<ApiNode*> inputs(3);
    EXPECT_TRUE(group->set(A_PIN_COUNT, inputs.size()));
    EXPECT_EQ(group->dynPinCount(), 3u);
    // This size becomes a long, which differs from the attribute's int. The next one does not fit
    // a long long either and carries no value, hence the two different problems at the end.
    EXPECT_FALSE(group->set(A_PIN_COUNT, size_t(1) << 40)) << "too wide for the int count";
    EXPECT_FALSE(group->set(A_PIN_COUNT, ~size_t(0)));
    EXPECT_EQ(group->dynPinCount(), 3u);

    ApiNode* light = make(NT_LIGHT_SPHERE);
    EXPECT_TRUE(light->setPinValue(P_RADIUS, 0.25));
    EXPECT_EQ(Testing::pinValue(light, P_RADIUS)->get<float>(), 0.25f);

    const std::string pin = "name";
    const std::string primvar = "displayColor";
    ApiNode* attribute = make(NT_TEX_COLOUR_VERTEXATTRIBUTE);
    attribute->setName(primvar);
    EXPECT_EQ(attribute->name(), primvar);
    EXPECT_TRUE(attribute->hasPin(pin));
    EXPECT_EQ(attribute->findPin(pin), attribute->findPin(P_NAME));
    EXPECT_EQ(attribute->pinType(pin), PT_STRING);
    EXPECT_TRUE(attribute->setPinValue(pin, primvar));
    EXPECT_EQ(Testing::pinValue(attribute, P_NAME)->text(), primvar);
    EXPECT_EQ(attribute->connectedNode(pin), attribute->ownedItem(pin));

    const std::string materialPin = light->pinInfo(P_MATERIAL1).name;
    ApiNode* material = light->createInternal(materialPin, NT_MAT_DIFFUSE);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(light->inputNode(materialPin), material);
    // Linking to null through the string name releases the material the pin owned.
    EXPECT_TRUE(light->connectTo(materialPin, nullptr));
    EXPECT_FALSE(Testing::isLive(material));
    EXPECT_EQ(problems(), (std::vector<std::string>{"set: value type differs from the attribute's", "set: no value"}));
}

// ---- change levels and the journal --------------------------------------------------------

TEST_F(NodeGraph, AcceptedWritesRaiseTheChangeLevelAndUpdateCommitsIt)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* kernel = target->connectedNode(P_KERNEL);
    ApiNode* group = make(NT_GEO_GROUP);
    // Commits the creations above, so the graph, the last update and the engine agree on one
    // starting level.
    ApiChangeManager::update();
    const uint64_t level = Testing::changeLevel();
    EXPECT_EQ(Testing::changeLevelAtLastUpdate(), level);
    EXPECT_EQ(Testing::committedChangeLevel(), level) << "the engine reports the graph's level";

    // Each row is one accepted write and must raise the level by exactly one, however much it
    // changes: the new internal kernel also releases the old one. The rows that use `kernel` have
    // to stay ahead of that row, which destroys it.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"pin value", [&] { kernel->setPinValue(P_MAX_SAMPLES, 8); }},
        {"attribute", [&] { group->set(A_PIN_COUNT, 1); }},
        {"link", [&] { target->connectTo(P_MESH, kernel); }},
        {"internal node", [&] { target->createInternal(P_KERNEL, NT_KERN_DIRECTLIGHTING); }},
        {"name", [&] { target->setName("target"); }},
        {"creation", [&] { make(NT_GEO_MESH); }},
    };
    uint64_t expected = level;
    for (const auto& [label, write] : writes) {
        write();
        EXPECT_EQ(Testing::changeLevel(), ++expected) << label;
    }
    // The target has neither this pin nor this attribute, so both writes are refused.
    target->setPinValue(P_ALBEDO, 1.0f);
    target->set(A_PIN_COUNT, 1);
    target->evaluate();
    EXPECT_EQ(Testing::changeLevel(), expected) << "refusals and evaluation change nothing";
    // Writes raise the current level at once, but the level of the last update stays until
    // update() is called.
    EXPECT_EQ(Testing::changeLevelAtLastUpdate(), level);

    ApiChangeManager::update();
    EXPECT_EQ(Testing::changeLevelAtLastUpdate(), expected);
    EXPECT_EQ(Testing::committedChangeLevel(), expected) << "the engine took the changes";
}

// A successful write is recorded with its item, pin or attribute, value as text and evaluate flag.
// Tests of code that builds a graph can compare these entries in order.
TEST_F(NodeGraph, TheJournalRecordsEveryWriteWithItsArguments)
{
    ApiNode* target = make(NT_RENDERTARGET);
    ApiNode* group = make(NT_GEO_GROUP);
    Testing::clearGraphJournal();
    ApiNode* kernel = target->createInternal(P_KERNEL, NT_KERN_INFO, true, false);
    kernel->setPinValue(P_MAX_SAMPLES, 32, false);
    kernel->setPinValue(P_RAY_EPSILON, 0.5f, true);
    group->set(A_PIN_COUNT, 3);
    // A read in the middle of the writes; it must not shift the entries after it.
    kernel->type();
    ApiChangeManager::update();

    const std::vector<Testing::GraphJournalEntry> journal = Testing::graphJournal();
    // The four writes and the update.
    ASSERT_EQ(journal.size(), 5u) << "reads are not journaled";
    EXPECT_EQ(journal[0].op, "createInternal");
    EXPECT_EQ(journal[0].item, target);
    EXPECT_EQ(journal[0].result, kernel);
    EXPECT_EQ(journal[0].pin, P_KERNEL);
    EXPECT_FALSE(journal[0].evaluate);
    EXPECT_EQ(journal[1].op, "setPinValue");
    EXPECT_EQ(journal[1].item, kernel);
    EXPECT_EQ(journal[1].nodeType, NT_KERN_INFO);
    EXPECT_EQ(journal[1].pin, P_MAX_SAMPLES);
    EXPECT_EQ(journal[1].value, "32");
    EXPECT_FALSE(journal[1].evaluate);
    EXPECT_EQ(journal[2].value, "0.5");
    EXPECT_TRUE(journal[2].evaluate);
    EXPECT_EQ(journal[3].op, "set");
    EXPECT_EQ(journal[3].attribute, A_PIN_COUNT);
    EXPECT_EQ(journal[4].op, "update");
    // An update concerns the whole graph, so its entry names no item.
    EXPECT_EQ(journal[4].item, nullptr);
    for (const Testing::GraphJournalEntry& entry : journal)
        EXPECT_FALSE(entry.refused) << entry.op << ": " << entry.problem;
}

// ---- the project -------------------------------------------------------------------------------

TEST_F(NodeGraph, ProjectItemsArePermanent)
{
    ApiNode& settings = ApiProjectManager::projectSettings();
    ApiNode& preferences = ApiProjectManager::applicationPreferences();
    EXPECT_EQ(settings.type(), NT_PROJECT_SETTINGS);
    EXPECT_EQ(preferences.type(), NT_LOCAL_APP_PREFS);
    // Gives the reset at the end of the test something to empty.
    EXPECT_TRUE(preferences.set(A_ACTIVE_RENDER_DEVICES_LIST, 1));
    EXPECT_FALSE(graph().isNode());
    EXPECT_EQ(graph().toNode(), nullptr);
    // The root graph is an item that is a graph and not a node, while the project settings are the
    // opposite.
    EXPECT_EQ(graph().toGraph(), &graph());
    EXPECT_EQ(graph().graphOwner(), nullptr);
    EXPECT_EQ(settings.toGraph(), nullptr);
    EXPECT_EQ(Testing::liveNodeCount(), 0u) << "the project's own nodes are not counted";
    EXPECT_EQ(make(NT_TEX_RGB)->graphOwner(), &graph());
    graph().unfold(false);
    EXPECT_EQ(Testing::graphJournal().back().op, "unfold");

    // The reset keeps the project's own nodes alive, so references to them stay valid, but clears
    // their attributes.
    Testing::resetGraph();
    EXPECT_TRUE(Testing::isLive(&settings));
    EXPECT_FALSE(Testing::attribute(&preferences, A_ACTIVE_RENDER_DEVICES_LIST)) << "reset empties them";
}

// Covers what goes into the text and when a file is refused: without the overwrite flag an
// existing file is kept, and a folder that does not exist is not created.
TEST_F(NodeGraph, ExportToFileDescribesTheGraph)
{
    TemporaryFolder folder;
    const std::string path = folder.Path() + "/graph.txt";
    ApiNode* target = make(NT_RENDERTARGET);
    target->setName("the target");
    EXPECT_TRUE(graph().exportToFile(path.c_str(), true));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("\"the target\""), std::string::npos);
    // The kernel was never exported by name; it appears because nodes owned by pins are written
    // out as well.
    EXPECT_NE(text.str().find("type " + std::to_string(int(NT_KERN_PATHTRACING))), std::string::npos);

    // The file exists because of the first export above, so this call depends on that one having
    // succeeded.
    EXPECT_FALSE(graph().exportToFile(path.c_str(), false)) << "an existing file stays without overwrite";
    EXPECT_FALSE(graph().exportToFile((folder.Path() + "/missing/graph.txt").c_str(), true));
    EXPECT_FALSE(graph().exportToFile(nullptr, true));
    EXPECT_EQ(problems(), (std::vector<std::string>{"exportToFile: file exists", "exportToFile: cannot open the file",
                                                    "exportToFile: no path"}));
}

// ---- threads --------------------------------------------------------------------------------------

TEST_F(NodeGraph, CallsFromSeveralThreadsKeepTheGraphWhole)
{
    // The one node that all threads link to, which makes its list of links the point where they
    // meet.
    ApiNode* shared = make(NT_TEX_RGB);
    constexpr int kThreads = 6;
    constexpr int kRounds = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                ApiNode* target = make(NT_RENDERTARGET);
                ApiNode* kernel = target->connectedNode(P_KERNEL);
                // Rounds stay below 200, so each thread writes its own range of values: thread 2
                // in round 7 writes 2007.
                kernel->setPinValue(P_MAX_SAMPLES, t * 1000 + round);
                target->connectTo(P_MESH, shared);
                ApiNode* group = make(NT_GEO_GROUP);
                group->set(A_PIN_COUNT, round % 5);
                // Every third round also commits, so updates from one thread fall between the
                // writes of the others.
                if (round % 3 == 0)
                    ApiChangeManager::update();
                target->destroy();
                group->destroy();
            }
        });
    // All threads must have ended before the counts are read, as nodes are still created and
    // destroyed until then.
    for (std::thread& thread : threads)
        thread.join();
    // Each round destroys both nodes it created, so after 6 * 200 rounds `shared` alone is left
    // and no link to it remains.
    EXPECT_EQ(Testing::liveNodeCount(), 1u);
    EXPECT_TRUE(Testing::linksTo(shared).empty());
    EXPECT_TRUE(problems().empty());
}
