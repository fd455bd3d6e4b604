#pragma once

// Per-node settings that do not come from the scene description (render
// settings, the settings files, camera, light and AOV attributes), held as a
// tree addressed by keys of SDK identifiers joined by ':' and applied to a
// built SDK node by walking from it along its pins.
//
// Key grammar: every token but the last is a path token: a pin name ("P_")
// descends to the node connected at that pin, a node-type name ("NT_") says
// which type that node has or is to be made as (a key for another type is
// dropped), "DYNAMIC" makes the next node one applied to every node at the
// dynamic pins. The last token is a pin, an attribute ("A_"), a pin with a
// bit index ("P_LIGHT_PASS_MASK[3]", a bool), "NODE_TYPE" (a type name, or
// "NONE" to leave the pin empty) or a node-type name with a bool (the flag
// form: whether that node is applied at all).
//
// No locks: a tree belongs to one owner, is filled and read on the owner's
// thread and applied during the render update on the render thread.

#include "Scene/SceneHash.h"

#include "Quorel/QuorelEnums.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <string>
#include <vector>

class OutputScene;
class OutputSceneHashStream;

namespace Quorel {
class ApiNode;
} // namespace Quorel

/// One node of a settings tree: the values for the SDK node's pins and
/// attributes, the nodes below its pins and the nodes applied at its
/// dynamic pins. Owns its children.
class OutputNodeSettings final : public SceneHashObject {
public:
    /// One stored value: an id, its type and its bytes as the SDK lays the
    /// type out (bools and bytes take 4 bytes, texts their NUL and zeros up
    /// to a multiple of 4). Bytes are copied in.
    class NodeSetting : public SceneHashObject {
    public:
        /// The bytes of one value: inline up to 16 bytes (every type but
        /// matrices and longer texts), so most settings allocate nothing.
        class Bytes {
        public:
            static constexpr uint32_t kInline = 16;

            Bytes() = default;
            Bytes(Bytes const& other) { Assign(other.data(), other.m_size, other.m_size); }
            Bytes& operator=(Bytes const& other)
            {
                if (this != &other) Assign(other.data(), other.m_size, other.m_size);
                return *this;
            }
            Bytes(Bytes&& other) noexcept { *this = std::move(other); }
            Bytes& operator=(Bytes&& other) noexcept;
            ~Bytes()
            {
                if (m_size > kInline) delete[] m_heap;
            }

            uint8_t const* data() const { return m_size > kInline ? m_heap : m_inline; }
            size_t size() const { return m_size; }
            /// `size` bytes: the first `own` from `source`, the rest zero.
            void Assign(void const* source, uint32_t own, uint32_t size);
            bool operator==(Bytes const& other) const
            {
                if (m_size != other.m_size) return false;
                // Inline bytes past the value are zero, so all 16 compare.
                if (m_size <= kInline) return std::memcmp(m_inline, other.m_inline, kInline) == 0;
                return std::memcmp(m_heap, other.m_heap, m_size) == 0;
            }

        private:
            void Release();

            uint32_t m_size = 0;
            union {
                uint8_t m_inline[kInline] = {};
                uint8_t* m_heap;
            };
        };

        /// Data, id and type, while stale.
        SceneHashValue GetHash() override;
        using SceneHashObject::GetHash;
        /// Another setting with the same id, type and bytes.
        bool IsEqual(SceneHashObject const* other) const override;
        bool SameValue(NodeSetting const& other) const;

        Bytes data;
        uint32_t id = 0;
        Quorel::AttributeType type = Quorel::AT_UNKNOWN;
    };
    class NodePinSetting final : public NodeSetting {};
    class NodeAttributeSetting final : public NodeSetting {};

    /// A node at the parent's pin `pinId` (0 for roots and dynamic nodes),
    /// enabled and not null.
    OutputNodeSettings(OutputScene* scene, Quorel::PinId pinId, Quorel::NodeType nodeType, bool isDynamic);
    ~OutputNodeSettings();
    OutputNodeSettings(OutputNodeSettings const&) = delete;
    OutputNodeSettings& operator=(OutputNodeSettings const&) = delete;

    /// Hash of the whole subtree, once per fill: type, pin, the enabled and
    /// null flags, pin children, dynamic children and every value, in order.
    /// Only `Clear` makes it stale again.
    SceneHashValue GetHash() override;
    using SceneHashObject::GetHash;
    /// Another node with an equal subtree (all that `GetHash` covers).
    bool IsEqual(SceneHashObject const* other) const override;
    bool IsEqual(OutputNodeSettings const& other) const;

    /// The node type this node has or is to be created as (0: any). Refuses
    /// type 0, the current type and any change while the node is null;
    /// returns whether it changed.
    bool SetNodeType(Quorel::NodeType type);
    /// False: the node is skipped when applied and cannot be read.
    bool SetEnabled(bool enabled);
    /// True: the pin is to be left unconnected, and the type stays.
    bool SetNull(bool isNull);

