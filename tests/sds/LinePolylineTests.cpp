// Lines, polylines and the lineweight table against the stand-in host:
// creating, reading back, setters that write only a real change, moving,
// replacing vertices without losing the items that follow them, and the
// refusal of a polyline without vertices.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdsLine.h"
#include "SdsPolyline.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// Builds a vertex from its plane coordinates, bulge and widths; z is not set here, so it keeps
// whatever the vertex type starts it at.
CSdsPolylineVertex Vertex(double x, double y, double bulge = 0.0, double startWidth = 0.0, double endWidth = 0.0)
{
    CSdsPolylineVertex v;
    v.x = x;
    v.y = y;
    v.bulge = bulge;
    v.startWidth = startWidth;
    v.endWidth = endWidth;
    return v;
}

// Flattens vertices into rows in the order x, y, z, startWidth, endWidth, bulge, which puts the
// bulge last, unlike Vertex's arguments: Vertex(4, 0, 0.5) becomes {4, 0, 0, 0, 0, 0.5}.
std::vector<std::vector<double>> Rows(const std::vector<CSdsPolylineVertex>& vertices)
{
    std::vector<std::vector<double>> out;
    for (const CSdsPolylineVertex& v : vertices)
        out.push_back({v.x, v.y, v.z, v.startWidth, v.endWidth, v.bulge});
    return out;
}

class LineTest : public WrapperTest
{
protected:
    // Makes the layer and linetype that the line names before creating it, then clears the call
    // record, so Writes() in each test counts only what that test does.
    void SetUp() override
    {
        WrapperTest::SetUp();
        Make("0=LAYER 2=pomiary 62=2 6=Continuous");
        Make("0=LTYPE 2=DASHED 70=0");
        // The colour is written under group 62, and the three numbers after the linetype are
        // written as groups 48, 39 and 370, as the first test reads them back.
        line.Create(CSdsVector(0, 0, 0), CSdsVector(10, 0, 0), "pomiary", 1, "DASHED", 2.0, 0.5, 30);
        KeepFixtureBlocks();
        ClearCalls();
    }

    CSdsLine line;
};

TEST_F(LineTest, CreateWritesEveryPropertyAndThePoints)
{
    const hosttest::List list = hosttest::EntGet(Name(line.GetName()));
    EXPECT_EQ(L"LINE", list.Text(0));
    EXPECT_EQ(L"pomiary", list.Text(8));
    EXPECT_EQ(1, list.Short(62));
    EXPECT_EQ(L"DASHED", list.Text(6));
    EXPECT_EQ(30, list.Short(370));
    EXPECT_EQ(2.0, list.Real(48));
    EXPECT_EQ(0.5, list.Real(39));
    CSdsVector start, end;
    line.GetPoints(start, end);
    EXPECT_TRUE(PointsEqual(CSdsVector(0, 0, 0), start));
    EXPECT_TRUE(PointsEqual(CSdsVector(10, 0, 0), end));
}

TEST_F(LineTest, SetPointsWritesOnlyARealChange)
{
    // A start off by 1e-12 and an end off by 1e-11 (10 times 1 + 1e-12) are within the comparison
    // tolerance, so the call answers false and makes no write.
    EXPECT_FALSE(line.SetPoints(CSdsVector(1e-12, 0, 0), CSdsVector(10 * (1 + 1e-12), 0, 0)));
    EXPECT_EQ(0, Writes());
    // Only the end changes here, from (10, 0, 0) to (10, 1, 0), and that one change is one write.
    EXPECT_TRUE(line.SetPoints(CSdsVector(0, 0, 0), CSdsVector(10, 1, 0)));
    EXPECT_EQ(1, Writes());
    CSdsVector start, end;
    line.GetPoints(start, end);
    EXPECT_TRUE(PointsEqual(CSdsVector(10, 1, 0), end));
}

TEST_F(LineTest, MoveWritesEvenAZeroDisplacement)
{
    // The answer says whether the geometry changed, not whether a write happened: a zero move
    // answers false yet still writes once.
    EXPECT_FALSE(line.Move(CSdsVector(0, 0, 0)));
    EXPECT_EQ(1, Writes());
    // Both ends shift by (1, 2): (0, 0) becomes (1, 2) and (10, 0) becomes (11, 2).
    EXPECT_TRUE(line.Move(CSdsVector(1, 2, 0)));
    CSdsVector start, end;
    line.GetPoints(start, end);
    EXPECT_TRUE(PointsEqual(CSdsVector(1, 2, 0), start));
    EXPECT_TRUE(PointsEqual(CSdsVector(11, 2, 0), end));
}

