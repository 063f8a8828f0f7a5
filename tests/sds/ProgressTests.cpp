// The progress counter against the stand-in host's progress bar, read from
// the transcript.
#include "SdsProgress.h"

#include <stdexcept>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"

namespace
{
using hosttest::TranscriptLines;

// Clears the transcript after the fixture's own setup, so the progress lines read are only this
// test's.
class ProgressTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        sdshost_clear_transcript();
    }
};

TEST_F(ProgressTest, StepsShowPercentagesAndStopAtTheTop)
{
    {
        CSdsProgress progress;
        progress.SetRange(0, 3);
        progress.Start();
        EXPECT_TRUE(progress.IsActive());
        for (int i = 0; i < 4; ++i)
            progress.Step();
        progress.Stop();
        EXPECT_FALSE(progress.IsActive());
        progress.Stop();
    }
    // Three steps over 0..3 show 33, 66 and 100 (1/3 and 2/3 cut down, not rounded); the fourth
    // step stays at 100, and the second Stop adds no line.
    EXPECT_EQ((std::vector<std::string>{"start", "0", "33", "66", "100", "100", "stop"}), TranscriptLines("progress"));
}

TEST_F(ProgressTest, EmptyRangeShowsNoDivision)
{
    CSdsProgress progress;
    progress.SetRange(7, 7);
    progress.Start();
    progress.Step();
    progress.SetPos(7);
    progress.Stop();
    // A range of 7 to 7 shows 0 for each position instead of dividing by zero.
    EXPECT_EQ((std::vector<std::string>{"start", "0", "0", "0", "stop"}), TranscriptLines("progress"));
}

TEST_F(ProgressTest, PositionsBeforeStartShowNothing)
{
    CSdsProgress progress;
    progress.SetRange(0, 10);
    progress.SetPos(5);
    progress.Step();
    // Positions still move before Start: 5 and then one step makes 6 of 10, or 60 percent, though
    // the bar shows nothing.
    EXPECT_EQ(60, progress.GetPercent());
    EXPECT_TRUE(TranscriptLines("progress").empty());
}

TEST_F(ProgressTest, BarStopsWhenAnExceptionPasses)
{
    try
    {
        CSdsProgress progress;
        progress.SetRange(0, 2);
        progress.Start();
        progress.Step();
        throw std::runtime_error("host failure");
    }
    catch (const std::runtime_error&)
    {
    }
    // Leaving the block through the exception stops the bar, so leaving its scope ends a started
    // bar.
    EXPECT_EQ((std::vector<std::string>{"start", "0", "50", "stop"}), TranscriptLines("progress"));
}
} // namespace
