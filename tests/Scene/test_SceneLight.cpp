/*
 * Tests scene lights as items that share a representative when their content matches. Lights are
 * built against a fresh OutputScene, and Update() files them in the scene's light registry, where
 * the first light of a given content stands for later equal ones. Hash and equality decide that
 * sharing, while the transform stays outside the content and instead raises a dirty flag on the
 * representative. Several tests therefore clear the flags first, make one change, and then look at
 * which light was marked. The last test runs the same steps from several threads and checks the
 * registry's totals after joining them.
 */
#include "Scene/SceneLight.h"

#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// A row-major 4x4 with translation (x, y, z) in the last row.
std::vector<double> Translation(double x, double y, double z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class SceneLightTest : public testing::Test {
protected:
    // Runs fill on a light that has been constructed but not updated, so it has no reference yet.
    // Tests that compare content alone use this form, because GetHash() and IsEqual() work without
    // filing.
    template <class L>
    L* Make(std::function<void(L&)> const& fill = {})
    {
        auto* light = new L(scene.get());
        if (fill) fill(*light);
        return light;
    }
    // Update() comes after fill because it files the light by the content it has at that moment.
    // The order of Filed calls matters too: the first light with a given content becomes the
    // representative that later equal lights resolve to.
    template <class L>
    L* Filed(std::function<void(L&)> const& fill = {})
    {
        L* light = Make<L>(fill);
        light->Update();
        return light;
    }
    // Sets a single sample at time 0, moved along x. For x = 5 the last matrix row is 5, 0, 0, 1.
    // Both arrays are locals, so their pointers are valid only during the call.
    static void Place(SceneLight& light, double x)
    {
        const float time = 0;
        const std::vector<double> m = Translation(x, 0, 0);
        light.SetTransformation(1, &time, m.data());
    }
    // True needs both equal hashes and equal content, so a false result does not tell which of the
    // two differed. Equality is also asked in the other direction, which catches a comparison that
    // depends on the order of its operands.
    static bool Same(SceneLight* a, SceneLight* b)
    {
        const bool hashes = a->GetHash() == b->GetHash();
        const bool equal = a->IsEqual(static_cast<SceneItem const*>(b));
        EXPECT_EQ(equal, b->IsEqual(static_cast<SceneItem const*>(a)));
        return hashes && equal;
    }
    SceneItemHash* Registry() { return scene->LightRegistry(); }

    // GoogleTest builds a new fixture object for each test, so registry counts begin from an empty
    // scene and no light from another test can become a representative here.
    std::unique_ptr<OutputScene> scene = std::make_unique<OutputScene>();
};

TEST_F(SceneLightTest, NewRectLightHasItsDefaults)
{
    auto* light = Make<SceneRectLight>();
    EXPECT_EQ(light->Registry(), Registry());
    EXPECT_EQ(light->scene, scene.get());
    EXPECT_EQ(light->kind, 1);
    EXPECT_EQ(light->width, 1);
    EXPECT_EQ(light->height, 1);
    EXPECT_TRUE(light->flipZ);
    EXPECT_EQ(light->color, QuorelVec::Vec3<float>(1, 1, 1));
    EXPECT_EQ(light->intensity, 1);
    EXPECT_EQ(light->exposure, 0);
    EXPECT_EQ(light->colorTemperature, 6500);
    EXPECT_FALSE(light->colorTemperatureEnable);
    EXPECT_EQ(light->diffuse, 1);
    EXPECT_EQ(light->specular, 1);
    EXPECT_FALSE(light->normalize);
    EXPECT_TRUE(light->blackBodyNormalize);
    // Both flags start out raised, which is why tests that watch for a change have to clear them
    // first.
    EXPECT_TRUE(light->TransformationDirty());
    EXPECT_TRUE(light->TexturePathDirty());
    EXPECT_EQ(light->coneAngle, 40);
    EXPECT_EQ(light->coneSoftness, 10);
    EXPECT_TRUE(light->toonCastShadows);
    EXPECT_TRUE(light->iesNormalize);
    EXPECT_EQ(light->toonPassId, 1);
    // A light that was never placed still has one sample, the identity at time 0, so the sample
    // list is not empty.
    ASSERT_EQ(light->transform.times.size(), 1u);
    EXPECT_EQ(light->transform.times[0], 0);
    ASSERT_EQ(light->transform.matrices.size(), 1u);
    EXPECT_TRUE(light->transform.matrices[0].IsIdentity());
    EXPECT_TRUE(light->collectedTransforms.empty());
    // Construction alone does not file the light: it is dirty and has no reference until Update()
    // runs.
    EXPECT_TRUE(light->CheckDirty());
    EXPECT_EQ(light->Reference(), nullptr);
}

TEST_F(SceneLightTest, KindsSetTheirOwnDefaults)
{
    auto* point = Make<ScenePointLight>();
    EXPECT_EQ(point->kind, 6);
    EXPECT_EQ(point->radius, 0);
    EXPECT_TRUE(point->normalize);
    // The sphere gets the point light's radius 0 and normalize true, so those two fields cannot
    // cause the mismatch. The kinds, 6 and 4, still keep the lights apart.
    auto* sphere = Make<SceneSphereLight>([](SceneSphereLight& l) {
        l.radius = 0;
        l.normalize = true;
    });
    EXPECT_EQ(sphere->kind, 4);
    EXPECT_FALSE(Same(point, sphere));

    auto* distant = Make<SceneDistantLight>();
    EXPECT_EQ(distant->kind, 5);
    EXPECT_FLOAT_EQ(distant->angle, 0.53f);
    EXPECT_TRUE(distant->normalize);
    EXPECT_EQ(Make<SceneDiskLight>()->radius, 0.5f);
    auto* cylinder = Make<SceneCylinderLight>();
    EXPECT_EQ(cylinder->kind, 3);
    EXPECT_EQ(cylinder->radius, 0.5f);
    EXPECT_EQ(cylinder->length, 1);
    EXPECT_EQ(Make<SceneDomeLight>()->kind, 0);
    // Two untouched lights of one type match, which shows that nothing specific to an instance,
    // such as its address, enters the hash or the comparison.
    EXPECT_TRUE(Same(Make<SceneDomeLight>(), Make<SceneDomeLight>()));
    EXPECT_FALSE(Same(Make<SceneDiskLight>(), Make<SceneSphereLight>()));
}

// One row of the content table: a single edit to a sphere light, and whether the edited light must
// still match an untouched one.
struct Change {
    char const* name;
    std::function<void(SceneSphereLight&)> change;
    bool same;
};

// A field that affects the result but is left out of the content would let two different lights
// share one representative. A new light field needs a row here as well as a place in the hash and
// the comparison.
TEST_F(SceneLightTest, EverythingTheBuildReadsIsContent)
{
    // Two rows expect a match: the transform, and the colour temperature while it is disabled.
    // Cone angle gets no such exemption and counts even though its row leaves shaping off. The NaN
    // row is compared with the default intensity 1, so it must differ like an ordinary value.
    const Change cases[] = {
        {"transform", [](SceneSphereLight& l) { Place(l, 5); }, true},
        {"colour temperature while disabled", [](SceneSphereLight& l) { l.colorTemperature = 3000; }, true},
        {"colour", [](SceneSphereLight& l) { l.color.y = 0.5f; }, false},
        {"intensity", [](SceneSphereLight& l) { l.intensity = 2; }, false},
        {"exposure", [](SceneSphereLight& l) { l.exposure = 1; }, false},
        {"diffuse", [](SceneSphereLight& l) { l.diffuse = 0; }, false},
        {"specular", [](SceneSphereLight& l) { l.specular = 0; }, false},
        {"normalize", [](SceneSphereLight& l) { l.normalize = true; }, false},
        {"radius", [](SceneSphereLight& l) { l.radius = 2; }, false},
        {"texture path", [](SceneSphereLight& l) { l.SetPath("sky.exr"); }, false},
        {"shadow enable", [](SceneSphereLight& l) { l.shadowEnable = true; }, false},
        {"shadow colour", [](SceneSphereLight& l) { l.shadowColor.x = 1; }, false},
        {"cone angle", [](SceneSphereLight& l) { l.coneAngle = 30; }, false},
        {"cone softness", [](SceneSphereLight& l) { l.coneSoftness = 0; }, false},
        {"shaping", [](SceneSphereLight& l) { l.shaping = true; }, false},
        {"focus", [](SceneSphereLight& l) { l.focus = 2; }, false},
        {"focus tint", [](SceneSphereLight& l) { l.focusTint.x = 0; }, false},
        {"IES profile", [](SceneSphereLight& l) { l.iesProfilePath = "a.ies"; }, false},
        {"IES angle scale", [](SceneSphereLight& l) { l.iesAngleScale = 2; }, false},
        {"IES normalize", [](SceneSphereLight& l) { l.iesNormalize = false; }, false},
        {"barn door", [](SceneSphereLight& l) { l.barnDoors[6] = 0.25f; }, false},
        {"toon", [](SceneSphereLight& l) { l.toon = true; }, false},
        {"toon cast shadows", [](SceneSphereLight& l) { l.toonCastShadows = false; }, false},
        {"toon pass", [](SceneSphereLight& l) { l.toonPassId = 3; }, false},
        {"headlight", [](SceneSphereLight& l) { l.headlight = true; }, false},
        {"flip Z", [](SceneSphereLight& l) { l.flipZ = true; }, false},
        {"offset", [](SceneSphereLight& l) { l.offset.z = 1; }, false},
        {"NaN intensity", [](SceneSphereLight& l) { l.intensity = std::nanf(""); }, false},
    };
    // Both lights are new in each pass, so one row's edit cannot leak into the next. The trace
    // puts the row's name into the failure message.
    for (Change const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Same(Make<SceneSphereLight>(), Make<SceneSphereLight>(c.change)), c.same);
    }
}

