/*
 * Records a network of renderer nodes as prototypes and later turns them into live Quorel nodes.
 * The tree owns the prototypes and finds them by path; each one keeps the raw bytes of its values
 * in a single data block, with small records giving type, count, offset and size, plus links to
 * the prototypes that read its output. Callers add nodes, fill in values and link outputs, then
 * BuildNodes makes the nodes and connects them in a second pass. A prototype's index is also its
 * slot in the NodeList, which owns the live nodes. Hash and equality work on the recorded content,
 * so two trees can be compared without building either.
 */
#include "QuorelOutputScene/OutputSceneNodeTree.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelSDK/QuorelSDK.h"
#include "QuorelSDK/QuorelSession.h"
#include "Scene/SceneUDIM.h"

#include "HydraDelegate/HdQuorelLog.h"

#include "Quorel/ApiImageTypes.h"
#include "Quorel/ApiNodeGraph.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>

using Quorel::ApiNode;
using Quorel::ApiValue;
using QuorelVec::Vec2;
using QuorelVec::Vec3;
using QuorelVec::Vec4;

// AddHashBytes and SameRecords take whole records as raw bytes, so padding with unset content
// would make equal records look different. A record that changes size stops the build here; check
// its padding before changing the number.
static_assert(sizeof(OutputSceneNodePrototype::QuorelValuePrototype) == 16, "value records hash as 16 bytes");
static_assert(sizeof(OutputSceneNodePrototype::QuorelDynamicPrototype) == 16, "dynamic records hash as 16 bytes");

