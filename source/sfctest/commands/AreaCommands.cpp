// The nine commands of the area family: pick the figure, ask what the new
// object is, then create it, or erase the outline when the user cancels. One
// undo group holds each run, closed on every path; the settings are read once,
// before the pick, and serve the picker and the creation, each the named
// operation that runs alone as well.
#include "NewObjectAnswers.h"
#include "OutlineGuard.h"
#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsHatch.h"
#include "SdsPolyline.h"
#include "SdsUndoGroup.h"
#include "SdsVector.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffPickers.h"

namespace
{
// The answer AskNewObject gives when the user confirms; any other answer is handled as a cancel,
// which erases the outline.
const intptr_t kDialogOk = 1;

// Returns the single answer that the dialog kind asked for: the height for the height dialog, the
// slope coefficient for the slope dialog, and 0.0 for the flat dialog, which asks neither. The
// creator receives it as figureValue.
double FigureValue(int dialogKind, const NewObjectAnswers& answers)
{
    switch (dialogKind)
    {
    case NEW_OBJECT_DIALOG_HEIGHT:
        return answers.height;
    case NEW_OBJECT_DIALOG_SLOPE:
        return answers.slopeCoefficient;
    default:
        return 0.0;
    }
}
} // namespace

// Shared body of the nine commands. The figure chooses both the picker and the creator. The dialog
// kind chooses the dialog and which of its answers is passed on. The take-off and object kinds go
// to the creator unchanged. It returns true whenever nothing is thrown, so a cancelled pick or
// dialog also counts as a finished command.
bool CTakeoffCommands::MeasureAreaFigure(AreaFigure figure, int dialogKind, int takeoffKind, int objectKind)
{
    // Declared first, so it is destroyed last, after the undo group, the outline guard and the
    // pick results have gone.
    SettingsScope scope(*this);
    // Opened before the picker draws anything, so the outline, and the object built from it, fall
    // inside the same group that undo.End() closes below.
    CSdsUndoGroup undo(true);
    CSdsPolyline outline;
    CSdsHatch spare;
    COutlineGuard outlineGuard(outline);

    // Only the fields of the chosen figure are filled: width, height and two corners for a
    // rectangle; three sides and three corners for a triangle; points, current point, side lengths
    // and area for a closed area.
    AreaPick pick;
    // Starts as SDS_CANCEL, so a figure the switch does not match counts as a cancelled pick, and
    // nothing is asked or created.
    int picked = SDS_CANCEL;
    switch (figure)
    {
    case AreaFigure::Rectangle:
        picked = PickRectangle(pick.width, pick.height, outline, spare, pick.first, pick.second);
        break;
    case AreaFigure::Triangle:
        picked = PickTriangle(pick.sideA, pick.sideB, pick.sideC, outline, spare, pick.first, pick.second, pick.third);
        break;
    case AreaFigure::ClosedArea:
        picked = PickClosedArea(outline, spare, pick.points, pick.current, pick.lengths, pick.area);
        break;
    }
    // Any other pick result skips both the dialog and the creation and goes straight to closing
    // the undo group.
    if (picked == SDS_OK)
    {
        NewObjectAnswers answers;
        if (AskNewObject(static_cast<NewObjectDialogKind>(dialogKind), answers) == kDialogOk)
        {
            // For example, MeasureRectangleVolume opens the height dialog and passes
            // answers.height on, while the flat area commands pass 0.0.
            const double value = FigureValue(dialogKind, answers);
            switch (figure)
            {
            case AreaFigure::Rectangle:
                // The figure value becomes the height or slope parameter in BuildAreaObject, but
                // only for volume and slope kinds.
                CreateRectangleObject(takeoffKind, objectKind, pick.width, pick.height, outline, spare, pick.first,
                                      pick.second, answers.sign, answers.name, answers.description, value, 0.0,
                                      answers.extraParameters);
                break;
            case AreaFigure::Triangle:
                CreateTriangleObject(takeoffKind, objectKind, pick.sideA, pick.sideB, pick.sideC, outline, spare,
                                     pick.first, pick.second, pick.third, answers.sign, answers.name,
                                     answers.description, value, 0.0, answers.extraParameters);
                break;
            case AreaFigure::ClosedArea:
                CreateClosedAreaObject(takeoffKind, objectKind, outline, spare, pick.points, pick.current, pick.lengths,
                                       pick.area, answers.sign, answers.name, answers.description, value, 0.0,
                                       answers.extraParameters);
                break;
            }
        }
        else if (!EraseIfPresent(outline.GetName()))
        {
            // A cancelled dialog leaves the picked outline drawn, so it is erased here; if the
            // erase fails, the error is thrown and undo.End() below is skipped.
            CSdsException::Throw(SDS_ERROR);
        }
    }
    // Reached after a creation and after a cancel, so the group is closed on both paths.
    undo.End();
    return true;
}

