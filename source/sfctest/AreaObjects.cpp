// Creation of the area family's take-off objects from a picked outline.
#include <cmath>

#include "Configuration.h"
#include "PrecisionFormat.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsException.h"
#include "SdsHatch.h"
#include "SdsInput.h"
#include "SdsLayer.h"
#include "SdsPolyline.h"
#include "SdsSelSet.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffRecordStorage.h"
#include "Geometry.h"
#include "SdsApp.h"
#include "res/resource.h"

// Everything that differs between the figure kinds, gathered by the Create methods so that
// CreateAreaObject builds the same block, insert, record and labels for each of them.
struct CTakeoffCommands::AreaObjectFigure
{
    // Base point of the anonymous block and also the insertion point of its insert, so the insert
    // lands exactly where the outline was.
    CSdsVector basePoint;
    // Where the labels are written: the midpoint of the picked corners for rectangles, the mean of
    // the points for triangles and closed outlines, or the caller's point for paths.
    CSdsVector labelAnchor;
    double value = 0.0; // signed and scaled
    // Raw, unscaled measurements; each becomes one measured parameter, in this order, at the head
    // of the record's extra parameters.
    std::vector<double> measured;
    // Only rectangles set this false, skipping the explicit redraw of the new insert.
    bool redrawInsert = true;
    // Path kinds bring their own unit power ("" for lengths) and the
    // parameters that follow the measured ones.
    bool ownParameters = false;
    std::string unitSuffix;
    std::vector<CExtraParameterRecord> commandParameters;
};

namespace
{
// Read on every call, so each figure uses the scale configured when it is created; throws when no
// configuration is installed.
double Scale() { return AppConfiguration().GetScaleFactor(); }

bool IsVolumeKind(int objectKind)
{
    return objectKind == OBJECT_KIND_RECT_VOLUME || objectKind == OBJECT_KIND_TRIANGLE_VOLUME ||
           objectKind == OBJECT_KIND_CLOSED_VOLUME;
}

bool IsSlopeKind(int objectKind)
{
    return objectKind == OBJECT_KIND_RECT_SLOPE_AREA || objectKind == OBJECT_KIND_TRIANGLE_SLOPE_AREA ||
           objectKind == OBJECT_KIND_CLOSED_SLOPE_AREA;
}

// Resource text converted for the record's CString fields.
CString AppString(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return CString(text.c_str());
}

// Everything a creation made after it began; when it does not finish, the
// drawing goes back to how the command found it, outline included. Host
// failures while cleaning up are dropped: the first failure is the one told.
class CCreationRollback
{
public:
    // Remembers the drawing's last entity before anything is made, so every entity that follows it
    // counts as made by this creation.
    explicit CCreationRollback(CSdsPolyline& outline) : m_outline(outline)
    {
        m_hadLast = sds_entlast(m_last) == SDS_OK;
    }
    ~CCreationRollback()
    {
        if (m_finished)
            return;
        try {
            std::vector<CSdsEntityName> made;
            if (m_hadLast) {
                CSdsEntity last;
                last.SetName(m_last);
                last.ListFollowing(made);
            }
            // Deleted newest first, the reverse of the order in which they were created.
            for (auto it = made.rbegin(); it != made.rend(); ++it)
                if (EntityExists(*it))
                    sds_entdel(*it);
            // The outline existed before the remembered mark, so it is not in the list of later
            // entities and is removed here; the existence check skips it when it is already gone.
            if (EntityExists(m_outline.GetName()))
                sds_entdel(m_outline.GetName());
        } catch (CSdsException* e) {
            // Cleanup failures are swallowed because a destructor that threw while an exception
            // was unwinding would end the program.
            e->Delete();
        }
    }
    // Called as the last step of a creation; until then any throw leaves the destructor to undo
    // the work.
    void Finished() { m_finished = true; }

private:
    CSdsPolyline& m_outline;
    CSdsEntityName m_last;
    bool m_hadLast = false;
    bool m_finished = false;
};

CExtraParameterRecord MeasuredParameter(double value)
{
    CExtraParameterRecord parameter;
    parameter.SetType(PARAM_TYPE_MEASURED);
    parameter.SetValue(value);
    return parameter;
}
} // namespace

int CTakeoffCommands::CreateRectangleObject(int takeoffKind, int objectKind, double width, double height,
                                            CSdsPolyline& outline, CSdsHatch&, const CSdsVector& first,
                                            const CSdsVector& second, int sign, CString name, CString description,
                                            double figureValue, double, std::vector<CExtraParameterRecord> userParameters)
{
    AreaObjectFigure figure;
    figure.basePoint = first;
    // Midpoint of the two picked corners: first (0,0) and second (4,2) give the anchor (2,1).
    figure.labelAnchor = CSdsVector((first.x + second.x) * 0.5, (first.y + second.y) * 0.5, 0.0);
    // The scale applies once per dimension: width 4, height 2, sign -1 and scale 0.5 give 0.5 *
    // (-4) * 2 * 0.5 = -2.
    figure.value = Scale() * (sign * width) * height * Scale();
    figure.measured = {width, height};
    figure.redrawInsert = false;
    CreateAreaObject(figure, takeoffKind, objectKind, outline, sign, name, description, figureValue, userParameters);
    return SDS_OK;
}

