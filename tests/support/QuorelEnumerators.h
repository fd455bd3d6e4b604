#pragma once

#include "Quorel/QuorelEnums.h"

#include <string>
#include <vector>

// The SDK stand-in's enumerators as data, for tests that walk every value.

struct QuorelEnumerator
{
    const char* enumerator;
    int value;
};

#define QUOREL_TEST_ENUMERATOR(name, value) {#name, value},
inline const std::vector<QuorelEnumerator> quorelRenderPassIds = {QUOREL_RENDER_PASS_IDS(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelAttributeTypes = {QUOREL_ATTRIBUTE_TYPES(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelPinTypes = {QUOREL_NODE_PIN_TYPES(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelGraphTypes = {QUOREL_NODE_GRAPH_TYPES(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelNodeTypes = {QUOREL_NODE_TYPES(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelAttributeIds = {QUOREL_ATTRIBUTE_IDS(QUOREL_TEST_ENUMERATOR)};
inline const std::vector<QuorelEnumerator> quorelPinIds = {QUOREL_PIN_IDS(QUOREL_TEST_ENUMERATOR)};
#undef QUOREL_TEST_ENUMERATOR

/// The SDK's spelling of an enumerator: the stand-in moves a reserved
/// leading underscore to the end (NT_FLOAT2_ is the SDK's _NT_FLOAT2).
inline std::string QuorelSdkName(const char* enumerator)
{
    std::string name(enumerator);
    if (!name.empty() && name.back() == '_') {
        name.pop_back();
        name.insert(name.begin(), '_');
    }
    return name;
}
