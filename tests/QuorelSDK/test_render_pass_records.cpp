/*
 * Pins down how a render pass name or id leads to its record in the SDK's pass table. A name is
 * first normalised by StringToPassName; RenderPassId and RenderPassInfo then accept record names
 * and short aliases in that loose spelling. The hand-written cases fix single results, and the
 * last test walks quorelRenderPassIds to check that the lookups agree with each other for each
 * listed id. Records are compared by address, so an alias has to reach the very same record and
 * not an equal copy.
 */
#include "QuorelSDK/QuorelSDK.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The expected values follow from three steps in this order: drop each byte that is no ASCII
// letter or digit, lower the letters, then remove one leading "renderpass". Because dropping comes
// first, " _renderPass" becomes "renderpass" and then "". "renderPassRenderPassX" loses just its
// first prefix and leaves "renderpassx".
TEST(RenderPassNames, Normalisation)
{
    struct Case
    {
        const char* label;
        // A std::string rather than a char pointer, because one case holds a zero byte: built with
        // length 5, "a\0b\tc" keeps the bytes after the zero, which a C string would cut off.
        std::string name;
        const char* expected;
    };
    const Case cases[] = {
        {"camel case loses its prefix", "renderPassEmit", "emit"},
        {"bare word", "emit", "emit"},
        {"capitals", "DeMainBeauty", "demainbeauty"},
        {"blanks and underscores between words", "render pass_Z depth", "zdepth"},
        {"colon, dot and digits", "RenderPass:Light.1", "light1"},
        {"prefix alone", "renderpass", ""},
        {"empty", "", ""},
        {"prefix removed once", "renderPassRenderPassX", "renderpassx"},
        {"prefix only at the start", "xrenderPass", "xrenderpass"},
        {"dropped bytes before the prefix", " _renderPass", ""},
        {"bytes of 128 or more dropped", "\xC3\x89mit\xFF", "mit"},
        {"control bytes dropped", std::string("a\0b\tc", 5), "abc"},
        {"letters next to the ASCII range", "@[`{Az", "az"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorelSDK::StringToPassName(c.name), c.expected) << c.label;
    }
}

// Several spellings share one id, and 5000 is the answer for a name that leads to no pass.
// "renderpass" ends there too, since normalising it leaves an empty name.
TEST(RenderPassNames, NamesAndAliasesGivePassIds)
{
    struct Case
    {
        const char* name;
        int expected;
    };
    const Case cases[] = {
        {"RGBA", 0},
        {"color", 0},
        {"C", 0},
        {"Beauty", 0},
        {"renderPassEmit", 1},
        {"emit", 1},
        {"RENDER_PASS_EMIT", 1},
        {"diffuse", 3},
        {"renderPassDiffuse", 3},
        {"renderPassSunLight", 22},
        {"noise", 31},
        {"renderPassNoise", 31},
        {"DeMain", 43},
        {"DeMainBeauty", 43},
        {"DenoisedBeauty", 43},
        {"BeautyDenoiserOutput", 43},
        {"Custom1", 501},
        {"custom 20", 520},
        {"renderPassZDepth", 1003},
        {"renderpasszdepth", 1003},
        {"depth", 1003},
        {"st", 1005},
        {"normal", 1008},
        {"N", 1008},
        {"Neye", 1008},
        {"renderPassVertexNormal", 1008},
        {"primId", 1009},
        {"instanceId", 1009},
        {"GlobalTexture1", 1101},
        {"renderPassCryptomatteUserInstanceId", 2010},
        {"renderpass", 5000},
        {"", 5000},
        {"P_RENDER_PASS_NOISE_BEAUTY", 5000},
        {"renderPassSmoothNormal", 5000},
        {"elementId", 5000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorelSDK::RenderPassId(c.name), c.expected) << '"' << c.name << '"';
    }
}

