// The thin input and display wrappers against the stand-in host's scripted
// input and transcript: texts converted, defaults filled in, results handed
// back unchanged, never raised.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsInput.h"

using hosttest::Make;
using hosttest::Name;
using hosttest::TranscriptLines;

namespace
{
class InputTest : public HostDrawingTest
{
};

using PointPrompt = int (*)(const CSdsVector*, const char*, CSdsVector&);

// Pairs each point prompt with its name for failure messages, so the prompt tests run once against
// PromptPoint and once against PromptCorner.
struct PromptCase
{
    const char* name;
    PointPrompt prompt;
};

const PromptCase kPrompts[] = {{"PromptPoint", PromptPoint}, {"PromptCorner", PromptCorner}};

// The transcript splits lines at '\n', so these prompts leave out the usual leading one.
TEST_F(InputTest, PointPromptsWithoutBaseGiveTheHostNoBasePoint)
{
    for (const PromptCase& c : kPrompts)
    {
        sdshost_clear_transcript();
        sdshost_queue_point(3, 4, 0);
        CSdsVector picked;
        EXPECT_EQ(SDS_OK, c.prompt(nullptr, "First corner", picked)) << c.name;
        EXPECT_EQ(3.0, picked.x) << c.name;
        EXPECT_EQ(4.0, picked.y) << c.name;
        // the host shows a base point only when all three coordinates are finite
        EXPECT_EQ(std::vector<std::string>{"First corner"}, TranscriptLines("prompt")) << c.name;

        // With base (1,2,0) the transcript gains {base 1,2,0}, which is how the test sees that the
        // base point reached the host.
        sdshost_clear_transcript();
        sdshost_queue_point(5, 6, 0);
        const CSdsVector base(1, 2, 0);
        EXPECT_EQ(SDS_OK, c.prompt(&base, "Other corner", picked)) << c.name;
        EXPECT_EQ(std::vector<std::string>{"Other corner {base 1,2,0}"}, TranscriptLines("prompt")) << c.name;
        EXPECT_EQ(5.0, picked.x) << c.name;
    }
}

TEST_F(InputTest, PointPromptsHandBackEveryResultUnchanged)
{
    const struct
    {
        const char* what;
        void (*queue)();
        int expected;
    } answers[] = {
        {"Esc", [] { sdshost_queue_cancel(); }, SDS_CANCEL},
        {"ENTER", [] { sdshost_queue_enter(); }, SDS_NONE},
        {"keyword", [] { sdshost_queue_text("Undo"); }, SDS_KEYWORD},
        {"odd code", [] { sdshost_queue_result(-5004); }, -5004},
        {"error", [] { sdshost_queue_result(SDS_ERROR); }, SDS_ERROR},
        {"nothing queued", [] {}, SDS_CANCEL},
    };
    for (const PromptCase& c : kPrompts)
        for (const auto& a : answers)
        {
            a.queue();
            // picked starts at (7,8,9) so any write to it from a failed prompt would show in x or
            // z.
            CSdsVector picked(7, 8, 9);
            int result = 0;
            EXPECT_EQ(0, RaisedCode([&] { result = c.prompt(nullptr, "\nPoint", picked); })) << c.name << a.what;
            EXPECT_EQ(a.expected, result) << c.name << " " << a.what;
            EXPECT_EQ(7.0, picked.x) << c.name << " " << a.what << ": the point is written only on success";
            EXPECT_EQ(9.0, picked.z) << c.name << " " << a.what;
        }
}

TEST_F(InputTest, PromptsArePassedInTheAnsiCodePage)
{
    sdshost_queue_point(0, 0, 0);
    CSdsVector picked;
    // "Wskaż punkt" in Windows-1250
    EXPECT_EQ(SDS_OK, PromptPoint(nullptr, "Wska\xBF punkt", picked));
    // The Windows-1250 prompt must reach the host as its UTF-8 form, which is what the transcript
    // records.
    EXPECT_EQ(std::vector<std::string>{"Wska\xC5\xBC punkt"}, TranscriptLines("prompt"));
}

TEST_F(InputTest, InfinityIsPositive)
{
    // Must be infinite and above zero, so negative infinity would fail.
    EXPECT_TRUE(std::isinf(GetInfinity()));
    EXPECT_GT(GetInfinity(), 0.0);
}

TEST_F(InputTest, InputTextReadsTheLastKeyword)
{
    // The text answer makes the point prompt return SDS_KEYWORD; GetInputText must then hand back
    // that same text.
    sdshost_queue_text("*U7");
    CSdsVector ignored;
    ASSERT_EQ(SDS_KEYWORD, PromptPoint(nullptr, "\nPoint", ignored));
    wchar_t buffer[SDS_INPUT_MAX];
    EXPECT_EQ(SDS_OK, GetInputText(buffer, SDS_INPUT_MAX));
    EXPECT_STREQ(L"*U7", buffer);
}

TEST_F(InputTest, InputTextNeverWritesPastTheCallersBuffer)
{
    const std::string longText(300, 'k');
    sdshost_queue_text(longText.c_str());
    CSdsVector ignored;
    ASSERT_EQ(SDS_KEYWORD, PromptPoint(nullptr, "\nPoint", ignored));

    // a larger buffer is still told 260: the host writes 259 characters and the end
    std::vector<wchar_t> large(1000, L'#');
    // large is filled with '#' so the first untouched slot shows how far the host wrote: 259
    // characters, the terminator at index 259, and '#' still at 260.
    EXPECT_EQ(SDS_OK, GetInputText(large.data(), static_cast<int>(large.size())));
    EXPECT_EQ(static_cast<size_t>(SDS_INPUT_MAX - 1), std::wcslen(large.data()));
    EXPECT_EQ(L'#', large[SDS_INPUT_MAX]);

    // a smaller one is told its own size
    wchar_t small[12];
    std::wmemset(small, L'#', 12);
    // Told 10, the host writes 9 characters and a terminator at index 9, leaving indices 10 and 11
    // as '#'.
    EXPECT_EQ(SDS_OK, GetInputText(small, 10));
    EXPECT_EQ(9u, std::wcslen(small));
    EXPECT_EQ(L'#', small[10]);
    EXPECT_EQ(L'#', small[11]);

    // A size of zero gives SDS_ERROR.
    EXPECT_EQ(SDS_ERROR, GetInputText(small, 0));
}

TEST_F(InputTest, KeywordAndStringPromptsPassStraightThrough)
{
    // answer begins as old so each prompt is seen to overwrite it; the cancel and the -5004 come
    // back unchanged, and every prompt still reaches the transcript in call order.
    wchar_t answer[SDS_INPUT_MAX] = L"old";
    sdshost_queue_text("Tak");
    EXPECT_EQ(SDS_OK, PromptKeyword(L"Continue?", answer));
    EXPECT_STREQ(L"Tak", answer);
    sdshost_queue_text("Sciana 1");
    EXPECT_EQ(SDS_OK, PromptString(1, L"Name", answer));
    EXPECT_STREQ(L"Sciana 1", answer);
    sdshost_queue_cancel();
    EXPECT_EQ(SDS_CANCEL, PromptString(0, L"Name", answer));
    sdshost_queue_result(-5004);
    EXPECT_EQ(-5004, PromptKeyword(L"Continue?", answer));
    EXPECT_EQ((std::vector<std::string>{"Continue?", "Name", "Name", "Continue?"}), TranscriptLines("prompt"));
}

TEST_F(InputTest, ModifyEntityWritesTheListOrHandsBackTheRefusal)
{
    const Name line = Make("0=LINE 10=0,0 11=1,0");
    Make("0=LAYER 2=walls 62=7 6=Continuous 70=0");
    // Taken after both records are made, so the check at the end counts only the blocks the list
    // below takes and gives back.
    const int baseline = sdshost_live_blocks();
    {
        // The list lives in this scope and is released at its closing brace, before the count is
        // compared.
        hosttest::List list = hosttest::EntGet(line);
        sds_resbuf* layer = const_cast<sds_resbuf*>(list.Find(8));
        ASSERT_NE(nullptr, layer);
        // The 8 text is freed and replaced by a host-heap copy of walls, so the list holds only
        // host blocks and the count balances when it is released.
        sds_free(layer->resval.rstring);
        layer->resval.rstring = static_cast<wchar_t*>(sds_calloc(6, sizeof(wchar_t)));
        std::wcscpy(layer->resval.rstring, L"walls");

        // The first modify is refused: SDS_REJECT must come back as the result, not raised, and
        // the line stays on layer 0; the second, unforced, moves it to walls.
        hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
        int result = 0;
        EXPECT_EQ(0, RaisedCode([&] { result = ModifyEntity(list.get(), 1); }));
        EXPECT_EQ(SDS_REJECT, result);
        EXPECT_EQ(L"0", hosttest::EntGet(line).Text(8));

        EXPECT_EQ(SDS_OK, ModifyEntity(list.get(), 1));
        EXPECT_EQ(L"walls", hosttest::EntGet(line).Text(8));
    }
    EXPECT_EQ(baseline, sdshost_live_blocks());
}

TEST_F(InputTest, TransformSelSetPassesTheSet)
{
    const Name line = Make("0=LINE 10=0,0 11=1,0");
    Name set;
    // Adding to a null set makes a new set holding the line.
    ASSERT_EQ(SDS_OK, sds_ssadd(line, nullptr, set));
    sds_matrix shift = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    EXPECT_EQ(SDS_OK, TransformSelSet(set, shift));
    EXPECT_EQ(std::vector<std::string>{"xform 1 entities"}, TranscriptLines("ss"));
    hosttest::FailNext("sds_xformss", -5004);
    EXPECT_EQ(-5004, TransformSelSet(set, shift));
    // Freed here so TearDown finds no selection set open.
    EXPECT_EQ(SDS_OK, sds_ssfree(set));
}

TEST_F(InputTest, WriteBlockRunsTheHostCommand)
{
    // The Windows-1250 block name must reach the host command in UTF-8, each argument quoted after
    // the _-WBLOCK command name; a cancelled command returns SDS_CANCEL.
    EXPECT_EQ(SDS_OK, WriteBlockToFile("C:\\Przedmiar\\drzwi.dwg", "Drzwi\xEA"));
    EXPECT_EQ(std::vector<std::string>{"\"_-WBLOCK\" \"C:\\Przedmiar\\drzwi.dwg\" \"Drzwi\xC4\x99\""},
              TranscriptLines("command"));
    hosttest::FailNext("sds_command", SDS_CANCEL);
    EXPECT_EQ(SDS_CANCEL, WriteBlockToFile("a.dwg", "b"));
}

class RedrawTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        first = Make("0=LINE 10=0,0 11=1,0");
        second = Make("0=TEXT 10=1,1 40=2.5 71=0 72=0 1=Label 7=Standard 11=0,0 50=0 73=0");
        // The group's 340 entry is the first line's handle, so the group has the line as its one
        // member.
        group = Make(("0=GROUP 300=labels 70=1 71=1 340=" + hosttest::HandleOf(first)).c_str());
        ASSERT_FALSE(group.IsNull());
        // Cleared so the transcript holds only the redraws a test makes.
        sdshost_clear_transcript();
        m_liveBlocks = sdshost_live_blocks();
    }

    std::string Line(const Name& ent, int mode) const { return hosttest::HandleOf(ent) + " " + std::to_string(mode); }

    Name first, second, group;
};

