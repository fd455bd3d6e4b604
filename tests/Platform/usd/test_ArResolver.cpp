#include "pxr/usd/ar/asset.h"
#include "pxr/usd/ar/resolvedPath.h"
#include "pxr/usd/ar/resolver.h"

#include "support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

class ArResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(folder.Path().empty());
        folder.WriteFile("grid.vdb", "0123456789");
    }

    TemporaryFolder folder;
};

} // namespace

TEST_F(ArResolverTest, ResolvesExistingFilesOnly)
{
    ArResolver &resolver = ArGetResolver();
    const std::string file = folder.Path() + "/grid.vdb";
    EXPECT_EQ(resolver.Resolve(file).GetPathString(), file);
    EXPECT_EQ(resolver.Resolve(folder.Path() + "/./grid.vdb"), ArResolvedPath(file));
    EXPECT_FALSE(resolver.Resolve(folder.Path() + "/missing.vdb"));
    EXPECT_FALSE(resolver.Resolve("./missing-asset-of-the-resolver-test.vdb"));
    EXPECT_TRUE(resolver.Resolve("").IsEmpty());
    EXPECT_EQ(resolver.GetExtension(file), "vdb");
}

TEST_F(ArResolverTest, OpenedAssetGivesItsSizeAndBytes)
{
    std::shared_ptr<const char> buffer;
    {
        const std::shared_ptr<ArAsset> asset =
            ArGetResolver().OpenAsset(ArResolvedPath(folder.Path() + "/grid.vdb"));
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->GetSize(), 10u);

        char part[4] = {};
        EXPECT_EQ(asset->Read(part, 4, 3), 4u);
        EXPECT_EQ(std::string(part, 4), "3456");
        EXPECT_EQ(asset->Read(part, 4, 8), 2u); // stops at the end
        EXPECT_EQ(asset->Read(part, 4, 20), 0u);

        buffer = asset->GetBuffer();
    }
    ASSERT_TRUE(buffer); // the buffer outlives its asset
    EXPECT_EQ(std::string(buffer.get(), 10), "0123456789");
}

TEST_F(ArResolverTest, MissingAssetDoesNotOpen)
{
    EXPECT_FALSE(ArGetResolver().OpenAsset(ArResolvedPath(folder.Path() + "/missing.vdb")));
    EXPECT_FALSE(ArGetResolver().OpenAsset(ArResolvedPath()));
}
