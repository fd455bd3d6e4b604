/*
 * Turns a VtValue into raw bytes, an SDK attribute type and an element count, and hands the three
 * to a callback. ConvertValue tests the held type case by case and sends a pointer either into the
 * value or to a local temporary. The storing functions after it wrap it with callbacks that put
 * the bytes on a node prototype or into a settings tree. Storing by name first resolves the name
 * to SDK ids, then tries two special names, and finally falls back to the pin name.
 */
#include "HydraDelegate/HdQuorelValueConversion.h"

#include "HydraDelegate/HdQuorelLog.h"
#include "QuorelOutputScene/OutputSceneNodeSettings.h"
#include "QuorelOutputScene/OutputSceneNodeTree.h"
#include "QuorelSDK/QuorelSDK.h"

#include "pxr/base/gf/matrix4d.h"
#include "pxr/base/gf/matrix4f.h"
#include "pxr/base/gf/range1d.h"
#include "pxr/base/gf/range1f.h"
#include "pxr/base/gf/vec2d.h"
#include "pxr/base/gf/vec2f.h"
#include "pxr/base/gf/vec2i.h"
#include "pxr/base/gf/vec3d.h"
#include "pxr/base/gf/vec3f.h"
#include "pxr/base/gf/vec3i.h"
#include "pxr/base/gf/vec4d.h"
#include "pxr/base/gf/vec4f.h"
#include "pxr/base/gf/vec4i.h"
#include "pxr/base/tf/diagnostic.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/usd/sdf/assetPath.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <vector>

PXR_NAMESPACE_OPEN_SCOPE

namespace {

constexpr char kPluginVersion[] = "quorel_plugin_version";
constexpr char kOSLCode[] = "HO_OSL_rawCode";

// The held T when `value` holds exactly a T, else null.
template <class T>
const T* Held(const VtValue& value)
{
    // IsHolding matches the exact type and does not cast, so an int does not pass the float test.
    // UncheckedGet relies on that test having succeeded. The pointer refers into the value, which
    // has to outlive it.
    return value.IsHolding<T>() ? &value.UncheckedGet<T>() : nullptr;
}

// The count is in units of the type, not in floats, so the default of 1 covers a whole vector or
// matrix.
void Send(const HdQuorelValueCallback& callback, const void* data, Quorel::AttributeType type, size_t count = 1)
{
    callback(data, type, static_cast<unsigned>(count));
}

// Doubles reach the renderer as floats, through a temporary.
template <size_t N, class Vector>
void SendFloats(const HdQuorelValueCallback& callback, const Vector& vector, Quorel::AttributeType type)
{
    // Lives only until Send returns, so a receiver that kept the pointer would read a dead stack
    // frame.
    float floats[N];
    for (size_t i = 0; i < N; ++i)
        floats[i] = static_cast<float>(vector[i]);
    Send(callback, floats, type);
}

// Packs N floats per element without gaps and counts elements: two GfVec3d become six floats sent
// with a count of 2.
template <size_t N, class Vector>
void SendFloatArray(const HdQuorelValueCallback& callback, const VtArray<Vector>& array, Quorel::AttributeType type)
{
    std::vector<float> floats;
    floats.reserve(array.size() * N);
    for (const Vector& vector : array)
        for (size_t i = 0; i < N; ++i)
            floats.push_back(static_cast<float>(vector[i]));
    Send(callback, floats.data(), type, array.size());
}

// Sends the minimum first, then the maximum. The receiver cannot tell a range from a two-float
// vector, as both arrive as AT_FLOAT2.
template <class Range>
void SendRange(const HdQuorelValueCallback& callback, const Range& range)
{
    const float bounds[2] = {static_cast<float>(range.GetMin()), static_cast<float>(range.GetMax())};
    Send(callback, bounds, Quorel::AT_FLOAT2);
}

// The SDK's 3x4 matrix: row r is column r of the 4x4 matrix, so the
// translation row ends up in the last column.
template <class Matrix>
void SendMatrix(const HdQuorelValueCallback& callback, const Matrix& matrix)
{
    // Gf matrices keep the translation in row 3, so matrix[3][0] to matrix[3][2] land in
    // rows[0][3] to rows[2][3]: a translation of (5, 6, 7) reads 5, 6, 7 down the last column. The
    // source's fourth column is dropped.
    float rows[3][4];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            rows[r][c] = static_cast<float>(matrix[c][r]);
    Send(callback, rows, Quorel::AT_MATRIX);
}

// A token that starts with a decimal integer (as "%d" reads one) is that
// integer; a number beyond int stays text rather than wrapping.
void SendToken(const HdQuorelValueCallback& callback, const TfToken& token)
{
    const char* text = token.GetText();
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so a stale error from an
    // earlier call would turn a valid number into text.
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    // An end equal to text means that no digits were read. "12abc" gives 12 and "abc" stays text;
    // "3000000000" fits a 64-bit long but not an int, so the range test keeps it as text.
    if (end != text && errno == 0 && number >= INT_MIN && number <= INT_MAX) {
        const int32_t value = static_cast<int32_t>(number);
        Send(callback, &value, Quorel::AT_INT);
        return;
    }
    Send(callback, text, Quorel::AT_STRING);
}

// The texts one after another, each with its NUL.
void SendTexts(const HdQuorelValueCallback& callback, const VtArray<std::string>& texts)
{
    // The texts "ab" and "c" become the five bytes a, b, NUL, c, NUL with a count of 2, so a
    // receiver can walk from one terminator to the next.
    std::string packed;
    for (const std::string& text : texts) {
        packed += text;
        packed += '\0';
    }
    Send(callback, packed.data(), Quorel::AT_STRING, texts.size());
}

} // namespace

