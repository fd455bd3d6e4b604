// Networks in the renderer's own nodes: every node becomes a prototype of
// the material's node tree, every relationship a link; gradients, ramps and
// switches get their special values. The tree is built into renderer nodes
// later, in the render update.

#include "HydraDelegate/HdQuorelMaterial.h"

#include "HydraDelegate/HdQuorelValueConversion.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "QuorelSDK/QuorelSDK.h"

#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4i.h"
#include "pxr/base/vt/array.h"

#include <string>
#include <type_traits>

PXR_NAMESPACE_OPEN_SCOPE

TF_DEFINE_PRIVATE_TOKENS(_tokens,
    (material)
    (medium)
    ((switchIndex, "switch"))
    (nodeSelected)
    (gradientInterpolationType)
    (quorel_gradient)
    (quorel_gradient_keys)
    (quorel_gradient_values)
    (quorel_gradient_basis)
    (quorel_plugin_version)
);

namespace {

constexpr char kQuorelPrefix[] = "quorel::";
// `sizeof` counts the terminating zero, so 9 - 1 leaves the 8 characters that IsQuorelNode
// compares and that _ProcessQuorelNode cuts off an identifier.
constexpr size_t kQuorelPrefixLength = sizeof kQuorelPrefix - 1;

void Print(const std::string& line)
{
    PrintOutputLine(line);
}

// A text parameter's text; another type reads as its type name, which then
// matches nothing.
std::string TextOf(const VtValue& value)
{
    // Token and string parameters are both accepted, so callers can compare plain text without
    // caring which of the two a scene delivered. A value holding the int 2 reads as "int", not as
    // "2".
    if (value.IsHolding<std::string>())
        return value.UncheckedGet<std::string>();
    if (value.IsHolding<TfToken>())
        return value.UncheckedGet<TfToken>().GetString();
    return value.GetTypeName();
}

// The caller's material when it is of `Kind`, marked dirty (and emptied
// with `clear`) before it is refilled; else a new one (`created`), after
// the caller's is removed. A render target never counts as a node tree.
template <class Kind>
Kind* TreeMaterial(OutputSceneMaterial*& material, OutputScene* scene, bool clear, bool& created)
{
    auto* tree = dynamic_cast<OutputSceneNodeTreeMaterial*>(material);
    const bool renderTarget = dynamic_cast<OutputSceneRenderTargetMaterial*>(material) != nullptr;
    // The second test compares "is a render target" with "should be one". A render target material
    // passed in for a plain node tree gives true != false, so it is replaced although the cast to
    // a node tree succeeded; a plain tree passed in for a render target gives false != true and is
    // replaced too.
    created = tree == nullptr || renderTarget != std::is_same<Kind, OutputSceneRenderTargetMaterial>::value;
    if (!created) {
        // Filed: other sync threads must stop comparing against it first.
        tree->SetDirty();
        // Without `clear` the old prototypes stay in the tree while the new network is translated
        // over them. The material network works that way and relies on TranslateLinks to drop the
        // old links.
        if (clear)
            tree->Clear();
        // This cast cannot give null: line of control reaches it only when the material's kind
        // matched `Kind` in the test above.
        return dynamic_cast<Kind*>(tree);
    }
    // This also covers a material that is no node tree at all. The caller's pointer is nulled at
    // once, so it does not refer to the removed item while the new tree is being filled.
    if (material != nullptr) {
        material->RemoveItem();
        material = nullptr;
    }
    return new Kind(scene);
}

// A switch's prototype: `A_INDEX` from the int parameter `select` plus
// `offset`, or `fallback` (when above 0) for a node without parameters.
void AddSwitch(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node, const TfToken& select, int offset,
               int fallback, const char* what)
{
    OutputSceneNodePrototype* prototype =
        material->Tree().AddNode(node.path.GetString(), OutputSceneNodePrototype::kSwitchSelector, false);
    // This decides the index of a node that has no parameters at all. With `fallback` 1 the index
    // is 1; with `fallback` 0 the prototype gets no index here. A node that has parameters, but
    // not `select`, gets no index either.
    if (node.parameters.empty() && fallback > 0)
        prototype->AddValue(&fallback, Quorel::P_UNKNOWN, Quorel::A_INDEX, Quorel::AT_INT, 1);
    for (const auto& [name, value] : node.parameters) {
        // The value must hold an int. A `select` parameter of another type falls through to the
        // message, which prints the type it came with. With `offset` 1, a parameter value of 2 is
        // stored as index 3.
        if (name == select && value.IsHolding<int>() && prototype->GetValueCount() == 0) {
            const int index = value.UncheckedGet<int>() + offset;
            prototype->AddValue(&index, Quorel::P_UNKNOWN, Quorel::A_INDEX, Quorel::AT_INT, 1);
        } else {
            Print(std::string("Unknown ") + what + " pin or attribute ID: " + name.GetString() +
                  " type: " + value.GetTypeName());
        }
    }
}

bool IsQuorelNode(const std::string& identifier)
{
    // An identifier shorter than the prefix is simply unequal: `compare` clamps the length to the
    // text and does not throw for position 0.
    return identifier.compare(0, kQuorelPrefixLength, kQuorelPrefix) == 0;
}

// Hands the node named `root` to `onRoot` and every renderer node to
// `onNode`; any other is reported as no node of a `what` network.
template <class OnRoot, class OnNode>
void TranslateNodes(const HdMaterialNetwork& network, const TfToken& root, const char* what, OnRoot&& onRoot,
                    OnNode&& onNode)
{
    // The root test comes first, so the root identifier goes to `onRoot` whether or not it carries
    // the renderer prefix. A reported node gets no prototype here, and a relationship that names
    // it can then be reported a second time by TranslateLinks.
    for (const HdMaterialNode& node : network.nodes) {
        if (node.identifier == root)
            onRoot(node);
        else if (IsQuorelNode(node.identifier.GetString()))
            onNode(node);
        else
            Print(std::string("Unhandled Quorel ") + what + " node: " + node.identifier.GetString());
    }
}

// Forgets the tree's links, then hands every relationship between two of
// its prototypes to `onLink` (upstream, downstream); a missing end is
// reported. Hydra names the upstream end input, the downstream end output.
template <class OnLink>
void TranslateLinks(OutputSceneNodeTree& tree, const HdMaterialNetwork& network, const char* what, OnLink&& onLink)
{
    // A material that was kept still has the links of its previous network. They have to go before
    // the new ones are added, or a relationship deleted in the scene would live on in the tree.
    tree.ClearOutputs();
    for (const HdMaterialRelationship& link : network.relationships) {
        // Prototypes are looked up by node path, so TranslateNodes must have run on the same
        // network before. Both ends are looked up before either is used, so a relationship with
        // two missing ends prints two messages.
        OutputSceneNodePrototype* upstream = tree.GetNodePrototype(link.inputId.GetString());
        if (upstream == nullptr)
            Print(std::string("Unknown Quorel ") + what + " input node: " + link.inputId.GetString());
        OutputSceneNodePrototype* downstream = tree.GetNodePrototype(link.outputId.GetString());
        if (downstream == nullptr)
            Print(std::string("Unknown Quorel ") + what + " output node: " + link.outputId.GetString());
        if (upstream != nullptr && downstream != nullptr)
            onLink(link, upstream, downstream);
    }
}

} // namespace

