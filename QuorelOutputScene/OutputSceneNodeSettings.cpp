/*
 * Stores renderer node settings given as colon-separated keys in a tree of nodes, and writes that
 * tree onto live renderer nodes. AddNodeSetting walks a key token by token, making children on the
 * way, and AddLeaf stores the value in the last node; the getters and SetNodeSetting walk the same
 * tree without making nodes. BuildSceneNodeSettings then applies the tree from the root down.
 * Values are kept as raw bytes with their type, which lets trees be hashed and compared. The hash
 * is kept until Clear, so settings should be complete before it is asked for.
 */
#include "QuorelOutputScene/OutputSceneNodeSettings.h"

#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "QuorelSDK/QuorelSDK.h"
#include "QuorelSDK/QuorelSession.h"

#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// As the last token of a key this addresses the node's own type, not a pin or an attribute.
constexpr char kNodeType[] = "NODE_TYPE";
// Sends the rest of the key to a child that is matched against nodes on dynamic pins, not to one
// fixed pin.
constexpr char kDynamic[] = "DYNAMIC";

// Tests the raw byte. Reading it as a bool would be undefined for a byte other than 0 or 1.
bool ReadBool(void const* data) { return *static_cast<unsigned char const*>(data) != 0; }

// The bit index of "NAME[<index>]" as atoi reads it, kept within int.
int ReadIndex(char const* digits)
{
    errno = 0;
    // Parsing stops at the closing bracket, so "7]" gives 7. Without digits the result is 0, so
    // empty brackets mean bit 0.
    const long value = std::strtol(digits, nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

// The index holds positions in the vector, not pointers, so it stays right when the vector grows.
// The returned pointer does not, and must be used before another record is added.
template <class Index, class Key, class Vector>
auto* FindIn(Index const& index, Vector const& records, Key key)
{
    size_t const* found = index.Find(key);
    return found == nullptr ? nullptr : &records[*found];
}

template <class Record>
void AddRecords(OutputSceneHashStream& out, std::vector<Record> const& records)
{
    static_assert(OutputNodeSettings::NodeSetting::Bytes::kInline >= OutputSceneHashStream::kShort,
                  "short values are read 16 bytes at a time");
    for (Record const& record : records) {
        // Ids hold 12 bits and types 8: one word for both (a collision of
        // larger ids only costs a comparison).
        const uint32_t header[] = {record.id ^ uint32_t(record.type) << 16, uint32_t(record.data.size())};
        // Id 5 with type 3 gives the word 5 ^ (3 << 16) = 196613. The size goes in before the
        // data, so the bytes of one record cannot be taken for the start of the next.
        out.AddValue(header);
        if (record.data.size() <= OutputSceneHashStream::kShort)
            out.AddShort(record.data.data(), record.data.size());
        else
            out.Add(record.data.data(), record.data.size());
    }
}

// Compares in stored order, so the same settings added in a different order count as different.
// Lists of unequal length are never equal.
template <class Record>
bool SameRecords(std::vector<Record> const& a, std::vector<Record> const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](Record const& x, Record const& y) { return x.SameValue(y); });
}

// Compares the children by content, not by address. The pointers can be followed without a test
// because the lists hold only nodes made with new.
bool SameChildren(std::vector<OutputNodeSettings*> const& a, std::vector<OutputNodeSettings*> const& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](OutputNodeSettings const* x, OutputNodeSettings const* y) { return x->IsEqual(*y); });
}

// Each child's destructor clears its own children, so this removes whole subtrees.
void DeleteAll(std::vector<OutputNodeSettings*>& nodes)
{
    for (OutputNodeSettings* node : nodes) delete node;
    nodes.clear();
}

} // namespace

// ---- OutputNodeSettings::NodeSetting ----------------------------------------------------

OutputNodeSettings::NodeSetting::Bytes& OutputNodeSettings::NodeSetting::Bytes::operator=(Bytes&& other) noexcept
{
    // Moving a value onto itself must leave it alone, since Release below would free the block
    // that is about to be taken over.
    if (this == &other) return *this;
    Release();
    m_size = other.m_size;
    // The size alone tells where the value lives: in a heap block above kInline, in the inline
    // buffer otherwise.
    if (m_size > kInline)
        m_heap = other.m_heap;
    else
        std::memcpy(m_inline, other.m_inline, kInline);
    // With size 0 the source no longer owns the block, so its Release will not free it a second
    // time.
    other.m_size = 0;
    return *this;
}

void OutputNodeSettings::NodeSetting::Bytes::Release()
{
    // Must run before the size is reset, because the size is what says that a block exists.
    if (m_size > kInline) delete[] m_heap;
    m_size = 0;
    std::memset(m_inline, 0, kInline);
}

