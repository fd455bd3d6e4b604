#pragma once

#include "Quorel/ApiTypes.h"
#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

// The renderer's node graph: items (nodes and graphs), their pins and their
// attributes.
//
// Ownership. A node made with `ApiNode::create` belongs to its creator until
// the creator calls `destroy()`. A node made inside a pin (`createInternal`,
// `copyFrom`, the value node of `setPinValue`) belongs to that pin: it dies
// when the pin gets another node, is disconnected, or its owner dies, and it
// cannot be destroyed on its own. A pin either owns its node or links to a
// node owned elsewhere; destroying a node unlinks it from every pin.
//
// Handles. A destroyed node's handle is freed with it. Calls never read
// through a handle, so one on a dead node is refused, but its address may
// later name a new node: clients drop the handles of the nodes they destroy.
// (While a test records, "Quorel/Testing.h", dead handles are kept and
// calls on them journalled.) Every call is thread-safe.
//
// The evaluate flag that ends every write asks the SDK to evaluate the node at
// once; without it the caller evaluates the node itself (`evaluate()`) after
// its writes.

namespace Quorel {

class ApiNode;
class ApiNodeGraph;

/// One value of a pin or an attribute, as handed to `setPinValue` and `set`.
/// Built implicitly from the SDK's value types; texts are borrowed for the call.
/// Other integers become AT_INT when they fit an int, else AT_LONG when they
/// fit a long long, else no value (AT_UNKNOWN, which every write refuses);
/// a double becomes AT_FLOAT.
class ApiValue final
{
public:
    ApiValue(bool v) : mType(AT_BOOL) { mData.b = v; }
    ApiValue(int v) : mType(AT_INT) { mData.i[0] = v; }
    ApiValue(unsigned v) { setUnsigned(v); }
    ApiValue(long v) { setSigned(v); }
    ApiValue(unsigned long v) { setUnsigned(v); }
    ApiValue(unsigned long long v) { setUnsigned(v); }
    ApiValue(const QuorelVec::Vec2<int>& v) : mType(AT_INT2) { setInts(v.x, v.y); }
    ApiValue(const QuorelVec::Vec3<int>& v) : mType(AT_INT3) { setInts(v.x, v.y, v.z); }
    ApiValue(const QuorelVec::Vec4<int>& v) : mType(AT_INT4) { setInts(v.x, v.y, v.z, v.w); }
    ApiValue(float v) : mType(AT_FLOAT) { mData.f[0] = v; }
    ApiValue(double v) : mType(AT_FLOAT) { mData.f[0] = static_cast<float>(v); }
    ApiValue(const QuorelVec::Vec2<float>& v) : mType(AT_FLOAT2) { setFloats(v.x, v.y); }
    ApiValue(const QuorelVec::Vec3<float>& v) : mType(AT_FLOAT3) { setFloats(v.x, v.y, v.z); }
    ApiValue(const QuorelVec::Vec4<float>& v) : mType(AT_FLOAT4) { setFloats(v.x, v.y, v.z, v.w); }
    ApiValue(const QuorelVec::Matrix<float>& v) : mType(AT_MATRIX)
    {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                mData.f[r * 4 + c] = v.m[r][c];
    }
    ApiValue(long long v) : mType(AT_LONG) { mData.l[0] = v; }
    ApiValue(const QuorelVec::Vec2<long long>& v) : mType(AT_LONG2)
    {
        mData.l[0] = v.x;
        mData.l[1] = v.y;
    }
    ApiValue(const char* text) : mType(AT_STRING), mText(text ? text : "") {}
    /// The text stays the caller's: the string must outlive the value.
    ApiValue(const std::string& text) : mType(AT_STRING), mText(text.c_str()) {}
    ApiValue(const ApiFilePath& path)
        : mType(AT_FILENAME), mText(path.fileName ? path.fileName : ""), mPackage(path.package ? path.package : "")
    {
    }
    /// Other pointers (a node, a number array) are not values.
    template <typename T, typename = std::enable_if_t<!std::is_same_v<std::remove_cv_t<T>, char>>>
    ApiValue(T*) = delete;

