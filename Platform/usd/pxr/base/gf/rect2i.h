/*
 * Models a block of integer cells by its first and last cell, both included, which is why the size
 * getters add 1 and the constructor from a size subtracts 1. Corners are stored as given and may
 * be inverted; the size getters then return zero or less, and the emptiness tests, union and
 * intersection rest on those sizes. GetNormalized puts swapped corners in order.
 */
#ifndef PXR_BASE_GF_RECT2I_H
#define PXR_BASE_GF_RECT2I_H

/// \file gf/rect2i.h

#include "pxr/pxr.h"
#include "pxr/base/gf/vec2i.h"

#include <algorithm>
#include <ostream>

PXR_NAMESPACE_OPEN_SCOPE

/// An integer rectangle with inclusive corners: width is maxX - minX + 1.
/// The default rectangle is null: min (0, 0), max (-1, -1).
class GfRect2i {
public:
    GfRect2i() : _min(0, 0), _max(-1, -1) {}
    GfRect2i(const GfVec2i& min, const GfVec2i& max) : _min(min), _max(max) {}
    // Width 3 from x 2 gives max x 2 + 3 - 1 = 4; width and height 0 give a null rectangle.
    GfRect2i(const GfVec2i& min, int width, int height) : _min(min), _max(min + GfVec2i(width - 1, height - 1)) {}

    /// Width and height both 0.
    bool IsNull() const { return GetWidth() == 0 && GetHeight() == 0; }
    /// Width or height not positive.
    bool IsEmpty() const { return GetWidth() <= 0 || GetHeight() <= 0; }
    bool IsValid() const { return !IsEmpty(); }

    GfRect2i GetNormalized() const
    {
        // The x corners 3 and 0 become 0 and 3, so the width goes from -2 to 4. A default null
        // rectangle grows too: its corners become (-1, -1) and (0, 0), which is 2 by 2.
        return GfRect2i(GfVec2i(std::min(_min[0], _max[0]), std::min(_min[1], _max[1])),
                        GfVec2i(std::max(_min[0], _max[0]), std::max(_min[1], _max[1])));
    }

    const GfVec2i& GetMin() const { return _min; }
    const GfVec2i& GetMax() const { return _max; }
    int GetMinX() const { return _min[0]; }
    int GetMinY() const { return _min[1]; }
    int GetMaxX() const { return _max[0]; }
    int GetMaxY() const { return _max[1]; }
    void SetMin(const GfVec2i& min) { _min = min; }
    void SetMax(const GfVec2i& max) { _max = max; }
    void SetMinX(int x) { _min[0] = x; }
    void SetMinY(int y) { _min[1] = y; }
    void SetMaxX(int x) { _max[0] = x; }
    void SetMaxY(int y) { _max[1] = y; }

    int GetWidth() const { return _max[0] - _min[0] + 1; }
    int GetHeight() const { return _max[1] - _min[1] + 1; }
    int GetArea() const { return GetWidth() * GetHeight(); }
    GfVec2i GetSize() const { return GfVec2i(GetWidth(), GetHeight()); }
    // An even width has no middle cell, and the half is cut off: x from 0 to 3 gives 1.
    GfVec2i GetCenter() const { return (_min + _max) / 2; }

    void Translate(const GfVec2i& displacement)
    {
        _min += displacement;
        _max += displacement;
    }

    GfRect2i GetIntersection(const GfRect2i& that) const
    {
        if (IsEmpty()) {
            return *this;
        }
        if (that.IsEmpty()) {
            return that;
        }
        // Rectangles that do not meet give inverted corners, empty but not necessarily null: x 0
        // to 2 and 5 to 7 give 5 to 2, width -2.
        return GfRect2i(GfVec2i(std::max(_min[0], that._min[0]), std::max(_min[1], that._min[1])),
                        GfVec2i(std::min(_max[0], that._max[0]), std::min(_max[1], that._max[1])));
    }
    GfRect2i GetUnion(const GfRect2i& that) const
    {
        // Without these checks the default rectangle's (0, 0) corner would stretch the result:
        // joined to (5, 5) to (7, 7), it would start at (0, 0).
        if (IsEmpty()) {
            return that;
        }
        if (that.IsEmpty()) {
            return *this;
        }
        return GfRect2i(GfVec2i(std::min(_min[0], that._min[0]), std::min(_min[1], that._min[1])),
                        GfVec2i(std::max(_max[0], that._max[0]), std::max(_max[1], that._max[1])));
    }
    bool Contains(const GfVec2i& p) const
    {
        return p[0] >= _min[0] && p[0] <= _max[0] && p[1] >= _min[1] && p[1] <= _max[1];
    }

    bool operator==(const GfRect2i& o) const { return _min == o._min && _max == o._max; }
    bool operator!=(const GfRect2i& o) const { return !(*this == o); }

    friend size_t hash_value(const GfRect2i& r) { return hash_value(r._min) * 31 + hash_value(r._max); }

private:
    GfVec2i _min;
    GfVec2i _max;
};

inline std::ostream& operator<<(std::ostream& out, const GfRect2i& r)
{
    return out << '[' << r.GetMin() << ':' << r.GetMax() << ']';
}

PXR_NAMESPACE_CLOSE_SCOPE

#endif