// Copies `own` bytes and pads with zeros up to `size`, so `own` must not exceed `size`. With own 3
// and size 8, three bytes are copied and five are zero.
void OutputNodeSettings::NodeSetting::Bytes::Assign(void const* source, uint32_t own, uint32_t size)
{
    // The source may be these very bytes; the old block goes last.
    uint8_t* old = m_size > kInline ? m_heap : nullptr;
    if (size > kInline) {
        // Allocated before anything is changed, so if the allocation throws, the old value is
        // still whole.
        auto* block = new uint8_t[size];
        std::memcpy(block, source, own);
        std::memset(block + own, 0, size - own);
        m_heap = block;
    } else {
        // Goes through a local buffer because the source may overlap the inline bytes, which
        // memcpy does not allow. The unused tail becomes zero, so hashing that reads a full 16
        // bytes finds nothing left over from a longer value.
        uint8_t copy[kInline] = {};
        std::memcpy(copy, source, own);
        std::memcpy(m_inline, copy, kInline);
    }
    m_size = size;
    delete[] old;
}

SceneHashValue OutputNodeSettings::NodeSetting::GetHash()
{
    // Worked out on first request and kept. Store clears it whenever the value changes.
    if (HashEmpty()) {
        m_hash = SceneHashValue();
        AddHash(data.data(), data.size());
        AddHash(static_cast<unsigned long long>(id));
        AddHash(static_cast<unsigned long long>(type));
    }
    return m_hash;
}

bool OutputNodeSettings::NodeSetting::IsEqual(SceneHashObject const* other) const
{
    // A null pointer or an object of another class makes the cast give null, which counts as
    // unequal.
    auto const* setting = dynamic_cast<NodeSetting const*>(other);
    return setting != nullptr && SameValue(*setting);
}

bool OutputNodeSettings::NodeSetting::SameValue(NodeSetting const& other) const
{
    // The type takes part, so an int and a float that happen to share the same bytes stay
    // different settings.
    return id == other.id && type == other.type && data == other.data;
}

// ---- OutputNodeSettings -----------------------------------------------------------------

OutputNodeSettings::OutputNodeSettings(OutputScene* scene, Quorel::PinId pinId, Quorel::NodeType nodeType,
                                       bool isDynamic)
    : m_scene(scene), m_nodeType(nodeType), m_pinId(pinId), m_isDynamic(isDynamic)
{
}

// Deletes the children, which this node owns.
OutputNodeSettings::~OutputNodeSettings() { Clear(); }

unsigned OutputNodeSettings::DataSize(void const* data, Quorel::AttributeType type, unsigned count)
{
    // The setters take a size of 0 to mean that the value cannot be stored.
    return QuorelSDK::QuorelAttributeSize(data, type, count);
}

// True only when the type really changes; AddNodeSetting gathers these results into m_changed. An
// unknown type never replaces a known one, and a node marked null accepts no type.
bool OutputNodeSettings::SetNodeType(Quorel::NodeType type)
{
    if (type == Quorel::NT_UNKNOWN || type == m_nodeType || m_isNull) return false;
    m_nodeType = type;
    return true;
}

bool OutputNodeSettings::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return false;
    m_enabled = enabled;
    return true;
}

// A null node makes BuildPinChild disconnect the pin. While the mark is set, SetNodeType is
// refused.
bool OutputNodeSettings::SetNull(bool isNull)
{
    if (isNull == m_isNull) return false;
    m_isNull = isNull;
    return true;
}

OutputNodeSettings* OutputNodeSettings::FindPinNode(Quorel::PinId pin) const
{
    // Lets callers pass on the result of a failed name lookup without testing it first.
    if (pin == Quorel::P_UNKNOWN) return nullptr;
    size_t const* found = m_pinChildIndex.Find(pin);
    return found == nullptr ? nullptr : m_pinChildren[*found];
}

OutputNodeSettings* OutputNodeSettings::FindDynamicNode(Quorel::NodeType type) const
{
    // Children of any type are not in the index, so they cannot be found this way.
    if (type == Quorel::NT_UNKNOWN) return nullptr;
    size_t const* found = m_dynamicChildIndex.Find(type);
    return found == nullptr ? nullptr : m_dynamicChildren[*found];
}

// Finds the child at the pin or makes one without a type, owned by this node. As long as it has no
// type, building applies its settings to whatever node already sits on the pin.
OutputNodeSettings* OutputNodeSettings::GetPinNode(Quorel::PinId pin)
{
    if (pin == Quorel::P_UNKNOWN) return nullptr;
    if (OutputNodeSettings* found = FindPinNode(pin)) return found;
    // Records the position the child is about to take, so this has to run before the push.
    m_pinChildIndex.Emplace(pin, m_pinChildren.size());
    m_pinChildren.push_back(new OutputNodeSettings(m_scene, pin, Quorel::NT_UNKNOWN, false));
    return m_pinChildren.back();
}

