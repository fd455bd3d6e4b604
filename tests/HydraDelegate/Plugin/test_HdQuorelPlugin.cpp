// The installed plug-in, found and loaded as a host finds and loads it:
// through the renderer registry, by its type name, with nothing linked.

#include "support/SessionTest.h"

#include "pxr/imaging/hd/pluginRenderDelegateUniqueHandle.h"
#include "pxr/imaging/hd/renderDelegate.h"
#include "pxr/imaging/hd/rendererPluginRegistry.h"
#include "pxr/imaging/hd/tokens.h"
#include "pxr/base/plug/plugin.h"
#include "pxr/base/plug/registry.h"
#include "pxr/base/tf/stringUtils.h"

#include <gtest/gtest.h>

#include <algorithm>

// Asks the renderer registry for the plug-in by its type name, as a host would, and checks what
// comes back. The first test looks at the registered description and the install paths; the second
// creates two delegates and queries them through their handles. The handles own the delegates, so
// nothing is deleted by hand.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

const TfToken pluginId("HdQuorelRendererPlugin");

bool Contains(const TfTokenVector& tokens, const TfToken& token)
{
    return std::find(tokens.begin(), tokens.end(), token) != tokens.end();
}

using HdQuorelPlugin = SessionTest;

} // namespace

TEST_F(HdQuorelPlugin, IsListedUnderItsTypeWithItsNameAndPriority)
{
    HfPluginDesc desc;
    // Stops the test on failure, since the checks below read what this call fills in.
    ASSERT_TRUE(HdRendererPluginRegistry::GetInstance().GetPluginDesc(pluginId, &desc));
    EXPECT_EQ(desc.displayName, "Quorel");
    EXPECT_EQ(desc.priority, 99);

    const PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginWithName("hdQuorel");
    ASSERT_TRUE(plugin);
    // Only the end of each path is checked, which leaves the install prefix free. A mismatch
    // prints the whole path.
    EXPECT_TRUE(TfStringEndsWith(plugin->GetPath(), "/plugin/usd/hdQuorel.so")) << plugin->GetPath();
    EXPECT_TRUE(TfStringEndsWith(plugin->GetResourcePath(), "/plugin/usd/hdQuorel/resources"))
        << plugin->GetResourcePath();
}

TEST_F(HdQuorelPlugin, LoadsOnFirstUseAndCreatesDelegatesThatTheHandleDeletes)
{
    const PlugPluginPtr plugin = PlugRegistry::GetInstance().GetPluginWithName("hdQuorel");
    ASSERT_TRUE(plugin);

    HdRenderSettingsMap settings;
    // The value has to differ from the fallback 0 passed to GetRenderSetting below; reading 1 then
    // proves that the setting arrived.
    settings[TfToken("quorel:global:subsampling")] = VtValue(1);
    HdPluginRenderDelegateUniqueHandle handle =
        HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(pluginId, settings);
    ASSERT_TRUE(handle);
    EXPECT_TRUE(plugin->IsLoaded());
    EXPECT_EQ(handle.GetPluginId(), pluginId);
    EXPECT_EQ(handle->GetRendererDisplayName(), "Quorel");
    // The host's initial settings reach the delegate, and nothing else does.
    EXPECT_EQ(handle->GetRenderSetting<int>(TfToken("quorel:global:subsampling"), 0), 1);
    EXPECT_TRUE(handle->GetRenderSettingDescriptors().empty());
    EXPECT_TRUE(Contains(handle->GetSupportedRprimTypes(), HdPrimTypeTokens->mesh));
    EXPECT_TRUE(Contains(handle->GetSupportedSprimTypes(), HdPrimTypeTokens->camera));
    EXPECT_TRUE(Contains(handle->GetSupportedBprimTypes(), HdPrimTypeTokens->renderBuffer));
    EXPECT_TRUE(handle->GetRenderParam() != nullptr);

    // Created while the first delegate is still alive, and without settings. Both must hand out
    // the same resource registry, and this handle, declared later, is destroyed first.
    HdPluginRenderDelegateUniqueHandle second = HdRendererPluginRegistry::GetInstance().CreateRenderDelegate(pluginId);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetResourceRegistry(), handle->GetResourceRegistry());
}