    AttributeType type() const { return mType; }
    /// The value's bytes (numbers), or its text (strings and file paths).
    const void* data() const { return mText ? static_cast<const void*>(mText) : static_cast<const void*>(&mData); }
    /// Package of a file path ("" for every other value).
    const char* package() const { return mPackage; }

private:
    void setSigned(long long v)
    {
        if (v >= INT_MIN && v <= INT_MAX) {
            mType = AT_INT;
            mData.i[0] = static_cast<int>(v);
        } else {
            mType = AT_LONG;
            mData.l[0] = v;
        }
    }
    void setUnsigned(unsigned long long v)
    {
        if (v <= static_cast<unsigned long long>(LLONG_MAX))
            setSigned(static_cast<long long>(v));
    }
    void setInts(int a, int b, int c = 0, int d = 0)
    {
        mData.i[0] = a, mData.i[1] = b, mData.i[2] = c, mData.i[3] = d;
    }
    void setFloats(float a, float b, float c = 0, float d = 0)
    {
        mData.f[0] = a, mData.f[1] = b, mData.f[2] = c, mData.f[3] = d;
    }

    AttributeType mType = AT_UNKNOWN;
    union {
        bool b;
        int i[4];
        float f[12];
        long long l[2];
    } mData{};
    const char* mText = nullptr;
    const char* mPackage = "";
};

/// The attribute type of an array element type; arrays of other types do
/// not compile.
template <typename T>
struct ApiArrayType;
#define QUOREL_ARRAY_TYPE(T, A)                                                                                        \
    template <>                                                                                                        \
    struct ApiArrayType<T>                                                                                             \
    {                                                                                                                  \
        static constexpr AttributeType value = A;                                                                      \
    };
QUOREL_ARRAY_TYPE(bool, AT_BOOL)
QUOREL_ARRAY_TYPE(uint8_t, AT_BYTE)
QUOREL_ARRAY_TYPE(int, AT_INT)
QUOREL_ARRAY_TYPE(QuorelVec::Vec2<int>, AT_INT2)
QUOREL_ARRAY_TYPE(QuorelVec::Vec3<int>, AT_INT3)
QUOREL_ARRAY_TYPE(QuorelVec::Vec4<int>, AT_INT4)
QUOREL_ARRAY_TYPE(float, AT_FLOAT)
QUOREL_ARRAY_TYPE(QuorelVec::Vec2<float>, AT_FLOAT2)
QUOREL_ARRAY_TYPE(QuorelVec::Vec3<float>, AT_FLOAT3)
QUOREL_ARRAY_TYPE(QuorelVec::Vec4<float>, AT_FLOAT4)
QUOREL_ARRAY_TYPE(QuorelVec::Matrix<float>, AT_MATRIX)
QUOREL_ARRAY_TYPE(long long, AT_LONG)
QUOREL_ARRAY_TYPE(QuorelVec::Vec2<long long>, AT_LONG2)
QUOREL_ARRAY_TYPE(const char*, AT_STRING)
#undef QUOREL_ARRAY_TYPE

/// What a node tells about one of its pins. `id` is 0 for pins without an
/// id (some dynamic pins) and for pins the node does not have; `name` is the
/// pin's short name ("" when it has none) and lives as long as the library.
struct ApiNodePinInfo
{
    PinId id = P_UNKNOWN;
    NodePinType type = PT_UNKNOWN;
    const char* name = "";
    uint32_t index = 0;     ///< position among the node's pins
    bool isDynamic = false; ///< pin made by a count attribute
};

/// Base of nodes and graphs: naming, evaluation, attributes, destruction.
class ApiItem
{
public:
    ApiItem(const ApiItem&) = delete;
    ApiItem& operator=(const ApiItem&) = delete;

    /// Destroys the item, the nodes its pins own, and unlinks it from every
    /// pin that links to it. Refused for a dead item, for a node owned by a
    /// pin and for the project manager's own items.
    void destroy();

    /// Evaluates the item's pending changes.
    void evaluate();

    /// Renames the item (the text is copied).
    void setName(const char* name);
    void setName(const std::string& name) { setName(name.c_str()); }
    /// The item's name ("" for dead items).
    std::string name() const;

    bool isNode() const;
    bool isGraph() const;
    /// This item as a node; null when it is a graph or dead.
    ApiNode* toNode();
    const ApiNode* toNode() const;
    /// This item as a graph; null when it is a node or dead.
    ApiNodeGraph* toGraph();

    /// The graph the item lives in (null for the root graph and dead items).
    ApiNodeGraph* graphOwner() const;

    // ---- attributes ----

    /// Whether the item has the attribute. Some node types have a fixed
    /// attribute list; the others take every attribute id the SDK knows.
    bool hasAttr(AttributeId id) const;
    /// The attribute's declared type (for one that takes several vector
    /// widths, the width it holds), else the type of its value, else AT_UNKNOWN.
    AttributeType attrType(AttributeId id) const;

