/*
 * Creates scene-graph nodes by type and compares what their pins and attributes report, and which
 * writes they take, with expected values kept in tables inside the tests. The fixture resets the
 * graph around each test and holds a recording, so a refused write can be read back as text such
 * as "set: no such attribute". A small probe tells node types that have a table from those that
 * accept any known attribute, and the broader tests use it to walk whole lists of types. Later
 * tests go from pin kinds to attribute types and then to values written through pins, where a
 * fitting node may have to replace the one in place.
 */
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// The node types the output scene builds have their pins (with kinds and
// default nodes) and attributes (with types) as the renderer's own do.

using namespace Quorel;

namespace {

// GoogleTest builds a new fixture object per test, so the recording member starts before SetUp and
// ends after TearDown. Both graph resets therefore happen while refusals are being journalled.
class NodeTables : public ::testing::Test
{
protected:
    void SetUp() override { Testing::resetGraph(); }
    void TearDown() override { Testing::resetGraph(); }

    ApiNode* make(NodeType type, bool configure = true)
    {
        // The node goes into the root graph and comes back as a raw pointer. Tests that care about
        // the number of live nodes have to destroy it themselves; the others leave it to the reset
        // in TearDown.
        return ApiNode::create(type, ApiProjectManager::rootNodeGraph(), configure);
    }

    static std::vector<std::string> problems()
    {
        // Joins operation and problem into one string so that a whole journal can be compared in a
        // single expectation. The order is that of the journal, and an empty result means nothing
        // was refused since it was last cleared or reset.
        std::vector<std::string> out;
        for (const Testing::GraphJournalEntry& entry : Testing::graphRefusals())
            out.push_back(entry.op + ": " + entry.problem);
        return out;
    }

    Testing::Recording recording; ///< refusals are journalled
};

/// Whether the node's type has a table: it refuses attributes it lacks
/// (a node type without one takes every attribute the SDK knows).
bool hasTable(const ApiNode* node)
{
    // The probe works by absence: a type with a table answers false for this attribute, while a
    // type without one answers true. A described type that gained this attribute would be taken
    // for one without a table, so the probe needs an attribute that no table lists.
    return !node->hasAttr(A_ACTIVE_RENDER_DEVICES_LIST);
}

NodeType typeAt(const ApiNode* node, uint32_t index)
{
    // An empty pin maps to NT_UNKNOWN, which lets a table row state "nothing connected" as a plain
    // value and spares the callers a null test.
    const ApiNode* held = node->connectedNodeIx(index);
    return held ? held->type() : NT_UNKNOWN;
}

} // namespace

