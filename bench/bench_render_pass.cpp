// Pixel conversion of delivered images against memcpy of the destination's
// bytes, timed side by side in every iteration. Each case converts a
// 3840 x 2160 image into a buffer of that size (and a 960 x 540 one enlarged
// into it); the counter "bandwidthVsMemcpy" is memcpy's time over the
// conversion's for the same destination bytes. Goal: at least 0.5 for the
// plain formats 12 to 15; the others are reported. The counter
// "allocations" counts the heap allocations the conversions made (goal: 0).

#include "QuorelOutputScene/OutputScene.h"
#include "QuorelOutputScene/OutputSceneCamera.h"
#include "QuorelOutputScene/OutputSceneRenderPass.h"

#include "Quorel/TestingEngine.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<size_t> s_allocations{0};

} // namespace

void* operator new(size_t size)
{
    s_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
// The replaced operator new allocates with malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, size_t) noexcept
{
    std::free(p);
}
#pragma GCC diagnostic pop

namespace {

constexpr uint32_t kWidth = 3840;
constexpr uint32_t kHeight = 2160;

template <class Run>
double Seconds(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A started scene in the manual-mode stand-in with a camera of a real
// projection, its projection copied for the depth conversion, and ids for
// the id conversion; one buffer of the case's format bound to the beauty
// pass.
struct Conversion {
    Conversion(int format, Quorel::ImageType type, uint32_t imageWidth, uint32_t imageHeight)
        : format(static_cast<OutputSceneBufferFormat>(format)), type(type), imageWidth(imageWidth),
          imageHeight(imageHeight)
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
        scene = std::make_unique<OutputScene>();
        auto* camera = new OutputSceneCamera(scene.get());
        SceneMatrix projection;
        projection(2, 2) = -1.0002;
        projection(2, 3) = -1.0;
        projection(3, 2) = -0.20002;
        projection(3, 3) = 0.0;
        camera->SetProjection(projection);
        scene->SetCamera(camera);
        scene->builtPrimIds.assign(1000, 7);
        scene->StartRenderPasses();

        const size_t bytes = size_t(SceneRenderPassBuffer::BytesPerPixel(this->format)) * kWidth * kHeight;
        destination.assign(bytes, 0);
        copySource.assign(bytes, 1);
        scene->AddRenderPass(pass, destination.data(), kWidth, kHeight, this->format, "out",
                             Quorel::RENDER_PASS_BEAUTY, Quorel::P_UNKNOWN, Quorel::NT_UNKNOWN, -1, destination.data());
        image = Quorel::Testing::makeImage(type, imageWidth, imageHeight, Quorel::RENDER_PASS_BEAUTY);
        // Opaque, so that the dithered case does its work.
        if (type == Quorel::IMAGE_TYPE_RGBA32F)
            for (size_t i = 12; i < image.pixels.size(); i += 16) std::memcpy(&image.pixels[i], &kOne, 4);
    }
    ~Conversion()
    {
        scene.reset();
        Quorel::Testing::resetEngine();
    }

    void Convert()
    {
        std::lock_guard<std::mutex> lock(scene->SceneMutex());
        pass->UpdatePixels(image.pixels.data(), imageWidth, imageHeight, type);
    }

    static constexpr float kOne = 1.0f;
    OutputSceneBufferFormat format;
    Quorel::ImageType type;
    uint32_t imageWidth, imageHeight;
    std::unique_ptr<OutputScene> scene;
    OutputSceneRenderPass* pass = nullptr;
    std::vector<unsigned char> destination;
    std::vector<unsigned char> copySource;
    Quorel::Testing::OwnedImage image;
};

void BM_ConversionVersusMemcpy(benchmark::State& state)
{
    const auto type = static_cast<Quorel::ImageType>(state.range(1));
    const uint32_t scale = uint32_t(state.range(2));
    Conversion conversion(int(state.range(0)), type, kWidth / scale, kHeight / scale);
    conversion.Convert(); // pages touched once before timing
    double converting = 0, copying = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        const size_t before = s_allocations.load();
        const double seconds = Seconds([&] { conversion.Convert(); });
        allocations += s_allocations.load() - before;
        copying += Seconds([&] {
            std::memcpy(conversion.destination.data(), conversion.copySource.data(), conversion.destination.size());
            benchmark::ClobberMemory();
        });
        converting += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["bandwidthVsMemcpy"] = copying / converting;
    state.counters["allocations"] = double(allocations);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(conversion.destination.size()));
}

// Format, image type, image scale (1: the buffer's size, 4: a quarter of it
// each way, enlarged).
BENCHMARK(BM_ConversionVersusMemcpy)
    ->ArgNames({"format", "type", "scale"})
    ->Args({15, Quorel::IMAGE_TYPE_RGBA32F, 1})
    ->Args({14, Quorel::IMAGE_TYPE_RGBA32F, 1})
    ->Args({13, Quorel::IMAGE_TYPE_RG32F, 1})
    ->Args({12, Quorel::IMAGE_TYPE_R32F, 1})
    ->Args({3, Quorel::IMAGE_TYPE_RGBA32F, 1})
    ->Args({28, Quorel::IMAGE_TYPE_RGBA32F, 1})
    ->Args({31, Quorel::IMAGE_TYPE_R32F, 1})
    ->Args({15, Quorel::IMAGE_TYPE_RGBA32F, 4})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

BENCHMARK_MAIN();