OutputNodeSettings* OutputNodeSettings::GetDynamicNode(Quorel::NodeType type)
{
    // An unknown type finds nothing here, so it falls through to making a new child.
    if (OutputNodeSettings* found = FindDynamicNode(type)) return found;
    // Any-type children are never looked up: each request is one more.
    if (type != Quorel::NT_UNKNOWN) m_dynamicChildIndex.Emplace(type, m_dynamicChildren.size());
    m_dynamicChildren.push_back(new OutputNodeSettings(m_scene, Quorel::P_UNKNOWN, type, true));
    return m_dynamicChildren.back();
}

OutputNodeSettings* OutputNodeSettings::DynamicChild(size_t i) const
{
    // Null past the end, so a caller can count upwards until it gets null.
    return i < m_dynamicChildren.size() ? m_dynamicChildren[i] : nullptr;
}

// Finds the record or appends a blank one for Store to fill. The pointer is good only until the
// next record is added, as the vector may move its contents.
OutputNodeSettings::NodePinSetting* OutputNodeSettings::FindPinSetting(Quorel::PinId pin)
{
    // The position passed in is used only if the pin is new. Otherwise the stored position comes
    // back and `added` is false.
    auto [at, added] = m_pinSettingIndex.Emplace(pin, m_pinSettings.size());
    if (added) m_pinSettings.emplace_back();
    return &m_pinSettings[at];
}

OutputNodeSettings::NodeAttributeSetting* OutputNodeSettings::FindAttributeSetting(Quorel::AttributeId id)
{
    // Works like FindPinSetting, on a separate list and index, so a pin and an attribute with the
    // same number do not collide.
    auto [at, added] = m_attributeSettingIndex.Emplace(id, m_attributeSettings.size());
    if (added) m_attributeSettings.emplace_back();
    return &m_attributeSettings[at];
}

// Writes the value only if it differs and returns whether it did, so setting the same value again
// does not count as a change.
template <class Record>
bool OutputNodeSettings::Store(Record& record, uint32_t id, Quorel::AttributeType type, void const* data)
{
    const uint32_t size = DataSize(data, type, 1);
    // The number of bytes that may be read from `data`, which can be less than the stored size.
    // Both the comparison and the copy keep to it.
    const uint32_t own = ValueOwnBytes(data, type, 1, size);
    // The sizes are compared before the bytes, so memcmp never reads past the stored value.
    if (record.id == id && record.type == type && record.data.size() == size &&
        std::memcmp(record.data.data(), data, own) == 0)
        return false;
    record.data.Assign(data, own, size);
    record.id = id;
    record.type = type;
    record.ClearHash();
    return true;
}

bool OutputNodeSettings::SetPinSetting(Quorel::PinId pin, Quorel::AttributeType type, void const* data)
{
    // Rejected before the lookup, because FindPinSetting would otherwise leave a blank record
    // behind.
    if (data == nullptr || DataSize(data, type, 1) == 0) return false;
    return Store(*FindPinSetting(pin), pin, type, data);
}

bool OutputNodeSettings::SetAttributeSetting(Quorel::AttributeId id, Quorel::AttributeType type, void const* data)
{
    // Same order as for pins: a value that cannot be stored must not create a record.
    if (data == nullptr || DataSize(data, type, 1) == 0) return false;
    return Store(*FindAttributeSetting(id), id, type, data);
}

// Changes one bit of an integer pin value and keeps the rest. Setting bit 3 of 1 gives 9, and
// clearing it again gives 1.
bool OutputNodeSettings::SetPinMaskBit(Quorel::PinId pin, unsigned bit, bool on)
{
    NodePinSetting& record = *FindPinSetting(pin);
    uint32_t mask = 0;
    // A new record, or one that holds another type, starts from mask 0 and becomes an integer.
    if (record.type == Quorel::AT_INT && record.data.size() >= sizeof mask)
        std::memcpy(&mask, record.data.data(), sizeof mask);
    // Bit numbers wrap at 32, so 35 addresses bit 3. This keeps the shift within the width of the
    // mask.
    const uint32_t flag = 1u << (bit % 32);
    mask = on ? (mask | flag) : (mask & ~flag);
    return Store(record, pin, Quorel::AT_INT, &mask);
}

// Lends a pointer into the record, good until that setting changes or another pin setting is
// added. When nothing is found, both outputs keep their old values.
bool OutputNodeSettings::GetPinSetting(Quorel::PinId pin, Quorel::AttributeType& type, void const*& data) const
{
    NodePinSetting const* record = FindIn(m_pinSettingIndex, m_pinSettings, pin);
    if (record == nullptr) return false;
    type = record->type;
    data = record->data.data();
    return true;
}

bool OutputNodeSettings::GetAttributeSetting(Quorel::AttributeId id, Quorel::AttributeType& type,
                                             void const*& data) const
{
    // The pointer handed out has the same short life as the one from GetPinSetting.
    NodeAttributeSetting const* record = FindIn(m_attributeSettingIndex, m_attributeSettings, id);
    if (record == nullptr) return false;
    type = record->type;
    data = record->data.data();
    return true;
}