bool HdQuorelMaterial::_IsQuorelNode(const std::string& identifier)
{
    return IsQuorelNode(identifier);
}

// Refills or replaces the caller's material in a fixed order: get the tree, translate the nodes
// into prototypes, link them, then mark the tree dirty and update it. `material` is assigned last,
// so a newly created tree reaches the caller only once it is filled.
void HdQuorelMaterial::_ProcessQuorelMaterialNetwork(OutputSceneMaterial*& material,
                                                     const HdMaterialNetwork& network) const
{
    bool created = false;
    OutputSceneNodeTreeMaterial* tree = TreeMaterial<OutputSceneNodeTreeMaterial>(material, _scene, false, created);
    // A new tree is named here because the network may hold no root node. When it does hold one,
    // _ProcessQuorelMaterialNode names the item again, which also refreshes the name of a kept
    // tree.
    if (created)
        _NameItem(tree);

    // Both callbacks write into the same tree. The root becomes the tree's root node under its
    // path, so the link step below can find it like any other prototype.
    TranslateNodes(
        network, HdQuorelMaterialTokens->quorel_material, "material",
        [&](const HdMaterialNode& node) { _ProcessQuorelMaterialNode(tree, node); },
        [&](const HdMaterialNode& node) { _ProcessQuorelNode(tree, node); });
    OutputSceneNodeTree& nodes = tree->Tree();
    TranslateLinks(nodes, network, "material",
                   [&](const HdMaterialRelationship& link, OutputSceneNodePrototype* upstream,
                       OutputSceneNodePrototype* downstream) {
                       // This is the pin on the downstream node, since Hydra calls that end the
                       // output. An ordinary node resolves it by name, and a false return means
                       // that the node has no such pin.
                       const std::string& input = link.outputName.GetString();
                       if (!nodes.IsRootNode(downstream)) {
                           if (!upstream->AddNodeOutput(downstream, input))
                               Print("Unknown Quorel material node PinId: " + input);
                       } else if (link.outputName == _tokens->material) {
                           // The root was registered with type NT_UNKNOWN, and its two inputs use
                           // fixed pin ids instead of a lookup by name. Each is recorded twice: as
                           // an output of the upstream prototype and as the tree's root material
                           // or root medium.
                           upstream->AddNodeOutput(downstream, Quorel::P_MATERIAL1);
                           nodes.SetRootMaterial(input, upstream);
                       } else if (link.outputName == _tokens->medium) {
                           upstream->AddNodeOutput(downstream, Quorel::P_MEDIUM);
                           nodes.SetRootMedium(input, upstream);
                       } else {
                           Print("Unknown Quorel material root node PinId: " + input);
                       }
                   });

    // TreeMaterial marked only a kept tree dirty, so a new one gets its first mark here. It
    // precedes Update, after all prototypes and links are in place.
    tree->SetDirty();
    tree->Update();
    material = tree;
}

