#pragma once

// The scene item of one image texture. Materials own their textures and
// compare them through their representatives, so equal textures of different
// materials are built once.

#include "Scene/SceneHash.h"

#include "Quorel/QuorelVec.h"

#include <string>

class OutputScene;

/// One image texture: file, wrapping, channel selection and the value
/// transform (scale, bias, power, gamma, invert). Plain data, filled on a sync
/// thread: a filed texture gets `SetDirty` before any member changes (until
/// the next `Update` other filings do not compare against it), then the
/// members, then `Update`; a new one is filled before its first `Update`. The
/// output layer writes `alphaState` after decoding the image itself.
class SceneTexture : public SceneItem {
public:
    /// Wrap modes of `wrapS` and `wrapT`.
    enum Wrap { kWrapNotSet = -1, kWrapBlack = 0, kWrapClamp = 1, kWrapRepeat = 2, kWrapMirror = 3 };
    /// Channel selections of `channel`.
    enum Channel {
        kChannelUnknown = -1,
        kChannelAll = 0,
        kChannelColor = 1,
        kChannelRed = 2,
        kChannelGreen = 3,
        kChannelBlue = 4,
        kChannelAlpha = 5
    };

    /// An unfiled texture of the scene's texture registry with the defaults.
    explicit SceneTexture(OutputScene* scene);
    ~SceneTexture() override;

    /// Everything but the colour space, in member order.
    SceneHashValue GetHash() override;
    using SceneItem::IsEqual;
    /// Another texture with the same members but the colour space; floats
    /// compare numerically (a NaN equals nothing).
    bool IsEqual(SceneItem const* other) const override;

    OutputScene* scene;
    std::string filePath;   ///< may hold "<UDIM>"
    std::string colorSpace; ///< the image's source colour space; not content
    int wrapS = kWrapNotSet;
    int wrapT = kWrapNotSet;
    QuorelVec::Vec4<float> scale{1, 1, 1, 1};
    QuorelVec::Vec4<float> bias{0, 0, 0, 0};
    int channel = kChannelColor;
    int alphaState = -1; ///< -1 not yet known, 0 no alpha channel, 1 alpha channel
    QuorelVec::Vec4<float> fallback{1, 1, 1, 1};
    QuorelVec::Vec4<float> power{1, 1, 1, 1};
    float gamma = 2.2f;
    bool invert = false;
};
