/*
 * Tests how scene materials are compared, shared, reset and removed. A material counts as equal to
 * another through its kind, its parameters, its primvar inputs and the representatives of its
 * textures, and Update() files it so that equal materials resolve to the first one. Textures are
 * filed before a material refers to them. The tables change one field at a time and state whether
 * the result must still match an untouched material, which also pins the fields that are
 * deliberately left out of the content.
 */
#include "Scene/SceneMaterial.h"

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneTexture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace {

using Preview = SceneUSDPreviewSurfaceMaterial;
using Standard = SceneMTXStandardSurfaceMaterial;
using Universal = SceneUniversalMaterial;

class SceneMaterialTest : public testing::Test {
protected:
    // Update() files the texture before a material uses it, since materials compare textures by
    // representative. Two calls with the same path give two separate items that resolve to one
    // representative.
    OutputSceneTexture* Texture(std::string const& path)
    {
        auto* texture = new OutputSceneTexture(scene.get());
        texture->filePath = path;
        texture->Update();
        return texture;
    }

    // Leaves the material unfiled. Tests about sharing or references have to call Update()
    // themselves.
    template <class M>
    M* Make(std::function<void(M&)> const& fill = {})
    {
        auto* material = new M(scene.get());
        if (fill) fill(*material);
        return material;
    }

    // Hash equality and content equality of two materials, both ways.
    template <class A, class B>
    void ExpectSame(A* a, B* b, bool same)
    {
        // With same false, the hashes must differ as well as the content. Pairs that differ in
        // only one of the two cannot use this helper and are checked directly.
        EXPECT_EQ(a->GetHash() == b->GetHash(), same);
        EXPECT_EQ(a->IsEqual(static_cast<SceneItem const*>(b)), same);
        EXPECT_EQ(b->IsEqual(static_cast<SceneItem const*>(a)), same);
    }

    SceneItemHash* Registry() { return scene->MaterialRegistry(); }

    // Each test gets its own scene, so the registry totals in the tests count just the items that
    // test made.
    std::unique_ptr<OutputScene> scene = std::make_unique<OutputScene>();
};

TEST_F(SceneMaterialTest, NewPreviewSurfaceHasItsDefaultsAndIsNotFiled)
{
    auto* m = Make<Preview>();
    EXPECT_EQ(m->kind, 3);
    EXPECT_EQ(m->scene, scene.get());
    EXPECT_EQ(m->Registry(), Registry());
    Preview::Parameters const& p = m->parameters;
    EXPECT_EQ(p.diffuseColor, QuorelVec::Vec3<float>(0.18f, 0.18f, 0.18f));
    EXPECT_EQ(p.specularColor, QuorelVec::Vec3<float>(0.18f, 0.18f, 0.18f));
    EXPECT_EQ(p.emissiveColor, QuorelVec::Vec3<float>(0, 0, 0));
    EXPECT_EQ(p.clearcoat, QuorelVec::Vec3<float>(0, 0, 0));
    EXPECT_EQ(p.normal, QuorelVec::Vec3<float>(0, 0, 1));
    EXPECT_FLOAT_EQ(p.clearcoatRoughness, 0.01f);
    EXPECT_EQ(p.metallic, 0);
    EXPECT_EQ(p.roughness, 0.5f);
    EXPECT_EQ(p.opacity, 1);
    EXPECT_EQ(p.opacityThreshold, 0);
    EXPECT_EQ(p.ior, 1.5f);
    EXPECT_EQ(p.displacement, 0);
    EXPECT_EQ(p.occlusion, 1);
    EXPECT_EQ(p.useSpecularWorkflow, 0);
    // Texture slots start as null, so a material without textures needs no placeholder items.
    for (SceneItem* slot : m->textures) EXPECT_EQ(slot, nullptr);
    EXPECT_TRUE(m->primvarInputs.empty());
    EXPECT_TRUE(m->CheckDirty());
    EXPECT_EQ(m->Reference(), nullptr);
}

TEST_F(SceneMaterialTest, NoKindFilesItselfWhenConstructed)
{
    auto* colour = new SceneColorMaterial(scene.get(), {1, 0, 0});
    auto* vertex = new SceneColorVertexMaterial(scene.get(), "Cd");
    auto* bare = new SceneMaterial(scene.get());
    EXPECT_EQ(colour->kind, 0);
    EXPECT_EQ(vertex->kind, 1);
    EXPECT_EQ(bare->kind, -1);
    EXPECT_EQ(colour->color, QuorelVec::Vec3<float>(1, 0, 0));
    EXPECT_EQ(vertex->attributeName, "Cd");
    // The casts give the list one common element type, without which the loop could not deduce it
    // from the differing pointer types.
    for (SceneMaterial* m : {static_cast<SceneMaterial*>(colour), static_cast<SceneMaterial*>(vertex), bare}) {
        EXPECT_EQ(m->Reference(), nullptr);
        EXPECT_TRUE(m->CheckDirty());
    }
    // The constructor already enters an item in the registry, so three items are counted, but a
    // group appears only once a material is updated.
    EXPECT_EQ(Registry()->NumReferences(), 0u);
    EXPECT_EQ(Registry()->NumItems(), 3u);
}

// One table row for material class M: a single edit, and whether the edited material must still
// match an untouched one.
template <class M>
struct Change {
    char const* name;
    std::function<void(M&)> change;
    bool same;
};

TEST_F(SceneMaterialTest, PreviewSurfaceContent)
{
    // The opacity threshold is the one row that still matches, so materials that differ in it
    // alone share a representative. The NaN row is compared with the default roughness 0.5 and
    // must differ like any other value.
    const Change<Preview> cases[] = {
        {"opacity threshold", [](Preview& m) { m.parameters.opacityThreshold = 0.5f; }, true},
        {"diffuse colour", [](Preview& m) { m.parameters.diffuseColor.y = 1; }, false},
        {"emissive colour", [](Preview& m) { m.parameters.emissiveColor.x = 1; }, false},
        {"specular colour", [](Preview& m) { m.parameters.specularColor.z = 1; }, false},
        {"normal", [](Preview& m) { m.parameters.normal.x = 1; }, false},
        {"clearcoat", [](Preview& m) { m.parameters.clearcoat.x = 1; }, false},
        {"clearcoat roughness", [](Preview& m) { m.parameters.clearcoatRoughness = 1; }, false},
        {"metallic", [](Preview& m) { m.parameters.metallic = 1; }, false},
        {"roughness", [](Preview& m) { m.parameters.roughness = 1; }, false},
        {"opacity", [](Preview& m) { m.parameters.opacity = 0.5f; }, false},
        {"ior", [](Preview& m) { m.parameters.ior = 1.33f; }, false},
        {"displacement", [](Preview& m) { m.parameters.displacement = 1; }, false},
        {"occlusion", [](Preview& m) { m.parameters.occlusion = 0; }, false},
        {"specular workflow", [](Preview& m) { m.parameters.useSpecularWorkflow = 1; }, false},
        {"primvar input", [](Preview& m) { m.primvarInputs["diffuseColor"] = "displayColor"; }, false},
        {"NaN roughness", [](Preview& m) { m.parameters.roughness = std::nanf(""); }, false},
    };
    // Both materials are made anew for each row, so a mismatch can come only from that row's edit.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(Make<Preview>(), Make<Preview>(c.change), c.same);
    }
}

