// Volumes and their fields through the test host: one volume item per file
// the fields read, replaced when the files or names change, kept across
// transform edits; missing files and odd field values reported.

#include "HydraDelegate/HydraPrimTest.h"
#include "QuorelOutputScene/OutputSceneMaterial.h"
#include "QuorelOutputScene/OutputSceneVolume.h"

#include "support/TemporaryFolder.h"
#include "support/ZipArchive.h"

#include "pxr/imaging/hd/field.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/usd/sdf/assetPath.h"

#include <gtest/gtest.h>

namespace {

// Drives volume prims through a Hydra test host and checks the renderer items that come out. A
// test puts field prims and a volume into the scene, syncs, then reads the items back from the
// output's volume registry. Edits follow the same path: change the scene, mark the matching dirty
// bit, sync again and compare with the earlier item. The fixture's temporary folder supplies the
// files that the fields name, so they have to exist before the sync. Problems with a field are
// checked through the text that the sync prints.
const SdfPath kVolume("/World/smoke");
const TfToken kOpenVdb("openvdbAsset");

// Paths given to the scene and paths expected back both go through File(), so the two sides of a
// comparison are spelled alike.
class HdQuorelVolumeTest : public HydraPrimTest {
protected:
    // The base class is set up first. The two files hold a single letter and no grids, so these
    // tests rest on paths and existence, not on VDB contents. The directory has a .vdb name so
    // that a path which exists but is no file can be tried too.
    void SetUp() override
    {
        HydraPrimTest::SetUp();
        m_files.WriteFile("a.vdb", "a");
        m_files.WriteFile("b.vdb", "b");
        m_files.MakeDirectory("folder.vdb");
    }

    std::string File(const std::string& name) const { return m_files.Path() + "/" + name; }

    /// A field prim reading `value` and its descriptor.
    HdVolumeFieldDescriptor Field(const std::string& fieldName, const VtValue& value)
    {
        // The field prim sits under the volume and is named after the field: "density" becomes
        // /World/smoke/density. EndsSyncCleanAndFieldsToo rebuilds this path to find the prim, so
        // the two must agree.
        const SdfPath id = kVolume.AppendChild(TfToken(fieldName));
        Scene().AddField(kOpenVdb, id);
        // The value is stored with whatever type the caller chose, which lets a test hand over
        // something other than an asset path.
        Scene().SetValue(id, HdFieldTokens->filePath, value);
        return HdVolumeFieldDescriptor(TfToken(fieldName), kOpenVdb, id);
    }
    HdVolumeFieldDescriptor FileField(const std::string& fieldName, const std::string& file)
    {
        // Only the authored path is set here; the resolved path of the SdfAssetPath stays empty.
        return Field(fieldName, VtValue(SdfAssetPath(File(file))));
    }

    std::vector<OutputSceneVolume*> Volumes() { return Items<OutputSceneVolume>(Output().VolumeRegistry()); }

    static std::vector<std::string> Files(const std::vector<OutputSceneVolume*>& volumes)
    {
        std::vector<std::string> files;
        for (const OutputSceneVolume* volume : volumes)
            files.push_back(volume->path);
        return files;
    }

