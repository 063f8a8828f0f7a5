// Hatch pattern lines read from their texts, and hatches made in the stand-in
// drawing: the list the host receives, item by item.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SdsHatch.h"
#include "WrapperFixture.h"

namespace
{
const double kPi = 3.141592653589793;

// Builds a vertex; the bulge defaults to 0, a straight segment.
CSdsPolylineVertex Vertex(double x, double y, double bulge = 0.0)
{
    CSdsPolylineVertex v;
    v.x = x;
    v.y = y;
    v.bulge = bulge;
    return v;
}

// A 4 by 4 square, counterclockwise from the origin, with no bulges.
const std::vector<CSdsPolylineVertex> kSquare = {Vertex(0, 0), Vertex(4, 0), Vertex(4, 4), Vertex(0, 4)};

// The group codes of the list in order, and the values of one code.
std::vector<int> Codes(const CSdsResBufOwner& list)
{
    std::vector<int> codes;
    for (const sds_resbuf* item = list.GetList(); item; item = item->rbnext)
        codes.push_back(item->restype);
    return codes;
}

std::vector<double> Reals(const CSdsResBufOwner& list, int code)
{
    // Reads every item of the code as rreal, so it suits only real-valued codes.
    std::vector<double> values;
    for (const sds_resbuf* item = list.GetList(); item; item = item->rbnext)
        if (item->restype == code)
            values.push_back(item->resval.rreal);
    return values;
}

int Count(const std::vector<int>& codes, int code)
{
    int n = 0;
    for (int c : codes)
        n += c == code;
    return n;
}

class HatchTest : public WrapperTest
{
};
} // namespace

TEST(ParseHatchPatternLine, TextsThatReadAndTextsThatDoNot)
{
    const struct
    {
        const char* text;
        bool reads;
        double angleDegrees, baseX, baseY, offsetX, offsetY;
        std::vector<double> dashes;
    } cases[] = {
        {"45,0,0,0,3.1750", true, 45, 0, 0, 0, 3.175, {}},
        {" 45 , 0 ,0, 0 , 3.1750 ", true, 45, 0, 0, 0, 3.175, {}},
        {"45,0,0,0,3.1750,1.5,-0.5", true, 45, 0, 0, 0, 3.175, {1.5, -0.5}},
        {"45,0,0,0,3.1750,", true, 45, 0, 0, 0, 3.175, {}}, // the empty piece after the last comma is no piece
        {"0,0.040,0.020,0,1,0,-1", true, 0, 0.04, 0.02, 0, 1, {0, -1}},
        {"45,0,0,0", false, 0, 0, 0, 0, 0, {}},
        {"45,0,0,0,x", false, 0, 0, 0, 0, 0, {}},
        {"45,0,,0,3", false, 0, 0, 0, 0, 0, {}},
        {"45,0,0,0,3.5abc", false, 0, 0, 0, 0, 0, {}},
        {"", false, 0, 0, 0, 0, 0, {}},
    };
    for (const auto& c : cases)
    {
        // Every field starts at 9, so a parse that fails after writing part of the line shows up
        // in the comparison below.
        CSdsHatchPatternLine line(9, 9, 9, 9, 9, {9});
        const CSdsHatchPatternLine before = line;
        ASSERT_EQ(ParseHatchPatternLine(c.text, line), c.reads) << c.text;
        if (!c.reads)
        {
            EXPECT_EQ(line, before) << c.text; // untouched
            continue;
        }
        // The angle is read in degrees and stored in radians, so it is compared with a tolerance.
        // The other fields must match exactly.
        EXPECT_NEAR(line.m_angle, c.angleDegrees * kPi / 180.0, 1e-15) << c.text;
        EXPECT_EQ(line.m_baseX, c.baseX) << c.text;
        EXPECT_EQ(line.m_baseY, c.baseY) << c.text;
        EXPECT_EQ(line.m_offsetX, c.offsetX) << c.text;
        EXPECT_EQ(line.m_offsetY, c.offsetY) << c.text;
        EXPECT_EQ(line.m_dashes, c.dashes) << c.text;
    }
}