// Returns the node to an empty state, enabled and not null, but keeps its type and pin. For the
// root this means that the type it was made for survives.
void OutputNodeSettings::Clear()
{
    DeleteAll(m_pinChildren);
    DeleteAll(m_dynamicChildren);
    m_pinSettings.clear();
    m_attributeSettings.clear();
    // The indexes hold positions in the lists emptied above, so they must be cleared along with
    // them.
    m_pinChildIndex.Clear();
    m_dynamicChildIndex.Clear();
    m_pinSettingIndex.Clear();
    m_attributeSettingIndex.Clear();
    m_enabled = true;
    m_isNull = false;
    ClearHash();
}

// The subtree as one run of bytes; every count comes before what it counts.
void OutputNodeSettings::AddHashBytes(OutputSceneHashStream& out) const
{
    // The two flags share a word: enabled alone gives 1, enabled and null gives 3. The header
    // covers the same fields that IsEqual compares, so equal trees hash alike; a field added to
    // one must be added to the other.
    const uint32_t header[] = {uint32_t(m_nodeType),
                               uint32_t(m_pinId),
                               uint32_t(m_enabled) | uint32_t(m_isNull) << 1,
                               uint32_t(m_pinChildren.size()),
                               uint32_t(m_dynamicChildren.size()),
                               uint32_t(m_pinSettings.size()),
                               uint32_t(m_attributeSettings.size())};
    out.AddValue(header);
    // Children write into the same stream in list order. Their own cached hashes are neither used
    // nor set.
    for (OutputNodeSettings const* child : m_pinChildren) child->AddHashBytes(out);
    for (OutputNodeSettings const* child : m_dynamicChildren) child->AddHashBytes(out);
    AddRecords(out, m_pinSettings);
    AddRecords(out, m_attributeSettings);
}

SceneHashValue OutputNodeSettings::GetHash()
{
    // The whole subtree is walked on the first request, and the result stays until the hash is
    // cleared, as Clear does.
    if (HashEmpty()) {
        OutputSceneHashStream stream;
        AddHashBytes(stream);
        SetHash(stream.Finish());
    }
    return m_hash;
}

bool OutputNodeSettings::IsEqual(SceneHashObject const* other) const
{
    auto const* node = dynamic_cast<OutputNodeSettings const*>(other);
    return node != nullptr && IsEqual(*node);
}

bool OutputNodeSettings::IsEqual(OutputNodeSettings const& other) const
{
    // The plain fields come first and the child lists last, so trees that differ near the top are
    // told apart without descending.
    return m_nodeType == other.m_nodeType && m_pinId == other.m_pinId && m_enabled == other.m_enabled &&
           m_isNull == other.m_isNull && SameRecords(m_pinSettings, other.m_pinSettings) &&
           SameRecords(m_attributeSettings, other.m_attributeSettings) &&
           SameChildren(m_pinChildren, other.m_pinChildren) &&
           SameChildren(m_dynamicChildren, other.m_dynamicChildren);
}

// Applies the node's own pins and attributes, then its pin children, then its dynamic children.
// With `evaluate` false the writes wait for the single evaluate call at the end; with true they
// take effect one by one.
void OutputNodeSettings::BuildNodeSettings(Quorel::ApiNode* node, bool evaluate) const
{
    if (node == nullptr || !QuorelSession::QuorelSDKStarted()) return;
    // The SDK reads an image texture's file as its attributes are written.
    if (node->type() == Quorel::NT_TEX_IMAGE) evaluate = true;
    for (NodePinSetting const& setting : m_pinSettings)
        BuildNodePin(m_scene, node, static_cast<Quorel::PinId>(setting.id), setting.type, 1, setting.data.data(),
                     evaluate);
    for (NodeAttributeSetting const& setting : m_attributeSettings)
        BuildNodeAttribute(node, static_cast<Quorel::AttributeId>(setting.id), setting.type, 1,
                           setting.data.data(), evaluate);
    // A disabled child is skipped together with everything below it.
    for (OutputNodeSettings const* child : m_pinChildren)
        if (child->m_enabled) BuildPinChild(node, *child, evaluate);
    if (!m_dynamicChildren.empty()) {
        // Dynamic pins are numbered after the static ones: with 5 static and 2 dynamic pins,
        // indexes 5 and 6 are visited. The counts are read only after the node's own settings are
        // in.
        const uint32_t first = node->staticPinCount();
        const uint32_t count = node->dynPinCount();
        for (OutputNodeSettings const* child : m_dynamicChildren) {
            if (!child->m_enabled) continue;
            for (uint32_t i = first; i < first + count; ++i) {
                Quorel::ApiNode* target = node->connectedNodeIx(i, false);
                // A child without a type applies to each node found on a dynamic pin, a typed one
                // only to nodes of that type. If several children fit the same node, they are
                // applied in list order, so the last one wins where they overlap.
                if (target != nullptr && (child->m_nodeType == Quorel::NT_UNKNOWN || child->m_nodeType == target->type()))
                    child->BuildNodeSettings(target, evaluate);
            }
        }
    }
    // With `evaluate` true there is nothing pending by now, so this call is left out.
    if (!evaluate) node->evaluate();
}

