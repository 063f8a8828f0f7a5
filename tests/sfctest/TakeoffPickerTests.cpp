// The figure pickers against the stand-in host: scripted picks, ENTER and
// Esc; what the user saw (prompts, echoes, messages) is read from the host's
// transcript and what stayed behind from its drawing.
#include "TakeoffPickers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsException.h"
#include "sds.h"

namespace
{
// Expected message texts as UTF-8 bytes. They are compared after Box adds the host's title prefix.
const char* const kZeroArea = "Wskazany obszar ma zerow\xC4\x85 powierzchni\xC4\x99!";
const char* const kCrossing = "Obszar \xC5\xBA"
                              "le zdefiniowany! Kraw\xC4\x99"
                              "dzie obszaru przecinaj\xC4\x85 si\xC4\x99.";

// One scripted answer: a point, ENTER or Esc. x and y are read only for a point.
struct Pick
{
    enum Kind
    {
        Point,
        Enter,
        Esc
    } kind;
    double x = 0, y = 0;
};
// Shorthand for a point pick at z = 0.
Pick P(double x, double y)
{
    return {Pick::Point, x, y};
}
const Pick kEnter{Pick::Enter};
const Pick kEsc{Pick::Esc};

// Outlines of the triangle and the closed area go on the settings layer. The marker size applies
// to the closed-area picker's start marker.
class PickerTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        // Called here as well as between the cases of a test, so every run starts with an empty
        // drawing and transcript.
        Fresh();
        m_settings.outlineLayer = "przedmiar_pow_plus";
        m_settings.markerSize = 0.25;
    }

    // A new drawing and transcript; a refusal's message box is answered.
    static void Fresh()
    {
        hosttest::FreshDrawing();
        sdshost_clear_transcript();
        sdshost_queue_messagebox_answer(IDOK);
    }

    // Answers are queued in pick order. Once the queue is empty, the next prompt ends as Esc (see
    // the closed-area marker test).
    static void Queue(const std::vector<Pick>& picks)
    {
        for (const Pick& p : picks)
        {
            if (p.kind == Pick::Point)
                sdshost_queue_point(p.x, p.y, 0.0);
            else if (p.kind == Pick::Enter)
                sdshost_queue_enter();
            else
                sdshost_queue_cancel();
        }
    }

    // The texts of the prompts in order (each starts a new line).
    static std::vector<std::string> Prompts()
    {
        std::vector<std::string> out;
        const std::string all = hosttest::Transcript();
        const std::string tag = "[prompt] \n";
        // pos + 1 resumes the search after the tag just read, so each prompt is taken once.
        for (size_t pos = all.find(tag); pos != std::string::npos; pos = all.find(tag, pos + 1))
        {
            const size_t start = pos + tag.size();
            std::string line = all.substr(start, all.find('\n', start) - start);
            // The host appends " {base x,y,z}" to a prompt that has a base point. Cutting it off
            // lets the rectangle's second prompt compare with its plain text.
            const size_t base = line.find(" {base");
            out.push_back(base == std::string::npos ? line : line.substr(0, base));
        }
        return out;
    }
    static std::vector<std::string> Echoes() { return hosttest::TranscriptLines("printf"); }
    // The part after the last " -> " is the box's answer and is dropped, leaving the title and
    // text.
    static std::vector<std::string> Messages()
    {
        std::vector<std::string> out;
        for (const std::string& line : hosttest::TranscriptLines("messagebox"))
            out.push_back(line.substr(0, line.rfind(" -> ")));
        return out;
    }
    // Message lines carry the host's title, "IntelliCAD", a bar, then the text.
    static std::string Box(const char* text) { return std::string("IntelliCAD | ") + text; }

    // The one object left in the drawing, or a null name.
    static hosttest::Name OnlyObject()
    {
        // Null unless exactly one entity is live. The scan goes from the newest object down,
        // skipping erased ones, and returns the first LWPOLYLINE. A single live entity of another
        // type also gives null.
        if (sdshost_live_entity_count() != 1)
            return hosttest::Name();
        for (int i = sdshost_object_count() - 1; i >= 0; --i)
        {
            hosttest::Name n;
            sdshost_object_at(i, n);
            if (!sdshost_is_erased(n) && hosttest::EntGet(n).Text(0) == L"LWPOLYLINE")
                return n;
        }
        return hosttest::Name();
    }

    // The group-10 points in stored order, with z dropped.
    static std::vector<std::pair<double, double>> Vertices(const hosttest::Name& outline)
    {
        std::vector<std::pair<double, double>> out;
        const hosttest::List list = hosttest::EntGet(outline);
        for (int i = 0; i < list.Count(10); ++i)
        {
            const std::vector<double> p = list.Point(10, i);
            out.emplace_back(p[0], p[1]);
        }
        return out;
    }

    CPickSettings m_settings;
    CSdsPolyline m_outline;
    CSdsEntity m_spare;
};

