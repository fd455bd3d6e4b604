#include "Quorel/ApiInfo.h"
#include "Quorel/ApiOutputColorSpaceInfo.h"
#include "Quorel/ApiRenderEngine.h"

#include "EngineImages.h"
#include "EngineInternal.h"
#include "Srgb.h"
#include "Quorel/TestingEngine.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineOutputFile.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfStringAttribute.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

// The system's stb library exports its zlib compressor without declaring it
// in the public part of its header; 16-bit PNG files need it.
extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int dataLength, int* outLength, int quality);

namespace Quorel {

// ---- colour-space records ----------------------------------------------------------

namespace {

char* copyText(const char* text)
{
    if (!text || !*text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    char* copy = new char[n];
    std::memcpy(copy, text, n);
    return copy;
}

} // namespace

/// Builds the records; the constructor is private so that clients only
/// create them through the factories and release them with destroy().
struct ColorSpaceInfoFactory
{
    static ApiOutputColorSpaceInfo* make() { return new ApiOutputColorSpaceInfo(); }
};

ApiOutputColorSpaceInfo* ApiOutputColorSpaceInfo::createKnownColorSpace(NamedColorSpace colorSpace,
                                                                        bool forceToneMapping)
{
    ApiOutputColorSpaceInfo* info = ColorSpaceInfoFactory::make();
    info->mColorSpace = colorSpace;
    info->mForceToneMapping = forceToneMapping;
    return info;
}

ApiOutputColorSpaceInfo* ApiOutputColorSpaceInfo::createOcioColorSpace(const char* colorSpaceName,
                                                                       const char* lookName,
                                                                       bool forceToneMapping,
                                                                       int curveType)
{
    if (!colorSpaceName || !*colorSpaceName) return nullptr;
    ApiOutputColorSpaceInfo* info = ColorSpaceInfoFactory::make();
    info->mColorSpace = NAMED_COLOR_SPACE_OCIO;
    info->mForceToneMapping = forceToneMapping;
    info->mCurveType = curveType;
    info->mOcioName = copyText(colorSpaceName);
    info->mOcioLook = copyText(lookName);
    return info;
}

void ApiOutputColorSpaceInfo::destroy()
{
    delete this;
}

ApiOutputColorSpaceInfo::~ApiOutputColorSpaceInfo()
{
    delete[] mOcioName;
    delete[] mOcioLook;
}

const char* ApiOutputColorSpaceInfo::ocioColorSpaceName() const
{
    return mOcioName ? mOcioName : "";
}

const char* ApiOutputColorSpaceInfo::ocioLookName() const
{
    return mOcioLook ? mOcioLook : "";
}

// ---- saving ----------------------------------------------------------------------------

namespace {

/// How float pixels become file values.
struct ColourRule
{
    NamedColorSpace colorSpace = NAMED_COLOR_SPACE_LINEAR_SRGB;
    bool forceToneMapping = false;
    bool premultiply = false;
    std::string ocioName, ocioLook;
};

struct PassImage
{
    std::string name;
    Internal::StoredImage stored;
};

/// One image as float channel planes, ready for any file format.
struct Planes
{
    uint32_t width = 0, height = 0;
    std::vector<std::string> channels;     ///< "R", "G", "B", "A" or "Y"
    std::vector<std::vector<float>> data;  ///< one plane per channel, rows top to bottom
};

enum class SaveKind { Separate, Layered, Deep };

struct SaveRequest
{
    SaveKind kind = SaveKind::Separate;
    std::string target;    ///< folder for separate files, else the file
    std::vector<PassImage> passes;
    ImageSaveFormat format = IMAGE_SAVE_FORMAT_EXR_16;
    ColourRule colour;
    ExrCompressionType compression = EXR_COMPRESSION_ZIP;
    float compressionLevel = 45.0f;
    std::vector<std::pair<std::string, std::string>> metadata;
    bool failWhenWritten = false; ///< `Testing::setAsyncSavesFail`
};

bool isPng(ImageSaveFormat f)
{
    return f == IMAGE_SAVE_FORMAT_PNG_8 || f == IMAGE_SAVE_FORMAT_PNG_16;
}

Planes toPlanes(const Internal::StoredImage& stored, const ColourRule& rule, bool pngFile)
{
    const ApiRenderImage& image = stored.image;
    Planes planes;
    planes.width = image.width;
    planes.height = image.height;
    const bool bytes = image.type == IMAGE_TYPE_RGBA8 || image.type == IMAGE_TYPE_RGBA8_B ||
                       image.type == IMAGE_TYPE_RGBA8_C;
    const size_t channelCount = bytes ? 4 : Internal::bytesPerPixel(image.type) / 4;
    static const char* const rgba[] = {"R", "G", "B", "A"};
    for (size_t c = 0; c < channelCount; ++c) planes.channels.push_back(channelCount == 1 ? "Y" : rgba[c]);
    const size_t pixelCount = size_t(image.width) * image.height;
    planes.data.assign(channelCount, std::vector<float>(pixelCount));
    const uint8_t* src = stored.pixels->data();
    for (size_t i = 0; i < pixelCount; ++i) {
        float v[4];
        for (size_t c = 0; c < channelCount; ++c) {
            if (bytes) {
                v[c] = src[i * 4 + c] / 255.0f;
            } else {
                std::memcpy(&v[c], src + (i * channelCount + c) * 4, 4);
            }
        }
        // 8-bit images are already display values; only rendered floats
        // take the colour space.
        const bool colourPass = channelCount == 4;
        if (colourPass && rule.premultiply)
            for (int c = 0; c < 3; ++c) v[c] *= v[3];
        if (!bytes && colourPass) {
            for (int c = 0; c < 3; ++c) {
                if (rule.colorSpace == NAMED_COLOR_SPACE_SRGB) v[c] = Internal::encodeSrgb(v[c]);
                else if (rule.forceToneMapping) v[c] = std::clamp(v[c], 0.0f, 1.0f);
            }
        }
        for (size_t c = 0; c < channelCount; ++c) {
            if (pngFile) v[c] = std::clamp(v[c], 0.0f, 1.0f);
            planes.data[c][i] = v[c];
        }
    }
    return planes;
}

// -- PNG --

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0)
{
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void putBigEndian32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void pngChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t size)
{
    putBigEndian32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    putBigEndian32(out, crc32(out.data() + start, size + 4));
}

/// PNG colour layout for a plane count: grey, RGB (two planes padded with a
/// zero blue) or RGBA.
int pngComponents(size_t planes)
{
    return planes == 1 ? 1 : planes == 4 ? 4 : 3;
}

bool writePng8(const std::string& path, const Planes& p)
{
    const int comp = pngComponents(p.data.size());
    std::vector<uint8_t> pixels(size_t(p.width) * p.height * comp, 0);
    for (size_t i = 0; i < size_t(p.width) * p.height; ++i)
        for (size_t c = 0; c < p.data.size() && int(c) < comp; ++c)
            pixels[i * comp + c] = uint8_t(std::lround(p.data[c][i] * 255.0f));
    return stbi_write_png(path.c_str(), int(p.width), int(p.height), comp, pixels.data(), int(p.width) * comp) != 0;
}

bool writePng16(const std::string& path, const Planes& p)
{
    const int comp = pngComponents(p.data.size());
    const size_t rowBytes = size_t(p.width) * comp * 2 + 1;
    std::vector<uint8_t> raw(rowBytes * p.height, 0);
    for (uint32_t y = 0; y < p.height; ++y) {
        uint8_t* row = raw.data() + y * rowBytes + 1; // filter byte 0: none
        for (uint32_t x = 0; x < p.width; ++x)
            for (size_t c = 0; c < p.data.size() && int(c) < comp; ++c) {
                const auto v = uint16_t(std::lround(p.data[c][size_t(y) * p.width + x] * 65535.0f));
                row[(x * comp + c) * 2] = uint8_t(v >> 8);
                row[(x * comp + c) * 2 + 1] = uint8_t(v);
            }
    }
    int packedSize = 0;
    unsigned char* packed = stbi_zlib_compress(raw.data(), int(raw.size()), &packedSize, 8);
    if (!packed) return false;
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    putBigEndian32(header, p.width);
    putBigEndian32(header, p.height);
    const uint8_t colourType = comp == 1 ? 0 : comp == 3 ? 2 : 6;
    header.insert(header.end(), {16, colourType, 0, 0, 0});
    pngChunk(file, "IHDR", header.data(), header.size());
    pngChunk(file, "IDAT", packed, size_t(packedSize));
    std::free(packed);
    pngChunk(file, "IEND", nullptr, 0);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && written;
}

// -- EXR --

Imf::Compression exrCompression(ExrCompressionType type, bool deep)
{
    switch (type) {
    case EXR_COMPRESSION_NONE: return Imf::NO_COMPRESSION;
    case EXR_COMPRESSION_RLE: return Imf::RLE_COMPRESSION;
    case EXR_COMPRESSION_ZIPS: return Imf::ZIPS_COMPRESSION;
    case EXR_COMPRESSION_ZIP: return deep ? Imf::ZIPS_COMPRESSION : Imf::ZIP_COMPRESSION;
    default: break;
    }
    // Deep files know only the lossless scanline codecs.
    if (deep) return Imf::ZIPS_COMPRESSION;
    switch (type) {
    case EXR_COMPRESSION_PIZ: return Imf::PIZ_COMPRESSION;
    case EXR_COMPRESSION_PXR24: return Imf::PXR24_COMPRESSION;
    case EXR_COMPRESSION_B44: return Imf::B44_COMPRESSION;
    case EXR_COMPRESSION_B44A: return Imf::B44A_COMPRESSION;
    case EXR_COMPRESSION_DWAA: return Imf::DWAA_COMPRESSION;
    case EXR_COMPRESSION_DWAB: return Imf::DWAB_COMPRESSION;
    default: return Imf::ZIP_COMPRESSION;
    }
}

Imf::Header exrHeader(const SaveRequest& r, uint32_t width, uint32_t height, bool deep)
{
    Imf::Header header{int(width), int(height)};
    header.compression() = exrCompression(r.compression, deep);
    header.dwaCompressionLevel() = r.compressionLevel;
    if (!r.colour.ocioName.empty()) header.insert("ocioColorSpace", Imf::StringAttribute(r.colour.ocioName));
    if (!r.colour.ocioLook.empty()) header.insert("ocioLook", Imf::StringAttribute(r.colour.ocioLook));
    for (const auto& [key, value] : r.metadata) header.insert(key, Imf::StringAttribute(value));
    return header;
}

/// Layer prefix of a pass in a layered file; none in a file of its own.
std::string channelName(const std::string& layer, const std::string& channel)
{
    return layer.empty() ? channel : layer + "." + channel;
}

bool writeExr(const std::string& path, const SaveRequest& r, const std::vector<std::pair<std::string, Planes>>& layers,
              bool half)
{
    const Planes& first = layers.front().second;
    Imf::Header header = exrHeader(r, first.width, first.height, false);
    Imf::FrameBuffer frame;
    // The library converts on reading only: half channels are written from
    // half planes.
    std::vector<std::vector<Imath::half>> halves;
    for (const auto& [layer, planes] : layers)
        for (size_t c = 0; c < planes.channels.size(); ++c) {
            const std::string name = channelName(layer, planes.channels[c]);
            if (half) {
                halves.emplace_back(planes.data[c].begin(), planes.data[c].end());
                header.channels().insert(name, Imf::Channel(Imf::HALF));
                frame.insert(name, Imf::Slice(Imf::HALF, (char*)halves.back().data(), sizeof(Imath::half),
                                              sizeof(Imath::half) * planes.width));
            } else {
                header.channels().insert(name, Imf::Channel(Imf::FLOAT));
                frame.insert(name, Imf::Slice(Imf::FLOAT, (char*)planes.data[c].data(), sizeof(float),
                                              sizeof(float) * planes.width));
            }
        }
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(int(first.height));
    return true;
}

bool writeDeepExr(const std::string& path, const SaveRequest& r,
                  const std::vector<std::pair<std::string, Planes>>& layers, const std::vector<float>& depth)
{
    const Planes& first = layers.front().second;
    const size_t pixelCount = size_t(first.width) * first.height;
    Imf::Header header = exrHeader(r, first.width, first.height, true);
    header.setType(Imf::DEEPSCANLINE);
    Imf::DeepFrameBuffer frame;
    std::vector<unsigned int> sampleCounts(pixelCount, 1);
    frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, (char*)sampleCounts.data(), sizeof(unsigned int),
                                            sizeof(unsigned int) * first.width));
    // A deep slice addresses each pixel's samples through a pointer.
    std::vector<std::vector<const float*>> pointers;
    auto addChannel = [&](const std::string& name, const std::vector<float>& plane) {
        header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        std::vector<const float*> p(pixelCount);
        for (size_t i = 0; i < pixelCount; ++i) p[i] = &plane[i];
        pointers.push_back(std::move(p));
        frame.insert(name, Imf::DeepSlice(Imf::FLOAT, (char*)pointers.back().data(), sizeof(float*),
                                          sizeof(float*) * first.width, sizeof(float)));
    };
    // Moving an inner vector keeps its buffer, so the slices stay valid
    // while `pointers` grows.
    for (const auto& [layer, planes] : layers)
        for (size_t c = 0; c < planes.channels.size(); ++c)
            addChannel(channelName(layer, planes.channels[c]), planes.data[c]);
    addChannel("Z", depth);
    Imf::DeepScanLineOutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(int(first.height));
    return true;
}

