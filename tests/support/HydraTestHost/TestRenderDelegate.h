#pragma once

// A minimal render delegate for driving Hydra in tests. Its prims record
// each Sync (and the render pass each Execute) in one event log, in the
// order they happen, and keep what they read; its render buffers hold
// their texels in memory and its render pass fills them with the AOV's
// clear value.
//
// Against a real OpenUSD, prims sync through Hydra's scene-index
// emulation: the delegate they are handed is an adapter, not the
// TestSceneDelegate, and the dirty bits they get may be wider than those
// marked (a camera's DirtyParams arrives as 0x0e, a light's as 0x1e, a
// material's DirtyResource as 0x0c). Tests assert the bits a prim got as
// "at least these".

#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/renderBuffer.h"
#include "pxr/imaging/hd/renderDelegate.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

/// The events of a render delegate ("rprim /a", "instancer /i", ...).
/// Prims sync on several threads, so it is guarded by a mutex.
class TestEventLog {
public:
    void Add(const std::string& event);
    /// Logs "sync <id>" and keeps the bits the sprim or bprim was synced with.
    void AddSync(const SdfPath& id, HdDirtyBits bits);
    /// Every event so far; the log is empty afterwards.
    std::vector<std::string> Take();
    /// The bits of the last Sync of sprim or bprim \p id (Clean if none).
    HdDirtyBits LastSyncBits(const SdfPath& id);

private:
    std::mutex _mutex;
    std::vector<std::string> _events;
    std::map<SdfPath, HdDirtyBits> _syncBits;
};

/// A material that keeps the resource it read at its last Sync.
class TestMaterial final : public HdMaterial {
public:
    TestMaterial(const SdfPath& id, TestEventLog* log);

    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    HdDirtyBits GetInitialDirtyBitsMask() const override { return AllDirty; }

    const VtValue& GetResource() const { return _resource; }

private:
    TestEventLog* _log;
    VtValue _resource;
};

/// A render buffer in memory.
class TestRenderBuffer final : public HdRenderBuffer {
public:
    TestRenderBuffer(const SdfPath& id, TestEventLog* log);

    void Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// False (and no storage) for a format without a size or empty dimensions.
    bool Allocate(const GfVec3i& dimensions, HdFormat format, bool multiSampled) override;
    unsigned int GetWidth() const override { return _width; }
    unsigned int GetHeight() const override { return _height; }
    unsigned int GetDepth() const override { return _depth; }
    HdFormat GetFormat() const override { return _format; }
    bool IsMultiSampled() const override { return _multiSampled; }
    void* Map() override;
    void Unmap() override;
    bool IsMapped() const override { return _mappers > 0; }
    void Resolve() override {}
    bool IsConverged() const override { return _converged; }

    /// Written by the render pass.
    std::vector<uint8_t>& Texels() { return _texels; }
    void SetConverged(bool converged) { _converged = converged; }

protected:
    void _Deallocate() override;

private:
    TestEventLog* _log;
    unsigned int _width = 0;
    unsigned int _height = 0;
    unsigned int _depth = 0;
    HdFormat _format = HdFormatInvalid;
    bool _multiSampled = false;
    bool _converged = false;
    int _mappers = 0;
    std::vector<uint8_t> _texels;
};

/// Meshes, curves, points and volumes; cameras, lights, materials and ext
/// computations; render buffers and fields.
class TestRenderDelegate final : public HdRenderDelegate {
public:
    TestRenderDelegate();
    explicit TestRenderDelegate(const HdRenderSettingsMap& settings);
    ~TestRenderDelegate() override;

    TestEventLog& Log() { return _log; }
    /// The settings version, as a render pass reads it.
    unsigned int SettingsVersion() const { return _settingsVersion; }

    const TfTokenVector& GetSupportedRprimTypes() const override;
    const TfTokenVector& GetSupportedSprimTypes() const override;
    const TfTokenVector& GetSupportedBprimTypes() const override;
    HdResourceRegistrySharedPtr GetResourceRegistry() const override;
    HdRenderSettingDescriptorList GetRenderSettingDescriptors() const override;

    HdRenderPassSharedPtr CreateRenderPass(HdRenderIndex* index, const HdRprimCollection& collection) override;
    HdInstancer* CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id) override;
    void DestroyInstancer(HdInstancer* instancer) override;
    HdRprim* CreateRprim(const TfToken& typeId, const SdfPath& rprimId) override;
    void DestroyRprim(HdRprim* rPrim) override;
    HdSprim* CreateSprim(const TfToken& typeId, const SdfPath& sprimId) override;
    HdSprim* CreateFallbackSprim(const TfToken& typeId) override;
    void DestroySprim(HdSprim* sprim) override;
    HdBprim* CreateBprim(const TfToken& typeId, const SdfPath& bprimId) override;
    HdBprim* CreateFallbackBprim(const TfToken& typeId) override;
    void DestroyBprim(HdBprim* bprim) override;
    void CommitResources(HdChangeTracker* tracker) override;

private:
    TestEventLog _log;
    HdResourceRegistrySharedPtr _resourceRegistry;
};

PXR_NAMESPACE_CLOSE_SCOPE