// ---- Rectangle ----------------------------------------------------------

TEST_F(PickerTest, RectangleLeavesItsOutlineOnLayerZero)
{
    // Corners (1,2) and (4,6) give width 4 - 1 = 3 and height 6 - 2 = 4. Each pick is echoed with
    // six decimals.
    Queue({P(1, 2), P(4, 6)});
    double width = 0, height = 0;
    CSdsVector first, second;
    ASSERT_EQ(SDS_OK, PickRectangleFigure(width, height, m_outline, m_spare, first, second));
    EXPECT_EQ(3.0, width);
    EXPECT_EQ(4.0, height);
    EXPECT_EQ(1.0, first.x);
    EXPECT_EQ(6.0, second.y);
    EXPECT_EQ((std::vector<std::string>{"Podaj pierwszy naro\xC5\xBCnik:", "Podaj drugi naro\xC5\xBCnik:"}), Prompts());
    EXPECT_EQ((std::vector<std::string>{"(1.000000, 2.000000)", "(4.000000, 6.000000)"}), Echoes());
    // The second corner is asked from the first.
    EXPECT_NE(std::string::npos, hosttest::Transcript().find("{base 1,2,0}"));
    const hosttest::Name outline = OnlyObject();
    ASSERT_FALSE(outline.IsNull());
    // The closed outline is returned to the caller and left on layer "0", not on the settings
    // layer, since the rectangle picker takes no settings. Its corners run (1,2), (1,6), (4,6),
    // (4,2).
    EXPECT_TRUE(hosttest::Name(m_outline.GetName()) == outline);
    const hosttest::List list = hosttest::EntGet(outline);
    EXPECT_EQ(L"0", list.Text(8));
    EXPECT_EQ(1, list.Short(70));
    EXPECT_EQ((std::vector<std::pair<double, double>>{{1, 2}, {1, 6}, {4, 6}, {4, 2}}), Vertices(outline));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PickerTest, RectangleWithoutAreaIsRefusedAndErased)
{
    // A width of exactly 0, a width of 0.0009, a height of 0.0005, and the same point twice are
    // all refused as having no area. The outline is erased again.
    const std::vector<std::vector<Pick>> cases = {
        {P(1, 2), P(1, 6)}, {P(1, 2), P(1.0009, 6)}, {P(1, 2), P(5, 2.0005)}, {P(3, 3), P(3, 3)}};
    for (const auto& picks : cases)
    {
        Fresh();
        Queue(picks);
        double width = 0, height = 0;
        CSdsVector first, second;
        CSdsPolyline outline;
        EXPECT_EQ(SDS_CANCEL, PickRectangleFigure(width, height, outline, m_spare, first, second));
        EXPECT_EQ(std::vector<std::string>{Box(kZeroArea)}, Messages());
        EXPECT_EQ(0, sdshost_live_entity_count());
    }
}

TEST_F(PickerTest, RectangleEndsQuietlyAtAnyPrompt)
{
    // Esc or ENTER at either prompt returns SDS_CANCEL with no message and nothing drawn, and
    // every queued answer has been consumed.
    const std::vector<std::vector<Pick>> cases = {{kEsc}, {P(1, 1), kEsc}, {kEnter}, {P(1, 1), kEnter}};
    for (const auto& picks : cases)
    {
        Fresh();
        Queue(picks);
        double width = -1, height = -1;
        CSdsVector first, second;
        CSdsPolyline outline;
        EXPECT_EQ(SDS_CANCEL, PickRectangleFigure(width, height, outline, m_spare, first, second));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(0, sdshost_live_entity_count());
        EXPECT_EQ(0, sdshost_pending_input());
    }
}

// ---- Triangle -----------------------------------------------------------