TEST(HatchPatternLine, FormatEqualityAndClear)
{
    CSdsHatchPatternLine line;
    ASSERT_TRUE(ParseHatchPatternLine("45,0,0,0,3.1750", line));
    // Values print in their shortest form, so "3.1750" comes back as "3.175".
    EXPECT_EQ(line.Format(), "45, 0, 0, 0, 3.175");
    ASSERT_TRUE(ParseHatchPatternLine("0,0,0,0,5,12,-3", line));
    EXPECT_EQ(line.Format(), "0, 0, 0, 0, 5, 12, -3");

    CSdsHatchPatternLine other(line);
    EXPECT_EQ(other, line);
    other.m_dashes.push_back(1.0);
    EXPECT_NE(other, line);
    other.Clear();
    EXPECT_EQ(other, CSdsHatchPatternLine());

    double value = 0;
    // With true, whitespace around the number is allowed. With false, even a trailing space makes
    // the read fail.
    EXPECT_TRUE(ParseReal(" 2.5\t", true, value));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(ParseReal("2.5 ", false, value)); // what follows the number is not read
    EXPECT_EQ(DegreesToRadians(180.0), kPi);
    EXPECT_EQ(RadiansToDegrees(kPi), 180.0);
}

TEST_F(HatchTest, PatternHatchCarriesTurnedAndScaledLines)
{
    std::vector<CSdsPolylineVertex> boundary = kSquare;
    // One bulged segment is enough for the hatch to mark that the boundary has bulges (72 = 1).
    boundary[1].bulge = 0.5;
    CSdsHatchPatternLine line;
    ASSERT_TRUE(ParseHatchPatternLine("0,1,0,0,1,2,-1", line));
    CSdsHatch hatch;
    hatch.CreatePattern(boundary, true, "MOJ_WZOR", {line}, 1, kPi / 2, 2.0, 0, 0, 0, "0", 256);
    const CSdsResBufOwner list = hatch.EntGet();
    const std::vector<int> codes = Codes(list);

    // the header in its order, then a bulge after every vertex (the host's own
    // items and subclass markers aside)
    const std::vector<int> header = {0, 8, 62, 10, 2, 70, 71, 91, 92, 72, 73, 93};
    // Items the host adds itself (-1, 5, 330, 410, 100) are dropped, so only the hatch's own
    // sequence is compared.
    std::vector<int> afterHandle;
    for (int code : codes)
        if (code != -1 && code != 5 && code != 330 && code != 410 && code != 100)
            afterHandle.push_back(code);
    // After the header, the four vertices add 8 codes: a 10 and a 42 for each.
    ASSERT_GE(afterHandle.size(), header.size() + 8);
    EXPECT_EQ(std::vector<int>(afterHandle.begin(), afterHandle.begin() + header.size()), header);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(afterHandle[header.size() + 2 * i], 10);
        EXPECT_EQ(afterHandle[header.size() + 2 * i + 1], 42);
    }
    // 70 is 0 for this pattern fill; the solid hatch below gives 1.
    EXPECT_EQ(list.FindItem(70)->resval.rint, 0);
    EXPECT_EQ(list.FindItem(72)->resval.rint, 1); // a bulge somewhere
    EXPECT_EQ(list.FindItem(93)->resval.rlong, 4);
    // 78 counts the pattern lines (1) and 79 the dashes of that line (2).
    EXPECT_EQ(list.FindItem(78)->resval.rint, 1);
    EXPECT_EQ(list.FindItem(79)->resval.rint, 2);
    EXPECT_EQ(list.FindItem(10)->resval.rpoint[2], 1.0); // the elevation point

    EXPECT_NEAR(list.FindItem(53)->resval.rreal, kPi / 2, 1e-12);
    // base (1, 0) turned a quarter and doubled: (0, 2)
    EXPECT_NEAR(list.FindItem(43)->resval.rreal, 0.0, 1e-12);
    EXPECT_NEAR(list.FindItem(44)->resval.rreal, 2.0, 1e-12);
    // offset (0, 1) turned a quarter and doubled: (-2, 0)
    EXPECT_NEAR(list.FindItem(45)->resval.rreal, -2.0, 1e-12);
    EXPECT_NEAR(list.FindItem(46)->resval.rreal, 0.0, 1e-12);
    // The dashes 2 and -1 are scaled by 2 to give 4 and -2.
    EXPECT_EQ(Reals(list, 49), (std::vector<double>{4.0, -2.0}));
    EXPECT_EQ(list.FindItem(47)->resval.rreal, 0.001);
    // the seed point is the first vertex
    const sds_resbuf* seed = list.LastItem();
    ASSERT_EQ(seed->restype, 10);
    EXPECT_EQ(seed->resval.rpoint[0], 0.0);
}