int CTakeoffCommands::CreateTriangleObject(int takeoffKind, int objectKind, double sideA, double sideB, double sideC,
                                           CSdsPolyline& outline, CSdsHatch&, const CSdsVector& first,
                                           const CSdsVector& second, const CSdsVector& third, int sign, CString name,
                                           CString description, double figureValue, double,
                                           std::vector<CExtraParameterRecord> userParameters)
{
    AreaObjectFigure figure;
    figure.basePoint = first;
    figure.labelAnchor =
        CSdsVector((first.x + second.x + third.x) / 3.0, (first.y + second.y + third.y) / 3.0, 0.0);
    const double k = Scale();
    // The sides are scaled before the area is taken, which yields the same squared scaling as the
    // rectangle without a second factor.
    const double area = HeronArea(k * sideA, k * sideB, k * sideC);
    // A figure that measures to no number is never stored.
    if (!std::isfinite(area))
        CSdsException::Throw(SDS_ERROR);
    figure.value = sign * area;
    figure.measured = {sideA, sideB, sideC};
    CreateAreaObject(figure, takeoffKind, objectKind, outline, sign, name, description, figureValue, userParameters);
    return SDS_OK;
}

int CTakeoffCommands::CreateClosedAreaObject(int takeoffKind, int objectKind, CSdsPolyline& outline, CSdsHatch&,
                                             const std::vector<CSdsVector>& points, const CSdsVector& current,
                                             const std::vector<double>& lengths, double area, int sign, CString name,
                                             CString description, double figureValue, double,
                                             std::vector<CExtraParameterRecord> userParameters)
{
    AreaObjectFigure figure;
    figure.basePoint = current;
    double sumX = 0.0, sumY = 0.0;
    for (const CSdsVector& p : points) {
        sumX += p.x;
        sumY += p.y;
    }
    // An empty point list divides by 1 instead of 0, so the anchor falls at the origin rather than
    // becoming NaN.
    const double n = points.empty() ? 1.0 : static_cast<double>(points.size());
    figure.labelAnchor = CSdsVector(sumX / n, sumY / n, 0.0);
    // The given area is unscaled, so the scale is applied twice, as for the rectangle's width and
    // height.
    figure.value = Scale() * (sign * area) * Scale();
    figure.measured = lengths;
    CreateAreaObject(figure, takeoffKind, objectKind, outline, sign, name, description, figureValue, userParameters);
    return SDS_OK;
}