TEST_F(RedrawTest, OneEntityIsRedrawnByTheHost)
{
    // REDRAW_DRAW reaches the host as mode 1; a plain number such as 3 passes through as is.
    EXPECT_EQ(SDS_OK, RedrawEntity(first, REDRAW_DRAW, true));
    EXPECT_EQ(SDS_OK, RedrawEntity(second, 3, false));
    EXPECT_EQ((std::vector<std::string>{Line(first, 1), Line(second, 3)}), TranscriptLines("redraw"));
}

TEST_F(RedrawTest, AGroupIsRefusedAndNotDrawn)
{
    // A group gives SDS_ERROR whatever the bool, and no redraw reaches the host.
    EXPECT_EQ(SDS_ERROR, RedrawEntity(group, REDRAW_DRAW, true));
    EXPECT_EQ(SDS_ERROR, RedrawEntity(group, REDRAW_DRAW, false));
    EXPECT_TRUE(TranscriptLines("redraw").empty());
}

TEST_F(RedrawTest, HostAnswersComeBackUnchanged)
{
    hosttest::FailNext("sds_redraw", -5004);
    EXPECT_EQ(-5004, RedrawEntity(first, REDRAW_DRAW, true));
    // Once deleted, the entity gives SDS_ERROR.
    ASSERT_EQ(SDS_OK, sds_entdel(second));
    EXPECT_EQ(SDS_ERROR, RedrawEntity(second, REDRAW_DRAW, true));
}