// The list the host gets: the common groups under "AcDbEntity", the hatch's
// own under "AcDbHatch", as hosts of the other family read them.
TEST_F(HatchTest, TheMadeListMarksItsSubclasses)
{
    CSdsHatch hatch;
    hatch.CreateSolid(kSquare, true, 0, 1, "0", 3);
    const std::vector<std::string> lists = hosttest::TranscriptLines("entmake");
    ASSERT_EQ(1u, lists.size());
    // A find result of 0 means the transcript line starts with this text: the type, the entity
    // subclass, layer "0", colour 3, the hatch subclass, then the elevation point and "SOLID".
    EXPECT_EQ(0u, lists[0].find("(0 \"HATCH\")(100 \"AcDbEntity\")(8 \"0\")(62 3)(100 \"AcDbHatch\")(10 0,0,1)"
                                "(2 \"SOLID\")"))
        << lists[0];
}

TEST_F(HatchTest, SolidHatchCarriesBulgesOnlyWhereTheyAre)
{
    CSdsHatch hatch;
    hatch.CreateSolid(kSquare, true, 0, 0, "0", 3);
    const CSdsResBufOwner list = hatch.EntGet();
    const std::vector<int> codes = Codes(list);
    // No vertex has a bulge, so no 42 items are written and 72 is 0.
    EXPECT_EQ(Count(codes, 42), 0);
    EXPECT_EQ(list.FindItem(72)->resval.rint, 0);
    EXPECT_EQ(list.FindItem(70)->resval.rint, 1);
    EXPECT_EQ(list.FindItem(2)->resval.rstring, std::wstring(L"SOLID"));
    // A solid hatch carries 0.0 in code 47, where the pattern hatch above carried 0.001.
    EXPECT_EQ(list.FindItem(47)->resval.rreal, 0.0);
    EXPECT_EQ(list.FindItem(62)->resval.rint, 3);
}

TEST_F(HatchTest, EmptyBoundaryIsRefusedBeforeAnythingIsMade)
{
    // The count of live host blocks is taken first. An equal count afterwards shows the refusal
    // came before anything was allocated.
    const int before = sdshost_live_blocks();
    CSdsHatch hatch;
    EXPECT_EQ(RaisedCode([&] { hatch.CreateSolid({}, true, 0, 0, "0", 1); }), SDS_ERROR);
    EXPECT_EQ(RaisedCode([&] { hatch.CreatePattern({}, true, "X", {}, 1, 0, 1, 0, 0, 0, "0", 256); }), SDS_ERROR);
    EXPECT_TRUE(HoldsNothing(hatch));
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(HatchTest, MoveShiftsTheBoundaryAndAnswersWhetherItMoved)
{
    CSdsHatch hatch;
    hatch.CreateSolid(kSquare, true, 0, 0, "0", 1);
    ClearCalls();
    // A zero shift answers false but still writes the hatch once.
    EXPECT_FALSE(hatch.Move(CSdsVector(0, 0, 0)));
    EXPECT_EQ(Writes(), 1); // written back even so
    EXPECT_TRUE(hatch.Move(CSdsVector(1, 2, 0)));
    const CSdsResBufOwner list = hatch.EntGet();
    // the boundary vertices moved; the elevation point and the seed did not
    const sds_resbuf* elevation = list.FindNthItem(10, 0);
    const sds_resbuf* first = list.FindNthItem(10, 1);
    EXPECT_EQ(elevation->resval.rpoint[0], 0.0);
    EXPECT_EQ(first->resval.rpoint[0], 1.0);
    EXPECT_EQ(first->resval.rpoint[1], 2.0);
    // The seed point, the last item, keeps x = 0.
    EXPECT_EQ(list.LastItem()->resval.rpoint[0], 0.0);
}
