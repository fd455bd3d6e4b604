#pragma once

#include "Quorel/QuorelEnums.h"

#include <cstdint>
#include <utility>
#include <vector>

// What the SDK knows about pin ids and node types: each pin id's short name
// (all of them) and kind (those the node types here use), and per node type its static pins (with the node each gets
// when pins are configured), the attribute that drives its dynamic pins and,
// optionally, its fixed attribute list. A node type without a description
// takes pins and attributes on first use.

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

struct PinRow
{
    PinId id;
    /// The node the pin gets when pins are configured; NT_UNKNOWN gives a
    /// value pin its value node and leaves other pins empty.
    NodeType defaultNode = NT_UNKNOWN;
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

struct NodeTypeDescription
{
    std::vector<PinRow> pins;
    DynamicPins dynamic;
    /// Fixed attribute list with declared types; empty: every attribute.
    std::vector<std::pair<AttributeId, AttributeType>> attributes;
};

/// Whether the value is one of the SDK's node types, attribute ids.
bool isNodeType(NodeType type);
bool isAttributeId(AttributeId id);

/// The description of a node type, or null.
const NodeTypeDescription* describeNodeType(NodeType type);

/// Whether a pin of this kind holds a value node.
bool isValueKind(NodePinType kind);
/// Whether nodes of this type hold a pin's value (in A_VALUE).
bool isValueNodeType(NodeType type);
/// The value node a configured pin of this kind gets; NT_UNKNOWN for none.
NodeType defaultValueNode(NodePinType kind);
/// The value node `setPinValue` makes for a value of `valueType` on a pin of
/// `kind` that holds no value node yet.
NodeType valueNodeFor(NodePinType kind, AttributeType valueType);

} // namespace Quorel::Internal