TEST_F(NodeTables, EveryNodeTheOutputSceneBuildsHasATable)
{
    const NodeType built[] = {
        NT_RENDERTARGET, NT_KERN_PATHTRACING, NT_FILM_SETTINGS, NT_ANIMATION_SETTINGS, NT_CAM_THINLENS,
        NT_ENV_DAYLIGHT, NT_ENV_TEXTURE, NT_RENDER_LAYER, NT_IMAGER_CAMERA, NT_OCIO_VIEW, NT_OCIO_LOOK,
        NT_OCIO_COLOR_SPACE, NT_RENDER_AOV_GROUP, NT_AOV_Z_DEPTH, NT_AOV_CRYPTOMATTE, NT_GEO_MESH, NT_GEO_GROUP,
        NT_GEO_PLACEMENT, NT_GEO_SCATTER, NT_GEO_VOLUME, NT_GEO_VOLUME_SDF, NT_OBJECTLAYER, NT_OBJECTLAYER_MAP,
        NT_LIGHT_QUAD, NT_LIGHT_SPHERE, NT_LIGHT_DIRECTIONAL, NT_TOON_POINT_LIGHT, NT_TOON_DIRECTIONAL_LIGHT,
        NT_EMIS_TEXTURE, NT_EMIS_BLACKBODY, NT_MAT_DIFFUSE, NT_MAT_UNIVERSAL, NT_MAT_COMPOSITE, NT_MED_VOLUME,
        NT_DISPLACEMENT, NT_ROUND_EDGES, NT_TEX_ADD, NT_TEX_MULTIPLY, NT_TEX_INVERT, NT_TEX_IMAGE, NT_TEX_FLOATIMAGE,
        NT_TEX_ALPHAIMAGE, NT_TEX_IMAGE_TILES, NT_TEX_INSTANCE_COLOR, NT_TEX_COLOUR_VERTEXATTRIBUTE,
        NT_TEX_FLOAT_VERTEXATTRIBUTE, NT_TEX_SPOTLIGHT, NT_TEX_GRADIENT, NT_VOLUME_RAMP, NT_TOON_RAMP,
        NT_PROJ_SPHERICAL, NT_PROJ_PERSPECTIVE, NT_TRANSFORM_VALUE, NT_BOOL, NT_INT, NT_FLOAT, NT_ENUM, NT_STRING,
        NT_BIT_MASK, NT_TEX_FLOAT, NT_TEX_RGB, NT_SWITCH_TEXTURE, NT_SWITCH_MATERIAL, NT_TEX_OSL, NT_MAT_OSL,
    };
    for (NodeType type : built) {
        ApiNode* node = make(type);
        ASSERT_NE(node, nullptr) << type;
        EXPECT_TRUE(hasTable(node)) << type;
        // Writing to a pin id the type does not have must return false. The refusals this loop
        // leaves in the journal are not examined here.
        EXPECT_FALSE(node->setPinValue(P_GRID_NAME, "x")) << type << ": a pin it lacks is not opened";
    }
    // The counter-example keeps the probe honest: if hasTable answered true for whatever it was
    // given, the loop above would pass without proving anything.
    EXPECT_FALSE(hasTable(make(NT_MAT_GLOSSY))) << "a node type the output scene never builds takes anything";
}

// Every described node type: static pins of a real kind, configured pins
// holding nodes that have tables of their own, nothing refused on the way.
TEST_F(NodeTables, StaticPinsHaveKindsAndTheirDefaultsHaveTables)
{
    // Counts the types that really went through the pin loop. Without the lower bound at the end,
    // a probe that answered false throughout would skip every type and the test would still pass.
    size_t described = 0;
    for (const QuorelEnumerator& type : quorelNodeTypes) {
        if (type.value == 0)
            continue;
        ApiNode* node = make(NodeType(type.value));
        ASSERT_NE(node, nullptr) << type.enumerator;
        if (!hasTable(node)) {
            // Skipped nodes are destroyed as well, since the final expectation is that no live
            // node remains.
            node->destroy();
            continue;
        }
        ++described;
        for (uint32_t i = 0; i < node->pinCount(); ++i) {
            EXPECT_NE(node->pinTypeIx(i), PT_UNKNOWN) << type.enumerator << " pin " << i;
            // An empty pin is fine and is passed over; just the nodes that configuring put at a
            // pin must have tables of their own.
            if (const ApiNode* held = node->connectedNodeIx(i)) {
                EXPECT_TRUE(hasTable(held)) << type.enumerator << " pin " << i << " holds " << held->type();
            }
        }
        // Destroying the owner has to take its configured default nodes with it. They are not
        // destroyed one by one here, yet the live count must be back at zero after the loop.
        node->destroy();
    }
    EXPECT_GT(described, 150u) << "AOV and switch families included";
    EXPECT_TRUE(problems().empty());
    EXPECT_EQ(Testing::liveNodeCount(), 0u);
}

