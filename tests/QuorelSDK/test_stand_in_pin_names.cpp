#include "QuorelSDK/QuorelSDK.h"
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <string>

// The SDK stand-in names its pins as the vocabulary tables do, so that the
// output scene finds by short name what it names by id.

namespace {

class StandInPinNames : public ::testing::Test
{
protected:
    void SetUp() override { Quorel::Testing::resetGraph(); }
    void TearDown() override { Quorel::Testing::resetGraph(); }

    Quorel::Testing::Recording recording; ///< so that refusals are journalled
};

} // namespace

TEST_F(StandInPinNames, EveryStaticPinCarriesTheBindingsShortName)
{
    Quorel::ApiRootNodeGraph& graph = Quorel::ApiProjectManager::rootNodeGraph();
    size_t checked = 0;
    for (const QuorelEnumerator& type : quorelNodeTypes) {
        if (type.value == 0)
            continue;
        Quorel::ApiNode* node = Quorel::ApiNode::create(Quorel::NodeType(type.value), graph, false);
        ASSERT_NE(node, nullptr) << type.enumerator;
        for (uint32_t i = 0; i < node->staticPinCount(); ++i) {
            const Quorel::ApiNodePinInfo info = node->pinInfoIx(i);
            EXPECT_EQ(std::string(info.name), QuorelSDK::PinIdName(info.id))
                << type.enumerator << " pin " << i << " " << QuorelSDK::PinId(info.id);
            ++checked;
        }
        node->destroy();
    }
    EXPECT_GT(checked, 0u);
    EXPECT_TRUE(Quorel::Testing::graphRefusals().empty());
}

TEST_F(StandInPinNames, PinsOpenedOnFirstUseAnswerToBothNames)
{
    // The preferences node has no pin table: every pin opens on first write.
    Quorel::ApiNode& node = Quorel::ApiProjectManager::applicationPreferences();
    for (const QuorelEnumerator& pin : quorelPinIds) {
        if (pin.value == 0)
            continue;
        const Quorel::PinId id = Quorel::PinId(pin.value);
        const std::string shortName = QuorelSDK::PinIdName(id);
        ASSERT_TRUE(node.connectTo(id, nullptr)) << pin.enumerator;
        const Quorel::ApiNodePinInfo info = node.pinInfo(id);
        EXPECT_EQ(info.name, shortName) << pin.enumerator;
        EXPECT_EQ(node.findPin(shortName.c_str()), info.index) << pin.enumerator;
    }
    EXPECT_EQ(node.pinCount(), quorelPinIds.size() - 1);
}
