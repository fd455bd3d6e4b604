#pragma once

// A stand-in for the geometry prims, for testing the primvar store and the
// instancer through Hydra: an rprim that owns a primvar store and places its
// instances as those prims do, made by a render delegate that is ours in
// everything else (meshes too, when asked) but the render pass, which only
// syncs.

#include "HydraDelegate/HdQuorelInstancer.h"
#include "HydraDelegate/HdQuorelPrimvars.h"
#include "HydraDelegate/HdQuorelRenderDelegate.h"
#include "HydraDelegate/HdQuorelRenderParam.h"
#include "QuorelOutputScene/OutputSceneInstanceColors.h"

#include "support/HydraTestHost/TestFrameRunner.h"
#include "support/SessionTest.h"
#include "WarningRecorder.h"

#include "pxr/imaging/hd/changeTracker.h"
#include "pxr/imaging/hd/mesh.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/renderPass.h"
#include "pxr/imaging/hd/repr.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/pxOsd/tokens.h"
#include "pxr/base/tf/diagnosticMgr.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

/// Syncs like a geometry prim: its primvars into its store, then its
/// instancer chain, its instance matrices and its instance colours.
class TestGeometryPrim final : public HdMesh {
public:
    explicit TestGeometryPrim(const SdfPath& id) : HdMesh(id) {}

    HdDirtyBits GetInitialDirtyBitsMask() const override { return HdChangeTracker::AllDirty; }

    void Sync(HdSceneDelegate* delegate, HdRenderParam*, HdDirtyBits* dirtyBits, const TfToken&) override
    {
        primvarsChanged = HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, GetId()) &&
                          primvars.UpdatePrimvarSources(delegate, GetId(), dirtyBits);
        _UpdateInstancer(delegate, dirtyBits);
        HdRenderIndex& index = delegate->GetRenderIndex();
        HdInstancer::_SyncInstancerAndParents(index, GetInstancerId());
        numInstances = 0;
        colorsLent = false;
        if (auto* instancer = dynamic_cast<HdQuorelInstancer*>(index.GetInstancer(GetInstancerId()))) {
            instancer->SampleInstanceTransforms(GetId(), transforms);
            numInstances = transforms.count == 0 ? 0 : transforms.values[0].size();
            colorsLent = instancer->ProcessInstanceColors(instanceColors, gathered, GetId(), numInstances);
        }
        *dirtyBits = HdChangeTracker::Clean;
    }

    /// Instance `k`'s matrix at sample `s`.
    const GfMatrix4d& Matrix(size_t s, size_t k) const { return transforms.values[s][k]; }
    /// The first data view named `name`, or null.
    const SceneBaseVector* Data(const std::string& name) const { return instanceColors.Find(name); }

    HdQuorelPrimvars primvars;
    bool primvarsChanged = false;
    HdTimeSampleArray<VtMatrix4dArray, 6> transforms;
    size_t numInstances = 0;
    OutputSceneInstanceColors instanceColors;
    HdQuorelInstancePrimvars gathered;
    bool colorsLent = false;

protected:
    HdDirtyBits _PropagateDirtyBits(HdDirtyBits bits) const override { return bits; }
    void _InitRepr(const TfToken& reprToken, HdDirtyBits*) override
    {
        if (std::find_if(_reprs.begin(), _reprs.end(), _ReprComparator(reprToken)) == _reprs.end())
            _reprs.emplace_back(reprToken, std::make_shared<HdRepr>());
    }
};

/// Syncs its collection's prims and draws nothing.
class NullRenderPass final : public HdRenderPass {
public:
    using HdRenderPass::HdRenderPass;

protected:
    void _Execute(const HdRenderPassStateSharedPtr&, const TfTokenVector&) override {}
};

/// Our render delegate in everything but the render pass, which only syncs,
/// and meshes, which are test prims unless `testMeshes` is false.
class GeometryTestDelegate final : public HdRenderDelegate {
public:
    explicit GeometryTestDelegate(HdQuorelRenderDelegate* ours, bool testMeshes = true)
        : _ours(ours), _testMeshes(testMeshes)
    {
    }

