#pragma once

#include "Quorel/TestingEngine.h"

#include <gtest/gtest.h>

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

    /// The SDK calls since the last look, and forgets them.
    static std::vector<std::string> TakeJournal()
    {
        std::vector<std::string> journal = Quorel::Testing::engineJournal();
        Quorel::Testing::clearEngineJournal();
        return journal;
    }

    Quorel::Testing::Recording m_recording;
};