TEST_F(SceneMaterialTest, TexturesCountByTheirRepresentatives)
{
    // Each material owns its own texture items, as the Hydra layer makes them.
    auto with = [this](Preview::Slot s, char const* path) {
        // The texture is created inside the fill, so each call gives its material a texture item
        // of its own, even for a repeated path.
        return Make<Preview>([this, s, path](Preview& m) { m.textures[s] = Texture(path); });
    };
    // Different texture items with the same path must match, which would fail if the slots were
    // compared by pointer.
    ExpectSame(with(Preview::kDiffuseColor, "wood.png"), with(Preview::kDiffuseColor, "wood.png"), true);
    ExpectSame(with(Preview::kDiffuseColor, "wood.png"), with(Preview::kDiffuseColor, "stone.png"), false);
    ExpectSame(with(Preview::kDiffuseColor, "wood.png"), Make<Preview>(), false);
    // The threshold slot is ignored just like the threshold value, so even a filled slot matches
    // an empty one.
    ExpectSame(with(Preview::kOpacityThreshold, "wood.png"), Make<Preview>(), true);
    // Empty slots add nothing to the hash, so the same texture in another
    // slot only differs in content.
    Preview* diffuse = with(Preview::kDiffuseColor, "wood.png");
    EXPECT_FALSE(diffuse->IsEqual(static_cast<SceneItem const*>(with(Preview::kNormal, "wood.png"))));
}