namespace {

// The largest id is 4095. AddValue turns away larger ones, because 4096 cut to 12 bits would be
// kept as id 0.
constexpr uint32_t kMaxId = 0xFFF; // pin and attribute ids hold 12 bits

// Copies the bytes out instead of casting the pointer, because values lie in the data block at
// offsets that need not suit the alignment of T. T must be trivially copyable, and data must hold
// at least sizeof(T) bytes.
template <class T>
T Read(void const* data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

// Bools arrive as bytes; any non-zero byte is true.
bool ReadBool(void const* data) { return *static_cast<unsigned char const*>(data) != 0; }

// The bytes must end in a NUL, which the stored texts keep: ValueOwnBytes counts the terminator
// in.
char const* Text(void const* data) { return static_cast<char const*>(data); }

std::string TypeName(Quorel::AttributeType type) { return QuorelSDK::AttributeType(type); }

// Gives null both for an index past the end and for a slot whose prototype made no node, so
// callers need just one null test.
ApiNode* NodeAt(NodeList const& list, size_t index)
{
    return index < list.nodes.size() ? list.nodes[index] : nullptr;
}

// The common guard of the public write functions: a node, a value and a running SDK are all needed
// before any call on the node.
bool Writable(ApiNode* node, void const* data)
{
    return node != nullptr && data != nullptr && QuorelSession::QuorelSDKStarted();
}

// Reads a decimal number after `prefix` as "%d" would; false without one.
bool NumberAfter(std::string const& text, char const* prefix, long& number)
{
    // The number may be followed by other text, since strtol stops at the first non-digit:
    // "Material_2_mask" after "Material_" gives 2. Leading spaces and a sign are accepted too, so
    // callers check the range themselves.
    const size_t length = std::strlen(prefix);
    if (text.compare(0, length, prefix) != 0) return false;
    char const* digits = text.c_str() + length;
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it on success, so an old error would
    // otherwise be taken for a failure of this call.
    errno = 0;
    number = std::strtol(digits, &end, 10);
    // If end has not moved, no digit was read, as with "node" alone.
    return end != digits && errno == 0;
}

// Names the node after the file (the text after its last '/').
void NameAfterFile(ApiNode* node, std::string const& file)
{
    node->setName(fileNameFromFilePath(file).c_str());
}

// Splits a package path, names the node after its file and sets the package
// on nodes that have one; returns the file part.
std::string TakeFilePath(ApiNode* node, char const* text)
{
    std::string file;
    std::string package;
    ApiFilePathFromString(text, file, package);
    NameAfterFile(node, file);
    // The package is set without evaluating; the file name that the caller writes next carries the
    // caller's own evaluate choice.
    if (!package.empty() && node->hasAttr(Quorel::A_PACKAGE)) node->set(Quorel::A_PACKAGE, package.c_str(), false);
    return file;
}

// The value of a dynamic pin; none for types a pin cannot hold.
std::optional<ApiValue> DynamicPinValue(Quorel::AttributeType type, void const* data, std::string& file,
                                        std::string& package)
{
    // For a file name, the path is built from the characters of file and package. Both strings
    // belong to the caller, so they are still alive when the returned value is written to the pin.
    switch (type) {
    case Quorel::AT_BOOL: return ApiValue(ReadBool(data));
    case Quorel::AT_INT: return ApiValue(Read<int>(data));
    case Quorel::AT_INT2: return ApiValue(Read<Vec2<int>>(data));
    case Quorel::AT_INT3: return ApiValue(Read<Vec3<int>>(data));
    case Quorel::AT_FLOAT: return ApiValue(Read<float>(data));
    case Quorel::AT_FLOAT2: return ApiValue(Read<Vec2<float>>(data));
    case Quorel::AT_FLOAT3: return ApiValue(Read<Vec3<float>>(data));
    case Quorel::AT_STRING: return ApiValue(Text(data));
    case Quorel::AT_FILENAME: return ApiValue(ApiFilePathFromString(Text(data), file, package));
    case Quorel::AT_MATRIX: return ApiValue(Read<QuorelVec::Matrix<float>>(data));
    default: return std::nullopt;
    }
}

// ---- pin writes --------------------------------------------------------------

// A colour component as a byte: clamped to [0, 1] (NaN as 0), times 255, truncated.
int ColorByte(float c)
{
    // Written as a negated comparison because every comparison with NaN is false: NaN lands here
    // and never reaches the cast to int, which would be undefined for it.
    if (!(c > 0.0f)) return 0;
    if (c > 1.0f) return 255;
    // Truncation means that just 1.0 gives 255 at the top: 0.5 gives 127.5 and so 127, and 0.999
    // gives 254.
    return static_cast<int>(c * 255.0f);
}

// alphaFirst sets only the order of the two lookups, not which image is acceptable: if the
// preferred kind is not found under this name, the other kind is returned. Null means that there
// is no scene or that neither lookup found a node.
ApiNode* FindTexture(OutputScene* scene, char const* name, bool alphaFirst)
{
    if (scene == nullptr) return nullptr;
    if (ApiNode* found = scene->FindTextureNode(name, alphaFirst)) return found;
    return scene->FindTextureNode(name, !alphaFirst);
}

// Holds a reference to the name, so the string must outlive the target. Both callers keep it in a
// local or in their own argument until WritePinValue returns.
struct PinTarget {
    std::string const& name; ///< for messages: the short name
    char const* valueTypeSeparator;
    bool alphaFirst; ///< texture lookups try the alpha image first
};

// One value on a pin given by id or by name (`Pin` is either), with the
// internal value node its pin type asks for. Returns whether it was written.
template <class Pin>
bool WritePinValue(OutputScene* scene, ApiNode* node, Pin pin, PinTarget const& target,
                   Quorel::NodePinType pinType, Quorel::AttributeType type, unsigned count, void const* data,
                   bool evaluate)
{
    // A pin takes a single value, so arrays are reported and dropped here; attributes are the ones
    // that accept arrays.
    if (count != 1) {
        PrintOutputLine("Unsupported Quorel node pin: " + target.name + " array value type: " + TypeName(type));
        return false;
    }
    // The internal value node has to exist before setPinValue, which needs something at the pin to
    // hold the value. The evaluate flag goes to the second call alone, so a new node is evaluated,
    // if at all, with its value already in place.
    auto write = [&](Quorel::NodeType internal, ApiValue const& value) {
        node->createInternal(pin, internal, true, false);
        return node->setPinValue(pin, value, evaluate);
    };
    switch (type) {
    case Quorel::AT_BOOL: return write(Quorel::NT_BOOL, ReadBool(data));
    case Quorel::AT_INT: {
        const int value = Read<int>(data);
        // An integer in the scene may stand for a flag, an enum entry or a mask, so the pin's own
        // type picks the node kind. The value 2 on a PT_BOOL pin becomes true, while on a PT_ENUM
        // pin it stays 2.
        switch (pinType) {
        case Quorel::PT_BOOL: return write(Quorel::NT_BOOL, value != 0);
        case Quorel::PT_ENUM: return write(Quorel::NT_ENUM, value);
        case Quorel::PT_BIT_MASK: return write(Quorel::NT_BIT_MASK, value);
        default: return write(Quorel::NT_INT, value);
        }
    }
    case Quorel::AT_INT2: return write(Quorel::NT_INT, Read<Vec2<int>>(data));
    case Quorel::AT_INT3: return write(Quorel::NT_INT, Read<Vec3<int>>(data));
    case Quorel::AT_FLOAT:
        // A texture pin gets a greyscale texture node that holds the number; other pins get a
        // plain float node.
        return write(pinType == Quorel::PT_TEXTURE ? Quorel::NT_TEX_FLOAT : Quorel::NT_FLOAT, Read<float>(data));
    case Quorel::AT_FLOAT2: return write(Quorel::NT_FLOAT, Read<Vec2<float>>(data));
    case Quorel::AT_FLOAT3: {
        const Vec3<float> value = Read<Vec3<float>>(data);
        if (pinType == Quorel::PT_TEXTURE) return write(Quorel::NT_TEX_RGB, value);
        // An integer pin fed with a float colour gets bytes, one per component: (1.0, 0.5, 0.0)
        // becomes (255, 127, 0).
        if (pinType == Quorel::PT_INT)
            return write(Quorel::NT_INT, Vec3<int>(ColorByte(value.x), ColorByte(value.y), ColorByte(value.z)));
        return write(Quorel::NT_FLOAT, value);
    }
    case Quorel::AT_STRING:
        // On a texture pin the text is the name of a texture node in the scene, and that node is
        // copied to the pin. It is not written as a string value.
        if (pinType == Quorel::PT_TEXTURE) {
            if (ApiNode* texture = FindTexture(scene, Text(data), target.alphaFirst))
                return node->copyFrom(pin, texture, evaluate);
            // An unmatched texture name leaves the pin empty, not holding an old image.
            node->connectTo(pin, nullptr, evaluate, false);
            // False although the pin was changed: no value was written to it.
            return false;
        }
        // Enum values may arrive as decimal text. atoi gives 0 for text that does not start with a
        // number.
        if (pinType == Quorel::PT_ENUM) return write(Quorel::NT_ENUM, std::atoi(Text(data)));
        return write(Quorel::NT_STRING, Text(data));
    case Quorel::AT_FILENAME: {
        // file and package are declared here so that the characters the path was built from stay
        // alive until write has returned.
        std::string file;
        std::string package;
        const Quorel::ApiFilePath path = ApiFilePathFromString(Text(data), file, package);
        NameAfterFile(node, file);
        return write(Quorel::NT_STRING, path);
    }
    case Quorel::AT_MATRIX: return write(Quorel::NT_FLOAT, Read<QuorelVec::Matrix<float>>(data));
    default:
        PrintOutputLine("Unsupported Quorel node pin: " + target.name + target.valueTypeSeparator + TypeName(type));
        return false;
    }
}

// A colour-space text on P_COLOR_SPACE: a colour-space node at the pin,
// set to the named space or to the OCIO space of that name.
void WriteColorSpace(ApiNode* node, char const* text, bool evaluate)
{
    static const struct {
        char const* name;
        Quorel::NamedColorSpace space;
    } kNamed[] = {
        {"NAMED_COLOR_SPACE_OTHER", Quorel::NAMED_COLOR_SPACE_OTHER},
        {"NAMED_COLOR_SPACE_SRGB", Quorel::NAMED_COLOR_SPACE_SRGB},
        {"NAMED_COLOR_SPACE_LINEAR_SRGB", Quorel::NAMED_COLOR_SPACE_LINEAR_SRGB},
        {"NAMED_COLOR_SPACE_ACES2065_1", Quorel::NAMED_COLOR_SPACE_ACES2065_1},
        {"NAMED_COLOR_SPACE_ACESCG", Quorel::NAMED_COLOR_SPACE_ACESCG},
        {"NAMED_COLOR_SPACE_XYZ_E", Quorel::NAMED_COLOR_SPACE_XYZ_E},
        {"NAMED_COLOR_SPACE_OCIO", Quorel::NAMED_COLOR_SPACE_OCIO},
    };
    // Set before the internal node is made and evaluated at once, whatever the caller asked for.
    node->set(Quorel::A_INITIAL_COLOR_SPACE_SELECTED, true, true);
    ApiNode* space = node->createInternal(Quorel::P_COLOR_SPACE, Quorel::NT_OCIO_COLOR_SPACE, true, false);
    if (space == nullptr) return;
    // Starts from the OCIO case, which holds when no table entry matches. The text "ACEScg" is not
    // in the table, so it gives NAMED_COLOR_SPACE_OCIO with "ACEScg" as the OCIO name, while
    // "NAMED_COLOR_SPACE_SRGB" gives the sRGB entry and clears the OCIO name.
    int named = Quorel::NAMED_COLOR_SPACE_OCIO;
    char const* ocioName = text;
    for (auto const& entry : kNamed) {
        // The match is exact and depends on case, so a near miss is taken as an OCIO name.
        if (std::strcmp(entry.name, text) == 0) {
            named = entry.space;
            ocioName = "";
            break;
        }
    }
    space->set(Quorel::A_COLOR_SPACE, named, evaluate);
    space->set(Quorel::A_OCIO_COLOR_SPACE_NAME, ocioName, evaluate);
    // With evaluate off, neither set call above has evaluated this internal node, so it is done
    // once here after both attributes are in place.
    if (!evaluate) space->evaluate();
}

// ---- attribute writes -----------------------------------------------------------

// An array of `T`; values the data block holds at 4-byte offsets are copied
// out first when `T` needs wider alignment.
template <class T>
void SetArray(ApiNode* node, Quorel::AttributeId attribute, void const* data, unsigned count, bool evaluate)
{
    // When the address already suits T, the array goes to the node straight from the data block
    // without a copy.
    if (reinterpret_cast<uintptr_t>(data) % alignof(T) == 0) {
        node->set(attribute, static_cast<T const*>(data), count, evaluate);
        return;
    }
    // A plain array rather than std::vector, because std::vector<bool> packs its elements and has
    // no bool pointer to hand over.
    std::unique_ptr<T[]> aligned(new T[count]);
    std::memcpy(aligned.get(), data, sizeof(T) * count);
    node->set(attribute, aligned.get(), count, evaluate);
}

// The texts lie one after another, each with its NUL, so the next one starts at strlen + 1: with
// "ab" and "c" the pointers are at offsets 0 and 3. The pointers lead into data itself, which must
// stay unchanged until the set call returns.
void SetTexts(ApiNode* node, Quorel::AttributeId attribute, void const* data, unsigned count, bool evaluate)
{
    std::vector<char const*> texts(count);
    char const* text = Text(data);
    for (unsigned i = 0; i < count; ++i) {
        texts[i] = text;
        text += std::strlen(text) + 1;
    }
    node->set(attribute, texts.data(), texts.size(), evaluate);
}

// Reports a type it cannot write and leaves the attribute alone. File names in an array are passed
// on as plain texts: unlike a single file name, they are not split into package and file, and the
// node is not named after them.
void SetAttributeArray(ApiNode* node, Quorel::AttributeId attribute, Quorel::AttributeType type, unsigned count,
                       void const* data, bool evaluate)
{
    switch (type) {
    case Quorel::AT_BOOL: return SetArray<bool>(node, attribute, data, count, evaluate);
    case Quorel::AT_INT: return SetArray<int>(node, attribute, data, count, evaluate);
    case Quorel::AT_INT2: return SetArray<Vec2<int>>(node, attribute, data, count, evaluate);
    case Quorel::AT_INT3: return SetArray<Vec3<int>>(node, attribute, data, count, evaluate);
    case Quorel::AT_INT4: return SetArray<Vec4<int>>(node, attribute, data, count, evaluate);
    case Quorel::AT_FLOAT: return SetArray<float>(node, attribute, data, count, evaluate);
    case Quorel::AT_FLOAT2: return SetArray<Vec2<float>>(node, attribute, data, count, evaluate);
    case Quorel::AT_FLOAT3: return SetArray<Vec3<float>>(node, attribute, data, count, evaluate);
    case Quorel::AT_FLOAT4: return SetArray<Vec4<float>>(node, attribute, data, count, evaluate);
    case Quorel::AT_STRING:
    case Quorel::AT_FILENAME: return SetTexts(node, attribute, data, count, evaluate);
    case Quorel::AT_BYTE: return SetArray<uint8_t>(node, attribute, data, count, evaluate);
    case Quorel::AT_MATRIX: return SetArray<QuorelVec::Matrix<float>>(node, attribute, data, count, evaluate);
    case Quorel::AT_LONG: return SetArray<long long>(node, attribute, data, count, evaluate);
    case Quorel::AT_LONG2: return SetArray<Vec2<long long>>(node, attribute, data, count, evaluate);
    default: PrintOutputLine("Unsupported Quorel node attribute array value type: " + TypeName(type));
    }
}

// An NT_TEX_IMAGE_TILES node's file name: the UDIM set's grid and tile
// paths ("" for a tile the set lacks).
void WriteTileSet(ApiNode* node, char const* text, bool evaluate)
{
    // udim is a named local because the tile pointers collected below lead into it; they are used
    // up to the last set call.
    const SceneUDIM udim(TakeFilePath(node, text));
    std::vector<char const*> tiles;
    tiles.reserve(udim.tiles.size());
    for (char const* tile : udim.tiles) tiles.push_back(tile != nullptr ? tile : "");
    // The grid comes from the same tile set as the paths, so its size and the number of file names
    // belong together. This is why WriteValues skips a separately recorded grid size.
    node->set(Quorel::A_GRID_SIZE, Vec2<int>(udim.columns, udim.rows), evaluate);
    node->set(Quorel::A_FILENAME, tiles.data(), tiles.size(), evaluate);
}

// ---- hashing -----------------------------------------------------------------

// Byte equality without a library call for the few words a prototype holds.
bool SameBytes(void const* a, void const* b, size_t size)
{
    // Larger blocks go to memcmp, where the cost of the call no longer matters.
    if (size > 64) return std::memcmp(a, b, size) == 0;
    auto const* x = static_cast<uint8_t const*>(a);
    auto const* y = static_cast<uint8_t const*>(b);
    uint32_t difference = 0;
    // Differences are gathered with OR and tested once at the end, so the loop has no early exit.
    // A size of 10 takes two 4-byte words here and two single bytes below. With size 0 neither
    // pointer is read, so the null data() of an empty vector is fine.
    for (; size >= 4; size -= 4, x += 4, y += 4) difference |= Read<uint32_t>(x) ^ Read<uint32_t>(y);
    for (; size > 0; --size) difference |= uint32_t(*x++ ^ *y++);
    return difference == 0;
}

// Compares raw bytes, so it suits just record types without unset padding. The sizes are compared
// first because SameBytes reads the same length from both sides.
template <class Record>
bool SameRecords(std::vector<Record> const& a, std::vector<Record> const& b)
{
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size() * sizeof(Record));
}

bool SameText(std::string const& a, std::string const& b)
{
    return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// A missing root becomes UINT64_MAX, a number no index in a tree reaches, so "no root" and "root
// at index 0" stay different in hash and comparison.
uint64_t IndexOf(OutputSceneNodePrototype const* prototype)
{
    return prototype != nullptr ? prototype->NodeIndex() : UINT64_MAX;
}

} // namespace

// ---- OutputSceneHashStream ------------------------------------------------------------

void OutputSceneHashStream::AddLarge(void const* data, size_t size)
{
    // The buffered bytes came earlier, so they must enter the hash before the new ones.
    Flush();
    // A block that fills the whole buffer or more is hashed straight from its source. A smaller
    // one fits now that the buffer is empty, and starts the next batch.
    if (size >= kCapacity) {
        m_value.Hash(data, size);
        return;
    }
    std::memcpy(m_buffer, data, size);
    m_used = size;
}

void OutputSceneHashStream::Flush()
{
    if (m_used == 0) return;
    m_value.Hash(m_buffer, m_used);
    m_used = 0;
}

// Takes in what is still buffered; without the flush the last bytes added would be missing from
// the value.
SceneHashValue OutputSceneHashStream::Finish()
{
    Flush();
    return m_value;
}

// ---- value writers ------------------------------------------------------------------

void PrintOutputLine(std::string const& line) { printf2("%s\n", line.c_str()); }

// Tells how many bytes may be read from data, which can be fewer than the size reserved for the
// value. For texts it walks over each one with its NUL: "ab" and "c" give 3 + 2 = 5. Types not
// listed fill their reserved size completely.
uint32_t ValueOwnBytes(void const* data, Quorel::AttributeType type, unsigned count, uint32_t size)
{
    switch (type) {
    case Quorel::AT_BOOL:
    case Quorel::AT_BYTE: return count;
    case Quorel::AT_STRING:
    case Quorel::AT_FILENAME: {
        size_t length = 0;
        for (unsigned i = 0; i < count; ++i) length += std::strlen(Text(data) + length) + 1;
        return static_cast<uint32_t>(length);
    }
    default: return size;
    }
}

Quorel::ApiFilePath ApiFilePathFromString(std::string const& text, std::string& file, std::string& package)
{
    // Splits at the first separator, so a further one stays in the file part. Without a separator
    // the package is empty and the whole text is the file.
    const size_t separator = text.find(PACKAGE_SEPARATOR);
    if (separator == std::string::npos) {
        package.clear();
        file = text;
    } else {
        package = text.substr(0, separator);
        file = text.substr(separator + std::strlen(PACKAGE_SEPARATOR));
    }
    return Quorel::ApiFilePath(package.c_str(), file.c_str());
}

// Only '/' counts as a separator. "maps/wood.png" gives "wood.png", a path without '/' comes back
// whole, and one that ends in '/' gives an empty name.
std::string fileNameFromFilePath(std::string const& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writes one value to a pin known by id. A colour-space text is handled first because it needs a
// node of its own kind instead of a string value. If the node has no pin with this id, the id's
// name is tried through BuildNodePinName, since some nodes list their pins by name alone.
void BuildNodePin(OutputScene* scene, ApiNode* node, Quorel::PinId pin, Quorel::AttributeType type, unsigned count,
                  void const* data, bool evaluate)
{
    if (!Writable(node, data) || pin == Quorel::P_UNKNOWN || type == Quorel::AT_UNKNOWN) return;
    if (pin == Quorel::P_COLOR_SPACE && type == Quorel::AT_STRING && count == 1) {
        WriteColorSpace(node, Text(data), evaluate);
        return;
    }
    const std::string name = QuorelSDK::PinIdName(pin);
    const Quorel::NodePinType pinType = node->pinType(pin);
    if (pinType == Quorel::PT_UNKNOWN) {
        BuildNodePinName(scene, node, name, type, count, data, evaluate);
        return;
    }
    // Only the alpha channel pin looks for the alpha image of a texture first.
    const PinTarget target{name, "  value type: ", pin == Quorel::P_ALPHA_CHANNEL};
    WritePinValue(scene, node, pin, target, pinType, type, count, data, evaluate);
}

bool BuildNodePinName(OutputScene* scene, ApiNode* node, std::string const& pinName, Quorel::AttributeType type,
                      unsigned count, void const* data, bool evaluate)
{
    if (!Writable(node, data) || pinName.empty()) return false;
    std::string name = pinName;
    // Scene names may use '_' where the renderer's pin names have spaces: "base_color" is looked
    // up as it stands, then as "base color". If neither is found, the value is reported and
    // dropped.
    if (node->findPin(name.c_str()) == ApiNode::NO_PIN && name.find('_') != std::string::npos) {
        std::replace(name.begin(), name.end(), '_', ' ');
        if (node->findPin(name.c_str()) == ApiNode::NO_PIN) {
            PrintOutputLine("Unsupported Quorel node pin: " + pinName + " value type: " + TypeName(type));
            return false;
        }
    }
    // A name without '_' the node does not list yet goes ahead: nodes made
    // from code (OSL) open their pins when first written.
    const Quorel::NodePinType pinType = node->pinType(name.c_str());
    // Keeps the name the caller gave, so that messages show it before '_' was replaced.
    const PinTarget target{pinName, " value type: ", false};
    return WritePinValue(scene, node, name.c_str(), target, pinType, type, count, data, evaluate);
}

// Writes one value or an array to an attribute, and does nothing when the node lacks the
// attribute. A single value goes out in its recorded type, except for a text on an integer
// attribute, which is read as a decimal number, and a file name, which also names the node and
// sets its package.
void BuildNodeAttribute(ApiNode* node, Quorel::AttributeId attribute, Quorel::AttributeType type, unsigned count,
                        void const* data, bool evaluate)
{
    if (!Writable(node, data) || attribute == Quorel::A_UNKNOWN || !node->hasAttr(attribute)) return;
    if (count != 1) {
        SetAttributeArray(node, attribute, type, count, data, evaluate);
        return;
    }
    switch (type) {
    case Quorel::AT_BOOL: node->set(attribute, ReadBool(data), evaluate); return;
    case Quorel::AT_INT: node->set(attribute, Read<int>(data), evaluate); return;
    case Quorel::AT_INT2: node->set(attribute, Read<Vec2<int>>(data), evaluate); return;
    case Quorel::AT_INT3: node->set(attribute, Read<Vec3<int>>(data), evaluate); return;
    case Quorel::AT_INT4: node->set(attribute, Read<Vec4<int>>(data), evaluate); return;
    case Quorel::AT_FLOAT: node->set(attribute, Read<float>(data), evaluate); return;
    case Quorel::AT_FLOAT2: node->set(attribute, Read<Vec2<float>>(data), evaluate); return;
    case Quorel::AT_FLOAT3: node->set(attribute, Read<Vec3<float>>(data), evaluate); return;
    case Quorel::AT_FLOAT4: node->set(attribute, Read<Vec4<float>>(data), evaluate); return;
    case Quorel::AT_MATRIX: node->set(attribute, Read<QuorelVec::Matrix<float>>(data), evaluate); return;
    case Quorel::AT_LONG: node->set(attribute, Read<long long>(data), evaluate); return;
    case Quorel::AT_LONG2: node->set(attribute, Read<Vec2<long long>>(data), evaluate); return;
    case Quorel::AT_STRING:
        if (node->attrType(attribute) == Quorel::AT_INT)
            node->set(attribute, std::atoi(Text(data)), evaluate);
        else
            node->set(attribute, Text(data), evaluate);
        return;
    // TakeFilePath runs before the set call, so the package is on the node by the time the file
    // name may be evaluated.
    case Quorel::AT_FILENAME: node->set(attribute, TakeFilePath(node, Text(data)).c_str(), evaluate); return;
    default: PrintOutputLine("Unsupported Quorel node attribute value type: " + TypeName(type));
    }
}

// ---- NodeList -------------------------------------------------------------------------

namespace {

// Slots may be null, because prototypes that make no node leave theirs empty. The vector is
// emptied in either case, so a second call finds nothing to destroy.
void DestroyNodes(std::vector<ApiNode*>& nodes)
{
    // Without the SDK there is nothing to destroy them with, and no node can
    // have been made.
    if (QuorelSession::QuorelSDKStarted()) {
        for (ApiNode* node : nodes)
            if (node != nullptr) node->destroy();
    }
    nodes.clear();
}

} // namespace

// The list owns its nodes, so it has to go while the SDK is still running for them to be
// destroyed.
NodeList::~NodeList() { DestroyNodes(nodes); }

// The explicit clear makes sure the source holds no pointers, because its destructor would destroy
// nodes that now belong here.
NodeList::NodeList(NodeList&& other) noexcept : nodes(std::move(other.nodes)) { other.nodes.clear(); }

NodeList& NodeList::operator=(NodeList&& other) noexcept
{
    // Without this test, assigning a list to itself would destroy the nodes it is meant to keep.
    if (this != &other) {
        DestroyNodes(nodes);
        nodes = std::move(other.nodes);
        other.nodes.clear();
    }
    return *this;
}

// ---- OutputSceneNodePrototype ------------------------------------------------------------

OutputSceneNodePrototype::OutputSceneNodePrototype(size_t index, std::string const& path, Quorel::NodeType type,
                                                   bool evaluate)
    : m_nodeType(type), m_evaluate(evaluate), m_index(index), m_name(fileNameFromFilePath(path)), m_path(path)
{
}

// A prototype known by type name alone, such as a switch. Its node type stays NT_UNKNOWN, so
// BuildNode makes no renderer node for it and ConnectLink looks at the type name instead.
OutputSceneNodePrototype::OutputSceneNodePrototype(size_t index, std::string const& path,
                                                   std::string const& typeName, bool evaluate)
    : m_nodeType(Quorel::NT_UNKNOWN), m_evaluate(evaluate), m_index(index), m_typeName(typeName),
      m_name(fileNameFromFilePath(path)), m_path(path)
{
}

// The size reserved in the data block, as opposed to ValueOwnBytes, which gives the part that may
// be read from the source.
unsigned OutputSceneNodePrototype::DataSize(void const* data, Quorel::AttributeType type, unsigned count)
{
    return QuorelSDK::QuorelAttributeSize(data, type, count);
}

// Adds the bytes at the end of the block and reports where they went. On failure it leaves offset
// and size alone and the block unchanged, so callers simply drop their record.
bool OutputSceneNodePrototype::AppendData(void const* data, Quorel::AttributeType type, unsigned count,
                                          uint32_t& offset, uint32_t& size)
{
    if (data == nullptr || type == Quorel::AT_UNKNOWN || count == 0) return false;
    const uint32_t bytes = DataSize(data, type, count);
    // Offsets are 32 bits wide, so the block may not grow past UINT32_MAX. The test subtracts on
    // the right so that it cannot overflow itself.
    if (bytes == 0 || m_dataBlock.size() > UINT32_MAX - bytes) return false;
    offset = static_cast<uint32_t>(m_dataBlock.size());
    size = bytes;
    m_dataBlock.resize(m_dataBlock.size() + size);
    // resize has filled the new bytes with zero and only the value's own bytes are copied over
    // them. If 5 bytes of text are given 8, the last 3 stay zero, which keeps hash and comparison
    // the same for equal values.
    std::memcpy(m_dataBlock.data() + offset, data, ValueOwnBytes(data, type, count, size));
    return true;
}

// Replaces a stored value. The caller passes the record's present offset and size and must store
// what comes back, since a value of another size moves to a new place.
bool OutputSceneNodePrototype::OverwriteData(void const* data, Quorel::AttributeType type, unsigned count,
                                             uint32_t& offset, uint32_t& size)
{
    if (data == nullptr) return false;
    const uint32_t newSize = DataSize(data, type, count);
    if (newSize == 0) return false;
    if (newSize != size) {
        // Only a text of another length gets here: its bytes go to the end,
        // so the block never shrinks and no value reads past its own.
        return AppendData(data, type, count, offset, size);
    }
    // Cleared first so that no byte of the old value stays in the part the new one does not fill.
    std::memset(m_dataBlock.data() + offset, 0, size);
    std::memcpy(m_dataBlock.data() + offset, data, ValueOwnBytes(data, type, count, size));
    return true;
}

// Appends without looking for an earlier record with the same ids; SetValue is the one that
// replaces. A value that cannot be stored is dropped silently, so SetValue detects this by the
// record count.
void OutputSceneNodePrototype::AddValue(void const* data, Quorel::PinId pin, Quorel::AttributeId attribute,
                                        Quorel::AttributeType type, unsigned count)
{
    if (uint32_t(pin) > kMaxId || uint32_t(attribute) > kMaxId) return;
    // The braces set every field to zero before the record's bytes can be hashed.
    QuorelValuePrototype record{};
    if (!AppendData(data, type, count, record.offset, record.size)) return;
    record.pinId = pin;
    record.attributeId = attribute;
    record.type = type;
    record.count = count;
    m_values.push_back(record);
}

// For pins known by name alone. These records are kept apart from those with ids, and WriteValues
// writes them after all of those.
void OutputSceneNodePrototype::AddNamedValue(void const* data, std::string const& pinName,
                                             Quorel::AttributeType type, unsigned count)
{
    QuorelNamedValuePrototype record{pinName, uint32_t(type), count, 0, 0};
    if (!AppendData(data, type, count, record.offset, record.size)) return;
    m_namedValues.push_back(std::move(record));
}

// The position in this list decides the pin: the first record goes to the first pin after the
// static ones, so the order of the calls matters.
void OutputSceneNodePrototype::AddDynamic(void const* data, Quorel::NodeType nodeType, Quorel::AttributeType type)
{
    QuorelDynamicPrototype record{uint32_t(nodeType), uint32_t(type), 0, 0};
    if (!AppendData(data, type, 1, record.offset, record.size)) return;
    m_dynamicValues.push_back(record);
}

// Replaces the value held for this pair of pin and attribute, or adds one. The pair is the key, so
// the same pin with another attribute is a separate value. Returns false, with the old value kept,
// when the type or count differs from the recorded one.
bool OutputSceneNodePrototype::SetValue(void const* data, Quorel::PinId pin, Quorel::AttributeId attribute,
                                        Quorel::AttributeType type, unsigned count)
{
    if (data == nullptr || type == Quorel::AT_UNKNOWN || count == 0) return false;
    for (QuorelValuePrototype& record : m_values) {
        if (record.pinId != uint32_t(pin) || record.attributeId != uint32_t(attribute)) continue;
        if (record.type != uint32_t(type) || record.count != count) return false;
        uint32_t offset = record.offset;
        uint32_t size = record.size;
        if (!OverwriteData(data, type, count, offset, size)) return false;
        record.offset = offset;
        record.size = size;
        return true;
    }
    // AddValue returns nothing, so a longer list is the sign that the value was accepted.
    const size_t before = m_values.size();
    AddValue(data, pin, attribute, type, count);
    return m_values.size() != before;
}

// The counterpart of SetValue with the pin name as the key. The comparison is exact: '_' and a
// space are different here, although they may lead to the same pin when the node is built.
bool OutputSceneNodePrototype::SetNamedValue(void const* data, std::string const& pinName,
                                             Quorel::AttributeType type, unsigned count)
{
    if (data == nullptr || type == Quorel::AT_UNKNOWN || count == 0) return false;
    for (QuorelNamedValuePrototype& record : m_namedValues) {
        if (record.pinName != pinName) continue;
        if (record.type != uint32_t(type) || record.count != count) return false;
        return OverwriteData(data, type, count, record.offset, record.size);
    }
    const size_t before = m_namedValues.size();
    AddNamedValue(data, pinName, type, count);
    return m_namedValues.size() != before;
}

// Counts what GetValue can reach, so its valid indices run from 0 to this number minus one.
// Dynamic values are counted apart.
unsigned OutputSceneNodePrototype::GetValueCount() const
{
    return static_cast<unsigned>(m_values.size() + m_namedValues.size());
}

// One index runs over both lists, first the values with ids and then the named ones: with 3 and 2
// of them, index 4 is the second named value. The pointer leads into the data block and is good
// only until a value is added, replaced or cleared. Past the end it returns null with all outputs
// reset.
void const* OutputSceneNodePrototype::GetValue(unsigned i, std::string& pinName, Quorel::PinId& pin,
                                               Quorel::AttributeId& attribute, Quorel::AttributeType& type,
                                               unsigned& count, unsigned& size) const
{
    pinName.clear();
    pin = Quorel::P_UNKNOWN;
    attribute = Quorel::A_UNKNOWN;
    type = Quorel::AT_UNKNOWN;
    count = size = 0;
    if (i < m_values.size()) {
        QuorelValuePrototype const& record = m_values[i];
        pin = static_cast<Quorel::PinId>(record.pinId);
        attribute = static_cast<Quorel::AttributeId>(record.attributeId);
        type = static_cast<Quorel::AttributeType>(record.type);
        count = record.count;
        size = record.size;
        return m_dataBlock.data() + record.offset;
    }
    i -= static_cast<unsigned>(m_values.size());
    if (i >= m_namedValues.size()) return nullptr;
    QuorelNamedValuePrototype const& record = m_namedValues[i];
    pinName = record.pinName;
    type = static_cast<Quorel::AttributeType>(record.type);
    count = record.count;
    size = record.size;
    return m_dataBlock.data() + record.offset;
}

unsigned OutputSceneNodePrototype::GetDynamicCount() const { return static_cast<unsigned>(m_dynamicValues.size()); }

// The returned pointer leads into the data block, as with GetValue, and the same limits hold for
// its use.
void const* OutputSceneNodePrototype::GetDynamic(unsigned i, Quorel::NodeType& nodeType, Quorel::AttributeType& type,
                                                 unsigned& size) const
{
    if (i >= m_dynamicValues.size()) {
        nodeType = Quorel::NT_UNKNOWN;
        type = Quorel::AT_UNKNOWN;
        size = 0;
        return nullptr;
    }
    QuorelDynamicPrototype const& record = m_dynamicValues[i];
    nodeType = static_cast<Quorel::NodeType>(record.nodeType);
    type = static_cast<Quorel::AttributeType>(record.type);
    size = record.size;
    return m_dataBlock.data() + record.offset;
}

// Records that target reads this prototype's output at the given pin. The pointer is not owned, so
// the target must outlive the link.
bool OutputSceneNodePrototype::AddNodeOutput(OutputSceneNodePrototype* target, Quorel::PinId pin)
{
    if (target == nullptr) return false;
    m_outputs.push_back(NodeOutput{target, std::string(), uint32_t(pin)});
    return true;
}

// Turns a pin name into an id once, while recording, by trying ever looser readings. Known ids and
// short names come first, then the numbered names of dynamic pins, and last the name itself for a
// target with OSL code. Returns false when nothing fits, and then no link is recorded.
bool OutputSceneNodePrototype::AddNodeOutput(OutputSceneNodePrototype* target, std::string const& pin)
{
    if (target == nullptr) return false;
    auto link = [&](uint32_t pinId) {
        m_outputs.push_back(NodeOutput{target, std::string(), pinId});
        return true;
    };
    if (const Quorel::PinId id = QuorelSDK::PinId(pin)) return link(id);
    if (const Quorel::PinId id = QuorelSDK::PinIdName(pin)) return link(id);
    long number = 0;
    // These names count from 0, so "node0" is the first dynamic pin and "node3" the fourth.
    if (NumberAfter(pin, "node", number) && number >= 0 && number <= 9) return link(kDynamicPin + uint32_t(number));
    // Layers count from 1, which the - 1 takes back: "Layer_1" is the first dynamic pin, the same
    // as "node0".
    if (NumberAfter(pin, "Layer_", number) && number >= 1 && number <= 9) return link(kDynamicPin - 1 + uint32_t(number));
    // Material n is dynamic pin 3n-2 and its mask 3n-1; the largest n keeps the id in 32 bits.
    constexpr long kMaxMaterial = (UINT32_MAX - kDynamicPin) / 3;
    if (NumberAfter(pin, "Material_", number) && number >= 1 && number <= kMaxMaterial) {
        // The number also becomes the target's material count. The cast is sound because the limit
        // above, at most a third of the 32-bit range, fits an int.
        const int materials = static_cast<int>(number);
        if (target->SetValue(&materials, Quorel::P_UNKNOWN, Quorel::A_MATERIAL_COUNT, Quorel::AT_INT, 1)) {
            const uint32_t mask = pin.find("_mask") != std::string::npos ? 1 : 0;
            // "Material_2" gives kDynamicPin - 2 + 0 + 6, which is kDynamicPin + 4, and
            // "Material_2_mask" gives kDynamicPin + 5.
            return link(kDynamicPin - 2 + mask + 3 * uint32_t(materials));
        }
    }
    // The pins of an OSL node come from its code and cannot be checked until the node exists, so
    // the name is kept and ConnectInput looks it up. For this to work, the code must be on the
    // target before the link is made.
    if (target->m_oslCode.empty()) return false;
    m_outputs.push_back(NodeOutput{target, pin, 0});
    return true;
}

void OutputSceneNodePrototype::ClearOutputs() { m_outputs.clear(); }

// Empties the recorded content but keeps the index, path and name. Links from other prototypes to
// this one therefore stay valid while it is filled again.
void OutputSceneNodePrototype::Clear()
{
    m_values.clear();
    m_namedValues.clear();
    m_dynamicValues.clear();
    m_dataBlock.clear();
    m_outputs.clear();
}

void OutputSceneNodePrototype::SetNodeVersion(int a, int b, int c, int d)
{
    m_version[0] = a;
    m_version[1] = b;
    m_version[2] = c;
    m_version[3] = d;
}

// ---- building -------------------------------------------------------------------------------

void OutputSceneNodePrototype::BuildNode(ApiNode*& node, Quorel::ApiNodeGraph& graph, OutputScene* scene,
                                         bool evaluate) const
{
    if (!QuorelSession::QuorelSDKStarted()) return;
    if (node != nullptr) {
        // Destroyed before the tests below, so a prototype that no longer needs a node also loses
        // its old one.
        node->destroy();
        node = nullptr;
    }
    // A node nothing reads would only cost the renderer; render targets are
    // read by the engine itself.
    if (m_outputs.empty() && m_nodeType != Quorel::NT_RENDERTARGET) return;
    // Typeless prototypes (switches, selectors) forward their selected input
    // and are no renderer node: the SDK would refuse one.
    if (m_nodeType == Quorel::NT_UNKNOWN) return;
    node = ApiNode::create(m_nodeType, graph, true);
    if (node == nullptr) return;
    if (!m_name.empty()) node->setName(fileNameFromFilePath(m_name).c_str());
    // The code goes in and is evaluated before the values, because it decides which pins the node
    // has.
    if (!m_oslCode.empty()) node->set(Quorel::A_SHADER_CODE, m_oslCode.c_str(), true);
    // Either side can ask for evaluation at each write. If neither does, the writes go through
    // without it and the node is evaluated once at the end.
    const bool flag = evaluate || m_evaluate;
    if (m_nodeType == Quorel::NT_RENDERTARGET) {
        // Both pins are emptied before WriteValues, so a value recorded for one of them still
        // takes effect.
        node->connectTo(Quorel::P_VISIBLE_ENVIRONMENT, nullptr, flag, false);
        node->connectTo(Quorel::P_ENVIRONMENT, nullptr, flag, false);
    }
    WriteValues(node, scene, flag);
    WriteDynamicValues(node, flag);
    if (!flag) node->evaluate();
}

void OutputSceneNodePrototype::WriteValues(ApiNode* node, OutputScene* scene, bool evaluate) const
{
    // Values go out in the order they were added. This matters where an earlier one opens the pins
    // for a later one, as the composite case below shows.
    for (QuorelValuePrototype const& record : m_values) {
        void const* data = m_dataBlock.data() + record.offset;
        const auto type = static_cast<Quorel::AttributeType>(record.type);
        auto pin = static_cast<Quorel::PinId>(record.pinId);
        const auto attribute = static_cast<Quorel::AttributeId>(record.attributeId);
        // A value for a pin or an attribute goes to the pin when the node has it.
        if (pin != Quorel::P_UNKNOWN && attribute != Quorel::A_UNKNOWN) pin = node->pinInfo(pin).id;
        if (pin != Quorel::P_UNKNOWN) {
            BuildNodePin(scene, node, pin, type, record.count, data, evaluate);
        } else if (m_nodeType == Quorel::NT_MAT_COMPOSITE) {
            // Its count attributes make the pins later values go to.
            BuildNodeAttribute(node, attribute, type, record.count, data, true);
        } else if (m_nodeType == Quorel::NT_TEX_IMAGE_TILES && type == Quorel::AT_INT2) {
            // The grid size follows from the tile set.
        } else if (m_nodeType == Quorel::NT_TEX_IMAGE_TILES && type == Quorel::AT_FILENAME) {
            WriteTileSet(node, Text(data), evaluate);
        } else {
            BuildNodeAttribute(node, attribute, type, record.count, data, evaluate);
        }
    }
    for (QuorelNamedValuePrototype const& record : m_namedValues)
        BuildNodePinName(scene, node, record.pinName, static_cast<Quorel::AttributeType>(record.type), record.count,
                         m_dataBlock.data() + record.offset, evaluate);
}

void OutputSceneNodePrototype::WriteDynamicValues(ApiNode* node, bool evaluate) const
{
    if (m_dynamicValues.empty()) return;
    // Dynamic pins follow the static ones. The count is read here, after WriteValues, from the
    // live node.
    const uint32_t first = node->staticPinCount();
    for (size_t i = 0; i < m_dynamicValues.size(); ++i) {
        QuorelDynamicPrototype const& record = m_dynamicValues[i];
        // A skipped record still uses up its position: with 5 static pins and three records of
        // which the second is skipped, the others go to pins 5 and 7.
        if (record.nodeType == Quorel::NT_UNKNOWN) continue;
        const auto type = static_cast<Quorel::AttributeType>(record.type);
        void const* data = m_dataBlock.data() + record.offset;
        std::string file;
        std::string package;
        const std::optional<ApiValue> value = DynamicPinValue(type, data, file, package);
        if (!value) {
            PrintOutputLine("Unsupported Quorel node dynamic pin value type: " + TypeName(type));
            continue;
        }
        // The node has one name, so with several file names the last one written stays.
        if (type == Quorel::AT_FILENAME) NameAfterFile(node, file);
        const uint32_t index = first + static_cast<uint32_t>(i);
        node->createInternalIx(index, static_cast<Quorel::NodeType>(record.nodeType), true, false);
        node->setPinValueIx(index, *value, evaluate);
    }
}

// Must run after every node of the list exists, since a link may point to any index. A prototype
// without a node of its own, such as a switch, passes nothing on from here; its links are followed
// from the sources that feed it.
void OutputSceneNodePrototype::ConnectOutputs(NodeList const& list) const
{
    ApiNode* source = NodeAt(list, m_index);
    if (source == nullptr) return;
    // One list serves all links of this source, so the source passes through each switch at most
    // once. A second way to the same selected input is dropped without loss, as the first has
    // already reached all of the switch's outputs.
    std::vector<OutputSceneNodePrototype const*> passedSwitches;
    for (NodeOutput const& link : m_outputs) ConnectLink(list, source, link, passedSwitches);
}

void OutputSceneNodePrototype::ConnectLink(NodeList const& list, ApiNode* source, NodeOutput const& link,
                                           std::vector<OutputSceneNodePrototype const*>& passedSwitches) const
{
    OutputSceneNodePrototype const* target = link.target;
    // A target with a node type is connected directly. A typeless one has no node, so a switch
    // selector hands the source on to its own targets, and other typeless targets end the link
    // here.
    if (target->m_nodeType != Quorel::NT_UNKNOWN) {
        ApiNode* targetNode = NodeAt(list, target->m_index);
        // A non-empty name marks a link recorded for an OSL pin; its id is not used.
        if (!link.pinName.empty())
            target->ConnectInput(targetNode, source, link.pinName);
        else
            target->ConnectInput(targetNode, source, link.pinId);
    } else if (target->m_typeName == kSwitchSelector) {
        target->ForwardSelected(list, source, link.pinId, passedSwitches);
    }
}

// Runs on the target's prototype, so the type and name in the message are those of the node that
// lacks the pin. A null node is skipped quietly, because its prototype was not built.
void OutputSceneNodePrototype::ConnectInput(ApiNode* targetNode, ApiNode* source, std::string const& pinName) const
{
    if (targetNode == nullptr) return;
    if (targetNode->hasPin(pinName.c_str())) {
        targetNode->connectTo(pinName.c_str(), source, true, false);
        return;
    }
    PrintOutputLine("Unknown Quorel pin name: " + pinName + " in node type: " + std::to_string(m_nodeType) +
                    "name: " + m_name);
}

void OutputSceneNodePrototype::ConnectInput(ApiNode* targetNode, ApiNode* source, uint32_t pinId) const
{
    if (targetNode == nullptr) return;
    if (pinId >= kDynamicPin) {
        // The recorded id counts from kDynamicPin, while the live node counts from its first pin:
        // kDynamicPin + 2 on a node with 4 static pins is index 6.
        const uint32_t index = targetNode->staticPinCount() + (pinId - kDynamicPin);
        // An unknown type means that the node has no pin at this index, for example when it was
        // given fewer inputs than the link expects.
        if (targetNode->pinTypeIx(index) != Quorel::PT_UNKNOWN) {
            targetNode->connectToIx(index, source, true, false);
            return;
        }
        PrintOutputLine("Unknown Quorel pin index: " + std::to_string(index) + " in node type: " +
                        std::to_string(m_nodeType) + "name: " + m_name);
        return;
    }
    const auto pin = static_cast<Quorel::PinId>(pinId);
    if (targetNode->hasPin(pin)) {
        targetNode->connectTo(pin, source, true, false);
        return;
    }
    // A node may list the pin by name and not by id, so the id's short name is tried before giving
    // up.
    char const* shortName = QuorelSDK::PinIdName(pin);
    if (targetNode->hasPin(shortName)) {
        targetNode->connectTo(shortName, source, true, false);
        return;
    }
    PrintOutputLine("Unknown Quorel pin ID: " + std::to_string(pinId) + " in node type: " +
                    std::to_string(m_nodeType) + "name: " + m_name);
}

// The way in for a caller that has a source node of its own to send through this switch. It starts
// with an empty list of passed switches, so each call follows the chain afresh.
void OutputSceneNodePrototype::ConnectSwitchSelectorOutputs(NodeList const& list, ApiNode* source,
                                                            uint32_t pinId) const
{
    std::vector<OutputSceneNodePrototype const*> passedSwitches;
    ForwardSelected(list, source, pinId, passedSwitches);
}

void OutputSceneNodePrototype::ForwardSelected(NodeList const& list, ApiNode* source, uint32_t pinId,
                                               std::vector<OutputSceneNodePrototype const*>& passedSwitches) const
{
    // The switch holds one value, its selected input.
    if (pinId < kDynamicPin || m_values.size() != 1) return;
    // A switch set to 2 lets through the source linked at kDynamicPin + 2 and no other. A negative
    // selection forwards nothing.
    const int32_t selected = Read<int32_t>(m_dataBlock.data() + m_values.front().offset);
    if (selected < 0 || pinId - kDynamicPin != uint32_t(selected)) return;
    // Switches that select one another would forward for ever.
    if (std::find(passedSwitches.begin(), passedSwitches.end(), this) != passedSwitches.end()) return;
    // Marked only once the selected input has matched. A source that first arrives at an
    // unselected input can still pass when it is also linked to the selected one.
    passedSwitches.push_back(this);
    // A target may be another switch, in which case ConnectLink comes back here with the same
    // list, so chains of switches resolve to the real nodes at their ends.
    for (NodeOutput const& link : m_outputs) ConnectLink(list, source, link, passedSwitches);
}

// ---- content --------------------------------------------------------------------------------

void OutputSceneNodePrototype::AddHashBytes(OutputSceneHashStream& out) const
{
    // Every count comes before what it counts, so no two contents run alike.
    const uint32_t header[] = {uint32_t(m_nodeType),
                               uint32_t(m_typeName.size()),
                               uint32_t(m_oslCode.size()),
                               uint32_t(m_values.size()),
                               uint32_t(m_dynamicValues.size()),
                               uint32_t(m_dataBlock.size()),
                               uint32_t(m_namedValues.size()),
                               uint32_t(m_outputs.size())};
    // The path, name, version and evaluate flag take no part, here or in IsEqual, so prototypes
    // that differ just there count as the same content. A field added to one of the two functions
    // has to be added to the other.
    out.AddValue(header);
    out.Add(m_typeName.data(), m_typeName.size());
    out.Add(m_oslCode.data(), m_oslCode.size());
    // Offsets are part of the records, so the same values added in another order give another
    // hash, as they also fail IsEqual.
    out.Add(m_values.data(), m_values.size() * sizeof(QuorelValuePrototype));
    out.Add(m_dynamicValues.data(), m_dynamicValues.size() * sizeof(QuorelDynamicPrototype));
    out.Add(m_dataBlock.data(), m_dataBlock.size());
    for (QuorelNamedValuePrototype const& record : m_namedValues) {
        const uint32_t fields[] = {uint32_t(record.pinName.size()), record.type, record.count, record.offset,
                                   record.size};
        out.AddValue(fields);
        out.Add(record.pinName.data(), record.pinName.size());
    }
    for (NodeOutput const& link : m_outputs) {
        // The target goes in by index and not by address, so the same network recorded in two
        // trees gives the same hash.
        const uint32_t fields[] = {uint32_t(link.target->m_index), link.pinId, uint32_t(link.pinName.size())};
        out.AddValue(fields);
        out.Add(link.pinName.data(), link.pinName.size());
    }
}

SceneHashValue OutputSceneNodePrototype::GetHash() const
{
    OutputSceneHashStream stream;
    AddHashBytes(stream);
    return stream.Finish();
}

// Follows AddHashBytes: what is hashed there is compared here. The cheap tests come first, then
// raw bytes, and last the named values and links, whose strings have to be compared one by one.
bool OutputSceneNodePrototype::IsEqual(OutputSceneNodePrototype const* other) const
{
    if (other == nullptr) return false;
    if (other == this) return true;
    OutputSceneNodePrototype const& o = *other;
    // Counts first: most unequal prototypes differ there.
    if (m_nodeType != o.m_nodeType || m_values.size() != o.m_values.size() ||
        m_dataBlock.size() != o.m_dataBlock.size() || m_outputs.size() != o.m_outputs.size() ||
        m_namedValues.size() != o.m_namedValues.size() || m_dynamicValues.size() != o.m_dynamicValues.size())
        return false;
    if (!SameRecords(m_values, o.m_values) || !SameRecords(m_dynamicValues, o.m_dynamicValues) ||
        !SameRecords(m_dataBlock, o.m_dataBlock) || !SameText(m_typeName, o.m_typeName) ||
        !SameText(m_oslCode, o.m_oslCode))
        return false;
    auto sameNamed = [](QuorelNamedValuePrototype const& a, QuorelNamedValuePrototype const& b) {
        return SameText(a.pinName, b.pinName) && a.type == b.type && a.count == b.count && a.offset == b.offset &&
               a.size == b.size;
    };
    auto sameLink = [](NodeOutput const& a, NodeOutput const& b) {
        // Targets are matched by index, because the prototypes of two trees are different objects
        // even when the networks are equal.
        return a.target->m_index == b.target->m_index && a.pinId == b.pinId && SameText(a.pinName, b.pinName);
    };
    return std::equal(m_namedValues.begin(), m_namedValues.end(), o.m_namedValues.begin(), o.m_namedValues.end(),
                      sameNamed) &&
           std::equal(m_outputs.begin(), m_outputs.end(), o.m_outputs.begin(), o.m_outputs.end(), sameLink);
}

// ---- OutputSceneNodeTree ------------------------------------------------------------------------

OutputSceneNodeTree::OutputSceneNodeTree(OutputScene* scene) : m_scene(scene) {}

// Clear only moves the prototypes to the purge list; Purge is what frees them.
OutputSceneNodeTree::~OutputSceneNodeTree()
{
    Clear();
    Purge();
}

// Finds the prototype already held for this path and empties it for new content. Its address and
// index stay, so links and roots that point to it remain valid.
OutputSceneNodePrototype* OutputSceneNodeTree::Reuse(std::string const& path)
{
    OutputSceneNodePrototype* prototype = GetNodePrototype(path);
    if (prototype != nullptr) prototype->Clear();
    return prototype;
}

// Takes ownership and enters the prototype in both the list and the path map. The object itself
// does not move when the vector grows, so the returned pointer and those in the map stay good.
OutputSceneNodePrototype* OutputSceneNodeTree::Adopt(std::unique_ptr<OutputSceneNodePrototype> prototype)
{
    OutputSceneNodePrototype* raw = prototype.get();
    m_prototypesByPath.emplace(raw->m_path, raw);
    m_prototypes.push_back(std::move(prototype));
    return raw;
}

OutputSceneNodePrototype* OutputSceneNodeTree::AddNode(std::string const& path, Quorel::NodeType type, bool evaluate)
{
    if (OutputSceneNodePrototype* prototype = Reuse(path)) {
        // The network may now give the path a node of another type.
        prototype->m_nodeType = type;
        // A leftover type name would still enter the hash and make this node differ from an equal
        // one that was added new.
        prototype->m_typeName.clear();
        prototype->m_evaluate = evaluate;
        return prototype;
    }
    // The index is the current size, hence the position the prototype takes in Adopt. BuildNodes
    // and GetNode rely on the two being equal, so prototypes must not be removed or reordered one
    // at a time.
    return Adopt(std::make_unique<OutputSceneNodePrototype>(m_prototypes.size(), path, type, evaluate));
}

OutputSceneNodePrototype* OutputSceneNodeTree::AddNode(std::string const& path, std::string const& typeName,
                                                       bool evaluate)
{
    if (OutputSceneNodePrototype* prototype = Reuse(path)) {
        prototype->m_nodeType = Quorel::NT_UNKNOWN;
        prototype->m_typeName = typeName;
        prototype->m_evaluate = evaluate;
        return prototype;
    }
    return Adopt(std::make_unique<OutputSceneNodePrototype>(m_prototypes.size(), path, typeName, evaluate));
}

OutputSceneNodePrototype* OutputSceneNodeTree::GetNodePrototype(std::string const& path) const
{
    auto found = m_prototypesByPath.find(path);
    return found == m_prototypesByPath.end() ? nullptr : found->second;
}

// Goes through AddNode, so calling it for a path that is already in the tree empties that
// prototype. Set the root before filling in its values.
OutputSceneNodePrototype* OutputSceneNodeTree::SetRootNode(std::string const& path, Quorel::NodeType type)
{
    m_rootNode = AddNode(path, type, false);
    return m_rootNode;
}

// Keeps the pointer without owning it; Clear resets it. The root counts in the tree's hash and
// comparison by its index.
void OutputSceneNodeTree::SetRootMaterial(std::string const& /*name*/, OutputSceneNodePrototype* prototype)
{
    m_rootMaterial = prototype;
}

void OutputSceneNodeTree::SetRootMedium(std::string const& /*name*/, OutputSceneNodePrototype* prototype)
{
    m_rootMedium = prototype;
}

bool OutputSceneNodeTree::IsRootNode(OutputSceneNodePrototype const* prototype) const
{
    return prototype != nullptr && prototype == m_rootNode;
}

// Works with any list this tree has built. Null comes back for a null prototype, an index the list
// does not hold, or a prototype that made no node.
Quorel::ApiNode* OutputSceneNodeTree::GetNode(NodeList const& list, OutputSceneNodePrototype const* prototype) const
{
    return prototype != nullptr ? NodeAt(list, prototype->m_index) : nullptr;
}

void OutputSceneNodeTree::BuildNodes(NodeList& list, Quorel::ApiNodeGraph& graph, bool evaluate) const
{
    if (!QuorelSession::QuorelSDKStarted()) return;
    // The previous network stays whole until the new one is connected.
    std::vector<ApiNode*> previous;
    // The old nodes move aside and the list gets one empty slot per prototype, in index order. If
    // the SDK is not running, the return above leaves the list as it was.
    previous.swap(list.nodes);
    list.nodes.assign(m_prototypes.size(), nullptr);
    for (size_t i = 0; i < m_prototypes.size(); ++i)
        m_prototypes[i]->BuildNode(list.nodes[i], graph, m_scene, evaluate);
    // A separate pass, because a link can lead to a prototype with a higher index, whose node
    // would not yet exist if building and connecting shared one loop.
    for (auto const& prototype : m_prototypes) prototype->ConnectOutputs(list);
    for (ApiNode* node : previous)
        if (node != nullptr) node->destroy();
}

// Adds to out without clearing it, in index order. An empty name matches each node of the type,
// while a given one is compared with the last part of the path.
void OutputSceneNodeTree::FindNodes(std::vector<OutputSceneNodePrototype*>& out, Quorel::NodeType type,
                                    std::string const& name) const
{
    for (auto const& prototype : m_prototypes) {
        if (prototype->m_nodeType == type && (name.empty() || prototype->m_name == name))
            out.push_back(prototype.get());
    }
}

// Afterwards the nodes have no readers, so BuildNode makes nothing but render targets until the
// links are recorded again.
void OutputSceneNodeTree::ClearOutputs()
{
    for (auto const& prototype : m_prototypes) prototype->ClearOutputs();
}

void OutputSceneNodeTree::Clear()
{
    // The prototypes are kept alive here, so pointers still held elsewhere stay good until Purge,
    // although the tree no longer finds them. New prototypes start again at index 0.
    for (auto& prototype : m_prototypes) m_purgeList.push_back(std::move(prototype));
    m_prototypes.clear();
    m_prototypesByPath.clear();
    m_rootNode = m_rootMaterial = m_rootMedium = nullptr;
}

void OutputSceneNodeTree::Purge() { m_purgeList.clear(); }

SceneHashValue OutputSceneNodeTree::GetHash() const
{
    // One stream over every prototype's content in index order: as strong as
    // adding each prototype's own hash, without a finish per prototype.
    OutputSceneHashStream stream;
    // The number of prototypes and the roots come first, so two trees with the same nodes but
    // another root give different hashes.
    const uint64_t header[] = {m_prototypes.size(), IndexOf(m_rootNode), IndexOf(m_rootMaterial),
                               IndexOf(m_rootMedium)};
    stream.AddValue(header);
    for (auto const& prototype : m_prototypes) prototype->AddHashBytes(stream);
    return stream.Finish();
}

bool OutputSceneNodeTree::IsEqual(OutputSceneNodeTree const* other) const
{
    // Prototypes are compared position by position, so the same nodes added in another order do
    // not count as equal. Equal sizes are needed before the loop can index both lists.
    if (other == nullptr || other->m_prototypes.size() != m_prototypes.size()) return false;
    if (IndexOf(m_rootNode) != IndexOf(other->m_rootNode) ||
        IndexOf(m_rootMaterial) != IndexOf(other->m_rootMaterial) ||
        IndexOf(m_rootMedium) != IndexOf(other->m_rootMedium))
        return false;
    for (size_t i = 0; i < m_prototypes.size(); ++i)
        if (!m_prototypes[i]->IsEqual(other->m_prototypes[i].get())) return false;
    return true;
}