// Picks the node that the child's settings go to: none for a null child, a new one for a child
// with a type, or the one already on the pin.
void OutputNodeSettings::BuildPinChild(Quorel::ApiNode* node, OutputNodeSettings const& child, bool evaluate) const
{
    const Quorel::PinId pin = child.m_pinId;
    if (!node->hasPin(pin)) {
        // Dynamic children meet nodes of many types; a pin only some have is no error.
        if (!m_isDynamic) {
            // One name at a time: a fallback text lives only until the next lookup.
            std::string line = std::string("Unknown Quorel PinId: ") + QuorelSDK::PinId(pin);
            line += std::string(" in parent node type: ") + QuorelSDK::NodeType(node->type());
            line += std::string(" for child node type: ") + QuorelSDK::NodeType(child.m_nodeType);
            PrintOutputLine(line);
        }
        return;
    }
    // Tested before the type, so a child marked null disconnects the pin even if it was given a
    // type earlier.
    if (child.m_isNull) {
        node->connectTo(pin, nullptr, evaluate, false);
        return;
    }
    Quorel::ApiNode* target = nullptr;
    if (child.m_nodeType != Quorel::NT_UNKNOWN) {
        // A typed child always starts from a fresh node. Whatever was on the pin is disconnected
        // first, so no values carry over from it.
        node->connectTo(pin, nullptr, evaluate, false);
        target = node->createInternal(pin, child.m_nodeType, true, evaluate);
        // The pin has already been disconnected at this point, so after a failure it stays empty
        // and the child's settings are not applied.
        if (target == nullptr) {
            std::string line = std::string("Can't create Quorel child node type: ") +
                               QuorelSDK::NodeType(child.m_nodeType);
            line += std::string(" for parent pin ID:") + QuorelSDK::PinId(pin);
            line += std::string(" in parent node type: ") + QuorelSDK::NodeType(node->type());
            PrintOutputLine(line);
            return;
        }
    } else {
        // Without a type nothing is created. A node owned by the pin is preferred to one merely
        // connected to it, and when there is neither, the child has no effect.
        Quorel::ApiItem* owned = node->ownedItem(pin);
        target = owned != nullptr ? owned->toNode() : nullptr;
        if (target == nullptr) target = node->connectedNode(pin, false);
        if (target == nullptr) return;
    }
    // The child evaluates the target itself, so each node is evaluated once.
    child.BuildNodeSettings(target, evaluate);
}

// ---- OutputSceneNodeSettings ---------------------------------------------------------------

OutputSceneNodeSettings::OutputSceneNodeSettings(OutputScene* scene, Quorel::NodeType rootType)
    : m_scene(scene), m_root(scene, Quorel::P_UNKNOWN, rootType, false)
{
}

// A child made while walking a key counts even if no value was stored in it. The type of the root
// does not count.
bool OutputSceneNodeSettings::Empty() const
{
    return m_root.m_pinChildren.empty() && m_root.m_dynamicChildren.empty() && m_root.m_pinSettings.empty() &&
           m_root.m_attributeSettings.empty();
}

// For "PIN:TYPE:LEAF" the walk enters the child at PIN, gives it TYPE if it has none yet, and
// passes LEAF to AddLeaf. The tokens are read from left to right, so a type always refers to the
// node reached just before it.
void OutputSceneNodeSettings::AddNodeSetting(std::string const& key, Quorel::AttributeType type, void const* data,
                                             unsigned count)
{
    // Only single values are stored, so a longer array is reported and dropped before the tree is
    // touched.
    if (count > 1) {
        PrintOutputLine("Unsupported array size: " + std::to_string(count) + " in Quorel node setting : " + key);
        return;
    }
    // An empty key or a trailing colon leaves no leaf to set.
    if (key.empty() || key.back() == ':') return;
    // No value is read from an empty array.
    if (count == 0) data = nullptr;

    OutputNodeSettings* node = &m_root;
    bool dynamicPending = false;
    std::string token;
    size_t start = 0;
    // Handles the tokens that are followed by a colon. When the loop ends, `start` is at the last
    // token, which is the leaf; a key without a colon goes straight there.
    for (size_t end = key.find(':'); end != std::string::npos; start = end + 1, end = key.find(':', start)) {
        token.assign(key, start, end - start);
        if (dynamicPending) {
            // A node type names the dynamic child; a pin makes an any-type
            // one that the following tokens address.
            const Quorel::NodeType type = QuorelSDK::NodeType(token);
            // Either kind of token is used up by this step, and the next one is read inside the
            // new child. A known type finds its earlier child again, so several keys can add to
            // the same one.
            if (type != Quorel::NT_UNKNOWN || QuorelSDK::PinId(token) != Quorel::P_UNKNOWN) {
                node = node->GetDynamicNode(type);
                dynamicPending = false;
                continue;
            }
            // A repeated marker changes nothing.
            if (token == kDynamic) continue;
        } else {
            if (const Quorel::PinId pin = QuorelSDK::PinId(token)) {
                // Once a node is disabled, keys that lead below it are ignored.
                if (!node->IsEnabled()) return;
                node = node->GetPinNode(pin);
                continue;
            }
            if (const Quorel::NodeType nodeType = QuorelSDK::NodeType(token)) {
                // The key is for another kind of node.
                if (node->GetNodeType() != Quorel::NT_UNKNOWN && node->GetNodeType() != nodeType) return;
                // Types that conflict were turned away just above, so this can only name a node
                // that had no type. With an unknown value type the token serves as a check and
                // sets nothing.
                if (type != Quorel::AT_UNKNOWN) m_changed |= node->SetNodeType(nodeType);
                continue;
            }
            if (token == kDynamic) {
                dynamicPending = true;
                continue;
            }
        }
        // No branch recognised the token. Children made for earlier tokens of this key stay in the
        // tree.
        PrintOutputLine("Unknown Quorel node setting: " + key);
        return;
    }
    // The marker was the last token before the leaf. Any-type children are never found again, so
    // two such keys make two children.
    if (dynamicPending) node = node->GetDynamicNode(Quorel::NT_UNKNOWN);
    token.assign(key, start, std::string::npos);
    // Adds to the flag without resetting it, so one changed setting stays visible to Dirty after
    // later keys that change nothing.
    m_changed |= AddLeaf(*node, key, token, type, data);
}