// -- files --

bool execute(const SaveRequest& r)
{
    Internal::FileSet files;
    const bool eightBit = r.kind == SaveKind::Separate && r.format == IMAGE_SAVE_FORMAT_PNG_8;
    const bool png = r.kind == SaveKind::Separate && isPng(r.format);
    std::vector<std::pair<std::string, Planes>> layers;
    for (const PassImage& pass : r.passes)
        layers.emplace_back(pass.name, toPlanes(pass.stored, r.colour, png));

    if (r.kind == SaveKind::Separate) {
        std::string folder = r.target;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        for (auto& [name, planes] : layers) {
            const std::vector<std::pair<std::string, Planes>> one = {{std::string(), std::move(planes)}};
            const bool ok = files.add(folder + name, [&](const std::string& path) {
                if (eightBit) return writePng8(path, one.front().second);
                if (png) return writePng16(path, one.front().second);
                return writeExr(path, r, one, r.format == IMAGE_SAVE_FORMAT_EXR_16);
            });
            if (!ok) return false;
        }
    } else {
        const uint32_t w = layers.front().second.width, h = layers.front().second.height;
        for (const auto& layer : layers)
            if (layer.second.width != w || layer.second.height != h) return false;
        std::vector<float> depth(size_t(w) * h, 0.0f);
        for (size_t i = 0; i < r.passes.size(); ++i)
            if (r.passes[i].stored.image.renderPassId == RENDER_PASS_Z_DEPTH) depth = layers[i].second.data[0];
        const bool ok = files.add(r.target, [&](const std::string& path) {
            return r.kind == SaveKind::Deep ? writeDeepExr(path, r, layers, depth)
                                            : writeExr(path, r, layers, r.format == IMAGE_SAVE_FORMAT_EXR_16);
        });
        if (!ok) return false;
    }
    return files.commit();
}