TEST_F(SceneLightTest, ColourTemperatureCountsWhileEnabled)
{
    auto warm = [](float kelvin) {
        return [kelvin](SceneRectLight& l) {
            l.colorTemperatureEnable = true;
            l.colorTemperature = kelvin;
        };
    };
    EXPECT_FALSE(Same(Make<SceneRectLight>(warm(3000)), Make<SceneRectLight>(warm(4000))));
    EXPECT_TRUE(Same(Make<SceneRectLight>(warm(3000)), Make<SceneRectLight>(warm(3000))));
    // 6500 is also the default temperature, so the two lights differ only in the enable flag. The
    // flag is therefore content in its own right.
    EXPECT_FALSE(Same(Make<SceneRectLight>(warm(6500)), Make<SceneRectLight>()));
}

TEST_F(SceneLightTest, SpotlightsWithOtherConesKeepTheirOwnRepresentatives)
{
    auto cone = [](float degrees) {
        return [degrees](SceneSphereLight& l) {
            l.shaping = true;
            l.coneAngle = degrees;
        };
    };
    // Cones of 30, 60 and 30 degrees give two groups: the third light joins the first, and the
    // second stays its own representative.
    SceneSphereLight* narrow = Filed<SceneSphereLight>(cone(30));
    SceneSphereLight* wide = Filed<SceneSphereLight>(cone(60));
    SceneSphereLight* narrowAgain = Filed<SceneSphereLight>(cone(30));
    EXPECT_EQ(SceneItem::ReferenceItem(wide), wide);
    EXPECT_EQ(SceneItem::ReferenceItem(narrowAgain), narrow);
    EXPECT_EQ(Registry()->NumReferences(), 2u);
}

