#pragma once

// Our geometry prims in the test host: every prim is the render delegate's
// own, the render pass only syncs. The scene items the prims file are read
// from the output scene's registries.

#include "HydraDelegate/GeometryPrimTest.h"
#include "QuorelOutputScene/OutputScene.h"

#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"

#include "pxr/base/tf/errorMark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class HydraPrimTest : public GeometryPrimTest {
protected:
    void SetUp() override
    {
        m_testMeshes = false;
        GeometryPrimTest::SetUp();
    }

    OutputScene& Output()
    {
        return *static_cast<HdQuorelRenderParam*>(m_delegate->GetRenderParam())->GetOutputScene();
    }

    /// The registry's active items of kind `T`, oldest first.
    template <class T>
    static std::vector<T*> Items(SceneItemHash* registry)
    {
        std::vector<T*> items;
        registry->BeginUpdate();
        for (SceneItem* item = registry->FirstItem(); item != nullptr; item = item->NextItem()) {
            if (auto* kind = dynamic_cast<T*>(item))
                items.insert(items.begin(), kind);
        }
        registry->EndUpdate();
        return items;
    }

    /// The only active item of kind `T` (a failure and null otherwise).
    template <class T>
    static T* OnlyItem(SceneItemHash* registry)
    {
        const std::vector<T*> items = Items<T>(registry);
        EXPECT_EQ(items.size(), 1u);
        return items.size() == 1 ? items[0] : nullptr;
    }

    /// The graph the output items build their nodes in.
    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }

    /// What the change tracker holds for rprim `id` after the frame, less its
    /// own varying mark.
    HdDirtyBits DirtyBits(const SdfPath& id)
    {
        return Index().GetChangeTracker().GetRprimDirtyBits(id) & ~HdDirtyBits(HdChangeTracker::Varying);
    }

    /// A frame, with what it printed to standard output.
    std::string SyncPrintingPrims()
    {
        testing::internal::CaptureStdout();
        SyncPrims();
        return testing::internal::GetCapturedStdout();
    }

    /// The warnings posted since the last call.
    std::vector<std::string> Warnings() { return m_warnings.Take(); }

    WarningRecorder m_warnings;
};

/// `n` points along +x, one unit apart.
inline VtVec3fArray Line(size_t n)
{
    VtVec3fArray points(n);
    for (size_t i = 0; i < n; ++i)
        points[i] = GfVec3f(float(i), 0, 0);
    return points;
}

/// Whether one of `lines` contains `text`.
inline bool Contains(const std::vector<std::string>& lines, const std::string& text)
{
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos)
            return true;
    }
    return false;
}