TEST_F(RedrawTest, NoEntityWithoutLeaveToDrawEverythingIsRefused)
{
    // With the bool true, a null pointer and an empty Name both give SDS_ERROR, and no selection
    // set is ever opened: the peak stays 0.
    EXPECT_EQ(SDS_ERROR, RedrawEntity(nullptr, REDRAW_DRAW, true));
    EXPECT_EQ(SDS_ERROR, RedrawEntity(Name(), REDRAW_DRAW, true));
    EXPECT_TRUE(TranscriptLines("redraw").empty());
    EXPECT_EQ(0, sdshost_peak_selection_sets());
}

TEST_F(RedrawTest, TheWholeDrawingIsUnhighlightedThenRedrawnAndItsSetFreed)
{
    // With no entity and the bool false, every entity is first redrawn with mode 4 and then with
    // mode 1, in drawing order and without the group, through one selection set that is freed
    // before the call returns.
    EXPECT_EQ(SDS_OK, RedrawEntity(nullptr, REDRAW_DRAW, false));
    EXPECT_EQ((std::vector<std::string>{Line(first, 4), Line(second, 4), Line(first, 1), Line(second, 1)}),
              TranscriptLines("redraw"));
    EXPECT_EQ(1, sdshost_peak_selection_sets());
    EXPECT_EQ(0, sdshost_open_selection_sets());
}

