/*
 * A render delegate that draws no geometry: it records what Hydra asks of it and fills the bound
 * buffers with their clear values. The prims, instancers and passes it creates share a pointer to
 * its one event log, so the delegate must outlive them. In a frame, prims and the pass log their
 * syncs, CommitResources logs "commit", then the pass logs its execution and writes the buffers.
 * Tests read the order of events from the log, and for sprims and bprims also the dirty bits of
 * the last sync.
 */
#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/basisCurves.h"
#include "pxr/imaging/hd/camera.h"
#include "pxr/imaging/hd/extComputation.h"
#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/instancer.h"
#include "pxr/imaging/hd/light.h"
#include "pxr/imaging/hd/material.h"
#include "pxr/imaging/hd/mesh.h"
#include "pxr/imaging/hd/points.h"
#include "pxr/imaging/hd/renderIndex.h"
#include "pxr/imaging/hd/renderPass.h"
#include "pxr/imaging/hd/renderPassState.h"
#include "pxr/imaging/hd/resourceRegistry.h"
#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/imaging/hd/volume.h"
#include "pxr/base/gf/vec4f.h"

#include <algorithm>
#include <cstring>

PXR_NAMESPACE_OPEN_SCOPE

void TestEventLog::Add(const std::string& event)
{
    // Hydra may sync rprims on several threads, so all access to the log takes this mutex. The
    // order of events from different rprims can therefore differ between runs.
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back(event);
}

void TestEventLog::AddSync(const SdfPath& id, HdDirtyBits bits)
{
    std::lock_guard<std::mutex> lock(_mutex);
    _events.push_back("sync " + id.GetString());
    // Each sync overwrites the bits of the one before, while the event list keeps an entry for
    // both.
    _syncBits[id] = bits;
}

HdDirtyBits TestEventLog::LastSyncBits(const SdfPath& id)
{
    std::lock_guard<std::mutex> lock(_mutex);
    const auto it = _syncBits.find(id);
    // Clean also stands for a prim that never synced through AddSync; the "sync" events tell the
    // two cases apart.
    return it == _syncBits.end() ? HdChangeTracker::Clean : it->second;
}

std::vector<std::string> TestEventLog::Take()
{
    std::lock_guard<std::mutex> lock(_mutex);
    std::vector<std::string> events;
    // Swapping under the lock hands each event to exactly one Take and leaves the list empty. The
    // recorded sync bits stay, so LastSyncBits still answers afterwards.
    events.swap(_events);
    return events;
}

namespace {

// Used both to announce the field type and to match it in CreateBprim, so the two cannot drift
// apart.
const TfToken fieldType("openvdbAsset");

// The rprims do what a ray tracer's do with Hydra's own helpers:
// visibility, instancer binding and the instancer chain's sync.
template <class Base>
class TestRprim final : public Base {
public:
    TestRprim(const SdfPath& id, TestEventLog* log) : Base(id), _log(log) {}

    // Starting with all bits set makes the first Sync fetch everything the helpers below look at.
    HdDirtyBits GetInitialDirtyBitsMask() const override { return HdChangeTracker::AllDirty; }

