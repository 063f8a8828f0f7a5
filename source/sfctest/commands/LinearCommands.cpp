// The path, segment and marker commands: each picks on the command line,
// asks what the new object is, then creates it, or leaves the drawing as it
// found it when the user cancels. One undo group holds each run. Each makes
// sure of its kind's layers, then reads its settings once and hands them on.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "NewObjectAnswers.h"
#include "OutlineGuard.h"
#include "PrecisionFormat.h"
#include "PutBack.h"
#include "SdsApp.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsInput.h"
#include "SdsLayer.h"
#include "SdsLine.h"
#include "SdsPolyline.h"
#include "SdsSelSet.h"
#include "SdsTextStyle.h"
#include "SdsUndoGroup.h"
#include "SdsVector.h"
#include "TakeoffCodes.h"
#include "ObjectLabels.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffPickers.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
// The dialog's OK answer; anything else AskNewObject answers is treated as cancelled.
const intptr_t kDialogOk = 1;
// Tolerance below which a summed length counts as zero; for example, two lines of 0.0004 sum to
// 0.0008, so the user is told and nothing is made.
const double kZeroLength = 0.001;

// Empties the host's pickfirst selection; a host failure raises through CSdsException instead of
// being returned.
void ClearPickfirst()
{
    const int result = sds_sssetfirst(nullptr, nullptr);
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// Hands the set's name to sds_sssetfirst so the listed lines show as the current selection; a host
// failure raises.
void ShowPickfirst(const CSdsSelSet& set)
{
    const int result = sds_sssetfirst(set.GetName(), set.GetName());
    if (result != SDS_OK)
        CSdsException::Throw(result);
}

// A measured-type parameter holding one length; MeasureSegments adds one per picked line.
CExtraParameterRecord Measured(double value)
{
    CExtraParameterRecord parameter;
    parameter.SetType(PARAM_TYPE_MEASURED);
    parameter.SetValue(value);
    return parameter;
}

// Passing the loaded text through "%s" keeps any percent sign in the resource string from being
// read as a format.
void Tell(unsigned int id)
{
    std::string text;
    LoadAppString(id, text);
    ShowMessageBox("%s", text.c_str());
}

// A path picked point by point: its points, each leg's length and the total.
struct PathPick
{
    // Filled by PickPathFigure through references, together with lengths and total.
    std::vector<CSdsVector> points;
    std::vector<double> lengths;
    double total = 0.0;

    // The lambda captures this, so the PathPick must outlive the MeasurePath call that runs it.
    auto Picker()
    {
        return [this](const CPickSettings& settings, CSdsPolyline& outline) {
            return PickPathFigure(settings, outline, points, lengths, total);
        };
    }
    // Reads points.front(), so it is only reached from a create callback, which MeasurePath runs
    // after the pick answered SDS_OK.
    CSdsVector FirstInPlan() const { return CSdsVector(points.front().x, points.front().y, 0.0); }
};

// The frame of the commands that pick a path or a segment: the outline is
// drawn on the kind's plus layer (made sure of before the settings were
// read), the user is asked what the new object is, and create makes it; on a
// cancel the guard erases the outline. One undo group holds the run.
template <class Pick, class Create>
void MeasurePath(const TakeoffBuildSettings& buildSettings, int takeoffKind, NewObjectDialogKind dialogKind, Pick pick,
                 Create create)
{
    // Opened before the outline exists, so drawing the outline and creating the object fall into
    // the same undo group.
    CSdsUndoGroup undo(true);
    CSdsPolyline outline;
    // Declared after the outline, so it is destroyed before the outline it refers to.
    COutlineGuard guard(outline);
    CPickSettings settings;
    // The settings passed in already came through GetBuildSettingsAfterLayers, so this names the
    // layer now current.
    settings.outlineLayer = buildSettings.PlusLayerOf(takeoffKind);
    // A pick answering anything but SDS_OK skips the dialog and the create step.
    if (pick(settings, outline) == SDS_OK)
    {
        NewObjectAnswers answers;
        if (AskNewObject(dialogKind, answers) == kDialogOk)
            create(outline, answers);
    }
    undo.End();
}
} // namespace

