#pragma once

#include "Quorel/ApiNodeGraph.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Observation of the SDK's node graph for tests: the journal of graph calls,
// read-back of pins, links, attributes and animations, and the live handles.
// Clients never include this. Everything here is thread-safe.

namespace Quorel::Testing {

/// Switches recording on for its lifetime: the graph journal below, the
/// engine journal of "Quorel/TestingEngine.h", and the handles of destroyed
/// nodes, which are then kept so that a call on one is refused as a
/// "destroyed item" and the address never comes back for a new node.
/// Without a guard nothing is journalled and a destroyed node's handle is
/// freed, so long renders and benchmarks keep no history. Guards nest and
/// may live on several threads; recording stops when the last one ends.
/// A test that reads a journal or relies on dead handles holds one, for
/// example as a member of its fixture.
class Recording final
{
public:
    Recording();
    ~Recording();
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;
};

/// One journaled call: every write, link, creation, destruction, evaluation
/// and commit, and every refused call (reads are journaled only when refused),
/// made while a `Recording` was alive.
struct GraphJournalEntry
{
    std::string op;                   ///< method name, e.g. "setPinValue"
    const ApiItem* item = nullptr;    ///< the item called (null for static calls)
    const ApiNode* result = nullptr;  ///< the node the call made (create, createInternal, copyFrom)
    NodeType nodeType = NT_UNKNOWN;   ///< its type while it was alive
    PinId pin = P_UNKNOWN;            ///< the pin's id, when the call named a pin
    uint32_t pinIndex = ApiNode::NO_PIN; ///< the pin's position, when resolved
    AttributeId attribute = A_UNKNOWN;
    std::string value;                ///< summary of the value written
    bool evaluate = false;            ///< the call's evaluate flag
    bool refused = false;
    std::string problem;              ///< why it was refused
};

/// The journal since the last clear, in call order.
std::vector<GraphJournalEntry> graphJournal();
/// Only the refused calls of the journal.
std::vector<GraphJournalEntry> graphRefusals();
/// Empties the journal.
void clearGraphJournal();

/// Destroys every node clients made, empties the project settings and the
/// application preferences (pins, attributes, name) and empties the journal.
/// The change level keeps rising, as the engine's does. Handles of nodes
/// destroyed while recording stay recognised as dead.
void resetGraph();

/// Nodes alive, the project manager's own two excluded.
size_t liveNodeCount();
/// Whether the item is alive. Reliable for a destroyed node while its handle
/// is kept (destroyed during a `Recording`); otherwise its address may have
/// been given to a new node.
bool isLive(const ApiItem* item);
/// The nodes of the root graph that clients created, in creation order.
std::vector<const ApiNode*> rootGraphNodes();

/// The graph's change level: every accepted write, link, creation and
/// destruction raises it.
uint64_t changeLevel();
/// The graph's change level when `ApiChangeManager::update()` last ran; below
/// `changeLevel()` while changes wait to be sent. The engine reports it as
/// its change level (`Testing::committedChangeLevel()` of
/// "Quorel/TestingEngine.h").
uint64_t changeLevelAtLastUpdate();

/// A value read back, copied.
struct Value
{
    AttributeType type = AT_UNKNOWN;
    bool isArray = false;
    size_t count = 0;           ///< values (texts: the number of texts)
    std::vector<uint8_t> bytes; ///< numbers packed; texts NUL-terminated one after another

    /// Element `i` as `T` (a default `T` when the bytes do not reach it).
    template <typename T>
    T get(size_t i = 0) const
    {
        T out{};
        if ((i + 1) * sizeof(T) <= bytes.size())
            std::memcpy(&out, bytes.data() + i * sizeof(T), sizeof(T));
        return out;
    }
    /// The texts of a text value (a file path: file name, then package).
    std::vector<std::string> texts() const;
    /// The first text ("" for none).
    std::string text() const;
};

/// An attribute's value; none when the item is dead or the attribute unset.
/// For an animated attribute, the values of every sample.
std::optional<Value> attribute(const ApiItem* item, AttributeId id);

/// An animated attribute: the sample times and all values, sample after sample.
struct Animation
{
    std::vector<double> times;
    Value values;
    /// Values per sample.
    size_t perSample() const { return times.empty() ? 0 : values.count / times.size(); }
};
/// The attribute's animation; none when it is not animated.
std::optional<Animation> animation(const ApiItem* item, AttributeId id);

/// What a pin holds.
struct PinState
{
    const ApiNode* node = nullptr; ///< null for an empty pin
    bool owned = false;            ///< owned by the pin rather than linked
};
/// The pin by id or position; none when the node or the pin is missing.
std::optional<PinState> pin(const ApiNode* node, PinId id);
std::optional<PinState> pinIx(const ApiNode* node, uint32_t index);

/// The value of the pin's node (the attribute a value node keeps its value
/// in: A_TRANSFORM for transforms, else A_VALUE); none when the pin holds no
/// node or the node no value.
std::optional<Value> pinValue(const ApiNode* node, PinId id);
std::optional<Value> pinValueIx(const ApiNode* node, uint32_t index);

/// The pins, as (node, position), that link to `node`.
std::vector<std::pair<const ApiNode*, uint32_t>> linksTo(const ApiNode* node);

} // namespace Quorel::Testing
