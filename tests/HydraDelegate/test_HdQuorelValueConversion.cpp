// USD values as the renderer receives them: the value triple of every value
// type, and the values stored on node prototypes and in node-settings trees.

#include "HydraDelegate/HdQuorelValueConversion.h"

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
#include "pxr/base/tf/errorMark.h"
#include "pxr/base/tf/token.h"
#include "pxr/base/vt/array.h"
#include "pxr/usd/sdf/assetPath.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Checks how USD values are converted and where they end up. A recording callback keeps the type,
// count and bytes that ConvertValue hands out, so the table rows can compare raw memory. The
// settings tests then store converted values in a node-settings tree and watch its change flag,
// and the prototype tests read back which pin, attribute or name a value was stored under.
PXR_NAMESPACE_USING_DIRECTIVE

namespace {

using Bytes = std::vector<uint8_t>;

// The bytes of values laid out one after another.
template <class T>
Bytes BytesOf(std::initializer_list<T> values)
{
    // T decides the width of the elements, so BytesOf<float>({1, 2}) gives eight bytes even though
    // the literals are integers. The bytes are in the machine's own order, as they are in the
    // buffers they are compared with.
    Bytes bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// The length comes from the string and not from a terminator, so callers pass it explicitly:
// std::string("abc", 4) yields the three letters and the closing NUL.
Bytes TextBytes(const std::string& texts) // NULs included
{
    return Bytes(texts.begin(), texts.end());
}

// What one callback received; the bytes copied as the receivers copy them.
struct Received {
    // The call count keeps two outcomes apart that otherwise look alike: no call at all, and one
    // call with null data.
    int calls = 0;
    bool nullData = false;
    Quorel::AttributeType type = Quorel::AT_UNKNOWN;
    unsigned count = 0;
    Bytes bytes;
};

// The bytes are copied inside the callback, so nothing here depends on the data pointer staying
// valid once ConvertValue has returned.
Received Convert(const VtValue& value)
{
    Received received;
    ConvertValue(value, [&received](const void* data, Quorel::AttributeType type, unsigned count) {
        ++received.calls;
        received.nullData = data == nullptr;
        received.type = type;
        received.count = count;
        // With no data there is nothing to measure or copy; the byte list stays empty.
        if (data == nullptr)
            return;
        // This size stands for the numeric and matrix types; texts and bools replace it below.
        size_t size = QuorelSDK::QuorelAttributeSize(data, type, count);
        if (type == Quorel::AT_STRING || type == Quorel::AT_FILENAME) {
            size = 0;
            // The running size is also the offset of the next text, as the texts lie packed one
            // after another. For "a\0bc\0" with count 2, the first step gives 2, the second reads
            // "bc" at offset 2 and ends at 5.
            for (unsigned i = 0; i < count; ++i)
                size += std::strlen(static_cast<const char*>(data) + size) + 1;
        } else if (type == Quorel::AT_BOOL) {
            // Bools are compared as one byte per value.
            size = count;
        }
        const auto* first = static_cast<const uint8_t*>(data);
        received.bytes.assign(first, first + size);
    });
    return received;
}

// The count is in units of the type, not in floats or bytes: two GfVec3f are AT_FLOAT3 with count
// 2 and 24 bytes.
struct ConversionCase {
    const char* name;
    VtValue value;
    Quorel::AttributeType type;
    unsigned count;
    Bytes bytes;
};

// Keeps a failing row's output to its name instead of a dump of its members.
void PrintTo(const ConversionCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string PrintCase(const testing::TestParamInfo<ConversionCase>& info)
{
    return info.param.name;
}

class ValueConversion : public testing::TestWithParam<ConversionCase> {};

GfMatrix4d Translated(double x, double y, double z)
{
    // Starts as the identity; the constructor's argument fills the diagonal.
    GfMatrix4d m(1.0);
    m[0][1] = 0.5; // a shear, so that rows and columns differ
    // Gf matrices act on row vectors, so the translation belongs in the last row. In the expected
    // 3x4 form it becomes the last entry of the three rows, and the shear from row 0, column 1
    // becomes the first entry of the second row.
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

// The 3x4 form of Translated(1, 2, 3): columns of the 4x4 as rows.
const Bytes kTranslatedRows = BytesOf<float>({1, 0, 0, 1, 0.5f, 1, 0, 2, 0, 0, 1, 3});

} // namespace

TEST_P(ValueConversion, GivesTheTripleOfTheType)
{
    const ConversionCase& c = GetParam();
    const Received received = Convert(c.value);
    // Stops here when there was no call or more than one, since the fields below would then hold
    // defaults or just the last call's values.
    ASSERT_EQ(received.calls, 1);
    EXPECT_EQ(received.type, c.type);
    EXPECT_EQ(received.count, c.count);
    EXPECT_EQ(received.bytes, c.bytes);
}

// Doubles are expected as floats, so 0.1 must arrive as 0.1f. The unsigned 4000000000 is passed as
// AT_INT with its bits unchanged, which reads as -294967296 when signed. Tokens that begin with a
// number become ints, with trailing letters dropped, so "12abc" gives 12; "99999999999" does not
// fit an int and stays text, 11 characters and a NUL. An asset path gives its resolved path, or
// the authored one when there is none. Text lengths in the rows include the terminator.
INSTANTIATE_TEST_SUITE_P(
    ByType, ValueConversion,
    testing::Values(
        ConversionCase{"Bool", VtValue(true), Quorel::AT_BOOL, 1, {1}},
        ConversionCase{"Int", VtValue(-7), Quorel::AT_INT, 1, BytesOf<int32_t>({-7})},
        ConversionCase{"UnsignedKeepsItsBits", VtValue(4000000000u), Quorel::AT_INT, 1,
                       BytesOf<uint32_t>({4000000000u})},
        ConversionCase{"Int2", VtValue(GfVec2i(1, 2)), Quorel::AT_INT2, 1, BytesOf<int32_t>({1, 2})},
        ConversionCase{"Int3", VtValue(GfVec3i(1, 2, 3)), Quorel::AT_INT3, 1, BytesOf<int32_t>({1, 2, 3})},
        ConversionCase{"Int4", VtValue(GfVec4i(1, 2, 3, 4)), Quorel::AT_INT4, 1, BytesOf<int32_t>({1, 2, 3, 4})},
        ConversionCase{"Float", VtValue(0.5f), Quorel::AT_FLOAT, 1, BytesOf<float>({0.5f})},
        ConversionCase{"FloatRange", VtValue(GfRange1f(1, 2)), Quorel::AT_FLOAT2, 1, BytesOf<float>({1, 2})},
        ConversionCase{"Float2", VtValue(GfVec2f(1, 2)), Quorel::AT_FLOAT2, 1, BytesOf<float>({1, 2})},
        ConversionCase{"Float3", VtValue(GfVec3f(1, 2, 3)), Quorel::AT_FLOAT3, 1, BytesOf<float>({1, 2, 3})},
        ConversionCase{"Float4", VtValue(GfVec4f(1, 2, 3, 4)), Quorel::AT_FLOAT4, 1, BytesOf<float>({1, 2, 3, 4})},
        ConversionCase{"DoubleNarrowed", VtValue(0.1), Quorel::AT_FLOAT, 1, BytesOf<float>({0.1f})},
        ConversionCase{"DoubleRange", VtValue(GfRange1d(0.25, 1e6)), Quorel::AT_FLOAT2, 1,
                       BytesOf<float>({0.25f, 1e6f})},
        ConversionCase{"Double2", VtValue(GfVec2d(0.1, 2)), Quorel::AT_FLOAT2, 1, BytesOf<float>({0.1f, 2})},
        ConversionCase{"Double3", VtValue(GfVec3d(0.1, 2, 3)), Quorel::AT_FLOAT3, 1, BytesOf<float>({0.1f, 2, 3})},
        ConversionCase{"Double4", VtValue(GfVec4d(0.1, 2, 3, 4)), Quorel::AT_FLOAT4, 1,
                       BytesOf<float>({0.1f, 2, 3, 4})},
        ConversionCase{"AssetPathResolved", VtValue(SdfAssetPath("tex/a.png", "/maps/tex/a.png")),
                       Quorel::AT_FILENAME, 1, TextBytes(std::string("/maps/tex/a.png", 16))},
        ConversionCase{"AssetPathUnresolved", VtValue(SdfAssetPath("tex/a.png")), Quorel::AT_FILENAME, 1,
                       TextBytes(std::string("tex/a.png", 10))},
        ConversionCase{"TokenNumber", VtValue(TfToken("12")), Quorel::AT_INT, 1, BytesOf<int32_t>({12})},
        ConversionCase{"TokenNumberThenLetters", VtValue(TfToken("12abc")), Quorel::AT_INT, 1,
                       BytesOf<int32_t>({12})},
        ConversionCase{"TokenNegative", VtValue(TfToken("-3")), Quorel::AT_INT, 1, BytesOf<int32_t>({-3})},
        ConversionCase{"TokenLetters", VtValue(TfToken("abc")), Quorel::AT_STRING, 1,
                       TextBytes(std::string("abc", 4))},
        ConversionCase{"TokenBeyondInt", VtValue(TfToken("99999999999")), Quorel::AT_STRING, 1,
                       TextBytes(std::string("99999999999", 12))},
        ConversionCase{"String", VtValue(std::string("hello")), Quorel::AT_STRING, 1,
                       TextBytes(std::string("hello", 6))},
        ConversionCase{"MatrixDouble", VtValue(Translated(1, 2, 3)), Quorel::AT_MATRIX, 1, kTranslatedRows},
        ConversionCase{"MatrixFloat", VtValue(GfMatrix4f(Translated(1, 2, 3))), Quorel::AT_MATRIX, 1,
                       kTranslatedRows},
        ConversionCase{"FloatArray", VtValue(VtArray<float>{1, 2, 3}), Quorel::AT_FLOAT, 3, BytesOf<float>({1, 2, 3})},
        ConversionCase{"Float3Array", VtValue(VtArray<GfVec3f>{GfVec3f(1, 2, 3), GfVec3f(4, 5, 6)}),
                       Quorel::AT_FLOAT3, 2, BytesOf<float>({1, 2, 3, 4, 5, 6})},
        ConversionCase{"Double3Array", VtValue(VtArray<GfVec3d>{GfVec3d(0.1, 2, 3), GfVec3d(4, 5, 6)}),
                       Quorel::AT_FLOAT3, 2, BytesOf<float>({0.1f, 2, 3, 4, 5, 6})},
        ConversionCase{"Float4Array", VtValue(VtArray<GfVec4f>{GfVec4f(1, 2, 3, 4)}), Quorel::AT_FLOAT4, 1,
                       BytesOf<float>({1, 2, 3, 4})},
        ConversionCase{"Double4Array", VtValue(VtArray<GfVec4d>{GfVec4d(0.1, 2, 3, 4)}), Quorel::AT_FLOAT4, 1,
                       BytesOf<float>({0.1f, 2, 3, 4})},
        ConversionCase{"StringArrayPacked", VtValue(VtArray<std::string>{"a", "bc"}), Quorel::AT_STRING, 2,
                       TextBytes(std::string("a\0bc\0", 5))}),
    PrintCase);

TEST(ValueConversionEdges, AnEmptyValueArrivesAsNothing)
{
    // An empty value still makes one call, with null data; an unsupported type, tested next, makes
    // none.
    const Received received = Convert(VtValue());
    EXPECT_EQ(received.calls, 1);
    EXPECT_TRUE(received.nullData);
    EXPECT_EQ(received.type, Quorel::AT_UNKNOWN);
    EXPECT_EQ(received.count, 0u);
}

TEST(ValueConversionEdges, AnUnsupportedTypeIsNamedAndNotPassedOn)
{
    // A single int converts, but an array of ints, a 64-bit int and a char do not.
    for (const VtValue& value : {VtValue(VtArray<int>{1, 2}), VtValue(int64_t(5)), VtValue('c')}) {
        // Captured anew for each value, so the comparison below sees that value's message alone
        // and would fail on any extra output.
        testing::internal::CaptureStdout();
        const Received received = Convert(value);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(received.calls, 0) << value.GetTypeName();
        EXPECT_EQ(out, "Unsupported Hydra value type: " + value.GetTypeName() + "\n");
    }
}

// ---- node settings ------------------------------------------------------------

TEST(ValueConversionSettings, StoresUnderTheKeyAndReportsTheTreesChange)
{
    OutputSceneNodeSettings settings(nullptr, Quorel::NT_RENDERTARGET);
    const std::string key = "P_KERNEL:P_MAX_SAMPLES";
    // The token goes through the same conversion as above and is stored as the int 100, which is
    // why it can be read into an int.
    EXPECT_TRUE(AddNodeSetting(&settings, key, VtValue(TfToken("100"))));
    int samples = 0;
    EXPECT_TRUE(settings.GetNodeSetting(key, samples));
    EXPECT_EQ(samples, 100);

    // The flag stays up until the owner takes it; the same value then
    // changes nothing.
    EXPECT_TRUE(AddNodeSetting(&settings, key, VtValue(100)));
    // The call also takes the flag down, and the next line relies on that: the unchanged 100
    // reported true just above because the flag was still up from the first store, and reports
    // false once it has been taken.
    EXPECT_TRUE(settings.Dirty());
    EXPECT_FALSE(AddNodeSetting(&settings, key, VtValue(100)));
    EXPECT_TRUE(AddNodeSetting(&settings, key, VtValue(200)));
}

TEST(ValueConversionSettings, AnUnsupportedValueStoresNothing)
{
    OutputSceneNodeSettings settings(nullptr, Quorel::NT_RENDERTARGET);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(AddNodeSetting(&settings, "P_KERNEL:P_MAX_SAMPLES", VtValue(VtArray<int>{1})));
    // The text is not needed, but the call is: it ends the capture, which would otherwise go on
    // swallowing output.
    testing::internal::GetCapturedStdout();
    // AT_UNKNOWN is the answer for a key that holds no value, so the failed call has left no entry
    // behind.
    EXPECT_EQ(settings.HasNodeSetting("P_KERNEL:P_MAX_SAMPLES"), Quorel::AT_UNKNOWN);
}

TEST(ValueConversionSettings, ANullTreeIsACodingError)
{
    // The mark notices Tf errors raised after it was made, so it has to exist before the call.
    TfErrorMark mark;
    EXPECT_FALSE(AddNodeSetting(nullptr, "P_KERNEL:P_MAX_SAMPLES", VtValue(1)));
    EXPECT_FALSE(mark.IsClean());
    // The error was expected; clearing it keeps the mark from passing it on when it is destroyed.
    mark.Clear();
}

// ---- node prototypes --------------------------------------------------------------

namespace {

// Holds where a value was stored, with its type and count. The value's bytes are not part of it,
// so the comparisons of prototypes below say nothing about the content.
struct StoredValue {
    std::string pinName;
    Quorel::PinId pin;
    Quorel::AttributeId attribute;
    Quorel::AttributeType type;
    unsigned count;

    // Comparing two vectors of StoredValue uses this, which makes the order of the entries count
    // as well.
    bool operator==(const StoredValue& other) const
    {
        return pinName == other.pinName && pin == other.pin && attribute == other.attribute &&
               type == other.type && count == other.count;
    }
};

// Prints the ids and the type through the SDK's functions, so that a mismatch shows every compared
// field.
void PrintTo(const StoredValue& value, std::ostream* out)
{
    *out << "{'" << value.pinName << "', " << QuorelSDK::PinId(value.pin) << ", "
         << QuorelSDK::AttributeId(value.attribute) << ", " << QuorelSDK::AttributeType(value.type) << ", "
         << value.count << "}";
}

// Reads the values back by index, in the prototype's own order. GetValue also gives a size, which
// is dropped here.
std::vector<StoredValue> Stored(const OutputSceneNodePrototype& prototype)
{
    std::vector<StoredValue> values;
    for (unsigned i = 0; i < prototype.GetValueCount(); ++i) {
        // Value-initialized, so no field is indeterminate before GetValue fills it.
        StoredValue value{};
        unsigned size = 0;
        prototype.GetValue(i, value.pinName, value.pin, value.attribute, value.type, value.count, size);
        values.push_back(value);
    }
    return values;
}

// An empty stored list means that the parameter must leave no value on the prototype.
struct ParameterCase {
    const char* name;
    std::string parameter;
    VtValue value;
    std::vector<StoredValue> stored;
};

void PrintTo(const ParameterCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string PrintParameterCase(const testing::TestParamInfo<ParameterCase>& info)
{
    return info.param.name;
}

class NodeParameter : public testing::TestWithParam<ParameterCase> {};

} // namespace

TEST_P(NodeParameter, IsStoredWhereItsNameLeads)
{
    const ParameterCase& c = GetParam();
    // A new prototype for each row, so whatever is read back came from this one parameter.
    OutputSceneNodePrototype prototype(0, "/materials/net/node", Quorel::NT_UNKNOWN, false);
    AddNodePrototypeValue(prototype, c.value, c.parameter);
    EXPECT_EQ(Stored(prototype), c.stored);
}

// The id name "P_ALBEDO" and the short name "albedo" lead to the same pin, and the stored type
// follows the value: 0.5 on that pin is AT_FLOAT, not AT_FLOAT3. A name that is neither pin nor
// attribute is kept as text with both ids unknown. The last two names are reserved: with a value
// of the wrong type nothing is stored, not even under the name. The ids for "aspectRatio" are
// looked up in the SDK instead of being written out.
INSTANTIATE_TEST_SUITE_P(
    ByName, NodeParameter,
    testing::Values(
        ParameterCase{"PinIdName", "P_ALBEDO", VtValue(GfVec3f(1, 0, 0)),
                      {{"", Quorel::P_ALBEDO, Quorel::A_UNKNOWN, Quorel::AT_FLOAT3, 1}}},
        ParameterCase{"ShortPinName", "albedo", VtValue(0.5),
                      {{"", Quorel::P_ALBEDO, Quorel::A_UNKNOWN, Quorel::AT_FLOAT, 1}}},
        ParameterCase{"AttributeIdName", "A_FILENAME", VtValue(std::string("a.png")),
                      {{"", Quorel::P_UNKNOWN, Quorel::A_FILENAME, Quorel::AT_STRING, 1}}},
        // A name of both a pin and an attribute is stored with both ids.
        ParameterCase{"ShortPinAndAttributeName", "aspectRatio", VtValue(1.5f),
                      {{"", QuorelSDK::PinIdName("aspectRatio"), QuorelSDK::AttributeIdName("aspectRatio"),
                        Quorel::AT_FLOAT, 1}}},
        ParameterCase{"OtherNameByPinName", "roughness_amount", VtValue(0.25f),
                      {{"roughness_amount", Quorel::P_UNKNOWN, Quorel::A_UNKNOWN, Quorel::AT_FLOAT, 1}}},
        ParameterCase{"PluginVersionOfAnotherType", "quorel_plugin_version", VtValue(4), {}},
        ParameterCase{"OSLCodeOfAnotherType", "HO_OSL_rawCode", VtValue(TfToken("shader s() {}")), {}}),
    PrintParameterCase);

TEST(NodeParameterEdges, PluginVersionAndOSLCodeAreTheNodesOwn)
{
    // The prototypes in this test are built with the same arguments, so IsEqual can differ just
    // through what is added to them.
    OutputSceneNodePrototype plain(0, "/net/node", Quorel::NT_UNKNOWN, false);
    OutputSceneNodePrototype versioned(0, "/net/node", Quorel::NT_UNKNOWN, false);
    // Four ints are the type accepted for this name; the single int in the table above is not.
    AddNodePrototypeValue(versioned, VtValue(GfVec4i(1, 2, 3, 4)), "quorel_plugin_version");
    EXPECT_EQ(versioned.GetValueCount(), 0u);
    // The version is no content of the node.
    EXPECT_TRUE(versioned.IsEqual(&plain));

    OutputSceneNodePrototype coded(0, "/net/node", Quorel::NT_UNKNOWN, false);
    AddNodePrototypeValue(coded, VtValue(std::string("shader s() {}")), "HO_OSL_rawCode");
    EXPECT_EQ(coded.GetValueCount(), 0u);
    // Unlike the version, the code counts in the comparison although it is not listed among the
    // values. A string is used here; the table shows that the same text as a token stores no
    // value.
    EXPECT_FALSE(coded.IsEqual(&plain));
}

TEST(NodeParameterEdges, NoIdsAndNoNameStoreNothing)
{
    OutputSceneNodePrototype prototype(0, "/net/node", Quorel::NT_UNKNOWN, false);
    // A value needs a pin id, an attribute id or a name to be found again; with none of them it is
    // dropped without an entry.
    AddNodePrototypeValue(prototype, VtValue(1.0f), Quorel::P_UNKNOWN, Quorel::A_UNKNOWN);
    AddNodePrototypeNamedValue(prototype, VtValue(1.0f), "");
    EXPECT_EQ(prototype.GetValueCount(), 0u);
    // With both ids given, one entry carries the two of them rather than one entry for each.
    AddNodePrototypeValue(prototype, VtValue(1.0f), Quorel::P_ALBEDO, Quorel::A_FILENAME);
    EXPECT_EQ(Stored(prototype),
              (std::vector<StoredValue>{{"", Quorel::P_ALBEDO, Quorel::A_FILENAME, Quorel::AT_FLOAT, 1}}));
}
