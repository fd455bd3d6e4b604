/*
 * Holds the node graph: a map from handles to records with pins, attributes and back links, all in
 * one process-wide store. A pin either owns its node, which is destroyed and copied along with it,
 * or links to a node that lives elsewhere; each link is noted in the target, so destroying the
 * target can empty the pin. A GraphCall wraps one public call: it locks the store, looks up the
 * item, gathers a journal entry and files it when it goes. The store's own methods take no lock
 * and rely on the caller holding it.
 */
#include "GraphStore.h"

#include "Recording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <unordered_set>

namespace Quorel::Internal {
namespace {

/// Dynamic pins a count attribute may ask for; beyond it the write is refused.
constexpr uint64_t kMaxUnits = 65536;
/// Positions a node without a description may open on first use.
constexpr uint32_t kMaxOpenPins = 65536;

constexpr const char* kProjectSettingsName = "Project settings";
constexpr const char* kApplicationPreferencesName = "Application preferences";

// Indexed by the enum's value, so the table must follow the order of the attribute types; a value
// outside it gives "?".
const char* typeName(AttributeType type)
{
    static const char* const names[] = {"unknown", "bool",   "int",      "int2", "int3",   "int4",
                                        "float",   "float2", "float3",   "float4", "string", "filename",
                                        "byte",    "matrix", "long",     "long2"};
    return type >= 0 && type < AttributeType(sizeof(names) / sizeof(names[0])) ? names[type] : "?";
}

void appendNumbers(std::ostringstream& out, AttributeType type, const void* data)
{
    const size_t size = elementSize(type);
    const auto* bytes = static_cast<const uint8_t*>(data);
    // Splits the element into numbers of `width` bytes. An int3 is 12 / 4 = 3 numbers and prints
    // as (1, 2, 3), while a single number gets no parentheses. Each is copied out, so the data
    // need not be aligned.
    auto each = [&](size_t width, auto sample) {
        using T = decltype(sample);
        const size_t n = size / width;
        if (n > 1)
            out << '(';
        for (size_t i = 0; i < n; ++i) {
            T v;
            std::memcpy(&v, bytes + i * width, width);
            out << (i ? ", " : "") << v;
        }
        if (n > 1)
            out << ')';
    };
    switch (type) {
    case AT_BOOL: out << (*static_cast<const bool*>(data) ? "true" : "false"); break;
    case AT_BYTE: out << int(bytes[0]); break;
    case AT_INT:
    case AT_INT2:
    case AT_INT3:
    case AT_INT4: each(sizeof(int), int{}); break;
    case AT_LONG:
    case AT_LONG2: each(sizeof(long long), 0LL); break;
    default: each(sizeof(float), 0.0f); break;
    }
}

} // namespace

size_t elementSize(AttributeType type)
{
    switch (type) {
    case AT_BOOL: return sizeof(bool);
    case AT_BYTE: return 1;
    case AT_INT: return 4;
    case AT_INT2: return 8;
    case AT_INT3: return 12;
    case AT_INT4: return 16;
    case AT_FLOAT: return 4;
    case AT_FLOAT2: return 8;
    case AT_FLOAT3: return 12;
    case AT_FLOAT4: return 16;
    case AT_MATRIX: return 48;
    case AT_LONG: return 8;
    case AT_LONG2: return 16;
    // Texts have no fixed size, so they and unknown types give 0, which callers test before
    // multiplying or dividing by the result.
    default: return 0;
    }
}

std::string summarize(AttributeType type, const void* data, size_t count, bool isArray)
{
    std::ostringstream out;
    if (isArray) {
        // Arrays show only type and length, such as float3[4]; their data is not read.
        out << typeName(type) << '[' << count << ']';
        return out.str();
    }
    if (type == AT_STRING || type == AT_FILENAME) {
        out << '"' << (data ? static_cast<const char*>(data) : "") << '"';
        return out.str();
    }
    if (!data || elementSize(type) == 0)
        return typeName(type);
    appendNumbers(out, type, data);
    return out.str();
}

void storeValue(AttrSlot& slot, const ApiValue& value)
{
    // Starting from a fresh slot drops what the old value left behind, such as the array mark and
    // sample times.
    slot = AttrSlot{};
    slot.type = value.type();
    slot.count = 1;
    if (slot.type == AT_STRING || slot.type == AT_FILENAME) {
        const char* text = static_cast<const char*>(value.data());
        slot.bytes.assign(text, text + std::strlen(text) + 1);
        // A file name is kept as two terminated texts, path first and package second, under a
        // count of 1. Path "a" with package "bc" takes 2 + 3 = 5 bytes.
        if (slot.type == AT_FILENAME)
            slot.bytes.insert(slot.bytes.end(), value.package(), value.package() + std::strlen(value.package()) + 1);
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(value.data());
    slot.bytes.assign(bytes, bytes + elementSize(slot.type));
}

void storeArray(AttrSlot& slot, AttributeType type, const void* values, size_t count)
{
    slot = AttrSlot{};
    slot.type = type;
    slot.isArray = true;
    // Null values make an empty array whatever count was passed, so the count never promises bytes
    // that are not there.
    slot.count = values ? count : 0;
    if (!values)
        return;
    if (type == AT_STRING || type == AT_FILENAME) {
        const auto* texts = static_cast<const char* const*>(values);
        for (size_t i = 0; i < count; ++i) {
            // A null entry becomes an empty text, which keeps the number of terminators equal to
            // the count: "ab" followed by null is stored in 3 + 1 = 4 bytes with a count of 2.
            const char* text = texts[i] ? texts[i] : "";
            slot.bytes.insert(slot.bytes.end(), text, text + std::strlen(text) + 1);
        }
        return;
    }
    const auto* bytes = static_cast<const uint8_t*>(values);
    slot.bytes.assign(bytes, bytes + elementSize(type) * count);
}

// ---- the store -------------------------------------------------------------

GraphStore& GraphStore::instance()
{
    // Deliberately never deleted, so calls made while the process shuts down still find a working
    // store.
    static GraphStore* store = new GraphStore();
    return *store;
}

GraphStore::GraphStore()
{
    mRoot = Quorel::Internal_NodeFactory::rootGraph();
    auto root = std::make_unique<ItemState>();
    root->isGraph = true;
    root->permanent = true;
    root->name = "root";
    add(mRoot, std::move(root));

    // These two nodes have no graph or owner and are in no member list, so `reset` has to empty
    // them separately.
    auto settingsNode = [this](NodeType type, const char* name) {
        ApiNode* handle = Quorel::Internal_NodeFactory::node();
        auto state = std::make_unique<ItemState>();
        state->type = type;
        state->name = name;
        state->permanent = true;
        add(handle, std::move(state));
        return handle;
    };
    mProjectSettings = settingsNode(NT_PROJECT_SETTINGS, kProjectSettingsName);
    mApplicationPreferences = settingsNode(NT_LOCAL_APP_PREFS, kApplicationPreferencesName);
}

ItemState& GraphStore::add(ApiItem* handle, std::unique_ptr<ItemState> state)
{
    state->serial = ++mSerial;
    // The record sits on the heap behind its pointer, so this reference stays good while the map
    // grows; `createNode` and `configurePins` keep using theirs while they add further nodes.
    ItemState& ref = *state;
    mItems[handle] = std::move(state);
    return ref;
}

ItemState* GraphStore::find(const ApiItem* item)
{
    // Null means either a handle the store does not know or one whose node was destroyed during a
    // recording; `issued` tells the two apart.
    auto it = mItems.find(item);
    return it == mItems.end() ? nullptr : it->second.get();
}

bool GraphStore::issued(const ApiItem* item) const
{
    return mItems.count(item) != 0;
}

ApiNode* GraphStore::createNode(NodeType type, ApiNodeGraph* graph, ApiNode* owner, bool configure)
{
    ApiNode* handle = Quorel::Internal_NodeFactory::node();
    auto created = std::make_unique<ItemState>();
    created->type = type;
    created->graph = graph;
    created->ownerNode = owner;
    created->description = describeNodeType(type);
    if (created->description) {
        for (const PinRow& row : created->description->pins) {
            const PinDescription* pin = describePin(row.id);
            created->pins.push_back({row.id, pinKind(row), pin ? pin->name : "", false, nullptr, false});
        }
        created->staticPins = uint32_t(created->pins.size());
    }
    ItemState& state = add(handle, std::move(created));
    // Only nodes without an owner are listed in the graph; an owned node is reached, and
    // destroyed, through its owner's pin.
    if (!owner && graph)
        if (ItemState* g = find(graph))
            g->members.push_back(handle);
    if (state.description) {
        updateDynamicPins(handle);
        // Skipped by `copyNode`, which fills the pins from its source; default nodes would only be
        // created to be thrown away.
        if (configure)
            configurePins(handle);
    }
    return handle;
}

void GraphStore::configurePins(ApiNode* node)
{
    ItemState& state = *find(node);
    for (uint32_t i = 0; i < state.staticPins; ++i) {
        const NodeType rowDefault = state.description->pins[i].defaultNode;
        // The pin's own default wins over the default for its kind, and kEmptyPin leaves the pin
        // empty. The nodes created here are configured in turn, so a whole tree of defaults can
        // grow from one node.
        const NodeType type = rowDefault != NT_UNKNOWN ? rowDefault : defaultValueNode(state.pins[i].kind);
        if (type != NT_UNKNOWN && type != kEmptyPin)
            placeAtPin(node, i, createNode(type, state.graph, node, true), true);
    }
}

void GraphStore::destroyNode(ApiNode* node)
{
    ItemState* state = find(node);
    if (!state)
        return;
    // Own pins go first: owned children are destroyed with all they own, and linked nodes forget
    // this one. This also removes links a child or the node itself had to this node before the
    // back links are walked.
    for (uint32_t i = 0; i < state->pins.size(); ++i)
        releasePin(node, i);
    for (const auto& [linker, index] : state->linkedFrom)
        if (ItemState* from = find(linker))
            if (index < from->pins.size() && from->pins[index].node == node) {
                from->pins[index].node = nullptr;
                from->pins[index].owned = false;
            }
    if (!state->ownerNode && state->graph)
        if (ItemState* g = find(state->graph))
            g->members.erase(std::remove(g->members.begin(), g->members.end(), node), g->members.end());
    if (recording()) {
        // During a recording the handle stays in the map without a record and is not released. Its
        // address therefore cannot return as a new node's, and a later use is reported as a
        // destroyed item instead of an unknown one.
        mItems[node].reset();
        return;
    }
    mItems.erase(node);
    Quorel::Internal_NodeFactory::release(node);
}

ApiNode* GraphStore::copyNode(const ItemState& source, ApiNode* owner)
{
    ItemState* ownerState = find(owner);
    // A copy made without an owner gets a null graph here and so enters no member list.
    ApiNode* handle = createNode(source.type, ownerState ? ownerState->graph : nullptr, owner, false);
    ItemState& copy = *find(handle);
    copy.name = source.name;
    copy.attrs = source.attrs;
    // Sized before the loop, because `placeAtPin` writes to an existing slot. The layout comes
    // from the source, including pins opened on use and dynamic ones.
    copy.pins.resize(source.pins.size());
    for (uint32_t i = 0; i < source.pins.size(); ++i) {
        const PinSlot& from = source.pins[i];
        copy.pins[i] = {from.id, from.kind, from.name, from.dynamic, nullptr, false};
        if (!from.node)
            continue;
        // Owned nodes are copied in depth and links are shared: if one pin owns a value node and
        // another links to a material, the copy gets its own value node and points at the same
        // material.
        if (from.owned) {
            const ItemState* child = find(from.node);
            placeAtPin(handle, i, copyNode(*child, handle), true);
        } else {
            placeAtPin(handle, i, from.node, false);
        }
    }
    return handle;
}

uint32_t GraphStore::resolvePin(ItemState& node, const PinRef& ref, bool open)
{
    const uint32_t count = uint32_t(node.pins.size());
    // Only a write opens a pin, and only on a node type without a table.
    open = open && !node.description;
    switch (ref.by) {
    case PinRef::By::Index:
        if (ref.index < count)
            return ref.index;
        if (!open || ref.index >= kMaxOpenPins)
            return ApiNode::NO_PIN;
        // Opening a position also opens those before it: position 5 on a node with 2 pins leaves 6
        // slots, with 2 to 4 empty.
        node.pins.resize(ref.index + 1);
        return ref.index;
    case PinRef::By::Id: {
        if (ref.id == P_UNKNOWN)
            return ApiNode::NO_PIN;
        for (uint32_t i = 0; i < count; ++i)
            if (node.pins[i].id == ref.id)
                return i;
        const PinDescription* pin = describePin(ref.id);
        if (!open || !pin)
            return ApiNode::NO_PIN;
        node.pins.push_back({ref.id, pin->kind, pin->name, false, nullptr, false});
        return count;
    }
    case PinRef::By::Name: {
        if (!ref.name || !*ref.name)
            return ApiNode::NO_PIN;
        for (uint32_t i = 0; i < count; ++i)
            if (std::strcmp(node.pins[i].name, ref.name) == 0)
                return i;
        const PinDescription* pin = describePin(ref.name);
        if (!pin)
            return ApiNode::NO_PIN;
        // The name may be one the pin table knows but the node's slot does not carry, so the pin
        // is searched again by id before a new one is opened, which would duplicate it.
        for (uint32_t i = 0; i < count; ++i)
            if (node.pins[i].id == pin->id)
                return i;
        if (!open)
            return ApiNode::NO_PIN;
        node.pins.push_back({pin->id, pin->kind, pin->name, false, nullptr, false});
        return count;
    }
    }
    return ApiNode::NO_PIN;
}

void GraphStore::releasePin(ApiNode* node, uint32_t index)
{
    ItemState* state = find(node);
    if (!state || index >= state->pins.size() || !state->pins[index].node)
        return;
    ApiNode* held = state->pins[index].node;
    const bool owned = state->pins[index].owned;
    // Emptied before the held node is destroyed, so nothing reached during the destruction finds
    // this pin still pointing at it.
    state->pins[index].node = nullptr;
    state->pins[index].owned = false;
    if (owned) {
        destroyNode(held);
    } else if (ItemState* target = find(held)) {
        auto& links = target->linkedFrom;
        auto it = std::find(links.begin(), links.end(), std::make_pair(node, index));
        if (it != links.end())
            links.erase(it);
    }
}

void GraphStore::placeAtPin(ApiNode* node, uint32_t index, ApiNode* target, bool owned)
{
    // Destroys an owned node already at the pin, so that node, or one owned beneath it, cannot be
    // passed as the new target.
    releasePin(node, index);
    ItemState& state = *find(node);
    state.pins[index].node = target;
    state.pins[index].owned = owned;
    // The target must be live, as its record is used unchecked. Owned nodes need no back link,
    // since they are destroyed through the pin that holds them.
    if (!owned)
        find(target)->linkedFrom.emplace_back(node, index);
}

bool GraphStore::reaches(const ApiNode* from, const ApiNode* target)
{
    // A set, not a list: a render target's walk meets every node of the scene.
    std::vector<const ApiNode*> pending{from};
    std::unordered_set<const ApiNode*> seen;
    while (!pending.empty()) {
        const ApiNode* current = pending.back();
        pending.pop_back();
        // Tested before the pins are followed, so a node reaches itself. Owned and linked nodes
        // are both followed, and the set of seen nodes ends the walk even if the links form a
        // loop.
        if (current == target)
            return true;
        if (!seen.insert(current).second)
            continue;
        if (const ItemState* state = find(current))
            for (const PinSlot& pin : state->pins)
                if (pin.node)
                    pending.push_back(pin.node);
    }
    return false;
}

bool GraphStore::ownedWithin(const ApiNode* node, const ApiNode* ancestor)
{
    // Climbs from owner to owner, counting the node itself as within; links play no part. A null
    // node gives false.
    while (node) {
        if (node == ancestor)
            return true;
        const ItemState* state = find(node);
        node = state ? state->ownerNode : nullptr;
    }
    return false;
}

uint64_t GraphStore::countUnits(const ItemState& node)
{
    if (!node.description || node.description->dynamic.countAttribute == A_UNKNOWN)
        return 0;
    auto it = node.attrs.find(node.description->dynamic.countAttribute);
    if (it == node.attrs.end())
        return 0;
    const AttrSlot& attr = it->second;
    // An array or a text counts by its number of elements, while a single int is itself the count,
    // with negative values read as 0. Other types give no units.
    if (attr.isArray || attr.type == AT_STRING || attr.type == AT_FILENAME)
        return attr.count;
    if (attr.type == AT_INT && attr.bytes.size() >= sizeof(int)) {
        int value = 0;
        std::memcpy(&value, attr.bytes.data(), sizeof(int));
        return value > 0 ? uint64_t(value) : 0;
    }
    return 0;
}

void GraphStore::updateDynamicPins(ApiNode* node)
{
    ItemState& state = *find(node);
    const DynamicPins& dynamic = state.description->dynamic;
    if (dynamic.countAttribute == A_UNKNOWN && dynamic.minimumUnits == 0)
        return;
    // Raised to the type's minimum first and then capped, so the number of pins stays bounded for
    // any count.
    const uint64_t units = std::min(std::max<uint64_t>(countUnits(state), dynamic.minimumUnits), kMaxUnits);
    std::vector<NodePinType> kinds;
    if (units > 0) {
        // The leading pins exist only when there is at least one unit. With 3 static pins, 1
        // leading, 2 per unit and 2 units, the node needs 3 + 1 + 4 = 8 pins; with no units it
        // needs 3.
        kinds = dynamic.leading;
        for (uint64_t u = 0; u < units; ++u)
            kinds.insert(kinds.end(), dynamic.perUnit.begin(), dynamic.perUnit.end());
    }
    const size_t wanted = state.staticPins + kinds.size();
    // Surplus pins are released before the resize drops them; otherwise owned nodes would be left
    // without an owner's pin and linked nodes would keep stale back links. Static pins are never
    // reached, as `wanted` includes them.
    for (size_t i = state.pins.size(); i > wanted; --i)
        releasePin(node, uint32_t(i - 1));
    state.pins.resize(std::min(state.pins.size(), wanted));
    // Pins that remain keep their nodes. Their kinds stay right as well, because a position's kind
    // depends only on the leading and repeating pattern, not on the number of units.
    for (size_t i = state.pins.size(); i < wanted; ++i)
        state.pins.push_back({P_UNKNOWN, kinds[i - state.staticPins], "", true, nullptr, false});
}

void GraphStore::record(Testing::GraphJournalEntry call)
{
    if (recording())
        mJournal.push_back(std::move(call));
}

size_t GraphStore::liveNodeCount() const
{
    size_t count = 0;
    // Handles kept after destruction have no record and are skipped. Owned nodes count too, so a
    // node with default values adds more than one.
    for (const auto& [handle, state] : mItems)
        if (state && !state->isGraph && !state->permanent)
            ++count;
    return count;
}

void GraphStore::reset()
{
    if (ItemState* root = find(mRoot)) {
        // Works on a copy, since `destroyNode` removes each node from the root's own list while
        // the loop runs.
        const std::vector<ApiNode*> members = root->members;
        for (ApiNode* node : members)
            destroyNode(node);
    }
    for (ApiNode* node : {mProjectSettings, mApplicationPreferences}) {
        ItemState& state = *find(node);
        // The settings nodes are emptied in place and not recreated, so handles to them stay valid
        // across a reset.
        for (uint32_t i = 0; i < state.pins.size(); ++i)
            releasePin(node, i);
        state.pins.clear();
        state.attrs.clear();
        state.name = node == mProjectSettings ? kProjectSettingsName : kApplicationPreferencesName;
    }
    mJournal.clear();
    // The level keeps rising: it is the engine's level too, and the engine
    // lives on across resets.
    mCommittedLevel = mChangeLevel;
}

// ---- one call ------------------------------------------------------------------

GraphCall::GraphCall(const char* op, const ApiItem* item, bool writes, bool evaluate)
    : store(GraphStore::instance()), mLock(store.mutex), mWrites(writes)
{
    mEntry.op = op;
    mEntry.item = item;
    mEntry.evaluate = evaluate;
    // A call without an item is not refused here.
    if (!item)
        return;
    mItem = store.find(item);
    if (mItem)
        mEntry.nodeType = mItem->type;
    else
        refuse(store.issued(item) ? "destroyed item" : "unknown item");
}

GraphCall::~GraphCall()
{
    // The lock may have been given up during the call, but the journal is shared, so it is taken
    // again before the entry is filed.
    if (!mLock.owns_lock())
        mLock.lock();
    // Writes are filed whether accepted or not, reads only when refused.
    if (mWrites || mEntry.refused)
        store.record(std::move(mEntry));
}

ItemState* GraphCall::node()
{
    if (mItem && mItem->isGraph) {
        refuse("not a node");
        // Forgetting the graph makes a following `pin` call return NO_PIN instead of searching it
        // for pins.
        mItem = nullptr;
    }
    return mItem;
}

uint32_t GraphCall::pin(const PinRef& ref)
{
    // Noted before the search, so a refused entry still names the pin asked for; on success the id
    // found at the position replaces it.
    if (ref.by == PinRef::By::Id)
        mEntry.pin = ref.id;
    if (!mItem)
        return ApiNode::NO_PIN;
    const uint32_t index = store.resolvePin(*mItem, ref, mWrites);
    if (index == ApiNode::NO_PIN) {
        // A missing pin is an error only for a write; a read just gets NO_PIN and leaves the entry
        // unrefused.
        if (mWrites)
            refuse(ref.by == PinRef::By::Name ? std::string("no pin named \"") + (ref.name ? ref.name : "") + "\""
                                              : "no such pin");
        return index;
    }
    mEntry.pinIndex = index;
    mEntry.pin = mItem->pins[index].id;
    return index;
}

bool GraphCall::refuse(std::string problem)
{
    // The first problem is kept, since later ones tend to follow from it. The constant false lets
    // a caller refuse and return in one statement.
    if (!mEntry.refused) {
        mEntry.refused = true;
        mEntry.problem = std::move(problem);
    }
    return false;
}

} // namespace Quorel::Internal
