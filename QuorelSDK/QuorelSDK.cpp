#include "QuorelSDK/QuorelSDK.h"

#include "QuorelSDK/QuorelSDKData.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <unordered_map>

// The enumeration tables are constant-initialised: the compiler builds the
// value-indexed name arrays and the name hash tables from the generated rows,
// so they sit in read-only data, cost nothing when the library loads, and are
// complete even for a static initialiser of another file that runs first.
// The alternative (heap arrays and std::unordered_map filled by a static
// constructor) would allocate some thousand keys at load and leave lookups
// from earlier static initialisers reading empty tables. The build also
// proves at compile time that no name and no value repeats within a table.
//
// Only the render-pass records, which own std::string names, are built at
// run time, once, while the library loads (or earlier on first use).

namespace {

// ---------------------------------------------------------------------------
// Constant tables

constexpr size_t NameLength(const char* name)
{
    size_t length = 0;
    while (name[length] != '\0')
        ++length;
    return length;
}

// FNV-1a over the name's bytes.
constexpr uint64_t NameHash(const char* name, size_t length)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) {
        hash ^= static_cast<unsigned char>(name[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

constexpr bool SameName(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return false;
    for (size_t i = 0; i < aLength; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// A power of two at least twice the row count keeps probe chains short.
constexpr size_t SlotCountFor(size_t rows)
{
    size_t slots = 1;
    while (slots < 2 * rows)
        slots *= 2;
    return slots;
}

struct NameSlot
{
    const char* name;
    uint32_t length;
    int value;
};

// Open-addressing hash table from name to value, filled at compile time.
template <size_t SlotCount>
struct NameMap
{
    static_assert((SlotCount & (SlotCount - 1)) == 0, "slot count must be a power of two");

    NameSlot slots[SlotCount] = {};

    // False when the name is there already.
    constexpr bool Insert(const char* name, int value)
    {
        const size_t length = NameLength(name);
        size_t index = NameHash(name, length) & (SlotCount - 1);
        while (slots[index].name != nullptr) {
            if (SameName(slots[index].name, slots[index].length, name, length))
                return false;
            index = (index + 1) & (SlotCount - 1);
        }
        slots[index] = NameSlot{name, static_cast<uint32_t>(length), value};
        return true;
    }

    int Find(const char* name, size_t length) const
    {
        size_t index = NameHash(name, length) & (SlotCount - 1);
        while (slots[index].name != nullptr) {
            const NameSlot& slot = slots[index];
            if (slot.length == length && std::memcmp(slot.name, name, length) == 0)
                return slot.value;
            index = (index + 1) & (SlotCount - 1);
        }
        return 0;
    }

    int Find(const std::string& name) const { return Find(name.data(), name.size()); }
};

// One enumeration's names: an array indexed by value (null where a value
// has no name) and the map back from name to value.
template <size_t Size, size_t SlotCount>
struct NameTable
{
    const char* names[Size] = {};
    NameMap<SlotCount> values;
    bool valid = true;

    const char* Name(int value) const;
};

template <size_t Size, typename Row, size_t Rows>
constexpr NameTable<Size, SlotCountFor(Rows)> BuildTable(const Row (&rows)[Rows], const char* const Row::*field)
{
    NameTable<Size, SlotCountFor(Rows)> table;
    for (const Row& row : rows) {
        const char* name = row.*field;
        if (row.value < 0 || static_cast<size_t>(row.value) >= Size || table.names[row.value] != nullptr) {
            table.valid = false;
            continue;
        }
        table.names[row.value] = name;
        table.valid = table.values.Insert(name, row.value) && table.valid;
    }
    return table;
}

using QuorelSDKRows::attributeIds;
using QuorelSDKRows::attributeTypes;
using QuorelSDKRows::graphTypes;
using QuorelSDKRows::nodeTypes;
using QuorelSDKRows::pinIds;
using QuorelSDKRows::pinTypes;

static_assert(std::size(attributeTypes) == 16 && std::size(pinTypes) == 44 && std::size(graphTypes) == 9 &&
                  std::size(nodeTypes) == 559 && std::size(attributeIds) == 456 && std::size(pinIds) == 969,
              "vocabulary row counts");

constexpr auto attributeTypeTable = BuildTable<256>(attributeTypes, &QuorelNameRow::name);
constexpr auto pinTypeTable = BuildTable<256>(pinTypes, &QuorelNameRow::name);
constexpr auto graphTypeTable = BuildTable<256>(graphTypes, &QuorelNameRow::name);
constexpr auto nodeTypeTable = BuildTable<65536>(nodeTypes, &QuorelNameRow::name);
constexpr auto attributeIdTable = BuildTable<4096>(attributeIds, &QuorelShortNameRow::name);
constexpr auto attributeShortNameTable = BuildTable<4096>(attributeIds, &QuorelShortNameRow::shortName);
constexpr auto pinIdTable = BuildTable<4096>(pinIds, &QuorelShortNameRow::name);
constexpr auto pinShortNameTable = BuildTable<4096>(pinIds, &QuorelShortNameRow::shortName);
// The SDK names no built-in graph: every entry stays null.
constexpr const char* builtinGraphNames[256] = {};

static_assert(attributeTypeTable.valid && pinTypeTable.valid && graphTypeTable.valid && nodeTypeTable.valid &&
                  attributeIdTable.valid && attributeShortNameTable.valid && pinIdTable.valid &&
                  pinShortNameTable.valid,
              "a vocabulary table repeats a name or a value, or a value lies outside its table");

// Short names: a name that is not found (or is the unknown entry's) and
// holds underscores is tried once more with blanks for the underscores, so
// callers can write "falloff index" as falloff_index.
template <typename Table>
int FindShortName(const Table& table, const std::string& name)
{
    const int value = table.values.Find(name);
    if (value != 0 || name.find('_') == std::string::npos)
        return value;
    std::string blanks(name);
    for (char& c : blanks) {
        if (c == '_')
            c = ' ';
    }
    return table.values.Find(blanks);
}

// ---------------------------------------------------------------------------
// Render-pass records

class QuorelSDKData final
{
public:
    // Registers the aliases, then the records.
    QuorelSDKData();

    // The value-to-name primitive of every value lookup.
    static const char* DecodeId(int id, int size, const char* const* names);

    Quorel::RenderPassId RenderPassId(const std::string& name) const;
    const QuorelRenderPassInfo* RenderPassInfo(Quorel::RenderPassId id) const;
    const QuorelRenderPassInfo* RenderPassInfo(const std::string& name) const;
    Quorel::PinId RenderPassIdToPinId(Quorel::RenderPassId id) const;

private:
    // The first registration of a normalised name, and of a pass id, wins.
    void AddRenderPassName(Quorel::RenderPassId id, std::string name);
    void AddRenderPass(Quorel::RenderPassId id, std::string name, Quorel::PinId pinId, Quorel::NodeType nodeType,
                       int subType, Quorel::ImageType imageType);
    void AddRenderPass(Quorel::RenderPassId id, std::string name, Quorel::NodeType nodeType, int subType,
                       Quorel::ImageType imageType);
    void AddRenderPass(Quorel::RenderPassId id, Quorel::PinId pinId, Quorel::NodeType nodeType, int subType,
                       Quorel::ImageType imageType);

    std::unordered_map<std::string, Quorel::RenderPassId> _renderPassNames;
    std::unordered_map<Quorel::RenderPassId, Quorel::PinId> _renderPassPins;
    // Held by value; the addresses handed out stay valid for the tables' life.
    std::unordered_map<Quorel::RenderPassId, QuorelRenderPassInfo> _renderPassRecords;
};

// Lookups run on several sync threads at once: each thread formats its
// fallback texts into its own buffers.
thread_local char outOfRangeText[256];
thread_local char unknownIdText[256];

const char* QuorelSDKData::DecodeId(int id, int size, const char* const* names)
{
    if (id < 0 || id >= size) {
        std::snprintf(outOfRangeText, sizeof(outOfRangeText), "***Out of range: %d", id);
        return outOfRangeText;
    }
    if (names[id] == nullptr) {
        std::snprintf(unknownIdText, sizeof(unknownIdText), "***Unknown: %d", id);
        return unknownIdText;
    }
    return names[id];
}

template <size_t Size, size_t SlotCount>
const char* NameTable<Size, SlotCount>::Name(int value) const
{
    return QuorelSDKData::DecodeId(value, static_cast<int>(Size), names);
}

QuorelSDKData::QuorelSDKData()
{
    for (const QuorelRenderPassAliasRow& alias : QuorelSDKRows::renderPassAliases)
        AddRenderPassName(alias.renderPassId, alias.alias);
    for (const QuorelRenderPassRow& row : QuorelSDKRows::renderPasses) {
        switch (row.form) {
        case QuorelRenderPassForm::ByName:
            AddRenderPass(row.renderPassId, row.name, row.nodeType, row.subType, row.imageType);
            break;
        case QuorelRenderPassForm::ByNameAndPin:
            AddRenderPass(row.renderPassId, row.name, row.pinId, row.nodeType, row.subType, row.imageType);
            break;
        case QuorelRenderPassForm::ByPin:
            AddRenderPass(row.renderPassId, row.pinId, row.nodeType, row.subType, row.imageType);
            break;
        }
    }
}

void QuorelSDKData::AddRenderPassName(Quorel::RenderPassId id, std::string name)
{
    _renderPassNames.emplace(QuorelSDK::StringToPassName(name), id);
}

void QuorelSDKData::AddRenderPass(Quorel::RenderPassId id, std::string name, Quorel::PinId pinId,
                                  Quorel::NodeType nodeType, int subType, Quorel::ImageType imageType)
{
    AddRenderPassName(id, name);
    _renderPassRecords.emplace(id, QuorelRenderPassInfo{std::move(name), id, pinId, nodeType, subType, imageType});
}

void QuorelSDKData::AddRenderPass(Quorel::RenderPassId id, std::string name, Quorel::NodeType nodeType,
                                  int subType, Quorel::ImageType imageType)
{
    AddRenderPass(id, std::move(name), Quorel::P_UNKNOWN, nodeType, subType, imageType);
}

void QuorelSDKData::AddRenderPass(Quorel::RenderPassId id, Quorel::PinId pinId, Quorel::NodeType nodeType,
                                  int subType, Quorel::ImageType imageType)
{
    if (pinId == Quorel::P_UNKNOWN && nodeType == Quorel::NT_UNKNOWN)
        return;
    _renderPassPins.emplace(id, pinId);
    AddRenderPass(id, pinShortNameTable.Name(pinId), pinId, nodeType, subType, imageType);
}

Quorel::RenderPassId QuorelSDKData::RenderPassId(const std::string& name) const
{
    const auto found = _renderPassNames.find(QuorelSDK::StringToPassName(name));
    return found != _renderPassNames.end() ? found->second : QuorelSDK::NoRenderPass;
}

const QuorelRenderPassInfo* QuorelSDKData::RenderPassInfo(Quorel::RenderPassId id) const
{
    if (id == QuorelSDK::NoRenderPass)
        return nullptr;
    const auto found = _renderPassRecords.find(id);
    return found != _renderPassRecords.end() ? &found->second : nullptr;
}

const QuorelRenderPassInfo* QuorelSDKData::RenderPassInfo(const std::string& name) const
{
    return RenderPassInfo(RenderPassId(name));
}

Quorel::PinId QuorelSDKData::RenderPassIdToPinId(Quorel::RenderPassId id) const
{
    const auto found = _renderPassPins.find(id);
    return found != _renderPassPins.end() ? found->second : Quorel::P_UNKNOWN;
}

// Built on first use, which a static initialiser of another file may be.
const QuorelSDKData& Data()
{
    static const QuorelSDKData data;
    return data;
}

// Otherwise the records are built while the library loads.
[[maybe_unused]] const QuorelSDKData& quorelSDKData = Data();

} // namespace

namespace QuorelSDK {

const char* AttributeType(Quorel::AttributeType type)
{
    return attributeTypeTable.Name(type);
}

Quorel::AttributeType AttributeType(const std::string& name)
{
    return static_cast<Quorel::AttributeType>(attributeTypeTable.values.Find(name));
}

const char* PinType(Quorel::NodePinType type)
{
    return pinTypeTable.Name(type);
}

Quorel::NodePinType PinType(const std::string& name)
{
    return static_cast<Quorel::NodePinType>(pinTypeTable.values.Find(name));
}

const char* NodeGraphType(Quorel::NodeGraphType type)
{
    return graphTypeTable.Name(type);
}

Quorel::NodeGraphType NodeGraphType(const std::string& name)
{
    return static_cast<Quorel::NodeGraphType>(graphTypeTable.values.Find(name));
}

const char* NodeType(Quorel::NodeType type)
{
    return nodeTypeTable.Name(type);
}

Quorel::NodeType NodeType(const std::string& name)
{
    return static_cast<Quorel::NodeType>(nodeTypeTable.values.Find(name));
}

const char* AttributeId(Quorel::AttributeId id)
{
    return attributeIdTable.Name(id);
}

Quorel::AttributeId AttributeId(const std::string& name)
{
    return static_cast<Quorel::AttributeId>(attributeIdTable.values.Find(name));
}

const char* AttributeIdName(Quorel::AttributeId id)
{
    return attributeShortNameTable.Name(id);
}

Quorel::AttributeId AttributeIdName(const std::string& name)
{
    return static_cast<Quorel::AttributeId>(FindShortName(attributeShortNameTable, name));
}

const char* PinId(Quorel::PinId id)
{
    return pinIdTable.Name(id);
}

Quorel::PinId PinId(const std::string& name)
{
    return static_cast<Quorel::PinId>(pinIdTable.values.Find(name));
}

const char* PinIdName(Quorel::PinId id)
{
    return pinShortNameTable.Name(id);
}

Quorel::PinId PinIdName(const std::string& name)
{
    return static_cast<Quorel::PinId>(FindShortName(pinShortNameTable, name));
}

const char* BuiltinGraphId(int id)
{
    return QuorelSDKData::DecodeId(id, static_cast<int>(std::size(builtinGraphNames)), builtinGraphNames);
}

std::string StringToPassName(const std::string& name)
{
    // Byte tests, not the locale: the result must not depend on the host.
    std::string result;
    result.reserve(name.size());
    for (const char c : name) {
        if (c >= 'A' && c <= 'Z')
            result.push_back(static_cast<char>(c - 'A' + 'a'));
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            result.push_back(c);
    }
    static constexpr char prefix[] = "renderpass";
    constexpr size_t prefixLength = sizeof(prefix) - 1;
    if (result.compare(0, prefixLength, prefix) == 0)
        result.erase(0, prefixLength);
    return result;
}

Quorel::RenderPassId RenderPassId(const std::string& name)
{
    return Data().RenderPassId(name);
}

const QuorelRenderPassInfo* RenderPassInfo(Quorel::RenderPassId id)
{
    return Data().RenderPassInfo(id);
}

const QuorelRenderPassInfo* RenderPassInfo(const std::string& name)
{
    return Data().RenderPassInfo(name);
}

Quorel::PinId RenderPassIdToPinId(Quorel::RenderPassId id)
{
    return Data().RenderPassIdToPinId(id);
}

uint32_t QuorelAttributeSize(const void* data, Quorel::AttributeType type, unsigned int count)
{
    // 64-bit arithmetic: a count near the 32-bit limit must not wrap into a
    // small size that callers would trust.
    uint64_t size = 0;
    switch (type) {
    case Quorel::AT_BOOL:
    case Quorel::AT_BYTE:
        size = count;
        break;
    case Quorel::AT_INT:
    case Quorel::AT_FLOAT:
        size = 4ull * count;
        break;
    case Quorel::AT_INT2:
    case Quorel::AT_FLOAT2:
    case Quorel::AT_LONG:
        size = 8ull * count;
        break;
    case Quorel::AT_INT3:
    case Quorel::AT_FLOAT3:
        size = 12ull * count;
        break;
    case Quorel::AT_INT4:
    case Quorel::AT_FLOAT4:
    case Quorel::AT_LONG2:
        size = 16ull * count;
        break;
    case Quorel::AT_MATRIX:
        size = 48ull * count;
        break;
    case Quorel::AT_STRING:
    case Quorel::AT_FILENAME: {
        if (count == 0)
            return 0;
        if (data == nullptr)
            return 0;
        const char* text = static_cast<const char*>(data);
        for (unsigned int i = 0; i < count; ++i) {
            const size_t length = std::strlen(text);
            size += length + 1;
            text += length + 1;
        }
        break;
    }
    default:
        return 0;
    }
    size = (size + 3) & ~uint64_t(3);
    return size <= UINT32_MAX ? static_cast<uint32_t>(size) : 0;
}

} // namespace QuorelSDK
