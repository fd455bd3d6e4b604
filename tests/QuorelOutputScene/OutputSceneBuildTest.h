#pragma once

#include "OutputSceneTest.h"

#include "QuorelOutputScene/OutputSceneTexture.h"
#include "support/TemporaryFolder.h"

#include "Quorel/ApiProjectManager.h"

#include <gmock/gmock.h>

#include <string>

/// A started scene with a camera whose output items are built by calling
/// their builders as the render target does, and a folder for the files they
/// read. Every case ends without a refused call, so none on a dead node.
class OutputSceneBuildTest : public OutputSceneTest {
protected:
    void SetUp() override
    {
        OutputSceneTest::SetUp();
        MakeScene();
        ASSERT_FALSE(m_folder.Path().empty());
    }
    void TearDown() override
    {
        m_scene.reset();
        EXPECT_THAT(Quorel::Testing::graphRefusals(), testing::IsEmpty());
        OutputSceneTest::TearDown();
    }

    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }

    /// An unfiled texture of the file `name` in the folder, which is made
    /// (the renderer reads it) unless `make` is false; its owner, a material
    /// slot or the test, removes it.
    OutputSceneTexture* Texture(std::string const& name, bool make = true)
    {
        if (make)
            m_folder.WriteFile(name, "image bytes the renderer reads");
        auto* texture = new OutputSceneTexture(m_scene.get());
        texture->filePath = m_folder.Path() + "/" + name;
        return texture;
    }

    /// The attribute's value element `i`, or a default `T`.
    template <class T>
    static T Attribute(Quorel::ApiNode const* node, Quorel::AttributeId id, size_t i = 0)
    {
        const auto value = Quorel::Testing::attribute(node, id);
        return value ? value->get<T>(i) : T();
    }

    TemporaryFolder m_folder;
};