/// Asynchronous saves run one after another on a writer thread of their own,
/// started by the first request and joined when the library unloads.
struct SaveService
{
    std::mutex mutex;
    std::condition_variable wake;  ///< writer: a request or the end
    std::condition_variable idle;  ///< waiters: the queue ran dry
    bool deepAvailable = true;
    bool asyncSavesFail = false;
    std::deque<SaveRequest> queue;
    bool writing = false;          ///< the writer holds a request
    bool ending = false;
    std::thread writer;

    ~SaveService()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ending = true;
        }
        wake.notify_all();
        if (writer.joinable()) writer.join();
    }

    void enqueue(SaveRequest&& r)
    {
        std::lock_guard<std::mutex> lock(mutex);
        r.failWhenWritten = asyncSavesFail;
        queue.push_back(std::move(r));
        if (!writer.joinable()) writer = std::thread([this] { run(); });
        wake.notify_one();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return ending || !queue.empty(); });
            // Requests already accepted are written even when ending.
            if (queue.empty()) return;
            SaveRequest r = std::move(queue.front());
            queue.pop_front();
            writing = true;
            lock.unlock();
            // Its caller heard only that it was accepted: the log is where a
            // failure shows.
            if (r.failWhenWritten || !execute(r)) Internal::logError("Cannot save the render passes to " + r.target);
            lock.lock();
            writing = false;
            if (queue.empty()) idle.notify_all();
        }
    }

    void waitUntilIdle()
    {
        std::unique_lock<std::mutex> lock(mutex);
        idle.wait(lock, [this] { return queue.empty() && !writing; });
    }
};

