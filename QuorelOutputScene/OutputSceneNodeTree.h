#pragma once

// Renderer node networks held as data, and the value writers that turn one
// typed value into a pin or attribute write on an SDK node.
//
// A network arrives during a material's sync, on a host sync thread, long
// before the render thread may touch the SDK; so it is first recorded as
// prototypes (values, dynamic-pin values, output links) and only built into
// SDK nodes during the render update. Building always makes every node anew
// into a `NodeList` and connects the whole network before the previous nodes
// die, so the renderer never sees a half-connected network. No locks: a tree
// is filled on one thread and built on the render thread, never both at once.

#include "Scene/SceneHash.h"

#include "Quorel/ApiTypes.h"
#include "Quorel/QuorelEnums.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

class OutputScene;

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

class OutputSceneNodePrototype;

/// Hashes a run of small pieces as if they were one buffer: pieces gather
/// on the stack and are hashed in few passes (chained with
/// `SceneHashValue::Hash`), so a prototype or settings tree is hashed at
/// about the speed of one pass over its bytes. Equal runs give equal hashes.
class OutputSceneHashStream final {
public:
    void Add(void const* data, size_t size)
    {
        if (size == 0) return; // an empty vector's data may be null
        if (size > kCapacity - m_used) {
            AddLarge(data, size);
            return;
        }
        std::memcpy(m_buffer + m_used, data, size);
        m_used += size;
    }
    template <class T>
    void AddValue(T const& value)
    {
        Add(&value, sizeof value);
    }
    /// `Add` of at most 16 bytes from a source with 16 readable bytes: one
    /// fixed-size copy instead of a call.
    void AddShort(void const* data, size_t size)
    {
        if (kShort > kCapacity - m_used) Flush();
        std::memcpy(m_buffer + m_used, data, kShort);
        m_used += size;
    }
    static constexpr size_t kShort = 16;
    /// The hash of everything added; (0, 0) for nothing.
    SceneHashValue Finish();

private:
    void AddLarge(void const* data, size_t size);
    void Flush();

    static constexpr size_t kCapacity = 512;
    uint8_t m_buffer[kCapacity];
    size_t m_used = 0;
    SceneHashValue m_value;
};

/// The SDK nodes built from one node tree, indexed by prototype index. Owns
/// them: each non-null node is destroyed once, when the list is destroyed or
/// assigned over, and only while the SDK is started. Move-only.
class NodeList final {
public:
    NodeList() = default;
    ~NodeList();
    NodeList(NodeList&& other) noexcept;
    NodeList& operator=(NodeList&& other) noexcept;
    NodeList(NodeList const&) = delete;
    NodeList& operator=(NodeList const&) = delete;

    std::vector<Quorel::ApiNode*> nodes;
};

/// One node of a renderer network as data: its node type (0 for a switch or
/// selector, which has a type name instead), values by pin id, attribute id
/// or pin name, one value per dynamic pin, optional OSL code and the links
/// from its output to pins of other prototypes. Values are copied in; the
/// prototype never points back into its caller's data.
class OutputSceneNodePrototype final {
public:
    /// A value addressed by pin id and/or attribute id (either may be 0).
    struct QuorelValuePrototype {
        uint32_t pinId : 12;
        uint32_t attributeId : 12;
        uint32_t type : 8; ///< Quorel::AttributeType
        uint32_t count;
        uint32_t offset; ///< into the data block
        uint32_t size;   ///< bytes
    };
    /// A value addressed by the pin's short name.
    struct QuorelNamedValuePrototype {
        std::string pinName;
        uint32_t type;
        uint32_t count;
        uint32_t offset;
        uint32_t size;
    };
    /// The value of one dynamic pin and the internal node that holds it.
    struct QuorelDynamicPrototype {
        uint32_t nodeType;
        uint32_t type;
        uint32_t offset;
        uint32_t size;
    };
    /// A link from this node's output to a pin of `target`: by `pinName`
    /// when it is not empty, else by `pinId`. Ids from `kDynamicPin` up name
    /// dynamic pins, counted from 0 after the target's static pins.
    struct NodeOutput {
        OutputSceneNodePrototype* target; ///< not owned, never null
        std::string pinName;
        uint32_t pinId;
    };

    /// Pin id of the first dynamic pin of a link.
    static constexpr uint32_t kDynamicPin = 0x10000;
    /// Type name of switches and selectors.
    static constexpr char const* kSwitchSelector = "SwitchSelector";

