/*
 * Prompts on the host's command line for the points of a rectangle, triangle, closed area, open
 * path or single segment, and echoes each point as it is picked. While the user picks,
 * CTemporaryEntities holds the rubber lines and the first-point marker, and erases them before any
 * checks run. The rectangle and triangle draw their outline first and then check it; a failed
 * check goes through Refuse, which erases the outline again. The area, path and segment pickers
 * check the points first and draw their outline only on success.
 */
#include "TakeoffPickers.h"

#include <cmath>

#include "Geometry.h"
#include "PutBack.h"
#include "SdsApp.h"
#include "SdsException.h"
#include "SdsInput.h"
#include "SdsLine.h"
#include "res/resource.h"

namespace
{
// The smallest width, height or area that is accepted; a rectangle 0.0005 wide is refused.
const double kZeroArea = 0.001;

// The leading newline puts the prompt on a line of its own after earlier command-line output.
std::string Prompt(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return "\n" + text;
}

void Echo(const CSdsVector& point)
{
    PrintMessage("(%f, %f)", point.x, point.y);
}

void ShowMessage(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    ShowMessageBox("%s", text.c_str());
}

CSdsPolylineVertex Vertex(double x, double y)
{
    CSdsPolylineVertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The 1 passed here, against the 0 in DrawOpenOutline, is the only thing that sets a closed
// outline apart from an open one.
void DrawOutline(CSdsPolyline& outline, const std::vector<CSdsPolylineVertex>& vertices, const std::string& layer,
                 int color)
{
    outline.Create(vertices, 1, layer.c_str(), color, "BYLAYER", 1.0, 0.0, -1);
}

// Only x and y are used, so z is ignored: (0,0,7) to (3,4,0) gives 5.
double Distance(const CSdsVector& a, const CSdsVector& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Temporary lines and marks of a pick; whatever is still drawn goes when the
// pick ends, also when a host failure passes through.
class CTemporaryEntities
{
public:
    // The destructor catches the exceptions itself, because a throw from a destructor that runs
    // during unwinding would end the program.
    ~CTemporaryEntities()
    {
        try
        {
            EraseAll();
        }
        catch (CPutBackRefusedException* e)
        {
            // on the way out with a failure or a cancel: the command's end
            // tells what stayed
            NoteLeftBehind(e->GetLeft());
            e->Delete();
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
    }
    // Lines go on layer "0" with colour 256. The returned reference is good only until the next
    // AddLine, because the vector may move its elements when it grows.
    CSdsLine& AddLine(const CSdsVector& from, const CSdsVector& to)
    {
        m_lines.emplace_back();
        m_lines.back().Create(from, to, "0", 256, "BYLAYER", 1.0, 0.0, -1);
        return m_lines.back();
    }
    CSdsPolyline& Marker() { return m_marker; }
    // Each line is popped as soon as it has been tried and the marker is reset, so a later call,
    // such as the one in the destructor, does not try them again. Failures are collected and
    // raised once, after every entity has been tried.
    void EraseAll()
    {
        // each is tried, whatever became of the one before; what stays is
        // named for the user
        CPutBackLeft left;
        const auto erase = [&left](const CSdsEntity& helper) {
            if (!EraseIfPresent(helper.GetName()))
                left.NotRemoved(NameForUser("LINE", helper.GetHandle(), ""));
        };
        while (!m_lines.empty())
        {
            erase(m_lines.back());
            m_lines.pop_back();
        }
        erase(m_marker);
        m_marker.Reset();
        if (!left.IsEmpty())
            left.Raise(SDS_ERROR);
    }

private:
    std::vector<CSdsLine> m_lines;
    CSdsPolyline m_marker;
};

// Refuses the drawn outline with the message.
int Refuse(CSdsPolyline& outline, UINT message)
{
    // If the outline cannot be erased, SDS_ERROR is thrown instead of returning a cancel, because
    // a cancel would claim that nothing was left in the drawing.
    ShowMessage(message);
    if (!EraseIfPresent(outline.GetName()))
        CSdsException::Throw(SDS_ERROR);
    outline.Reset();
    return SDS_CANCEL;
}
} // namespace

// With corners (0,0) and (2,3), the outline runs (0,0), (0,3), (2,3), (2,0), and width is 2 and
// height is 3.
int PickRectangleFigure(double& width, double& height, CSdsPolyline& outline, CSdsEntity&, CSdsVector& first,
                        CSdsVector& second)
{
    if (PromptCorner(nullptr, Prompt(IDS_PROMPT_FIRST_CORNER).c_str(), first) != SDS_OK)
        return SDS_CANCEL;
    Echo(first);
    if (PromptCorner(&first, Prompt(IDS_PROMPT_SECOND_CORNER).c_str(), second) != SDS_OK)
        return SDS_CANCEL;
    Echo(second);
    DrawOutline(
        outline,
        {Vertex(first.x, first.y), Vertex(first.x, second.y), Vertex(second.x, second.y), Vertex(second.x, first.y)},
        "0", 256);
    width = std::fabs(first.x - second.x);
    height = std::fabs(first.y - second.y);
    // Written so that a width or height that is not a number is refused too.
    if (!(width >= kZeroArea && height >= kZeroArea) || !std::isfinite(width * height))
        return Refuse(outline, IDS_AREA_ZERO);
    return SDS_OK;
}

int PickTriangleFigure(const CPickSettings& settings, double& sideA, double& sideB, double& sideC,
                       CSdsPolyline& outline, CSdsEntity&, CSdsVector& first, CSdsVector& second, CSdsVector& third)
{
    if (PromptPoint(nullptr, Prompt(IDS_PROMPT_FIRST_VERTEX).c_str(), first) != SDS_OK)
        return SDS_CANCEL;
    Echo(first);
    if (PromptPoint(&first, Prompt(IDS_PROMPT_SECOND_VERTEX).c_str(), second) != SDS_OK)
        return SDS_CANCEL;
    Echo(second);
    {
        // The block destroys the rubber line before the echo. The explicit EraseAll lets an erase
        // failure throw here rather than be swallowed by the destructor.
        CTemporaryEntities rubber;
        rubber.AddLine(first, second);
        const int answer = PromptPoint(&second, Prompt(IDS_PROMPT_THIRD_VERTEX).c_str(), third);
        rubber.EraseAll();
        if (answer != SDS_OK)
            return SDS_CANCEL;
    }
    Echo(third);
    sideA = Distance(first, second);
    sideB = Distance(second, third);
    sideC = Distance(third, first);
    DrawOutline(outline, {Vertex(first.x, first.y), Vertex(second.x, second.y), Vertex(third.x, third.y)},
                settings.outlineLayer, 256);
    // The sides are scaled before the area is taken, so the zero-area limit applies to scaled
    // sizes, while sideA to sideC are returned unscaled.
    const double k = settings.scaleFactor;
    const double area = HeronArea(k * sideA, k * sideB, k * sideC);
    if (!(std::fabs(area) >= kZeroArea) || !std::isfinite(area))
        return Refuse(outline, IDS_AREA_ZERO);
    return SDS_OK;
}

int PickClosedAreaFigure(const CPickSettings& settings, CSdsPolyline& outline, CSdsEntity&,
                         std::vector<CSdsVector>& points, CSdsVector& current, std::vector<double>& lengths,
                         double& area)
{
    CSdsVector first;
    if (PromptPoint(nullptr, Prompt(IDS_PROMPT_AREA_FIRST).c_str(), first) != SDS_OK)
        return SDS_CANCEL;
    Echo(first);

    std::vector<CSdsPolylineVertex> vertices{Vertex(first.x, first.y)};
    // points runs parallel to vertices, with z set to 0, and feeds PolygonArea.
    points.assign(1, CSdsVector(first.x, first.y, 0.0));
    lengths.clear();
    current = first;

    int answer = SDS_OK;
    {
        CTemporaryEntities temporary;
        const double h = settings.markerSize;
        // The marker is a square of side 2h centred on the first point: with h=1 at (5,5), it runs
        // from (4,4) to (6,6).
        DrawOutline(temporary.Marker(),
                    {Vertex(first.x - h, first.y - h), Vertex(first.x + h, first.y - h),
                     Vertex(first.x + h, first.y + h), Vertex(first.x - h, first.y + h)},
                    "0", 1);
        const std::string next = Prompt(IDS_PROMPT_AREA_NEXT);
        // Only SDS_CANCEL abandons the pick. Any other answer that is not SDS_OK ends the picking,
        // and the points gathered so far are checked.
        for (;;)
        {
            CSdsVector point;
            answer = PromptPoint(&current, next.c_str(), point);
            if (answer != SDS_OK)
                break;
            Echo(point);
            temporary.AddLine(current, point);
            vertices.push_back(Vertex(point.x, point.y));
            points.emplace_back(point.x, point.y, 0.0);
            lengths.push_back(Distance(current, point));
            current = point;
        }
        temporary.EraseAll();
    }
    if (answer == SDS_CANCEL)
        return SDS_CANCEL;
    // Fewer than three points enclose no area.
    if (points.size() < 3)
    {
        ShowMessage(IDS_AREA_ZERO);
        return SDS_CANCEL;
    }
    area = PolygonArea(points);
    if (!std::isfinite(area) || std::fabs(area) < kZeroArea)
    {
        ShowMessage(IDS_AREA_ZERO);
        return SDS_CANCEL;
    }
    // A negative result from PolygonArea is refused as self-intersecting.
    if (area < 0)
    {
        ShowMessage(IDS_AREA_SELF_INTERSECTING);
        return SDS_CANCEL;
    }
    // The closing length is taken before push_back, which may move the vector's elements and leave
    // last dangling. For A, B, C this adds CA, so lengths becomes AB, BC, CA and points becomes A,
    // B, C, A.
    const CSdsVector& last = points.back();
    if (points.front().DiffersFrom(last))
    {
        lengths.push_back(Distance(last, points.front()));
        points.push_back(points.front());
    }
    // vertices never gets the repeated first point; the closed flag in DrawOutline closes the
    // shape.
    DrawOutline(outline, vertices, settings.outlineLayer, 256);
    return SDS_OK;
}

// These thin wrappers let other files use the helpers from the unnamed namespace.
std::string PickPrompt(unsigned int id)
{
    return Prompt(id);
}

void EchoPickedPoint(const CSdsVector& point)
{
    Echo(point);
}

double PlanDistance(const CSdsVector& a, const CSdsVector& b)
{
    return Distance(a, b);
}

namespace
{
const double kZeroLength = 0.001;

void DrawOpenOutline(CSdsPolyline& outline, const std::vector<CSdsPolylineVertex>& vertices, const std::string& layer)
{
    outline.Create(vertices, 0, layer.c_str(), 256, "BYLAYER", 1.0, 0.0, -1);
}
} // namespace

// The outputs are cleared first, so values left from an earlier pick never mix into this one.
int PickPathFigure(const CPickSettings& settings, CSdsPolyline& outline, std::vector<CSdsVector>& points,
                   std::vector<double>& lengths, double& total)
{
    points.clear();
    lengths.clear();
    total = 0.0;
    CSdsVector first;
    if (PromptPoint(nullptr, Prompt(IDS_PROMPT_AREA_FIRST).c_str(), first) != SDS_OK)
        return SDS_CANCEL;
    Echo(first);
    std::vector<CSdsPolylineVertex> vertices{Vertex(first.x, first.y)};
    points.push_back(first);

    int answer = SDS_OK;
    {
        CTemporaryEntities temporary;
        const std::string next = Prompt(IDS_PROMPT_AREA_NEXT);
        for (;;)
        {
            CSdsVector point;
            // last is a copy because points.push_back below may reallocate the vector.
            CSdsVector last = points.back();
            answer = PromptPoint(&last, next.c_str(), point);
            if (answer != SDS_OK)
                break;
            Echo(point);
            temporary.AddLine(last, point);
            const double length = Distance(last, point);
            total += length;
            vertices.push_back(Vertex(point.x, point.y));
            points.push_back(point);
            lengths.push_back(length);
        }
        temporary.EraseAll();
    }
    if (answer == SDS_CANCEL)
        return SDS_CANCEL;
    // Two clicks on the same spot give a total of 0 and are refused. So does a lone first point
    // followed by ENTER.
    if (points.size() < 2 || !std::isfinite(total) || std::fabs(total) < kZeroLength)
    {
        ShowMessage(IDS_SEGMENT_ZERO);
        return SDS_CANCEL;
    }
    DrawOpenOutline(outline, vertices, settings.outlineLayer);
    return SDS_OK;
}

int PickSegmentFigure(const CPickSettings& settings, CSdsPolyline& outline, CSdsVector& start, CSdsVector& end,
                      double& length)
{
    if (PromptPoint(nullptr, Prompt(IDS_PROMPT_TRAPEZOID_START).c_str(), start) != SDS_OK)
        return SDS_CANCEL;
    Echo(start);
    if (PromptPoint(&start, Prompt(IDS_PROMPT_TRAPEZOID_END).c_str(), end) != SDS_OK)
        return SDS_CANCEL;
    Echo(end);
    // The length is checked before the outline is drawn, so a refusal leaves nothing to erase.
    length = Distance(start, end);
    if (!std::isfinite(length) || std::fabs(length) < kZeroLength)
    {
        ShowMessage(IDS_SEGMENT_ZERO);
        return SDS_CANCEL;
    }
    DrawOpenOutline(outline, {Vertex(start.x, start.y), Vertex(end.x, end.y)}, settings.outlineLayer);
    return SDS_OK;
}