    const TfTokenVector& GetSupportedRprimTypes() const override
    {
        static const TfTokenVector types = {HdPrimTypeTokens->mesh};
        return _testMeshes ? types : _ours->GetSupportedRprimTypes();
    }
    const TfTokenVector& GetSupportedSprimTypes() const override { return _ours->GetSupportedSprimTypes(); }
    const TfTokenVector& GetSupportedBprimTypes() const override { return _ours->GetSupportedBprimTypes(); }
    HdRenderParam* GetRenderParam() const override { return _ours->GetRenderParam(); }
    HdResourceRegistrySharedPtr GetResourceRegistry() const override { return _ours->GetResourceRegistry(); }
    HdRenderPassSharedPtr CreateRenderPass(HdRenderIndex* index, const HdRprimCollection& collection) override
    {
        return std::make_shared<NullRenderPass>(index, collection);
    }
    HdInstancer* CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id) override
    {
        return _ours->CreateInstancer(delegate, id);
    }
    void DestroyInstancer(HdInstancer* instancer) override { _ours->DestroyInstancer(instancer); }
    HdRprim* CreateRprim(const TfToken& typeId, const SdfPath& rprimId) override
    {
        return _testMeshes ? new TestGeometryPrim(rprimId) : _ours->CreateRprim(typeId, rprimId);
    }
    void DestroyRprim(HdRprim* rprim) override { delete rprim; }
    HdSprim* CreateSprim(const TfToken& typeId, const SdfPath& sprimId) override
    {
        return _ours->CreateSprim(typeId, sprimId);
    }
    HdSprim* CreateFallbackSprim(const TfToken& typeId) override { return _ours->CreateFallbackSprim(typeId); }
    void DestroySprim(HdSprim* sprim) override { _ours->DestroySprim(sprim); }
    HdBprim* CreateBprim(const TfToken& typeId, const SdfPath& bprimId) override
    {
        return _ours->CreateBprim(typeId, bprimId);
    }
    HdBprim* CreateFallbackBprim(const TfToken& typeId) override { return _ours->CreateFallbackBprim(typeId); }
    void DestroyBprim(HdBprim* bprim) override { _ours->DestroyBprim(bprim); }
    void CommitResources(HdChangeTracker* tracker) override { _ours->CommitResources(tracker); }

private:
    HdQuorelRenderDelegate* _ours;
    bool _testMeshes;
};

/// The test host's render index over test geometry prims, our instancers
/// and our other prims, with the renderer stand-in in manual mode.
class GeometryPrimTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        m_delegate = std::make_unique<HdQuorelRenderDelegate>();
        m_host = std::make_unique<GeometryTestDelegate>(m_delegate.get(), m_testMeshes);
        m_runner = std::make_unique<TestFrameRunner>(m_host.get());
    }
    void TearDown() override
    {
        m_runner.reset();
        m_host.reset();
        m_delegate.reset();
        SessionTest::TearDown();
    }

    TestSceneDelegate& Scene() { return m_runner->GetSceneDelegate(); }
    HdRenderIndex& Index() { return m_runner->GetRenderIndex(); }

    /// A one-triangle mesh.
    void AddPrim(const SdfPath& id)
    {
        const HdMeshTopology triangle(PxOsdOpenSubdivTokens->none, HdTokens->rightHanded, VtIntArray{3},
                                      VtIntArray{0, 1, 2});
        Scene().AddMesh(id, triangle, VtVec3fArray{GfVec3f(0), GfVec3f(1, 0, 0), GfVec3f(0, 1, 0)});
    }
    /// The render index hands rprims out as const; tests also preset them.
    TestGeometryPrim& Prim(const SdfPath& id)
    {
        return const_cast<TestGeometryPrim&>(*static_cast<const TestGeometryPrim*>(Index().GetRprim(id)));
    }

    /// The delegate's count of scene changes so far.
    int SceneChanges() const
    {
        return static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetSceneChangeCounter()->load();
    }

    /// A frame: syncs what the scene delegate marked dirty.
    void SyncPrims() { m_runner->RunFrame(); }

    /// Whether meshes are test prims; fixtures of our own prims clear it.
    bool m_testMeshes = true;
    std::unique_ptr<HdQuorelRenderDelegate> m_delegate;
    std::unique_ptr<GeometryTestDelegate> m_host;
    std::unique_ptr<TestFrameRunner> m_runner;
};