SaveService& saves()
{
    static SaveService state;
    return state;
}

/// Fills the request's passes from the images last delivered; false when a
/// pass is missing, unnamed or has no image.
bool collectPasses(const RenderPassExport* passes, size_t count, SaveRequest& r)
{
    if (!passes || !count) return false;
    for (size_t i = 0; i < count; ++i) {
        PassImage pass;
        if (!passes[i].name || !*passes[i].name) return false;
        pass.name = passes[i].name;
        if (!Internal::latestImage(passes[i].renderPassId, pass.stored)) return false;
        if (!Internal::bytesPerPixel(pass.stored.image.type)) return false;
        r.passes.push_back(std::move(pass));
    }
    return true;
}

void takeColour(const ApiOutputColorSpaceInfo* info, PremultipliedAlphaType alpha, bool png, SaveRequest& r)
{
    r.colour.premultiply = alpha == PREMULTIPLIED_ALPHA_TYPE_PREMULTIPLIED;
    if (!info) {
        r.colour.colorSpace = png ? NAMED_COLOR_SPACE_SRGB : NAMED_COLOR_SPACE_LINEAR_SRGB;
        return;
    }
    r.colour.colorSpace = info->colorSpace();
    r.colour.forceToneMapping = info->forceToneMapping();
    r.colour.ocioName = info->ocioColorSpaceName();
    r.colour.ocioLook = info->ocioLookName();
}

