/*
 * Syncs material networks into the output scene and checks the node tree that results, the nodes
 * built from it and the text printed on the way. Small helpers assemble networks from nodes and
 * links, and a table pairs each network with its expected text and a check function. One loop
 * gives each row its own prim path, syncs the row's earlier networks and then its last one, builds
 * the material and runs the check. The check comes last because it reads built nodes. Whether an
 * earlier material is refilled or replaced is tested in the loop for all rows alike.
 */
#include "MaterialTest.h"

#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4i.h"
#include "pxr/base/vt/array.h"


#include <functional>

using namespace testing;

namespace {

// Links name their two ends by path and Built() looks a node up by path, so helpers and checks
// have to share these constants to speak of the same node.
const std::string kRoot = "/Looks/Net/Root";
const std::string kDiffuse = "/Looks/Net/Diffuse";
const std::string kGradient = "/Looks/Net/Gradient";
const std::string kSwitch = "/Looks/Net/Switch";

class NodeTreeTest : public MaterialTest {
public:
    // Null without an output or with one of another class. A render-target material passes this
    // cast too, since the loop asserts Tree() for those rows as well; only a cast to
    // OutputSceneRenderTargetMaterial tells the two kinds apart.
    OutputSceneNodeTreeMaterial* Tree() const { return dynamic_cast<OutputSceneNodeTreeMaterial*>(Output()); }
    /// The node built for the network node at `path`; null when none was.
    const Quorel::ApiNode* Built(const std::string& path) const
    {
        OutputSceneNodeTreeMaterial* tree = Tree();
        if (tree == nullptr)
            return nullptr;
        // The lookup has two steps because a prototype can exist without a built node. Null from
        // here therefore means either that the path has no prototype or that its prototype was not
        // built; a check that cares which asks GetNodePrototype itself.
        OutputSceneNodePrototype* prototype = tree->Tree().GetNodePrototype(path);
        return prototype ? tree->GetNode(prototype) : nullptr;
    }
    size_t BuiltCount() const
    {
        // Null entries in the node list are skipped, so the list's size is not the count. Tree()
        // is dereferenced unchecked; the loop asserts it before it runs a check.
        size_t count = 0;
        for (const Quorel::ApiNode* node : Tree()->Nodes().nodes)
            count += node != nullptr;
        return count;
    }
};

HdMaterialNode Diffuse(std::map<TfToken, VtValue> parameters = {})
{
    return MaterialTest::Node(kDiffuse, "quorel::NT_MAT_DIFFUSE", std::move(parameters));
}
HdMaterialNode Root()
{
    // The identifier picks the kind of material: this one gives a node tree with a material and a
    // medium input, while the rows for render targets write a "quorel_render_target" node by hand.
    return MaterialTest::Node(kRoot, "quorel_material");
}
HdMaterialRelationship IntoRoot(const std::string& from, const std::string& input = "material")
{
    // The root's input name decides where the node ends up: "material" and "medium" are read back
    // through GetMaterialNode() and GetMediumNode(), another name links nothing.
    return MaterialTest::Link(from, "out", kRoot, input);
}

// A diffuse material whose diffuse pin the node at `feeder` feeds.
HdMaterialNetworkMap Fed(std::vector<HdMaterialNode> feeders, std::vector<HdMaterialRelationship> links)
{
    // Both vectors are taken by value, so the diffuse node, the root and their link are appended
    // to copies. The caller supplies just the feeders and the links that lead to the diffuse node.
    feeders.push_back(Diffuse());
    feeders.push_back(Root());
    links.push_back(IntoRoot(kDiffuse));
    return MaterialTest::Network(std::move(feeders), std::move(links));
}

HdMaterialNode Gradient(std::map<TfToken, VtValue> parameters)
{
    return MaterialTest::Node(kGradient, "quorel::NT_TEX_GRADIENT", std::move(parameters));
}
std::map<TfToken, VtValue> FourKeys()
{
    // Red at 0, green at 0.3, blue at 0.6 and white at 1. Four distinct colours let a check see
    // which key landed on which pin.
    return {{TfToken("quorel_gradient"), VtValue(4)},
            {TfToken("quorel_gradient_keys"), VtValue(VtArray<float>{0.0f, 0.3f, 0.6f, 1.0f})},
            {TfToken("quorel_gradient_values"),
             VtValue(VtArray<GfVec3f>{GfVec3f(1, 0, 0), GfVec3f(0, 1, 0), GfVec3f(0, 0, 1), GfVec3f(1, 1, 1)})}};
}
std::map<TfToken, VtValue> With(std::map<TfToken, VtValue> parameters, const std::string& name, VtValue value)
{
    // Overwrites a parameter that is already there and adds it otherwise. With(FourKeys(),
    // "quorel_gradient", VtValue(4.0f)) thus replaces the int count by a float one; the map is a
    // copy, so calls can be nested.
    parameters[TfToken(name)] = std::move(value);
    return parameters;
}

// Two colour nodes on inputs `first` and `second` of a switch of
// `identifier` that feeds the diffuse pin.
HdMaterialNetworkMap Switched(const std::string& identifier, std::map<TfToken, VtValue> parameters,
                              const std::string& first, const std::string& second)
{
    // A and B differ only in the input they sit on, so the node that reaches the diffuse pin shows
    // which input was chosen. NodeSwitcher counts one behind its inputs: "switch" 2 picks node3,
    // which is B when the inputs are node2 and node3. NodeSelector uses its number as it is: 0
    // picks node0, which is A.
    return Fed({MaterialTest::Node("/Looks/Net/A", "quorel::NT_TEX_RGB"),
                MaterialTest::Node("/Looks/Net/B", "quorel::NT_TEX_RGB"),
                MaterialTest::Node(kSwitch, identifier, std::move(parameters))},
               {MaterialTest::Link("/Looks/Net/A", "out", kSwitch, first),
                MaterialTest::Link("/Looks/Net/B", "out", kSwitch, second),
                MaterialTest::Link(kSwitch, "out", kDiffuse, "diffuse")});
}

// One row of the table. Rows are independent, as each gets a prim path of its own.
struct NetworkCase {
    const char* name;
    std::vector<HdMaterialNetworkMap> earlier; ///< synced first, in order
    HdMaterialNetworkMap network;
    // Compared as a whole, so the order of the messages, their double spaces and their line ends
    // all count. What the earlier syncs print is not looked at.
    std::string printed; ///< by the last sync
    // Runs after the material is built and gets the fixture as an argument, because the lambdas
    // capture nothing. An ASSERT that fails in here leaves the lambda only, and the loop goes on
    // with the next row.
    std::function<void(NodeTreeTest&)> check;
};

} // namespace