// Tells three forms of leaf apart: the node type keyword, a plain pin, node type or attribute
// name, and a name with a bit index in brackets. Returns whether the node changed.
bool OutputSceneNodeSettings::AddLeaf(OutputNodeSettings& node, std::string const& key, std::string const& leaf,
                                      Quorel::AttributeType type, void const* data)
{
    if (leaf == kNodeType) {
        // The type has to be given as text. Anything else disables the node, and a message appears
        // only if there was a value.
        if (type != Quorel::AT_STRING) {
            if (data != nullptr)
                PrintOutputLine("Unsupported Quorel node type: " + key + " type:" + std::to_string(type));
            return node.SetEnabled(false);
        }
        if (data == nullptr) return false;
        const std::string text = static_cast<char const*>(data);
        // An explicit "no node" is different from a disabled one: the pin gets disconnected,
        // whereas a disabled child leaves it as it is.
        if (text == "NONE" || text == "NT_UNKNOWN") return node.SetNull(true);
        if (const Quorel::NodeType nodeType = QuorelSDK::NodeType(text)) return node.SetNodeType(nodeType);
        PrintOutputLine("Unknown Quorel node type: " + text);
        // A name that cannot be resolved disables the node, so its settings are not applied to a
        // node of some other type.
        return node.SetEnabled(false);
    }

    const size_t bracket = leaf.find('[');
    if (bracket == std::string::npos) {
        // Pin and node-type names never coincide, so the pin is tried first.
        if (const Quorel::PinId pin = QuorelSDK::PinId(leaf))
            return type != Quorel::AT_UNKNOWN && data != nullptr && node.SetPinSetting(pin, type, data);
        if (const Quorel::NodeType nodeType = QuorelSDK::NodeType(leaf)) {
            // The flag form: whether the node at that place is applied.
            if (type > Quorel::AT_BOOL) {
                PrintOutputLine("Unsupported Quorel node flag: " + key + " type:" + std::to_string(type));
                return false;
            }
            if (type == Quorel::AT_BOOL) {
                if (data == nullptr) return false;
                // Naming the type also sets it. Both setters must run, so this result is stored
                // first and SetEnabled stands on the left of the ||, where it cannot be skipped.
                const bool changed = node.SetNodeType(nodeType);
                return node.SetEnabled(ReadBool(data)) || changed;
            }
            // Value types that come before AT_BOOL end up here. The node gets its type but is
            // switched off.
            const bool changed = node.SetNodeType(nodeType);
            if (data != nullptr) PrintOutputLine("Unknown Quorel node flag value type: " + key);
            return node.SetEnabled(false) || changed;
        }
        // From here on a value is needed, and without a value type there is none to store.
        if (type == Quorel::AT_UNKNOWN) return false;
        if (const Quorel::AttributeId attribute = QuorelSDK::AttributeId(leaf))
            return data != nullptr && node.SetAttributeSetting(attribute, type, data);
        PrintOutputLine("Unknown Quorel node setting: " + key);
        return false;
    }

    if (type == Quorel::AT_UNKNOWN) return false;
    // "FLAGS[3]" splits into the name FLAGS and the index 3. Applied with true to a pin that has
    // no value yet, it stores the mask 8.
    const std::string name = leaf.substr(0, bracket);
    const size_t close = leaf.find(']', bracket + 1);
    // A missing bracket is reported, but the value is still stored under the plain name, as if no
    // index had been given.
    if (close == std::string::npos) {
        PrintOutputLine("Missing right bracket in Quorel node setting: " + key);
        if (const Quorel::PinId pin = QuorelSDK::PinId(name)) return data != nullptr && node.SetPinSetting(pin, type, data);
        if (const Quorel::AttributeId attribute = QuorelSDK::AttributeId(name))
            return data != nullptr && node.SetAttributeSetting(attribute, type, data);
        PrintOutputLine("Unknown Quorel node setting: " + key);
        return false;
    }
    const int index = ReadIndex(leaf.c_str() + bracket + 1);
    const Quorel::PinId pin = QuorelSDK::PinId(name);
    // A negative index names no bit.
    if (pin == Quorel::P_UNKNOWN || type != Quorel::AT_BOOL || index < 0) {
        PrintOutputLine("Unsupported Quorel node setting: " + key + " index:" + std::to_string(index));
        return false;
    }
    // Indexes of 32 and above are accepted and wrap in SetPinMaskBit.
    return data != nullptr && node.SetPinMaskBit(pin, static_cast<unsigned>(index), ReadBool(data));
}

