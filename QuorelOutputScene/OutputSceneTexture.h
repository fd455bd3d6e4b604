#pragma once

// Output textures: the image nodes of one scene texture.
//
// A texture has two outputs, its colour and its alpha, each an image node or,
// when a scale or bias applies, an NT_TEX_ADD wrapper (image × scale + bias)
// whose pins own the image node. The renderer reads files and UDIM tile sets
// itself; any other path (an image inside a package) is opened through the
// host's asset resolver and decoded here into a buffer on the image node.

#include "Scene/SceneTexture.h"

#include "Quorel/QuorelEnums.h"
#include "Quorel/QuorelVec.h"

#include <string>

namespace Quorel {
class ApiNode;
class ApiNodeGraph;
} // namespace Quorel

/// The texture item the Hydra layer creates and the material slots hold; the
/// output layer builds its image nodes from the scene texture's members.
/// Built on the host's render thread, inside the render update.
class OutputSceneTexture final : public SceneTexture {
public:
    /// An unfiled texture of the scene's texture registry.
    explicit OutputSceneTexture(OutputScene* scene);
    /// Destroys both outputs (and with a wrapper the image node it owns),
    /// while the SDK is started.
    ~OutputSceneTexture() override;

    /// The representative of `item` when it is an output texture; null for a
    /// null item and for any other kind. No lock.
    static OutputSceneTexture* GetReference(SceneItem* item);

    /// The colour output (the alpha output with `alpha`), built or brought up
    /// to date as needed. A changed texture refreshes each output at its first
    /// request of the update; an unchanged one returns the output untouched.
    /// Null for an empty path, an asset that does not decode, an alpha request
    /// on a texture without alpha, and while the SDK is not started; the
    /// caller then treats the texture as absent.
    Quorel::ApiNode* BuildTexture(Quorel::ApiNodeGraph& graph, bool evaluate, bool alpha);

    /// Decodes the asset at `path` into `image`'s buffer (8-bit RGBA, first
    /// row at the bottom) and returns the image's own channel count; 0, with
    /// the buffer cleared, when it cannot be opened or decoded.
    static int LoadTextureDataFromAsset(Quorel::ApiNode* image, std::string const& path);
    /// The asset at `path` decoded into 8-bit RGBA pixels, first row at the
    /// bottom, owned by the caller (release with `free`); null on failure.
    /// `size` gets (width, height), `channels` the image's own channel count.
    /// Thread-safe: no decoder state is shared between calls.
    static unsigned char* AssetToBuffer(std::string const& path, QuorelVec::Vec2<int>& size, int& channels);

    /// The image node that reads the texture's colour, respectively its alpha;
    /// null until the texture is built. Render thread.
    Quorel::ApiNode* ColorImageNode() const { return m_color.image; }
    Quorel::ApiNode* AlphaImageNode() const { return m_alpha.image; }

private:
    // One output: its node, the image node inside it (the same node without
    // a wrapper) and whether it still shows an older content.
    struct Output {
        Quorel::ApiNode* node = nullptr;
        Quorel::ApiNode* image = nullptr;
        bool stale = true;
    };

    Quorel::ApiNode* BuildOutput(Output& output, Quorel::ApiNodeGraph& graph, bool evaluate, bool alpha);
    void SetImagePins(Quorel::ApiNode* image, bool invert, bool evaluate) const;
    static void Destroy(Output& output);

    Output m_color;
    Output m_alpha;
};
