/*
 * Checks which fields of a scene texture decide its hash and equality, and how that decides
 * sharing. Textures are made unfiled on a scene that is fresh for each test, then either compared
 * directly or filed with Update, after which equal ones refer to one representative. Tests that
 * leave a texture unfiled take it out with RemoveItem.
 */
#include "Scene/SceneTexture.h"

#include "QuorelOutputScene/OutputScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

class SceneTextureTest : public testing::Test {
protected:
    // The optional fill runs before the texture is returned, so changes are in place before a test
    // hashes or files it. Callers get a raw pointer and do not delete it.
    SceneTexture* Make(std::function<void(SceneTexture&)> const& fill = {})
    {
        auto* texture = new SceneTexture(scene.get());
        texture->filePath = "maps/wood.png";
        if (fill) fill(*texture);
        return texture;
    }

    std::unique_ptr<OutputScene> scene = std::make_unique<OutputScene>();
};

TEST_F(SceneTextureTest, StartsWithDefaultsUnfiledInTheTextureRegistry)
{
    // This texture lives on the stack, so it is removed from the scene by hand before it goes out
    // of scope.
    SceneTexture texture(scene.get());
    EXPECT_EQ(texture.Registry(), scene->TextureRegistry());
    EXPECT_EQ(texture.scene, scene.get());
    EXPECT_TRUE(texture.filePath.empty());
    EXPECT_TRUE(texture.colorSpace.empty());
    EXPECT_EQ(texture.wrapS, -1);
    EXPECT_EQ(texture.wrapT, -1);
    EXPECT_EQ(texture.scale, QuorelVec::Vec4<float>(1, 1, 1, 1));
    EXPECT_EQ(texture.bias, QuorelVec::Vec4<float>(0, 0, 0, 0));
    EXPECT_EQ(texture.fallback, QuorelVec::Vec4<float>(1, 1, 1, 1));
    EXPECT_EQ(texture.power, QuorelVec::Vec4<float>(1, 1, 1, 1));
    EXPECT_EQ(texture.channel, 1);
    EXPECT_EQ(texture.alphaState, -1);
    EXPECT_FLOAT_EQ(texture.gamma, 2.2f);
    EXPECT_FALSE(texture.invert);
    // A new texture is dirty and has no reference; it gets one when Update files it.
    EXPECT_TRUE(texture.CheckDirty());
    EXPECT_EQ(texture.Reference(), nullptr);
    texture.RemoveItem();
}

// One change applied to the second of two otherwise equal textures, and whether the two must still
// count as equal.
struct ContentCase {
    char const* name;
    std::function<void(SceneTexture&)> change;
    bool equal;
};

TEST_F(SceneTextureTest, ContentDecidesHashAndEquality)
{
    // The colour space is the one field here that may differ without splitting textures. The path
    // case differs in the case of its last letter, so a comparison that stops early or ignores
    // case fails. The vector cases each touch a different component.
    const ContentCase cases[] = {
        {"colour space only", [](SceneTexture& t) { t.colorSpace = "sRGB"; }, true},
        {"gamma", [](SceneTexture& t) { t.gamma = 1.0f; }, false},
        {"last character of the path", [](SceneTexture& t) { t.filePath = "maps/wood.pnG"; }, false},
        {"wrap S", [](SceneTexture& t) { t.wrapS = SceneTexture::kWrapRepeat; }, false},
        {"wrap T", [](SceneTexture& t) { t.wrapT = SceneTexture::kWrapMirror; }, false},
        {"scale", [](SceneTexture& t) { t.scale.w = 2; }, false},
        {"bias", [](SceneTexture& t) { t.bias.x = 0.5f; }, false},
        {"channel", [](SceneTexture& t) { t.channel = SceneTexture::kChannelAlpha; }, false},
        {"alpha state", [](SceneTexture& t) { t.alphaState = 1; }, false},
        {"fallback", [](SceneTexture& t) { t.fallback.y = 0; }, false},
        {"power", [](SceneTexture& t) { t.power.z = 2; }, false},
        {"invert", [](SceneTexture& t) { t.invert = true; }, false},
    };
    for (ContentCase const& c : cases) {
        SCOPED_TRACE(c.name);
        SceneTexture* base = Make();
        SceneTexture* other = Make(c.change);
        // Different content could in principle hash alike, so this also demands that none of these
        // particular changes collides.
        EXPECT_EQ(base->GetHash() == other->GetHash(), c.equal);
        EXPECT_EQ(base->IsEqual(static_cast<SceneItem const*>(other)), c.equal);
        base->RemoveItem();
        other->RemoveItem();
    }
}

TEST_F(SceneTextureTest, EqualTexturesShareOneRepresentative)
{
    SceneTexture* first = Make();
    SceneTexture* second = Make([](SceneTexture& t) { t.colorSpace = "raw"; });
    SceneTexture* third = Make([](SceneTexture& t) { t.gamma = 1.0f; });
    // Filing order matters: the first of two equal textures becomes the reference of the second.
    first->Update();
    second->Update();
    third->Update();
    EXPECT_EQ(SceneItem::ReferenceItem(second), first);
    EXPECT_EQ(SceneItem::ReferenceItem(third), third);
    // Three filed textures fall into two groups, since the third differs in gamma.
    EXPECT_EQ(scene->TextureRegistry()->NumReferences(), 2u);
}

TEST_F(SceneTextureTest, NaNContentNeverShares)
{
    // NaN is unequal even to itself, so two textures with identical NaN gamma must stay apart.
    SceneTexture* a = Make([](SceneTexture& t) { t.gamma = std::nanf(""); });
    SceneTexture* b = Make([](SceneTexture& t) { t.gamma = std::nanf(""); });
    a->Update();
    b->Update();
    EXPECT_NE(a->Reference(), b->Reference());
}

TEST_F(SceneTextureTest, NotAnEqualOfOtherKinds)
{
    SceneTexture* texture = Make();
    // A plain item in the same registry, so its type is what has to tell it apart from the
    // texture.
    SceneItem other(scene->TextureRegistry());
    EXPECT_FALSE(texture->IsEqual(static_cast<SceneItem const*>(&other)));
    EXPECT_FALSE(texture->IsEqual(static_cast<SceneItem const*>(nullptr)));
    other.RemoveItem();
}

} // namespace