TEST_F(SceneMaterialTest, EqualMaterialsShareAndGetReferenceFindsTheFirst)
{
    EXPECT_EQ(SceneMaterial::GetReference(nullptr), nullptr);
    auto* first = Make<Preview>();
    auto* second = Make<Preview>();
    // The order of these two updates decides the outcome: the material filed first becomes the
    // representative of both.
    first->Update();
    second->Update();
    EXPECT_EQ(SceneMaterial::GetReference(second), first);
    EXPECT_EQ(SceneMaterial::GetReference(first), first);

    auto* texture = Texture("wood.png");
    // The texture has been filed, yet its representative is not a material, so the result is null
    // and not a pointer of the wrong type.
    EXPECT_EQ(SceneMaterial::GetReference(texture), nullptr);
}

TEST_F(SceneMaterialTest, KindsAndClassesSeparateMaterials)
{
    auto* colour = new SceneColorMaterial(scene.get(), {1, 1, 1});
    auto* vertex = new SceneColorVertexMaterial(scene.get(), "Cd");
    ExpectSame(colour, vertex, false);
    ExpectSame(Make<Universal>(), Make<Preview>(), false);
    // Checks content alone and makes no claim about the hashes. Equality has to tell the classes
    // apart even if two hashes happen to agree.
    EXPECT_FALSE(Make<Preview>()->IsEqual(static_cast<SceneItem const*>(Make<Standard>())));
    ExpectSame(new SceneColorVertexMaterial(scene.get(), "Cd"), new SceneColorVertexMaterial(scene.get(), "Ce"),
               false);
    ExpectSame(new SceneColorVertexMaterial(scene.get(), "Cd"), new SceneColorVertexMaterial(scene.get(), "Cd"), true);
    ExpectSame(new SceneColorMaterial(scene.get(), {1, 0, 0}), new SceneColorMaterial(scene.get(), {1, 0, 1}), false);
    // Two base materials carry nothing but their kind, -1, and therefore match.
    ExpectSame(new SceneMaterial(scene.get()), new SceneMaterial(scene.get()), true);
}

TEST_F(SceneMaterialTest, DefaultMaterialRestoresParametersButKeepsTextures)
{
    auto* texture = Texture("wood.png");
    auto* m = Make<Preview>([&](Preview& p) {
        p.parameters.roughness = 0.9f;
        p.parameters.diffuseColor = {1, 0, 0};
        p.parameters.useSpecularWorkflow = 1;
        p.primvarInputs["diffuseColor"] = "Cd";
        p.textures[Preview::kNormal] = texture;
    });
    // Files the material, so that the reset below starts from one that is no longer new.
    m->Update();
    const SceneHashValue filled = m->GetHash();
    // Resetting also drops the stored hash and marks the material dirty. Without that, the
    // material would stay grouped by its former parameters at the next update.
    m->DefaultMaterial();
    EXPECT_TRUE(m->CheckDirty());
    // Has to be read before GetHash() further down, which computes the hash again.
    EXPECT_TRUE(m->HashEmpty());
    EXPECT_EQ(m->parameters.roughness, 0.5f);
    EXPECT_EQ(m->parameters.diffuseColor, QuorelVec::Vec3<float>(0.18f, 0.18f, 0.18f));
    EXPECT_EQ(m->parameters.useSpecularWorkflow, 0);
    EXPECT_TRUE(m->primvarInputs.empty());
    // The texture stays, so a caller that wants an empty material must clear the slots itself.
    EXPECT_EQ(m->textures[Preview::kNormal], texture);
    EXPECT_NE(m->GetHash(), filled);

    // The same rule for the second surface class: opacity returns from 0.5 to 1 in its components,
    // and the primvar inputs are emptied.
    auto* standard = Make<Standard>([](Standard& s) {
        s.parameters.opacity = {0.5f, 0.5f, 0.5f};
        s.primvarInputs["base_color"] = "Cd";
    });
    standard->DefaultMaterial();
    EXPECT_EQ(standard->parameters.opacity, QuorelVec::Vec3<float>(1, 1, 1));
    EXPECT_TRUE(standard->primvarInputs.empty());

    // Here the text survives along with the texture, while the albedo returns to 0.18 grey with a
    // fourth component of 1.
    auto* universal = Make<Universal>([&](Universal& u) {
        u.parameters.albedo = {1, 0, 0, 1};
        u.textures[Universal::kAlbedo] = Texture("albedo.png");
        u.firstText = "kept";
    });
    universal->DefaultMaterial();
    EXPECT_EQ(universal->parameters.albedo, QuorelVec::Vec4<float>(0.18f, 0.18f, 0.18f, 1));
    EXPECT_NE(universal->textures[Universal::kAlbedo], nullptr);
    EXPECT_EQ(universal->firstText, "kept");
}

