#pragma once

// The output scene's render passes and pass buffers: the scene description's
// pass bookkeeping, the conversion of every delivered image into the formats
// of the buffers bound to its pass, and the AOV node each pass builds under
// the render target.

#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "Scene/SceneRenderPass.h"

#include "Quorel/ApiImageTypes.h"
#include "Quorel/QuorelEnums.h"

#include <cstdint>
#include <string>

namespace Quorel {
class ApiNode;
} // namespace Quorel

/// One destination of a pass's images, with the size of its own memory.
/// Reached only under the scene mutex.
///
/// The key names the owner of the memory (a host render buffer's address,
/// never dereferenced here): one owner may feed several passes, and one pass
/// several owners, so it is the key, not the name, that tells the buffers
/// apart when memory is re-pointed or goes away.
class OutputSceneRenderPassBuffer final : public SceneRenderPassBuffer {
public:
    OutputSceneRenderPassBuffer(OutputScene* scene, unsigned char* pixels, OutputSceneBufferFormat format,
                                unsigned int width, unsigned int height, bool flip, std::string const& name,
                                void const* key)
        : SceneRenderPassBuffer(scene, pixels, format, width, height, flip, name), m_key(key)
    {
    }

    /// The owner of the memory, as given when the buffer was bound.
    void const* Key() const { return m_key; }

    /// Converts one delivered image (`type`, `imageWidth` x `imageHeight`,
    /// valid for the call) into the buffer: a smaller image is enlarged by
    /// repeating pixels, a larger one gives its top-left part (bottom-left
    /// when flipped). Writes nothing without memory, for an empty image or
    /// buffer, and for a format the image type does not convert into (ids
    /// 29 and 30, 24, and the host formats the delivery never produces).
    /// Depth images are read at the renderer's default Z-depth maximum.
    /// Allocates nothing.
    void UpdatePixels(unsigned char const* image, uint32_t imageWidth, uint32_t imageHeight, Quorel::ImageType type);

private:
    void const* m_key;
};

/// One of the renderer's render passes and the buffers bound to it. Created,
/// found and deleted by the output scene's pass table; reached only under the
/// scene mutex, except for the AOV build, which runs in the render update.
class OutputSceneRenderPass final : public SceneRenderPass {
public:
    /// A pass without buffers at position `index` (counted from 1) of the
    /// scene's pass list, for the renderer's pass `id`. `aovNodeType` is the
    /// node built for it under the render target (0: none); `subType` the
    /// value for that node's sub-type pin (-1: none).
    OutputSceneRenderPass(OutputScene* scene, unsigned long index, unsigned int width, unsigned int height,
                          Quorel::RenderPassId id, Quorel::PinId pin, Quorel::NodeType aovNodeType, int subType);

    /// Binds `pixels` (`width` x `height` pixels of `format`, the size of that
    /// memory, which may differ from the pass's) of the owner `key`: that
    /// owner's buffer is re-pointed (keeping the name it was bound under), or
    /// a new buffer `name` is appended. Returns the buffer.
    OutputSceneRenderPassBuffer* SetPassBuffer(OutputScene* scene, unsigned char* pixels,
                                               OutputSceneBufferFormat format, unsigned int width,
                                               unsigned int height, bool flip, std::string const& name,
                                               void const* key);
    /// Deletes the buffer of the owner `key`, keeping the others' order.
    /// Returns true exactly when the pass has no buffers afterwards.
    bool DeleteRenderPassBuffer(void const* key);
    /// A text is a name, never a key (it would convert to one silently).
    bool DeleteRenderPassBuffer(char const*) = delete;
    /// The buffer of the owner `key`, or null.
    OutputSceneRenderPassBuffer* FindPassBuffer(void const* key) const;

    /// Converts one delivered image of this pass into every buffer, in list
    /// order, then counts one update of the pass. Depth images are read as
    /// distances over the Z-depth maximum of the pass's node settings
    /// ("P_Z_DEPTH_MAX", 5 when absent), as the renderer scales them.
    void UpdatePixels(unsigned char const* image, uint32_t imageWidth, uint32_t imageHeight, Quorel::ImageType type);

    /// Builds the pass's AOV node on dynamic pin `nextPinIndex` of the
    /// render target's AOV group and moves the index on; with AOV node type 0
    /// nothing happens and the index stays, so the next pass takes that pin.
    /// Sets the sub type when there is one and applies the node settings.
    void BuildRenderPass(Quorel::ApiNode* aovGroup, uint32_t& nextPinIndex, bool evaluate);

    /// Applied to the AOV node; filled by the AOV binding.
    OutputSceneNodeSettings& NodeSettings() { return m_nodeSettings; }

    Quorel::RenderPassId PassId() const { return m_passId; }
    Quorel::PinId Pin() const { return m_pin; }
    Quorel::NodeType AovNodeType() const { return m_aovNodeType; }
    int SubType() const { return m_subType; }

private:
    OutputSceneNodeSettings m_nodeSettings;
    Quorel::RenderPassId m_passId;
    Quorel::PinId m_pin;
    Quorel::NodeType m_aovNodeType;
    int m_subType;
};