void ConvertValue(const VtValue& value, const HdQuorelValueCallback& callback)
{
    using namespace Quorel;
    // The callback still runs here, which lets a receiver tell an empty value from an unsupported
    // type, for which nothing is called.
    if (value.IsEmpty())
        return Send(callback, nullptr, AT_UNKNOWN, 0);
    if (auto* held = Held<bool>(value))
        return Send(callback, held, AT_BOOL);
    if (auto* held = Held<int>(value))
        return Send(callback, held, AT_INT);
    if (auto* held = Held<unsigned int>(value)) {
        // Keeps the bit pattern rather than the number: 4294967295 arrives as -1.
        const int32_t bits = static_cast<int32_t>(*held);
        return Send(callback, &bits, AT_INT);
    }
    if (auto* held = Held<GfVec2i>(value))
        return Send(callback, held->data(), AT_INT2);
    if (auto* held = Held<GfVec3i>(value))
        return Send(callback, held->data(), AT_INT3);
    if (auto* held = Held<GfVec4i>(value))
        return Send(callback, held->data(), AT_INT4);
    if (auto* held = Held<float>(value))
        return Send(callback, held, AT_FLOAT);
    if (auto* held = Held<GfRange1f>(value))
        return SendRange(callback, *held);
    if (auto* held = Held<GfVec2f>(value))
        return Send(callback, held->data(), AT_FLOAT2);
    if (auto* held = Held<GfVec3f>(value))
        return Send(callback, held->data(), AT_FLOAT3);
    if (auto* held = Held<GfVec4f>(value))
        return Send(callback, held->data(), AT_FLOAT4);
    if (auto* held = Held<double>(value)) {
        // Needs a local because the held double has eight bytes where AT_FLOAT stands for one
        // four-byte float.
        const float narrowed = static_cast<float>(*held);
        return Send(callback, &narrowed, AT_FLOAT);
    }
    if (auto* held = Held<GfRange1d>(value))
        return SendRange(callback, *held);
    if (auto* held = Held<GfVec2d>(value))
        return SendFloats<2>(callback, *held, AT_FLOAT2);
    if (auto* held = Held<GfVec3d>(value))
        return SendFloats<3>(callback, *held, AT_FLOAT3);
    if (auto* held = Held<GfVec4d>(value))
        return SendFloats<4>(callback, *held, AT_FLOAT4);
    if (auto* held = Held<SdfAssetPath>(value)) {
        const std::string& resolved = held->GetResolvedPath();
        return Send(callback, (resolved.empty() ? held->GetAssetPath() : resolved).c_str(), AT_FILENAME);
    }
    if (auto* held = Held<TfToken>(value))
        return SendToken(callback, *held);
    if (auto* held = Held<std::string>(value))
        return Send(callback, held->c_str(), AT_STRING);
    if (auto* held = Held<GfMatrix4f>(value))
        return SendMatrix(callback, *held);
    if (auto* held = Held<GfMatrix4d>(value))
        return SendMatrix(callback, *held);
    // Float elements already have the layout to send, so the array's own storage goes out without
    // a copy; cdata gives const access and does not detach shared storage. An empty array keeps
    // its type and sends a count of 0, unlike an empty value, which sends AT_UNKNOWN.
    if (auto* held = Held<VtArray<float>>(value))
        return Send(callback, held->cdata(), AT_FLOAT, held->size());
    if (auto* held = Held<VtArray<GfVec3f>>(value))
        return Send(callback, held->cdata(), AT_FLOAT3, held->size());
    // Double elements have the wrong width for the SDK type, so this array is narrowed into a
    // temporary instead of being sent in place.
    if (auto* held = Held<VtArray<GfVec3d>>(value))
        return SendFloatArray<3>(callback, *held, AT_FLOAT3);
    if (auto* held = Held<VtArray<GfVec4f>>(value))
        return Send(callback, held->cdata(), AT_FLOAT4, held->size());
    if (auto* held = Held<VtArray<GfVec4d>>(value))
        return SendFloatArray<4>(callback, *held, AT_FLOAT4);
    if (auto* held = Held<VtArray<std::string>>(value))
        return SendTexts(callback, *held);
    // Reached when no test matched, for example for an array of ints. Without a callback the
    // storing functions leave their target as it was.
    printf2("Unsupported Hydra value type: %s\n", value.GetTypeName().c_str());
}

