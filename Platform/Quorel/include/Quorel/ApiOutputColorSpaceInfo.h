#pragma once

#include "Quorel/ApiImageTypes.h"

#include <string>

namespace Quorel {

/// The colour space that saved images are written in.
///
/// Known colour spaces: NAMED_COLOR_SPACE_SRGB encodes colour channels with
/// the sRGB transfer curve; every other value writes them linearly as the
/// engine rendered them (this build converts no primaries). Images for PNG
/// files are always tonemapped (clamped to 0..1); EXR images only when
/// `forceToneMapping` is set. An OCIO colour space is written linearly with its
/// names recorded in the EXR header: this build has no OCIO configuration.
class ApiOutputColorSpaceInfo final
{
public:
    /// A known colour space; never null.
    static ApiOutputColorSpaceInfo* createKnownColorSpace(NamedColorSpace colorSpace, bool forceToneMapping);

    /// An OCIO colour space with an optional look (null or empty: none);
    /// `curveType` is kept. Null when `colorSpaceName` is null or empty.
    static ApiOutputColorSpaceInfo* createOcioColorSpace(const char* colorSpaceName,
                                                         const char* lookName,
                                                         bool forceToneMapping,
                                                         int curveType);
    static ApiOutputColorSpaceInfo* createOcioColorSpace(const std::string& colorSpaceName,
                                                         const std::string& lookName,
                                                         bool forceToneMapping,
                                                         int curveType)
    {
        return createOcioColorSpace(colorSpaceName.c_str(), lookName.c_str(), forceToneMapping, curveType);
    }

    /// Releases the object; it must not be used afterwards.
    void destroy();

    NamedColorSpace colorSpace() const { return mColorSpace; }
    bool forceToneMapping() const { return mForceToneMapping; }
    /// Empty for a known colour space.
    const char* ocioColorSpaceName() const;
    const char* ocioLookName() const;
    int curveType() const { return mCurveType; }

    ApiOutputColorSpaceInfo(const ApiOutputColorSpaceInfo&) = delete;
    ApiOutputColorSpaceInfo& operator=(const ApiOutputColorSpaceInfo&) = delete;

private:
    friend struct ColorSpaceInfoFactory;
    ApiOutputColorSpaceInfo() = default;
    ~ApiOutputColorSpaceInfo();

    NamedColorSpace mColorSpace = NAMED_COLOR_SPACE_SRGB;
    bool mForceToneMapping = false;
    int mCurveType = 0;
    char* mOcioName = nullptr; ///< owned, NUL-terminated; null for a known space
    char* mOcioLook = nullptr; ///< owned, NUL-terminated; null without a look
};

} // namespace Quorel
