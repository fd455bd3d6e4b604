#pragma once

#include "Scene/SceneGeometrySettings.h"
#include "Scene/ScenePlacedItem.h"

#include <string>

class OutputScene;
class OutputSceneMaterial;

/// A volume read from a file, with a medium material. Volumes that read the
/// same file with the same settings and an equal medium are shared.
class SceneVolume : public ScenePlacedItem {
public:
    /// An empty, dirty item in the scene's volume registry.
    explicit SceneVolume(OutputScene* scene);
    /// Releases a default medium that is still held; marks nothing dirty.
    ~SceneVolume() override;

    /// Stores the medium and depends on it (not null).
    void SetMaterial(OutputSceneMaterial* material);
    /// The volume's own medium, made, named after the volume and filed on
    /// first use. Neither sets the medium nor depends on it.
    OutputSceneMaterial* GetDefaultMedium();
    /// Forgets the medium when it leaves and asks to be re-filed.
    void DependencyRemoved(SceneItem* item) override;

    /// Empties instances and the path, forgets the medium, releases the
    /// default medium, makes the volume visible; marks it dirty. The transform
    /// and the settings stay.
    void Clear() override;
    /// Releases the default medium, then takes the volume out of use.
    void RemoveItem() override;
    /// The path, the settings (grid names and scales shape the build) and the
    /// medium's representative.
    SceneHashValue GetHash() override;
    using SceneItem::GetHash;
    using SceneItem::IsEqual;
    /// A volume with instances of its own equals no other volume.
    bool IsEqual(SceneItem const* other) const override;

    SceneGeometrySettings settings;
    /// The volume file, written directly by the Hydra layer.
    std::string path;
    OutputSceneMaterial* medium = nullptr;
    OutputScene* const scene;

protected:
    /// The medium stays a dependency across a refill that keeps it.
    void KeepDependencies() override;

private:
    void ReleaseDefaultMedium();

    OutputSceneMaterial* m_defaultMedium = nullptr;
};