TEST_F(SceneLightTest, TexturePathChangesSetItsFlag)
{
    auto* dome = Make<SceneDomeLight>();
    dome->SetPath("sky.exr");
    // The first SetPath() leaves the flag raised, so it is cleared before the same path is set
    // again. Otherwise the next check could not tell a repeat from a change.
    dome->ClearTexturePathDirty();
    dome->SetPath("sky.exr");
    EXPECT_FALSE(dome->TexturePathDirty());
    // Only the case of the last letter differs, so paths must be compared with case taken into
    // account.
    dome->SetPath("sky.exR");
    EXPECT_TRUE(dome->TexturePathDirty());
    EXPECT_EQ(dome->TexturePath(), "sky.exR");
    auto* other = Make<SceneDomeLight>([](SceneDomeLight& l) { l.SetPath("sky.exr"); });
    EXPECT_NE(dome->GetHash(), other->GetHash());
}

TEST_F(SceneLightTest, TransformChangesMarkTheRepresentativeNotTheContent)
{
    SceneRectLight* first = Filed<SceneRectLight>();
    SceneRectLight* second = Filed<SceneRectLight>();
    ASSERT_EQ(SceneItem::ReferenceItem(second), first);
    // Moves the second light to x = 1 before the flags are cleared, so that the same placement
    // below counts as a repeat. The two lights still share, because placement is not content.
    Place(*second, 1);
    // All three flags must be down before the real checks. HashDirty() is called for its effect
    // and its result is dropped, so that CheckHashDirty() starts from false.
    first->ClearTransformationDirty();
    second->ClearTransformationDirty();
    (void)Registry()->HashDirty();
    const SceneHashValue hash = second->GetHash();

    Place(*second, 1); // the stored samples: nothing happens
    EXPECT_FALSE(first->TransformationDirty());
    EXPECT_FALSE(Registry()->CheckHashDirty());

    // Going from 1 to 2 is a real change. The flag goes up on the representative and not on the
    // moved light, since the representative carries the placements of its whole group.
    Place(*second, 2);
    EXPECT_TRUE(first->TransformationDirty());
    EXPECT_FALSE(second->TransformationDirty());
    EXPECT_TRUE(Registry()->CheckHashDirty());
    EXPECT_EQ(second->GetHash(), hash);
    EXPECT_FALSE(second->HashEmpty());
}