TEST(RenderPassRecords, NamedRecords)
{
    const QuorelRenderPassInfo* beauty = QuorelSDK::RenderPassInfo("color");
    // Fatal on purpose: the lines below dereference the pointer.
    ASSERT_NE(beauty, nullptr);
    EXPECT_EQ(beauty->name, "RGBA");
    EXPECT_EQ(beauty->renderPassId, 0);
    EXPECT_EQ(beauty->pinId, Quorel::P_UNKNOWN);
    EXPECT_EQ(beauty->nodeType, Quorel::NT_UNKNOWN);
    EXPECT_EQ(beauty->subType, -1);
    EXPECT_EQ(beauty->imageType, 2);
    for (const char* alias : {"C", "Beauty", "RGBA"}) {
        EXPECT_EQ(QuorelSDK::RenderPassInfo(alias), beauty) << alias;
    }
    // Looking up by the id constant has to give the same record as looking up by name.
    EXPECT_EQ(QuorelSDK::RenderPassInfo(Quorel::RENDER_PASS_BEAUTY), beauty);

    const QuorelRenderPassInfo* normal = QuorelSDK::RenderPassInfo("normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->name, "renderPassVertexNormal");
    EXPECT_EQ(normal->renderPassId, 1008);
    // The record's name and its pin's identifier use different words here: the pass is found as
    // "renderPassVertexNormal", while "renderPassSmoothNormal" is no pass name and gives 5000
    // above.
    EXPECT_EQ(normal->pinId, Quorel::P_RENDER_PASS_SMOOTH_NORMAL);
    EXPECT_EQ(normal->nodeType, Quorel::NT_AOV_SMOOTH_NORMAL);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("N"), normal);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("Neye"), normal);

    const QuorelRenderPassInfo* depth = QuorelSDK::RenderPassInfo("depth");
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->name, "renderPassZDepth");
    EXPECT_EQ(depth->renderPassId, 1003);
    EXPECT_EQ(depth->imageType, 3);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("renderpasszdepth"), depth);

    ASSERT_NE(QuorelSDK::RenderPassInfo("st"), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("st")->renderPassId, 1005);
    ASSERT_NE(QuorelSDK::RenderPassInfo("primId"), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("primId")->renderPassId, 1009);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("instanceId"), QuorelSDK::RenderPassInfo("primId"));

    const QuorelRenderPassInfo* noise = QuorelSDK::RenderPassInfo("noise");
    ASSERT_NE(noise, nullptr);
    EXPECT_EQ(noise->renderPassId, 31);
    EXPECT_EQ(noise->pinId, Quorel::P_RENDER_PASS_NOISE_BEAUTY);
    // PinId returns the identifier spelled with "P_RENDER_PASS_". Normalised it starts with
    // "prenderpass", so the prefix is not at the start, stays in place and the name matches
    // nothing.
    EXPECT_EQ(QuorelSDK::RenderPassInfo(QuorelSDK::PinId(noise->pinId)), nullptr);

    const QuorelRenderPassInfo* denoised = QuorelSDK::RenderPassInfo("DenoisedBeauty");
    ASSERT_NE(denoised, nullptr);
    EXPECT_EQ(denoised->name, "BeautyDenoiserOutput");
    EXPECT_EQ(denoised->pinId, Quorel::P_UNKNOWN);
    EXPECT_EQ(denoised->nodeType, Quorel::NT_UNKNOWN);

    const QuorelRenderPassInfo* custom = QuorelSDK::RenderPassInfo(520);
    ASSERT_NE(custom, nullptr);
    EXPECT_EQ(custom->name, "Custom20");
    EXPECT_EQ(custom->nodeType, Quorel::NT_AOV_CUSTOM);
    EXPECT_EQ(custom->pinId, Quorel::P_UNKNOWN);
}

// A null pointer is the normal answer for an unknown name or id, so callers have to test for it.
// The ids include the neighbours of used ranges: 500 and 521 enclose the custom passes 501 to 520,
// and 2000 and 2011 enclose the Cryptomatte passes 2001 to 2010.
TEST(RenderPassRecords, PassesWithoutRecords)
{
    EXPECT_EQ(QuorelSDK::RenderPassInfo(QuorelSDK::NoRenderPass), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo(""), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("renderpass"), nullptr);
    EXPECT_EQ(QuorelSDK::RenderPassInfo("elementId"), nullptr);
    for (int id : {19, 40, 41, 42, 48, 50, 51, 52, 53, 77, 500, 521, 1025, 1100, 1121, 2000, 2011, -1, 4999, 5001}) {
        EXPECT_EQ(QuorelSDK::RenderPassInfo(id), nullptr) << id;
    }
}