TEST_F(RedrawTest, RepeatedWholeDrawingRedrawsNeverRunOutOfSets)
{
    // With room for only two open sets, five whole-drawing redraws all succeed only if each one
    // frees its set.
    sdshost_set_selection_cap(2);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SDS_OK, RedrawEntity(Name(), REDRAW_DRAW, false)) << "redraw " << i;
}

TEST_F(RedrawTest, AFailedSelectionIsAnError)
{
    hosttest::FailNext("sds_ssget", SDS_CANCEL);
    int result = 0;
    // A failed selection comes back as SDS_ERROR rather than a raise; with both entities deleted
    // the selection finds nothing and the result is again SDS_ERROR with nothing redrawn.
    EXPECT_EQ(0, RaisedCode([&] { result = RedrawEntity(nullptr, REDRAW_DRAW, false); }));
    EXPECT_EQ(SDS_ERROR, result);

    ASSERT_EQ(SDS_OK, sds_entdel(first));
    ASSERT_EQ(SDS_OK, sds_entdel(second));
    EXPECT_EQ(SDS_ERROR, RedrawEntity(nullptr, REDRAW_DRAW, false)) << "an empty drawing selects nothing";
    EXPECT_TRUE(TranscriptLines("redraw").empty());
}

// A set's member the host cannot name raises from the set's redraw; the
// whole drawing's redraw, which commands make after their work is kept,
// answers an error instead, and its set is still freed.
TEST_F(RedrawTest, AMemberTheHostCannotNameRaisesFromASetAndIsAnErrorForTheDrawing)
{
    Name set;
    ASSERT_EQ(SDS_OK, sds_ssadd(first, nullptr, set));
    CSdsSelSet wrapper;
    wrapper.Attach(set);
    hosttest::FailNext("sds_ssname", SDS_REJECT);
    // The wrapper on a one-member set raises the forced SDS_REJECT of sds_ssname; the set is then
    // freed by hand.
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { RedrawSelSet(wrapper, REDRAW_DRAW); }));
    sds_ssfree(set);

    // For the whole drawing, a failure of either sds_ssname or sds_sslength becomes SDS_ERROR and
    // the set it opened is still freed.
    for (const char* call : {"sds_ssname", "sds_sslength"})
    {
        hosttest::FailNext(call, SDS_REJECT);
        int result = 0;
        EXPECT_EQ(0, RaisedCode([&] { result = RedrawEntity(nullptr, REDRAW_DRAW, false); })) << call;
        EXPECT_EQ(SDS_ERROR, result) << call;
        EXPECT_EQ(0, sdshost_open_selection_sets()) << call;
    }
}

TEST_F(RedrawTest, SelectionSetsRedrawEveryMemberAndIgnoreTheirResults)
{
    Name set;
    ASSERT_EQ(SDS_OK, sds_ssadd(second, nullptr, set));
    ASSERT_EQ(SDS_OK, sds_ssadd(first, set, set));
    CSdsSelSet wrapper;
    wrapper.Attach(set);
    // The set holds second, then first; the forced -5004 hits the redraw of second, which is not
    // recorded, yet the result is still SDS_OK and first is redrawn.
    hosttest::FailNext("sds_redraw", -5004);
    EXPECT_EQ(SDS_OK, RedrawSelSet(wrapper, REDRAW_DRAW));
    EXPECT_EQ(std::vector<std::string>{Line(first, 1)}, TranscriptLines("redraw"));

    hosttest::FailNext("sds_ssname", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { RedrawSelSet(wrapper, REDRAW_DRAW); }));
    EXPECT_EQ(SDS_OK, sds_ssfree(set));
}

TEST_F(RedrawTest, EmptyOrMissingSets)
{
    Name empty;
    ASSERT_EQ(SDS_OK, sds_ssadd(nullptr, nullptr, empty));
    CSdsSelSet wrapper;
    // Attach answers false for an empty set, yet redrawing it is SDS_OK with nothing drawn.
    EXPECT_FALSE(wrapper.Attach(empty));
    EXPECT_EQ(SDS_OK, RedrawSelSet(wrapper, REDRAW_DRAW));
    // The empty set is freed through the wrapper so TearDown sees no set open; a wrapper holding
    // no set gives SDS_ERROR.
    wrapper.Free(false);
    EXPECT_EQ(SDS_ERROR, RedrawSelSet(CSdsSelSet(), REDRAW_DRAW));
    EXPECT_TRUE(TranscriptLines("redraw").empty());
}
} // namespace
