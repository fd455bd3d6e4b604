#include "GraphInternal.h"
#include "GraphStore.h"

#include "Quorel/Testing.h"

namespace Quorel::Internal {

uint64_t graphChangeLevel()
{
    GraphStore& store = GraphStore::instance();
    std::lock_guard<std::mutex> lock(store.mutex);
    return store.changeLevel();
}

bool isLiveNode(const ApiNode* node)
{
    GraphStore& store = GraphStore::instance();
    std::lock_guard<std::mutex> lock(store.mutex);
    const ItemState* state = store.find(node);
    return state && !state->isGraph;
}

} // namespace Quorel::Internal

namespace Quorel::Testing {

using Internal::AttrSlot;
using Internal::GraphStore;
using Internal::ItemState;

namespace {

/// Runs `read` on the store under its lock.
template <typename Read>
auto locked(Read read)
{
    GraphStore& store = GraphStore::instance();
    std::lock_guard<std::mutex> lock(store.mutex);
    return read(store);
}

Value valueOf(const AttrSlot& slot)
{
    Value value;
    value.type = slot.type;
    value.isArray = slot.isArray;
    value.count = slot.count;
    value.bytes = slot.bytes;
    return value;
}

std::optional<Value> attributeOf(GraphStore& store, const ApiItem* item, AttributeId id)
{
    const ItemState* state = store.find(item);
    if (!state)
        return std::nullopt;
    auto it = state->attrs.find(id);
    if (it == state->attrs.end())
        return std::nullopt;
    return valueOf(it->second);
}

const Internal::PinSlot* slotOf(GraphStore& store, const ApiNode* node, std::optional<PinId> id, uint32_t index)
{
    const ItemState* state = store.find(node);
    if (!state)
        return nullptr;
    if (id) {
        for (const Internal::PinSlot& pin : state->pins)
            if (pin.id == *id)
                return &pin;
        return nullptr;
    }
    return index < state->pins.size() ? &state->pins[index] : nullptr;
}

std::optional<PinState> pinOf(const ApiNode* node, std::optional<PinId> id, uint32_t index)
{
    return locked([&](GraphStore& store) -> std::optional<PinState> {
        const Internal::PinSlot* pin = slotOf(store, node, id, index);
        if (!pin)
            return std::nullopt;
        return PinState{pin->node, pin->owned};
    });
}

std::optional<Value> pinValueOf(const ApiNode* node, std::optional<PinId> id, uint32_t index)
{
    return locked([&](GraphStore& store) -> std::optional<Value> {
        const Internal::PinSlot* pin = slotOf(store, node, id, index);
        if (!pin || !pin->node)
            return std::nullopt;
        const ItemState* value = store.find(pin->node);
        const Internal::AttributeRow* holder = value ? Internal::valueAttributeOf(value->type) : nullptr;
        return attributeOf(store, pin->node, holder ? holder->id : A_VALUE);
    });
}

} // namespace

std::vector<std::string> Value::texts() const
{
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes[i] == 0) {
            out.emplace_back(reinterpret_cast<const char*>(bytes.data() + start), i - start);
            start = i + 1;
        }
    return out;
}

std::string Value::text() const
{
    const std::vector<std::string> all = texts();
    return all.empty() ? std::string() : all.front();
}

std::vector<GraphJournalEntry> graphJournal()
{
    return locked([](GraphStore& store) { return store.journal(); });
}

std::vector<GraphJournalEntry> graphRefusals()
{
    return locked([](GraphStore& store) {
        std::vector<GraphJournalEntry> refused;
        for (const GraphJournalEntry& entry : store.journal())
            if (entry.refused)
                refused.push_back(entry);
        return refused;
    });
}

void clearGraphJournal()
{
    locked([](GraphStore& store) {
        store.journal().clear();
        return 0;
    });
}

void resetGraph()
{
    locked([](GraphStore& store) {
        store.reset();
        return 0;
    });
}

size_t liveNodeCount()
{
    return locked([](GraphStore& store) { return store.liveNodeCount(); });
}

bool isLive(const ApiItem* item)
{
    return locked([&](GraphStore& store) { return store.find(item) != nullptr; });
}

std::vector<const ApiNode*> rootGraphNodes()
{
    return locked([](GraphStore& store) {
        const ItemState* root = store.find(store.root());
        return std::vector<const ApiNode*>(root->members.begin(), root->members.end());
    });
}

uint64_t changeLevel()
{
    return locked([](GraphStore& store) { return store.changeLevel(); });
}

uint64_t changeLevelAtLastUpdate()
{
    return locked([](GraphStore& store) { return store.committedLevel(); });
}

std::optional<Value> attribute(const ApiItem* item, AttributeId id)
{
    return locked([&](GraphStore& store) { return attributeOf(store, item, id); });
}

std::optional<Animation> animation(const ApiItem* item, AttributeId id)
{
    return locked([&](GraphStore& store) -> std::optional<Animation> {
        const ItemState* state = store.find(item);
        if (!state)
            return std::nullopt;
        auto it = state->attrs.find(id);
        if (it == state->attrs.end() || it->second.sampleTimes.empty())
            return std::nullopt;
        return Animation{it->second.sampleTimes, valueOf(it->second)};
    });
}

std::optional<PinState> pin(const ApiNode* node, PinId id) { return pinOf(node, id, 0); }
std::optional<PinState> pinIx(const ApiNode* node, uint32_t index) { return pinOf(node, std::nullopt, index); }
std::optional<Value> pinValue(const ApiNode* node, PinId id) { return pinValueOf(node, id, 0); }
std::optional<Value> pinValueIx(const ApiNode* node, uint32_t index) { return pinValueOf(node, std::nullopt, index); }

std::vector<std::pair<const ApiNode*, uint32_t>> linksTo(const ApiNode* node)
{
    return locked([&](GraphStore& store) {
        std::vector<std::pair<const ApiNode*, uint32_t>> links;
        if (const ItemState* state = store.find(node))
            links.assign(state->linkedFrom.begin(), state->linkedFrom.end());
        return links;
    });
}

} // namespace Quorel::Testing
