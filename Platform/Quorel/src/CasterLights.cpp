/*
 * Reduces scene nodes to what the ray caster needs to light a hit: emissions, spotlight cones,
 * patches of emissive meshes and the environment behind misses. Distribution and environment
 * networks are walked recursively, each leaf adding to or scaling one shared result. An
 * environment is completed in two stages: readEnvironment reads the graph and notes image files by
 * name, then loadEnvironment fetches those files through EnvironmentCache and works out the mean.
 * At render time towardsLight gives the direction that arriving expects, and Environment::at
 * colours a ray by film row and direction.
 */
#include "CasterLights.h"

#include "CasterMaterial.h"
#include "GraphReader.h"

#include <stb/stb_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace Quorel::Internal {
namespace {

constexpr Vec3f kDefaultSky{0.25f, 0.45f, 0.8f};
constexpr float kPi = 3.14159265358979f;
/// Depth to which distribution and environment networks are followed.
constexpr int kMaxNetworkDepth = 16;
/// Buffer image types (A_TYPE): 8-bit RGBA, float RGBA, one float.
constexpr int kBufferRgba8 = 0, kBufferRgbaFloat = 2, kBufferFloat = 3;

/// Multiplies the distribution below `node` into `out`: value nodes scale
/// it, multiplications scale it by both inputs, a spotlight gives its cone;
/// other stages count as 1.
void readDistribution(const GraphReader& graph, const ItemState* node, Emission& out, int depth)
{
    // An unset input leaves the result as it is, so it counts as a factor of 1. The depth limit
    // also ends a network that loops back on itself.
    if (!node || depth > kMaxNetworkDepth) return;
    switch (node->type) {
    case NT_TEX_MULTIPLY:
        // Both inputs scale the same result: a radiance of 10 below value nodes 0.5 and 0.4 ends
        // as 2. A spotlight in either input shapes the whole product.
        readDistribution(graph, graph.at(node, P_TEXTURE1), out, depth + 1);
        readDistribution(graph, graph.at(node, P_TEXTURE2), out, depth + 1);
        return;
    case NT_TEX_SPOTLIGHT: {
        float target[3] = {0.0f, 0.0f, -1.0f};
        graph.floats(node, P_TARGET, target, 3);
        out.shaped = true;
        out.target = Vec3f(target[0], target[1], target[2]);
        graph.floats(node, P_CONE_ANGLE, &out.coneAngle, 1);
        graph.floats(node, P_HARDNESS, &out.hardness, 1);
        return;
    }
    default: {
        float value[4];
        // Just the first component counts, so a colour used here acts as its red value. A NaN or
        // infinite factor is skipped, as it would spoil the radiance for good.
        if (graph.valueFloats(node, value) >= 1 && std::isfinite(value[0])) out.radiance = out.radiance * value[0];
        return;
    }
    }
}

void completeMean(EnvironmentImage& image)
{
    // An image without texels has a black mean, which avoids dividing by zero.
    Vec3f sum;
    for (const Vec3f& texel : image.texels) sum += texel;
    image.mean = image.texels.empty() ? Vec3f() : sum * (1.0f / float(image.texels.size()));
}

/// The image `buffer` holds (A_SIZE, A_TYPE, A_BUFFER; its first row at the
/// bottom), null when it holds none of a known type.
std::shared_ptr<const EnvironmentImage> bufferImage(const GraphReader& graph, const ItemState* image)
{
    int size[2] = {0, 0};
    const GraphReader::Values sizes = graph.values(image, A_SIZE);
    // The type and count checks come before the copy because it takes two ints from the
    // attribute's bytes.
    if (!sizes.bytes || sizes.type != AT_INT2 || sizes.count < 1) return nullptr;
    std::memcpy(size, sizes.bytes, sizeof size);
    const GraphReader::Values type = graph.values(image, A_TYPE);
    // A missing A_TYPE reads as 8-bit RGBA, while a present but unknown one gets a texel size of 0
    // and is refused below.
    int kind = kBufferRgba8;
    if (type.bytes && type.type == AT_INT && type.count >= 1) std::memcpy(&kind, type.bytes, sizeof kind);
    const size_t texelBytes = kind == kBufferRgba8 ? 4 : kind == kBufferRgbaFloat ? 16 : kind == kBufferFloat ? 4 : 0;
    const GraphReader::Values buffer = graph.values(image, A_BUFFER);
    // The sizes are tested for being positive before the casts, since a negative int would turn
    // into a huge size_t. A 4 × 2 float RGBA image needs 4 × 2 × 16 = 128 bytes; a longer buffer
    // is accepted and its tail ignored.
    if (size[0] < 1 || size[1] < 1 || texelBytes == 0 || !buffer.bytes || buffer.type != AT_BYTE ||
        buffer.count < size_t(size[0]) * size_t(size[1]) * texelBytes)
        return nullptr;
    auto out = std::make_shared<EnvironmentImage>();
    out->width = uint32_t(size[0]);
    out->height = uint32_t(size[1]);
    out->texels.resize(size_t(out->width) * out->height);
    for (uint32_t y = 0; y < out->height; ++y)
        for (uint32_t x = 0; x < out->width; ++x) {
            // Turns the rows over, because the buffer starts at the bottom and EnvironmentImage at
            // the top: with height 3, output row 0 reads buffer row 2.
            const uint8_t* texel = buffer.bytes + (size_t(out->height - 1 - y) * out->width + x) * texelBytes;
            Vec3f& c = out->texels[size_t(y) * out->width + x];
            // Floats go through memcpy because the byte buffer promises no float alignment. Alpha
            // is dropped, and a single float becomes a grey.
            float f[4] = {0, 0, 0, 0};
            if (kind == kBufferRgba8) c = Vec3f(texel[0], texel[1], texel[2]) * (1.0f / 255.0f);
            else if (kind == kBufferRgbaFloat) std::memcpy(f, texel, 16), c = Vec3f(f[0], f[1], f[2]);
            else std::memcpy(f, texel, 4), c = Vec3f(f[0]);
        }
    completeMean(*out);
    return out;
}

/// The image file decoded into linear colours: HDR files as they are,
/// others as their bytes ÷ 255 (the output scene reads them with gamma 1).
std::shared_ptr<const EnvironmentImage> decode(const std::string& file)
{
    int width = 0, height = 0, channels = 0;
    auto out = std::make_shared<EnvironmentImage>();
    // The two kinds need separate loaders: stbi_loadf would put 8-bit files through stb's own
    // gamma curve. Asking for 3 channels makes stb expand greys and drop alpha, so both loops can
    // step by three.
    if (stbi_is_hdr(file.c_str())) {
        float* pixels = stbi_loadf(file.c_str(), &width, &height, &channels, 3);
        if (!pixels) return nullptr;
        out->texels.resize(size_t(width) * size_t(height));
        for (size_t i = 0; i < out->texels.size(); ++i)
            out->texels[i] = Vec3f(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]);
        stbi_image_free(pixels);
    } else {
        unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 3);
        if (!pixels) return nullptr;
        out->texels.resize(size_t(width) * size_t(height));
        for (size_t i = 0; i < out->texels.size(); ++i)
            out->texels[i] = Vec3f(pixels[3 * i], pixels[3 * i + 1], pixels[3 * i + 2]) * (1.0f / 255.0f);
        stbi_image_free(pixels);
    }
    out->width = uint32_t(width);
    out->height = uint32_t(height);
    completeMean(*out);
    return out;
}