void CTakeoffCommands::CreateAreaObject(const AreaObjectFigure& figure, int takeoffKind, int objectKind,
                                        CSdsPolyline& outline, int sign, const CString& name,
                                        const CString& description, double figureValue,
                                        const std::vector<CExtraParameterRecord>& userParameters)
{
    // Declared first so that any throw below, including one from the configuration or from record
    // storage, removes what was made and the outline.
    CCreationRollback rollback(outline);

    CSdsLayer plusLayer, minusLayer;
    GetTakeoffLayers(takeoffKind, plusLayer, minusLayer);
    CSdsLayer objectLayer;
    std::string layerName;
    // Sign -1 chooses the minus layer and any other sign the plus layer; if that layer cannot be
    // opened, layerName stays empty.
    const CSdsEntity& signLayer = sign == -1 ? minusLayer : plusLayer;
    if (OpenEntityOfType(signLayer.GetName(), "LAYER", objectLayer))
        layerName = objectLayer.GetName();

    // The outline takes the object's layer before it is copied into the block.
    SetEntityLayer(outline.GetName(), layerName.c_str());
    CSdsBlockDef block;
    std::string blockName;
    {
        CSdsAutoSelSet contents(false);
        contents.Add(outline.GetName());
        // The block is based at basePoint and the insert below uses the same point with unit scale
        // and no rotation, so the figure appears where it was drawn.
        blockName = block.Create(contents, figure.basePoint, "*BL", "", "0", false);
        // the set's member is the outline, which goes below on its own
        contents.Free(false);
    }
    CSdsBlockInst insert;
    // No insert is made when the block did not come into existence; the check after the erase then
    // throws.
    if (EntityExists(block.GetName()))
        insert.Create(blockName.c_str(), figure.basePoint, 1.0, 1.0, 1.0, 0.0, layerName.c_str());
    // Erased whether or not the insert exists; on a throw the rollback deletes whatever remains.
    outline.Erase();
    if (figure.redrawInsert && EntityExists(insert.GetName()))
        RedrawEntity(insert.GetName(), REDRAW_DRAW, true);
    if (!EntityExists(insert.GetName()))
        CSdsException::Throw(SDS_ERROR);

    const CConfiguration& c = AppConfiguration();
    const std::string unit = c.GetUnit();
    const std::string precision = c.GetPrecision();
    CObjectRecord record;
    record.SetType(RECORD_TYPE_OBJECT);
    record.SetName(name);
    record.SetDescription(description);
    record.SetValue(figure.value);
    // Suffix appended to the unit: path kinds give their own, volumes get 3 and every other kind
    // 2, so a unit of m becomes m3 or m2.
    const std::string suffix = figure.ownParameters ? figure.unitSuffix : (IsVolumeKind(objectKind) ? "3" : "2");
    record.SetUnit(CString((unit + suffix).c_str()));
    record.SetListName(CString(c.GetCurrentList().c_str()));
    record.SetInsertHandle(CString(insert.GetHandle().c_str()));
    record.SetBlockHandle(CString(block.GetHandle().c_str()));
    record.SetKind(objectKind);
    for (double value : figure.measured)
        record.m_extraParameters.push_back(MeasuredParameter(value));
    // Parameter order is the measured values, then either the path's own parameters or one height
    // or slope parameter for volume and slope kinds, then the user's parameters; plain areas get
    // no middle entry.
    if (figure.ownParameters) {
        record.m_extraParameters.insert(record.m_extraParameters.end(), figure.commandParameters.begin(),
                                        figure.commandParameters.end());
    } else if (IsVolumeKind(objectKind) || IsSlopeKind(objectKind)) {
        CExtraParameterRecord parameter;
        parameter.SetType(PARAM_TYPE_HEIGHT);
        parameter.SetName(AppString(IsVolumeKind(objectKind) ? IDS_PARAM_HEIGHT : IDS_PARAM_SLOPE));
        parameter.SetExpression(FormatWithPrecision(figureValue, precision.c_str()));
        parameter.SetValue(figureValue);
        // A slope is stored without a unit, while a height carries the configured unit.
        parameter.SetUnit(IsVolumeKind(objectKind) ? CString(unit.c_str()) : CString());
        record.m_extraParameters.push_back(parameter);
    }
    record.m_extraParameters.insert(record.m_extraParameters.end(), userParameters.begin(), userParameters.end());

    // Stored before the label text is built; a throw after this still lets the rollback delete the
    // insert that holds it.
    StoreNewEntityRecord(insert, record);

    const CString measure = BuildMeasureFormula(record, 1.0, precision.c_str());
    const CString valueText =
        BuildMeasureValueText(record, c.GetTextMeasureValue(), c.GetTextUnit(), 1.0, precision.c_str());
    WriteObjectLabels(figure.labelAnchor.x, figure.labelAnchor.y, figure.labelAnchor.z, name, description, measure,
                      valueText, c.GetTextName(), c.GetTextDescription(), c.GetTextMeasure(),
                      c.GetTextMeasureValue(), layerName.c_str(), insert);
    // Reached only when every step succeeded, which keeps the outline erased and the new entities
    // in the drawing.
    rollback.Finished();
}

// Same shape as the height parameter CreateAreaObject makes for volumes, but the name comes from
// the caller and the unit is always the configured one.
CExtraParameterRecord CTakeoffCommands::MakeHeightParameter(unsigned int nameId, double height)
{
    const CConfiguration& c = AppConfiguration();
    CExtraParameterRecord parameter;
    parameter.SetType(PARAM_TYPE_HEIGHT);
    parameter.SetName(AppString(nameId));
    parameter.SetExpression(FormatWithPrecision(height, c.GetPrecision().c_str()));
    parameter.SetValue(height);
    parameter.SetUnit(CString(c.GetUnit().c_str()));
    return parameter;
}

void CTakeoffCommands::CreatePathObject(int takeoffKind, int objectKind, CSdsPolyline& outline,
                                        const CSdsVector& basePoint, const CSdsVector& labelAnchor, double measured,
                                        const std::vector<double>& lengths, const char* unitSuffix,
                                        const std::vector<CExtraParameterRecord>& commandParameters, int sign,
                                        const CString& name, const CString& description,
                                        const std::vector<CExtraParameterRecord>& userParameters)
{
    AreaObjectFigure figure;
    figure.basePoint = basePoint;
    figure.labelAnchor = labelAnchor;
    // A single scale factor, unlike the squared factor of the area figures.
    figure.value = Scale() * (sign * measured);
    figure.measured = lengths;
    figure.ownParameters = true;
    figure.unitSuffix = unitSuffix;
    figure.commandParameters = commandParameters;
    // figureValue is 0 because own parameters replace the height or slope parameter that would use
    // it.
    CreateAreaObject(figure, takeoffKind, objectKind, outline, sign, name, description, 0.0, userParameters);
}