TEST_F(SceneMaterialTest, RemovingASurfaceRemovesItsTextures)
{
    auto* diffuse = Texture("wood.png");
    auto* normal = Texture("bumps.png");
    auto* m = Make<Preview>([&](Preview& p) {
        p.textures[Preview::kDiffuseColor] = diffuse;
        p.textures[Preview::kNormal] = normal;
    });
    // Filed first, so the removal covers a material that is a member of a group.
    m->Update();
    // Removal passes on to the textures in the slots and sets those slots to null, so a texture
    // item must not be shared between materials: removing one would deactivate it for the other.
    m->RemoveItem();
    // The pointers are still read after the removal. An item turns inactive first and is counted
    // as removed by its registry, here two textures.
    EXPECT_FALSE(diffuse->Active());
    EXPECT_FALSE(normal->Active());
    EXPECT_EQ(m->textures[Preview::kDiffuseColor], nullptr);
    EXPECT_EQ(m->textures[Preview::kNormal], nullptr);
    EXPECT_FALSE(m->Active());
    EXPECT_EQ(scene->TextureRegistry()->NumRemoved(), 2u);

    auto* albedo = Texture("albedo.png");
    auto* u = Make<Universal>([&](Universal& v) { v.textures[Universal::kOcclusion] = albedo; });
    // This material was never updated, so its textures must be removed even when it has no
    // reference.
    u->RemoveItem();
    EXPECT_FALSE(albedo->Active());
    EXPECT_EQ(u->textures[Universal::kOcclusion], nullptr);
}

TEST_F(SceneMaterialTest, StandardSurfaceContent)
{
    // The last row changes nothing and serves as the control: it shows that two untouched
    // materials match, so the mismatches above come from the edits.
    const Change<Standard> cases[] = {
        {"base", [](Standard& m) { m.parameters.base = 0.5f; }, false},
        {"specular colour", [](Standard& m) { m.parameters.specularColor.x = 0; }, false},
        {"coat IOR", [](Standard& m) { m.parameters.coatIOR = 1.6f; }, false},
        {"opacity", [](Standard& m) { m.parameters.opacity.y = 0.5f; }, false},
        {"thin walled", [](Standard& m) { m.parameters.thinWalled = true; }, false},
        {"primvar input", [](Standard& m) { m.primvarInputs["base"] = "b"; }, false},
        {"nothing", [](Standard&) {}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(Make<Standard>(), Make<Standard>(c.change), c.same);
    }
}

TEST_F(SceneMaterialTest, UniversalContent)
{
    // The opacity threshold is left out both as a value and as a texture, while the occlusion and
    // index textures count. The rows with textures capture the fixture because the texture must
    // belong to the same scene as the material.
    const Change<Universal> cases[] = {
        {"opacity threshold", [](Universal& m) { m.parameters.opacityThreshold = 0.5f; }, true},
        {"opacity threshold texture", [this](Universal& m) { m.textures[Universal::kOpacityThreshold] = Texture("wood.png"); }, true},
        {"albedo", [](Universal& m) { m.parameters.albedo.w = 0.5f; }, false},
        {"coating index", [](Universal& m) { m.parameters.coatingIndex = 2; }, false},
        {"displacement", [](Universal& m) { m.parameters.displacement = 1; }, false},
        {"occlusion", [](Universal& m) { m.parameters.occlusion = 0; }, false},
        {"specular workflow", [](Universal& m) { m.parameters.useSpecularWorkflow = true; }, false},
        {"occlusion texture", [this](Universal& m) { m.textures[Universal::kOcclusion] = Texture("wood.png"); }, false},
        {"index texture", [this](Universal& m) { m.textures[Universal::kIndex] = Texture("wood.png"); }, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSame(Make<Universal>(), Make<Universal>(c.change), c.same);
    }
    // The texts are hashed but not compared: they only keep otherwise equal
    // materials apart by hash.
    auto* plain = Make<Universal>();
    auto* named = Make<Universal>([](Universal& m) { m.firstText = "a"; });
    // Equality here must hold although the hashes differ, which is why this pair is checked
    // without ExpectSame().
    EXPECT_NE(plain->GetHash(), named->GetHash());
    EXPECT_TRUE(plain->IsEqual(static_cast<SceneItem const*>(named)));
}

} // namespace
