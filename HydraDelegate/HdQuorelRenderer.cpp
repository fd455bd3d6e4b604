/*
 * Turns the host's AOV bindings into passes of the output scene and tells the host, through the
 * buffers' converged flags, whether their content is final. `SetViewport` should run before
 * `SetAovBindings`, because a new size triggers a rebuild and validation compares the buffers with
 * it. A rebuild detaches the old buffers, clears the passes and calls `SetAovBinding` for each
 * binding; it also leaves validation pending until `MarkAovBuffersUnconverged` runs it and caches
 * the answer. `_bindings`, `_parsedNames` and `_allocations` share one index and must be refilled
 * together.
 */
#include "HydraDelegate/HdQuorelRenderer.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "HydraDelegate/HdQuorelPrimvars.h"
#include "HydraDelegate/HdQuorelRenderBuffer.h"
#include "HydraDelegate/HdQuorelValueConversion.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelSDK/QuorelSDK.h"

#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/enum.h"

#include <mutex>
#include <optional>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

// Null both for a binding without a buffer and for a buffer of another class, so callers need a
// single test for the two cases.
HdQuorelRenderBuffer* OwnBuffer(const HdRenderPassAovBinding& binding)
{
    return dynamic_cast<HdQuorelRenderBuffer*>(binding.renderBuffer);
}

// The format of the pass buffer that converts into a render buffer of
// `format` bound as AOV `name` (names compare exactly); none when the
// conversion does not serve that format.
std::optional<OutputSceneBufferFormat> PassBufferFormat(HdFormat format, const TfToken& name)
{
    switch (format) {
    case HdFormatUNorm8Vec4:
        return OutputSceneBufferFormatUNorm8Vec4;
    case HdFormatFloat32:
        // The name decides between formats of equal layout: a Float32 buffer bound as "depth" gets
        // the depth format, while one bound under another name gets plain Float32. The Int32 case
        // below tells the id AOVs apart in the same way.
        return name == HdAovTokens->depth ? OutputSceneBufferFormatDepth : OutputSceneBufferFormatFloat32;
    case HdFormatFloat32Vec2:
        return OutputSceneBufferFormatFloat32Vec2;
    case HdFormatFloat32Vec3:
        return OutputSceneBufferFormatFloat32Vec3;
    case HdFormatFloat32Vec4:
        return OutputSceneBufferFormatFloat32Vec4;
    case HdFormatInt32:
        if (name == HdAovTokens->primId)
            return OutputSceneBufferFormatPrimitiveId;
        if (name == HdAovTokens->instanceId)
            return OutputSceneBufferFormatInstanceId;
        if (name == HdAovTokens->elementId)
            return OutputSceneBufferFormatElementId;
        return OutputSceneBufferFormatInt32;
    default:
        return std::nullopt;
    }
}

// Lists the same formats that `PassBufferFormat` converts. The two must change together, or
// validation would accept a buffer that gets no pass or reject one that does.
bool ValidatedFormat(HdFormat format)
{
    return format == HdFormatUNorm8Vec4 || format == HdFormatFloat32 || format == HdFormatFloat32Vec2 ||
           format == HdFormatFloat32Vec3 || format == HdFormatFloat32Vec4 || format == HdFormatInt32;
}

} // namespace

bool HdQuorelRenderer::SetViewport(unsigned int width, unsigned int height, float aspect)
{
    // An unchanged call returns the pending flag, not false. If 800x600 is set twice before the
    // bindings are rebuilt, both calls return true, so the first change is not lost.
    if (width == _viewportWidth && height == _viewportHeight && aspect == _aspect)
        return _viewportChanged;
    _viewportWidth = width;
    _viewportHeight = height;
    _aspect = aspect;
    _viewportChanged = true;
    return true;
}

bool HdQuorelRenderer::_BindingsCurrent(const HdRenderPassAovBindingVector& bindings) const
{
    // Equal bindings also mean equal length, which keeps the index into `_allocations` below in
    // range.
    if (_viewportChanged || bindings != _bindings)
        return false;
    // A buffer reallocated since was detached from its pass.
    for (size_t i = 0; i < bindings.size(); ++i) {
        const HdQuorelRenderBuffer* buffer = OwnBuffer(bindings[i]);
        // A missing or foreign buffer counts as 0, just as it was recorded at the rebuild, so it
        // does not force a rebuild each time.
        if ((buffer ? buffer->AllocationCount() : 0) != _allocations[i])
            return false;
    }
    return true;
}

