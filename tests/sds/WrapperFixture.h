// Wrapper tests against the stand-in host with call tracing on, so that a
// test can tell whether a setter wrote anything.
#pragma once

#include <string>

#include "HostDrawingFixture.h"
#include "SdsEntity.h"

class WrapperTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        sdshost_trace_calls(1);
    }

    void TearDown() override
    {
        sdshost_trace_calls(0);
        HostDrawingTest::TearDown();
    }

    // How often the plug-in called the host function since the last ClearCalls.
    static int Calls(const char* hostCall)
    {
        int n = 0;
        for (const std::string& line : hosttest::TranscriptLines("call"))
            n += line == hostCall;
        return n;
    }
    static int Writes() { return Calls("sds_entmod_ex"); }
    static void ClearCalls() { sdshost_clear_transcript(); }

    // Objects a test makes as fixtures stay; only what the test adds is counted.
    void KeepFixtureBlocks() { m_liveBlocks = sdshost_live_blocks(); }
};

// Whether the wrapper holds no object.
inline bool HoldsNothing(const CSdsEntity& wrapper)
{
    return CSdsEntityName(wrapper.CSdsEntity::GetName()).IsNull();
}
