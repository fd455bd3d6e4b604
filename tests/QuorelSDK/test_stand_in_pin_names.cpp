#include "QuorelSDK/QuorelSDK.h"
#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "support/QuorelEnumerators.h"

#include <gtest/gtest.h>

#include <string>

// The SDK stand-in names its pins as the vocabulary tables do: every pin a
// node of any type shows on creation carries the short name the binding
// knows for its id.

TEST(StandInPinNames, EveryStaticPinCarriesTheBindingsShortName)
{
    Quorel::Testing::resetGraph();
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
    Quorel::Testing::resetGraph();
}
