// The one place where take-off objects are made: the anonymous "*BL" block,
// its insert on the object's layer, the record in the insert's extension
// dictionary, the label texts and their group. Every creator (the measuring
// commands, copy and clone) goes through it.
//
// A builder notes everything it makes. Unless the creation is committed,
// destroying the builder removes all of it again, newest first, so that a
// host failure part-way leaves the drawing as the command found it: no
// insert without its record, no label without its owner, no block nobody
// inserts. What existed before (a copy's or a clone's source) is never
// touched by the rollback. What the host refuses to remove twice stays, with
// what it needs (an insert its block, a group everything older), and is
// named for the user.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MeasureTexts.h"
#include "ObjectLabels.h"
#include "ObjectRecord.h"
#include "PutBack.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsEntityName.h"
#include "SdsVector.h"
#include "TakeoffCodes.h"
#include "TakeoffLayers.h"
#include "afxstr.h"

class CSdsLine;
class CSdsPolyline;
class CSdsSelSet;

// What a measured object is, apart from its geometry.
struct TakeoffObjectSpec
{
    int takeoffKind = 0;
    int objectKind = 0;
    int sign = 1;
    CString name;
    CString description;
    // Block base and insertion point; where the labels start.
    CSdsVector basePoint;
    CSdsVector labelAnchor;
    // Signed and scaled.
    double value = 0.0;
    // The whole unit ("m2"), and every extra parameter in stored order.
    CString unit;
    std::vector<CExtraParameterRecord> parameters;
    // The insert is redrawn once made.
    bool redrawInsert = true;
};

// What a take-off command takes from the settings, read once when the
// command starts and handed to everything it runs: the scale, the unit, the
// list new objects join, how their labels show and in which style, the hatch
// of a clone and each kind's layers. What the command learns on its way (the
// layers and the label style in use) is noted here, and goes back to the
// settings when the command ends.
struct TakeoffBuildSettings
{
    CString listName = "*";
    std::string precision = "2";
    bool showName = true;
    bool showDescription = true;
    bool showMeasure = true;
    bool showValue = true;
    bool showUnit = true;
    // Real length over measured length of the drawing's scaling segment.
    double scaleFactor = 1.0;
    // The base unit, without a power ("m").
    std::string unit = "m";
    int hatchingType = HATCH_ANSI31_METRIC;
    LabelStyleSettings labelStyle;
    TakeoffLayerNames lineLayers;
    TakeoffLayerNames areaLayers;
    TakeoffLayerNames volumeLayers;

    // The take-off kind's layers; null for another kind.
    TakeoffLayerNames* LayersOf(int takeoffKind);
    // The current plus layer of the take-off kind; empty for another kind.
    std::string PlusLayerOf(int takeoffKind) const;
    MeasureTextSettings Measure() const;
    LabelTextSettings Labels() const;
};

class CTakeoffObjectBuilder
{
public:
    // The settings are the command's own: the builder makes the layers and
    // the labels with them and notes there the layers and the style it used.
    explicit CTakeoffObjectBuilder(TakeoffBuildSettings& settings);
    // Rolls back whatever was made and not committed; never raises. What
    // stays is noted for the command's report (NoteLeftBehind).
    ~CTakeoffObjectBuilder();
    CTakeoffObjectBuilder(const CTakeoffObjectBuilder&) = delete;
    CTakeoffObjectBuilder& operator=(const CTakeoffObjectBuilder&) = delete;

    // The name of the kind's plus or minus layer (the pair made when
    // missing); empty when the layer does not open.
    std::string ObjectLayer(int takeoffKind, int sign);

    // A take-off object whose block takes over the picked outline: the
    // outline moves to the object's layer, goes into the block and is erased.
    // Answers the new insert.
    CSdsBlockInst CreateFromOutline(const TakeoffObjectSpec& spec, CSdsPolyline& outline);
    // A take-off object whose block holds copies of entities that stay in
    // the drawing (picked lines): the copies lie on the object's layer.
    // afterInsert runs once the insert is there, before the record.
    CSdsBlockInst CreateFromEntities(const TakeoffObjectSpec& spec, const std::vector<CSdsEntityName>& entities,
                                     const std::function<void()>& afterInsert);

    // One marker of a numbered run: two crossing lines of half size h at the
    // location, as a block inserted on the layer, with its first record.
    CSdsBlockInst CreateMarker(const CSdsVector& at, double h, const std::string& layer, int objectKind);

    // A copy of a take-off object moved by the displacement, with its own
    // block, record, labels and group. The source is only read.
    CSdsBlockInst CopyObject(const CSdsBlockInst& source, CObjectRecord record, const CSdsVector& displacement);

    // A block of copies of the set's members at the base point, inserted with
    // the given placement on the layer.
    CSdsBlockInst DefineAndInsert(const CSdsSelSet& contents, const CSdsVector& base, const char* headerLayer,
                                  bool stripExtensionDictionaries, const CSdsVector& at, double scaleX, double scaleY,
                                  double scaleZ, double rotation, const char* layer, CSdsBlockDef& block);

    // The record the spec describes stored with a new insert of the block,
    // and its labels from the spec's anchor, on the layer.
    void FinishObject(const TakeoffObjectSpec& spec, CSdsBlockInst& insert, const CSdsBlockDef& block,
                      const std::string& layer);
    // The record stored in a new extension dictionary of the insert.
    void StoreRecord(CSdsBlockInst& insert, const CObjectRecord& record);
    // The labels of a new object whose record is stored, texts as the
    // settings show them, grouped with the insert.
    void WriteLabels(const CSdsBlockInst& insert, const CObjectRecord& record, const CSdsVector& anchor,
                     const char* layer);
    // The same with given texts and flags.
    void WriteLabels(const CSdsBlockInst& insert, const CSdsVector& anchor, const CString& name,
                     const CString& description, const CString& measure, const CString& value, bool showName,
                     bool showDescription, bool showMeasure, bool showValue, const char* layer);

    // Something made for the object, removed on rollback.
    void Made(const sds_name entity);
    // Something made and erased since by the creation (an outline taken into
    // the block): the rollback leaves it as it is.
    void Erased(const sds_name entity);
    // The inserts made so far, in order.
    const std::vector<CSdsBlockInst>& Inserts() const { return m_inserts; }

    // Everything made stays.
    void Commit();
    // Removes everything made, newest first; answers what the host would
    // not let go (each removal is tried twice).
    CPutBackLeft RollBack();

private:
    CSdsBlockInst MakeObject(const TakeoffObjectSpec& spec, const CSdsSelSet& contents, const std::string& layer,
                             const std::vector<CSdsEntityName>& moveToLayer, CSdsBlockDef& block);

    TakeoffBuildSettings& m_settings;
    std::vector<CSdsEntityName> m_made;
    std::vector<CSdsEntityName> m_erased;
    std::vector<std::pair<CSdsEntityName, CSdsEntityName>> m_blockOf; // insert, its block
    std::vector<CSdsBlockInst> m_inserts;
    bool m_committed = false;
};
