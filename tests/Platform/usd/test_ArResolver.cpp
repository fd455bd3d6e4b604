/*
 * Exercises the asset resolver with real files in a temporary folder: resolving paths, opening
 * assets and reading their bytes. The package tests extend the same fixture with usdz archives and
 * address files inside them by bracketed paths, nested ones included. The last test needs no
 * files, since it covers the functions that only split and join such paths as text.
 */
#include "pxr/usd/ar/asset.h"
#include "pxr/usd/ar/packageUtils.h"
#include "pxr/usd/ar/resolvedPath.h"
#include "pxr/usd/ar/resolver.h"
#include "pxr/base/tf/errorMark.h"

#include "support/TemporaryFolder.h"
#include "support/ZipArchive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

PXR_NAMESPACE_USING_DIRECTIVE

namespace {

class ArResolverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a
        // folder.
        ASSERT_FALSE(folder.Path().empty());
        // Each byte is the digit of its own offset, so a read shows directly where it began.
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
    // The "." segment is normalised away, so both spellings resolve to one path.
    EXPECT_EQ(resolver.Resolve(folder.Path() + "/./grid.vdb"), ArResolvedPath(file));
    EXPECT_FALSE(resolver.Resolve(folder.Path() + "/missing.vdb"));
    // A relative path can be looked up from the working directory, hence a name that no real file
    // is likely to have.
    EXPECT_FALSE(resolver.Resolve("./missing-asset-of-the-resolver-test.vdb"));
    EXPECT_TRUE(resolver.Resolve("").IsEmpty());
    EXPECT_EQ(resolver.GetExtension(file), "vdb");
}

TEST_F(ArResolverTest, OpenedAssetGivesItsSizeAndBytes)
{
    // Declared outside the block so that it is still held after the asset pointer is gone.
    std::shared_ptr<const char> buffer;
    {
        const std::shared_ptr<ArAsset> asset =
            ArGetResolver().OpenAsset(ArResolvedPath(folder.Path() + "/grid.vdb"));
        ASSERT_TRUE(asset);
        EXPECT_EQ(asset->GetSize(), 10u);

        char part[4] = {};
        // The arguments are destination, count and offset: four bytes from offset 3 are "3456".
        // From offset 8 only 10 - 8 = 2 remain, and an offset past the end gives 0.
        EXPECT_EQ(asset->Read(part, 4, 3), 4u);
        EXPECT_EQ(std::string(part, 4), "3456");
        EXPECT_EQ(asset->Read(part, 4, 8), 2u); // stops at the end
        EXPECT_EQ(asset->Read(part, 4, 20), 0u);

        buffer = asset->GetBuffer();
    }
    ASSERT_TRUE(buffer); // the buffer outlives its asset
    // The length is passed explicitly because the buffer is raw file content without a terminating
    // zero.
    EXPECT_EQ(std::string(buffer.get(), 10), "0123456789");
}

TEST_F(ArResolverTest, MissingAssetDoesNotOpen)
{
    EXPECT_FALSE(ArGetResolver().OpenAsset(ArResolvedPath(folder.Path() + "/missing.vdb")));
    EXPECT_FALSE(ArGetResolver().OpenAsset(ArResolvedPath()));
}

namespace {

/// A usdz package "pkg.usdz" holding an image's bytes, a nested package and
/// a file marked as compressed.
class ArPackageTest : public ArResolverTest
{
protected:
    void SetUp() override
    {
        ArResolverTest::SetUp();
        // The inner package must be written first, because its bytes are read back and stored as
        // an entry of pkg.usdz.
        const std::string inner = folder.Path() + "/inner.usdz";
        ASSERT_TRUE(zip_archive::Write(inner, {{"deep.txt", "deep inside"}}));
        ASSERT_TRUE(zip_archive::Write(folder.Path() + "/pkg.usdz",
                                       {{"tex.png", "not really a png"},
                                        {"sub/inner.usdz", folder.ReadFile("inner.usdz")}}));
        // The final true marks the entry as compressed. It sits in an archive of its own, apart
        // from the entries that are meant to open.
        ASSERT_TRUE(zip_archive::Write(folder.Path() + "/packed.usdz", {{"tex.png", "abc"}}, true));
    }

    std::string Package(const std::string &name) const { return folder.Path() + "/" + name; }
};

} // namespace

