// The stateless worker whose operations are the take-off commands.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ObjectRecord.h"
#include "SdsEntityName.h"
#include "SdsVector.h"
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
struct TakeoffBuildSettings;

// The application's configuration; null until a load made it.
CConfiguration* GetAppConfiguration();
// Where GetAppConfiguration looks: the plug-in installs its application's
// configuration when it loads; with no source there is none.
void SetAppConfigurationSource(std::function<CConfiguration*()> source);
// The same, for the commands and services that cannot go on without it:
// none raises SDS_ERROR.
CConfiguration& AppConfiguration();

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

    // Take-off layers (see TakeoffLayers.h).
    void AddTakeoffLayer(const char* layerName, int color, int kind, int sign, int pairNumber);
    int FindLayerPairNumber(const char* handle);
    int FindLayerPairNumberByTableName(const char* layerName);
    int GetLayerKind(const char* handle);
    int NextLayerPairNumber();
    void MakeUniqueLayerPairNames(CString& plusName, CString& minusName);
    bool FindLayerOfPair(int pairNumber, int sign, CSdsLayer& layer);

    // How many count and line-with-height objects carry that number name.
    int CountNumberedObjects(const char* groupName);
    // 0 for a record of another kind or without a number parameter.
    int CountGroupOf(const CObjectRecord& record);
    // Gives every object of the record's group (its own included) the
    // record's name, description and extra parameters, and rebuilds their
    // labels. A record without a number names no group: nothing changes.
    void SyncNumberedObjects(CObjectRecord record);
    // Gives every object of the group the group's present count: its value
    // and its measure formula (the run's term repeated), and rebuilds the
    // labels of those that change. A term made afresh (a line whose formula
    // is gone) takes the height in the settings' precision; the first form
    // reads the settings now.
    void RenumberNumberedObjects(const CString& groupName);
    void RenumberNumberedObjects(const CString& groupName, const TakeoffBuildSettings& settings);
    // Erases every object of the group with its label texts (a label that
    // its description record gives to another object is left alone) and
    // what was made for them (EraseTakeoffObjects).
    void EraseNumberedObjects(const char* groupName);
    // Erases the take-off object's insert with those of its four label texts
    // that are still its own (a label another object claims stays), and what
    // was made for it (EraseTakeoffObjects).
    void EraseObjectWithLabels(CSdsBlockInst& insert, const CObjectRecord& record);
    // What those erasures take, gathered before anything is erased: the own
    // labels and the insert of the object, or of every object of the group.
    void CollectObjectEntities(const CSdsBlockInst& insert, const CObjectRecord& record,
                               std::vector<CSdsEntityName>& out);
    void CollectNumberedObjects(const char* groupName, std::vector<CSdsEntityName>& out);
    // Erases each entity (a name given twice once); a refusal brings back
    // those already erased and raises.
    void EraseEntities(const std::vector<CSdsEntityName>& entities);
    // What was made for take-off objects besides their inserts and labels,
    // and would stay behind them: the anonymous block definition of each
    // insert that no insert left in the drawing uses, and each group that
    // would keep no member, with the dictionary entry it is filed under.
    struct ObjectLeftovers
    {
        struct Entry
        {
            CSdsEntityName dictionary;
            std::string key;
            CSdsEntityName object;
        };
        std::vector<CSdsEntityName> entities; // groups, then block definitions
        std::vector<Entry> entries;           // where each of those groups is filed
    };
    // Read only: gathered before anything is erased.
    void CollectObjectLeftovers(const std::vector<CSdsEntityName>& doomed, ObjectLeftovers& out);
    // Deletes take-off objects whole: the gathered labels and inserts with
    // their leftovers, all or nothing (a refusal brings back what was erased,
    // files again what was taken out, and raises).
    void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers);
    void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed);
    // The formula and value texts of a group counted once: for a count or a
    // line with height they are built from the group's size; for another
    // kind they stay as given. An empty value becomes " ".
    void BuildCountFormula(CObjectRecord record, double factor, const char* precision, CString& formula,
                           CString& value);
    // The same with the group's size known already (a walk that counted
    // every group at once).
    void BuildCountFormulaOf(const CObjectRecord& record, int count, double factor, const char* precision,
                             CString& formula, CString& value);

    // The object's unit built from the base unit, and the units it may be
    // shown in (each followed by a line feed).
    CString GetObjectUnit(CObjectRecord record, CString baseUnit);
    CString GetObjectUnitChoices(CObjectRecord record);
    // Millimetres per unit of length, whatever the power suffix.
    int GetUnitFactor(CString unit);
    // The stored value follows a new scale factor: areas by its square,
    // lengths by it, counts not at all.
    void RescaleObjectValue(double factor, CObjectRecord& record);

    // The layer and label services as the commands call them: the settings
    // come from the application's configuration, which learns the layers and
    // the label style in use. Without a configuration they raise SDS_ERROR.
    // A kind other than the three take-off kinds does nothing.
    void GetTakeoffLayers(int kind, CSdsLayer& plusLayer, CSdsLayer& minusLayer);
    void GetLabelTextStyle(CSdsTextStyle& style, double& height);
    // For a new object whose record is already stored in the insert. Each
    // text and the group go to made, when given, as soon as they exist.
    void WriteObjectLabels(double x, double y, double z, CString name, CString description, CString measure,
                           CString value, bool showName, bool showDescription, bool showMeasure, bool showValue,
                           const char* layerName, const CSdsBlockInst& insert,
                           std::vector<CSdsEntityName>* made = nullptr);
    void RebuildLabelText(const CSdsBlockInst& insert, const CSdsRecord& stored, const sds_name label,
                          const CDescriptionRecord& description);
    void RefreshObjectLabels(const CSdsBlockInst& insert);
    void RefreshLabelOfText(const CSdsRecord& labelStored, const sds_name label);
    void RestyleObjectLabels(const CSdsBlockInst& insert, const CSdsRecord& stored, const CSdsSelSet& labels);
    // The measure formula and value texts of a record, its group counted.
    CString BuildMeasureFormula(CObjectRecord record, double factor, const char* precision);
    CString BuildMeasureValueText(CObjectRecord record, bool showValue, bool showUnit, double factor,
                                  const char* precision);

    // What a command takes from the configuration, read now; a command
    // reads it once and hands it on.
    TakeoffBuildSettings GetBuildSettings();

    // True when the path names a folder, existing or made now.
    bool CreateFolderIfMissing(const std::string& path);

    // Figure pickers of the area family: SDS_OK with the outline drawn, or
    // SDS_CANCEL. The hatch is not touched.
    int PickRectangle(double& width, double& height, CSdsPolyline& outline, CSdsHatch& spare, CSdsVector& first,
                      CSdsVector& second);
    int PickTriangle(double& sideA, double& sideB, double& sideC, CSdsPolyline& outline, CSdsHatch& spare,
                     CSdsVector& first, CSdsVector& second, CSdsVector& third);
    int PickClosedArea(CSdsPolyline& outline, CSdsHatch& spare, std::vector<CSdsVector>& points,
                       CSdsVector& current, std::vector<double>& lengths, double& area);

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
                             CSdsPolyline& outline, CSdsHatch& spare, const CSdsVector& first,
                             const CSdsVector& second, const CSdsVector& third, int sign, CString name,
                             CString description, double figureValue, double spareValue,
                             std::vector<CExtraParameterRecord> userParameters);
    int CreateClosedAreaObject(int takeoffKind, int objectKind, CSdsPolyline& outline, CSdsHatch& spare,
                               const std::vector<CSdsVector>& points, const CSdsVector& current,
                               const std::vector<double>& lengths, double area, int sign, CString name,
                               CString description, double figureValue, double spareValue,
                               std::vector<CExtraParameterRecord> userParameters);

    // A take-off object of a path picked point by point: the open outline
    // goes into the object's block at the base point; the value is the
    // signed and scaled measured length; the command's parameters follow one
    // measured parameter per length, and the user's follow them.
    void CreatePathObject(const TakeoffBuildSettings& settings, int takeoffKind, int objectKind,
                          CSdsPolyline& outline, const CSdsVector& basePoint,
                          const CSdsVector& labelAnchor, double measured, const std::vector<double>& lengths,
                          const char* unitSuffix, const std::vector<CExtraParameterRecord>& commandParameters,
                          int sign, const CString& name, const CString& description,
                          const std::vector<CExtraParameterRecord>& userParameters);
    // A height parameter named by the string, its expression in the
    // settings' precision and the base unit.
    CExtraParameterRecord MakeHeightParameter(const TakeoffBuildSettings& settings, unsigned int nameId,
                                              double height);

private:
    // The kind's layer pair made sure of first, so that the settings name
    // the layers now current.
    TakeoffBuildSettings GetBuildSettingsAfterLayers(int takeoffKind);
    void CopyPass(const CSdsSelSet& selected, const CSdsVector& displacement, const TakeoffBuildSettings& settings);
    // Markers at clicked locations, one object each, numbered as one group.
    bool PlaceNumberedMarkers(const TakeoffBuildSettings& settings, bool withHeight);

    enum class AreaFigure { Rectangle, Triangle, ClosedArea };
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
    TakeoffBuildSettings PrepareFigurePick(AreaFigure figure, CPickSettings& pick);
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