/// Adds what the texture node below an environment's P_TEXTURE shows: its
/// colour to the row blend, its image to the maps.
void readEnvironmentTexture(const GraphReader& graph, const ItemState* node, Environment& out, int depth)
{
    if (!node || depth > kMaxNetworkDepth) return;
    switch (node->type) {
    case NT_TEX_ADD:
        readEnvironmentTexture(graph, graph.at(node, P_TEXTURE1), out, depth + 1);
        readEnvironmentTexture(graph, graph.at(node, P_TEXTURE2), out, depth + 1);
        return;
    case NT_TEX_IMAGE:
    case NT_TEX_FLOATIMAGE: {
        Environment::Map map;
        // A file name wins over a buffer and is merely noted here. A buffer has to be converted
        // now, while the graph is at hand.
        map.file = graph.text(node, A_FILENAME);
        if (map.file.empty()) map.image = bufferImage(graph, node);
        // An image node with neither file nor usable buffer adds nothing, unlike other unreadable
        // textures, which add white below.
        if (map.file.empty() && !map.image) return;
        // The image's power: a colour or a grey value.
        float power[4];
        // A power of one or two components scales all channels by the first; without a value the
        // scale stays 1.
        const int width = graph.valueFloats(graph.at(node, P_POWER), power);
        if (width >= 3) map.scale = Vec3f(power[0], power[1], power[2]);
        else if (width >= 1) map.scale = Vec3f(power[0]);
        // The spherical projection's transform places the image's frame.
        float rows[12];
        Affine toWorld;
        const ItemState* transform = graph.at(graph.at(node, P_PROJECTION), P_TRANSFORM);
        if (transform && graph.matrix(transform, rows) && Affine::fromRows(rows, toWorld)) {
            // Directions have no position, so the translation is cleared and just the rotation and
            // scale are inverted. A transform without an inverse, such as one with a zero scale,
            // drops the whole map.
            toWorld.m[0][3] = toWorld.m[1][3] = toWorld.m[2][3] = 0.0f;
            if (!toWorld.invert(map.toImage)) return;
        }
        out.maps.push_back(std::move(map));
        return;
    }
    default: {
        // A colour or a grey value; any other texture shows white.
        float value[4];
        const int width = graph.valueFloats(node, value);
        const Vec3f colour =
            width >= 3 ? Vec3f(value[0], value[1], value[2]) : width >= 1 ? Vec3f(value[0]) : Vec3f(1.0f);
        // Equal amounts go to both ends of the blend, so texture colours are uniform over the
        // film. Greys of 0.2 and 0.3 under NT_TEX_ADD give 0.5 at top and bottom.
        out.top += colour;
        out.bottom += colour;
        return;
    }
    }
}

} // namespace