// The flat dialog yields a figure value of 0.0, and an area kind adds no height or slope
// parameter.
bool CTakeoffCommands::MeasureRectangleArea()
{
    return MeasureAreaFigure(AreaFigure::Rectangle, NEW_OBJECT_DIALOG_FLAT, TAKEOFF_KIND_AREA, OBJECT_KIND_RECT_AREA);
}

bool CTakeoffCommands::MeasureTriangleArea()
{
    return MeasureAreaFigure(AreaFigure::Triangle, NEW_OBJECT_DIALOG_FLAT, TAKEOFF_KIND_AREA,
                             OBJECT_KIND_TRIANGLE_AREA);
}

bool CTakeoffCommands::MeasureClosedArea()
{
    return MeasureAreaFigure(AreaFigure::ClosedArea, NEW_OBJECT_DIALOG_FLAT, TAKEOFF_KIND_AREA,
                             OBJECT_KIND_CLOSED_AREA);
}

// The height dialog's answer becomes a height parameter, which is in the settings' unit, because
// this object kind is a volume kind.
bool CTakeoffCommands::MeasureRectangleVolume()
{
    return MeasureAreaFigure(AreaFigure::Rectangle, NEW_OBJECT_DIALOG_HEIGHT, TAKEOFF_KIND_VOLUME,
                             OBJECT_KIND_RECT_VOLUME);
}

bool CTakeoffCommands::MeasureTriangleVolume()
{
    return MeasureAreaFigure(AreaFigure::Triangle, NEW_OBJECT_DIALOG_HEIGHT, TAKEOFF_KIND_VOLUME,
                             OBJECT_KIND_TRIANGLE_VOLUME);
}

bool CTakeoffCommands::MeasureClosedAreaVolume()
{
    return MeasureAreaFigure(AreaFigure::ClosedArea, NEW_OBJECT_DIALOG_HEIGHT, TAKEOFF_KIND_VOLUME,
                             OBJECT_KIND_CLOSED_VOLUME);
}

// The slope coefficient is stored as a parameter without a unit, because this object kind is a
// slope kind.
bool CTakeoffCommands::MeasureRectangleSlopeArea()
{
    return MeasureAreaFigure(AreaFigure::Rectangle, NEW_OBJECT_DIALOG_SLOPE, TAKEOFF_KIND_AREA,
                             OBJECT_KIND_RECT_SLOPE_AREA);
}

bool CTakeoffCommands::MeasureTriangleSlopeArea()
{
    return MeasureAreaFigure(AreaFigure::Triangle, NEW_OBJECT_DIALOG_SLOPE, TAKEOFF_KIND_AREA,
                             OBJECT_KIND_TRIANGLE_SLOPE_AREA);
}

bool CTakeoffCommands::MeasureClosedSlopeArea()
{
    return MeasureAreaFigure(AreaFigure::ClosedArea, NEW_OBJECT_DIALOG_SLOPE, TAKEOFF_KIND_AREA,
                             OBJECT_KIND_CLOSED_SLOPE_AREA);
}