void HdQuorelMaterial::_ProcessQuorelRenderTargetNetwork(OutputSceneMaterial*& material,
                                                         const HdMaterialNetwork& network) const
{
    bool created = false;
    // `clear` is true here, unlike for a material network: a kept render target loses its old
    // contents before the new nodes are added.
    OutputSceneRenderTargetMaterial* target =
        TreeMaterial<OutputSceneRenderTargetMaterial>(material, _scene, true, created);
    if (created)
        _NameItem(target);

    TranslateNodes(
        network, HdQuorelMaterialTokens->quorel_render_target, "render target",
        [&](const HdMaterialNode& node) { _ProcessQuorelRenderTargetNode(target, node); },
        [&](const HdMaterialNode& node) { _ProcessQuorelNode(target, node); });
    TranslateLinks(target->Tree(), network, "render target",
                   [](const HdMaterialRelationship& link, OutputSceneNodePrototype* upstream,
                      OutputSceneNodePrototype* downstream) {
                       // The downstream prototype takes its own path as its node name. That
                       // happens once for each incoming link, always with the same text, and a
                       // node without incoming links is not named here.
                       downstream->SetNodeName(link.outputId.GetString());
                       // The root gets no special treatment in this network. Its pins are resolved
                       // by name like those of other nodes, and a name that does not resolve is
                       // printed.
                       if (!upstream->AddNodeOutput(downstream, link.outputName.GetString()))
                           Print("Unknown Quorel render target output pin name: " + link.outputName.GetString());
                   });

    target->SetDirty();
    target->Update();
    material = target;
}

void HdQuorelMaterial::_ProcessQuorelMaterialNode(OutputSceneNodeTreeMaterial* material,
                                                  const HdMaterialNode& node) const
{
    _NameItem(material);
    // The root is only registered under its path so that links can find it. Its parameters are not
    // translated; each is printed so that a dropped setting shows up in the output.
    material->Tree().SetRootNode(node.path.GetString(), Quorel::NT_UNKNOWN);
    for (const auto& [name, value] : node.parameters)
        Print("Unhandled Quorel material node parameter: " + name.GetString() + " : " + value.GetTypeName());
}

void HdQuorelMaterial::_ProcessQuorelRenderTargetNode(OutputSceneRenderTargetMaterial* material,
                                                      const HdMaterialNode& node) const
{
    _NameItem(material);
    // Here the root gets a definite node type, NT_RENDERTARGET, whereas the material root is
    // entered as NT_UNKNOWN.
    material->Tree().SetRootNode(node.path.GetString(), Quorel::NT_RENDERTARGET);
    for (const auto& [name, value] : node.parameters)
        Print("Unhandled Quorel render target node parameter: " + name.GetString() + " : " + value.GetTypeName());
}