TEST_F(NodeTables, PinsHaveTheKindAndDefaultNodeTheirNodeTypeGives)
{
    // Each row gives one pin of one node type, the kind it reports and the node found there after
    // a configured create. The same pin id may differ between types: P_POWER is a float on
    // NT_EMIS_TEXTURE but a texture on NT_TEX_IMAGE.
    const struct
    {
        NodeType type;
        PinId pin;
        NodePinType kind;
        NodeType defaultNode; ///< NT_UNKNOWN: empty when configured
    } cases[] = {
        // materials: colours, scalars and indices of refraction
        {NT_MAT_DIFFUSE, P_DIFFUSE, PT_TEXTURE, NT_TEX_RGB},
        {NT_MAT_DIFFUSE, P_ROUGHNESS, PT_TEXTURE, NT_TEX_FLOAT},
        {NT_MAT_DIFFUSE, P_SMOOTH, PT_BOOL, NT_BOOL},
        {NT_MAT_DIFFUSE, P_ROUND_EDGES, PT_ROUND_EDGES, NT_ROUND_EDGES},
        {NT_MAT_DIFFUSE, P_EMISSION, PT_EMISSION, NT_UNKNOWN},
        {NT_MAT_UNIVERSAL, P_ALBEDO, PT_TEXTURE, NT_TEX_RGB},
        {NT_MAT_UNIVERSAL, P_INDEX, PT_TEXTURE, NT_FLOAT},
        {NT_MAT_UNIVERSAL, P_BRDF, PT_ENUM, NT_ENUM},
        {NT_MAT_UNIVERSAL, P_NORMAL, PT_TEXTURE, NT_UNKNOWN},
        {NT_MAT_UNIVERSAL, P_DISPLACEMENT, PT_DISPLACEMENT, NT_UNKNOWN},
        {NT_MED_VOLUME, P_ABSORPTION_RAMP, PT_VOLUME_RAMP, NT_UNKNOWN},
        {NT_DISPLACEMENT, P_TEXTURE, PT_TEXTURE, NT_UNKNOWN},
        // emission and lights: a light's power is a float, an image's a texture
        {NT_EMIS_TEXTURE, P_POWER, PT_FLOAT, NT_FLOAT},
        {NT_EMIS_TEXTURE, P_DISTRIBUTION, PT_TEXTURE, NT_TEX_FLOAT},
        {NT_EMIS_BLACKBODY, P_TEMPERATURE, PT_FLOAT, NT_FLOAT},
        {NT_LIGHT_QUAD, P_MATERIAL1, PT_MATERIAL, NT_UNKNOWN},
        {NT_LIGHT_SPHERE, P_OBJECT_LAYER, PT_OBJECTLAYER, NT_UNKNOWN},
        {NT_LIGHT_DIRECTIONAL, P_TRANSFORM, PT_TRANSFORM, NT_TRANSFORM_VALUE},
        {NT_TOON_DIRECTIONAL_LIGHT, P_SUN_DIR, PT_FLOAT, NT_FLOAT},
        {NT_TEX_IMAGE, P_POWER, PT_TEXTURE, NT_TEX_FLOAT},
        {NT_TEX_IMAGE, P_COLOR_SPACE, PT_OCIO_COLOR_SPACE, NT_OCIO_COLOR_SPACE},
        {NT_TEX_IMAGE, P_PROJECTION, PT_PROJECTION, NT_UNKNOWN},
        {NT_TEX_IMAGE, P_BORDER_MODE_U, PT_ENUM, NT_ENUM},
        {NT_PROJ_SPHERICAL, P_TRANSFORM, PT_TRANSFORM, NT_TRANSFORM_VALUE},
        // gradients carry colours, ramps plain values
        {NT_TEX_GRADIENT, P_MIN, PT_TEXTURE, NT_TEX_RGB},
        {NT_TOON_RAMP, P_MAX, PT_FLOAT, NT_FLOAT},
        {NT_SWITCH_TEXTURE, P_INPUT, PT_INT, NT_INT},
        {NT_AOV_CRYPTOMATTE, P_SUB_TYPE, PT_ENUM, NT_ENUM},
        {NT_GEO_SCATTER, P_GEOMETRY, PT_GEOMETRY, NT_UNKNOWN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " pin " + std::to_string(c.pin));
        ApiNode* node = make(c.type);
        // This has to hold before the lines below use the pin, because findPin turns the id into
        // an index that typeAt then reads without a range test of its own.
        ASSERT_TRUE(node->hasPin(c.pin));
        EXPECT_EQ(node->pinType(c.pin), c.kind);
        EXPECT_EQ(typeAt(node, node->findPin(c.pin)), c.defaultNode);
        // Goes from the id to the pin's name and asks again through the overload that takes a
        // name, so both ways of addressing a pin must agree.
        EXPECT_EQ(node->pinType(node->pinInfo(c.pin).name), c.kind) << "by short name alike";
    }
    EXPECT_TRUE(problems().empty());
}