TEST_F(NodeTreeTest, RendererNetworksBecomeNodeTrees)
{
    using namespace Quorel;
    // Node, Link and Network can be called without a prefix here since the test body belongs to a
    // class derived from MaterialTest; the free helpers above have to qualify them.
    const NetworkCase cases[] = {
        {"a diffuse node feeds the root's material; the root is not built",
         {},
         Network({Diffuse({{TfToken("roughness"), VtValue(0.3f)}}), Root()}, {IntoRoot(kDiffuse)}),
         "",
         [](NodeTreeTest& t) {
             const ApiNode* material = t.Output()->GetMaterialNode();
             ASSERT_NE(material, nullptr);
             EXPECT_EQ(material->type(), NT_MAT_DIFFUSE);
             EXPECT_EQ(MaterialTest::PinFloats(material, P_ROUGHNESS), std::vector<float>{0.3f});
             // The network has two nodes and one is built: the root just says which node is the
             // material.
             EXPECT_EQ(t.BuiltCount(), 1u);
         }},
        {"a four-key gradient keeps its ends on pins and its inner keys on dynamic pins",
         {},
         Fed({Gradient(FourKeys())}, {Link(kGradient, "out", kDiffuse, "diffuse")}),
         "",
         [](NodeTreeTest& t) {
             const ApiNode* gradient = t.Built(kGradient);
             ASSERT_NE(gradient, nullptr);
             EXPECT_EQ(t.Built(kDiffuse)->connectedNode(P_DIFFUSE), gradient);
             // Only inner keys count as control points: four keys less the two ends leave 2.
             const auto points = Testing::attribute(gradient, A_NUM_CONTROLPOINTS);
             ASSERT_TRUE(points);
             EXPECT_EQ(points->get<int>(), 2);
             EXPECT_EQ(MaterialTest::PinFloats(gradient, P_MIN), (std::vector<float>{1, 0, 0}));
             EXPECT_EQ(MaterialTest::PinFloats(gradient, P_MAX), (std::vector<float>{1, 1, 1}));
             // Dynamic pins are numbered on from the static ones. Each inner key takes two, its
             // position and then its colour, so inner key i sits at first + 2 * i and first + 2 *
             // i + 1: 0.3 and green come first, then 0.6 and blue.
             const uint32_t first = gradient->staticPinCount();
             EXPECT_EQ(MaterialTest::PinFloatsIx(gradient, first), std::vector<float>{0.3f});
             EXPECT_EQ(MaterialTest::PinFloatsIx(gradient, first + 1), (std::vector<float>{0, 1, 0}));
             EXPECT_EQ(MaterialTest::PinFloatsIx(gradient, first + 2), std::vector<float>{0.6f});
             EXPECT_EQ(MaterialTest::PinFloatsIx(gradient, first + 3), (std::vector<float>{0, 0, 1}));
             // No interpolation was authored, yet the pin holds one value.
             EXPECT_EQ(MaterialTest::PinFloats(gradient, P_GRADIENT_INTERP_TYPE).size(), 1u);
         }},
        {"a volume ramp feeds the root's medium with its inner colour as a float value",
         {},
         Network({Node(kGradient, "quorel::NT_VOLUME_RAMP",
                       {{TfToken("quorel_gradient"), VtValue(3)},
                        {TfToken("quorel_gradient_keys"), VtValue(VtArray<float>{0.0f, 0.5f, 1.0f})},
                        {TfToken("quorel_gradient_values"),
                         VtValue(VtArray<GfVec3f>{GfVec3f(0), GfVec3f(0, 1, 0), GfVec3f(1)})}}),
                  Node("/Looks/Net/Medium", "quorel::NT_MED_VOLUME"), Root()},
                 {Link(kGradient, "out", "/Looks/Net/Medium", "absorptionRamp"),
                  IntoRoot("/Looks/Net/Medium", "medium")}),
         "",
         [](NodeTreeTest& t) {
             const ApiNode* medium = t.Output()->GetMediumNode();
             ASSERT_NE(medium, nullptr);
             EXPECT_EQ(medium->type(), NT_MED_VOLUME);
             const ApiNode* ramp = medium->connectedNode(P_ABSORPTION_RAMP);
             ASSERT_NE(ramp, nullptr);
             // Three keys less the two ends leave one control point, with its position 0.5 and its
             // colour on the first two dynamic pins, as for the texture gradient.
             EXPECT_EQ(Testing::attribute(ramp, A_NUM_CONTROLPOINTS)->get<int>(), 1);
             const uint32_t first = ramp->staticPinCount();
             EXPECT_EQ(MaterialTest::PinFloatsIx(ramp, first), std::vector<float>{0.5f});
             EXPECT_EQ(MaterialTest::PinFloatsIx(ramp, first + 1), (std::vector<float>{0, 1, 0}));
             // The root has a medium link and no material link, so the material stays null
             // although a node tree was built.
             EXPECT_EQ(t.Output()->GetMaterialNode(), nullptr);
         }},
        {"an authored interpolation wins over the basis",
         {},
         Fed({Gradient(With(With(FourKeys(), "gradientInterpolationType", VtValue(std::string("1"))),
                            "quorel_gradient_basis", VtValue(TfToken("cubic"))))},
             {Link(kGradient, "out", kDiffuse, "diffuse")}),
         "",
         [](NodeTreeTest& t) {
             // The authored "1" arrives as a string and is read as the number 1. The basis "cubic"
             // would have given 3, as the next row shows.
             EXPECT_EQ(Testing::pinValue(t.Built(kGradient), P_GRADIENT_INTERP_TYPE)->get<int>(), 1);
         }},
        {"without an interpolation the basis decides",
         {},
         Fed({Gradient(With(With(FourKeys(), "gradientInterpolationType", VtValue(TfToken("0"))),
                            "quorel_gradient_basis", VtValue(std::string("cubic"))))},
             {Link(kGradient, "out", kDiffuse, "diffuse")}),
         "",
         [](NodeTreeTest& t) {
             // An authored 0 counts as no interpolation, so "cubic" decides and gives 3. This row
             // swaps the value types of the row before, which shows that both parameters are read
             // from a token as well as from a string.
             EXPECT_EQ(Testing::pinValue(t.Built(kGradient), P_GRADIENT_INTERP_TYPE)->get<int>(), 3);
         }},
        {"a float key count stops the gradient after its interpolation",
         {},
         Fed({Gradient(With(With(FourKeys(), "quorel_gradient", VtValue(4.0f)), "quorel_gradient_basis",
                            VtValue(TfToken("smooth"))))},
             {Link(kGradient, "out", kDiffuse, "diffuse")}),
         "Incorect Quorel gradient numKeys type: float\n"
         "Unknown Quorel graient basis: smooth\n"
         "Invalid Quorel gradient numKeys: 0\n",
         [](NodeTreeTest& t) {
             // The float count is reported and then taken as 0. The basis is still looked at
             // before that 0 is rejected, which is why its message stands between the two about
             // the count. The node itself is built, with interpolation 0 and no control points.
             const ApiNode* gradient = t.Built(kGradient);
             ASSERT_NE(gradient, nullptr);
             EXPECT_FALSE(Testing::attribute(gradient, A_NUM_CONTROLPOINTS));
             EXPECT_EQ(Testing::pinValue(gradient, P_GRADIENT_INTERP_TYPE)->get<int>(), 0);
         }},
        {"colours that do not match the key count",
         {},
         Fed({Gradient(With(FourKeys(), "quorel_gradient_values", VtValue(VtArray<GfVec3f>(3))))},
             {Link(kGradient, "out", kDiffuse, "diffuse")}),
         "Missmatched Quorel gradient values: 3 numKeys:4\n",
         [](NodeTreeTest& t) { EXPECT_FALSE(Testing::attribute(t.Built(kGradient), A_NUM_CONTROLPOINTS)); }},
        {"a switch without parameters selects input 1",
         {},
         Switched("quorel::NodeSwitcher", {}, "node0", "node1"),
         "",
         [](NodeTreeTest& t) { EXPECT_EQ(t.Built(kDiffuse)->connectedNode(P_DIFFUSE), t.Built("/Looks/Net/B")); }},
        {"switch 2 selects input 3",
         {},
         Switched("quorel::NodeSwitcher", {{TfToken("switch"), VtValue(2)}, {TfToken("value"), VtValue(1.0f)}},
                  "node2", "node3"),
         "Unknown NodeSwitch pin or attribute ID: value type: float\n",
         [](NodeTreeTest& t) { EXPECT_EQ(t.Built(kDiffuse)->connectedNode(P_DIFFUSE), t.Built("/Looks/Net/B")); }},
        {"selector 0 selects input 0",
         {},
         Switched("quorel::NodeSelector", {{TfToken("nodeSelected"), VtValue(0)}}, "node0", "node1"),
         "",
         [](NodeTreeTest& t) { EXPECT_EQ(t.Built(kDiffuse)->connectedNode(P_DIFFUSE), t.Built("/Looks/Net/A")); }},
        {"a root input other than material and medium links nothing",
         {},
         Network({Diffuse(), Root()}, {IntoRoot(kDiffuse, "displacement")}),
         "Unknown Quorel material root node PinId: displacement\n",
         [](NodeTreeTest& t) {
             // The diffuse node exists in the network but nothing leads to it from the root, so it
             // is not built either.
             EXPECT_EQ(t.Output()->GetMaterialNode(), nullptr);
             EXPECT_EQ(t.BuiltCount(), 0u);
         }},
        {"unknown types, nodes, pins and root parameters are reported",
         {},
         // Input names in the order of their links: hosts hand inputs over by name.
         Network({Node("/Looks/Net/Odd", "quorel::NT_NO_SUCH_NODE"), Node("/Looks/Net/Rgb", "quorel::NT_TEX_RGB"),
                  Node("/Looks/Net/Lambert", "Lambert"), Diffuse(),
                  Node(kRoot, "quorel_material", {{TfToken("colour"), VtValue(1.0f)}})},
                 {Link("/Looks/Net/Odd", "out", kDiffuse, "diffuse"), Link("/Looks/Net/Rgb", "out", kDiffuse, "no_pin"),
                  Link("/Looks/Net/Lambert", "out", kDiffuse, "transmission"), IntoRoot(kDiffuse)}),
         "Unhandled surface  network node: /Looks/Net/Lambert  identifier: Lambert\n"
         "Unknown Quorel node type: NT_NO_SUCH_NODE\n"
         "Unhandled Quorel material node: Lambert\n"
         "Unhandled Quorel material node parameter: colour : float\n"
         "Unknown Quorel material input node: /Looks/Net/Odd\n"
         "Unknown Quorel material node PinId: no_pin\n"
         "Unknown Quorel material input node: /Looks/Net/Lambert\n",
         [](NodeTreeTest& t) {
             // Lambert is reported three times: as a surface node, as a node without a Quorel type
             // and as an input that cannot be found. None of the errors stops the diffuse node,
             // which still becomes the material.
             EXPECT_EQ(t.Tree()->Tree().GetNodePrototype("/Looks/Net/Odd"), nullptr);
             EXPECT_NE(t.Output()->GetMaterialNode(), nullptr);
         }},
        {"a node removed from the network keeps its prototype but is not built",
         {Fed({Gradient(FourKeys())}, {Link(kGradient, "out", kDiffuse, "diffuse")})},
         Network({Diffuse(), Root()}, {IntoRoot(kDiffuse)}),
         "",
         [](NodeTreeTest& t) {
             // The prototype is found while GetNode() gives null for it, the case in which the two
             // steps of Built() differ.
             EXPECT_NE(t.Tree()->Tree().GetNodePrototype(kGradient), nullptr);
             EXPECT_EQ(t.Built(kGradient), nullptr);
             EXPECT_EQ(t.BuiltCount(), 1u);
         }},
        {"a node that changes its type builds its new type",
         {Network({Diffuse(), Root()}, {IntoRoot(kDiffuse)})},
         Network({Node(kDiffuse, "quorel::NT_MAT_GLOSSY"), Root()}, {IntoRoot(kDiffuse)}),
         "",
         [](NodeTreeTest& t) { EXPECT_EQ(t.Output()->GetMaterialNode()->type(), NT_MAT_GLOSSY); }},
        {"a render-target root makes a render-target material, linked by pin names",
         {Network({Diffuse(), Root()}, {IntoRoot(kDiffuse)})},
         Network({Node("/Looks/Net/Kernel", "quorel::NT_KERN_DIRECTLIGHTING"),
                  Node("/Looks/Net/Target", "quorel_render_target")},
                 {Link("/Looks/Net/Kernel", "out", "/Looks/Net/Target", "kernel"),
                  Link("/Looks/Net/Kernel", "out", "/Looks/Net/Target", "nonsense")}),
         "Unknown Quorel render target output pin name: nonsense\n",
         [](NodeTreeTest& t) {
             // The earlier sync made a material of the other kind at this path, so this output is
             // a new object; the loop checks that the old one is no longer active.
             auto* target = dynamic_cast<OutputSceneRenderTargetMaterial*>(t.Output());
             ASSERT_NE(target, nullptr);
             const ApiNode* node = target->GetRenderTargetNode();
             ASSERT_NE(node, nullptr);
             EXPECT_EQ(node->type(), NT_RENDERTARGET);
             // The node takes the last element of its path "/Looks/Net/Target". The bad "nonsense"
             // link is reported and leaves the good "kernel" link in place.
             EXPECT_EQ(node->name(), "Target");
             ASSERT_NE(node->connectedNode(P_KERNEL), nullptr);
             EXPECT_EQ(node->connectedNode(P_KERNEL)->type(), NT_KERN_DIRECTLIGHTING);
         }},
        {"a material root after a render-target root makes a new node-tree material",
         {Network({Node("/Looks/Net/Kernel", "quorel::NT_KERN_DIRECTLIGHTING"),
                   Node("/Looks/Net/Target", "quorel_render_target")},
                  {Link("/Looks/Net/Kernel", "out", "/Looks/Net/Target", "kernel")})},
         Network({Diffuse(), Root()}, {IntoRoot(kDiffuse)}),
         "",
         [](NodeTreeTest& t) {
             EXPECT_EQ(dynamic_cast<OutputSceneRenderTargetMaterial*>(t.Output()), nullptr);
             ASSERT_NE(t.Output()->GetMaterialNode(), nullptr);
             EXPECT_EQ(t.Output()->GetMaterialNode()->type(), NT_MAT_DIFFUSE);
             // A new material starts with a tree of its own, so the kernel's prototype is gone.
             // Compare the removed gradient above, whose prototype stays because that material was
             // refilled in place.
             EXPECT_EQ(t.Tree()->Tree().GetNodePrototype("/Looks/Net/Kernel"), nullptr);
         }},
    };
    for (const NetworkCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row's index makes the path: the third row is "/Looks/Case2", and "Case2" is the name
        // expected of the material below. m_added is reset along with it.
        m_id = SdfPath("/Looks/Case" + std::to_string(&c - cases));
        m_added = false;
        // Keeps the output after each earlier sync, as the last sync may put another object in its
        // place.
        std::vector<OutputSceneMaterial*> earlier;
        for (const HdMaterialNetworkMap& network : c.earlier) {
            Sync(network);
            earlier.push_back(Output());
        }
        EXPECT_EQ(Sync(c.network), c.printed);
        // ASSERT ends the whole test here, not just this row: the checks dereference Tree().
        ASSERT_NE(Tree(), nullptr);
        EXPECT_EQ(Tree()->Name(), m_id.GetName());
        // Two outputs are of the same kind when both or neither cast to a render-target material.
        // Without earlier networks there is nothing to compare and the value is not used.
        const bool sameKind = !earlier.empty() && (dynamic_cast<OutputSceneRenderTargetMaterial*>(earlier.back()) ==
                                                   nullptr) == (dynamic_cast<OutputSceneRenderTargetMaterial*>(
                                                                    Output()) == nullptr);
        if (!earlier.empty()) {
            // The same kind is refilled in place, another kind replaced.
            EXPECT_EQ(earlier.back() == Output(), sameKind);
            // Reads the earlier material even when it was replaced, so a replaced one has to exist
            // past the sync that took it out of use.
            EXPECT_EQ(earlier.back()->Active(), sameKind);
        }
        Build(Output());
        c.check(*this);
    }
}
