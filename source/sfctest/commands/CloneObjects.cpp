// Cloning a take-off object into an object of another measure: the clone
// lies exactly over its source, gets its own dialog input, and its value is
// recomputed from the source's measured sides. The source stays unchanged.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "CloneTargets.h"
#include "CommandDialogs.h"
#include "Geometry.h"
#include "HatchPatternSettings.h"
#include "NewObjectAnswers.h"
#include "PrecisionFormat.h"
#include "SdsApp.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsException.h"
#include "SdsHatch.h"
#include "SdsInput.h"
#include "SdsLayer.h"
#include "SdsPolyline.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "SdsUndoGroup.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffLayers.h"
#include "TakeoffObjectBuilder.h"
#include "TakeoffRecordStorage.h"
#include "TextUtilities.h"
#include "res/resource.h"

namespace
{
const intptr_t kDialogOk = 1;

std::string AppText(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return text;
}

void Tell(UINT id)
{
    ShowMessageBox("%s", AppText(id).c_str());
}

bool IsRectangleKind(int kind)
{
    return kind == OBJECT_KIND_RECT_AREA || kind == OBJECT_KIND_RECT_VOLUME;
}
bool IsTriangleKind(int kind)
{
    return kind == OBJECT_KIND_TRIANGLE_AREA || kind == OBJECT_KIND_TRIANGLE_VOLUME;
}
bool IsClosedKind(int kind)
{
    return kind == OBJECT_KIND_CLOSED_AREA || kind == OBJECT_KIND_CLOSED_VOLUME;
}
bool IsLengthKind(int kind)
{
    return kind == OBJECT_KIND_POLYLINE_LENGTH || kind == OBJECT_KIND_PATH_SURFACE;
}
bool HasHeight(int kind)
{
    return kind == OBJECT_KIND_RECT_VOLUME || kind == OBJECT_KIND_TRIANGLE_VOLUME ||
           kind == OBJECT_KIND_CLOSED_VOLUME || kind == OBJECT_KIND_PATH_SURFACE;
}

int TakeoffKindOf(int target)
{
    if (target == OBJECT_KIND_POLYLINE_LENGTH)
        return TAKEOFF_KIND_LINEAR;
    if (target == OBJECT_KIND_RECT_VOLUME || target == OBJECT_KIND_TRIANGLE_VOLUME ||
        target == OBJECT_KIND_CLOSED_VOLUME)
        return TAKEOFF_KIND_VOLUME;
    return TAKEOFF_KIND_AREA;
}

std::string LayerName(const CSdsEntity& layer)
{
    CSdsLayer named;
    return OpenEntityOfType(layer.GetName(), "LAYER", named) ? named.GetName() : std::string();
}

std::vector<CSdsVector> Points(const std::vector<CSdsPolylineVertex>& vertices)
{
    std::vector<CSdsVector> points;
    for (const CSdsPolylineVertex& v : vertices)
        points.emplace_back(v.x, v.y, 0.0);
    return points;
}
} // namespace

bool CTakeoffCommands::CloneObject()
{
    sds_sssetfirst(nullptr, nullptr);
    const std::string prompt = "\n" + AppText(IDS_PROMPT_CLONE);
    for (;;)
    {
        sds_name picked = {0, 0};
        sds_point at = {0, 0, 0};
        if (sds_entsel(NarrowToWide(prompt.c_str()), picked, at) != SDS_OK)
            return true;
        // The user has just picked it: an entity that does not read, or a
        // record not found, is asked for again before the pick counts as no
        // take-off object (a refusal that stays fails the command, told so).
        CSdsBlockInst insert;
        if (!OpenSelectedEntity(static_cast<const SdsNameWord*>(picked), CSdsBlockInst::TypeName, insert))
            continue;
        CSdsRecord stored;
        if (!FoundAskingAgain([&] { return ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored); }))
            return true;
        CObjectRecord record;
        record.ReadFrom(stored);
        if (CloneTargetsOf(record.GetKind()).empty())
        {
            Tell(IDS_CLONE_IMPOSSIBLE);
            return true;
        }
        int target = 0;
        if (OpenCommandDialog(GetCommandDialogs().clone, record.GetKind(), target) == kDialogOk)
        {
            CreateCloneObject(insert, record, target);
            RedrawEntity(nullptr, REDRAW_DRAW, false);
        }
        return true;
    }
}

