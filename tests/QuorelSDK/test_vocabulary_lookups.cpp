#include "QuorelSDK/QuorelSDK.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string Value(int value)
{
    return std::to_string(value);
}

std::string Unknown(int value)
{
    return "***Unknown: " + std::to_string(value);
}

std::string OutOfRange(int value)
{
    return "***Out of range: " + std::to_string(value);
}

TEST(VocabularyLookups, NamedValuesAndTexts)
{
    struct Case
    {
        const char* label;
        std::string actual;
        std::string expected;
    };
    // Each lookup is copied into the table at once: a fallback text lives
    // only until the next fallback of its kind.
    const Case cases[] = {
        // Attribute, pin and graph types.
        {"AttributeType of 8", QuorelSDK::AttributeType(Quorel::AT_FLOAT3), "AT_FLOAT3"},
        {"AttributeType of 15", QuorelSDK::AttributeType(15), "AT_LONG2"},
        {"AttributeType of 16", QuorelSDK::AttributeType(16), Unknown(16)},
        {"AttributeType of 256", QuorelSDK::AttributeType(256), OutOfRange(256)},
        {"AttributeType by AT_FLOAT3", Value(QuorelSDK::AttributeType("AT_FLOAT3")), "8"},
        {"PinType of 5", QuorelSDK::PinType(5), "PT_TEXTURE"},
        {"PinType of 41", QuorelSDK::PinType(41), Unknown(41)},
        {"PinType of 42", QuorelSDK::PinType(42), Unknown(42)},
        {"PinType of 46", QuorelSDK::PinType(46), Unknown(46)},
        {"PinType of 255", QuorelSDK::PinType(255), Unknown(255)},
        {"PinType of 256", QuorelSDK::PinType(256), OutOfRange(256)},
        {"PinType by PT_TEXTURE", Value(QuorelSDK::PinType("PT_TEXTURE")), "5"},
        {"NodeGraphType of 1", QuorelSDK::NodeGraphType(1), "GT_STANDARD"},
        {"NodeGraphType of 8", QuorelSDK::NodeGraphType(Quorel::GT_BUILTIN_SCRIPTED_), "_GT_BUILTIN_SCRIPTED"},
        {"NodeGraphType by _GT_BUILTIN_SCRIPTED", Value(QuorelSDK::NodeGraphType("_GT_BUILTIN_SCRIPTED")), "8"},
        {"NodeGraphType without its underscore", Value(QuorelSDK::NodeGraphType("GT_BUILTIN_SCRIPTED")), "0"},
        {"BuiltinGraphId of 0", QuorelSDK::BuiltinGraphId(0), Unknown(0)},
        {"BuiltinGraphId of 255", QuorelSDK::BuiltinGraphId(255), Unknown(255)},
        {"BuiltinGraphId of 256", QuorelSDK::BuiltinGraphId(256), OutOfRange(256)},
        // Node types.
        {"NodeType of 0", QuorelSDK::NodeType(0), "NT_UNKNOWN"},
        {"NodeType of 17", QuorelSDK::NodeType(17), "NT_MAT_DIFFUSE"},
        {"NodeType of 255", QuorelSDK::NodeType(255), "NT_AOV_Z_DEPTH"},
        {"NodeType of 464", QuorelSDK::NodeType(464), "NT_OUTPUT_AOV_LAYER_SHARPEN"},
        {"NodeType of 40045", QuorelSDK::NodeType(40045), "NT_SWITCH_POST_VOLUME"},
        {"NodeType of 7", QuorelSDK::NodeType(Quorel::NT_FLOAT2_), "_NT_FLOAT2"},
        {"NodeType of 52", QuorelSDK::NodeType(52), Unknown(52)},
        {"NodeType of 465", QuorelSDK::NodeType(465), Unknown(465)},
        {"NodeType of 20020 (work pane)", QuorelSDK::NodeType(20020), Unknown(20020)},
        {"NodeType of 20041", QuorelSDK::NodeType(20041), Unknown(20041)},
        {"NodeType of 20042", QuorelSDK::NodeType(20042), Unknown(20042)},
        {"NodeType of 65535", QuorelSDK::NodeType(65535), Unknown(65535)},
        {"NodeType of 65536", QuorelSDK::NodeType(65536), OutOfRange(65536)},
        {"NodeType of -1", QuorelSDK::NodeType(-1), OutOfRange(-1)},
        {"NodeType by NT_MAT_DIFFUSE", Value(QuorelSDK::NodeType("NT_MAT_DIFFUSE")), "17"},
        {"NodeType by NT_IN_FLOAT", Value(QuorelSDK::NodeType("NT_IN_FLOAT")), "20002"},
        {"NodeType by NT_SWITCH_OFFSET", Value(QuorelSDK::NodeType("NT_SWITCH_OFFSET")), "40000"},
        {"NodeType by NT_IN_WORK_PANE", Value(QuorelSDK::NodeType("NT_IN_WORK_PANE")), "0"},
        {"NodeType by _NT_FLOAT2", Value(QuorelSDK::NodeType("_NT_FLOAT2")), "7"},
        {"NodeType by NT_FLOAT2", Value(QuorelSDK::NodeType("NT_FLOAT2")), "0"},
        {"NodeType in lower case", Value(QuorelSDK::NodeType("nt_mat_diffuse")), "0"},
        {"NodeType with a trailing blank", Value(QuorelSDK::NodeType("NT_MAT_DIFFUSE ")), "0"},
        {"NodeType with a NUL inside", Value(QuorelSDK::NodeType(std::string("NT_MAT_DIFFUSE\0X", 16))), "0"},
        {"NodeType by the empty name", Value(QuorelSDK::NodeType("")), "0"},
        // Attribute ids.
        {"AttributeId of 9", QuorelSDK::AttributeId(9), "A_ACTIVE_RENDER_DEVICES_LIST"},
        {"AttributeId of 105", QuorelSDK::AttributeId(105), "_A_KLD_GUID"},
        {"AttributeId of 481", QuorelSDK::AttributeId(481), Unknown(481)},
        {"AttributeId of 4096", QuorelSDK::AttributeId(4096), OutOfRange(4096)},
        {"AttributeId by A_FILENAME", Value(QuorelSDK::AttributeId("A_FILENAME")), "34"},
        {"AttributeId by _A_KLD_GUID", Value(QuorelSDK::AttributeId("_A_KLD_GUID")), "105"},
        {"AttributeId by a short name", Value(QuorelSDK::AttributeId("detectInstances")), "0"},
        {"AttributeIdName of 0", QuorelSDK::AttributeIdName(0), "unknown"},
        {"AttributeIdName of 9", QuorelSDK::AttributeIdName(9), "cuda_active_devices"},
        {"AttributeIdName of 11", QuorelSDK::AttributeIdName(11), "aspectRatio"},
        {"AttributeIdName of 30", QuorelSDK::AttributeIdName(30), "color_picker_space"},
        {"AttributeIdName of 105", QuorelSDK::AttributeIdName(105), "kldGuid"},
        {"AttributeIdName of 481", QuorelSDK::AttributeIdName(481), Unknown(481)},
        {"AttributeIdName by detectInstances", Value(QuorelSDK::AttributeIdName("detectInstances")), "1"},
        {"AttributeIdName by unknown", Value(QuorelSDK::AttributeIdName("unknown")), "0"},
        {"AttributeIdName by aspectRatio", Value(QuorelSDK::AttributeIdName("aspectRatio")), "11"},
        {"AttributeIdName by aspect_ratio", Value(QuorelSDK::AttributeIdName("aspect_ratio")), "0"},
        {"AttributeIdName by a long name", Value(QuorelSDK::AttributeIdName("A_FILENAME")), "0"},
        // Pin ids.
        {"PinId of 0", QuorelSDK::PinId(0), "P_UNKNOWN"},
        {"PinId of 36", QuorelSDK::PinId(36), "P_DISTRUBUTED_TRACING"},
        {"PinId of 409", QuorelSDK::PinId(409), "P_ALBEDO"},
        {"PinId of 1062", QuorelSDK::PinId(1062), "P_DISCARD_AFTER_LOAD"},
        {"PinId of 2577", QuorelSDK::PinId(2577), "P_APPLY_BUMP"},
        {"PinId of 1063", QuorelSDK::PinId(1063), Unknown(1063)},
        {"PinId of 2576", QuorelSDK::PinId(2576), Unknown(2576)},
        {"PinId of 4096", QuorelSDK::PinId(4096), OutOfRange(4096)},
        {"PinId by P_ALBEDO", Value(QuorelSDK::PinId("P_ALBEDO")), "409"},
        {"PinId by P_RENDER_PASS_Z_DEPTH", Value(QuorelSDK::PinId("P_RENDER_PASS_Z_DEPTH")), "197"},
        {"PinId by a short name", Value(QuorelSDK::PinId("albedo")), "0"},
        {"PinIdName of 0", QuorelSDK::PinIdName(0), "unknown"},
        {"PinIdName of 36", QuorelSDK::PinIdName(36), "distributedTracing"},
        {"PinIdName of 40", QuorelSDK::PinIdName(40), "efficiency "},
        {"PinIdName of 195", QuorelSDK::PinIdName(195), "renderPassVertexNormal"},
        {"PinIdName of 409", QuorelSDK::PinIdName(409), "albedo"},
        {"PinIdName of 495", QuorelSDK::PinIdName(495), "MaxsubdLevel"},
        {"PinIdName of 940", QuorelSDK::PinIdName(940), "realtimeSetings"},
        {"PinIdName by albedo", Value(QuorelSDK::PinIdName("albedo")), "409"},
        {"PinIdName by aperture_edge", Value(QuorelSDK::PinIdName("aperture_edge")), "10"},
        {"PinIdName by apertureEdge", Value(QuorelSDK::PinIdName("apertureEdge")), "0"},
        {"PinIdName by maxsamples", Value(QuorelSDK::PinIdName("maxsamples")), "108"},
        {"PinIdName by falloff index", Value(QuorelSDK::PinIdName("falloff index")), "47"},
        {"PinIdName by falloff_index", Value(QuorelSDK::PinIdName("falloff_index")), "47"},
        {"PinIdName by efficiency and a blank", Value(QuorelSDK::PinIdName("efficiency ")), "40"},
        {"PinIdName by efficiency and an underscore", Value(QuorelSDK::PinIdName("efficiency_")), "40"},
        {"PinIdName by efficiency", Value(QuorelSDK::PinIdName("efficiency")), "0"},
        {"PinIdName by efficiency_or_texture", Value(QuorelSDK::PinIdName("efficiency_or_texture")), "237"},
        {"PinIdName by GI_mode", Value(QuorelSDK::PinIdName("GI_mode")), "61"},
        {"PinIdName by a lone underscore", Value(QuorelSDK::PinIdName("_")), "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.label;
    }
}

TEST(VocabularyLookups, FallbackTextsOfOneKindShareTheirThreadsBuffer)
{
    const char* unknownNode = QuorelSDK::NodeType(52);
    const char* unknownPin = QuorelSDK::PinId(4000);
    EXPECT_EQ(unknownNode, unknownPin);
    EXPECT_STREQ(unknownNode, "***Unknown: 4000");

    const char* outOfRange = QuorelSDK::NodeType(65536);
    EXPECT_NE(outOfRange, unknownPin);
    EXPECT_STREQ(outOfRange, "***Out of range: 65536");
    EXPECT_STREQ(unknownPin, "***Unknown: 4000");
}

TEST(VocabularyLookups, EachThreadFormatsFallbackTextsIntoItsOwnBuffer)
{
    // Sync threads name values at the same time; a text one thread holds
    // must not change under it while other threads hit fallbacks.
    constexpr int threadCount = 8;
    constexpr int rounds = 2000;
    std::vector<const char*> buffers(threadCount);
    std::vector<int> failures(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &buffers, &failures] {
            const int value = 20100 + t;  // no node type has a name there
            const std::string expected = Unknown(value);
            for (int i = 0; i < rounds; ++i) {
                const char* text = QuorelSDK::NodeType(value);
                QuorelSDK::PinId(4096 + t);  // out of range: the other buffer
                if (expected != text)
                    ++failures[t];
                buffers[t] = text;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < threadCount; ++t) {
        EXPECT_EQ(failures[t], 0) << "thread " << t;
        for (int u = 0; u < t; ++u)
            EXPECT_NE(buffers[t], buffers[u]) << "threads " << u << " and " << t;
    }
}

TEST(VocabularyLookups, IntegerArgumentsNameValues)
{
    // A literal 0 or an integer of another width takes the value lookups,
    // never the name lookups (which would read a null pointer).
    EXPECT_STREQ(QuorelSDK::NodeType(0), "NT_UNKNOWN");
    EXPECT_STREQ(QuorelSDK::PinIdName(0), "unknown");
    EXPECT_STREQ(QuorelSDK::AttributeIdName(0L), "unknown");
    EXPECT_STREQ(QuorelSDK::PinId(0u), "P_UNKNOWN");
    const uint16_t pin = 409;
    EXPECT_STREQ(QuorelSDK::PinIdName(pin), "albedo");
    const int64_t node = 17;
    EXPECT_STREQ(QuorelSDK::NodeType(node), "NT_MAT_DIFFUSE");
    EXPECT_STREQ(QuorelSDK::AttributeType(0), "AT_UNKNOWN");
    EXPECT_STREQ(QuorelSDK::PinType(0), "PT_UNKNOWN");
    EXPECT_STREQ(QuorelSDK::NodeGraphType(0), "GT_UNKNOWN");
    EXPECT_STREQ(QuorelSDK::AttributeId(0), "A_UNKNOWN");
    ASSERT_NE(QuorelSDK::RenderPassInfo(0), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo(0)->name, "RGBA");
    EXPECT_EQ(QuorelSDK::RenderPassIdToPinId(0), Quorel::P_UNKNOWN);
}

TEST(VocabularyLookups, AttributeSizes)
{
    const char twoStrings[] = "ab\0c";  // lengths 2 and 1
    const char emptyStrings[] = "\0\0"; // three empty strings
    struct Case
    {
        const char* label;
        const void* data;
        int type;
        unsigned int count;
        uint32_t expected;
    };
    const Case cases[] = {
        {"five booleans round up", nullptr, Quorel::AT_BOOL, 5, 8},
        {"one byte rounds up", nullptr, Quorel::AT_BYTE, 1, 4},
        {"no bytes", nullptr, Quorel::AT_BYTE, 0, 0},
        {"three ints", nullptr, Quorel::AT_INT, 3, 12},
        {"int2", nullptr, Quorel::AT_INT2, 1, 8},
        {"int3", nullptr, Quorel::AT_INT3, 1, 12},
        {"int4", nullptr, Quorel::AT_INT4, 1, 16},
        {"float", nullptr, Quorel::AT_FLOAT, 1, 4},
        {"float2", nullptr, Quorel::AT_FLOAT2, 1, 8},
        {"float3", nullptr, Quorel::AT_FLOAT3, 1, 12},
        {"float4", nullptr, Quorel::AT_FLOAT4, 1, 16},
        {"two matrices", nullptr, Quorel::AT_MATRIX, 2, 96},
        {"long", nullptr, Quorel::AT_LONG, 1, 8},
        {"long2", nullptr, Quorel::AT_LONG2, 1, 16},
        {"two strings", twoStrings, Quorel::AT_STRING, 2, 8},
        {"one file name", twoStrings, Quorel::AT_FILENAME, 1, 4},
        {"three empty strings", emptyStrings, Quorel::AT_STRING, 3, 4},
        {"no strings, data not read", nullptr, Quorel::AT_STRING, 0, 0},
        {"null string data", nullptr, Quorel::AT_STRING, 1, 0},
        {"null file-name data", nullptr, Quorel::AT_FILENAME, 2, 0},
        {"unknown type", twoStrings, Quorel::AT_UNKNOWN, 5, 0},
        {"type 16", twoStrings, 16, 5, 0},
        {"negative type", twoStrings, -1, 5, 0},
        {"largest int array that fits", nullptr, Quorel::AT_INT, 0x3fffffffu, 0xfffffffcu},
        {"int array of 4 GiB", nullptr, Quorel::AT_INT, 0x40000000u, 0},
        {"matrix array beyond 32 bits", nullptr, Quorel::AT_MATRIX, 0xffffffffu, 0},
        {"largest boolean array that fits", nullptr, Quorel::AT_BOOL, 0xfffffffcu, 0xfffffffcu},
        {"boolean array that rounds past 32 bits", nullptr, Quorel::AT_BOOL, 0xfffffffdu, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorelSDK::QuorelAttributeSize(c.data, static_cast<Quorel::AttributeType>(c.type), c.count),
                  c.expected)
            << c.label;
    }
}

} // namespace