bool towardsLight(const Light& light, const Vec3f& point, Vec3f& out, float& distance)
{
    switch (light.kind) {
    case LightKind::Point:
    case LightKind::Facing: {
        const Vec3f to = light.position - point;
        // A zero distance has no direction, so the result is false and the caller must not use the
        // outputs.
        distance = length(to);
        out = normalize(to);
        return distance > 0.0f && std::isfinite(distance);
    }
    case LightKind::Directional:
        out = light.towards;
        // An infinite distance keeps the shadow ray's tmax infinite, as directLight scales it by a
        // factor just below 1.
        distance = std::numeric_limits<float>::infinity();
        return true;
    }
    return false;
}

Vec3f arriving(const Light& light, const Vec3f& towards)
{
    // The direction runs from the point to the light, so a lit point sees it against the facing.
    // With the light at the origin facing +Z and the point at (0, 0, 5), towards is (0, 0, −1) and
    // the dot product −1: lit. A point in the light's plane gets 0 and stays dark.
    if (light.kind == LightKind::Facing && dot(light.facing, towards) >= 0.0f) return Vec3f();
    // The cone measures directions leaving the light, hence the sign change.
    return light.radiance * light.cone.factor(-towards);
}

Cone Emission::cone(const Affine& toWorld) const
{
    Cone out;
    const float half = std::clamp(coneAngle, 0.0f, 360.0f) * 0.5f * kPi / 180.0f;
    // The default cone has a zero axis, which Cone::factor reads as no cut.
    if (!shaped || half >= kPi) return out;
    out.axis = normalize(toWorld.vector(target));
    // A zero target or a collapsing placement yields no usable axis. The axis is set back to zero
    // so that the light shines uncut instead of spreading NaNs.
    if (dot(out.axis, out.axis) == 0.0f || !isFinite(out.axis)) {
        out.axis = Vec3f();
        return out;
    }
    out.cosOuter = std::cos(half);
    // Hardness scales the angle, not its cosine: a 60° cone with hardness 0.5 has its rim at 30°
    // (cosine 0.866) and full strength within 15° (0.966). The inner cosine must stay above the
    // outer one, because Cone::factor divides by their difference.
    out.cosInner = std::cos(half * std::clamp(hardness, 0.0f, 1.0f));
    // A hard edge steps at the rim itself.
    if (out.cosInner <= out.cosOuter) out.cosInner = std::nextafter(out.cosOuter, 2.0f);
    return out;
}