    Quorel::NodeType GetNodeType() const { return m_nodeType; }
    Quorel::PinId GetPinId() const { return m_pinId; }
    bool IsEnabled() const { return m_enabled; }
    bool IsDynamic() const { return m_isDynamic; }
    bool IsNull() const { return m_isNull; }

    /// The child at `pin`, or null (always for pin 0).
    OutputNodeSettings* FindPinNode(Quorel::PinId pin) const;
    /// The dynamic child of `type`, or null (always for type 0).
    OutputNodeSettings* FindDynamicNode(Quorel::NodeType type) const;
    /// The child at `pin`, made when missing (null for pin 0).
    OutputNodeSettings* GetPinNode(Quorel::PinId pin);
    /// The dynamic child of `type`; type 0 (any type) always makes a new one.
    OutputNodeSettings* GetDynamicNode(Quorel::NodeType type);
    size_t PinChildCount() const { return m_pinChildren.size(); }
    size_t DynamicChildCount() const { return m_dynamicChildren.size(); }
    /// Dynamic child `i` in creation order, or null.
    OutputNodeSettings* DynamicChild(size_t i) const;

    /// The record of `pin` / `id`, appended empty when missing.
    NodePinSetting* FindPinSetting(Quorel::PinId pin);
    NodeAttributeSetting* FindAttributeSetting(Quorel::AttributeId id);
    /// Stores one value; false when the record held the same value already
    /// and for a value without size (null data, type 0).
    bool SetPinSetting(Quorel::PinId pin, Quorel::AttributeType type, void const* data);
    bool SetAttributeSetting(Quorel::AttributeId id, Quorel::AttributeType type, void const* data);
    /// Sets or clears bit `bit` (mod 32) of the pin's integer value (0 when
    /// it holds another type); returns whether it changed.
    bool SetPinMaskBit(Quorel::PinId pin, unsigned bit, bool on);
    /// The stored type and bytes; false when there is no record.
    bool GetPinSetting(Quorel::PinId pin, Quorel::AttributeType& type, void const*& data) const;
    bool GetAttributeSetting(Quorel::AttributeId id, Quorel::AttributeType& type, void const*& data) const;

    /// Byte size of one value (`QuorelSDK::QuorelAttributeSize`).
    static unsigned DataSize(void const* data, Quorel::AttributeType type, unsigned count);

    /// Writes the values to `node`, then applies each enabled pin child to
    /// the node at its pin (a typed child to a fresh internal node of its
    /// type, a null child by emptying the pin) and each enabled dynamic child
    /// to every matching node at the dynamic pins. Every node reached is
    /// evaluated once at its end unless `evaluate` is set; below an image
    /// texture node every write is evaluated at once. Render thread.
    void BuildNodeSettings(Quorel::ApiNode* node, bool evaluate) const;

    /// Deletes every child and value; enabled, not null, hash stale. The
    /// node type, pin and dynamic mark stay.
    void Clear();

private:
    friend class OutputSceneNodeSettings;

    // An ordered map from id to position, kept as a sorted vector: nodes hold
    // few entries, and trees are refilled often.
    template <class Key>
    class Index {
    public:
        /// The position recorded for `key`, or null.
        size_t const* Find(Key key) const
        {
            auto at = LowerBound(key);
            return at != m_entries.end() && at->first == key ? &at->second : nullptr;
        }
        /// The position of `key`, recorded as `position` when missing; and
        /// whether it was.
        std::pair<size_t, bool> Emplace(Key key, size_t position)
        {
            auto at = LowerBound(key);
            if (at != m_entries.end() && at->first == key) return {at->second, false};
            m_entries.insert(at, {key, position});
            return {position, true};
        }
        void Clear() { m_entries.clear(); }

    private:
        auto LowerBound(Key key) const
        {
            return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                    [](std::pair<Key, size_t> const& entry, Key k) { return entry.first < k; });
        }
        auto LowerBound(Key key)
        {
            return std::lower_bound(m_entries.begin(), m_entries.end(), key,
                                    [](std::pair<Key, size_t> const& entry, Key k) { return entry.first < k; });
        }

        std::vector<std::pair<Key, size_t>> m_entries;
    };

    template <class Record>
    static bool Store(Record& record, uint32_t id, Quorel::AttributeType type, void const* data);
    void AddHashBytes(OutputSceneHashStream& out) const;
    void BuildPinChild(Quorel::ApiNode* node, OutputNodeSettings const& child, bool evaluate) const;

    OutputScene* m_scene;
    std::vector<OutputNodeSettings*> m_pinChildren;
    std::vector<OutputNodeSettings*> m_dynamicChildren;
    std::vector<NodePinSetting> m_pinSettings;
    std::vector<NodeAttributeSetting> m_attributeSettings;
    Index<Quorel::PinId> m_pinChildIndex;
    Index<Quorel::NodeType> m_dynamicChildIndex;
    Index<Quorel::PinId> m_pinSettingIndex;
    Index<Quorel::AttributeId> m_attributeSettingIndex;
    Quorel::NodeType m_nodeType;
    Quorel::PinId m_pinId;
    bool m_enabled = true;
    bool m_isDynamic;
    bool m_isNull = false;
};

