/*
 * Turns raw node records into typed values for a commit. Lookups go from a handle or pin to the
 * live node's record, then to an attribute's bytes through `values`, which picks the middle sample
 * of an animation and bounds the count; the typed readers check the type and copy from there. The
 * returned byte pointers refer to the store's own memory, so they hold only while the graph's
 * mutex is held and the attribute is unchanged.
 */
#include "GraphReader.h"

#include <algorithm>

namespace Quorel::Internal {
namespace {

/// Components of the float, int and bool types, by family.
int width(AttributeType type, AttributeType first, AttributeType last)
{
    // Relies on a family's types being numbered in a row: AT_FLOAT3 lies two after AT_FLOAT, which
    // gives 3. A type outside the family gives 0.
    return type >= first && type <= last ? int(type - first) + 1 : 0;
}

// Copies up to `n` components and fills the missing ones with zero: a float2 holding (5, 6) read
// with n = 3 gives 5, 6, 0. On false, `out` is left untouched, so a caller's default survives.
template <typename T>
bool components(const GraphReader::Values& v, AttributeType first, AttributeType last, T* out, int n)
{
    const int have = width(v.type, first, last);
    if (!v.bytes || have == 0 || v.count == 0) return false;
    for (int i = 0; i < n; ++i) {
        out[i] = T();
        if (i < have) std::memcpy(&out[i], v.bytes + size_t(i) * sizeof(T), sizeof(T));
    }
    return true;
}

} // namespace

const ItemState* GraphReader::node(const ApiItem* handle) const
{
    const ItemState* state = mStore.find(handle);
    return state && !state->isGraph ? state : nullptr;
}

const ItemState* GraphReader::at(const ItemState* node, PinId id) const
{
    if (!node) return nullptr;
    // The first pin with the id decides, even when it is empty.
    for (const PinSlot& pin : node->pins)
        if (pin.id == id) return pin.node ? this->node(pin.node) : nullptr;
    return nullptr;
}

const ItemState* GraphReader::atIndex(const ItemState* node, uint32_t index) const
{
    if (!node || index >= node->pins.size() || !node->pins[index].node) return nullptr;
    return this->node(node->pins[index].node);
}

bool GraphReader::hasPin(const ItemState* node, PinId id) const
{
    return node && std::any_of(node->pins.begin(), node->pins.end(), [id](const PinSlot& pin) { return pin.id == id; });
}

GraphReader::Values GraphReader::values(const ItemState* node, AttributeId id) const
{
    Values out;
    if (!node) return out;
    auto it = node->attrs.find(id);
    if (it == node->attrs.end()) return out;
    const AttrSlot& slot = it->second;
    out.type = slot.type;
    out.bytes = slot.bytes.data();
    out.count = slot.count;
    const size_t samples = slot.sampleTimes.size();
    const size_t size = elementSize(slot.type);
    if (samples > 1 && size) {
        out.count = slot.count / samples;
        // Skips to the middle sample, the earlier one of two when the number is even. Fifteen
        // float3 values in 5 samples make 3 per sample, and the start moves by 2 * 3 * 12 = 72
        // bytes.
        out.bytes += (samples - 1) / 2 * out.count * size;
    }
    // Never more than the bytes hold, whatever the record says.
    if (size && out.count * size > slot.bytes.size() - size_t(out.bytes - slot.bytes.data()))
        out.count = (slot.bytes.size() - size_t(out.bytes - slot.bytes.data())) / size;
    return out;
}

std::string GraphReader::text(const ItemState* node, AttributeId id) const
{
    const Values v = values(node, id);
    if (!v.bytes || (v.type != AT_STRING && v.type != AT_FILENAME) || v.count == 0) return {};
    const auto* begin = reinterpret_cast<const char*>(v.bytes);
    const size_t size = node->attrs.at(id).bytes.size();
    // The length is bounded by the stored bytes, so a text without a terminator cannot lead the
    // read past them.
    return std::string(begin, strnlen(begin, size));
}

GraphReader::Values GraphReader::valueOf(const ItemState* valueNode) const
{
    // Reads the node's type without a null test; callers check the node first.
    const AttributeRow* row = valueAttributeOf(valueNode->type);
    return values(valueNode, row ? row->id : A_VALUE);
}

bool GraphReader::floats(const ItemState* node, PinId id, float* out, int n) const
{
    const ItemState* value = at(node, id);
    return value && components(valueOf(value), AT_FLOAT, AT_FLOAT4, out, n);
}

int GraphReader::valueFloats(const ItemState* valueNode, float* out) const
{
    if (!valueNode) return 0;
    const Values v = valueOf(valueNode);
    const int have = width(v.type, AT_FLOAT, AT_FLOAT4);
    // Asks for exactly the components present, so nothing is padded; `out` needs room for four.
    return have && components(v, AT_FLOAT, AT_FLOAT4, out, have) ? have : 0;
}

bool GraphReader::ints(const ItemState* node, PinId id, int* out, int n) const
{
    const ItemState* value = at(node, id);
    return value && components(valueOf(value), AT_INT, AT_INT4, out, n);
}

bool GraphReader::boolean(const ItemState* node, PinId id, bool& out) const
{
    const ItemState* value = at(node, id);
    return value && components(valueOf(value), AT_BOOL, AT_BOOL, &out, 1);
}

bool GraphReader::text(const ItemState* node, PinId id, std::string& out) const
{
    const ItemState* value = at(node, id);
    if (!value) return false;
    const AttributeRow* row = valueAttributeOf(value->type);
    const AttributeId attribute = row ? row->id : A_VALUE;
    const Values v = values(value, attribute);
    // Accepts a string but not a file name; an empty string still counts as found.
    if (!v.bytes || v.type != AT_STRING) return false;
    out = text(value, attribute);
    return true;
}

bool GraphReader::matrix(const ItemState* transform, float* out) const
{
    for (AttributeId id : {A_TRANSFORM, A_VALUE}) {
        const Values v = values(transform, id);
        // One matrix element is 48 bytes and `values` limits the count to what is stored, so a
        // count of 1 guarantees the twelve floats copied here.
        if (v.bytes && v.type == AT_MATRIX && v.count >= 1) {
            std::memcpy(out, v.bytes, 12 * sizeof(float));
            return true;
        }
    }
    return false;
}

} // namespace Quorel::Internal
