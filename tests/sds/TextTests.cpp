// Texts and text styles against the stand-in host: creating, reading every
// group back, setters that write only a real change (text content exactly,
// record names without regard to case), moving, and host refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "SdsText.h"
#include "SdsTextStyle.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// used to build angles of one whole turn
const double kPi = 3.141592653589793;

// Each test gets a layer and a style, plus two texts. One is made with Create, with an alignment
// point, alignments 1 and 1, and color 3. The other is made with CreateSimple, with color 256.
class TextTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        Make("0=LAYER 2=labels 62=7 6=Continuous");
        Make("0=STYLE 2=Opis 3=arial.ttf 40=0 41=1 50=0 71=0 42=2.5 4=");
        // argument order, as the getters confirm: string, insertion point, alignment point,
        // height, rotation, style, generation flags, horizontal and vertical alignment, layer,
        // color
        text.Create("sciana", CSdsVector(1, 2, 0), CSdsVector(1, 2, 0), 2.5, 0.0, "Opis", 0, 1, 1, "labels", 3);
        left.CreateSimple("left", CSdsVector(5, 5, 0), 1.0, 0.0, "Standard", 0, 0, 0, "labels", 256);
        // called only after the fixture's own writes, so Writes() counts only the writes a test
        // makes
        KeepFixtureBlocks();
        ClearCalls();
    }

    Name Held(const CSdsText& wrapper) const { return Name(wrapper.GetName()); }

    CSdsText text, left;
};

TEST_F(TextTest, CreateWritesEveryGroupAndGettersReadThemBack)
{
    // host groups 0, 8 and 62 hold the entity type, layer and color
    const hosttest::List list = hosttest::EntGet(Held(text));
    EXPECT_EQ(L"TEXT", list.Text(0));
    EXPECT_EQ(L"labels", list.Text(8));
    EXPECT_EQ(3, list.Short(62));

    EXPECT_EQ("sciana", text.GetString());
    EXPECT_EQ("Opis", text.GetStyleName());
    EXPECT_EQ(2.5, text.GetHeight());
    EXPECT_EQ(0.0, text.GetRotation());
    EXPECT_EQ(0, text.GetGenerationFlags());
    EXPECT_EQ(1, text.GetHorizontalAlignment());
    EXPECT_EQ(1, text.GetVerticalAlignment());
    EXPECT_TRUE(PointsEqual(CSdsVector(1, 2, 0), text.GetInsertionPoint()));
    EXPECT_TRUE(PointsEqual(CSdsVector(1, 2, 0), text.GetAlignmentPoint()));
    EXPECT_EQ("labels", text.GetLayer());
    EXPECT_EQ(3, text.GetColor());

    EXPECT_TRUE(left.GetAlignmentPoint().IsZero()) << "a text made without an alignment point has none set";
    EXPECT_EQ(256, left.GetColor());
}

TEST_F(TextTest, RenamingToOtherLetterCaseRewritesTheLabel)
{
    // the text is compared exactly, so a change of letter case writes once; the same text again
    // answers false and writes nothing
    EXPECT_TRUE(text.SetString("Sciana"));
    EXPECT_EQ("Sciana", text.GetString());
    EXPECT_EQ(L"Sciana", hosttest::EntGet(Held(text)).Text(1));
    EXPECT_EQ(1, Writes());
    EXPECT_FALSE(text.SetString("Sciana"));
    EXPECT_EQ(1, Writes());
}

TEST_F(TextTest, PolishTextsRoundTrip)
{
    EXPECT_TRUE(text.SetString("\x8c\x63iana \xbf\xf3\xb3ta")); // "Ściana żółta" in Windows-1250
    EXPECT_EQ("\x8c\x63iana \xbf\xf3\xb3ta", text.GetString());
    EXPECT_EQ(L"\u015aciana \u017c\u00f3\u0142ta", hosttest::EntGet(Held(text)).Text(1));
}