// ---- attributes ----------------------------------------------------------------------

TEST_F(NodeTables, AttributeWritesMustHaveTheAttributesType)
{
    const int indices[] = {0, 1, 2};
    const QuorelVec::Vec3<float> points[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const QuorelVec::Matrix<float> matrices[2] = {};
    const char* names[] = {"a", "b"};
    const struct
    {
        const char* label;
        NodeType type;
        AttributeId attribute;
        std::function<bool(ApiNode*)> write;
        bool accepted;
    } cases[] = {
        {"points", NT_GEO_MESH, A_VERTICES, [&](ApiNode* n) { return n->set(A_VERTICES, points, 3); }, true},
        {"indices as points", NT_GEO_MESH, A_VERTICES, [&](ApiNode* n) { return n->set(A_VERTICES, indices, 3); },
         false},
        {"material names", NT_GEO_MESH, A_MATERIAL_NAMES, [&](ApiNode* n) { return n->set(A_MATERIAL_NAMES, names, 2); },
         true},
        {"a file name as text", NT_TEX_IMAGE, A_FILENAME, [](ApiNode* n) { return n->set(A_FILENAME, "t.png"); }, true},
        {"tile names", NT_TEX_IMAGE_TILES, A_FILENAME, [&](ApiNode* n) { return n->set(A_FILENAME, names, 2); }, true},
        {"image size", NT_TEX_IMAGE, A_SIZE, [](ApiNode* n) { return n->set(A_SIZE, QuorelVec::Vec2<int>(4, 3)); },
         true},
        {"image size as a float", NT_TEX_IMAGE, A_SIZE, [](ApiNode* n) { return n->set(A_SIZE, 4.0f); }, false},
        {"a colour space number", NT_OCIO_COLOR_SPACE, A_COLOR_SPACE, [](ApiNode* n) { return n->set(A_COLOR_SPACE, 2); },
         true},
        {"instance ids as longs", NT_GEO_SCATTER, A_USER_INSTANCE_IDS,
         [](ApiNode* n) {
             // The ids are deliberately long long: the attribute takes int ids, and a wider
             // integer type is refused rather than narrowed.
             const long long ids[] = {1, 2};
             return n->set(A_USER_INSTANCE_IDS, ids, 2);
         },
         false},
        {"moving instances", NT_GEO_SCATTER, A_TRANSFORMS,
         [&](ApiNode* n) {
             // Two time samples and two matrices in total make one matrix per sample. The last
             // argument of setAnim counts the values over all samples, not those of one sample.
             const ApiTimeSampling sampling(0.5, ApiTimeSampling::endTimeAuto(), ANIMATION_TYPE_ONCE);
             return n->setAnim(A_TRANSFORMS, sampling, 2, matrices, 2);
         },
         true},
        {"a scale in three parts", NT_TRANSFORM_VALUE, A_SCALE,
         [](ApiNode* n) { return n->set(A_SCALE, QuorelVec::Vec3<float>(1, 2, 1)); }, true},
        {"a float node's vector", NT_FLOAT, A_VALUE,
         [](ApiNode* n) { return n->set(A_VALUE, QuorelVec::Vec3<float>(1, 2, 3)); }, true},
        {"a float node's matrix", NT_FLOAT, A_VALUE,
         [](ApiNode* n) { return n->set(A_VALUE, QuorelVec::Matrix<float>()); }, false},
        {"an int node's pair", NT_INT, A_VALUE, [](ApiNode* n) { return n->set(A_VALUE, QuorelVec::Vec2<int>(1, 2)); },
         true},
        {"a colour node's single float", NT_TEX_RGB, A_VALUE, [](ApiNode* n) { return n->set(A_VALUE, 0.5f); }, false},
        {"a count as a float", NT_SWITCH_TEXTURE, A_PIN_COUNT, [](ApiNode* n) { return n->set(A_PIN_COUNT, 2.0f); },
         false},
    };
    // The journal is not cleared between rows, so it must grow by exactly one entry per refused
    // row. An entry left by an accepted row would make the size differ at the next refused one.
    size_t refusals = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ApiNode* node = make(c.type);
        EXPECT_TRUE(node->hasAttr(c.attribute));
        EXPECT_EQ(c.write(node), c.accepted);
        // A refused write must leave nothing stored. This also relies on a freshly configured node
        // reporting no stored value for the attribute, so a default does not count as a write.
        EXPECT_EQ(Testing::attribute(node, c.attribute).has_value(), c.accepted);
        if (!c.accepted) {
            ++refusals;
            const std::vector<Testing::GraphJournalEntry> refused = Testing::graphRefusals();
            ASSERT_EQ(refused.size(), refusals);
            EXPECT_EQ(refused.back().item, node);
            EXPECT_EQ(refused.back().attribute, c.attribute);
            EXPECT_EQ(refused.back().problem, "value type differs from the attribute's");
        }
    }
}