    void Sync(HdSceneDelegate* delegate, HdRenderParam*, HdDirtyBits* dirtyBits, const TfToken&) override
    {
        // The helpers decide from the dirty bits what to fetch, so the bits may be cleared only at
        // the end. `this->` is needed because Base is a template parameter and its members are not
        // found otherwise.
        this->_UpdateVisibility(delegate, dirtyBits);
        if (*dirtyBits & HdChangeTracker::DirtyMaterialId) {
            this->SetMaterialId(delegate->GetMaterialId(this->GetId()));
        }
        // _UpdateInstancer has to come first: it refreshes the id that GetInstancerId returns, and
        // the next call walks from that instancer up through its parents. An instancer shared by
        // several rprims is synced by whichever gets there first, since Hydra locks it and checks
        // its dirty bits again.
        this->_UpdateInstancer(delegate, dirtyBits);
        HdInstancer::_SyncInstancerAndParents(delegate->GetRenderIndex(), this->GetInstancerId());
        // Logged last: the instancers it uses are synced by now.
        _log->Add("rprim " + this->GetId().GetString());
        *dirtyBits = HdChangeTracker::Clean;
    }

protected:
    // No bit implies another here, so nothing is added.
    HdDirtyBits _PropagateDirtyBits(HdDirtyBits bits) const override { return bits; }
    void _InitRepr(const TfToken& reprToken, HdDirtyBits*) override
    {
        // One empty repr is kept per token; the search prevents a second entry when the same repr
        // is initialised again.
        if (std::find_if(this->_reprs.begin(), this->_reprs.end(), typename Base::_ReprComparator(reprToken))
            == this->_reprs.end()) {
            this->_reprs.emplace_back(reprToken, std::make_shared<HdRepr>());
        }
    }

private:
    TestEventLog* _log;
};

class TestInstancer final : public HdInstancer {
public:
    TestInstancer(HdSceneDelegate* delegate, const SdfPath& id, TestEventLog* log)
        : HdInstancer(delegate, id), _log(log)
    {
    }
    void Sync(HdSceneDelegate* delegate, HdRenderParam*, HdDirtyBits* dirtyBits) override
    {
        // Logged before the update, which refreshes the parent id that Hydra's walk up the chain
        // reads next. An instancer's event thus comes before that of its parent.
        _log->Add("instancer " + GetId().GetString());
        // The bits are left as they are, as many renderers' instancers
        // do: Hydra cleans the instancer after its Sync.
        _UpdateInstancer(delegate, dirtyBits);
    }

private:
    TestEventLog* _log;
};

// Sprims and bprims log their Sync and then do what their Hydra base does.
template <class Base>
class LoggingPrim final : public Base {
public:
    LoggingPrim(const SdfPath& id, TestEventLog* log) : Base(id), _log(log) {}

    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override
    {
        // The bits are logged first because the base's sync clears them; afterwards the log would
        // show them clean.
        _log->AddSync(this->GetId(), *dirtyBits);
        _SyncBase(delegate, renderParam, dirtyBits);
    }
    // Base::AllDirty rather than the change tracker's value, as each sprim and bprim class defines
    // its own set of bits.
    HdDirtyBits GetInitialDirtyBitsMask() const override { return Base::AllDirty; }

private:
    void _SyncBase(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
    {
        // HdCamera and HdExtComputation implement Sync, while HdLight and HdField leave it pure
        // virtual. `if constexpr` drops the call for those, which would otherwise have no
        // definition to link to, and only their bits are cleaned.
        if constexpr (std::is_same_v<Base, HdCamera> || std::is_same_v<Base, HdExtComputation>) {
            Base::Sync(delegate, renderParam, dirtyBits);
        } else {
            *dirtyBits = Base::Clean;
        }
    }

    TestEventLog* _log;
};

// Fills every bound buffer with its clear value (float, GfVec4f or int).
class TestRenderPass final : public HdRenderPass {
public:
    TestRenderPass(HdRenderIndex* index, const HdRprimCollection& collection, TestEventLog* log)
        : HdRenderPass(index, collection), _log(log)
    {
    }
    bool IsConverged() const override { return _converged; }

protected:
    void _Execute(const HdRenderPassStateSharedPtr& state, const TfTokenVector&) override
    {
        _log->Add("execute " + GetRprimCollection().GetName().GetString());
        // Starts as true, so a pass with no bindings converges on its first execution; a single
        // unconverged buffer then turns the result false.
        _converged = true;
        for (const HdRenderPassAovBinding& binding : state->GetAovBindings()) {
            // A missing buffer, or one of another class, is skipped and has no say in convergence.
            auto* buffer = dynamic_cast<TestRenderBuffer*>(binding.renderBuffer);
            if (!buffer) {
                continue;
            }
            _Fill(buffer, binding.clearValue);
            _converged = _converged && buffer->IsConverged();
        }
    }

    void _Sync() override { _log->Add("pass " + GetRprimCollection().GetName().GetString()); }

private:
    static void _Fill(TestRenderBuffer* buffer, const VtValue& value)
    {
        // Holds the bytes of one texel. It stays empty when the value is of none of the three
        // types, such as an empty VtValue, and the buffer then keeps its contents.
        std::vector<uint8_t> texel;
        const auto append = [&texel](const void* data, size_t size) {
            const auto* bytes = static_cast<const uint8_t*>(data);
            texel.insert(texel.end(), bytes, bytes + size);
        };
        if (value.IsHolding<float>()) {
            append(&value.UncheckedGet<float>(), sizeof(float));
        } else if (value.IsHolding<GfVec4f>()) {
            append(value.UncheckedGet<GfVec4f>().data(), sizeof(GfVec4f));
        } else if (value.IsHolding<int>()) {
            append(&value.UncheckedGet<int>(), sizeof(int));
        }
        std::vector<uint8_t>& texels = buffer->Texels();
        // The value must be exactly as large as a texel, since nothing is converted: a GfVec4f has
        // 16 bytes and fits a four-float format, but leaves a buffer of four 8-bit channels as it
        // was.
        if (texel.empty() || texel.size() != HdDataSizeOfFormat(buffer->GetFormat())) {
            return;
        }
        // The condition admits whole texels only. For 2 x 2 texels of 16 bytes the offsets are 0,
        // 16, 32 and 48, and 64 ends the loop.
        for (size_t at = 0; at + texel.size() <= texels.size(); at += texel.size()) {
            std::memcpy(texels.data() + at, texel.data(), texel.size());
        }
    }