Emission readEmission(const GraphReader& graph, const ItemState* emission)
{
    Emission out;
    if (!emission) return out;
    float power = 1.0f;
    graph.floats(emission, P_POWER, &power, 1);
    // There is no hit to evaluate at, so vertex colours read as white and images at texture
    // coordinates (0, 0). An unset P_TEX_OR_EFF compiles to black.
    out.radiance = compileTexture(graph, graph.at(emission, P_TEX_OR_EFF)).evaluate(SurfacePoint()) * power;
    graph.boolean(emission, P_DOUBLE_SIDED, out.doubleSided);
    // Must follow the radiance assignment, which would otherwise overwrite the factors multiplied
    // in here.
    readDistribution(graph, graph.at(emission, P_DISTRIBUTION), out, 0);
    return out;
}

std::vector<Patch> meshPatches(const GraphReader& graph, const ItemState& mesh)
{
    const std::vector<Vec3f> vertices = graph.array<Vec3f>(&mesh, A_VERTICES, AT_FLOAT3);
    const std::vector<int32_t> counts = graph.array<int32_t>(&mesh, A_VERTICES_PER_POLY, AT_INT);
    const std::vector<int32_t> indices = graph.array<int32_t>(&mesh, A_POLY_VERTEX_INDICES, AT_INT);
    const auto vertex = [&](size_t corner, Vec3f& out) {
        // Without an index array, corners name vertices in order. A corner past the end of the
        // indices becomes −1 and fails the check below.
        const int64_t v = indices.empty() ? int64_t(corner) : corner < indices.size() ? indices[corner] : -1;
        if (v < 0 || size_t(v) >= vertices.size() || !isFinite(vertices[size_t(v)])) return false;
        out = vertices[size_t(v)];
        return true;
    };
    // Each face's area vector and centre, faces with bad corners left out.
    struct Face
    {
        Vec3f area, centre;
    };
    std::vector<Face> faces;
    size_t corner = 0;
    for (int32_t count : counts) {
        // A count below 1 ends the walk, keeping the faces gathered so far.
        if (count < 1) break;
        // Points and edges have no area, but their corners must still be passed over to keep later
        // faces aligned.
        if (count < 3) {
            corner += size_t(count);
            continue;
        }
        Vec3f first, previous, next;
        Face face;
        bool valid = vertex(corner, first) && vertex(corner + 1, previous);
        for (int32_t k = 2; valid && k < count; ++k) {
            valid = vertex(corner + size_t(k), next);
            // The polygon is cut into a fan around its first corner. Summing the cross products
            // gives a vector along the winding's normal, as long as a flat face's area.
            const Vec3f triangle = cross(previous - first, next - first) * 0.5f;
            face.area += triangle;
            // Weights each triangle's centre by its area. A unit square gives two triangles of
            // area 0.5, and their sum divided by the area 1 is its middle, (0.5, 0.5).
            face.centre += (first + previous + next) * (length(triangle) / 3.0f);
            previous = next;
        }
        // Advances for rejected faces too, so that one bad index costs just its own face.
        corner += size_t(count);
        const float area = length(face.area);
        if (valid && area > 0.0f && std::isfinite(area)) {
            face.centre = face.centre * (1.0f / area);
            faces.push_back(face);
        }
    }
    float total = 0.0f;
    for (const Face& face : faces) total += length(face.area);
    std::vector<Patch> patches;
    if (faces.empty() || !(total > 0.0f) || !std::isfinite(total)) return patches;
    // Runs of neighbouring faces, as even in number as they divide.
    const size_t runs = std::min(faces.size(), kMaxPatches);
    // Integer bounds split the faces without gaps or overlaps: 100 faces in 64 runs make runs of
    // one or two, the first being face 0 and the second faces 1 and 2. There are at most as many
    // runs as faces, so none is empty.
    for (size_t r = 0; r < runs; ++r) {
        Vec3f area, centre;
        float size = 0.0f;
        for (size_t f = r * faces.size() / runs; f < (r + 1) * faces.size() / runs; ++f) {
            area += faces[f].area;
            centre += faces[f].centre * length(faces[f].area);
            size += length(faces[f].area);
        }
        // Shares are fractions of the total area and sum to 1, up to rounding, so splitting a mesh
        // does not change its overall strength.
        if (size > 0.0f) patches.push_back({centre * (1.0f / size), normalize(area), size / total});
    }
    return patches;
}

