#pragma once

// The host's volumes and their fields. A volume draws one output volume item
// per distinct file its fields read; the fields themselves carry nothing the
// volume does not read through the scene delegate.

#include "HydraDelegate/HdQuorelGeometryPrim.h"
#include "HydraDelegate/HdQuorelPrimvars.h"

#include "pxr/pxr.h"
#include "pxr/imaging/hd/field.h"
#include "pxr/imaging/hd/volume.h"

#include <map>
#include <string>
#include <vector>

class OutputSceneVolume;

PXR_NAMESPACE_OPEN_SCOPE

/// The volume rprim. Threads as for the other geometry prims: each touches
/// only its own items.
class HdQuorelVolume final : public HdQuorelGeometryPrim<HdVolume> {
public:
    /// An empty primvar store and no items.
    explicit HdQuorelVolume(const SdfPath& id);
    /// Releases every item.
    ~HdQuorelVolume() override;

    /// Reads the fields' file paths; when the files or their field names
    /// changed, the material binding is dirty or a primvar changed, replaces
    /// every item (one per file on disk, in path order); otherwise samples a
    /// dirty transform into the items. Places the instances and ends with
    /// every bit clean. A null delegate changes nothing.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits,
              const TfToken& reprToken) override;

private:
    // File path to the names of the fields that read it, in descriptor
    // order, each once; files in byte order.
    using _FieldMap = std::map<std::string, std::vector<TfToken>>;

    void _GenerateVolume(HdSceneDelegate* delegate, HdDirtyBits* dirtyBits);
    _FieldMap _CollectFields(HdSceneDelegate* delegate) const;
    void _Rebuild(HdSceneDelegate* delegate, const SdfPath& materialId);
    void _ReleaseVolumes();

    std::vector<OutputSceneVolume*> _volumes;
    HdQuorelPrimvars _primvars;
    _FieldMap _volumeFields;
};

/// The field bprim of the "openvdbAsset" and "bprimHoudiniFieldAsset" types:
/// the volume reads its file path through the scene delegate, so a field only
/// reports itself clean.
class HdQuorelField final : public HdField {
public:
    HdQuorelField(const TfToken& typeId, const SdfPath& id);
    ~HdQuorelField() override = default;

    /// Clears the bits; nothing else.
    void Sync(HdSceneDelegate* delegate, HdRenderParam* renderParam, HdDirtyBits* dirtyBits) override;
    /// All 32 bits.
    HdDirtyBits GetInitialDirtyBitsMask() const override { return ~HdDirtyBits(0); }

private:
    TfToken _typeId;
    SdfPath _fieldId;
};

PXR_NAMESPACE_CLOSE_SCOPE
