#pragma once

#include "NodeTables.h"

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/Testing.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The state behind every item handle of the node graph.
//
// Handles versus state. Clients hold raw `ApiItem*`; the registry maps each
// live handle to its state and nothing ever reads through a handle, so a
// call on a handle that is not in the registry is refused. A destroyed node
// normally leaves the registry and its handle is freed, which keeps a long
// render's registry at the size of its graph. While a test records
// (`Testing::Recording`) a destroyed node instead keeps its entry with the
// state released and its handle is never freed: the address is never given
// out again, so tests can tell a dead handle from a live one ("destroyed
// item" rather than "unknown item").
//
// Locking. One mutex, `GraphStore::mutex`, guards everything here: the
// registry and all item states, the journal and the change levels. Every
// public call of the node graph, the project manager and the testing header
// takes it for its whole duration (through `GraphCall` or a lock guard), and
// nothing called under it takes another lock or calls back into clients.
// The one exception is `exportToFile`, which lets it go after taking its
// snapshot, before it reads referenced files and writes its own.

namespace Quorel {

/// Makes the handles, whose constructors are private.
class Internal_NodeFactory final
{
public:
    static ApiNode* node() { return new ApiNode(); }
    static ApiNodeGraph* graph() { return new ApiNodeGraph(); }
    static ApiRootNodeGraph* rootGraph() { return new ApiRootNodeGraph(); }
    static void release(ApiNode* node) { delete node; }
};

} // namespace Quorel

namespace Quorel::Internal {

struct PinSlot
{
    PinId id = P_UNKNOWN;
    NodePinType kind = PT_UNKNOWN;
    const char* name = ""; ///< static text
    bool dynamic = false;
    ApiNode* node = nullptr; ///< node at the pin, or null
    bool owned = false;      ///< the pin owns `node` (else it links to it)
};

struct AttrSlot
{
    AttributeType type = AT_UNKNOWN;
    bool isArray = false;
    size_t count = 0;                ///< values, all samples together
    std::vector<uint8_t> bytes;      ///< numbers packed; texts NUL-terminated one after another
    std::vector<double> sampleTimes; ///< one per sample while animated, else empty
};

struct ItemState
{
    bool isGraph = false;
    NodeType type = NT_UNKNOWN;
    std::string name;
    ApiNodeGraph* graph = nullptr;  ///< graph the item lives in
    ApiNode* ownerNode = nullptr;   ///< pin owner of an internal node
    bool permanent = false;         ///< the project manager's items
    const NodeTypeDescription* description = nullptr; ///< null: pins and attributes on first use
    uint32_t staticPins = 0;
    std::vector<PinSlot> pins;      ///< static pins, then dynamic ones
    std::map<int, AttrSlot> attrs;  ///< by attribute id
    std::vector<std::pair<ApiNode*, uint32_t>> linkedFrom; ///< pins linking to this node
    std::vector<ApiNode*> members;  ///< graphs: the nodes created in them, in creation order
    uint64_t serial = 0;            ///< creation number, never reused
    /// The change level of the last accepted write of one of its attributes.
    /// A commit copies a mesh's arrays again only when it moved; pins are
    /// read afresh by every commit, so links leave it alone.
    uint64_t attributeLevel = 0;
};

/// A pin as a caller names it: by id, by short name or by position.
struct PinRef
{
    enum class By { Id, Name, Index } by = By::Id;
    PinId id = P_UNKNOWN;
    const char* name = nullptr;
    uint32_t index = 0;

    static PinRef of(PinId id) { return {By::Id, id, nullptr, 0}; }
    static PinRef of(const char* name) { return {By::Name, P_UNKNOWN, name, 0}; }
    static PinRef at(uint32_t index) { return {By::Index, P_UNKNOWN, nullptr, index}; }
};

class GraphStore final
{
public:
    /// The process-wide store; never destroyed, so handles outlive every
    /// static destructor.
    static GraphStore& instance();

    std::mutex mutex; ///< the one lock; see the top of this file

    // ---- everything below: call with `mutex` held ----

    /// The item's state; null for dead and unknown handles.
    ItemState* find(const ApiItem* item);
    /// Whether the handle was ever issued.
    bool issued(const ApiItem* item) const;

    ApiRootNodeGraph* root() const { return mRoot; }
    ApiNode* projectSettings() const { return mProjectSettings; }
    ApiNode* applicationPreferences() const { return mApplicationPreferences; }

    /// A new node. Internal nodes name their owner, graph nodes join `graph`.
    ApiNode* createNode(NodeType type, ApiNodeGraph* graph, ApiNode* owner, bool configurePins);
    /// Destroys a node, what its pins own, and every link to it; frees its
    /// handle unless a test records.
    void destroyNode(ApiNode* node);
    /// A deep copy of `source` owned by `owner`.
    ApiNode* copyNode(const ItemState& source, ApiNode* owner);