void takeMetadata(const ApiImageMetadata* metadata, size_t count, SaveRequest& r)
{
    for (size_t i = 0; metadata && i < count; ++i)
        if (metadata[i].key && *metadata[i].key)
            r.metadata.emplace_back(metadata[i].key, metadata[i].value ? metadata[i].value : "");
}

bool submit(SaveRequest&& r, bool async)
{
    if (!async) return execute(r);
    saves().enqueue(std::move(r));
    return true;
}

std::string journalEntry(const char* function, const char* target, const RenderPassExport* passes, size_t count,
                         bool async)
{
    std::string text = std::string("ApiRenderEngine::") + function + "(" + (target ? target : "null") + ", ";
    for (size_t i = 0; passes && i < count; ++i)
        text += (i ? "," : "") + std::to_string(passes[i].renderPassId) + ":" + (passes[i].name ? passes[i].name : "null");
    return text + ", " + Internal::boolText(async) + ")";
}

} // namespace

bool ApiRenderEngine::saveRenderPasses(const char* folder, const RenderPassExport* passes, size_t passCount,
                                       ImageSaveFormat format, const ApiOutputColorSpaceInfo* colorSpace,
                                       PremultipliedAlphaType premultipliedAlpha, ExrCompressionType compression,
                                       float compressionLevel, const ApiImageMetadata* metadata, size_t metadataCount,
                                       bool async)
{
    Internal::journalCall(journalEntry("saveRenderPasses", folder, passes, passCount, async));
    if (!folder || format < IMAGE_SAVE_FORMAT_PNG_8 || format > IMAGE_SAVE_FORMAT_EXR_32) return false;
    SaveRequest r;
    r.kind = SaveKind::Separate;
    r.target = folder;
    r.format = format;
    r.compression = compression;
    r.compressionLevel = compressionLevel;
    if (!collectPasses(passes, passCount, r)) return false;
    for (const PassImage& pass : r.passes)
        if (pass.name.find('/') != std::string::npos) return false;
    takeColour(colorSpace, premultipliedAlpha, isPng(format), r);
    takeMetadata(metadata, metadataCount, r);
    return submit(std::move(r), async);
}