    /// A prototype of a node type, named by the last element of `path`.
    /// With `evaluate` every write to its node is evaluated at once.
    OutputSceneNodePrototype(size_t index, std::string const& path, Quorel::NodeType type, bool evaluate);
    /// A typeless prototype (node type 0) known by `typeName`.
    OutputSceneNodePrototype(size_t index, std::string const& path, std::string const& typeName, bool evaluate);
    OutputSceneNodePrototype(OutputSceneNodePrototype const&) = delete;
    OutputSceneNodePrototype& operator=(OutputSceneNodePrototype const&) = delete;

    // ---- values ----------------------------------------------------------

    /// Appends a value by pin id and/or attribute id. Nothing for null data,
    /// type 0, count 0, ids beyond 12 bits or a value of no size.
    void AddValue(void const* data, Quorel::PinId pin, Quorel::AttributeId attribute, Quorel::AttributeType type,
                  unsigned count);
    /// Appends a value by pin name; refuses what `AddValue` refuses.
    void AddNamedValue(void const* data, std::string const& pinName, Quorel::AttributeType type, unsigned count);
    /// Appends the value of the next dynamic pin (one element) with the node
    /// type of the internal node that will hold it (0: the pin is skipped
    /// when built, yet keeps its place).
    void AddDynamic(void const* data, Quorel::NodeType nodeType, Quorel::AttributeType type);

    /// Overwrites the first value with the same pin and attribute ids when
    /// its type and count match (true) and leaves it when they differ
    /// (false); appends when there is none (true). False for what `AddValue`
    /// refuses.
    bool SetValue(void const* data, Quorel::PinId pin, Quorel::AttributeId attribute, Quorel::AttributeType type,
                  unsigned count);
    /// `SetValue` keyed by pin name.
    bool SetNamedValue(void const* data, std::string const& pinName, Quorel::AttributeType type, unsigned count);

    /// Number of id-keyed plus named values.
    unsigned GetValueCount() const;
    /// Value `i`: id-keyed values first (pin name cleared), then the named
    /// ones (ids 0). Points into the data block; null with zero outputs out
    /// of range.
    void const* GetValue(unsigned i, std::string& pinName, Quorel::PinId& pin, Quorel::AttributeId& attribute,
                         Quorel::AttributeType& type, unsigned& count, unsigned& size) const;
    unsigned GetDynamicCount() const;
    /// Dynamic value `i`, as `GetValue`.
    void const* GetDynamic(unsigned i, Quorel::NodeType& nodeType, Quorel::AttributeType& type,
                           unsigned& size) const;

    /// Byte size of `count` values (`QuorelSDK::QuorelAttributeSize`).
    static unsigned DataSize(void const* data, Quorel::AttributeType type, unsigned count);

    // ---- links -------------------------------------------------------------

    /// Records that this node's output feeds `target` at `pin`; false (and
    /// nothing) for a null target.
    bool AddNodeOutput(OutputSceneNodePrototype* target, Quorel::PinId pin);
    /// Records a link to the pin of `target` that the text names: a long or
    /// short pin name, "node0".."node9" (dynamic pins 0 to 9), "Layer_1"..
    /// "Layer_9" (dynamic pins 0 to 8), "Material_<n>" (material n's dynamic
    /// pin, or its mask with "_mask"; also sets the target's material count),
    /// else the text as a pin name when the target has OSL code. False, with
    /// nothing recorded, when none applies.
    bool AddNodeOutput(OutputSceneNodePrototype* target, std::string const& pin);
    /// Forgets every link.
    void ClearOutputs();
    /// Forgets every value, the data block and every link.
    void Clear();

    // ---- identity ------------------------------------------------------------

    void SetNodeName(std::string const& name) { m_name = name; }
    void SetNodeOSLCode(std::string const& code) { m_oslCode = code; }
    void SetNodeVersion(int a, int b, int c, int d);
    std::string const& GetNodeName() const { return m_name; }
    std::string const& GetPath() const { return m_path; }
    std::string const& GetTypeName() const { return m_typeName; }
    Quorel::NodeType GetNodeType() const { return m_nodeType; }
    size_t NodeIndex() const { return m_index; }

    // ---- building (render thread) ------------------------------------------------