bool HdQuorelRenderer::SetAovBindings(const HdRenderPassAovBindingVector& bindings,
                                      const HdQuorelSettingKeys* settings)
{
    if (_BindingsCurrent(bindings))
        return _needsValidation;

    _bindings = bindings;
    _viewportChanged = false;
    _needsValidation = true;
    // Both vectors are filled in binding order, one entry per binding, including those that will
    // get no pass.
    _parsedNames.clear();
    _allocations.clear();
    for (const HdRenderPassAovBinding& binding : _bindings) {
        _parsedNames.emplace_back(binding.aovName);
        const HdQuorelRenderBuffer* buffer = OwnBuffer(binding);
        _allocations.push_back(buffer ? buffer->AllocationCount() : 0);
    }
    if (_outputScene == nullptr)
        return _needsValidation;

    // A buffer still attached to a pass is alive (released buffers detach
    // themselves first), so its pass can be forgotten safely; it gets a new
    // one below if it is still bound.
    for (HdQuorelRenderBuffer* buffer : _passBuffers)
        if (_outputScene->HasPassBuffer(buffer))
            buffer->SetPass(std::string(), HdQuorelRenderBuffer::kNoPass);
    // Cleared only after the loop above, which needs both the old list and the scene's old passes
    // to tell which buffers are still attached.
    _passBuffers.clear();
    _outputScene->ClearRenderPasses();
    // Only buffers that really got a pass are remembered. `SetAovBinding` fails for missing and
    // foreign ones, so `_passBuffers` holds no null pointer.
    for (size_t i = 0; i < _bindings.size(); ++i)
        if (SetAovBinding(_bindings[i], _parsedNames[i], settings))
            _passBuffers.push_back(OwnBuffer(_bindings[i]));
    return _needsValidation;
}

bool HdQuorelRenderer::SetAovBinding(const HdRenderPassAovBinding& binding, const HdParsedAovToken& name,
                                     const HdQuorelSettingKeys* settings)
{
    HdQuorelRenderBuffer* buffer = OwnBuffer(binding);
    if (buffer == nullptr || _outputScene == nullptr)
        return false;
    void* memory = buffer->Map();
    const unsigned int width = buffer->GetWidth();
    const unsigned int height = buffer->GetHeight();
    const std::optional<OutputSceneBufferFormat> format = PassBufferFormat(buffer->GetFormat(), name.name);
    if (!format)
        return false;
    // Looked up by the parsed name, without a prefix such as "lpe:", the same name that validation
    // and the default descriptor use.
    const QuorelRenderPassInfo* info = QuorelSDK::RenderPassInfo(name.name.GetString());
    if (info == nullptr) {
        buffer->SetConverged(true);
        return false;
    }
    // Misses read as far until the first depth image arrives; no pass writes
    // into the memory yet.
    if (*format == OutputSceneBufferFormatDepth) {
        const float far = 1.0f;
        buffer->Clear(1, &far);
    }

    buffer->SetOutputScene(_outputScene);
    OutputSceneRenderPass* pass = nullptr;
    // Returns whether a new pass was made and hands back the pass through `pass` in either case;
    // null there means the buffer could not be attached.
    const bool created = _outputScene->AddRenderPass(pass, memory, width, height, *format, name.name.GetString(),
                                                     info->renderPassId, info->pinId, info->nodeType, info->subType,
                                                     buffer);
    if (pass == nullptr)
        return false;
    // Ties the buffer to its pass by name and index. The next rebuild undoes this with `kNoPass`.
    buffer->SetPass(name.name.GetString(), static_cast<unsigned int>(pass->Index()));
    // A joined pass already has settings from the binding that created it. When two bindings name
    // the same AOV, the first one's settings hold and those of the second are not applied.
    if (!created)
        return true;

    // The pass is already in the table, and deliveries read its settings
    // (the Z-depth maximum) under the scene mutex.
    std::lock_guard<std::mutex> lock(_outputScene->SceneMutex());
    pass->NodeSettings().Clear();
    if (settings != nullptr) {
        for (const auto& [key, nodeSettingKey] : *settings) {
            const VtValue value = _GetAOVSetting(binding, key);
            if (!value.IsEmpty())
                AddNodeSetting(&pass->NodeSettings(), nodeSettingKey, value);
        }
    }
    return true;
}

// An AOV setting the host did not give comes back as an empty value, which the caller skips, so
// the node setting is not touched.
VtValue HdQuorelRenderer::_GetAOVSetting(const HdRenderPassAovBinding& binding, const TfToken& key)
{
    const auto found = binding.aovSettings.find(key);
    return found == binding.aovSettings.end() ? VtValue() : found->second;
}

void HdQuorelRenderer::_DumpAOVSettings(const HdRenderPassAovBinding& binding)
{
    printf2("AOV name: %s\n", binding.aovName.GetText());
    for (const auto& [key, value] : binding.aovSettings) {
        printf2("AOV setting: %s  Type: %s", key.GetText(), value.GetTypeName().c_str());
        HdQuorelDumpValue(value);
    }
}