void HdQuorelMaterial::_ProcessQuorelNode(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node) const
{
    // The identifier must start with the prefix, which TranslateNodes has checked; `substr` would
    // throw on a text shorter than 8 characters. "quorel::NodeSwitcher" becomes "NodeSwitcher".
    const std::string typeName = node.identifier.GetString().substr(kQuorelPrefixLength);
    // The switch and the selector are recognised by name before the type lookup, because their
    // prototypes use the kSwitchSelector type instead of one that the lookup returns.
    if (typeName == "NodeSwitcher") {
        _ProcessQuorelNodeSwitch(material, node);
        return;
    }
    if (typeName == "NodeSelector") {
        _ProcessQuorelNodeSelector(material, node);
        return;
    }
    const Quorel::NodeType type = QuorelSDK::NodeType(typeName);
    // No prototype is added for an unknown type, so this node's relationships are normally
    // reported as well, as having an unknown end.
    if (type == Quorel::NT_UNKNOWN) {
        Print("Unknown Quorel node type: " + typeName);
        return;
    }
    // These three types carry their control points in arrays that must be checked against each
    // other, so they cannot go through the one-value-per-parameter loop below.
    if (type == Quorel::NT_TEX_GRADIENT || type == Quorel::NT_VOLUME_RAMP || type == Quorel::NT_TOON_RAMP) {
        _ProcessQuorelGradiantNode(material, node, type);
        return;
    }
    OutputSceneNodePrototype* prototype = material->Tree().AddNode(node.path.GetString(), type, false);
    for (const auto& [name, value] : node.parameters)
        AddNodePrototypeValue(*prototype, value, name.GetString());
}

