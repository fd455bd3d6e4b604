#pragma once

#include "Quorel/QuorelEnums.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

// What the SDK knows about pin ids and node types: each pin id's short name
// (all of them) and kind (those the node types here use), and per node type
// its static pins (with the node each gets when pins are configured), the
// attribute that drives its dynamic pins and its attributes with their types.
// A node type without a description takes pins on first write and every
// attribute.

namespace Quorel::Internal {

struct PinDescription
{
    PinId id;
    NodePinType kind;
    const char* name; ///< the SDK's short name
};

/// The description of a pin id, or null.
const PinDescription* describePin(PinId id);
/// The description of the pin id with this short name, or null.
const PinDescription* describePin(const char* shortName);

/// `PinRow::defaultNode` of a pin that stays empty when pins are configured.
inline constexpr NodeType kEmptyPin = NodeType(-1);

struct PinRow
{
    PinId id;
    /// The node the pin gets when pins are configured; NT_UNKNOWN gives a
    /// value pin its kind's value node and leaves other pins empty.
    NodeType defaultNode = NT_UNKNOWN;
    /// The pin's kind on this node type; PT_UNKNOWN: the pin id's own kind.
    NodePinType kind = PT_UNKNOWN;
};

/// Dynamic pins follow the static ones: `leading` once, then `perUnit` once
/// for every unit the count attribute asks for (at least `minimumUnits`).
/// An integer attribute counts units by its value, an array by its length.
/// Without a count attribute the node always has `minimumUnits` units.
struct DynamicPins
{
    AttributeId countAttribute = A_UNKNOWN;
    std::vector<NodePinType> leading;
    std::vector<NodePinType> perUnit;
    uint32_t minimumUnits = 0;
};

/// An attribute of a node type: the type a write must have, texts and file
/// names standing for each other. `widths` above 1 also takes the wider
/// vectors of the same element (AT_FLOAT with 3: float, float2, float3).
struct AttributeRow
{
    AttributeId id;
    AttributeType type;
    uint8_t widths = 1;
};

struct NodeTypeDescription
{
    std::vector<PinRow> pins;
    DynamicPins dynamic;
    /// Every attribute the type has; others are refused.
    std::vector<AttributeRow> attributes;
    /// Value nodes: the one attribute that holds the value a pin is given.
    AttributeId valueAttribute = A_UNKNOWN;
};

/// The pin kinds and node-type descriptions (NodeTypeTables.cpp).
std::vector<std::pair<PinId, NodePinType>> pinKindTable();
std::unordered_map<int, NodeTypeDescription> nodeTypeTable();

/// Whether the value is one of the SDK's node types, attribute ids.
bool isNodeType(NodeType type);
bool isAttributeId(AttributeId id);

/// The description of a node type, or null.
const NodeTypeDescription* describeNodeType(NodeType type);
/// The row of the attribute on the node type, or null.
const AttributeRow* findAttribute(const NodeTypeDescription& type, AttributeId id);
/// Whether a value of `type` may be written to the attribute.
bool accepts(const AttributeRow& row, AttributeType type);
/// The kind of a static pin on its node type.
NodePinType pinKind(const PinRow& row);

/// Whether a pin of this kind holds a value node.
bool isValueKind(NodePinType kind);
/// The row of the attribute that holds a value node's value; null for nodes
/// of other types.
const AttributeRow* valueAttributeOf(NodeType type);
/// The value node a configured pin of this kind gets; NT_UNKNOWN for none.
NodeType defaultValueNode(NodePinType kind);
/// The value node `setPinValue` makes for a value of `valueType` on a pin of
/// `kind`; NT_UNKNOWN when no value node of that kind holds such a value.
NodeType valueNodeFor(NodePinType kind, AttributeType valueType);

} // namespace Quorel::Internal