/// A settings tree: filled from keys, read back by key, hashed once per
/// fill so a refilled tree can be compared with the one before, and applied
/// to the owner's SDK node. Owners: the render-target settings, each camera,
/// each light (material and object layer) and each render pass.
class OutputSceneNodeSettings final {
public:
    /// An empty tree whose root applies to nodes of `rootType` (0: any).
    OutputSceneNodeSettings(OutputScene* scene, Quorel::NodeType rootType);
    OutputSceneNodeSettings(OutputSceneNodeSettings const&) = delete;
    OutputSceneNodeSettings& operator=(OutputSceneNodeSettings const&) = delete;

    /// Stores one value under `key` (see the grammar above), making the
    /// nodes the key names; a change raises the changed flag. Bad keys and
    /// values print one line and store nothing; null data stores no value;
    /// arrays (`count` above 1) are refused.
    void AddNodeSetting(std::string const& key, Quorel::AttributeType type, void const* data, unsigned count);

    /// The stored type and bytes of the key's value ("NODE_TYPE": the node
    /// type as AT_INT). False for a missing node or value and under a
    /// disabled node. Creates nothing.
    bool GetNodeSetting(std::string const& key, Quorel::AttributeType& type, void const*& data) const;
    /// Typed reads: true, with `value` written, only for a stored value of
    /// that type (AT_INT for the node type, int and unsigned; AT_FLOAT,
    /// AT_BOOL, AT_STRING); `value` is left alone otherwise.
    bool GetNodeSetting(std::string const& key, Quorel::NodeType& value) const;
    bool GetNodeSetting(std::string const& key, int& value) const;
    bool GetNodeSetting(std::string const& key, unsigned& value) const;
    bool GetNodeSetting(std::string const& key, float& value) const;
    bool GetNodeSetting(std::string const& key, bool& value) const;
    /// Points `value` at the stored characters, valid until the tree changes.
    bool GetNodeSetting(std::string const& key, char const*& value) const;
    bool GetNodeSetting(std::string const& key, std::string& value) const;

    /// Replaces the value of a key whose node exists, making no node and
    /// leaving the changed flag and the hash alone; "NODE_TYPE" keys give
    /// true and change nothing. Returns whether the value changed.
    bool SetNodeSetting(std::string const& key, Quorel::AttributeType type, void const* data);
    bool SetNodeSetting(std::string const& key, Quorel::NodeType value);
    bool SetNodeSetting(std::string const& key, int value);
    bool SetNodeSetting(std::string const& key, unsigned value);
    bool SetNodeSetting(std::string const& key, float value);
    bool SetNodeSetting(std::string const& key, bool value);
    bool SetNodeSetting(std::string const& key, char const* value);
    bool SetNodeSetting(std::string const& key, std::string const& value);

    /// The node type of the node the whole key leads to (a last "NODE_TYPE"
    /// names the node before it, "" the root); 0 when there is none.
    Quorel::NodeType HasNode(std::string const& key) const;
    /// The type of the value the key names; AT_UNKNOWN when there is none.
    Quorel::AttributeType HasNodeSetting(std::string const& key) const;
    /// The node a key leads to without making any: with `leaf`, the node
    /// that would hold the key's last token, which `leaf` receives ("" when
    /// the key ends at a pin child); without, only pin children and
    /// "NODE_TYPE" keys lead anywhere. Null when a token finds nothing.
    OutputNodeSettings* GetNodeSettings(std::string const& key, std::string* leaf);
    OutputNodeSettings const* GetNodeSettings(std::string const& key, std::string* leaf) const;

    /// Applies the tree to `node` (see `OutputNodeSettings::BuildNodeSettings`)
    /// unless the root's type is set and differs from the node's.
    void BuildSceneNodeSettings(Quorel::ApiNode* node, bool evaluate) const;

    /// The root's hash, taken once per fill: later additions without `Clear`
    /// leave it as it was.
    SceneHashValue GetHash();
    /// Another tree with an equal root; false for null.
    bool IsEqual(OutputSceneNodeSettings const* other) const;

    /// Whether the tree holds no value and no node: applying it writes
    /// nothing.
    bool Empty() const;
    /// Whether anything changed since the last `Dirty`.
    bool CheckDirty() const { return m_changed; }
    /// `CheckDirty`, then lowers the flag.
    bool Dirty();
    Quorel::NodeType NodeType() const { return m_root.GetNodeType(); }

    /// Empties the tree for a refill; the hash goes stale and the tree counts
    /// as changed.
    void Clear();

private:
    bool AddLeaf(OutputNodeSettings& node, std::string const& key, std::string const& leaf,
                 Quorel::AttributeType type, void const* data);
    template <class T>
    bool GetTyped(std::string const& key, Quorel::AttributeType expected, T& value) const;

    OutputScene* m_scene;
    OutputNodeSettings m_root;
    SceneHashValue m_hash;
    bool m_hashDirty = true;
    bool m_changed = false;
};