TEST_F(SceneLightTest, LightWithoutASceneMovesWithoutARegistry)
{
    SceneRectLight light(nullptr);
    // A new light is already dirty, so without this the check after the move would pass even if
    // Place() did nothing.
    light.ClearTransformationDirty();
    Place(light, 3);
    EXPECT_TRUE(light.TransformationDirty());
    EXPECT_EQ(light.Registry(), nullptr);
}

TEST_F(SceneLightTest, GroupChangesMarkTheRepresentativesTransformationDirty)
{
    auto clear = [](std::initializer_list<SceneLight*> lights) {
        for (SceneLight* l : lights) l->ClearTransformationDirty();
    };
    // Three equal disks form one group: a represents it, b and c share it.
    SceneDiskLight* a = Filed<SceneDiskLight>();
    SceneDiskLight* b = Filed<SceneDiskLight>();
    SceneDiskLight* c = Filed<SceneDiskLight>();
    ASSERT_EQ(SceneItem::ReferenceItem(c), a);

    // A sharer removed: the representative must stop drawing it.
    clear({a, b, c});
    b->RemoveItem();
    EXPECT_TRUE(a->TransformationDirty());

    // A sharer edited out of the group: the old representative re-collects,
    // the edited light founds its own group.
    clear({a, c});
    // SetDirty() precedes the edit so that Update() files the light again. With radius 2 instead
    // of the default 0.5 it no longer matches a.
    c->SetDirty();
    c->radius = 2;
    c->Update();
    EXPECT_TRUE(a->TransformationDirty());
    EXPECT_TRUE(c->TransformationDirty());
    EXPECT_EQ(SceneItem::ReferenceItem(c), c);

    // The representative removed: the new one carries the group's placements.
    SceneDiskLight* d = Filed<SceneDiskLight>();
    // The new disk has the default radius 0.5, so it joins a and not c, whose radius is now 2.
    ASSERT_EQ(SceneItem::ReferenceItem(d), a);
    clear({a, c, d});
    // With a gone, d is the last member of that group and takes over as representative. The group
    // of c is not involved, so its flag must stay down.
    a->RemoveItem();
    EXPECT_EQ(SceneItem::ReferenceItem(d), d);
    EXPECT_TRUE(d->TransformationDirty());
    EXPECT_FALSE(c->TransformationDirty());
}