// A setter answers true and writes exactly once only when the value really changes. Style names
// are compared without regard to case, heights within a relative 1e-12, rotations modulo a whole
// turn and points within tolerance.
TEST_F(TextTest, SettersWriteOnlyARealChange)
{
    const struct
    {
        const char* what;
        std::function<bool()> set;
        bool writes;
    } cases[] = {
        {"style name in other letter case", [&] { return text.SetStyleName("OPIS"); }, false},
        {"height within 1e-12", [&] { return text.SetHeight(2.5 * (1 + 1e-12)); }, false},
        {"rotation by a whole turn", [&] { return text.SetRotation(2 * kPi); }, false},
        {"same generation flags", [&] { return text.SetGenerationFlags(0); }, false},
        {"same horizontal alignment", [&] { return text.SetHorizontalAlignment(1); }, false},
        {"same vertical alignment", [&] { return text.SetVerticalAlignment(1); }, false},
        {"insertion point within tolerance", [&] { return text.SetInsertionPoint(CSdsVector(1 + 1e-12, 2, 0)); },
         false},
        {"same alignment point", [&] { return text.SetAlignmentPoint(CSdsVector(1, 2, 0)); }, false},
        {"another style", [&] { return text.SetStyleName("Standard"); }, true},
        {"another height", [&] { return text.SetHeight(3.0); }, true},
        {"rotation 0.1", [&] { return text.SetRotation(0.1); }, true},
        {"generation flags", [&] { return text.SetGenerationFlags(2); }, true},
        {"horizontal alignment", [&] { return text.SetHorizontalAlignment(2); }, true},
        {"vertical alignment", [&] { return text.SetVerticalAlignment(3); }, true},
        {"insertion point", [&] { return text.SetInsertionPoint(CSdsVector(7, 8, 0)); }, true},
        {"alignment point", [&] { return text.SetAlignmentPoint(CSdsVector(7, 9, 0)); }, true},
    };
    for (const auto& c : cases)
    {
        // reset for each case, so Writes() counts that case's setter alone
        ClearCalls();
        EXPECT_EQ(c.writes, c.set()) << c.what;
        EXPECT_EQ(c.writes ? 1 : 0, Writes()) << c.what;
    }
    // the changed groups as the host stores them: 7 style, 40 height, 50 rotation, 71 generation
    // flags, 72 and 73 alignments, 10 and 11 points
    const hosttest::List list = hosttest::EntGet(Held(text));
    EXPECT_EQ(L"Standard", list.Text(7));
    EXPECT_EQ(3.0, list.Real(40));
    EXPECT_EQ(0.1, list.Real(50));
    EXPECT_EQ(2, list.Short(71));
    EXPECT_EQ(2, list.Short(72));
    EXPECT_EQ(3, list.Short(73));
    EXPECT_EQ((std::vector<double>{7, 8, 0}), list.Point(10));
    EXPECT_EQ((std::vector<double>{7, 9, 0}), list.Point(11));
}

TEST_F(TextTest, MoveLeavesAnUnsetAlignmentPointAlone)
{
    // a zero move answers false and writes nothing
    EXPECT_FALSE(left.Move(CSdsVector(0, 0, 0)));
    EXPECT_EQ(0, Writes()) << "a zero move touches nothing";

    // the insertion point goes from (5,5) to (6,7), and the unset alignment point stays zero
    EXPECT_TRUE(left.Move(CSdsVector(1, 2, 0)));
    EXPECT_TRUE(PointsEqual(CSdsVector(6, 7, 0), left.GetInsertionPoint()));
    EXPECT_TRUE(left.GetAlignmentPoint().IsZero());

    // the text has both points set, so both move, from (1,2) to (2,4)
    EXPECT_TRUE(text.Move(CSdsVector(1, 2, 0)));
    EXPECT_TRUE(PointsEqual(CSdsVector(2, 4, 0), text.GetInsertionPoint()));
    EXPECT_TRUE(PointsEqual(CSdsVector(2, 4, 0), text.GetAlignmentPoint()));
    EXPECT_FALSE(text.IsNearGripPoint(CSdsVector(2, 4, 0)));
}