TEST_F(PickerTest, TriangleMeasuresItsSidesAndKeepsNoRubberLine)
{
    // Points (0,0), (3,0), (3,4) give a = 3 (first to second), b = 4 (second to third) and c = 5
    // (third back to first).
    Queue({P(0, 0), P(3, 0), P(3, 4)});
    double a = 0, b = 0, c = 0;
    CSdsVector first, second, third;
    ASSERT_EQ(SDS_OK, PickTriangleFigure(m_settings, a, b, c, m_outline, m_spare, first, second, third));
    EXPECT_EQ(3.0, a);
    EXPECT_EQ(4.0, b);
    EXPECT_EQ(5.0, c);
    EXPECT_EQ((std::vector<std::string>{"Podaj pierwszy wierzcho\xC5\x82"
                                        "ek:",
                                        "Podaj drugi wierzcho\xC5\x82"
                                        "ek:",
                                        "Podaj trzeci wierzcho\xC5\x82"
                                        "ek:"}),
              Prompts());
    EXPECT_EQ(3u, Echoes().size());
    const hosttest::Name outline = OnlyObject();
    ASSERT_FALSE(outline.IsNull());
    // Unlike the rectangle, the outline goes on the settings layer, with the three picked vertices
    // in order.
    EXPECT_EQ(L"przedmiar_pow_plus", hosttest::EntGet(outline).Text(8));
    EXPECT_EQ((std::vector<std::pair<double, double>>{{0, 0}, {3, 0}, {3, 4}}), Vertices(outline));
}

TEST_F(PickerTest, TriangleWithoutAreaIsRefused)
{
    struct Case
    {
        const char* name;
        double scale;
        std::vector<Pick> picks;
    };
    // The 3-4-5 triangle passes at scale 1 but is refused at scale 0.01, so the scale factor is
    // part of the zero-area check.
    const std::vector<Case> cases = {
        {"collinear", 1.0, {P(0, 0), P(1, 1), P(3, 3)}},
        // Rounding makes the plain Heron product negative for these.
        {"nearly collinear", 1.0, {P(0, 0), P(0.1, 0.3), P(0.7, 2.1)}},
        {"3-4-5 at scale 0.01", 0.01, {P(0, 0), P(3, 0), P(3, 4)}},
        {"one point three times", 1.0, {P(2, 2), P(2, 2), P(2, 2)}},
    };
    for (const Case& c : cases)
    {
        Fresh();
        Queue(c.picks);
        CPickSettings settings = m_settings;
        settings.scaleFactor = c.scale;
        double a = 0, b = 0, s = 0;
        CSdsVector first, second, third;
        CSdsPolyline outline;
        EXPECT_EQ(SDS_CANCEL, PickTriangleFigure(settings, a, b, s, outline, m_spare, first, second, third)) << c.name;
        EXPECT_EQ(std::vector<std::string>{Box(kZeroArea)}, Messages()) << c.name;
        EXPECT_EQ(0, sdshost_live_entity_count()) << c.name;
    }
}

TEST_F(PickerTest, TriangleEndsQuietlyAtAnyPrompt)
{
    // ENTER at the third prompt ends the command just as Esc does.
    const std::vector<std::vector<Pick>> cases = {
        {kEsc}, {P(0, 0), kEsc}, {P(0, 0), P(1, 0), kEsc}, {P(0, 0), P(1, 0), kEnter}};
    for (const auto& picks : cases)
    {
        Fresh();
        Queue(picks);
        double a = 0, b = 0, c = 0;
        CSdsVector first, second, third;
        CSdsPolyline outline;
        EXPECT_EQ(SDS_CANCEL, PickTriangleFigure(m_settings, a, b, c, outline, m_spare, first, second, third));
        EXPECT_TRUE(Messages().empty());
        EXPECT_EQ(0, sdshost_live_entity_count());
    }
}

// ---- Closed area --------------------------------------------------------

struct Room
{
    const char* name;
    std::vector<std::pair<double, double>> outline;
    double area;
};

