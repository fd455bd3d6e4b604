/*
 * Compares, combines and prints selectors of three repr tokens, and stores the draw items of a
 * repr. Position matters throughout: slot i of one selector is only ever matched with slot i of
 * another. HdRepr owns its draw items and hands out plain pointers to them.
 */
#include "pxr/imaging/hd/repr.h"

#include "pxr/imaging/hd/drawItem.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/tf/hash.h"

PXR_NAMESPACE_OPEN_SCOPE

bool HdReprSelector::Contains(const TfToken& reprToken) const
{
    for (const TfToken& t : _reprs) {
        if (t == reprToken) {
            return true;
        }
    }
    return false;
}

// The index is not checked and must be below MAX_TOPOLOGY_REPRS.
bool HdReprSelector::IsActiveRepr(size_t topologyIndex) const
{
    const TfToken& t = _reprs[topologyIndex];
    return !t.IsEmpty() && t != HdReprTokens->disabled;
}

bool HdReprSelector::AnyActiveRepr() const
{
    for (size_t i = 0; i < MAX_TOPOLOGY_REPRS; ++i) {
        if (IsActiveRepr(i)) {
            return true;
        }
    }
    return false;
}

HdReprSelector HdReprSelector::CompositeOver(const HdReprSelector& under) const
{
    HdReprSelector result;
    for (size_t i = 0; i < MAX_TOPOLOGY_REPRS; ++i) {
        // Only an empty token lets the lower one through; "disabled" is an opinion and stays. For
        // example, (hull, empty, disabled) over (refined, points, points) gives (hull, points,
        // disabled).
        result._reprs[i] = _reprs[i].IsEmpty() ? under._reprs[i] : _reprs[i];
    }
    return result;
}

bool HdReprSelector::operator<(const HdReprSelector& rhs) const
{
    // The first slot that differs decides, which gives an order consistent with operator== for use
    // in sorted containers.
    for (size_t i = 0; i < MAX_TOPOLOGY_REPRS; ++i) {
        if (_reprs[i] != rhs._reprs[i]) {
            return _reprs[i] < rhs._reprs[i];
        }
    }
    return false;
}

size_t HdReprSelector::Hash() const
{
    return TfHash::Combine(_reprs[0], _reprs[1], _reprs[2]);
}

std::string HdReprSelector::GetText() const
{
    std::string text = "(";
    for (size_t i = 0; i < MAX_TOPOLOGY_REPRS; ++i) {
        // Empty slots are printed too, so a selector with only hull reads "(hull, , )".
        text += (i ? ", " : "") + _reprs[i].GetString();
    }
    return text + ")";
}

std::ostream& operator<<(std::ostream& out, const HdReprSelector& rhs)
{
    return out << rhs.GetText();
}

HdRepr::HdRepr() = default;
HdRepr::~HdRepr() = default;

void HdRepr::AddDrawItem(std::unique_ptr<HdDrawItem>&& item)
{
    _drawItems.push_back(std::move(item));
}

PXR_NAMESPACE_CLOSE_SCOPE