    TemporaryFolder m_files;
};

TEST_F(HdQuorelVolumeTest, OneItemPerFileInPathOrder)
{
    // Fields named against the file order, so the order is the paths'.
    Scene().AddVolume(kVolume, {FileField("temperature", "b.vdb"), FileField("density", "a.vdb"),
                                FileField("flame", "b.vdb")});
    SyncPrims();

    const std::vector<OutputSceneVolume*> volumes = Volumes();
    // Three fields give two items because temperature and flame both read b.vdb. The vector
    // comparison checks the count and the order at once.
    EXPECT_EQ(Files(volumes), (std::vector<std::string>{File("a.vdb"), File("b.vdb")}));
    for (const OutputSceneVolume* volume : volumes) {
        EXPECT_EQ(volume->Path(), kVolume.GetString());
        EXPECT_EQ(volume->Name(), "smoke");
    }
}

TEST_F(HdQuorelVolumeTest, TransformEditKeepsTheItemsFieldRenameReplacesThem)
{
    Scene().AddVolume(kVolume, {FileField("density", "a.vdb")});
    SyncPrims();
    // The pointer is kept to tell an updated item from a replaced one.
    OutputSceneVolume* before = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(before, nullptr);

    Scene().SetTransform(kVolume, GfMatrix4d(1.0).SetTranslate(GfVec3d(3, 0, 0)));
    Scene().MarkDirty(kVolume, HdChangeTracker::DirtyTransform);
    SyncPrims();
    EXPECT_EQ(OnlyItem<OutputSceneVolume>(Output().VolumeRegistry()), before);
    // Gf matrices hold the translation in the last row, so (3, 0) is the x offset of 3 set above.
    EXPECT_EQ(before->transform.matrices.at(0)(3, 0), 3.0);

    // The same file under another field name.
    Scene().SetVolumeFields(kVolume, {FileField("heat", "a.vdb")});
    Scene().MarkDirty(kVolume, HdChangeTracker::DirtyVolumeField);
    SyncPrims();
    OutputSceneVolume* after = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(after, nullptr);
    // From here the old item is compared by address and not read, since it has been removed from
    // the registry.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->path, File("a.vdb"));
    // The second edit marked the fields dirty and not the transform, so the new item must still be
    // given the transform set earlier.
    EXPECT_EQ(after->transform.matrices.at(0)(3, 0), 3.0);
    EXPECT_EQ(Output().VolumeRegistry()->NumRemoved(), 1u);
}

struct MissingCase {
    const char* name;
    const char* file;
    // GoogleTest finds this by argument-dependent lookup and prints the row's name in failure
    // messages instead of the struct's bytes.
    friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.name; }
};

class HdQuorelVolumeMissing : public HdQuorelVolumeTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(HdQuorelVolumeMissing, IsNamedAndGetsNoItem)
{
    // The second field names a good file, which shows that one bad field does not cost the volume
    // its other items.
    Scene().AddVolume(kVolume, {FileField("density", GetParam().file), FileField("heat", "a.vdb")});
    const std::string printed = SyncPrintingPrims();

    // The trailing newline is part of the search, so the message must end right after the path.
    EXPECT_NE(printed.find("VDB file does not exist: " + File(GetParam().file) + "\n"), std::string::npos) << printed;
    EXPECT_EQ(Files(Volumes()), std::vector<std::string>{File("a.vdb")});
}