    /// The pin's position; ApiNode::NO_PIN when the node has no such pin.
    /// With `open` (writes) a node type without a description makes the pin
    /// on first use; reads never change the node.
    uint32_t resolvePin(ItemState& node, const PinRef& ref, bool open);

    /// Empties the pin: destroys the node it owns or drops its link.
    void releasePin(ApiNode* node, uint32_t index);
    /// Puts `target` at the pin (after releasing it), owned or linked.
    void placeAtPin(ApiNode* node, uint32_t index, ApiNode* target, bool owned);
    /// Whether `from` reaches `target` along pins (owned or linked).
    bool reaches(const ApiNode* from, const ApiNode* target);
    /// Whether `node` is `ancestor` or owned, directly or not, by it.
    bool ownedWithin(const ApiNode* node, const ApiNode* ancestor);

    /// Brings the dynamic pins in line with the node's count attribute.
    void updateDynamicPins(ApiNode* node);
    /// Units the count attribute asks for (0 when unset).
    static uint64_t countUnits(const ItemState& node);

    /// Raises the change level; every accepted write and link calls it.
    void raise() { ++mChangeLevel; }
    /// Raises the change level for a write of `item`'s attributes.
    void raiseAttributes(ItemState& item)
    {
        raise();
        item.attributeLevel = mChangeLevel;
    }
    void commit() { mCommittedLevel = mChangeLevel; }
    uint64_t changeLevel() const { return mChangeLevel; }
    uint64_t committedLevel() const { return mCommittedLevel; }

    /// Appends to the journal while a test records.
    void record(Testing::GraphJournalEntry call);
    std::vector<Testing::GraphJournalEntry>& journal() { return mJournal; }

    /// Live nodes other than the project manager's.
    size_t liveNodeCount() const;

    /// Destroys every node of the root graph, empties the project manager's
    /// items and the journal and sets the change levels to 0.
    void reset();

private:
    GraphStore();

    ItemState& add(ApiItem* handle, std::unique_ptr<ItemState> state);
    void configurePins(ApiNode* node);

    std::unordered_map<const ApiItem*, std::unique_ptr<ItemState>> mItems; ///< null state: destroyed while recording
    ApiRootNodeGraph* mRoot = nullptr;
    ApiNode* mProjectSettings = nullptr;
    ApiNode* mApplicationPreferences = nullptr;
    uint64_t mSerial = 0;
    uint64_t mChangeLevel = 0;
    uint64_t mCommittedLevel = 0;
    std::vector<Testing::GraphJournalEntry> mJournal;
};

/// One public call: holds the lock, finds the item, records the call in the
/// journal when it writes or is refused.
class GraphCall final
{
public:
    /// `writes`: the call changes the graph and is journaled.
    GraphCall(const char* op, const ApiItem* item, bool writes, bool evaluate = false);
    ~GraphCall();
    GraphCall(const GraphCall&) = delete;
    GraphCall& operator=(const GraphCall&) = delete;

    GraphStore& store;

    /// The live item; null (and the call refused) for dead or unknown ones.
    ItemState* item() { return mItem; }
    /// The live node; null (and the call refused) for graphs too.
    ItemState* node();

    /// The pin's position, or NO_PIN; a write is refused when it is missing.
    uint32_t pin(const PinRef& ref);
    /// Records the attribute the call addresses.
    void attribute(AttributeId id) { mEntry.attribute = id; }
    /// Records the node the call made.
    void result(const ApiNode* node) { mEntry.result = node; }
    /// Records a summary of the value the call writes.
    void value(std::string summary) { mEntry.value = std::move(summary); }
    /// Refuses the call with a reason; returns false for convenience.
    bool refuse(std::string problem);
    /// Marks the call accepted: raises the change level.
    void accept() { store.raise(); }
    /// Marks a write of the item's attributes accepted.
    void acceptAttributes() { store.raiseAttributes(*mItem); }
    /// Lets the lock go for the rest of the call, for work that touches no
    /// graph state (file I/O). States found before are not to be used after
    /// it; the call is journalled under the lock again when it ends.
    void unlock() { mLock.unlock(); }

private:
    std::unique_lock<std::mutex> mLock;
    Testing::GraphJournalEntry mEntry;
    bool mWrites;
    ItemState* mItem = nullptr;
};

/// Stores one value (a file path as its file name, then its package).
void storeValue(AttrSlot& slot, const ApiValue& value);
/// Stores an array; texts come as an array of pointers (null reads as "").
void storeArray(AttrSlot& slot, AttributeType type, const void* values, size_t count);

/// Byte size of one element of a numeric attribute type; 0 for texts and unknown.
size_t elementSize(AttributeType type);
/// Short readable text of a value for the journal.
std::string summarize(AttributeType type, const void* data, size_t count, bool isArray);

} // namespace Quorel::Internal