bool HdQuorelRenderer::_ValidateAovBindings()
{
    if (!_needsValidation)
        return _bindingsValid;
    // The flag drops before the checks, so each problem is warned about once per rebuild and not
    // once per frame. With no bindings at all the result is true.
    _needsValidation = false;
    _bindingsValid = true;
    for (size_t i = 0; i < _bindings.size(); ++i) {
        const HdRenderBuffer* buffer = _bindings[i].renderBuffer;
        const TfToken& name = _parsedNames[i].name;
        if (buffer == nullptr) {
            TF_WARN("Aov '%s' doesn't have any renderbuffer bound", name.GetText());
            _bindingsValid = false;
            // The checks below dereference the buffer, so this binding ends here; the others are
            // still checked, and one call reports the problems of all bindings.
            continue;
        }
        // Passed over without a warning and without making the set invalid.
        if (name == HdAovTokens->elementId)
            continue;
        // An unknown AOV is warned about but does not make the set invalid, so the remaining AOVs
        // can still render.
        if (QuorelSDK::RenderPassInfo(name.GetString()) == nullptr) {
            TF_WARN("Unsupported attachment with Aov '%s' won't be rendered to", name.GetText());
            continue;
        }
        const HdFormat format = buffer->GetFormat();
        if (!ValidatedFormat(format)) {
            TF_WARN("Aov '%s' has unsupported format '%s'", name.GetText(), TfEnum::GetName(format).c_str());
            _bindingsValid = false;
        }
        const unsigned int width = buffer->GetWidth();
        const unsigned int height = buffer->GetHeight();
        // One mismatch fails the whole set: with a viewport of 800x600, a single 400x300 buffer
        // makes the result false. A bad format does not end the checks, so both problems can be
        // reported for the same buffer.
        if (width != _viewportWidth || height != _viewportHeight) {
            TF_WARN("Aov '%s' viewport (%u, %u) doesn't match render viewport (%u, %u)", name.GetText(), width,
                    height, _viewportWidth, _viewportHeight);
            _bindingsValid = false;
        }
    }
    return _bindingsValid;
}

bool HdQuorelRenderer::MarkAovBuffersUnconverged()
{
    const bool valid = _ValidateAovBindings();
    // Invalid bindings are marked converged so that a host waiting for convergence does not wait
    // for images that will not come.
    for (const HdRenderPassAovBinding& binding : _bindings)
        if (HdQuorelRenderBuffer* buffer = OwnBuffer(binding))
            buffer->SetConverged(!valid);
    return valid;
}

void HdQuorelRenderer::MarkAovBuffersConverged()
{
    for (const HdRenderPassAovBinding& binding : _bindings)
        if (HdQuorelRenderBuffer* buffer = OwnBuffer(binding))
            buffer->SetConverged(true);
}

// The name is parsed first, so a prefix such as "lpe:" does not hide a known AOV. The formats
// handed out here are all ones that `PassBufferFormat` converts, so a host that allocates by this
// descriptor passes the format check.
HdAovDescriptor HdQuorelRenderer::GetDefaultAovDescriptor(const TfToken& name) const
{
    const TfToken aov = HdParsedAovToken(name).name;
    if (aov == HdAovTokens->color)
        return HdAovDescriptor(HdFormatFloat32Vec4, true, VtValue(GfVec4f(0.0f)));
    // Depth lies in [0, 1] and a miss is 1.
    if (aov == HdAovTokens->depth)
        return HdAovDescriptor(HdFormatFloat32, false, VtValue(1.0f));
    // Cleared to -1 because 0 is a valid id.
    if (aov == HdAovTokens->primId || aov == HdAovTokens->instanceId)
        return HdAovDescriptor(HdFormatInt32, false, VtValue(-1));
    if (aov == HdAovTokens->elementId)
        return HdAovDescriptor();
    const QuorelRenderPassInfo* info = QuorelSDK::RenderPassInfo(aov.GetString());
    if (info == nullptr)
        return HdAovDescriptor();
    // Tested before the image types, so the beauty pass gets four channels whatever its image type
    // is.
    if (info->renderPassId == Quorel::RENDER_PASS_BEAUTY)
        return HdAovDescriptor(HdFormatFloat32Vec4, true, VtValue(GfVec4f(0.0f)));
    if (info->imageType == Quorel::IMAGE_TYPE_R32F)
        return HdAovDescriptor(HdFormatFloat32, false, VtValue(1.0f));
    if (info->imageType == Quorel::IMAGE_TYPE_RG32F)
        return HdAovDescriptor(HdFormatFloat32Vec2, false, VtValue(GfVec2f(0.0f)));
    // The remaining image types, four-channel ones included, are offered as three floats.
    return HdAovDescriptor(HdFormatFloat32Vec3, false, VtValue(GfVec3f(0.0f)));
}

void HdQuorelRenderer::UpdateScene(bool changed)
{
    // Done before the update, so that marks set while it runs are not overwritten. The validation
    // result is ignored here: the scene is updated even when the bindings are invalid.
    if (changed)
        MarkAovBuffersUnconverged();
    // Also called when nothing changed, because the scene needs the call to keep its render going.
    if (_outputScene != nullptr)
        _outputScene->RenderUpdate(changed);
}

void HdQuorelRenderer::TerminateScene()
{
    if (_outputScene != nullptr)
        _outputScene->RenderTerminate();
}

PXR_NAMESPACE_CLOSE_SCOPE