    TestEventLog* _log;
    bool _converged = false;
};

} // namespace

// -- TestRenderBuffer ------------------------------------------------------------

TestRenderBuffer::TestRenderBuffer(const SdfPath& id, TestEventLog* log) : HdRenderBuffer(id), _log(log) {}

void TestRenderBuffer::Sync(HdSceneDelegate* sceneDelegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    // Logged before the base's Sync, which clears the bits it handles and calls Allocate with the
    // scene's descriptor when the description is dirty.
    _log->AddSync(GetId(), *dirtyBits);
    HdRenderBuffer::Sync(sceneDelegate, renderParam, dirtyBits);
}

TestMaterial::TestMaterial(const SdfPath& id, TestEventLog* log) : HdMaterial(id), _log(log) {}

void TestMaterial::Sync(HdSceneDelegate* delegate, HdRenderParam*, HdDirtyBits* dirtyBits)
{
    _log->AddSync(GetId(), *dirtyBits);
    // The network is fetched again only when its bit is set; a sync for other reasons keeps the
    // earlier one.
    if (*dirtyBits & DirtyResource) {
        _resource = delegate->GetMaterialResource(GetId());
    }
    *dirtyBits = Clean;
}

bool TestRenderBuffer::Allocate(const GfVec3i& dimensions, HdFormat format, bool multiSampled)
{
    // The old storage goes before the arguments are checked, so a failed call leaves an empty
    // buffer of invalid format instead of the previous image.
    _Deallocate();
    const size_t texel = HdDataSizeOfFormat(format);
    if (texel == 0 || dimensions[0] <= 0 || dimensions[1] <= 0 || dimensions[2] <= 0) {
        return false;
    }
    _width = unsigned(dimensions[0]);
    _height = unsigned(dimensions[1]);
    _depth = unsigned(dimensions[2]);
    _format = format;
    _multiSampled = multiSampled;
    // Zero-filled, so texels read as 0 until a pass writes them. 4 x 3 x 1 texels of 16 bytes take
    // 192 bytes.
    _texels.assign(size_t(_width) * _height * _depth * texel, 0);
    return true;
}

void* TestRenderBuffer::Map()
{
    // Counted even when null is returned, so each Map needs its Unmap. The pointer is into
    // `_texels` and does not survive another Allocate.
    ++_mappers;
    return _texels.empty() ? nullptr : _texels.data();
}

void TestRenderBuffer::Unmap()
{
    // An Unmap without a Map is ignored, which keeps the count from passing below zero.
    if (_mappers > 0) {
        --_mappers;
    }
}

void TestRenderBuffer::_Deallocate()
{
    _width = _height = _depth = 0;
    _format = HdFormatInvalid;
    _multiSampled = false;
    _texels.clear();
}

// -- TestRenderDelegate ----------------------------------------------------------

TestRenderDelegate::TestRenderDelegate() : _resourceRegistry(std::make_shared<HdResourceRegistry>()) {}

TestRenderDelegate::TestRenderDelegate(const HdRenderSettingsMap& settings)
    : HdRenderDelegate(settings), _resourceRegistry(std::make_shared<HdResourceRegistry>())
{
}

TestRenderDelegate::~TestRenderDelegate() = default;

const TfTokenVector& TestRenderDelegate::GetSupportedRprimTypes() const
{
    // Each type listed here needs a branch in CreateRprim, which otherwise reports a coding error
    // and returns null. The list is static because callers get a reference to it.
    static const TfTokenVector types = {HdPrimTypeTokens->mesh, HdPrimTypeTokens->basisCurves,
                                        HdPrimTypeTokens->points, HdPrimTypeTokens->volume};
    return types;
}

const TfTokenVector& TestRenderDelegate::GetSupportedSprimTypes() const
{
    // Lights are named one by one here, but CreateSprim accepts them through HdPrimTypeIsLight, so
    // supporting another light type takes only an entry in this list.
    static const TfTokenVector types = {HdPrimTypeTokens->camera,     HdPrimTypeTokens->material,
                                        HdPrimTypeTokens->distantLight, HdPrimTypeTokens->sphereLight,
                                        HdPrimTypeTokens->rectLight,  HdPrimTypeTokens->domeLight,
                                        HdPrimTypeTokens->extComputation};
    return types;
}

const TfTokenVector& TestRenderDelegate::GetSupportedBprimTypes() const
{
    static const TfTokenVector types = {HdPrimTypeTokens->renderBuffer, fieldType};
    return types;
}

HdResourceRegistrySharedPtr TestRenderDelegate::GetResourceRegistry() const
{
    return _resourceRegistry;
}

HdRenderSettingDescriptorList TestRenderDelegate::GetRenderSettingDescriptors() const
{
    // One setting with a default of 16, enough to exercise code that lists or reads descriptors.
    return {{"Samples", TfToken("test:samples"), VtValue(16)}};
}

HdRenderPassSharedPtr TestRenderDelegate::CreateRenderPass(HdRenderIndex* index, const HdRprimCollection& collection)
{
    return std::make_shared<TestRenderPass>(index, collection, &_log);
}

HdInstancer* TestRenderDelegate::CreateInstancer(HdSceneDelegate* delegate, const SdfPath& id)
{
    return new TestInstancer(delegate, id, &_log);
}

void TestRenderDelegate::DestroyInstancer(HdInstancer* instancer)
{
    // Hydra gives back what the Create methods returned through the matching Destroy method, so
    // each `new` in this class is paired with a `delete` here or in its siblings.
    delete instancer;
}

HdRprim* TestRenderDelegate::CreateRprim(const TfToken& typeId, const SdfPath& rprimId)
{
    if (typeId == HdPrimTypeTokens->mesh) {
        return new TestRprim<HdMesh>(rprimId, &_log);
    }
    if (typeId == HdPrimTypeTokens->basisCurves) {
        return new TestRprim<HdBasisCurves>(rprimId, &_log);
    }
    if (typeId == HdPrimTypeTokens->points) {
        return new TestRprim<HdPoints>(rprimId, &_log);
    }
    if (typeId == HdPrimTypeTokens->volume) {
        return new TestRprim<HdVolume>(rprimId, &_log);
    }
    TF_CODING_ERROR("Unknown Rprim Type %s", typeId.GetText());
    return nullptr;
}

void TestRenderDelegate::DestroyRprim(HdRprim* rPrim)
{
    delete rPrim;
}

HdSprim* TestRenderDelegate::CreateSprim(const TfToken& typeId, const SdfPath& sprimId)
{
    if (typeId == HdPrimTypeTokens->camera) {
        return new LoggingPrim<HdCamera>(sprimId, &_log);
    }
    if (typeId == HdPrimTypeTokens->material) {
        return new TestMaterial(sprimId, &_log);
    }
    if (typeId == HdPrimTypeTokens->extComputation) {
        return new LoggingPrim<HdExtComputation>(sprimId, &_log);
    }
    // Covers every light type with one class, since the light's kind changes nothing about what is
    // logged.
    if (HdPrimTypeIsLight(typeId)) {
        return new LoggingPrim<HdLight>(sprimId, &_log);
    }
    TF_CODING_ERROR("Unknown Sprim Type %s", typeId.GetText());
    return nullptr;
}

HdSprim* TestRenderDelegate::CreateFallbackSprim(const TfToken&)
{
    return nullptr;
}

void TestRenderDelegate::DestroySprim(HdSprim* sprim)
{
    delete sprim;
}

HdBprim* TestRenderDelegate::CreateBprim(const TfToken& typeId, const SdfPath& bprimId)
{
    if (typeId == HdPrimTypeTokens->renderBuffer) {
        return new TestRenderBuffer(bprimId, &_log);
    }
    if (typeId == fieldType) {
        return new LoggingPrim<HdField>(bprimId, &_log);
    }
    TF_CODING_ERROR("Unknown Bprim Type %s", typeId.GetText());
    return nullptr;
}

HdBprim* TestRenderDelegate::CreateFallbackBprim(const TfToken&)
{
    return nullptr;
}

void TestRenderDelegate::DestroyBprim(HdBprim* bprim)
{
    delete bprim;
}

void TestRenderDelegate::CommitResources(HdChangeTracker*)
{
    // HdEngine commits between sync and execution, so this entry separates the two in the log: a
    // frame's sync events stand before it and its "execute" event after it.
    _log.Add("commit");
}

PXR_NAMESPACE_CLOSE_SCOPE