Vec3f EnvironmentImage::at(const Vec3f& d) const
{
    if (width == 0 || height == 0) return Vec3f();
    const float u = 0.5f + std::atan2(d.x, d.z) / (2.0f * kPi);
    // Straight up gives 0, the top row, and the horizon 0.5. The clamp keeps acos defined when
    // rounding pushes a unit vector's y slightly past 1.
    const float v = std::acos(std::clamp(d.y, -1.0f, 1.0f)) / kPi;
    // A coordinate of exactly 1 would land one texel past the end, so it is held at the last
    // column; the row below is treated likewise.
    const uint32_t x = std::min(uint32_t(std::max(u, 0.0f) * float(width)), width - 1);
    const uint32_t y = std::min(uint32_t(std::max(v, 0.0f) * float(height)), height - 1);
    return texels[size_t(y) * width + x];
}

Vec3f Environment::at(float t, const Vec3f& direction) const
{
    // Maps whose file could not be loaded have no image and are skipped below. Directions are
    // normalized again after the transform, since it may scale them and the lookup needs unit
    // length.
    Vec3f out = top + (bottom - top) * t;
    for (const Map& map : maps)
        if (map.image) out += map.image->at(normalize(map.toImage.vector(direction))) * map.scale;
    return out;
}

Environment readEnvironment(const GraphReader& graph, const ItemState* environment)
{
    Environment out;
    if (!environment) return out;
    float power = 1.0f;
    graph.floats(environment, P_POWER, &power, 1);
    power = std::max(power, 0.0f);
    if (environment->type == NT_ENV_TEXTURE) {
        readEnvironmentTexture(graph, graph.at(environment, P_TEXTURE), out, 0);
    } else if (environment->type == NT_ENV_DAYLIGHT) {
        float value[4];
        const int width = graph.valueFloats(graph.at(environment, P_SKY_COLOR), value);
        // A sky colour of fewer than three components is not taken as a grey; the default sky
        // replaces it.
        out.top = width >= 3 ? Vec3f(value[0], value[1], value[2]) : kDefaultSky;
        // The sky pales towards the horizon at the bottom of the frame.
        out.bottom = (out.top + Vec3f(1.0f)) * 0.5f;
    }
    // Power comes after the horizon blend so that it scales both ends alike. The default sky's red
    // of 0.25 pales to 0.625 at the bottom; with power 2 they become 0.5 and 1.25.
    out.top = out.top * power;
    out.bottom = out.bottom * power;
    for (Environment::Map& map : out.maps) map.scale = map.scale * power;
    return out;
}

std::shared_ptr<const EnvironmentImage> EnvironmentCache::image(const std::string& file,
                                                                std::vector<std::string>& problems)
{
    struct stat status{};
    // Anything but a regular file, a directory for instance, counts as unreadable. Its old entry
    // goes too, so a file that returns is decoded afresh.
    if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        mImages.erase(file);
        problems.push_back("Cannot read the environment image " + file);
        return nullptr;
    }
    auto known = mImages.find(file);
    if (known != mImages.end() && known->second.size == status.st_size &&
        known->second.modified.tv_sec == status.st_mtim.tv_sec &&
        known->second.modified.tv_nsec == status.st_mtim.tv_nsec)
        return known->second.image;
    // Failures are not remembered, so a broken file is tried and reported again at the next call.
    std::shared_ptr<const EnvironmentImage> image = decode(file);
    if (!image) {
        mImages.erase(file);
        problems.push_back("Cannot decode the environment image " + file);
        return nullptr;
    }
    // Stores the stamp taken before decoding. Environments that still hold the replaced image keep
    // it alive through their shared pointer.
    mImages[file] = {status.st_mtim, status.st_size, image};
    return image;
}

void loadEnvironment(Environment& environment, EnvironmentCache& cache, std::vector<std::string>& problems)
{
    // The average of a linear blend is the midpoint of its ends. Both ends already include the
    // environment's power, so readEnvironment has to run first.
    environment.mean = (environment.top + environment.bottom) * 0.5f;
    for (Environment::Map& map : environment.maps) {
        if (!map.file.empty()) map.image = cache.image(map.file, problems);
        // Images read from buffers count here as well; a file that failed adds nothing to the
        // mean.
        if (map.image) environment.mean += map.image->mean * map.scale;
    }
}

} // namespace Quorel::Internal
