#pragma once

#include "Quorel/Testing.h"
#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

/// Tests of the renderer session: every case starts from a fresh SDK stand-in
/// in manual mode, where the test plays the renderer's threads. The session
/// itself is process-wide, so every case destroys the scenes it creates.
class SessionTest : public testing::Test {
protected:
    void SetUp() override
    {
        Quorel::Testing::resetEngine();
        Quorel::Testing::setEngineMode(Quorel::Testing::EngineMode::Manual);
    }
    void TearDown() override { Quorel::Testing::resetEngine(); }

    /// Changes sent to the renderer since the graph journal was last cleared.
    static int Commits()
    {
        const std::vector<Quorel::Testing::GraphJournalEntry> journal = Quorel::Testing::graphJournal();
        return static_cast<int>(std::count_if(journal.begin(), journal.end(),
                                              [](auto const& entry) { return entry.op == "update"; }));
    }

    /// The SDK calls since the last look, and forgets them.
    static std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> journal = Quorel::Testing::engineJournal();
        Quorel::Testing::clearEngineJournal();
        return journal;
    }

    Quorel::Testing::Recording m_recording;
};