std::vector<Room> Rooms()
{
    return {
        {"rectangle", {{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 16.0},
        {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 3.0},
        {"T", {{0, 3}, {0, 4}, {3, 4}, {3, 3}, {2, 3}, {2, 0}, {1, 0}, {1, 3}}, 6.0},
        {"U", {{0, 5}, {2, 5}, {2, 3}, {3, 3}, {3, 5}, {5, 5}, {5, 0}, {0, 0}}, 23.0},
    };
}

// Every room from every start in both directions, ended with ENTER, with the
// first point picked again, and with one point clicked twice.
TEST_F(PickerTest, ClosedAreaMeasuresRoomsHoweverPicked)
{
    for (const Room& room : Rooms())
    {
        const size_t n = room.outline.size();
        for (size_t start = 0; start < n; ++start)
        {
            for (int reverse = 0; reverse < 2; ++reverse)
            {
                for (int ending = 0; ending < 3; ++ending)
                {
                    std::vector<Pick> picks;
                    for (size_t i = 0; i < n; ++i)
                    {
                        // Reversed, the index runs backwards from start. With start 0 and n = 4
                        // the order is 0, 3, 2, 1.
                        const auto& p = room.outline[reverse ? (start + n - i) % n : (start + i) % n];
                        picks.push_back(P(p.first, p.second));
                        // Ending 2 picks the second point twice in a row.
                        if (ending == 2 && i == 1)
                            picks.push_back(P(p.first, p.second));
                    }
                    // Ending 1 picks the first point again before ENTER.
                    if (ending == 1)
                        picks.push_back(picks.front());
                    picks.push_back(kEnter);
                    const std::string where = std::string(room.name) + " start " + std::to_string(start) +
                                              (reverse ? " reversed" : "") + " ending " + std::to_string(ending);

                    Fresh();
                    Queue(picks);
                    CSdsPolyline outline;
                    std::vector<CSdsVector> points;
                    std::vector<double> lengths;
                    CSdsVector current;
                    double area = 0;
                    ASSERT_EQ(SDS_OK,
                              PickClosedAreaFigure(m_settings, outline, m_spare, points, current, lengths, area))
                        << where;
                    EXPECT_EQ(room.area, area) << where;
                    EXPECT_TRUE(Messages().empty()) << where;

                    // The list ends with the first point again, once, and the
                    // lengths with the closing edge; their sum is the perimeter.
                    ASSERT_EQ(picks.size(), points.size() + (ending == 1 ? 1u : 0u)) << where;
                    EXPECT_FALSE(points.front().DiffersFrom(points.back())) << where;
                    EXPECT_TRUE(points[points.size() - 2].DiffersFrom(points.back())) << where;
                    // One length per edge, closing edge included. For ending 2 the repeated point
                    // stays in the list, so one length is zero and the perimeter still matches.
                    EXPECT_EQ(points.size() - 1, lengths.size()) << where;
                    double perimeter = 0;
                    for (double l : lengths)
                        perimeter += l;
                    double expected = 0;
                    for (size_t i = 0; i < n; ++i)
                    {
                        const auto& p = room.outline[i];
                        const auto& q = room.outline[(i + 1) % n];
                        expected += std::hypot(q.first - p.first, q.second - p.second);
                    }
                    EXPECT_NEAR(expected, perimeter, 1e-12) << where;
                    // current is the last point picked before ENTER. For ending 1 that is the
                    // first point picked again.
                    const CSdsVector last(picks[picks.size() - 2].x, picks[picks.size() - 2].y, 0);
                    EXPECT_FALSE(current.DiffersFrom(last)) << where;

                    // Only the outline stays: no marker, no rubber line.
                    const hosttest::Name left = OnlyObject();
                    ASSERT_FALSE(left.IsNull()) << where;
                    EXPECT_EQ(L"przedmiar_pow_plus", hosttest::EntGet(left).Text(8)) << where;
                    // The outline is closed (70 = 1) and on the settings layer.
                    EXPECT_EQ(1, hosttest::EntGet(left).Short(70)) << where;
                }
            }
        }
    }
}

TEST_F(PickerTest, ClosedAreaDrawsMarkerAndRubberLinesWhilePicking)
{
    // Three points, then the empty queue answers the fourth prompt as Esc.
    Queue({P(10, 10), P(14, 10), P(14, 13)});
    CSdsPolyline outline;
    std::vector<CSdsVector> points;
    std::vector<double> lengths;
    CSdsVector current;
    double area = 0;
    // The queue runs out: Esc at the fourth point.
    EXPECT_EQ(SDS_CANCEL, PickClosedAreaFigure(m_settings, outline, m_spare, points, current, lengths, area));
    EXPECT_EQ(0, sdshost_live_entity_count());
    // Marker square of colour 1 around the first point and two rubber lines
    // were made on layer 0, and all of them were erased again.
    int lines = 0, markers = 0;
    // sdshost_object_at also lists erased objects, so the temporary entities are still counted
    // after they were erased.
    for (int i = 0; i < sdshost_object_count(); ++i)
    {
        hosttest::Name n;
        sdshost_object_at(i, n);
        const std::string text = sdshost_describe(n);
        if (text.find("\"LINE\"") != std::string::npos)
            ++lines;
        if (text.find("\"LWPOLYLINE\"") != std::string::npos && text.find("(62 1)") != std::string::npos)
            ++markers;
    }
    // Two rubber lines for three points, and one marker polyline of colour 1.
    EXPECT_EQ(2, lines);
    EXPECT_EQ(1, markers);
    EXPECT_EQ(std::vector<std::string>(
                  {"Podaj pierwszy punkt obszaru:", "Podaj nast\xC4\x99pny punkt obszaru lub naci\xC5\x9Bnij <ENTER>:",
                   "Podaj nast\xC4\x99pny punkt obszaru lub naci\xC5\x9Bnij <ENTER>:",
                   "Podaj nast\xC4\x99pny punkt obszaru lub naci\xC5\x9Bnij <ENTER>:"}),
              Prompts());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(PickerTest, ClosedAreaRefusals)
{
    struct Case
    {
        const char* name;
        std::vector<Pick> picks;
        const char* message;
    };
    // "tiny" has an area of 0.01 × 0.01 = 0.0001 and is refused. In the figure eight, edges
    // (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1). The last crossing case passes through (2,2)
    // twice. The Esc cases end with no message.
    const std::vector<Case> cases = {
        {"two points", {P(0, 0), P(4, 0), kEnter}, kZeroArea},
        {"one point", {P(0, 0), kEnter}, kZeroArea},
        {"collinear", {P(0, 0), P(1, 1), P(3, 3), kEnter}, kZeroArea},
        {"tiny", {P(0, 0), P(0.01, 0), P(0.01, 0.01), P(0, 0.01), kEnter}, kZeroArea},
        {"figure eight", {P(0, 0), P(2, 2), P(2, 0), P(0, 2), kEnter}, kCrossing},
        {"crossing through a point picked twice",
         {P(0, 0), P(2, 2), P(4, 4), P(4, 0), P(2, 2), P(0, 4), kEnter},
         kCrossing},
        {"Esc after three points", {P(0, 0), P(4, 0), P(4, 4), kEsc}, nullptr},
        {"Esc at the first point", {kEsc}, nullptr},
    };
    for (const Case& c : cases)
    {
        Fresh();
        Queue(c.picks);
        CSdsPolyline outline;
        std::vector<CSdsVector> points;
        std::vector<double> lengths;
        CSdsVector current;
        double area = 0;
        EXPECT_EQ(SDS_CANCEL, PickClosedAreaFigure(m_settings, outline, m_spare, points, current, lengths, area))
            << c.name;
        if (c.message)
            EXPECT_EQ(std::vector<std::string>{Box(c.message)}, Messages()) << c.name;
        else
            EXPECT_TRUE(Messages().empty()) << c.name;
        EXPECT_EQ(0, sdshost_live_entity_count()) << c.name;
    }
}

// A host failure while the outline is made passes to the caller, and the
// marker and rubber lines still go.
TEST_F(PickerTest, ClosedAreaHostFailureLeavesNoTemporaries)
{
    Queue({P(0, 0), P(4, 0), P(4, 4), kEnter});
    CSdsPolyline outline;
    std::vector<CSdsVector> points;
    std::vector<double> lengths;
    CSdsVector current;
    double area = 0;
    // The first three entity makes succeed and the fourth fails.
    sdshost_fail_next("sds_entmakex", SDS_OK);
    sdshost_fail_next("sds_entmakex", SDS_OK);
    sdshost_fail_next("sds_entmakex", SDS_OK);
    sdshost_fail_next("sds_entmakex", SDS_ERROR);
    // The failure is raised to the caller, and no marker, rubber line or outline stays live.
    EXPECT_NE(0,
              RaisedCode([&] { PickClosedAreaFigure(m_settings, outline, m_spare, points, current, lengths, area); }));
    EXPECT_EQ(0, sdshost_live_entity_count());
}
} // namespace
