/*
 * Carries out the public calls on items, nodes, graphs and the project against the one shared
 * GraphStore. A call on an item opens a GraphCall, which looks up the item's state and takes the
 * outcome: a refusal with its reason, or an accepted change. Pin calls come by id, name or
 * position; each form becomes a PinRef and ends in the same helper for its operation. A pin's node
 * is either owned by the pin or merely linked, and that decides what may be written, replaced or
 * destroyed. Checks come before changes to a pin or attribute, so a refusal leaves them as they
 * were.
 */
#include "EngineImages.h"
#include "GraphStore.h"
#include "SceneFiles.h"

#include "Quorel/ApiProjectManager.h"

#include <cstdio>
#include <cstring>

namespace Quorel {

using Internal::AttrSlot;
using Internal::GraphCall;
using Internal::GraphStore;
using Internal::ItemState;
using Internal::PinRef;
using Internal::PinSlot;

namespace {

/// Largest value a count attribute may take.
constexpr int kMaxCount = 65536;

std::string summarize(const ApiValue& value)
{
    return Internal::summarize(value.type(), value.data(), 1, false);
}

bool isText(AttributeType type)
{
    return type == AT_STRING || type == AT_FILENAME;
}

bool isCountAttribute(const ItemState& item, AttributeId id)
{
    // Without the A_UNKNOWN test, a node type that has no count attribute would match a caller's
    // A_UNKNOWN.
    return item.description && item.description->dynamic.countAttribute != A_UNKNOWN &&
           item.description->dynamic.countAttribute == id;
}

/// The attribute's row on the item's node type; null when the item takes
/// every attribute (`*listed` then tells whether the SDK knows the id).
const Internal::AttributeRow* declaration(const ItemState& item, AttributeId id, bool* listed)
{
    if (!item.description) {
        *listed = id != A_UNKNOWN && Internal::isAttributeId(id);
        return nullptr;
    }
    const Internal::AttributeRow* row = Internal::findAttribute(*item.description, id);
    *listed = row != nullptr;
    return row;
}

/// Refuses writes of attributes the item lacks and of values of a type the
/// attribute does not take.
bool acceptAttribute(GraphCall& call, const ItemState& item, AttributeId id, AttributeType type)
{
    call.attribute(id);
    bool listed = false;
    const Internal::AttributeRow* row = declaration(item, id, &listed);
    if (!listed)
        return call.refuse("no such attribute");
    if (type == AT_UNKNOWN)
        return call.refuse("no value");
    // An item without a description has no row to compare with, so it takes a value of any known
    // type.
    if (row && !Internal::accepts(*row, type))
        return call.refuse("value type differs from the attribute's");
    return true;
}

// The cast checks nothing at run time, so graphs must be ruled out first. destroy() refuses them
// beforehand; followCount() gets here just for items whose description names a count attribute.
ApiNode* asNode(const ApiItem* item)
{
    return static_cast<ApiNode*>(const_cast<ApiItem*>(item));
}

/// After a write of a count attribute: the node's dynamic pins follow it.
void followCount(GraphStore& store, const ApiItem* item, const ItemState& state, AttributeId id)
{
    if (isCountAttribute(state, id))
        store.updateDynamicPins(asNode(item));
}

// To be called once store.find() has failed for the source: it then tells a node that existed
// earlier from a pointer the store did not hand out.
const char* refusalForSource(GraphStore& store, const ApiNode* source)
{
    return store.issued(source) ? "destroyed source node" : "unknown source node";
}

// ---- pin operations, shared by the id, name and position forms ----

uint32_t pinOf(GraphCall& call, const PinRef& ref)
{
    // The helpers below rely on this order: an index other than NO_PIN implies that the call has a
    // node, so they use call.item() without a null test.
    return call.node() ? call.pin(ref) : ApiNode::NO_PIN;
}

ApiNodePinInfo pinInfoOf(const ApiNode* self, const PinRef& ref)
{
    GraphCall call("pinInfo", self, false);
    const uint32_t index = pinOf(call, ref);
    ApiNodePinInfo info;
    // Set before the early return, because findPin() and hasPin() read a miss from this field; the
    // other fields keep their defaults then.
    info.index = index;
    if (index == ApiNode::NO_PIN)
        return info;
    const PinSlot& pin = call.item()->pins[index];
    info.id = pin.id;
    info.type = pin.kind;
    info.name = pin.name;
    info.isDynamic = pin.dynamic;
    return info;
}

ApiNode* nodeAt(const ApiNode* self, const PinRef& ref, bool ownedOnly)
{
    GraphCall call(ownedOnly ? "ownedItem" : "connectedNode", self, false);
    const uint32_t index = pinOf(call, ref);
    if (index == ApiNode::NO_PIN)
        return nullptr;
    const PinSlot& pin = call.item()->pins[index];
    // For ownedItem(), null means either an empty pin or a node that is linked from elsewhere.
    return ownedOnly && !pin.owned ? nullptr : pin.node;
}

ApiNode* createAt(ApiNode* self, const PinRef& ref, NodeType type, bool configurePins, bool evaluate)
{
    GraphCall call("createInternal", self, true, evaluate);
    call.value(std::to_string(int(type)));
    const uint32_t index = pinOf(call, ref);
    if (index == ApiNode::NO_PIN)
        return nullptr;
    // Tested before anything is created, so a wrong type leaves the pin's present node in place.
    if (type == NT_UNKNOWN || !Internal::isNodeType(type)) {
        call.refuse("no such node type");
        return nullptr;
    }
    ApiNode* created = call.store.createNode(type, call.item()->graph, self, configurePins);
    // The last argument marks the node as owned by the pin; linkPin() passes false for a node that
    // lives elsewhere. setPinValue() later writes into owned nodes alone.
    call.store.placeAtPin(self, index, created, true);
    call.result(created);
    call.accept();
    return created;
}

// Writes a value through a value node that the pin owns. On an empty pin the first write creates
// that node; a second write of a type the node accepts goes into the same node, and one of another
// type swaps the node for a fitting one.
bool writePinValue(ApiNode* self, const PinRef& ref, const ApiValue& value, bool evaluate)
{
    GraphCall call("setPinValue", self, true, evaluate);
    call.value(summarize(value));
    const uint32_t index = pinOf(call, ref);
    if (index == ApiNode::NO_PIN)
        return false;
    ItemState& node = *call.item();
    const PinSlot pin = node.pins[index];
    if (!Internal::isValueKind(pin.kind))
        return call.refuse("pin takes no value");
    if (value.type() == AT_UNKNOWN)
        return call.refuse("no value");
    // The value node the pin owns keeps the value when it holds that type;
    // otherwise a value node of the pin's kind that does replaces it.
    ApiNode* valueNode = pin.owned ? pin.node : nullptr;
    // A linked node counts as no value node here: writing into it would change the value for its
    // other users too. The link is replaced by an owned node instead. An owned node that has no
    // value attribute is replaced in the same way.
    const Internal::AttributeRow* holder = valueNode ? Internal::valueAttributeOf(call.store.find(valueNode)->type) : nullptr;
    if (!holder || !Internal::accepts(*holder, value.type())) {
        const NodeType type = Internal::valueNodeFor(pin.kind, value.type());
        // Refused before a node is created, so the pin keeps what it had.
        if (type == NT_UNKNOWN)
            return call.refuse("value type does not fit the pin");
        valueNode = call.store.createNode(type, node.graph, self, true);
        call.store.placeAtPin(self, index, valueNode, true);
        // Each type that valueNodeFor() returns needs a value attribute, since the row is used
        // below without a null test.
        holder = Internal::valueAttributeOf(type);
    }
    ItemState& valueState = *call.store.find(valueNode);
    Internal::storeValue(valueState.attrs[holder->id], value);
    call.store.raiseAttributes(valueState);
    return true;
}

bool linkPin(ApiNode* self, const PinRef& ref, ApiNode* source, bool evaluate)
{
    GraphCall call("connectTo", self, true, evaluate);
    const uint32_t index = pinOf(call, ref);
    if (index == ApiNode::NO_PIN)
        return false;
    GraphStore& store = call.store;
    // A null source is the way to disconnect a pin. It succeeds on a pin that is already empty as
    // well.
    if (!source) {
        call.value("null");
        store.releasePin(self, index);
        call.accept();
        return true;
    }
    const ItemState* from = store.find(source);
    if (!from)
        return call.refuse(refusalForSource(store, source));
    call.value("node #" + std::to_string(from->serial));
    if (from->isGraph)
        return call.refuse("source is a graph");
    const PinSlot& pin = call.item()->pins[index];
    // Connecting the node that is already there changes nothing. In particular, a node the pin
    // owns stays owned instead of being released and turned into a link.
    if (pin.node == source) {
        call.accept();
        return true;
    }
    // Example: node B has node A on one of its pins. Connecting B to a pin of A is refused,
    // because B already reaches A and following the pins would then never end.
    if (store.reaches(source, self))
        return call.refuse("link would make a cycle");
    // Placing the link releases the node the pin owns, together with what that node owns. A source
    // from within it would be gone by the time the pin refers to it.
    if (pin.owned && store.ownedWithin(source, pin.node))
        return call.refuse("source is owned by the node the pin releases");
    store.placeAtPin(self, index, source, false);
    call.accept();
    return true;
}

bool copyTo(ApiNode* self, const PinRef& ref, const ApiNode* source, bool evaluate)
{
    GraphCall call("copyFrom", self, true, evaluate);
    const uint32_t index = pinOf(call, ref);
    if (index == ApiNode::NO_PIN)
        return false;
    GraphStore& store = call.store;
    const ItemState* from = source ? store.find(source) : nullptr;
    // Three cases share this refusal: no source given, a graph as the source, and a source the
    // store cannot find. A non-null `from` can mean just the graph here.
    if (!from || from->isGraph)
        return call.refuse(!source ? "no source node" : from ? "source is a graph" : refusalForSource(store, source));
    call.value("node #" + std::to_string(from->serial));
    ApiNode* copy = store.copyNode(*from, self);
    // The links of the copy decide whether a cycle arises, so it has to exist before the test.
    // When refused it is destroyed again without having been placed, and the pin keeps its former
    // node.
    if (store.reaches(copy, self)) {
        store.destroyNode(copy);
        return call.refuse("copy would make a cycle");
    }
    // The pin's former node is replaced after the copy was taken, so the source may be that very
    // node or one that it owns.
    store.placeAtPin(self, index, copy, true);
    call.result(copy);
    call.accept();
    return true;
}

} // namespace

// ---- ApiItem -------------------------------------------------------------------

void ApiItem::destroy()
{
    GraphCall call("destroy", this, true);
    ItemState* item = call.item();
    if (!item)
        return;
    if (item->permanent || item->isGraph) {
        call.refuse("belongs to the project");
        return;
    }
    // An owned node goes with its pin: connectTo() with a null source releases it. Destroying it
    // here would leave the pin with a node that no longer exists.
    if (item->ownerNode) {
        call.refuse("owned by a pin");
        return;
    }
    call.store.destroyNode(asNode(this));
    call.accept();
}

void ApiItem::evaluate()
{
    // The request lies in the last argument, the same evaluate flag that the writing calls pass on
    // from their callers; there is nothing else to change.
    GraphCall call("evaluate", this, true, true);
}

void ApiItem::setName(const char* name)
{
    GraphCall call("setName", this, true);
    call.value(name ? name : "");
    if (ItemState* item = call.item()) {
        // A null name clears the name; assigning a null pointer to a std::string is undefined.
        item->name = name ? name : "";
        call.accept();
    }
}

std::string ApiItem::name() const
{
    GraphCall call("name", this, false);
    return call.item() ? call.item()->name : std::string();
}

// Not the opposite of isGraph(): both are false for an item the store no longer finds, and
// toNode() and toGraph() then both give null.
bool ApiItem::isNode() const
{
    GraphCall call("isNode", this, false);
    return call.item() && !call.item()->isGraph;
}

bool ApiItem::isGraph() const
{
    GraphCall call("isGraph", this, false);
    return call.item() && call.item()->isGraph;
}

ApiNode* ApiItem::toNode()
{
    return isNode() ? static_cast<ApiNode*>(this) : nullptr;
}

const ApiNode* ApiItem::toNode() const
{
    return isNode() ? static_cast<const ApiNode*>(this) : nullptr;
}

ApiNodeGraph* ApiItem::toGraph()
{
    return isGraph() ? static_cast<ApiNodeGraph*>(this) : nullptr;
}

ApiNodeGraph* ApiItem::graphOwner() const
{
    GraphCall call("graphOwner", this, false);
    return call.item() ? call.item()->graph : nullptr;
}

// Answers from the node type's declaration, not from stored values, so an attribute that has not
// been set yet counts as present.
bool ApiItem::hasAttr(AttributeId id) const
{
    GraphCall call("hasAttr", this, false);
    bool listed = false;
    if (call.item())
        declaration(*call.item(), id, &listed);
    return listed;
}

AttributeType ApiItem::attrType(AttributeId id) const
{
    GraphCall call("attrType", this, false);
    const ItemState* item = call.item();
    if (!item)
        return AT_UNKNOWN;
    bool listed = false;
    const Internal::AttributeRow* row = declaration(*item, id, &listed);
    // find() rather than operator[], which would add an empty slot to the item during a mere
    // query.
    auto it = item->attrs.find(id);
    const AttributeType stored = it == item->attrs.end() ? AT_UNKNOWN : it->second.type;
    // An attribute of several widths answers with the width it holds.
    if (row && (row->widths == 1 || stored == AT_UNKNOWN))
        return row->type;
    // Reached without a row, or with a row of several widths and a stored value. An attribute
    // without a row that was not set yet gives AT_UNKNOWN.
    return stored;
}

bool ApiItem::set(AttributeId id, const ApiValue& value, bool evaluate)
{
    GraphCall call("set", this, true, evaluate);
    call.value(summarize(value));
    ItemState* item = call.item();
    if (!item || !acceptAttribute(call, *item, id, value.type()))
        return false;
    if (isCountAttribute(*item, id) && value.type() == AT_INT) {
        int count = 0;
        // Copying the bytes avoids reading through a cast pointer. The limit itself is allowed:
        // 65536 passes the test below and 65537 is refused.
        std::memcpy(&count, value.data(), sizeof(count));
        if (count > kMaxCount)
            return call.refuse("count out of range");
    } else if (isCountAttribute(*item, id) && !isText(value.type())) {
        return call.refuse("a count takes an integer");
    }
    // operator[] creates the slot on the first write, so it has to come after the last refusal;
    // otherwise a refused write would leave an empty slot behind.
    Internal::storeValue(item->attrs[id], value);
    // updateDynamicPins() is given just the node, so the new count must be stored before this.
    followCount(call.store, this, *item, id);
    call.acceptAttributes();
    return true;
}

bool ApiItem::setValues(AttributeId id, AttributeType type, const void* values, size_t count, bool evaluate)
{
    GraphCall call("set", this, true, evaluate);
    call.value(Internal::summarize(type, values, count, true));
    ItemState* item = call.item();
    if (!item || !acceptAttribute(call, *item, id, type))
        return false;
    // A null pointer is accepted together with a count of zero, which stands for an empty array.
    if (!values && count != 0)
        return call.refuse("no values");
    // Bounds the length of the array, not the numbers in it.
    if (isCountAttribute(*item, id) && count > size_t(kMaxCount))
        return call.refuse("count out of range");
    Internal::storeArray(item->attrs[id], type, values, count);
    followCount(call.store, this, *item, id);
    call.acceptAttributes();
    return true;
}

bool ApiItem::animate(AttributeId id, AttributeType type, const ApiTimeSampling& sampling, size_t sampleCount,
                      const void* values, size_t valueCount, bool evaluate)
{
    GraphCall call("setAnim", this, true, evaluate);
    call.value(Internal::summarize(type, values, valueCount, true) + " over " + std::to_string(sampleCount) +
               " samples");
    ItemState* item = call.item();
    if (!item || !acceptAttribute(call, *item, id, type))
        return false;
    if (isText(type) || isCountAttribute(*item, id))
        return call.refuse("attribute cannot be animated");
    // Also rules out zero before the remainder below is taken by the sample count.
    if (sampleCount == 0 || sampleCount != sampling.sampleCount())
        return call.refuse("sample count differs from the time sampling's");
    // Each sample gets the same number of values: 12 values over 4 samples make 3 per sample,
    // while 10 values over 4 are refused.
    if (!values || valueCount == 0 || valueCount % sampleCount != 0)
        return call.refuse("value count is not a multiple of the sample count");
    AttrSlot& slot = item->attrs[id];
    Internal::storeArray(slot, type, values, valueCount);
    // The times are appended, so the slot must hold none at this point. clearAnim() divides by
    // their number and would get too small a share from leftover ones.
    for (size_t i = 0; i < sampleCount; ++i)
        slot.sampleTimes.push_back(sampling.sampleTime(i));
    call.acceptAttributes();
    return true;
}

// Turns an animated attribute back into a still one that keeps the values of its first sample.
void ApiItem::clearAnim(AttributeId id, bool evaluate)
{
    GraphCall call("clearAnim", this, true, evaluate);
    call.attribute(id);
    ItemState* item = call.item();
    if (!item)
        return;
    auto it = item->attrs.find(id);
    // A still attribute is left alone and not reported as changed. The test also keeps the
    // division below from dividing by zero.
    if (it == item->attrs.end() || it->second.sampleTimes.empty())
        return;
    AttrSlot& slot = it->second;
    // Must be computed before the times are cleared. With 12 values over 4 times it gives 3: the
    // bytes are cut to the first 3 elements and the slot stays an array. With 4 values over 4
    // times it gives 1, a single value.
    const size_t perSample = slot.count / slot.sampleTimes.size();
    slot.bytes.resize(perSample * Internal::elementSize(slot.type));
    slot.count = perSample;
    slot.isArray = perSample != 1;
    slot.sampleTimes.clear();
    call.acceptAttributes();
}

void ApiItem::clearAttr(AttributeId id, bool evaluate)
{
    GraphCall call("clearAttr", this, true, evaluate);
    call.attribute(id);
    ItemState* item = call.item();
    // Erasing an attribute that was not stored is no change, so nothing is reported.
    if (!item || item->attrs.erase(id) == 0)
        return;
    // Removing the count changes it too, so the dynamic pins are brought up to date after the
    // erase.
    followCount(call.store, this, *item, id);
    call.acceptAttributes();
}

// ---- ApiNode -------------------------------------------------------------------

ApiNode* ApiNode::create(NodeType type, ApiNodeGraph& graph, bool configurePins)
{
    GraphCall call("create", &graph, true);
    call.value(std::to_string(int(type)));
    ItemState* owner = call.item();
    if (!owner)
        return nullptr;
    // The parameter's type promises a graph, but the store's own record decides.
    if (!owner->isGraph) {
        call.refuse("not a graph");
        return nullptr;
    }
    if (type == NT_UNKNOWN || !Internal::isNodeType(type)) {
        call.refuse("no such node type");
        return nullptr;
    }
    // The null owner makes this a free node of the graph, which destroy() accepts later, unlike
    // one made by createInternal().
    ApiNode* node = call.store.createNode(type, &graph, nullptr, configurePins);
    call.result(node);
    call.accept();
    return node;
}

NodeType ApiNode::type() const
{
    GraphCall call("type", this, false);
    return call.node() ? call.item()->type : NT_UNKNOWN;
}

bool ApiNode::hasPin(PinId id) const { return findPin(id) != NO_PIN; }
bool ApiNode::hasPin(const char* name) const { return findPin(name) != NO_PIN; }
// The pin queries by id, name and index all end in pinInfoOf(), so a graph or a missing pin gives
// NO_PIN here and the default type in pinType().
uint32_t ApiNode::findPin(PinId id) const { return pinInfoOf(this, PinRef::of(id)).index; }
uint32_t ApiNode::findPin(const char* name) const { return pinInfoOf(this, PinRef::of(name)).index; }
ApiNodePinInfo ApiNode::pinInfo(PinId id) const { return pinInfoOf(this, PinRef::of(id)); }
ApiNodePinInfo ApiNode::pinInfo(const char* name) const { return pinInfoOf(this, PinRef::of(name)); }
ApiNodePinInfo ApiNode::pinInfoIx(uint32_t index) const { return pinInfoOf(this, PinRef::at(index)); }
NodePinType ApiNode::pinType(PinId id) const { return pinInfo(id).type; }
NodePinType ApiNode::pinType(const char* name) const { return pinInfo(name).type; }
NodePinType ApiNode::pinTypeIx(uint32_t index) const { return pinInfoIx(index).type; }

uint32_t ApiNode::staticPinCount() const
{
    GraphCall call("staticPinCount", this, false);
    return call.node() ? call.item()->staticPins : 0;
}

uint32_t ApiNode::dynPinCount() const
{
    GraphCall call("dynPinCount", this, false);
    if (!call.node() || !call.item()->description)
        return 0;
    // Counted by difference: 8 pins in all with 5 static ones make 3 dynamic ones. A node without
    // a description reports 0 here, although pinCount() still counts its pins.
    return uint32_t(call.item()->pins.size()) - call.item()->staticPins;
}

uint32_t ApiNode::pinCount() const
{
    GraphCall call("pinCount", this, false);
    return call.node() ? uint32_t(call.item()->pins.size()) : 0;
}

ApiNode* ApiNode::createInternal(PinId id, NodeType type, bool configurePins, bool evaluate)
{
    return createAt(this, PinRef::of(id), type, configurePins, evaluate);
}
ApiNode* ApiNode::createInternal(const char* name, NodeType type, bool configurePins, bool evaluate)
{
    return createAt(this, PinRef::of(name), type, configurePins, evaluate);
}
ApiNode* ApiNode::createInternalIx(uint32_t index, NodeType type, bool configurePins, bool evaluate)
{
    return createAt(this, PinRef::at(index), type, configurePins, evaluate);
}

bool ApiNode::setPinValue(PinId id, const ApiValue& value, bool evaluate)
{
    return writePinValue(this, PinRef::of(id), value, evaluate);
}
bool ApiNode::setPinValue(const char* name, const ApiValue& value, bool evaluate)
{
    return writePinValue(this, PinRef::of(name), value, evaluate);
}
bool ApiNode::setPinValueIx(uint32_t index, const ApiValue& value, bool evaluate)
{
    return writePinValue(this, PinRef::at(index), value, evaluate);
}

// The last parameter has no effect in the three forms: linkPin() links the source itself and makes
// no copy.
bool ApiNode::connectTo(PinId id, ApiNode* source, bool evaluate, bool /*noCopy*/)
{
    return linkPin(this, PinRef::of(id), source, evaluate);
}
bool ApiNode::connectTo(const char* name, ApiNode* source, bool evaluate, bool /*noCopy*/)
{
    return linkPin(this, PinRef::of(name), source, evaluate);
}
bool ApiNode::connectToIx(uint32_t index, ApiNode* source, bool evaluate, bool /*noCopy*/)
{
    return linkPin(this, PinRef::at(index), source, evaluate);
}

// The unnamed flag is ignored, and inputNode() gives the same answer as connectedNode() for the
// same pin.
ApiNode* ApiNode::connectedNode(PinId id, bool) const { return nodeAt(this, PinRef::of(id), false); }
ApiNode* ApiNode::connectedNode(const char* name, bool) const { return nodeAt(this, PinRef::of(name), false); }
ApiNode* ApiNode::connectedNodeIx(uint32_t index, bool) const { return nodeAt(this, PinRef::at(index), false); }
ApiNode* ApiNode::inputNode(PinId id, bool) const { return nodeAt(this, PinRef::of(id), false); }
ApiNode* ApiNode::inputNode(const char* name, bool) const { return nodeAt(this, PinRef::of(name), false); }
ApiNode* ApiNode::inputNodeIx(uint32_t index, bool) const { return nodeAt(this, PinRef::at(index), false); }
ApiItem* ApiNode::ownedItem(PinId id) const { return nodeAt(this, PinRef::of(id), true); }
ApiItem* ApiNode::ownedItem(const char* name) const { return nodeAt(this, PinRef::of(name), true); }
ApiItem* ApiNode::ownedItemIx(uint32_t index) const { return nodeAt(this, PinRef::at(index), true); }

bool ApiNode::copyFrom(PinId id, const ApiNode* source, bool evaluate)
{
    return copyTo(this, PinRef::of(id), source, evaluate);
}
bool ApiNode::copyFrom(const char* name, const ApiNode* source, bool evaluate)
{
    return copyTo(this, PinRef::of(name), source, evaluate);
}
bool ApiNode::copyFromIx(uint32_t index, const ApiNode* source, bool evaluate)
{
    return copyTo(this, PinRef::at(index), source, evaluate);
}

// ---- graphs ------------------------------------------------------------------------

void ApiNodeGraph::unfold(bool recursive)
{
    GraphCall call("unfold", this, true);
    call.value(recursive ? "recursive" : "");
}

bool ApiRootNodeGraph::exportToFile(const char* path, bool overwrite) const
{
    GraphCall call("exportToFile", this, true);
    call.value(path ? path : "");
    ItemState* root = call.item();
    if (!root)
        return false;
    if (!path || !*path)
        return call.refuse("no path");
    // ".qpak" paths get a package with copies of the referenced files, any
    // other path the scene text.
    Internal::SceneFileContent content;
    // A still export is a scene of one sample, taken while the graph is locked so that other
    // callers cannot change it halfway.
    content.samples.push_back(
        Internal::snapshotScene(call.store, std::vector<const ApiNode*>(root->members.begin(), root->members.end())));
    content.files = content.samples.front().files;
    // Files are read and written without the graph's lock, which every
    // other caller of the graph waits for.
    call.unlock();
    // The lock is gone from here on, so the rest works from `content` and must not touch `root`,
    // which another caller may change or destroy.
    if (!overwrite) {
        if (std::FILE* existing = std::fopen(path, "rb")) {
            std::fclose(existing);
            return call.refuse("file exists");
        }
    }
    const std::string problem = Internal::writeSceneFile(path, content);
    // An empty text means success; otherwise refuse() takes the problem as its reason and the
    // result is false.
    return problem.empty() || call.refuse(problem);
}

// ---- project ------------------------------------------------------------------------

ApiRootNodeGraph& ApiProjectManager::rootNodeGraph()
{
    // Returning a reference requires that the store has a root whenever this is called. destroy()
    // refuses graphs, so callers cannot remove it that way.
    return *GraphStore::instance().root();
}

ApiNode& ApiProjectManager::projectSettings()
{
    return *GraphStore::instance().projectSettings();
}

ApiNode& ApiProjectManager::applicationPreferences()
{
    return *GraphStore::instance().applicationPreferences();
}

void ApiChangeManager::update()
{
    // The graph's lock is let go before the engine reads the render target
    // through the graph's own calls.
    Internal::commitChanges([] {
        GraphCall call("update", nullptr, true);
        // Read within the same call as the commit, so no other caller's change can fall between
        // the level returned and the state committed.
        const uint64_t level = call.store.changeLevel();
        call.value(std::to_string(level));
        call.store.commit();
        return level;
    });
}

} // namespace Quorel