TEST_F(LineTest, GripPointsAreTheEndsAndTheMiddle)
{
    // pick size 100 / 200 * 4 = 2: near means within 1 in each direction
    sdshost_set_sysvar_real("VIEWSIZE", 100.0);
    sdshost_set_sysvar_point("SCREENSIZE", 800, 200, 0);
    sdshost_set_sysvar_int("GRIPSIZE", 4);
    // The grips are (0, 0), (5, 0) and (10, 0); (5, -1) and (10, 1) lie exactly 1 away and still
    // count as near, while (2.5, 0) lies on the line but 2.5 from any grip and (11.5, 0) lies 1.5
    // past the end.
    const struct
    {
        CSdsVector point;
        bool isNear;
    } cases[] = {
        {CSdsVector(0.5, 0.5, 0), true}, {CSdsVector(5, -1, 0), true},   {CSdsVector(10, 1, 0), true},
        {CSdsVector(2.5, 0, 0), false},  {CSdsVector(5, 1.5, 0), false}, {CSdsVector(11.5, 0, 0), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.isNear, line.IsNearGripPoint(c.point)) << c.point.x << ", " << c.point.y;
}

TEST_F(LineTest, RefusalsRaiseTheHostCode)
{
    // The name is taken before the refused create, to show that a failed Create leaves the wrapper
    // on the line it already held.
    const Name held(line.GetName());
    hosttest::FailNext("sds_entmakex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT,
              RaisedCode([&] { line.Create(CSdsVector(), CSdsVector(1, 1, 0), "0", 256, "BYLAYER", 1.0, 0.0, -1); }));
    EXPECT_EQ(held, Name(line.GetName()));
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    // A refused write raises the host's code, and the points read back afterwards are the unmoved
    // ones, so the start is still the origin.
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { line.Move(CSdsVector(1, 0, 0)); }));
    CSdsVector start, end;
    line.GetPoints(start, end);
    EXPECT_TRUE(start.IsZero());

    CSdsLine wrong;
    // The name points at a layer record, not a line, so reading its points raises SDS_ERROR rather
    // than answering zeros.
    wrong.SetName(hosttest::TableRecord(L"LAYER", L"0"));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.GetPoints(start, end); }));
}

class PolylineTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // Three vertices, the second with bulge 0.5 and the third with widths 0.1 and 0.2; the 1
        // after the list becomes group 70, which the round-trip test reads as closed.
        outline.Create({Vertex(0, 0), Vertex(4, 0, 0.5), Vertex(4, 3, 0, 0.1, 0.2)}, 1, "0", 256, "BYLAYER", 1.0, 0.0,
                       -1);
        KeepFixtureBlocks();
        ClearCalls();
    }

    CSdsPolyline outline;
};

TEST_F(PolylineTest, VerticesRoundTrip)
{
    // The vector starts with a stale vertex, so the three expected rows show that GetVertices
    // replaces the contents rather than appending to them.
    std::vector<CSdsPolylineVertex> vertices = {Vertex(9, 9)};
    outline.GetVertices(vertices);
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0, 0, 0}, {4, 0, 0, 0, 0, 0.5}, {4, 3, 0, 0.1, 0.2, 0}}),
              Rows(vertices));
    EXPECT_EQ(3, outline.GetVertexCount());
    EXPECT_TRUE(outline.IsClosed());
    EXPECT_FALSE(outline.IsNearGripPoint(CSdsVector(0, 0, 0)));
    const hosttest::List list = hosttest::EntGet(Name(outline.GetName()));
    EXPECT_EQ(L"LWPOLYLINE", list.Text(0));
    // Group 90 carries the vertex count and group 70 the closed flag.
    EXPECT_EQ(3, list.Long(90));
    EXPECT_EQ(1, list.Short(70));
}

// The list the host gets marks the common groups and the polyline's own with
// their subclasses, as hosts of the other family read them.
TEST_F(PolylineTest, TheMadeListMarksItsSubclasses)
{
    CSdsPolyline path;
    // An open path (flag 0) with colour 3 and lineweight 18, so the made list can be checked group
    // by group.
    path.Create({Vertex(1, 2), Vertex(5, 2)}, 0, "0", 3, "BYLAYER", 1.5, 0.25, 18);
    KeepFixtureBlocks();
    const std::vector<std::string> lists = hosttest::TranscriptLines("entmake");
    ASSERT_EQ(1u, lists.size());
    // A find answering 0 means the list starts with this text: the entity groups under the first
    // subclass marker, then the polyline's count, flag and thickness, then each vertex as its
    // point followed by its two widths and bulge.
    EXPECT_EQ(0u, lists[0].find("(0 \"LWPOLYLINE\")(100 \"AcDbEntity\")(8 \"0\")(62 3)(6 \"BYLAYER\")(370 18)"
                                "(48 1.5)(100 \"AcDbPolyline\")(90 2)(70 0)(39 0.25)(10 1,2,0)(40 0)(41 0)(42 0)"))
        << lists[0];
}