TEST_F(SceneLightTest, DistantLightKeepsOnlyItsDirection)
{
    auto* light = Make<SceneDistantLight>();
    const float times[] = {-0.25f, 0, 0.25f};
    std::vector<double> samples;
    for (int i = 0; i < 3; ++i) {
        // The upper rows turn by 90 degrees about z, and the last row moves to (1, 2, 3 + i), so z
        // is 3, 4 and 5 over the samples.
        std::vector<double> m = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3 + double(i), 1};
        samples.insert(samples.end(), m.begin(), m.end());
    }
    light->SetTransformation(3, times, samples.data());
    ASSERT_EQ(light->transform.matrices.size(), 3u);
    // The translation must drop to zero in the samples while the rotation entries 1 and -1
    // survive. The three samples and their times are kept, so motion of the direction is not lost.
    light->SetupTransformation();
    ASSERT_EQ(light->transform.matrices.size(), 3u);
    for (SceneMatrix const& m : light->transform.matrices) {
        EXPECT_EQ(m(3, 0), 0);
        EXPECT_EQ(m(3, 1), 0);
        EXPECT_EQ(m(3, 2), 0);
        EXPECT_EQ(m(3, 3), 1);
        EXPECT_EQ(m(0, 1), 1);
        EXPECT_EQ(m(1, 0), -1);
    }
    EXPECT_EQ(light->transform.times, std::vector<float>(times, times + 3));
}

TEST_F(SceneLightTest, SyncThreadsFillAndFileAtOnce)
{
    constexpr int kThreads = 8;
    constexpr int kLightsPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int i = 0; i < kLightsPerThread; ++i) {
                auto* light = new SceneSphereLight(scene.get());
                light->SetDirty();
                light->intensity = float(i % 4); // four contents over all threads
                // Positions are distinct across all threads because i stays below 1000. They must
                // not split the groups, so just the four intensities decide the number of
                // representatives.
                Place(*light, t * 1000 + i);
                light->Update();
                if (i % 10 == 9) light->RemoveItem();
            }
        });
    }
    // The registry is read after all threads have ended, so the counts below are final.
    for (std::thread& thread : threads) thread.join();

    // 8 × 200 gives 1600 lights, and each thread removes the 20 with i % 10 == 9, which leaves
    // 1440. The removed indices are odd, so intensities 1 and 3 keep 320 lights each and 0 and 2
    // keep 400 each. No group runs empty, hence four representatives.
    EXPECT_EQ(Registry()->NumItems(), unsigned(kThreads * kLightsPerThread * 9 / 10));
    EXPECT_EQ(Registry()->NumReferences(), 4u);
    // The group sizes must add up to the number of live items, which exposes a light counted twice
    // or lost from its group under concurrent filing.
    unsigned long long members = 0;
    for (SceneItemReference* r = Registry()->FirstReference(); r != nullptr; r = r->NextReference()) {
        members += r->Count();
        auto* light = dynamic_cast<SceneLight*>(r->GetItem());
        ASSERT_NE(light, nullptr);
        EXPECT_TRUE(light->TransformationDirty());
    }
    EXPECT_EQ(members, Registry()->NumItems());
}

} // namespace