TEST_F(ArPackageTest, PackagedFilesOpenAsViewsOfTheirPackage)
{
    const std::shared_ptr<ArAsset> asset =
        ArGetResolver().OpenAsset(ArResolvedPath(Package("pkg.usdz[tex.png]")));
    ASSERT_TRUE(asset);
    // Size and offsets are those of the packaged file, not of the archive: 16 is the length of its
    // text, and offset 4 below is the start of "really".
    EXPECT_EQ(asset->GetSize(), 16u);
    const std::shared_ptr<const char> buffer = asset->GetBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(std::string(buffer.get(), 16), "not really a png");
    char part[6] = {};
    EXPECT_EQ(asset->Read(part, 6, 4), 6u);
    EXPECT_EQ(std::string(part, 6), "really");

    const std::shared_ptr<ArAsset> deep =
        ArGetResolver().OpenAsset(ArResolvedPath(Package("pkg.usdz[sub/inner.usdz[deep.txt]]")));
    ASSERT_TRUE(deep);
    // Fatal, so that the next line never takes 11 bytes from a shorter buffer.
    ASSERT_EQ(deep->GetSize(), 11u);
    EXPECT_EQ(std::string(deep->GetBuffer().get(), 11), "deep inside");
}

TEST_F(ArPackageTest, MissingCompressedAndUnpackagedFilesDoNotOpen)
{
    ArResolver &resolver = ArGetResolver();
    EXPECT_FALSE(resolver.OpenAsset(ArResolvedPath(Package("pkg.usdz[missing.png]"))));
    EXPECT_FALSE(resolver.OpenAsset(ArResolvedPath(Package("missing.usdz[tex.png]"))));
    // grid.vdb exists but is not a package, so nothing can be opened inside it.
    EXPECT_FALSE(resolver.OpenAsset(ArResolvedPath(Package("grid.vdb[tex.png]"))));
    // Set only now, so that it covers just the compressed case and no errors from the calls above.
    TfErrorMark mark;
    EXPECT_FALSE(resolver.OpenAsset(ArResolvedPath(Package("packed.usdz[tex.png]"))));
    EXPECT_FALSE(mark.IsClean()); // compressed files are refused with an error
    // Errors still pending when the mark goes out of scope would be reported, though this one is
    // expected.
    mark.Clear();
}

TEST_F(ArPackageTest, PackageRelativePathsResolveThroughTheirPackage)
{
    ArResolver &resolver = ArGetResolver();
    EXPECT_EQ(resolver.Resolve(Package("pkg.usdz[tex.png]")).GetPathString(), Package("pkg.usdz[tex.png]"));
    EXPECT_TRUE(resolver.Resolve(Package("pkg.usdz[sub/inner.usdz[deep.txt]]")));
    EXPECT_FALSE(resolver.Resolve(Package("pkg.usdz[missing.png]")));
    EXPECT_FALSE(resolver.Resolve(Package("missing.usdz[tex.png]")));
    // The extension is that of the innermost file, not of the package around it.
    EXPECT_EQ(resolver.GetExtension(Package("pkg.usdz[tex.png]")), "png");
}

TEST(ArPackageUtils, SplitsAndJoinsNestedAndEscapedPaths)
{
    EXPECT_TRUE(ArIsPackageRelativePath("a.pack[b.file]"));
    EXPECT_FALSE(ArIsPackageRelativePath("a.file"));
    // A closing bracket alone is not enough; it needs its opening partner.
    EXPECT_FALSE(ArIsPackageRelativePath("a.pack]"));

    using Parts = std::pair<std::string, std::string>;
    // Outer cuts after the first package, Inner before the last file; with a single level of
    // nesting the two agree.
    EXPECT_EQ(ArSplitPackageRelativePathOuter("a.pack[b.pack[c.file]]"), Parts("a.pack", "b.pack[c.file]"));
    EXPECT_EQ(ArSplitPackageRelativePathInner("a.pack[b.pack[c.file]]"), Parts("a.pack[b.pack]", "c.file"));
    EXPECT_EQ(ArSplitPackageRelativePathOuter("a.file"), Parts("a.file", ""));
    EXPECT_EQ(ArSplitPackageRelativePathInner("a.file"), Parts("a.file", ""));

    EXPECT_EQ(ArJoinPackageRelativePath(std::vector<std::string>{"a.pack", "b.pack", "c.file"}),
              "a.pack[b.pack[c.file]]");
    // A first part that is already nested takes the new file into its innermost package.
    EXPECT_EQ(ArJoinPackageRelativePath(std::vector<std::string>{"a.pack[b.pack]", "c.file"}),
              "a.pack[b.pack[c.file]]");
    EXPECT_EQ(ArJoinPackageRelativePath(Parts("a.pack", "")), "a.pack");

    // Brackets of a name are escaped inside the path and come back whole.
    const std::string escaped = ArJoinPackageRelativePath("a.pack", "b[1].file");
    // The literal doubles each backslash; the path itself has one before each bracket of the name.
    // Without them "[1]" would read as a further package level.
    EXPECT_EQ(escaped, "a.pack[b\\[1\\].file]");
    EXPECT_EQ(ArSplitPackageRelativePathOuter(escaped), Parts("a.pack", "b[1].file"));
    EXPECT_EQ(ArSplitPackageRelativePathInner(escaped), Parts("a.pack", "b[1].file"));
}
