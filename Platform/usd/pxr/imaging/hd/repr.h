#ifndef PXR_IMAGING_HD_REPR_H
#define PXR_IMAGING_HD_REPR_H

/// \file hd/repr.h

#include "pxr/pxr.h"
#include "pxr/imaging/hd/api.h"
#include "pxr/imaging/hd/drawItem.h"
#include "pxr/base/tf/token.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// Up to three repr tokens (refined, hull, points, ...), one per topology
/// kind; an empty token is no opinion.
class HdReprSelector {
public:
    static const size_t MAX_TOPOLOGY_REPRS = 3;

    HdReprSelector() = default;
    explicit HdReprSelector(const TfToken& token) : _reprs{token, TfToken(), TfToken()} {}
    HdReprSelector(const TfToken& token, const TfToken& token2) : _reprs{token, token2, TfToken()} {}
    HdReprSelector(const TfToken& token, const TfToken& token2, const TfToken& token3)
        : _reprs{token, token2, token3}
    {
    }

    /// Whether one of the tokens is \p reprToken.
    HD_API
    bool Contains(const TfToken& reprToken) const;
    /// Whether token \p topologyIndex names a repr (is neither empty nor "disabled").
    HD_API
    bool IsActiveRepr(size_t topologyIndex) const;
    HD_API
    bool AnyActiveRepr() const;
    /// This selector's tokens, with \p under's where this one has none.
    HD_API
    HdReprSelector CompositeOver(const HdReprSelector& under) const;

    bool operator==(const HdReprSelector& rhs) const
    {
        return _reprs[0] == rhs._reprs[0] && _reprs[1] == rhs._reprs[1] && _reprs[2] == rhs._reprs[2];
    }
    bool operator!=(const HdReprSelector& rhs) const { return !(*this == rhs); }
    HD_API
    bool operator<(const HdReprSelector& rhs) const;

    HD_API
    size_t Hash() const;
    HD_API
    std::string GetText() const;

    const TfToken& operator[](size_t topologyIndex) const { return _reprs[topologyIndex]; }

private:
    TfToken _reprs[MAX_TOPOLOGY_REPRS];
};

HD_API
std::ostream& operator<<(std::ostream& out, const HdReprSelector& rhs);

/// The draw items of one repr of an rprim.
class HdRepr final {
public:
    using DrawItemUniquePtr = std::unique_ptr<HdDrawItem>;
    using DrawItemUniquePtrVector = std::vector<DrawItemUniquePtr>;

    HD_API
    HdRepr();
    HD_API
    ~HdRepr();

    const DrawItemUniquePtrVector& GetDrawItems() const { return _drawItems; }
    HD_API
    void AddDrawItem(std::unique_ptr<HdDrawItem>&& item);
    HdDrawItem* GetDrawItem(size_t index) const { return _drawItems[index].get(); }

private:
    HdRepr(const HdRepr&) = delete;
    HdRepr& operator=(const HdRepr&) = delete;

    DrawItemUniquePtrVector _drawItems;
};

PXR_NAMESPACE_CLOSE_SCOPE

#endif