bool CTakeoffCommands::MeasurePolylineLength()
{
    // Must come first: CommandSettings raises SDS_ERROR outside a scope.
    SettingsScope scope(*this);
    // A reference into the command's settings, valid only while the scope lives.
    const TakeoffBuildSettings& settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_LINEAR);
    PathPick path;
    MeasurePath(settings, TAKEOFF_KIND_LINEAR, NEW_OBJECT_DIALOG_FLAT, path.Picker(),
                [&](CSdsPolyline& outline, const NewObjectAnswers& answers) {
                    // The base point is the last picked point, the label anchor is the first point
                    // with z dropped, and no command parameters are added.
                    CreatePathObject(settings, TAKEOFF_KIND_LINEAR, OBJECT_KIND_POLYLINE_LENGTH, outline,
                                     path.points.back(), path.FirstInPlan(), path.total, path.lengths, {}, answers.sign,
                                     answers.name, answers.description, answers.extraParameters);
                });
    return true;
}

bool CTakeoffCommands::MeasurePathSurface()
{
    SettingsScope scope(*this);
    const TakeoffBuildSettings& settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_AREA);
    PathPick path;
    MeasurePath(settings, TAKEOFF_KIND_AREA, NEW_OBJECT_DIALOG_HEIGHT, path.Picker(),
                [&](CSdsPolyline& outline, const NewObjectAnswers& answers) {
                    // Same as the polyline length, but on the area kind with one height parameter
                    // taken from the dialog.
                    CreatePathObject(settings, TAKEOFF_KIND_AREA, OBJECT_KIND_PATH_SURFACE, outline, path.points.back(),
                                     path.FirstInPlan(), path.total, path.lengths,
                                     {MakeHeightParameter(settings, IDS_PARAM_HEIGHT, answers.height)}, answers.sign,
                                     answers.name, answers.description, answers.extraParameters);
                });
    return true;
}

bool CTakeoffCommands::MeasureTrapezoidSurface()
{
    SettingsScope scope(*this);
    const TakeoffBuildSettings& settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_AREA);
    CSdsVector start, end;
    double length = 0.0;
    MeasurePath(
        settings, TAKEOFF_KIND_AREA, NEW_OBJECT_DIALOG_TRAPEZOID,
        [&](const CPickSettings& settings, CSdsPolyline& outline) {
            return PickSegmentFigure(settings, outline, start, end, length);
        },
        [&](CSdsPolyline& outline, const NewObjectAnswers& answers) {
            // The segment's start serves as both base point and label anchor, and its single
            // length is the only entry in the lengths list.
            CreatePathObject(settings, TAKEOFF_KIND_AREA, OBJECT_KIND_TRAPEZOID_SURFACE, outline, start, start, length,
                             {length},
                             {MakeHeightParameter(settings, IDS_PARAM_START_HEIGHT, answers.startHeight),
                              MakeHeightParameter(settings, IDS_PARAM_END_HEIGHT, answers.endHeight)},
                             answers.sign, answers.name, answers.description, answers.extraParameters);
        });
    return true;
}

bool CTakeoffCommands::CountPoints()
{
    SettingsScope scope(*this);
    // false makes point-count markers with the flat dialog; MeasureLinesAtPoints passes true for a
    // height.
    return PlaceNumberedMarkers(GetBuildSettingsAfterLayers(TAKEOFF_KIND_LINEAR), false);
}

bool CTakeoffCommands::MeasureLinesAtPoints()
{
    SettingsScope scope(*this);
    return PlaceNumberedMarkers(GetBuildSettingsAfterLayers(TAKEOFF_KIND_LINEAR), true);
}