TEST(RenderPassRecords, CryptomatteSubtypes)
{
    // Indexed by id minus 2001. The subtypes do not follow the order of the ids: 2003 has subtype
    // 4, 2004 has 3 and 2006 has 0, so they cannot be computed from the id.
    const int expected[] = {1, 2, 4, 3, 6, 0, 5, 7, 8, 9};
    for (int i = 0; i < 10; ++i) {
        const int id = 2001 + i;
        const QuorelRenderPassInfo* record = QuorelSDK::RenderPassInfo(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->nodeType, Quorel::NT_AOV_CRYPTOMATTE) << id;
        EXPECT_EQ(record->subType, expected[i]) << id;
        // Compares two conditions, so it checks both directions: 2001 to 2007 must have a pin and
        // 2008 to 2010 must have none.
        EXPECT_EQ(record->pinId == Quorel::P_UNKNOWN, id >= 2008) << id;
    }
}

// Zero stands both for a pass whose record has no pin, such as 43, and for an id without a record,
// such as 19. A caller that must tell them apart has to ask RenderPassInfo.
TEST(RenderPassRecords, PinsOfPasses)
{
    struct Case
    {
        int id;
        int expected;
    };
    const Case cases[] = {
        {22, Quorel::P_RENDER_PASS_SUNLIGHT},
        {1003, 197},
        {1008, Quorel::P_RENDER_PASS_SMOOTH_NORMAL},
        {0, 0},
        {43, 0},
        {501, 0},
        {1101, 0},
        {2008, 0},
        {19, 0},
        {5000, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QuorelSDK::RenderPassIdToPinId(c.id), c.expected) << c.id;
    }
}

TEST(RenderPassRecords, EveryPassIdHasOneConsistentRecord)
{
    const char* aliases[] = {"color", "C", "normal", "N", "Neye", "st", "diffuse",
                             "depth", "primId", "instanceId", "Beauty", "DeMain", "DeMainBeauty", "DenoisedBeauty"};
    // Holds normalised names, so two names that normalise alike take one place and lower the final
    // count.
    std::set<std::string> names;
    for (const char* alias : aliases)
        names.insert(QuorelSDK::StringToPassName(alias));
    int withPin = 0;
    for (const QuorelEnumerator& pass : quorelRenderPassIds) {
        const int id = pass.value;
        const QuorelRenderPassInfo* record = QuorelSDK::RenderPassInfo(id);
        ASSERT_NE(record, nullptr) << id;
        EXPECT_EQ(record->renderPassId, id);
        // The record's own name leads back to it.
        EXPECT_EQ(QuorelSDK::RenderPassInfo(record->name), record) << record->name;
        names.insert(QuorelSDK::StringToPassName(record->name));
        // Pass 1003 is the single exception among the listed ids: its image type is 3, the others
        // have 2.
        EXPECT_EQ(record->imageType, id == 1003 ? 3 : 2) << id;
        EXPECT_EQ(QuorelSDK::RenderPassIdToPinId(id), record->pinId) << id;
        if (record->pinId != Quorel::P_UNKNOWN) {
            ++withPin;
            EXPECT_EQ(record->name, QuorelSDK::PinIdName(record->pinId)) << id;
            // rfind with start position 0 can match at the beginning only, which makes it a prefix
            // test.
            EXPECT_EQ(std::string(QuorelSDK::PinId(record->pinId)).rfind("P_RENDER_PASS_", 0), 0u) << id;
        }
        if (record->nodeType != Quorel::NT_UNKNOWN) {
            EXPECT_EQ(std::string(QuorelSDK::NodeType(record->nodeType)).rfind("NT_AOV_", 0), 0u) << id;
        }
        // Checks both directions: ids below 2001 have subtype -1, and those from 2001 on have a
        // real one.
        EXPECT_EQ(record->subType == -1, id < 2001) << id;
    }
    // With 143 records and 14 aliases, 157 names go into the set. One coincides, which leaves the
    // 156 expected below. A new pass or alias changes these totals, and any further clash between
    // names shows up as a smaller set.
    EXPECT_EQ(quorelRenderPassIds.size(), 143u);
    EXPECT_EQ(withPin, 98);
    // The alias "diffuse" is also record 3's normalised name.
    EXPECT_EQ(names.size(), 156u);
}

} // namespace
