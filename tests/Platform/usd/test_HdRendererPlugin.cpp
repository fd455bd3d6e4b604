// Conformance of renderer plug-ins: found through their plugInfo, listed by
// priority, loaded on first use, creating render delegates that handles own
// and delete.

#include "pxr/imaging/hd/pluginRenderDelegateUniqueHandle.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/stringUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Looks up test renderers in the process-wide plug-in registry, creates render delegates from them
// and follows the handles that own these. Listing and looking up work from the plug-in metadata,
// and creating a delegate loads the library. A loaded library stays loaded for the rest of the
// process, so the test of first use must run before any other test that creates a delegate from
// the same plug-in.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

// Also serves as the prefix that picks the test plug-ins out of the full list.
const TfToken pluginId("HdStandInTestRendererPlugin");

} // namespace

TEST(HdRendererPluginRegistry, ListsPluginsWithFullInfoByPriorityThenTypeName)
{
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    HfPluginDescVector descs;
    registry.GetPluginDescs(&descs);
    std::vector<TfToken> ours;
    for (const HfPluginDesc& desc : descs) {
        // Other renderers may be installed as well, so the order is checked among the test
        // plug-ins alone.
        if (TfStringStartsWith(desc.id.GetString(), pluginId.GetString())) {
            ours.push_back(desc.id);
        }
    }
    // The whole filtered list is compared. The type without a priority shares the prefix, so it
    // would show up here if it were registered.
    EXPECT_EQ(ours, (std::vector<TfToken>{TfToken("HdStandInTestRendererPluginEarly"), pluginId,
                                          TfToken("HdStandInTestRendererPluginAlso")}));

    HfPluginDesc desc;
    ASSERT_TRUE(registry.GetPluginDesc(pluginId, &desc));
    EXPECT_EQ(desc.displayName, "Test renderer");
    EXPECT_EQ(desc.priority, 3);
    // A plugInfo without an integer priority keeps the type out.
    EXPECT_FALSE(registry.IsRegisteredPlugin(TfToken("HdStandInTestRendererPluginWithoutPriority")));
    EXPECT_FALSE(registry.IsRegisteredPlugin(TfToken("NoSuchRendererPlugin")));
}

TEST(HdRendererPluginRegistry, LoadsAPluginLibraryOnFirstUse)
{
    HdRendererPluginRegistry& registry = HdRendererPluginRegistry::GetInstance();
    ASSERT_TRUE(registry.IsRegisteredPlugin(pluginId));
    const PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginWithName("HdStandInTestRendererPlugin");
    ASSERT_TRUE(plugin);
    // Neither asking the registry about the type nor fetching the plug-in may load the library;
    // creating the delegate below does.
    EXPECT_FALSE(plugin->IsLoaded());
    HdPluginRenderDelegateUniqueHandle handle = registry.CreateRenderDelegate(pluginId);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(plugin->IsLoaded());
    EXPECT_EQ(handle->GetRendererDisplayName(), "Test renderer");
    EXPECT_EQ(handle.GetPluginId(), pluginId);
}

TEST(HdRendererPluginRegistry, HandlesOwnTheDelegateTheyMoveAndDeleteIt)
{
    // The delegate keeps its settings, so a value only they hold lives
    // exactly as long as the delegate does.
    std::weak_ptr<int> delegateAlive;
    {
        HdRenderSettingsMap settings;
        settings[TfToken("test:samples")] = VtValue(4);
        const auto lifetime = std::make_shared<int>(0);
        // A weak pointer watches the value without keeping it alive.
        delegateAlive = lifetime;
        settings[TfToken("test:lifetime")] = VtValue(lifetime);
        HdPluginRenderDelegateUniqueHandle handle =
            HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(pluginId, settings);
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->GetRenderSetting<int>(TfToken("test:samples"), 0), 4);

        HdPluginRenderDelegateUniqueHandle moved = std::move(handle);
        // A move leaves the source empty, so the delegate has a single owner and is deleted once.
        // The plug-in id travels along.
        EXPECT_FALSE(handle);
        EXPECT_TRUE(moved);
        EXPECT_EQ(moved.GetPluginId(), pluginId);
        settings = HdRenderSettingsMap();
        EXPECT_FALSE(delegateAlive.expired());
    }
    // The end of the block destroyed moved and with it the delegate. A delegate left behind would
    // still hold the shared value through its settings, and the pointer would not have expired.
    EXPECT_TRUE(delegateAlive.expired());
}

TEST(HdRendererPluginRegistry, AnUnknownPluginGivesAnEmptyHandle)
{
    // Collects the errors raised from here on, so the test can tell that the unknown id was
    // reported and not just answered with an empty handle.
    TfErrorMark mark;
    HdPluginRenderDelegateUniqueHandle handle =
        HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(TfToken("NoSuchRendererPlugin"));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(mark.IsClean());
    // The error was expected; clearing the mark keeps it from being reported when the mark goes
    // out of scope.
    mark.Clear();
}