TEST_F(TextTest, MissingGroupsRaiseError)
{
    // a LAYER record held as a text lacks every text group
    CSdsText wrong;
    // Every getter and setter raises SDS_ERROR, and no write happens. Move raises the same code.
    wrong.SetName(hosttest::TableRecord(L"LAYER", L"labels"));
    const std::function<void()> reads[] = {
        [&] { wrong.GetString(); },    [&] { wrong.GetHeight(); },      [&] { wrong.GetAlignmentPoint(); },
        [&] { wrong.SetString("x"); }, [&] { wrong.SetRotation(1.0); }, [&] { wrong.SetVerticalAlignment(1); },
    };
    for (const auto& read : reads)
        EXPECT_EQ(SDS_ERROR, RaisedCode(read));
    EXPECT_EQ(0, Writes());
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.Move(CSdsVector(1, 0, 0)); }));
}

TEST_F(TextTest, RefusalsRaiseTheHostCode)
{
    // the refused write is raised with the host's code, and the text is left as it was
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { text.SetString("other"); }));
    EXPECT_EQ("sciana", text.GetString());

    const Name before = Held(text);
    // a refused entmakex during Create raises, and the wrapper keeps the entity it already held
    hosttest::FailNext("sds_entmakex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] {
                  text.Create("new", CSdsVector(), CSdsVector(), 1.0, 0.0, "Standard", 0, 0, 0, "labels", 256);
              }));
    EXPECT_EQ(before, Held(text)) << "the wrapper keeps what it held";
}

TEST_F(TextTest, TextStyleRecord)
{
    CSdsTextStyle standard;
    // the lookup by "STANDARD" finds the record stored as "Standard"
    ASSERT_TRUE(FindTypedRecord("STANDARD", standard));
    EXPECT_EQ("Standard", standard.GetName());
    EXPECT_EQ(0.0, standard.GetHeight()) << "no fixed height";

    CSdsTextStyle style;
    // argument order, as the getters below read it back: name, font file, flags, height, width
    // factor, oblique angle, generation flags, last height, big font file
    style.Create("Etykiety", "simplex.shx", 0, 2.0, 0.8, 0.0, 0, 2.0, "");
    EXPECT_EQ("Etykiety", style.GetName());
    EXPECT_EQ("simplex.shx", style.GetFontFile());
    EXPECT_EQ("", style.GetBigFontFile());
    EXPECT_EQ(2.0, style.GetHeight());
    EXPECT_EQ(0.8, style.GetWidthFactor());
    EXPECT_EQ(2.0, style.GetLastHeight());
    EXPECT_EQ(0, style.GetFlags());
    EXPECT_EQ(0, style.GetGenerationFlags());
    // called after the style's own creation, so Writes() counts only the setters' writes
    KeepFixtureBlocks();
    ClearCalls();

    const struct
    {
        const char* what;
        std::function<bool()> set;
        bool writes;
    } cases[] = {
        {"font file in other letter case", [&] { return style.SetFontFile("SIMPLEX.SHX"); }, false},
        {"oblique angle by a whole turn", [&] { return style.SetObliqueAngle(2 * kPi); }, true},
        {"same height", [&] { return style.SetHeight(2.0); }, false},
        {"width factor", [&] { return style.SetWidthFactor(1.0); }, true},
        {"last height", [&] { return style.SetLastHeight(3.5); }, true},
        {"flags", [&] { return style.SetFlags(4); }, true},
        {"the same flags again", [&] { return style.SetStandardFlags(4); }, false},
        {"generation flags", [&] { return style.SetGenerationFlags(2); }, true},
        {"big font", [&] { return style.SetBigFontFile("bigfont.shx"); }, true},
    };
    for (const auto& c : cases)
    {
        ClearCalls();
        EXPECT_EQ(c.writes, c.set()) << c.what;
        EXPECT_EQ(c.writes ? 1 : 0, Writes()) << c.what;
    }
    EXPECT_NEAR(2 * kPi, style.GetObliqueAngle(), 1e-12);
    EXPECT_EQ(4, style.GetStandardFlags());
    EXPECT_EQ("bigfont.shx", style.GetBigFontFile());
}
} // namespace