// Walks a key without creating anything. If the last token names an existing pin child, that child
// is returned and `leaf` stays empty; otherwise the node before it is returned and `leaf` holds
// the token for the caller to look up. Without a `leaf` only a node can be the answer, so an
// unmatched last token gives null.
OutputNodeSettings const* OutputSceneNodeSettings::GetNodeSettings(std::string const& key, std::string* leaf) const
{
    if (leaf != nullptr) leaf->clear();
    OutputNodeSettings const* node = &m_root;
    // An empty key stands for the root itself.
    if (key.empty()) return node;
    std::string token;
    size_t start = 0;
    for (size_t end = key.find(':'); end != std::string::npos; start = end + 1, end = key.find(':', start)) {
        token.assign(key, start, end - start);
        // A pin token moves down one level. A node type token stays on the same node and only
        // checks that its type matches.
        if (const Quorel::PinId pin = QuorelSDK::PinId(token)) {
            node = node->FindPinNode(pin);
            if (node == nullptr) return nullptr;
        } else if (QuorelSDK::NodeType(token) != node->GetNodeType()) {
            return nullptr;
        }
    }
    token.assign(key, start, std::string::npos);
    if (token == kNodeType) {
        if (leaf != nullptr) *leaf = token;
        return node;
    }
    // A child node takes precedence over a value stored for the same pin. A token that is no pin
    // name finds no child and falls through.
    if (OutputNodeSettings const* child = node->FindPinNode(QuorelSDK::PinId(token))) return child;
    if (leaf == nullptr) return nullptr;
    *leaf = token;
    return node;
}

OutputNodeSettings* OutputSceneNodeSettings::GetNodeSettings(std::string const& key, std::string* leaf)
{
    // The cast to const selects the other overload; without it this would call itself forever.
    // Removing const from the result is allowed because the object is not const here.
    return const_cast<OutputNodeSettings*>(static_cast<OutputSceneNodeSettings const*>(this)->GetNodeSettings(key, leaf));
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, Quorel::AttributeType& type,
                                             void const*& data) const
{
    std::string leaf;
    OutputNodeSettings const* node = GetNodeSettings(key, &leaf);
    // An empty leaf means that the key named a whole node, which has no value to return. Settings
    // of a disabled node are reported as absent, though they are still stored.
    if (node == nullptr || leaf.empty() || !node->IsEnabled()) return false;
    if (leaf == kNodeType) {
        static_assert(sizeof(Quorel::NodeType) == sizeof(int), "node types read as AT_INT");
        type = Quorel::AT_INT;
        // Points at the live field, not at a copy, so the value read through it follows later
        // changes of the type.
        data = &node->m_nodeType;
        return true;
    }
    if (const Quorel::PinId pin = QuorelSDK::PinId(leaf)) return node->GetPinSetting(pin, type, data);
    if (const Quorel::AttributeId attribute = QuorelSDK::AttributeId(leaf))
        return node->GetAttributeSetting(attribute, type, data);
    return false;
}