TEST_F(NodeTables, AttributeTypesAnswerFromTheTable)
{
    ApiNode* mesh = make(NT_GEO_MESH);
    EXPECT_EQ(mesh->attrType(A_POLY_VERTEX_INDICES), AT_INT) << "declared, though never written";
    EXPECT_EQ(mesh->attrType(A_HAIR_UVS), AT_FLOAT2);
    EXPECT_FALSE(mesh->hasAttr(A_TRANSFORMS));
    EXPECT_EQ(mesh->attrType(A_TRANSFORMS), AT_UNKNOWN);
    EXPECT_EQ(make(NT_TEX_IMAGE)->attrType(A_BUFFER), AT_BYTE);
    EXPECT_FALSE(make(NT_RENDERTARGET)->hasAttr(A_PIN_COUNT));

    // A value node's attribute of several widths answers with the one it holds.
    ApiNode* value = make(NT_INT);
    // Before any write the answer is the single-int type; after the three-int write below the same
    // attribute answers AT_INT3. Code that asks for the type has to ask again after a write.
    EXPECT_EQ(value->attrType(A_VALUE), AT_INT);
    ASSERT_TRUE(value->set(A_VALUE, QuorelVec::Vec3<int>(1, 2, 3)));
    EXPECT_EQ(value->attrType(A_VALUE), AT_INT3);

    ApiNode* transform = make(NT_TRANSFORM_VALUE);
    EXPECT_FALSE(transform->hasAttr(A_VALUE)) << "a transform keeps its matrix in A_TRANSFORM";
    EXPECT_EQ(transform->attrType(A_TRANSFORM), AT_MATRIX);
    EXPECT_FALSE(transform->set(A_VALUE, QuorelVec::Matrix<float>()));
    // The comparison covers the whole journal, so it also shows that asking hasAttr or attrType
    // about a missing attribute records nothing; the one entry comes from the refused set.
    EXPECT_EQ(problems(), (std::vector<std::string>{"set: no such attribute"}));
}

// ---- values at pins ------------------------------------------------------------------

