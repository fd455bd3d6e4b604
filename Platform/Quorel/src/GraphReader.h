#pragma once

#include "GraphStore.h"

#include <cstring>
#include <string>
#include <vector>

// What a commit reads of the node graph for the ray caster's snapshot: the
// nodes at pins, the values of value nodes, the arrays of attributes. An
// animated value reads as its middle sample's run of values (the samples lie
// one after another, as `setAnim` takes them); there is no motion blur.
// Every call expects the graph's mutex to be held.

namespace Quorel::Internal {

class GraphReader final
{
public:
    explicit GraphReader(GraphStore& store) : mStore(store) {}

    /// The live node behind a handle, or null.
    const ItemState* node(const ApiItem* handle) const;
    /// The node at the pin of `node` (by id or position), or null.
    const ItemState* at(const ItemState* node, PinId id) const;
    const ItemState* atIndex(const ItemState* node, uint32_t index) const;
    bool hasPin(const ItemState* node, PinId id) const;

    /// An attribute's values for the middle sample.
    struct Values
    {
        AttributeType type = AT_UNKNOWN;
        const uint8_t* bytes = nullptr; ///< null when the attribute is unset
        size_t count = 0;
    };
    Values values(const ItemState* node, AttributeId id) const;

    /// A copy of the attribute's values when it holds `type`, else nothing.
    template <typename T>
    std::vector<T> array(const ItemState* node, AttributeId id, AttributeType type) const
    {
        const Values v = values(node, id);
        std::vector<T> out;
        if (v.bytes && v.type == type && elementSize(type) == sizeof(T)) {
            out.resize(v.count);
            if (v.count) std::memcpy(out.data(), v.bytes, v.count * sizeof(T));
        }
        return out;
    }
    /// The first text of a text attribute ("" when unset).
    std::string text(const ItemState* node, AttributeId id) const;

    /// The value of the value node at the pin: the first `n` components of
    /// a float (int, bool) value, components it lacks as 0; false when the
    /// pin holds no value of that kind.
    bool floats(const ItemState* node, PinId id, float* out, int n) const;
    bool ints(const ItemState* node, PinId id, int* out, int n) const;
    bool boolean(const ItemState* node, PinId id, bool& out) const;
    bool text(const ItemState* node, PinId id, std::string& out) const;
    /// The float value a value node holds, up to four components into
    /// `out`; the number of components (0 for none).
    int valueFloats(const ItemState* valueNode, float* out) const;
    /// The matrix a transform node holds (A_TRANSFORM, else A_VALUE), as
    /// twelve floats in the SDK's layout.
    bool matrix(const ItemState* transform, float* out) const;

private:
    /// The value a value node keeps (its value attribute, else A_VALUE).
    Values valueOf(const ItemState* valueNode) const;

    GraphStore& mStore;
};

} // namespace Quorel::Internal