void HdQuorelMaterial::_ProcessQuorelGradiantNode(OutputSceneNodeTreeMaterial* material, const HdMaterialNode& node,
                                                  Quorel::NodeType type) const
{
    OutputSceneNodePrototype* prototype = material->Tree().AddNode(node.path.GetString(), type, true);

    // The loop below only collects the gradient's parts. They are checked and written after it,
    // because the count, keys and colours depend on each other and arrive as separate parameters.
    // A part that is missing or has the wrong type keeps its default here.
    int count = 0;
    VtArray<float> keys;
    VtArray<GfVec3f> colors;
    int interpolation = 0;
    GfVec4i version(0, 0, 0, 0);
    // Interpolation texts, by interpolation number.
    static const char* const kInterpolations[] = {"0", "1", "2", "3"};
    // The position in either table is the interpolation number: "linear" gives 2, just as the text
    // "2" does in the table above.
    static const char* const kBases[] = {"none", "constant", "linear", "cubic"};
    const auto interpolationOf = [](const std::string& text, const char* const (&names)[4]) {
        for (int i = 0; i < 4; ++i)
            if (text == names[i])
                return i;
        Print("Unknown Quorel graient basis: " + text);
        // An unmatched text gives -1, which both callers ignore, so the interpolation chosen so
        // far stays.
        return -1;
    };

    for (const auto& [name, value] : node.parameters) {
        if (name == _tokens->quorel_gradient) {
            if (value.IsHolding<int>())
                count = value.UncheckedGet<int>();
            else
                Print("Incorect Quorel gradient numKeys type: " + value.GetTypeName());
        } else if (name == _tokens->quorel_gradient_keys) {
            if (value.IsHolding<VtArray<float>>())
                keys = value.UncheckedGet<VtArray<float>>();
            else
                Print("Incorect Quorel gradient keys type: " + value.GetTypeName());
        } else if (name == _tokens->quorel_gradient_values) {
            if (value.IsHolding<VtArray<GfVec3f>>())
                colors = value.UncheckedGet<VtArray<GfVec3f>>();
            else
                Print("Incorect Quorel gradient values type: " + value.GetTypeName());
        } else if (name == _tokens->gradientInterpolationType) {
            const int chosen = interpolationOf(TextOf(value), kInterpolations);
            if (chosen >= 0)
                interpolation = chosen;
        } else if (name == _tokens->quorel_gradient_basis) {
            const int chosen = interpolationOf(TextOf(value), kBases);
            // The basis counts only while the interpolation is still 0. The parameter map is
            // sorted by name, so `gradientInterpolationType` has been read by now and a nonzero
            // choice there wins. With "3" there and "linear" here the result is 3; with "0" there
            // it is 2.
            if (chosen >= 0 && interpolation == 0)
                interpolation = chosen;
        } else if (name == _tokens->quorel_plugin_version) {
            if (value.IsHolding<GfVec4i>())
                version = value.UncheckedGet<GfVec4i>();
            else
                Print("Incorect Quorel plugin version type: " + value.GetTypeName());
        } else {
            // What is not part of the gradient is stored like a parameter of an ordinary node.
            AddNodePrototypeValue(*prototype, value, name.GetString());
        }
    }

    // Version and interpolation are written before the checks. A gradient rejected below therefore
    // stays in the tree with these values and its ordinary parameters, still linkable, but gets no
    // end colours or control points from this call.
    prototype->SetNodeVersion(version[0], version[1], version[2], version[3]);
    prototype->AddValue(&interpolation, Quorel::P_GRADIENT_INTERP_TYPE, Quorel::A_UNKNOWN, Quorel::AT_INT, 1);
    if (count < 2) {
        Print("Invalid Quorel gradient numKeys: " + std::to_string(count));
        return;
    }
    if (keys.empty()) {
        Print("Missing Quorel gradient keys. ");
        return;
    }
    if (colors.empty()) {
        Print("Missing Quorel gradient values. ");
        return;
    }
    // The cast cannot wrap, as `count` is at least 2 here. Together with the next check this makes
    // count, keys and colours equally long, which the indexing below depends on.
    if (colors.size() != size_t(count)) {
        Print("Missmatched Quorel gradient values: " + std::to_string(colors.size()) +
              " numKeys:" + std::to_string(count));
        return;
    }
    if (keys.size() != colors.size()) {
        Print("Missmatched Quorel gradient keys: " + std::to_string(keys.size()) +
              " numKeys:" + std::to_string(count));
        return;
    }

    // The first and last colours become the P_MIN and P_MAX values, and only the points between
    // them are control points. A count of 5 gives 3 inner points, at indices 1 to 3; a count of 2
    // gives 0 and the loop does not run. The keys of the two ends are not written.
    const int innerPoints = count - 2;
    prototype->AddValue(&innerPoints, Quorel::P_UNKNOWN, Quorel::A_NUM_CONTROLPOINTS, Quorel::AT_INT, 1);
    prototype->AddValue(colors.front().data(), Quorel::P_MIN, Quorel::A_UNKNOWN, Quorel::AT_FLOAT3, 1);
    prototype->AddValue(colors.back().data(), Quorel::P_MAX, Quorel::A_UNKNOWN, Quorel::AT_FLOAT3, 1);
    // Only the node type of a colour depends on the gradient's type; its value is passed as three
    // floats either way.
    const Quorel::NodeType colorNode = type == Quorel::NT_TEX_GRADIENT ? Quorel::NT_TEX_RGB : Quorel::NT_FLOAT;
    for (int i = 1; i < count - 1; ++i) {
        // Position and colour alternate, position first, so each inner point adds two dynamic
        // entries. With 3 inner points that makes 6.
        prototype->AddDynamic(&keys[i], Quorel::NT_FLOAT, Quorel::AT_FLOAT);
        prototype->AddDynamic(colors[i].data(), colorNode, Quorel::AT_FLOAT3);
    }
}

// Input 0 is stored as index 1 and input 2 as index 3. A switch without parameters gets index 1,
// the same as an explicit 0.
void HdQuorelMaterial::_ProcessQuorelNodeSwitch(OutputSceneNodeTreeMaterial* material,
                                                const HdMaterialNode& node) const
{
    // A switch counts its inputs from 0, the linked pins from 1.
    AddSwitch(material, node, _tokens->switchIndex, 1, 1, "NodeSwitch");
}

// The selected number is stored unchanged, and a selector without parameters gets no index from
// AddSwitch.
void HdQuorelMaterial::_ProcessQuorelNodeSelector(OutputSceneNodeTreeMaterial* material,
                                                  const HdMaterialNode& node) const
{
    AddSwitch(material, node, _tokens->nodeSelected, 0, 0, "NodeSelector");
}

PXR_NAMESPACE_CLOSE_SCOPE