void AddNodePrototypeValue(OutputSceneNodePrototype& prototype, const VtValue& value, Quorel::PinId pin,
                           Quorel::AttributeId attribute)
{
    if (pin == Quorel::P_UNKNOWN && attribute == Quorel::A_UNKNOWN)
        return;
    // The captures can be references because ConvertValue runs the callback before it returns and
    // keeps no copy of it.
    ConvertValue(value, [&](const void* data, Quorel::AttributeType type, unsigned count) {
        prototype.AddValue(data, pin, attribute, type, count);
    });
}

void AddNodePrototypeNamedValue(OutputSceneNodePrototype& prototype, const VtValue& value,
                                const std::string& pinName)
{
    if (pinName.empty())
        return;
    ConvertValue(value, [&](const void* data, Quorel::AttributeType type, unsigned count) {
        prototype.AddNamedValue(data, pinName, type, count);
    });
}

void AddNodePrototypeValue(OutputSceneNodePrototype& prototype, const VtValue& value, const std::string& name)
{
    // Pin and attribute are resolved independently, each with a second lookup only when the first
    // finds nothing, so one name can yield both ids.
    Quorel::PinId pin = QuorelSDK::PinId(name);
    if (pin == Quorel::P_UNKNOWN)
        pin = QuorelSDK::PinIdName(name);
    Quorel::AttributeId attribute = QuorelSDK::AttributeId(name);
    if (attribute == Quorel::A_UNKNOWN)
        attribute = QuorelSDK::AttributeIdName(name);
    if (pin != Quorel::P_UNKNOWN || attribute != Quorel::A_UNKNOWN) {
        // The build prefers the pin when the node has one.
        AddNodePrototypeValue(prototype, value, pin, attribute);
    } else if (name == kPluginVersion) {
        // The exact type is tested because UncheckedGet does not check. A value of another type
        // ends in this branch and does not fall through to storing by pin name.
        if (value.IsHolding<GfVec4i>()) {
            const GfVec4i& version = value.UncheckedGet<GfVec4i>();
            prototype.SetNodeVersion(version[0], version[1], version[2], version[3]);
        }
    } else if (name == kOSLCode) {
        if (value.IsHolding<std::string>())
            prototype.SetNodeOSLCode(value.UncheckedGet<std::string>());
    } else {
        AddNodePrototypeNamedValue(prototype, value, name);
    }
}

bool AddNodeSetting(OutputSceneNodeSettings* settings, const std::string& key, const VtValue& value)
{
    // TF_VERIFY reports a failed condition and returns false, so a null tree ends here, before the
    // callback could dereference it.
    if (!TF_VERIFY(settings != nullptr))
        return false;
    ConvertValue(value, [&](const void* data, Quorel::AttributeType type, unsigned count) {
        settings->AddNodeSetting(key, type, data, count);
    });
    // Reports the state of the tree, not the effect of this call: a change still pending from an
    // earlier call gives true even when this value was of an unsupported type.
    return settings->CheckDirty();
}

PXR_NAMESPACE_CLOSE_SCOPE
