/*
 * Mirrors a Hydra volume as output scene items, one for each file found on disk. Sync hands
 * _GenerateVolume to the base class's _Sync; it gathers files from the field descriptors and
 * rebuilds the items when the files, the material binding or the primvars changed. Transform,
 * instances and visibility are applied to the items in _volumes after that, because a rebuild
 * replaces them all. The field prim only clears its own dirty bits.
 */
#include "HydraDelegate/HdQuorelVolume.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "pxr/imaging/hd/sceneDelegate.h"
#include "pxr/usd/ar/asset.h"
#include "pxr/usd/ar/resolvedPath.h"
#include "pxr/usd/ar/resolver.h"
#include "pxr/usd/sdf/assetPath.h"

#include <algorithm>

#include <sys/stat.h>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

bool IsFileOnDisk(const std::string& path)
{
    // stat follows symbolic links, so a link to a file counts as a file. Whatever exists and is
    // not a directory passes.
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool ResolverCanRead(const std::string& path)
{
    const std::shared_ptr<ArAsset> asset = ArGetResolver().OpenAsset(ArResolvedPath(path));
    // Asks for the buffer too, so an asset that opens but yields no content counts as unreadable.
    // The answer only selects the message _Rebuild prints.
    return asset && asset->GetBuffer();
}

} // namespace

HdQuorelVolume::HdQuorelVolume(const SdfPath& id) : HdQuorelGeometryPrim<HdVolume>(id) {}

HdQuorelVolume::~HdQuorelVolume()
{
    _ReleaseVolumes();
}

void HdQuorelVolume::_ReleaseVolumes()
{
    for (OutputSceneVolume* volume : _volumes)
        volume->RemoveItem();
    // Clearing right after the removal keeps later loops from reaching removed items, and makes a
    // second release do nothing.
    _volumes.clear();
}

void HdQuorelVolume::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
                          const TfToken& reprToken)
{
    (void)reprToken;
    _Sync(delegate, renderParam, dirtyBits, [&] { _GenerateVolume(delegate, dirtyBits); });
}

HdQuorelVolume::_FieldMap HdQuorelVolume::_CollectFields(HdSceneDelegate* delegate) const
{
    _FieldMap fields;
    for (const HdVolumeFieldDescriptor& field : delegate->GetVolumeFieldDescriptors(GetId())) {
        const VtValue value = delegate->Get(field.fieldId, HdFieldTokens->filePath);
        if (!value.IsHolding<SdfAssetPath>()) {
            printf2("Unsupported volume field value type: %s\n", value.GetTypeName().c_str());
            continue;
        }
        const SdfAssetPath& asset = value.UncheckedGet<SdfAssetPath>();
        const std::string& file = asset.GetResolvedPath().empty() ? asset.GetAssetPath() : asset.GetResolvedPath();
        // The lookup creates the entry on first use. Fields "density" and "heat" that read the
        // same file share one key with two names, and so lead to one item.
        std::vector<TfToken>& names = fields[file];
        if (std::find(names.begin(), names.end(), field.fieldName) == names.end())
            names.push_back(field.fieldName);
    }
    return fields;
}

void HdQuorelVolume::_GenerateVolume(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits)
{
    const SdfPath& id = GetId();
    bool visible = _SyncVisibility(delegate, dirtyBits);
    const SdfPath materialId = delegate->GetMaterialId(id);

    bool refill = (*dirtyBits & HdChangeTracker::DirtyMaterialId) != 0;
    // The bits are tested first, so the primvar store is updated only when a primvar is dirty. A
    // reported change forces a refill because items receive the primvar settings only in _Rebuild.
    if (HdChangeTracker::IsAnyPrimvarDirty(*dirtyBits, id) && _primvars.UpdatePrimvarSources(delegate, id, dirtyBits))
        refill = true;

    // Collected whatever the dirty bits say, since comparing with the stored map is what reveals a
    // changed path. The comparison covers the name lists too, so a field renamed on the same file
    // also causes a refill.
    _FieldMap fields = _CollectFields(delegate);
    if (fields != _volumeFields) {
        _volumeFields = std::move(fields);
        refill = true;
    }
    if (refill)
        _Rebuild(delegate, materialId);

    // Fresh items have not been given a transform yet, so a refill samples it even when the
    // transform bit is clean.
    if (refill || HdChangeTracker::IsTransformDirty(*dirtyBits, id)) {
        _SampleTransform(delegate);
        for (OutputSceneVolume* volume : _volumes)
            _SetTransformation(*volume);
    }

    _SyncInstancing(delegate, dirtyBits);
    for (OutputSceneVolume* volume : _volumes)
        _PlaceInstances(*volume);
    // Instancing can only hide: a prim that is invisible by itself stays so.
    if (_InstancingHides())
        visible = false;
    for (OutputSceneVolume* volume : _volumes)
        volume->SetVisible(visible);
}

void HdQuorelVolume::_Rebuild(HdSceneDelegate* delegate, const SdfPath& materialId)
{
    const SdfPath& id = GetId();
    // Old items go first, so a file that left the map or the disk leaves no item behind.
    _ReleaseVolumes();
    bool found = false;
    OutputSceneMaterial* material = _BoundMaterial(delegate, materialId, found);
    for (const auto& entry : _volumeFields) {
        const std::string& file = entry.first;
        if (!IsFileOnDisk(file)) {
            // The renderer reads volumes from disk only, so a file inside a
            // package is named and skipped rather than silently lost.
            if (ResolverCanRead(file))
                printf2("VDB file can only be read through the asset resolver: %s\n", file.c_str());
            else
                printf2("VDB file does not exist: %s\n", file.c_str());
            // The file stays in _volumeFields, so it is looked for again only at the next refill,
            // not on every sync.
            continue;
        }
        // _volumes holds the raw pointer until _ReleaseVolumes calls RemoveItem on it.
        auto* volume = new OutputSceneVolume(_outputScene);
        volume->SetPath(id.GetString());
        volume->SetName(id.GetName());
        volume->SetPrimId(GetPrimId());
        volume->settings = _primvars.Settings();
        volume->path = file;
        // A bound material that has built nothing draws as an unbound volume.
        volume->SetMaterial(material != nullptr ? material : volume->GetDefaultMedium());
        volume->Update();
        volume->SetTransformationDirty();
        _volumes.push_back(volume);
    }
}

HdQuorelField::HdQuorelField(const TfToken& typeId, const SdfPath& id) : HdField(id), _typeId(typeId), _fieldId(id)
{
}

void HdQuorelField::Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits)
{
    (void)delegate;
    (void)renderParam;
    *dirtyBits = HdField::Clean;
}

PXR_NAMESPACE_CLOSE_SCOPE