bool ApiRenderEngine::saveRenderPassesMultiExr(const char* file, const RenderPassExport* passes, size_t passCount,
                                               bool halfFloat, const ApiOutputColorSpaceInfo* colorSpace,
                                               PremultipliedAlphaType premultipliedAlpha,
                                               ExrCompressionType compression, float compressionLevel,
                                               const ApiImageMetadata* metadata, size_t metadataCount, bool async)
{
    Internal::journalCall(journalEntry("saveRenderPassesMultiExr", file, passes, passCount, async));
    if (!file || !*file) return false;
    SaveRequest r;
    r.kind = SaveKind::Layered;
    r.target = file;
    r.format = halfFloat ? IMAGE_SAVE_FORMAT_EXR_16 : IMAGE_SAVE_FORMAT_EXR_32;
    r.compression = compression;
    r.compressionLevel = compressionLevel;
    if (!collectPasses(passes, passCount, r)) return false;
    takeColour(colorSpace, premultipliedAlpha, false, r);
    takeMetadata(metadata, metadataCount, r);
    return submit(std::move(r), async);
}

bool ApiRenderEngine::saveRenderPassesDeepExr(const char* file, const RenderPassExport* passes, size_t passCount,
                                              NamedColorSpace colorSpace, ExrCompressionType compression,
                                              const ApiImageMetadata* metadata, size_t metadataCount, bool async)
{
    Internal::journalCall(journalEntry("saveRenderPassesDeepExr", file, passes, passCount, async));
    if (!file || !*file || !canSaveDeepImage()) return false;
    SaveRequest r;
    r.kind = SaveKind::Deep;
    r.target = file;
    r.format = IMAGE_SAVE_FORMAT_EXR_32;
    r.compression = compression;
    if (!collectPasses(passes, passCount, r)) return false;
    r.colour.colorSpace = colorSpace;
    takeMetadata(metadata, metadataCount, r);
    return submit(std::move(r), async);
}

bool ApiRenderEngine::canSaveDeepImage()
{
    SaveService& s = saves();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.deepAvailable;
}

namespace Internal {

void resetImageSaving()
{
    Testing::waitForAsyncSaves();
    Testing::setDeepImagesAvailable(true);
    Testing::setAsyncSavesFail(false);
}

} // namespace Internal

namespace Testing {

void setDeepImagesAvailable(bool available)
{
    SaveService& s = saves();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.deepAvailable = available;
}

void setAsyncSavesFail(bool fail)
{
    SaveService& s = saves();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.asyncSavesFail = fail;
}

void waitForAsyncSaves()
{
    saves().waitUntilIdle();
}

} // namespace Testing
} // namespace Quorel