INSTANTIATE_TEST_SUITE_P(Rows, HdQuorelVolumeMissing,
                         testing::Values(MissingCase{"NoSuchFile", "gone.vdb"}, MissingCase{"Directory", "folder.vdb"}),
                         [](const testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(HdQuorelVolumeTest, PackagedFileIsNamedAndGetsNoItem)
{
    // The renderer reads volumes from disk only.
    ASSERT_TRUE(zip_archive::Write(File("pkg.usdz"), {{"smoke.vdb", "grids"}}));
    Scene().AddVolume(kVolume, {FileField("density", "pkg.usdz[smoke.vdb]")});
    const std::string printed = SyncPrintingPrims();

    // The whole output is compared, not searched, so a further message such as the one for a
    // missing file would fail the test.
    EXPECT_EQ(printed, "VDB file can only be read through the asset resolver: " + File("pkg.usdz[smoke.vdb]") + "\n");
    EXPECT_TRUE(Volumes().empty());
}

TEST_F(HdQuorelVolumeTest, VolumeReachesTheRendererWithItsMedium)
{
    Scene().AddVolume(kVolume, {FileField("density", "a.vdb")});
    SyncPrims();
    OutputSceneVolume* volume = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(volume, nullptr);

    // As the render target does: materials first, then volumes.
    ASSERT_NE(volume->medium, nullptr);
    // The medium's node has to exist before the volume is built, because the last checks follow
    // the volume node's P_MEDIUM connection to it.
    volume->medium->BuildMaterial(Graph(), true, false);
    volume->BuildVolume(Graph(), true);
    Quorel::ApiNode* node = volume->VolumeNode();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->type(), Quorel::NT_GEO_VOLUME);
    EXPECT_EQ(Quorel::Testing::attribute(node, Quorel::A_FILENAME)->text(), File("a.vdb"));
    Quorel::ApiNode* medium = node->connectedNode(Quorel::P_MEDIUM);
    ASSERT_NE(medium, nullptr);
    EXPECT_EQ(medium->type(), Quorel::NT_MED_VOLUME);
}

TEST_F(HdQuorelVolumeTest, FieldValueOfAnotherTypeIsSkipped)
{
    // The density value is a plain string instead of an SdfAssetPath. It is reported by its type,
    // and the field beside it still yields the one item expected below.
    Scene().AddVolume(kVolume, {Field("density", VtValue(std::string("a.vdb"))), FileField("heat", "a.vdb")});
    const std::string printed = SyncPrintingPrims();

    EXPECT_NE(printed.find("Unsupported volume field value type: "), std::string::npos) << printed;
    EXPECT_EQ(Volumes().size(), 1u);
}

TEST_F(HdQuorelVolumeTest, UnboundVolumeTakesItsDefaultMedium)
{
    Scene().AddVolume(kVolume, {FileField("density", "a.vdb")});
    SyncPrims();

    OutputSceneVolume* volume = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->medium, nullptr);
    // The default medium is named after its volume: "smoke" followed by " volume medium".
    EXPECT_EQ(volume->medium->Name(), "smoke volume medium");

    // A binding to a material that has built nothing draws the same way.
    Scene().SetMaterialId(kVolume, SdfPath("/World/fog"));
    Scene().MarkDirty(kVolume, HdChangeTracker::DirtyMaterialId);
    SyncPrims();
    // The item is looked up again because the material edit may have replaced it, which would
    // leave the old pointer stale.
    volume = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(volume, nullptr);
    ASSERT_NE(volume->medium, nullptr);
    EXPECT_EQ(volume->medium->Name(), "smoke volume medium");
}

TEST_F(HdQuorelVolumeTest, InstancerWithoutIndicesHidesIt)
{
    Scene().AddVolume(kVolume, {FileField("density", "a.vdb")});
    const SdfPath instancer("/World/instancer");
    // The instancer has a translation for one instance but no indices that assign an instance to
    // the volume. The item is therefore still made, and hidden rather than left out.
    Scene().AddInstancer(instancer, {kVolume});
    Scene().SetPrimvar(instancer, HdInstancerTokens->instanceTranslations, HdInterpolationInstance,
                       VtValue(VtVec3fArray{GfVec3f(1, 0, 0)}));
    SyncPrims();

    OutputSceneVolume* volume = OnlyItem<OutputSceneVolume>(Output().VolumeRegistry());
    ASSERT_NE(volume, nullptr);
    EXPECT_FALSE(volume->Visible());
}

TEST_F(HdQuorelVolumeTest, EndsSyncCleanAndFieldsToo)
{
    Scene().AddVolume(kVolume, {FileField("density", "a.vdb")});
    SyncPrims();
    EXPECT_EQ(DirtyBits(kVolume), HdChangeTracker::Clean);
    // Fields are buffer prims with dirty bits of their own, so a clean volume says nothing about
    // them.
    EXPECT_EQ(Index().GetChangeTracker().GetBprimDirtyBits(kVolume.AppendChild(TfToken("density"))),
              HdChangeTracker::Clean);
    // With nothing marked dirty, a second sync must not touch the output scene; a count that rises
    // here would mean needless updates on each sync.
    const int changes = SceneChanges();
    SyncPrims();
    EXPECT_EQ(SceneChanges(), changes);
}

} // namespace
