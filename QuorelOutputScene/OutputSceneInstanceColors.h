#pragma once

// Per-instance colours and data as renderer images: n values make an image
// of width ceil(n / s) and height s = floor(sqrt(n)), value j at texel j in
// row-major order and zeros after the last, which the renderer reads at
// each instance's index.

#include "Scene/SceneHashVector.h"

#include "Quorel/QuorelEnums.h"

namespace Quorel {
class ApiNode;
} // namespace Quorel

class NodeList;
class OutputSceneNodePrototype;
class OutputSceneNodeTreeMaterial;

/// The per-instance colours and data views of a mesh, embedded by value in
/// every mesh. The mesh and hair prims empty it at every sync and the
/// instancer refills it; the output layer only reads it, on the render thread.
class OutputSceneInstanceColors final : public SceneInstanceColors {
public:
    OutputSceneInstanceColors() = default;

    /// Gives `pin` of `node` (a private copy of a material node) an instance
    /// colour texture of the colours and returns it; null without colours or
    /// when the SDK refuses the texture.
    Quorel::ApiNode* BuildInstanceColors(Quorel::ApiNode* node, Quorel::PinId pin) const;
    /// Fills the instance colour node that `list` holds for `prototype` (a
    /// private copy of `material`'s network) with the data view named after
    /// the prototype's node: four floats as they are, three widened with 0,
    /// two or one float in images of their own width. Nothing without such a
    /// node or a non-empty view of those element types.
    void BuildInstanceData(OutputSceneNodeTreeMaterial* material, OutputSceneNodePrototype* prototype,
                           NodeList& list) const;
};