    /// Makes the prototype's SDK node into `node`, destroying any node there
    /// first. Nothing while the SDK is not started; no node for a prototype
    /// without links (but for a render target), for a typeless one (a switch)
    /// or when the SDK refuses it. Writes OSL code, then values, then dynamic values; with neither
    /// `evaluate` nor the prototype's own flag the node is evaluated once.
    void BuildNode(Quorel::ApiNode*& node, Quorel::ApiNodeGraph& graph, OutputScene* scene, bool evaluate) const;
    /// Connects this prototype's node in `list` to each link's target node in
    /// `list`; a switch or selector target passes it on to its consumers.
    void ConnectOutputs(NodeList const& list) const;
    /// Connects `source` to the pin of this prototype's node `targetNode`
    /// that `pinName` names; prints a line when the node has no such pin.
    void ConnectInput(Quorel::ApiNode* targetNode, Quorel::ApiNode* source, std::string const& pinName) const;
    /// The same by pin id, or dynamic pin from `kDynamicPin` up.
    void ConnectInput(Quorel::ApiNode* targetNode, Quorel::ApiNode* source, uint32_t pinId) const;
    /// On a switch or selector: when `pinId` is the dynamic pin of its selected
    /// input, connects `source` in its place to every consumer of the switch
    /// (through nested switches); other inputs are connected nowhere.
    void ConnectSwitchSelectorOutputs(NodeList const& list, Quorel::ApiNode* source, uint32_t pinId) const;

    // ---- content ---------------------------------------------------------------

    /// Hash of everything that changes the built node and its links: type,
    /// values with their pin names, dynamic values, data, OSL code and links
    /// (target index and pin). Not the name, path, version, flag or index.
    SceneHashValue GetHash() const;
    /// Equality of what `GetHash` covers.
    bool IsEqual(OutputSceneNodePrototype const* other) const;

private:
    friend class OutputSceneNodeTree;

    bool AppendData(void const* data, Quorel::AttributeType type, unsigned count, uint32_t& offset,
                    uint32_t& size);
    bool OverwriteData(void const* data, Quorel::AttributeType type, unsigned count, uint32_t& offset,
                       uint32_t& size);
    void AddHashBytes(OutputSceneHashStream& out) const;
    void ConnectLink(NodeList const& list, Quorel::ApiNode* source, NodeOutput const& link,
                     std::vector<OutputSceneNodePrototype const*>& passedSwitches) const;
    void ForwardSelected(NodeList const& list, Quorel::ApiNode* source, uint32_t pinId,
                         std::vector<OutputSceneNodePrototype const*>& passedSwitches) const;
    void WriteValues(Quorel::ApiNode* node, OutputScene* scene, bool evaluate) const;
    void WriteDynamicValues(Quorel::ApiNode* node, bool evaluate) const;

    // What hashing and comparing read comes first, in as few cache lines as
    // may be: trees hash thousands of prototypes in one pass.
    Quorel::NodeType m_nodeType;
    bool m_evaluate;
    size_t m_index;
    std::vector<QuorelValuePrototype> m_values;
    std::vector<uint8_t> m_dataBlock;
    std::vector<NodeOutput> m_outputs;
    std::vector<QuorelDynamicPrototype> m_dynamicValues;
    std::vector<QuorelNamedValuePrototype> m_namedValues;
    std::string m_typeName;
    std::string m_oslCode;
    std::string m_name;
    std::string m_path;
    int32_t m_version[4] = {0, 0, 0, 0};
};

/// The prototypes of one renderer network, found by network path, with the
/// network's root, root material and root medium. Owns its prototypes;
/// `Clear` only releases them, `Purge` deletes the released ones.
class OutputSceneNodeTree final {
public:
    explicit OutputSceneNodeTree(OutputScene* scene);
    ~OutputSceneNodeTree();
    OutputSceneNodeTree(OutputSceneNodeTree const&) = delete;
    OutputSceneNodeTree& operator=(OutputSceneNodeTree const&) = delete;

    /// The prototype at `path`: an existing one emptied of values and links
    /// (it keeps its index, name and OSL code, and takes the type and flag
    /// given now), else a new one with the next index.
    OutputSceneNodePrototype* AddNode(std::string const& path, Quorel::NodeType type, bool evaluate);
    /// The same for a typeless prototype known by `typeName`.
    OutputSceneNodePrototype* AddNode(std::string const& path, std::string const& typeName, bool evaluate);
    /// The prototype at `path`, or null.
    OutputSceneNodePrototype* GetNodePrototype(std::string const& path) const;

    /// `AddNode(path, type, false)`, remembered as the network's root.
    OutputSceneNodePrototype* SetRootNode(std::string const& path, Quorel::NodeType type);
    /// Remembers the root material and root medium (the name is not used).
    void SetRootMaterial(std::string const& name, OutputSceneNodePrototype* prototype);
    void SetRootMedium(std::string const& name, OutputSceneNodePrototype* prototype);
    bool IsRootNode(OutputSceneNodePrototype const* prototype) const;

