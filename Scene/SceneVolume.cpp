/*
 * Shares volumes by content: path, settings and medium feed both the hash and the equality test,
 * so a new content member belongs in both. Two medium pointers are kept: the assigned one, which
 * is content, and a default one created on demand, which the volume must release. Both may point
 * to the same item, so code that drops one has to check the other.
 */
#include "Scene/SceneVolume.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"

SceneVolume::SceneVolume(OutputScene* outputScene)
    : ScenePlacedItem(outputScene->VolumeRegistry()), scene(outputScene)
{
    SceneVolume::Clear();
}

SceneVolume::~SceneVolume() { ReleaseDefaultMedium(); }

void SceneVolume::SetMaterial(OutputSceneMaterial* material)
{
    medium = material;
    if (material != nullptr) AddDependency(material);
}

OutputSceneMaterial* SceneVolume::GetDefaultMedium()
{
    if (m_defaultMedium != nullptr) return m_defaultMedium;
    OutputSceneMaterial* created = new OutputSceneDefaultVolumeMedium(scene);
    m_defaultMedium = created;
    created->SetName(Name() + " volume medium");
    created->SetPath(std::string());
    created->Update();
    return created;
}

void SceneVolume::KeepDependencies() { KeepDependency(medium); }

void SceneVolume::DependencyRemoved(SceneItem* item)
{
    if (medium != nullptr && static_cast<SceneItem*>(medium) == item) {
        medium = nullptr;
        // The medium is content: the volume may no longer equal its group.
        RequestRefile();
    }
    // Checked separately because the default may never have been assigned; losing it alone changes
    // no content, so no re-filing is requested.
    if (m_defaultMedium != nullptr && static_cast<SceneItem*>(m_defaultMedium) == item) m_defaultMedium = nullptr;
}

void SceneVolume::ReleaseDefaultMedium()
{
    if (m_defaultMedium == nullptr) return;
    OutputSceneMaterial* released = m_defaultMedium;
    // Both pointers are cleared before RemoveItem, so a DependencyRemoved call for this item would
    // match neither.
    m_defaultMedium = nullptr;
    if (medium == released) medium = nullptr;
    released->RemoveItem();
}

void SceneVolume::Clear()
{
    SceneItem::Clear();
    ClearPlacement(false);
    path.clear();
    medium = nullptr;
    ReleaseDefaultMedium();
}

void SceneVolume::RemoveItem()
{
    // Before the registry's lock: the medium lives in another registry.
    ReleaseDefaultMedium();
    SceneItem::RemoveItem();
}

SceneHashValue SceneVolume::GetHash()
{
    // Members are added only while the hash is empty; later calls return the stored value.
    if (m_hashEmpty) {
        if (!path.empty()) AddHash(path.data(), path.size());
        AddHash(settings.hash());
        AddHash(static_cast<SceneItem const*>(medium));
    }
    return m_hash;
}

bool SceneVolume::IsEqual(SceneItem const* other) const
{
    auto const* volume = dynamic_cast<SceneVolume const*>(other);
    if (volume == nullptr || !instances.empty()) return false;
    if (path != volume->path || settings != volume->settings) return false;
    // Comparing representatives lets two distinct but equal media match.
    return SceneItem::ReferenceItem(medium) == SceneItem::ReferenceItem(volume->medium);
}