    /// Sets a single value; false when refused (unknown attribute, a type the
    /// attribute does not take, no value, dead item). Ends any animation of it.
    bool set(AttributeId id, const ApiValue& value, bool evaluate = true);

    /// Sets an array of any type `ApiArrayType` names; the values (and
    /// the texts of a text array) are copied during the call.
    template <typename T, AttributeType Type = ApiArrayType<T>::value>
    bool set(AttributeId id, const T* values, size_t count, bool evaluate = true)
    {
        return setValues(id, Type, values, count, evaluate);
    }

    /// Animates the attribute over `sampling`: `values` holds `sampleCount`
    /// runs of `valueCount / sampleCount` values, one run per sample time.
    /// Refused unless `sampleCount` equals the sampling's sample count and
    /// divides `valueCount`.
    template <typename T, AttributeType Type = ApiArrayType<T>::value>
    bool setAnim(AttributeId id, const ApiTimeSampling& sampling, size_t sampleCount, const T* values,
                 size_t valueCount, bool evaluate = true)
    {
        return animate(id, Type, sampling, sampleCount, values, valueCount, evaluate);
    }

    /// One value per sample: `sampleCount` = `valueCount`.
    template <typename T, AttributeType Type = ApiArrayType<T>::value>
    bool setAnim(AttributeId id, const ApiTimeSampling& sampling, const T* values, size_t valueCount,
                 bool evaluate = true)
    {
        return animate(id, Type, sampling, valueCount, values, valueCount, evaluate);
    }

    /// Ends the attribute's animation, keeping the values of its first sample.
    void clearAnim(AttributeId id, bool evaluate = true);
    /// Removes the attribute's value (an attribute that drives pins drops them).
    void clearAttr(AttributeId id, bool evaluate = true);

protected:
    ApiItem() = default;
    ~ApiItem() = default;

private:
    bool setValues(AttributeId id, AttributeType type, const void* values, size_t count, bool evaluate);
    bool animate(AttributeId id, AttributeType type, const ApiTimeSampling& sampling, size_t sampleCount,
                 const void* values, size_t valueCount, bool evaluate);
};

/// A node of the graph.
class ApiNode final : public ApiItem
{
public:
    /// Position that `findPin` returns for a pin the node does not have.
    static constexpr uint32_t NO_PIN = 0xFFFFFFFFu;

    /// A new node of `type` in `graph`, owned by the caller until `destroy()`.
    /// With `configurePins` its pins get their default nodes (value pins a
    /// value node, a render target its kernel, camera, film settings...).
    /// Null for type 0, a value that is no node type, and a dead graph.
    static ApiNode* create(NodeType type, ApiNodeGraph& graph, bool configurePins = true);

    NodeType type() const;

    // ---- pins: by id, by short name, or by position (Ix) ----
    // Static pins come first (their number is `staticPinCount()`), dynamic
    // pins, made by a count attribute, after them. A node type without a pin
    // table opens a pin of any known id, short name or position the first
    // time a write names it; reads never open a pin or change the node.

    bool hasPin(PinId id) const;
    bool hasPin(const char* name) const;
    bool hasPin(const std::string& name) const { return hasPin(name.c_str()); }
    /// The position of the pin, or NO_PIN.
    uint32_t findPin(PinId id) const;
    uint32_t findPin(const char* name) const;
    uint32_t findPin(const std::string& name) const { return findPin(name.c_str()); }
    ApiNodePinInfo pinInfo(PinId id) const;
    ApiNodePinInfo pinInfo(const char* name) const;
    ApiNodePinInfo pinInfo(const std::string& name) const { return pinInfo(name.c_str()); }
    ApiNodePinInfo pinInfoIx(uint32_t index) const;
    /// The pin's type; PT_UNKNOWN when the node has no such pin.
    NodePinType pinType(PinId id) const;
    NodePinType pinType(const char* name) const;
    NodePinType pinType(const std::string& name) const { return pinType(name.c_str()); }
    NodePinType pinTypeIx(uint32_t index) const;
    uint32_t staticPinCount() const;
    uint32_t dynPinCount() const;
    uint32_t pinCount() const;

    /// Gives the pin a new node of `type`, owned by the pin (the pin's previous
    /// node is released first). Null when refused.
    ApiNode* createInternal(PinId id, NodeType type, bool configurePins = true, bool evaluate = true);
    ApiNode* createInternal(const char* name, NodeType type, bool configurePins = true, bool evaluate = true);
    ApiNode* createInternal(const std::string& name, NodeType type, bool configurePins = true, bool evaluate = true)
    {
        return createInternal(name.c_str(), type, configurePins, evaluate);
    }
    ApiNode* createInternalIx(uint32_t index, NodeType type, bool configurePins = true, bool evaluate = true);