    /// The node `list` holds for `prototype`; null for a null prototype or
    /// an index beyond the list.
    Quorel::ApiNode* GetNode(NodeList const& list, OutputSceneNodePrototype const* prototype) const;
    Quorel::ApiNode* GetRootNode(NodeList const& list) const { return GetNode(list, m_rootNode); }
    Quorel::ApiNode* GetMaterialNode(NodeList const& list) const { return GetNode(list, m_rootMaterial); }
    Quorel::ApiNode* GetMediumNode(NodeList const& list) const { return GetNode(list, m_rootMedium); }

    /// Builds a fresh node for every prototype into `list` (one slot per
    /// prototype), connects them all, then destroys the nodes `list` held
    /// before. Nothing while the SDK is not started. Render thread.
    void BuildNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) const;

    /// Appends, in index order, the prototypes of `type` named `name` (any
    /// name when it is empty).
    void FindNodes(std::vector<OutputSceneNodePrototype*>& out, Quorel::NodeType type,
                   std::string const& name) const;

    /// Every prototype forgets its links.
    void ClearOutputs();
    /// Releases every prototype (kept until `Purge`) and forgets the roots.
    void Clear();
    /// Deletes the prototypes released by `Clear`.
    void Purge();

    /// Hash of every prototype's content (what its `GetHash` covers) in
    /// index order and of the roots' indices.
    SceneHashValue GetHash() const;
    /// Same prototypes pairwise, in index order, and the same roots.
    bool IsEqual(OutputSceneNodeTree const* other) const;

private:
    OutputSceneNodePrototype* Reuse(std::string const& path);
    OutputSceneNodePrototype* Adopt(std::unique_ptr<OutputSceneNodePrototype> prototype);

    std::vector<std::unique_ptr<OutputSceneNodePrototype>> m_prototypes;
    std::vector<std::unique_ptr<OutputSceneNodePrototype>> m_purgeList;
    std::map<std::string, OutputSceneNodePrototype*, std::less<>> m_prototypesByPath;
    OutputSceneNodePrototype* m_rootNode = nullptr;
    OutputSceneNodePrototype* m_rootMaterial = nullptr;
    OutputSceneNodePrototype* m_rootMedium = nullptr;
    OutputScene* m_scene;
};

// ---- value writers -------------------------------------------------------------
// Each writes one typed value, as bytes, type and count, to an SDK node;
// nothing while the SDK is not started, for a null node or for null data.
// `evaluate` is the last argument of every SDK write: set, each write is
// evaluated at once; clear, the caller evaluates the node after its writes.

/// Separator of a package and the file inside it ("package.qpak::dir/file").
constexpr char const* PACKAGE_SEPARATOR = "::";

/// Writes one value to the pin `pin`, creating the internal value node that
/// suits the pin's type; a pin the node lacks is tried by its short name.
void BuildNodePin(OutputScene* scene, Quorel::ApiNode* node, Quorel::PinId pin, Quorel::AttributeType type,
                  unsigned count, void const* data, bool evaluate);
/// Writes one value to the pin named `pinName` (a '_' may stand for a
/// blank). False for an empty name and for a name no pin has.
bool BuildNodePinName(OutputScene* scene, Quorel::ApiNode* node, std::string const& pinName,
                      Quorel::AttributeType type, unsigned count, void const* data, bool evaluate);
/// Sets the attribute to one value, or to `count` values other than one;
/// nothing when the node lacks it.
void BuildNodeAttribute(Quorel::ApiNode* node, Quorel::AttributeId attribute, Quorel::AttributeType type,
                        unsigned count, void const* data, bool evaluate);

/// Splits "package::file" at the first separator into `package` and `file`
/// (all of it the file without one) and returns an SDK file path pointing
/// into the two strings.
Quorel::ApiFilePath ApiFilePathFromString(std::string const& text, std::string& file, std::string& package);
/// The text after the last '/', or all of it.
std::string fileNameFromFilePath(std::string const& path);

/// The bytes of `count` values of `type` that are the values' own: `count`
/// for bools and bytes, the strings with their NULs, else the whole size.
/// Stored values take `DataSize` bytes, the rest zero.
uint32_t ValueOwnBytes(void const* data, Quorel::AttributeType type, unsigned count, uint32_t size);

/// Prints one line to standard output in one write, so lines of concurrent
/// sync threads never interleave.
void PrintOutputLine(std::string const& line);
