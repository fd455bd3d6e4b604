#pragma once

// Writes an object's geometry settings record onto the renderer nodes the
// output items build.

#include "Scene/SceneGeometrySettings.h"

namespace Quorel {
class ApiNode;
} // namespace Quorel

/// A view of one `SceneGeometrySettings` record (which must outlive it) that
/// writes the record onto mesh, volume and object-layer nodes. Every write is
/// left unevaluated: the builder that owns the node evaluates it once. A null
/// node is left alone.
class OutputSceneGeometrySettings final {
public:
    explicit OutputSceneGeometrySettings(SceneGeometrySettings const& settings) : m_settings(settings) {}

    /// Import, hair, winding and subdivision attributes of a mesh node;
    /// without a subdivision scheme the subdivision attributes get the
    /// renderer's "none" values.
    void SetMeshNodeSettings(Quorel::ApiNode* node) const;
    /// Scale, iso value, the grid names and scales, motion blur, and last the
    /// channel list: the seven grid names in order, without empty names and
    /// repeats.
    void SetVolumeNodeSettings(Quorel::ApiNode* node) const;
    /// The object-layer pins (layer id, visibilities, seed, light-pass mask,
    /// colour, baking group) of an object-layer or placement node.
    void SetLayerNodeSettings(Quorel::ApiNode* node) const;

private:
    SceneGeometrySettings const& m_settings;
};