bool CTakeoffCommands::PlaceNumberedMarkers(const TakeoffBuildSettings& settings, bool withHeight)
{
    const int objectKind = withHeight ? OBJECT_KIND_LINE_WITH_HEIGHT : OBJECT_KIND_POINT_COUNT;
    CSdsTextStyle style;
    double h = 1.0;
    // h starts at 1.0 and is replaced by the label style's height when one is found; it sizes each
    // marker and offsets its labels.
    CObjectLabels().FindLabelTextStyle(CommandSettings().labelStyle, style, h);
    CSdsUndoGroup undo(true);
    const std::string layer = settings.PlusLayerOf(TAKEOFF_KIND_LINEAR);
    const std::string prompt = PickPrompt(IDS_PROMPT_LOCATION);

    // The run's markers are one take-off: anything but a finished run
    // (Esc, cancel, a host failure) takes all of them away again.
    CTakeoffObjectBuilder builder(CommandSettings());
    int answer = SDS_OK;
    for (;;)
    {
        CSdsVector at;
        // Any answer other than SDS_OK ends the picking loop; answer keeps which answer it was.
        answer = PromptPoint(nullptr, prompt.c_str(), at);
        if (answer != SDS_OK)
            break;
        EchoPickedPoint(at);
        builder.CreateMarker(at, h, layer, objectKind);
    }
    // Other non-OK answers that leave markers in place go on to the dialog; only a cancel or an
    // empty run rolls back.
    const std::vector<CSdsBlockInst> markers = builder.Inserts();
    // what a cancel could not take away is told when the command ends
    if (answer == SDS_CANCEL || markers.empty())
    {
        // What RollBack reports goes to NoteLeftBehind.
        NoteLeftBehind(builder.RollBack());
        undo.End();
        return true;
    }
    NewObjectAnswers answers;
    // hideSign is true, so the answers' sign stays +1 for markers.
    if (AskNewObject(withHeight ? NEW_OBJECT_DIALOG_HEIGHT : NEW_OBJECT_DIALOG_FLAT, answers, true) != kDialogOk)
    {
        NoteLeftBehind(builder.RollBack());
        undo.End();
        return true;
    }

    const int n = static_cast<int>(markers.size());
    const std::string& precision = settings.precision;
    const CString unit(settings.unit.c_str());
    CString formula;
    // The formula repeats one term per marker; for example, three flat markers give 1+1+1, and
    // with heightText 2.5 they give 2.5+2.5+2.5.
    for (int i = 0; i < n; ++i)
    {
        if (i > 0)
            formula += "+";
        formula += withHeight ? answers.heightText : CString("1");
    }
    // One number parameter, named by the first marker's handle, is shared by every record and ties
    // the markers into one group.
    CExtraParameterRecord number;
    number.SetType(PARAM_TYPE_NUMBER);
    number.SetName(CString(markers.front().GetHandle().c_str()));

    for (const CSdsBlockInst& marker : markers)
    {
        CSdsDictionary dictionary;
        // A marker without an extension dictionary, or without a readable object record, is
        // skipped and gets no labels.
        if (!marker.GetExtensionDictionary(dictionary))
            continue;
        CObjectRecord record;
        if (!HoldsTakeoffRecord(dictionary) || !ReadTakeoffRecord(record, dictionary) ||
            record.GetType() != RECORD_TYPE_OBJECT)
            continue;
        record.SetName(answers.name);
        record.SetDescription(answers.description);
        // Each record holds the whole count n, not 1.
        record.SetValue(n);
        record.SetMeasureFormula(formula);
        record.SetUnit(unit);
        record.SetListName(settings.listName);
        // Cleared first so every record lists the number, then the height if any, then the user's
        // parameters.
        record.m_extraParameters.clear();
        record.m_extraParameters.push_back(number);
        if (withHeight)
            record.m_extraParameters.push_back(MakeHeightParameter(settings, IDS_PARAM_HEIGHT, answers.height));
        record.m_extraParameters.insert(record.m_extraParameters.end(), answers.extraParameters.begin(),
                                        answers.extraParameters.end());
        // A failed write skips this marker's labels.
        if (!record.WriteToDictionary(dictionary))
            continue;

        const CSdsVector at = marker.GetInsertionPoint();
        // Single spaces are the default texts; with a height, the measure text is empty and the
        // value is the formatted height, with the unit appended directly and no space between.
        CString valueText(" ");
        CString measureText(" ");
        bool showValue = false;
        if (withHeight)
        {
            measureText = "";
            valueText = FormatWithPrecision(answers.height, precision.c_str());
            if (settings.showUnit)
                valueText += unit;
            showValue = settings.showValue;
        }
        // Labels sit 2h below the insertion point; for example, h 1.0 at (10,5,0) gives (10,3,0).
        builder.WriteLabels(marker, CSdsVector(at.x, at.y - 2.0 * h, at.z), answers.name, answers.description,
                            measureText, valueText, settings.showName, settings.showDescription, false, showValue,
                            layer.c_str());
    }
    // Reached only after the dialog's OK; every earlier return rolled the markers back.
    builder.Commit();
    undo.End();
    return true;
}

