#include "NodeTables.h"
#include "PinShortNames.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace Quorel::Internal {
namespace {

#define QUOREL_PIN_ROW(id, shortName) {id, PT_UNKNOWN, shortName},
const PinDescription kPinNames[] = {QUOREL_PIN_SHORT_NAMES(QUOREL_PIN_ROW)};
#undef QUOREL_PIN_ROW

// The enumerations' values, ascending as the lists are.
#define QUOREL_VALUE(name, value) value,
const int kNodeTypes[] = {QUOREL_NODE_TYPES(QUOREL_VALUE)};
const int kAttributeIds[] = {QUOREL_ATTRIBUTE_IDS(QUOREL_VALUE)};
#undef QUOREL_VALUE

struct Tables
{
    std::vector<PinDescription> pins;
    std::unordered_map<int, const PinDescription*> pinsById;
    std::unordered_map<std::string, const PinDescription*> pinsByName;
    std::unordered_map<int, NodeTypeDescription> nodeTypes = nodeTypeTable();

    Tables() : pins(std::begin(kPinNames), std::end(kPinNames))
    {
        std::unordered_map<int, NodePinType> kinds;
        for (const auto& [id, kind] : pinKindTable())
            kinds.emplace(id, kind);
        for (PinDescription& pin : pins) {
            if (pin.id == P_UNKNOWN)
                continue;
            auto kind = kinds.find(pin.id);
            if (kind != kinds.end())
                pin.kind = kind->second;
            pinsById.emplace(pin.id, &pin);
            pinsByName.emplace(pin.name, &pin);
        }
    }
};

const Tables& tables()
{
    static const Tables instance;
    return instance;
}

bool inFamily(AttributeType type, AttributeType first, AttributeType last)
{
    return type >= first && type <= last;
}

} // namespace

const PinDescription* describePin(PinId id)
{
    auto it = tables().pinsById.find(id);
    return it == tables().pinsById.end() ? nullptr : it->second;
}

const PinDescription* describePin(const char* shortName)
{
    if (!shortName)
        return nullptr;
    auto it = tables().pinsByName.find(shortName);
    return it == tables().pinsByName.end() ? nullptr : it->second;
}

bool isNodeType(NodeType type)
{
    return std::binary_search(std::begin(kNodeTypes), std::end(kNodeTypes), int(type));
}

bool isAttributeId(AttributeId id)
{
    return std::binary_search(std::begin(kAttributeIds), std::end(kAttributeIds), int(id));
}

const NodeTypeDescription* describeNodeType(NodeType type)
{
    auto it = tables().nodeTypes.find(type);
    return it == tables().nodeTypes.end() ? nullptr : &it->second;
}

const AttributeRow* findAttribute(const NodeTypeDescription& type, AttributeId id)
{
    for (const AttributeRow& row : type.attributes)
        if (row.id == id)
            return &row;
    return nullptr;
}

bool accepts(const AttributeRow& row, AttributeType type)
{
    const auto isText = [](AttributeType t) { return t == AT_STRING || t == AT_FILENAME; };
    if (type == row.type || (isText(type) && isText(row.type)))
        return true;
    if (row.widths <= 1 || type < row.type || type >= row.type + row.widths)
        return false;
    // Wider vectors of the same element only.
    return (inFamily(row.type, AT_INT, AT_INT4) && inFamily(type, AT_INT, AT_INT4)) ||
           (inFamily(row.type, AT_FLOAT, AT_FLOAT4) && inFamily(type, AT_FLOAT, AT_FLOAT4));
}

NodePinType pinKind(const PinRow& row)
{
    if (row.kind != PT_UNKNOWN)
        return row.kind;
    const PinDescription* pin = describePin(row.id);
    return pin ? pin->kind : PT_UNKNOWN;
}

bool isValueKind(NodePinType kind)
{
    switch (kind) {
    case PT_UNKNOWN:
    case PT_BOOL:
    case PT_INT:
    case PT_FLOAT:
    case PT_ENUM:
    case PT_STRING:
    case PT_BIT_MASK:
    case PT_TEXTURE:
    case PT_TRANSFORM:
        return true;
    default:
        return false;
    }
}

const AttributeRow* valueAttributeOf(NodeType type)
{
    const NodeTypeDescription* description = describeNodeType(type);
    if (!description || description->valueAttribute == A_UNKNOWN)
        return nullptr;
    return findAttribute(*description, description->valueAttribute);
}

NodeType defaultValueNode(NodePinType kind)
{
    switch (kind) {
    case PT_BOOL: return NT_BOOL;
    case PT_INT: return NT_INT;
    case PT_FLOAT: return NT_FLOAT;
    case PT_ENUM: return NT_ENUM;
    case PT_STRING: return NT_STRING;
    case PT_BIT_MASK: return NT_BIT_MASK;
    case PT_TEXTURE: return NT_TEX_RGB;
    case PT_TRANSFORM: return NT_TRANSFORM_VALUE;
    default: return NT_UNKNOWN;
    }
}

NodeType valueNodeFor(NodePinType kind, AttributeType valueType)
{
    // The value nodes a pin of each kind may hold, in order of preference.
    static constexpr NodeType kTextureValues[] = {NT_TEX_RGB, NT_TEX_FLOAT};
    static constexpr NodeType kAnyValues[] = {NT_BOOL, NT_INT, NT_FLOAT, NT_STRING, NT_TRANSFORM_VALUE};
    const NodeType kindValue[] = {defaultValueNode(kind)};
    const NodeType* first = kindValue;
    const NodeType* last = kindValue + 1;
    if (kind == PT_TEXTURE)
        first = std::begin(kTextureValues), last = std::end(kTextureValues);
    else if (kind == PT_UNKNOWN)
        first = std::begin(kAnyValues), last = std::end(kAnyValues);
    for (const NodeType* candidate = first; candidate != last; ++candidate) {
        const AttributeRow* row = valueAttributeOf(*candidate);
        if (row && accepts(*row, valueType))
            return *candidate;
    }
    return NT_UNKNOWN;
}

} // namespace Quorel::Internal
