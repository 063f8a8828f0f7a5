// The worker whose operations are the take-off commands. It holds nothing
// between commands; during one it holds the settings the command read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "AppConfiguration.h"
#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "SdsVector.h"
#include "TakeoffObjectBuilder.h"
#include "afxstr.h"
#include "sds.h"

class CDescriptionRecord;
class CSdsEntity;
class CSdsHatch;
class CSdsPolyline;
class CSdsBlockInst;
class CSdsLayer;
class CSdsRecord;
class CSdsSelSet;
class CSdsTextStyle;
class CConfiguration;
struct CPickSettings;

class CTakeoffCommands
{
public:
    bool MeasureTriangleArea();
    bool MeasureRectangleArea();
    bool ShowObjectsList();
    bool ShowConfiguration();
    bool ShowLists();
    bool ShowLayersManager();
    bool ShowExtraObjects();
    bool CopyObjects();
    bool MeasureTriangleVolume();
    bool MeasureRectangleVolume();
    bool MeasurePolylineLength();
    bool MeasureClosedArea();
    bool MeasureClosedAreaVolume();
    bool CountPoints();
    bool MeasureSegments();
    bool ShowExport();
    bool MeasurePathSurface();
    bool MeasureTrapezoidSurface();
    bool MeasureLinesAtPoints();
    bool ShowHelp();
    bool ShowAbout();
    bool CloneObject();
    // A clone of the source object as an object of the target kind, over the
    // same geometry; nothing is made when the user cancels or the source
    // cannot give that measure (the user is told).
    void CreateCloneObject(CSdsBlockInst source, CObjectRecord sourceRecord, int target);
    bool ShowGradientRates();
    bool MeasureRectangleSlopeArea();
    bool MeasureTriangleSlopeArea();
    bool MeasureClosedSlopeArea();
    // Opens the properties dialog when the entity is a take-off object;
    // answers whether it was one.
    bool ShowObjectProperties(const sds_name entity);

    // Figure pickers of the area family: SDS_OK with the outline drawn, or
    // SDS_CANCEL. The hatch is not touched.
    int PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare, CSdsVector& first,
                      CSdsVector& second);
    int PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline, CSdsHatch& spare,
                     CSdsVector& first, CSdsVector& second, CSdsVector& third);
    int PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points, CSdsVector& current,
                       std::vector<double>& lengths, double& area);

    // Take-off objects of the area family from a picked outline: the outline
    // moves into a new anonymous block inserted on the sign's layer of the
    // kind, the insert gets its record and its grouped labels. The figure
    // value is the height (volume kinds) or the slope coefficient (slope
    // kinds). A host failure raises, and nothing the creation made stays in
    // the drawing, the outline included. All answer SDS_OK.
    int CreateRectangleObject(int takeoffKind, int objectKind, double width, double height, CSdsPolyline& outline,
                              CSdsHatch& spare, const CSdsVector& first, const CSdsVector& second, int sign,
                              CString name, CString description, double figureValue, double spareValue,
                              std::vector<CExtraParameterRecord> userParameters);
    int CreateTriangleObject(int takeoffKind, int objectKind, double sideA, double sideB, double sideC,
                             CSdsPolyline& outline, CSdsHatch& spare, const CSdsVector& first, const CSdsVector& second,
                             const CSdsVector& third, int sign, CString name, CString description, double figureValue,
                             double spareValue, std::vector<CExtraParameterRecord> userParameters);
    int CreateClosedAreaObject(int takeoffKind, int objectKind, CSdsPolyline& outline, CSdsHatch& spare,
                               const std::vector<CSdsVector>& points, const CSdsVector& current,
                               const std::vector<double>& lengths, double area, int sign, CString name,
                               CString description, double figureValue, double spareValue,
                               std::vector<CExtraParameterRecord> userParameters);

    // A take-off object of a path picked point by point: the open outline
    // goes into the object's block at the base point; the value is the
    // signed and scaled measured length; the command's parameters follow one
    // measured parameter per length, and the user's follow them.
    void CreatePathObject(const TakeoffBuildSettings& settings, int takeoffKind, int objectKind, CSdsPolyline& outline,
                          const CSdsVector& basePoint, const CSdsVector& labelAnchor, double measured,
                          const std::vector<double>& lengths,
                          const std::vector<CExtraParameterRecord>& commandParameters, int sign, const CString& name,
                          const CString& description, const std::vector<CExtraParameterRecord>& userParameters);
    // A height parameter named by the string, its expression in the
    // settings' precision, in the base unit unless it is a coefficient.
    CExtraParameterRecord MakeHeightParameter(const TakeoffBuildSettings& settings, unsigned int nameId, double height,
                                              bool withUnit = true);

private:
    // A command's one reading of the configuration. The outermost scope
    // reads it when it opens; what the command learns on its way (the
    // layers and the label style in use) goes back when it closes, however
    // it ends, and only when something changed.
    class SettingsScope
    {
    public:
        explicit SettingsScope(CTakeoffCommands& commands);
        ~SettingsScope();
        SettingsScope(const SettingsScope&) = delete;
        SettingsScope& operator=(const SettingsScope&) = delete;

    private:
        CTakeoffCommands& m_commands;
        bool m_outermost;
    };
    // The settings of the command running; only inside a scope.
    TakeoffBuildSettings& CommandSettings();
    // The kind's layer pair made sure of first, so that the settings name
    // the layers now current.
    TakeoffBuildSettings& GetBuildSettingsAfterLayers(int takeoffKind);

    std::optional<TakeoffBuildSettings> m_settings;
    // As read, to tell what the command changed.
    std::optional<TakeoffBuildSettings> m_settingsRead;
    void CopyPass(const CSdsSelSet& selected, const CSdsVector& displacement, const TakeoffBuildSettings& settings);
    // Markers at clicked locations, one object each, numbered as one group.
    bool PlaceNumberedMarkers(const TakeoffBuildSettings& settings, bool withHeight);

    enum class AreaFigure
    {
        Rectangle,
        Triangle,
        ClosedArea
    };
    // What an area-family picker measured (sides unscaled), the figure's
    // points as picked.
    struct AreaPick
    {
        double width = 0.0, height = 0.0;
        double sideA = 0.0, sideB = 0.0, sideC = 0.0;
        CSdsVector first, second, third;
        // A closed area's points, the first repeated last, and its last pick.
        std::vector<CSdsVector> points;
        CSdsVector current;
        std::vector<double> lengths;
        double area = 0.0;
    };
    struct AreaObjectFigure;
    // The layers the figure's outline is drawn on made sure of (and, for a
    // closed area, the marker's size taken from the label style); answers
    // the command's settings, with the picker's part in pick.
    TakeoffBuildSettings& PrepareFigurePick(AreaFigure figure, CPickSettings& pick);
    // The picked figure as a take-off object: block, insert, record, labels.
    void CreateAreaObject(const TakeoffBuildSettings& settings, AreaFigure figure, const AreaPick& pick,
                          int takeoffKind, int objectKind, CSdsPolyline& outline, int sign, const CString& name,
                          const CString& description, double figureValue,
                          const std::vector<CExtraParameterRecord>& userParameters);
    void BuildAreaObject(const TakeoffBuildSettings& settings, const AreaObjectFigure& figure, int takeoffKind,
                         int objectKind, CSdsPolyline& outline, int sign, const CString& name,
                         const CString& description, double figureValue,
                         const std::vector<CExtraParameterRecord>& userParameters);
    // One area-family command: pick, ask, create or erase, all in one undo group.
    bool MeasureAreaFigure(AreaFigure figure, int dialogKind, int takeoffKind, int objectKind);
};