// Lines already in the drawing, picked one by one. Each pick is kept with its
// own length, so dropping a line always drops that line's length.
bool CTakeoffCommands::MeasureSegments()
{
    SettingsScope scope(*this);
    const TakeoffBuildSettings& settings = GetBuildSettingsAfterLayers(TAKEOFF_KIND_LINEAR);
    CSdsUndoGroup undo(true);
    // Cleared first so the highlight shows only this command's picks.
    ClearPickfirst();

    struct Pick
    {
        CSdsEntityName line;
        double length;
    };
    std::vector<Pick> picks;
    CSdsVector lastStart;
    // Rebuilds a selection set from the picks still kept, in pick order.
    const auto pickSet = [&picks](CSdsSelSet& set) {
        for (const Pick& pick : picks)
            set.Add(pick.line);
    };

    int answer = SDS_OK;
    std::string prompt = PickPrompt(IDS_PROMPT_SEGMENT);
    const std::string next = PickPrompt(IDS_PROMPT_NEXT_SEGMENT);
    bool first = true;
    for (;;)
    {
        sds_name picked = {0, 0};
        sds_point where = {0.0, 0.0, 0.0};
        // The first call uses the segment prompt, and every later call uses the next-segment
        // prompt.
        answer = sds_entsel(NarrowToWide(prompt.c_str()).c_str(), picked, where);
        prompt = next;
        // A first answer other than SDS_OK ends the command with nothing picked; after that, a
        // cancel steps back instead.
        if (first && answer != SDS_OK)
            break;
        first = false;
        if (answer == SDS_OK)
        {
            CSdsLine line;
            // A pick that is not a LINE is ignored, and the user is prompted again.
            if (!OpenEntityOfType(CSdsEntityName(picked), "LINE", line))
                continue;
            CSdsVector start, end;
            line.GetPoints(start, end);
            // lastStart follows each LINE clicked, whether it was added or dropped.
            lastStart = start;
            const CSdsEntityName name(picked);
            auto found = picks.end();
            for (auto it = picks.begin(); it != picks.end(); ++it)
                if (EntityNamesEqual(it->line, name))
                    found = it;
            // Picking an already-kept line drops it; the highlight is cleared and rebuilt from the
            // remaining picks, or left empty when none remain.
            if (found != picks.end())
            {
                ClearPickfirst();
                picks.erase(found);
                CSdsAutoSelSet shown(false);
                pickSet(shown);
                if (!picks.empty())
                    ShowPickfirst(shown);
            }
            else
            {
                line.AddToPickfirstSet();
                // The line's length, as PlanDistance gives it, is stored with its pick.
                picks.push_back({name, PlanDistance(start, end)});
            }
        }
        else if (answer == SDS_CANCEL)
        {
            // A cancel with nothing kept ends the loop; otherwise it drops the latest pick and
            // rebuilds the highlight.
            if (picks.empty())
                break;
            ClearPickfirst();
            picks.pop_back();
            CSdsAutoSelSet shown(false);
            pickSet(shown);
            if (!picks.empty())
                ShowPickfirst(shown);
        }
        else
        {
            // Any other answer ends picking and keeps the picks as they are.
            break;
        }
    }
    if (picks.empty())
    {
        undo.End();
        return true;
    }
    double total = 0.0;
    for (const Pick& pick : picks)
        total += pick.length;
    // A non-finite or near-zero total makes no object; the user is told why.
    if (!std::isfinite(total) || std::fabs(total) < kZeroLength)
    {
        ClearPickfirst();
        Tell(IDS_SEGMENT_ZERO);
        undo.End();
        return true;
    }
    NewObjectAnswers answers;
    if (AskNewObject(NEW_OBJECT_DIALOG_FLAT, answers) != kDialogOk)
    {
        ClearPickfirst();
        undo.End();
        return true;
    }

    TakeoffObjectSpec spec;
    spec.takeoffKind = TAKEOFF_KIND_LINEAR;
    spec.objectKind = OBJECT_KIND_SEGMENTS_LENGTH;
    spec.sign = answers.sign;
    spec.name = answers.name;
    spec.description = answers.description;
    spec.basePoint = lastStart;
    // For example, scale 0.5, sign -1 and total 10 give a value of -5.
    spec.value = settings.scaleFactor * (answers.sign * total);
    spec.unit = GetKindUnitOf(spec.objectKind, CString(settings.unit.c_str()));
    // One measured parameter per kept line, in pick order, followed by the user's parameters.
    for (const Pick& pick : picks)
        spec.parameters.push_back(Measured(pick.length));
    spec.parameters.insert(spec.parameters.end(), answers.extraParameters.begin(), answers.extraParameters.end());
    // the labels start at the end of the earliest pick still picked
    CSdsLine earliest;
    // labelAnchor receives the earliest pick's end point; if that line cannot be opened it keeps
    // its default.
    if (OpenEntityOfType(picks.front().line, "LINE", earliest))
    {
        CSdsVector start;
        earliest.GetPoints(start, spec.labelAnchor);
    }
    std::vector<CSdsEntityName> lines;
    for (const Pick& pick : picks)
        lines.push_back(pick.line);

    CTakeoffObjectBuilder builder(CommandSettings());
    // The callback clears the selection and removes the highlight.
    builder.CreateFromEntities(spec, lines, [] {
        ClearPickfirst();
        sds_redraw(nullptr, REDRAW_UNHIGHLIGHT);
    });
    // Only this path commits; every earlier return leaves nothing behind.
    builder.Commit();
    undo.End();
    return true;
}