    /// Writes a value into the pin's value node: the node the pin owns when it
    /// is a value node that holds values of this type, else a new value node
    /// of the pin's kind that does (a transform node keeps a matrix in
    /// A_TRANSFORM, every other value node in A_VALUE). Refused when no value
    /// node of the pin's kind holds such a value.
    bool setPinValue(PinId id, const ApiValue& value, bool evaluate = true);
    bool setPinValue(const char* name, const ApiValue& value, bool evaluate = true);
    bool setPinValue(const std::string& name, const ApiValue& value, bool evaluate = true)
    {
        return setPinValue(name.c_str(), value, evaluate);
    }
    bool setPinValueIx(uint32_t index, const ApiValue& value, bool evaluate = true);

    /// Links the pin to `source` (null disconnects it); the node the pin
    /// owned is destroyed. Refused for a dead source and for links that would
    /// make a cycle. `noCopy` is accepted as given.
    bool connectTo(PinId id, ApiNode* source, bool evaluate = true, bool noCopy = false);
    bool connectTo(const char* name, ApiNode* source, bool evaluate = true, bool noCopy = false);
    bool connectTo(const std::string& name, ApiNode* source, bool evaluate = true, bool noCopy = false)
    {
        return connectTo(name.c_str(), source, evaluate, noCopy);
    }
    bool connectToIx(uint32_t index, ApiNode* source, bool evaluate = true, bool noCopy = false);

    /// The node at the pin, owned or linked; null when there is none.
    ApiNode* connectedNode(PinId id, bool enterWrapperNode = false) const;
    ApiNode* connectedNode(const char* name, bool enterWrapperNode = false) const;
    ApiNode* connectedNode(const std::string& name, bool enterWrapperNode = false) const
    {
        return connectedNode(name.c_str(), enterWrapperNode);
    }
    ApiNode* connectedNodeIx(uint32_t index, bool enterWrapperNode = false) const;
    /// The same as `connectedNode`.
    ApiNode* inputNode(PinId id, bool enterWrapperNode = true) const;
    ApiNode* inputNode(const char* name, bool enterWrapperNode = true) const;
    ApiNode* inputNode(const std::string& name, bool enterWrapperNode = true) const
    {
        return inputNode(name.c_str(), enterWrapperNode);
    }
    ApiNode* inputNodeIx(uint32_t index, bool enterWrapperNode = true) const;
    /// The node the pin owns; null when it owns none (also when it links).
    ApiItem* ownedItem(PinId id) const;
    ApiItem* ownedItem(const char* name) const;
    ApiItem* ownedItem(const std::string& name) const { return ownedItem(name.c_str()); }
    ApiItem* ownedItemIx(uint32_t index) const;

    /// Gives the pin its own copy of `source`: type, name, attributes, owned
    /// nodes copied in depth, links kept. Refused for a dead source.
    bool copyFrom(PinId id, const ApiNode* source, bool evaluate = true);
    bool copyFrom(const char* name, const ApiNode* source, bool evaluate = true);
    bool copyFrom(const std::string& name, const ApiNode* source, bool evaluate = true)
    {
        return copyFrom(name.c_str(), source, evaluate);
    }
    bool copyFromIx(uint32_t index, const ApiNode* source, bool evaluate = true);

private:
    friend class Internal_NodeFactory;
    ApiNode() = default;
    ~ApiNode() = default;
};

/// A graph of nodes.
class ApiNodeGraph : public ApiItem
{
public:
    /// Lays the graph's nodes out for the SDK's own windows.
    void unfold(bool recursive = false);

protected:
    friend class Internal_NodeFactory;
    ApiNodeGraph() = default;
    ~ApiNodeGraph() = default;
};

/// The project's top graph (`ApiProjectManager::rootNodeGraph()`).
class ApiRootNodeGraph final : public ApiNodeGraph
{
public:
    /// Writes a description of every node of the graph to `path`. An existing
    /// file is replaced only with `overwrite`. False when nothing was written.
    bool exportToFile(const char* path, bool overwrite = true) const;
    bool exportToFile(const std::string& path, bool overwrite = true) const
    {
        return exportToFile(path.c_str(), overwrite);
    }

private:
    friend class Internal_NodeFactory;
    ApiRootNodeGraph() = default;
    ~ApiRootNodeGraph() = default;
};

} // namespace Quorel
