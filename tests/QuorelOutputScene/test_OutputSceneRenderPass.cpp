#include "QuorelOutputScene/OutputSceneRenderPass.h"

#include <gtest/gtest.h>

#include <vector>

TEST(OutputSceneRenderPass, CreatesAndRepointsOutputBuffers)
{
    OutputSceneRenderPass pass(nullptr, 1, 2, 2, Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1);
    std::vector<unsigned char> a(64), b(16);
    OutputSceneRenderPassBuffer* buffer =
        pass.SetPassBuffer(nullptr, a.data(), static_cast<OutputSceneBufferFormat>(15), false, "color");
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(pass.Buffers().size(), 1u);
    EXPECT_EQ(pass.SetPassBuffer(nullptr, b.data(), OutputSceneBufferFormatDepth, true, "color"), buffer);
    EXPECT_EQ(buffer->BytesPerPixel(), 4u);
    EXPECT_EQ(buffer->Format(), OutputSceneBufferFormatDepth);
    EXPECT_EQ(pass.Buffers().size(), 1u);
}
