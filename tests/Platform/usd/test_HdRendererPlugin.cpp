// Conformance of renderer plug-ins: defined through the registry, found by
// type name, creating render delegates that handles own and delete.

#include "support/HydraTestHost/TestRenderDelegate.h"

#include "pxr/imaging/hd/pluginRenderDelegateUniqueHandle.h"
#include "pxr/imaging/hd/rendererPlugin.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/registryManager.h"
#include "pxr/base/tf/type.h"

#include <gtest/gtest.h>

#include <atomic>

PXR_NAMESPACE_USING_DIRECTIVE

// Counts the delegates it deletes.
class TestRendererPlugin final : public HdRendererPlugin {
public:
    HdRenderDelegate* CreateRenderDelegate() override { return new TestRenderDelegate; }
    HdRenderDelegate* CreateRenderDelegate(const HdRenderSettingsMap& settings) override
    {
        return new TestRenderDelegate(settings);
    }
    void DeleteRenderDelegate(HdRenderDelegate* renderDelegate) override
    {
        ++deleted;
        delete renderDelegate;
    }
    bool IsSupported(bool) const override { return true; }

    static std::atomic<int> deleted;
};

std::atomic<int> TestRendererPlugin::deleted{0};

TF_REGISTRY_FUNCTION(TfType)
{
    HdRendererPluginRegistry::Define<TestRendererPlugin>();
}

namespace {

TfToken PluginId()
{
    return TfToken(TfType::Find<TestRendererPlugin>().GetTypeName());
}

} // namespace

TEST(HdRendererPluginRegistry, FindsAPluginByTypeName)
{
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    EXPECT_TRUE(TfType::Find<TestRendererPlugin>().IsA<HdRendererPlugin>());
    EXPECT_TRUE(registry.IsRegisteredPlugin(PluginId()));
    EXPECT_FALSE(registry.IsRegisteredPlugin(TfToken("NoSuchRendererPlugin")));

    HfPluginDescVector descs;
    registry.GetPluginDescs(&descs);
    bool listed = false;
    for (const HfPluginDesc& desc : descs) {
        listed = listed || desc.id == PluginId();
    }
    EXPECT_TRUE(listed);
}

TEST(HdRendererPluginRegistry, HandlesOwnTheDelegateAndKeepThePluginAlive)
{
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    const int deletedBefore = TestRendererPlugin::deleted;
    HdRenderSettingsMap settings;
    settings[TfToken("test:samples")] = VtValue(4);
    {
        HdPluginRenderDelegateUniqueHandle handle = registry.CreateRenderDelegate(PluginId(), settings);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle.GetPluginId(), PluginId());
        EXPECT_EQ(handle->GetRenderSetting<int>(TfToken("test:samples"), 0), 4);
        EXPECT_EQ(handle->GetRendererDisplayName(), PluginId().GetString());

        HdPluginRenderDelegateUniqueHandle moved = std::move(handle);
        EXPECT_FALSE(handle);
        EXPECT_TRUE(moved);
        EXPECT_EQ(TestRendererPlugin::deleted, deletedBefore);
    }
    EXPECT_EQ(TestRendererPlugin::deleted, deletedBefore + 1);
}

TEST(HdRendererPluginRegistry, AnUnknownPluginGivesAnEmptyHandle)
{
    TfErrorMark mark;
    HdPluginRenderDelegateUniqueHandle handle =
        HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(TfToken("NoSuchRendererPlugin"));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(mark.IsClean());
    mark.Clear();
}

TEST(HdRendererPluginRegistry, LoadsAPluginLibraryOnFirstUse)
{
    const TfToken id("HdStandInTestRendererPlugin");
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    ASSERT_TRUE(registry.IsRegisteredPlugin(id));
    HfPluginDesc desc;
    ASSERT_TRUE(registry.GetPluginDesc(id, &desc));
    EXPECT_EQ(desc.displayName, "Test renderer");
    EXPECT_EQ(desc.priority, 3);

    const PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginWithName("HdStandInTestRendererPlugin");
    ASSERT_TRUE(plugin);
    EXPECT_FALSE(plugin->IsLoaded());
    HdPluginRenderDelegateUniqueHandle handle = registry.CreateRenderDelegate(id);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(plugin->IsLoaded());
    EXPECT_EQ(handle->GetRendererDisplayName(), "Test renderer");
    EXPECT_EQ(handle.GetPluginId(), id);
}