void CTakeoffCommands::CreateCloneObject(CSdsBlockInst source, CObjectRecord sourceRecord, int target)
{
    SettingsScope scope(*this);
    const TakeoffBuildSettings& settings = CommandSettings();
    const int takeoffKind = TakeoffKindOf(target);
    CSdsLayer plusLayer, minusLayer;
    if (TakeoffLayerNames* layers = CommandSettings().LayersOf(takeoffKind))
        CTakeoffLayers().GetTakeoffLayers(takeoffKind, *layers, plusLayer, minusLayer);
    const std::string& unit = settings.unit;
    const int sourceKind = sourceRecord.GetKind();

    CSdsBlockDef sourceBlock;
    if (!FindTableRecord(source.GetBlockName().c_str(), CSdsBlockDef::TypeName, sourceBlock))
        CSdsException::Throw(SDS_ERROR);
    // the block of a take-off object holds its outline: a walk that finds
    // nothing may be one the host failed, and is walked again
    std::vector<CSdsEntityName> entities;
    FoundAskingAgain([&] {
        entities.clear();
        sourceBlock.ListEntities(entities);
        return !entities.empty();
    });
    CSdsPolyline outline;
    bool hasOutline = false;
    // each entity of the block was listed a moment ago and reads: one that
    // does not is a refusal, never an outline not there
    for (const CSdsEntityName& entity : entities)
        if (OpenSelectedEntity(static_cast<const SdsNameWord*>(entity), CSdsPolyline::TypeName, outline))
        {
            hasOutline = true;
            break;
        }

    std::vector<CExtraParameterRecord> parameters;
    for (const CExtraParameterRecord& parameter : sourceRecord.m_extraParameters)
    {
        if (parameter.GetType() != PARAM_TYPE_MEASURED)
            break;
        parameters.push_back(parameter);
    }
    // the sum and count come from the measured run itself, before a
    // rectangle's sides are repeated
    double sum = 0.0;
    for (const CExtraParameterRecord& parameter : parameters)
        sum += parameter.GetValue();
    const size_t measuredCount = parameters.size();

    // An outline the user edited away, or too few sides for the measure:
    // nothing to clone from.
    std::vector<CSdsPolylineVertex> vertices;
    if (hasOutline)
        outline.GetVertices(vertices);
    const size_t sidesNeeded = IsRectangleKind(target) ? 2 : IsTriangleKind(target) ? 3 : 1;
    if (!hasOutline || vertices.empty() || (!IsClosedKind(target) && measuredCount < sidesNeeded) ||
        (IsRectangleKind(sourceKind) && IsLengthKind(target) && measuredCount < 2))
    {
        Tell(IDS_CLONE_IMPOSSIBLE);
        return;
    }
    double polygonArea = 0.0;
    if (IsClosedKind(target))
    {
        polygonArea = PolygonArea(Points(vertices));
        if (polygonArea < 0.0)
        {
            Tell(IDS_AREA_SELF_INTERSECTING);
            return;
        }
    }
    // The labels' place, found before anything is made: the source's name
    // label, or its insertion point when that label is gone.
    CSdsVector anchor = source.GetInsertionPoint();
    if (!IsLengthKind(target))
    {
        CSdsText nameLabel;
        const CString handle = sourceRecord.GetNameLabelHandle();
        if (!handle.IsEmpty() && OpenTypedByHandle(static_cast<const char*>(handle), nameLabel))
            anchor = nameLabel.GetAlignmentPoint();
    }

    NewObjectAnswers answers;
    if (AskNewObject(HasHeight(target) ? NEW_OBJECT_DIALOG_HEIGHT : NEW_OBJECT_DIALOG_FLAT, answers) != kDialogOk)
        return;
    const int sign = answers.sign == -1 ? -1 : 1;
    const std::string layerName = LayerName(sign == -1 ? minusLayer : plusLayer);

    if (IsRectangleKind(sourceKind) && IsLengthKind(target))
    {
        const CExtraParameterRecord a = parameters[0], b = parameters[1];
        parameters.push_back(a);
        parameters.push_back(b);
    }

    CSdsUndoGroup undo(true);
    // Everything below is the clone's: a failure part-way takes it away
    // again, and the source stays as it was.
    CTakeoffObjectBuilder builder(CommandSettings());
    CSdsPolyline copy;
    copy.Create(vertices, outline.IsClosed() ? 1 : 0, layerName.c_str(), 256, "BYLAYER", 1.0, 0.0, -1);
    builder.Made(copy.GetName());
    CSdsAutoSelSet contents(false);
    CSdsHatch hatch;
    const bool hatched = !IsLengthKind(target);
    if (hatched)
    {
        double size = measuredCount ? sum / static_cast<double>(measuredCount) : 0.0;
        if (IsClosedKind(target))
        {
            double minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
            for (const CSdsPolylineVertex& v : vertices)
            {
                minX = std::min(minX, v.x);
                maxX = std::max(maxX, v.x);
                minY = std::min(minY, v.y);
                maxY = std::max(maxY, v.y);
            }
            size = (std::fabs(maxY - minY) + std::fabs(maxX - minX)) * 0.5;
        }
        CHatchPatternSettings pattern;
        pattern.SelectPattern(settings.hatchingType, size / 20.0);
        hatch = pattern.CreateHatch(vertices);
        builder.Made(hatch.GetName());
        contents.Add(hatch.GetName());
    }
    contents.Add(copy.GetName());

    const double k = settings.scaleFactor;
    auto side = [&](size_t i) { return parameters[i].GetValue(); };
    double value = 0.0;
    if (IsRectangleKind(target))
        value = sign * (side(0) * k) * (side(1) * k);
    else if (IsTriangleKind(target))
        value = sign * HeronArea(side(0) * k, side(1) * k, side(2) * k);
    else if (IsClosedKind(target))
        value = k * (sign * polygonArea) * k;
    else
        value = k * (sign * (IsRectangleKind(sourceKind) ? 2.0 : 1.0) * sum);
    if (!std::isfinite(value))
        CSdsException::Throw(SDS_ERROR);

    CSdsBlockDef block;
    CSdsBlockInst insert = builder.DefineAndInsert(contents, sourceBlock.GetBasePoint(), layerName.c_str(), true,
                                                   source.GetInsertionPoint(), source.GetScaleX(), source.GetScaleY(),
                                                   source.GetScaleZ(), source.GetRotation(), layerName.c_str(), block);
    // the block holds their copies now
    const CSdsEntityName outlineCopy(copy.GetName());
    copy.Erase();
    builder.Erased(outlineCopy);
    if (hatched && EntityExists(hatch.GetName()))
    {
        const CSdsEntityName hatchCopy(hatch.GetName());
        hatch.Erase();
        builder.Erased(hatchCopy);
    }
    RedrawEntity(insert.GetName(), REDRAW_DRAW, true);

    TakeoffObjectSpec spec;
    spec.takeoffKind = takeoffKind;
    spec.objectKind = target;
    spec.sign = sign;
    spec.name = answers.name;
    spec.description = answers.description;
    spec.labelAnchor = anchor;
    spec.value = value;
    spec.unit = GetKindUnitOf(target, CString(unit.c_str()));
    spec.parameters = parameters;
    if (HasHeight(target))
        spec.parameters.push_back(MakeHeightParameter(settings, IDS_PARAM_HEIGHT, answers.height));
    spec.parameters.insert(spec.parameters.end(), answers.extraParameters.begin(), answers.extraParameters.end());
    builder.FinishObject(spec, insert, block, layerName);
    builder.Commit();
    undo.End();
}
