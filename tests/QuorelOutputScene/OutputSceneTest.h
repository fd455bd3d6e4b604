#pragma once

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"
#include "QuorelSDK/QuorelSDK.h"
#include "support/SessionTest.h"

#include "Quorel/ApiRenderEngine.h"
#include "Quorel/Testing.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Output scenes in the manual-mode stand-in, where the test plays the
/// renderer: statistics, update levels and image batches are the test's.
class OutputSceneTest : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        Quorel::Testing::resetGraph();
    }
    void TearDown() override
    {
        m_scene.reset();
        SessionTest::TearDown();
        Quorel::Testing::resetGraph();
    }

    /// A started scene with a camera, and a colour buffer of the given size
    /// bound to the beauty pass (the size the scene renders at).
    OutputScene& MakeScene(uint32_t width = 1920, uint32_t height = 1080)
    {
        m_scene = std::make_unique<OutputScene>();
        m_scene->SetCamera(new OutputSceneCamera(m_scene.get())); // owned by the camera registry
        Bind("color", Quorel::RENDER_PASS_BEAUTY, width, height);
        return *m_scene;
    }

    /// Binds new float RGBA memory named `name` to the pass of `id`, as the
    /// host buffer `key` (by default the memory's own); the result of
    /// `AddRenderPass`.
    bool Bind(std::string const& name, Quorel::RenderPassId id, uint32_t width = 4, uint32_t height = 4,
              OutputSceneRenderPass** bound = nullptr, void const* key = nullptr)
    {
        std::vector<float>& pixels = m_pixels.emplace_back(size_t(width) * height * 4, 0.0f);
        m_buffers[name] = {&pixels, width, height};
        OutputSceneRenderPass* pass = nullptr;
        const bool created = m_scene->AddRenderPass(pass, pixels.data(), width, height, kFloat32Vec4, name, id,
                                                    Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1,
                                                    key);
        if (bound != nullptr)
            *bound = pass;
        return created;
    }

    /// The film resolution of the render target the renderer was given.
    static std::vector<int> Resolution()
    {
        const Quorel::ApiNode* target = Quorel::ApiRenderEngine::getRenderTargetNode();
        const Quorel::ApiNode* film = target ? target->connectedNode(Quorel::P_FILM_SETTINGS) : nullptr;
        const auto value = Quorel::Testing::pinValue(film, Quorel::P_RESOLUTION);
        if (!value)
            return {};
        return {value->get<int>(0), value->get<int>(1)};
    }

    /// Plays the renderer delivering one batch of one 2x2 image of pass `id`.
    static void Deliver(uint64_t level, Quorel::RenderPassId id = Quorel::RENDER_PASS_BEAUTY)
    {
        const Quorel::Testing::OwnedImage image =
            Quorel::Testing::makeImage(Quorel::IMAGE_TYPE_RGBA32F, 2, 2, id, 1, 16, level);
        Quorel::Testing::deliverImages({image.record()});
    }

    /// Plays the renderer reporting its statistics.
    static void Statistics(uint64_t level, Quorel::RenderState state = Quorel::RENDER_STATE_RENDERING,
                           uint32_t samples = 1)
    {
        Quorel::RenderResultStatistics statistics;
        statistics.changeLevel = level;
        statistics.renderState = state;
        statistics.samplesPerPixel = samples;
        statistics.maxSamplesPerPixel = 16;
        Quorel::Testing::setRenderStatistics(statistics);
    }

    /// What the pin holds, as a table of expectations reads it: "-" for an
    /// empty pin, "-> NT_..." for a linked node, the value of an owned value
    /// node ("0.5", "1 0 0", "6", "true"), "NT_..." for another owned node and
    /// "no pin" when the node lacks it.
    static std::string PinText(Quorel::ApiNode const* node, Quorel::PinId pin)
    {
        const auto state = Quorel::Testing::pin(node, pin);
        if (!state)
            return "no pin";
        if (state->node == nullptr)
            return "-";
        const std::string type = QuorelSDK::NodeType(state->node->type());
        if (!state->owned)
            return "-> " + type;
        const auto value = Quorel::Testing::pinValue(node, pin);
        if (!value)
            return type;
        std::string text;
        const auto append = [&text](std::string const& part) { text += (text.empty() ? "" : " ") + part; };
        char number[32];
        switch (value->type) {
        case Quorel::AT_BOOL: return value->get<bool>() ? "true" : "false";
        case Quorel::AT_INT: return std::to_string(value->get<int>());
        case Quorel::AT_STRING: return value->text();
        case Quorel::AT_FLOAT:
        case Quorel::AT_FLOAT2:
        case Quorel::AT_FLOAT3:
        case Quorel::AT_FLOAT4:
            for (size_t i = 0; i < value->bytes.size() / sizeof(float); ++i) {
                std::snprintf(number, sizeof number, "%g", value->get<float>(i));
                append(number);
            }
            return text;
        default: return type + " value";
        }
    }

    /// The node at the pin; null for an empty pin or a null node.
    static Quorel::ApiNode* At(Quorel::ApiNode const* node, Quorel::PinId pin)
    {
        return node ? node->connectedNode(pin) : nullptr;
    }
    static Quorel::NodeType TypeAt(Quorel::ApiNode const* node, Quorel::PinId pin)
    {
        Quorel::ApiNode const* at = At(node, pin);
        return at ? at->type() : Quorel::NT_UNKNOWN;
    }
    /// The value of the pin's value node, as `T`.
    template <class T>
    static std::optional<T> Value(Quorel::ApiNode const* node, Quorel::PinId pin)
    {
        const auto value = Quorel::Testing::pinValue(node, pin);
        if (!value)
            return std::nullopt;
        return value->get<T>();
    }

    static constexpr auto kFloat32Vec4 = static_cast<OutputSceneBufferFormat>(15);

    /// The RGBA of pixel (x, y) of the image in the bound buffer `name`, y
    /// counted from the image's top (the scene's buffers run bottom up).
    std::array<float, 4> PixelAt(std::string const& name, uint32_t x, uint32_t y) const
    {
        const Buffer& buffer = m_buffers.at(name);
        const float* p = buffer.pixels->data() + (size_t(buffer.height - 1 - y) * buffer.width + x) * 4;
        return {p[0], p[1], p[2], p[3]};
    }

    /// The memory of the bound buffer `name`.
    void const* Memory(std::string const& name) const { return m_buffers.at(name).pixels->data(); }

    std::unique_ptr<OutputScene> m_scene;

private:
    struct Buffer {
        std::vector<float>* pixels;
        uint32_t width, height;
    };
    std::list<std::vector<float>> m_pixels; // stable addresses for the bound buffers
    std::map<std::string, Buffer> m_buffers;
};