// Succeeds only if the stored type is exactly the expected one: an integer setting is not
// converted for a float reader. On failure `value` is left alone, so callers can preset a default.
template <class T>
bool OutputSceneNodeSettings::GetTyped(std::string const& key, Quorel::AttributeType expected, T& value) const
{
    Quorel::AttributeType type = Quorel::AT_UNKNOWN;
    void const* data = nullptr;
    if (!GetNodeSetting(key, type, data) || type != expected || data == nullptr) return false;
    // Copied bytewise because the stored value is a plain byte buffer with no promise of
    // alignment.
    std::memcpy(&value, data, sizeof value);
    return true;
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, Quorel::NodeType& value) const
{
    return GetTyped(key, Quorel::AT_INT, value);
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, int& value) const
{
    return GetTyped(key, Quorel::AT_INT, value);
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, unsigned& value) const
{
    // Unsigned values share AT_INT with signed ones, so a stored -1 reads back as 4294967295.
    return GetTyped(key, Quorel::AT_INT, value);
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, float& value) const
{
    return GetTyped(key, Quorel::AT_FLOAT, value);
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, bool& value) const
{
    // Read as a byte and then tested, since copying an arbitrary byte into a bool would be
    // undefined.
    uint8_t byte = 0;
    if (!GetTyped(key, Quorel::AT_BOOL, byte)) return false;
    value = byte != 0;
    return true;
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, char const*& value) const
{
    Quorel::AttributeType type = Quorel::AT_UNKNOWN;
    void const* data = nullptr;
    if (!GetNodeSetting(key, type, data) || type != Quorel::AT_STRING || data == nullptr) return false;
    // Lends the stored text itself. It is good until the setting changes or its node gains or
    // loses records; the std::string version below copies it.
    value = static_cast<char const*>(data);
    return true;
}

bool OutputSceneNodeSettings::GetNodeSetting(std::string const& key, std::string& value) const
{
    char const* text = nullptr;
    if (!GetNodeSetting(key, text)) return false;
    value = text;
    return true;
}

// Changes a setting only in a node that already exists and is enabled. Unlike AddNodeSetting it
// makes no nodes along the key and does not touch m_changed, so the result is the only sign of a
// change. The setting itself may be new to that node.
bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, Quorel::AttributeType type, void const* data)
{
    std::string leaf;
    OutputNodeSettings* node = GetNodeSettings(key, &leaf);
    if (node == nullptr || leaf.empty() || !node->IsEnabled()) return false;
    if (leaf == kNodeType) return true;
    if (const Quorel::PinId pin = QuorelSDK::PinId(leaf)) return node->SetPinSetting(pin, type, data);
    if (const Quorel::AttributeId attribute = QuorelSDK::AttributeId(leaf))
        return node->SetAttributeSetting(attribute, type, data);
    return false;
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, Quorel::NodeType value)
{
    // Widened to an int first, because the value is stored as AT_INT and read through this
    // address.
    const int number = value;
    return SetNodeSetting(key, Quorel::AT_INT, &number);
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, int value)
{
    return SetNodeSetting(key, Quorel::AT_INT, &value);
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, unsigned value)
{
    return SetNodeSetting(key, Quorel::AT_INT, &value);
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, float value)
{
    return SetNodeSetting(key, Quorel::AT_FLOAT, &value);
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, bool value)
{
    return SetNodeSetting(key, Quorel::AT_BOOL, &value);
}

// This overload is needed for text literals: without it a pointer would convert to bool in
// preference to std::string.
bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, char const* value)
{
    return SetNodeSetting(key, Quorel::AT_STRING, static_cast<void const*>(value));
}

bool OutputSceneNodeSettings::SetNodeSetting(std::string const& key, std::string const& value)
{
    return SetNodeSetting(key, value.c_str());
}

// An unknown type can mean that there is no such node or that the node has no type yet.
Quorel::NodeType OutputSceneNodeSettings::HasNode(std::string const& key) const
{
    OutputNodeSettings const* node = GetNodeSettings(key, nullptr);
    return node != nullptr ? node->GetNodeType() : Quorel::NT_UNKNOWN;
}

Quorel::AttributeType OutputSceneNodeSettings::HasNodeSetting(std::string const& key) const
{
    Quorel::AttributeType type = Quorel::AT_UNKNOWN;
    void const* data = nullptr;
    // Returns the type of the stored value, or unknown if the key leads to no value or to a
    // disabled node.
    return GetNodeSetting(key, type, data) ? type : Quorel::AT_UNKNOWN;
}

void OutputSceneNodeSettings::BuildSceneNodeSettings(Quorel::ApiNode* node, bool evaluate) const
{
    if (node == nullptr || !QuorelSession::QuorelSDKStarted()) return;
    // Settings made for one type of node are not applied to another. A root without a type fits
    // any node.
    if (m_root.GetNodeType() != Quorel::NT_UNKNOWN && m_root.GetNodeType() != node->type()) return;
    m_root.BuildNodeSettings(node, evaluate);
}

SceneHashValue OutputSceneNodeSettings::GetHash()
{
    // The second cache on top of the root's own. Clear resets both, so the next request walks the
    // tree again.
    if (m_hashDirty) {
        m_hash = m_root.GetHash();
        m_hashDirty = false;
    }
    return m_hash;
}

bool OutputSceneNodeSettings::IsEqual(OutputSceneNodeSettings const* other) const
{
    return other != nullptr && m_root.IsEqual(other->m_root);
}

// Reading the flag also resets it, so a second call without a change in between returns false.
// Only one caller can make use of a given change.
bool OutputSceneNodeSettings::Dirty()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

void OutputSceneNodeSettings::Clear()
{
    m_root.Clear();
    // Clearing always counts as a change, even if the tree was empty before.
    m_hashDirty = true;
    m_changed = true;
}
