#pragma once

#include "Quorel/ApiNodeGraph.h"
#include "Quorel/ApiProjectManager.h"
#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

/// Cases that build SDK nodes: a fresh, started SDK stand-in with an empty
/// graph and journal; the renderer side is observed through its testing
/// header.
class NodeGraphTest : public testing::Test {
protected:
    void SetUp() override
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
        Quorel::Testing::resetGraph();
        Quorel::Testing::setSharedStarted(true);
    }
    void TearDown() override
    {
        Quorel::Testing::resetGraph();
        Quorel::Testing::resetEngine();
    }

    static Quorel::ApiNodeGraph& Graph() { return Quorel::ApiProjectManager::rootNodeGraph(); }
    static Quorel::ApiNode* Make(Quorel::NodeType type) { return Quorel::ApiNode::create(type, Graph(), true); }

    /// The journal's calls of `op` on `item`, in order.
    static std::vector<Quorel::Testing::GraphJournalEntry> Calls(Quorel::ApiItem const* item, std::string const& op)
    {
        std::vector<Quorel::Testing::GraphJournalEntry> out;
        for (auto const& entry : Quorel::Testing::graphJournal())
            if (entry.item == item && entry.op == op) out.push_back(entry);
        return out;
    }

    /// The type of the node at the pin; NT_UNKNOWN for an empty or missing pin.
    static Quorel::NodeType PinNodeType(Quorel::ApiNode const* node, Quorel::PinId pin)
    {
        auto state = Quorel::Testing::pin(node, pin);
        return state && state->node ? state->node->type() : Quorel::NT_UNKNOWN;
    }

    /// What `run` prints on standard output.
    template <class Run>
    static std::string Printed(Run&& run)
    {
        testing::internal::CaptureStdout();
        run();
        return testing::internal::GetCapturedStdout();
    }

    Quorel::Testing::Recording m_recording;
};

/// The bytes of a plain value.
template <class T>
std::vector<uint8_t> BytesOf(T const& value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

/// The bytes of a text with its NUL.
inline std::vector<uint8_t> TextBytes(char const* text)
{
    return std::vector<uint8_t>(text, text + std::strlen(text) + 1);
}