TEST_F(NodeTables, AMatrixAtAPinLivesInTheTransformNodesOwnAttribute)
{
    QuorelVec::Matrix<float> m;
    // Row 0, column 3 is the x part of the translation. One entry that differs from a default
    // matrix is enough to tell the stored value from an untouched one.
    m[0][3] = 7.0f;
    ApiNode* placement = make(NT_GEO_PLACEMENT);
    ApiNode* configured = placement->connectedNode(P_TRANSFORM);
    ASSERT_NE(configured, nullptr);
    ASSERT_TRUE(placement->setPinValue(P_TRANSFORM, m));
    EXPECT_EQ(placement->connectedNode(P_TRANSFORM), configured) << "the configured transform takes the matrix";
    EXPECT_EQ(Testing::attribute(configured, A_TRANSFORM)->get<QuorelVec::Matrix<float>>(), m);
    EXPECT_FALSE(Testing::attribute(configured, A_VALUE));
    EXPECT_EQ(Testing::pinValue(placement, P_TRANSFORM)->get<QuorelVec::Matrix<float>>(), m);

    // A float node made at the pin (as a value writer does for matrices)
    // cannot hold one: a transform node replaces it.
    ApiNode* image = make(NT_TEX_IMAGE);
    ApiNode* floatNode = image->createInternal(P_TRANSFORM, NT_FLOAT);
    ASSERT_NE(floatNode, nullptr);
    ASSERT_TRUE(image->setPinValue(P_TRANSFORM, m));
    // The replaced node is gone after the write, so from here floatNode serves as an address to
    // look up and must not be dereferenced.
    EXPECT_FALSE(Testing::isLive(floatNode));
    EXPECT_EQ(image->connectedNode(P_TRANSFORM)->type(), NT_TRANSFORM_VALUE);
    EXPECT_EQ(Testing::attribute(image->connectedNode(P_TRANSFORM), A_TRANSFORM)->get<QuorelVec::Matrix<float>>(), m);
    EXPECT_TRUE(problems().empty());
}

TEST_F(NodeTables, PinValuesThatNoValueNodeOfThePinsKindHoldsAreRefused)
{
    const struct
    {
        const char* label;
        NodeType type;
        PinId pin;
        ApiValue value;
    } cases[] = {
        {"a matrix into a float pin", NT_LIGHT_SPHERE, P_RADIUS, QuorelVec::Matrix<float>()},
        {"a pair into a texture pin", NT_MAT_DIFFUSE, P_DIFFUSE, QuorelVec::Vec2<float>(1, 2)},
        {"a float into a bool pin", NT_MAT_DIFFUSE, P_SMOOTH, 1.0f},
        {"text into an int pin", NT_EMIS_TEXTURE, P_LIGHT_PASS_ID, "1"},
        {"a long into an enum pin", NT_MAT_UNIVERSAL, P_BRDF, 1LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ApiNode* node = make(c.type);
        // The pointer is kept to compare identity: a refusal must not swap the node at the pin for
        // another of the same type.
        const ApiNode* before = node->connectedNode(c.pin);
        // Cleared just before the write, so that the journal compared below holds this row's
        // single refusal and nothing from earlier rows.
        Testing::clearGraphJournal();
        EXPECT_FALSE(node->setPinValue(c.pin, c.value));
        EXPECT_EQ(node->connectedNode(c.pin), before) << "the pin keeps its node";
        EXPECT_EQ(problems(), (std::vector<std::string>{"setPinValue: value type does not fit the pin"}));
    }

    // What a value writer makes at the pin keeps the value it was made for.
    ApiNode* material = make(NT_MAT_UNIVERSAL);
    // A pair is refused by the configured diffuse pin in the table above, yet accepted here,
    // because the NT_FLOAT node made at the pin can hold two floats. What fits depends on the node
    // in place as well as on the pin's kind.
    ASSERT_NE(material->createInternal(P_SPECULAR, NT_FLOAT), nullptr);
    EXPECT_TRUE(material->setPinValue(P_SPECULAR, QuorelVec::Vec2<float>(1, 2)));
    EXPECT_EQ(material->connectedNode(P_SPECULAR)->type(), NT_FLOAT);
}