TEST_F(PolylineTest, ReadingStopsAtTheFirstIncompleteVertex)
{
    // the host completes every polyline vertex, so an xrecord carries the damaged list
    CSdsPolyline damaged;
    // The first vertex has a point, both widths and a bulge; the second has no 42, so it is
    // incomplete and the read returns only the first.
    damaged.SetName(Make("0=XRECORD 10=0,0 40=0.1 41=0.2 42=0.5 10=1,1 40=0 41=0"));
    KeepFixtureBlocks();
    ASSERT_FALSE(HoldsNothing(damaged));
    std::vector<CSdsPolylineVertex> vertices;
    damaged.GetVertices(vertices);
    EXPECT_EQ((std::vector<std::vector<double>>{{0, 0, 0, 0.1, 0.2, 0.5}}), Rows(vertices));

    CSdsPolyline none;
    none.SetName(hosttest::TableRecord(L"LAYER", L"0"));
    // Preloaded with two vertices to show that a name without vertex groups empties the vector,
    // while counting its vertices raises instead of answering 0.
    vertices.assign(2, Vertex(1, 1));
    none.GetVertices(vertices);
    EXPECT_TRUE(vertices.empty());
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { none.GetVertexCount(); }));
}

TEST_F(PolylineTest, AnyFlagBitMeansClosed)
{
    const struct
    {
        const char* flags;
        bool closed;
    } cases[] = {{"0", false}, {"1", true}, {"128", true}, {"129", true}};
    for (const auto& c : cases)
    {
        const std::string spec = std::string("0=LWPOLYLINE 70=") + c.flags + " 10=0,0 10=1,0";
        CSdsPolyline polyline;
        polyline.SetName(Make(spec.c_str()));
        EXPECT_EQ(c.closed, polyline.IsClosed()) << c.flags;
    }
    KeepFixtureBlocks();
}

TEST_F(PolylineTest, APolylineWithoutVerticesIsRefusedBeforeAnythingIsBuilt)
{
    // The object count, the wrapper's empty state and the call counts together show that the empty
    // list is refused before any list is built or any entity is made.
    const int objects = sdshost_object_count();
    CSdsPolyline empty;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { empty.Create({}, 0, "0", 256, "BYLAYER", 1.0, 0.0, -1); }));
    EXPECT_EQ(objects, sdshost_object_count());
    EXPECT_TRUE(HoldsNothing(empty));
    EXPECT_EQ(0, Calls("sds_buildlist") + Calls("sds_entmakex"));

    // On an existing polyline the empty list raises too, makes no write and leaves its three
    // vertices.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { outline.SetVertices({}); }));
    EXPECT_EQ(0, Writes());
    EXPECT_EQ(3, outline.GetVertexCount());
}

TEST_F(PolylineTest, SetVerticesKeepsWhatFollowsTheVertices)
{
    // an extrusion after the vertices, and an extension dictionary
    CSdsPolyline tilted;
    // Group 210 follows the vertex groups, so replacing the vertices must put the new ones in
    // without dropping what comes after.
    tilted.SetName(Make("0=LWPOLYLINE 70=0 10=0,0 10=1,0 10=1,1 210=0,0,-1"));
    KeepFixtureBlocks();
    ASSERT_EQ((std::vector<double>{0, 0, -1}), hosttest::EntGet(Name(tilted.GetName())).Point(210));

    EXPECT_TRUE(tilted.SetVertices({Vertex(5, 5, 1.0), Vertex(6, 5)}));
    std::vector<CSdsPolylineVertex> vertices;
    tilted.GetVertices(vertices);
    EXPECT_EQ((std::vector<std::vector<double>>{{5, 5, 0, 0, 0, 1.0}, {6, 5, 0, 0, 0, 0}}), Rows(vertices));
    EXPECT_EQ(2, tilted.GetVertexCount());
    const hosttest::List list = hosttest::EntGet(Name(tilted.GetName()));
    EXPECT_EQ((std::vector<double>{0, 0, -1}), list.Point(210)) << "the extrusion survives";
    EXPECT_EQ(2, list.Count(10));
    // The flag word stays 0 from the made list, so the path is still open.
    EXPECT_FALSE(tilted.IsClosed());
}

TEST_F(PolylineTest, MoveShiftsEveryVertex)
{
    EXPECT_FALSE(outline.Move(CSdsVector()));
    EXPECT_EQ(1, Writes()) << "a zero move still writes";
    // Every vertex shifts by (1, 1), (4, 3) becoming (5, 4), while the bulge and widths stay with
    // their vertex.
    EXPECT_TRUE(outline.Move(CSdsVector(1, 1, 0)));
    std::vector<CSdsPolylineVertex> vertices;
    outline.GetVertices(vertices);
    EXPECT_EQ((std::vector<std::vector<double>>{{1, 1, 0, 0, 0, 0}, {5, 1, 0, 0, 0, 0.5}, {5, 4, 0, 0.1, 0.2, 0}}),
              Rows(vertices));
}

TEST(Lineweights, TheStandardTable)
{
    // The table holds 24 ascending values from 0 to 211; the address check shows that each call
    // hands back the same object.
    const std::vector<int>& table = GetStandardLineweights();
    EXPECT_EQ((std::vector<int>{0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211}),
              table);
    EXPECT_EQ(&table, &GetStandardLineweights());
}
} // namespace
