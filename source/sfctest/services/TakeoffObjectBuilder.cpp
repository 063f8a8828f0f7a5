/*
 * Builds take-off objects in the drawing: an anonymous block made from a selection, its insert on
 * the kind's plus or minus layer, an object record in the insert's extension dictionary, and label
 * texts. Each entity a creation makes is noted through Made, and each one the creation itself
 * erases later through Erased; m_blockOf pairs each insert with its block. CreateFromOutline,
 * CreateFromEntities and CreateMarker all go through DefineAndInsert and then store a record,
 * while CopyObject rebuilds the source's block, copies its labels and groups them. Commit empties
 * the lists so nothing is undone; otherwise the destructor runs RollBack, which erases newest
 * first and reports what stayed.
 */
#include "TakeoffObjectBuilder.h"

#include "DescriptionRecord.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsGroup.h"
#include "SdsInput.h"
#include "SdsLayer.h"
#include "SdsLine.h"
#include "SdsPolyline.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "TakeoffCodes.h"
#include "NumberedObjects.h"
#include "TakeoffRecordStorage.h"

namespace
{
// Decides whether a copied label text shows. Name and description labels follow their flags. A
// measure label is hidden for point-count and line-with-height objects, and a value label for
// point-count objects. A label kind not listed always shows.
bool LabelVisible(int labelKind, int objectKind, const TakeoffBuildSettings& settings)
{
    switch (labelKind)
    {
    case LABEL_KIND_NAME:
        return settings.showName;
    case LABEL_KIND_DESCRIPTION:
        return settings.showDescription;
    case LABEL_KIND_MEASURE:
        return objectKind != OBJECT_KIND_POINT_COUNT && objectKind != OBJECT_KIND_LINE_WITH_HEIGHT &&
               settings.showMeasure;
    case LABEL_KIND_VALUE:
        return objectKind != OBJECT_KIND_POINT_COUNT && settings.showValue;
    default:
        return true;
    }
}
} // namespace

// Answers a pointer into the settings, so GetTakeoffLayers can write back the current pair names
// it ends up using.
TakeoffLayerNames* TakeoffBuildSettings::LayersOf(int takeoffKind)
{
    switch (takeoffKind)
    {
    case TAKEOFF_KIND_LINEAR:
        return &lineLayers;
    case TAKEOFF_KIND_AREA:
        return &areaLayers;
    case TAKEOFF_KIND_VOLUME:
        return &volumeLayers;
    default:
        return nullptr;
    }
}

std::string TakeoffBuildSettings::PlusLayerOf(int takeoffKind) const
{
    // LayersOf is not const; the cast is needed only to reach it, and the result is only read.
    const TakeoffLayerNames* layers = const_cast<TakeoffBuildSettings*>(this)->LayersOf(takeoffKind);
    return layers ? std::string(layers->currentPlus.GetString()) : std::string();
}

MeasureTextSettings TakeoffBuildSettings::Measure() const
{
    MeasureTextSettings measure;
    measure.scaleFactor = scaleFactor;
    measure.unit = CString(unit.c_str());
    return measure;
}

LabelTextSettings TakeoffBuildSettings::Labels() const
{
    LabelTextSettings labels;
    labels.showName = showName;
    labels.showDescription = showDescription;
    labels.showMeasure = showMeasure;
    labels.showValue = showValue;
    labels.showUnit = showUnit;
    labels.precision = CString(precision.c_str());
    labels.measure = Measure();
    return labels;
}

CTakeoffObjectBuilder::CTakeoffObjectBuilder(TakeoffBuildSettings& settings) : m_settings(settings)
{
}

// A committed builder leaves everything in place. Every exception is swallowed here, so a builder
// destroyed while an exception unwinds never raises a second one; an MFC exception is deleted, as
// MFC exception pointers require.
CTakeoffObjectBuilder::~CTakeoffObjectBuilder()
{
    if (m_committed)
        return;
    try
    {
        NoteLeftBehind(RollBack());
    }
    catch (CException* e)
    {
        e->Delete();
    }
    catch (...)
    {
    }
}

void CTakeoffObjectBuilder::Made(const sds_name entity)
{
    // A null pointer or a null name is skipped. The same name given twice is listed twice.
    if (entity && !CSdsEntityName(entity).IsNull())
        m_made.push_back(CSdsEntityName(entity));
}

void CTakeoffObjectBuilder::Erased(const sds_name entity)
{
    if (entity && !CSdsEntityName(entity).IsNull())
        m_erased.push_back(CSdsEntityName(entity));
}

void CTakeoffObjectBuilder::Commit()
{
    // m_inserts is not cleared, so Inserts() still answers after a commit.
    m_committed = true;
    m_made.clear();
    m_erased.clear();
    m_blockOf.clear();
}

CPutBackLeft CTakeoffObjectBuilder::RollBack()
{
    // Newest first: the group before its members, an insert before its
    // block. What the creation erased itself is known, not asked for: a
    // look-up the host fails would take a made entity for gone, and erasing
    // one that is gone would bring it back.
    const auto listed = [](const std::vector<CSdsEntityName>& list, const sds_name entity) {
        for (const CSdsEntityName& name : list)
            if (EntityNamesEqual(name, entity))
                return true;
        return false;
    };
    // What the host will not erase stays, and so does what it needs: an
    // insert its block. A group that stays keeps everything older (its
    // members among it), so as not to be left empty; anything else that
    // stays needs nothing made with it.
    CPutBackLeft left;
    std::vector<CSdsEntityName> kept;
    bool stopped = false;
    for (auto it = m_made.rbegin(); it != m_made.rend(); ++it)
    {
        if (listed(m_erased, *it))
            continue;
        const bool keep = stopped || listed(kept, *it);
        if (!keep && PutBackEntDel(*it) == SDS_OK)
            continue;
        // If a look-up throws, type stays empty, which sets stopped below, and named stays empty,
        // so a placeholder built from "?" is reported instead.
        std::string type, named;
        try
        {
            type = GetEntityType(*it);
            named = NameForUser(*it);
        }
        catch (CSdsException* e)
        {
            e->Delete();
        }
        left.NotRemoved(named.empty() ? NameForUser(std::string(), "?", std::string()) : named);
        if (keep)
            continue;
        // An insert that stays keeps each block paired with it in m_blockOf.
        if (type == CSdsBlockInst::TypeName)
        {
            for (const auto& made : m_blockOf)
                if (EntityNamesEqual(made.first, *it))
                    kept.push_back(made.second);
        }
        else if (type != CSdsText::TypeName && type != "DICTIONARY" && type != "BLOCK")
        {
            stopped = true;
        }
    }
    // Emptying the lists makes a second call (the destructor after an explicit RollBack) erase and
    // report nothing.
    m_made.clear();
    m_erased.clear();
    m_blockOf.clear();
    m_inserts.clear();
    return left;
}

std::string CTakeoffObjectBuilder::ObjectLayer(int takeoffKind, int sign)
{
    CSdsLayer plusLayer, minusLayer;
    // GetTakeoffLayers may create and register the pair, and it updates the names in the settings.
    if (TakeoffLayerNames* layers = m_settings.LayersOf(takeoffKind))
        CTakeoffLayers().GetTakeoffLayers(takeoffKind, *layers, plusLayer, minusLayer);
    CSdsLayer objectLayer;
    // A sign of -1 picks the minus layer; any other sign picks the plus layer.
    const CSdsEntity& signLayer = sign == -1 ? minusLayer : plusLayer;
    if (OpenEntityOfType(signLayer.GetName(), "LAYER", objectLayer))
        return objectLayer.GetName();
    return std::string();
}

CSdsBlockInst CTakeoffObjectBuilder::DefineAndInsert(const CSdsSelSet& contents, const CSdsVector& base,
                                                     const char* headerLayer, bool stripExtensionDictionaries,
                                                     const CSdsVector& at, double scaleX, double scaleY, double scaleZ,
                                                     double rotation, const char* layer, CSdsBlockDef& block)
{
    // a definition the host leaves unfinished is cancelled by Create
    const std::string blockName = block.Create(contents, base, "*BL", "", headerLayer, stripExtensionDictionaries);
    // The block is noted before its existence is checked, so a failure below still leaves it for
    // the rollback.
    Made(block.GetName());
    CSdsBlockInst insert;
    if (EntityExists(block.GetName()))
    {
        insert.Create(blockName.c_str(), at, scaleX, scaleY, scaleZ, rotation, layer);
        Made(insert.GetName());
        m_blockOf.emplace_back(CSdsEntityName(insert.GetName()), CSdsEntityName(block.GetName()));
    }
    // When the block is missing, no insert is created, and this check throws. The block is then
    // already noted, so the rollback removes it.
    if (!EntityExists(insert.GetName()))
        CSdsException::Throw(SDS_ERROR);
    // Only an insert that exists reaches m_inserts.
    m_inserts.push_back(insert);
    return insert;
}

void CTakeoffObjectBuilder::StoreRecord(CSdsBlockInst& insert, const CObjectRecord& record)
{
    CSdsDictionary dictionary;
    insert.CreateExtensionDictionary(dictionary);
    // The dictionary is noted before the write, so a failed write leaves it for the rollback to
    // remove.
    Made(dictionary.GetName());
    if (!record.WriteToDictionary(dictionary))
        CSdsException::Throw(SDS_ERROR);
}

void CTakeoffObjectBuilder::WriteLabels(const CSdsBlockInst& insert, const CSdsVector& anchor, const CString& name,
                                        const CString& description, const CString& measure, const CString& value,
                                        bool showName, bool showDescription, bool showMeasure, bool showValue,
                                        const char* layer)
{
    // WriteObjectLabels lists here what it made. On a CSdsException those entities are noted
    // before the rethrow, so labels made before the failure are rolled back too.
    std::vector<CSdsEntityName> made;
    try
    {
        CObjectLabels().WriteObjectLabels(m_settings.labelStyle, anchor, name, description, measure, value, showName,
                                          showDescription, showMeasure, showValue, layer, insert, &made);
    }
    catch (CSdsException*)
    {
        for (const CSdsEntityName& entity : made)
            Made(entity);
        throw;
    }
    for (const CSdsEntityName& entity : made)
        Made(entity);
}

void CTakeoffObjectBuilder::WriteLabels(const CSdsBlockInst& insert, const CObjectRecord& record,
                                        const CSdsVector& anchor, const char* layer)
{
    const char* precision = m_settings.precision.c_str();
    const MeasureTextSettings measureSettings = m_settings.Measure();
    // Both texts are built from the stored record with a factor of 1.0 and the settings' precision
    // and unit.
    const CString measure = BuildMeasureFormula(record, 1.0, precision, measureSettings);
    const CString valueText =
        BuildMeasureValueText(record, m_settings.showValue, m_settings.showUnit, 1.0, precision, measureSettings);
    WriteLabels(insert, anchor, record.GetName(), record.GetDescription(), measure, valueText, m_settings.showName,
                m_settings.showDescription, m_settings.showMeasure, m_settings.showValue, layer);
}

CSdsBlockInst CTakeoffObjectBuilder::MakeObject(const TakeoffObjectSpec& spec, const CSdsSelSet& contents,
                                                const std::string& layer,
                                                const std::vector<CSdsEntityName>& moveToLayer, CSdsBlockDef& block)
{
    CSdsBlockInst insert =
        DefineAndInsert(contents, spec.basePoint, "0", false, spec.basePoint, 1.0, 1.0, 1.0, 0.0, layer.c_str(), block);
    // Only whether the list is empty matters here: when it is not, every entity of the new block
    // definition (the copies, not the originals) goes onto the layer.
    if (!moveToLayer.empty())
    {
        std::vector<CSdsEntityName> copies;
        block.ListEntities(copies);
        for (const CSdsEntityName& copy : copies)
            SetEntityLayer(copy, layer.c_str());
    }
    return insert;
}

void CTakeoffObjectBuilder::FinishObject(const TakeoffObjectSpec& spec, CSdsBlockInst& insert,
                                         const CSdsBlockDef& block, const std::string& layer)
{
    // The record takes the insert's and the block's handles, so it can only be filled once both
    // exist. It is stored before the labels are written.
    CObjectRecord record;
    record.SetType(RECORD_TYPE_OBJECT);
    record.SetName(spec.name);
    record.SetDescription(spec.description);
    record.SetValue(spec.value);
    record.SetUnit(spec.unit);
    record.SetListName(m_settings.listName);
    record.SetInsertHandle(CString(insert.GetHandle().c_str()));
    record.SetBlockHandle(CString(block.GetHandle().c_str()));
    record.SetKind(spec.objectKind);
    record.m_extraParameters = spec.parameters;
    StoreRecord(insert, record);
    WriteLabels(insert, record, spec.labelAnchor, layer.c_str());
}

CSdsBlockInst CTakeoffObjectBuilder::CreateFromOutline(const TakeoffObjectSpec& spec, CSdsPolyline& outline)
{
    // the picked outline goes with a creation that does not finish
    Made(outline.GetName());
    const std::string layer = ObjectLayer(spec.takeoffKind, spec.sign);
    // The outline moves to the object's layer before the block copies it, which is why MakeObject
    // gets an empty moveToLayer.
    SetEntityLayer(outline.GetName(), layer.c_str());
    CSdsBlockDef block;
    CSdsBlockInst insert;
    {
        // The selection set lives only in this scope, so it ends before the outline is erased.
        CSdsAutoSelSet contents(false);
        contents.Add(outline.GetName());
        insert = MakeObject(spec, contents, layer, {}, block);
    }
    // the block holds its copy now
    const CSdsEntityName picked(outline.GetName());
    outline.Erase();
    // Once the outline is erased it is noted as Erased, so the rollback does not try to erase it
    // again.
    Erased(picked);
    if (spec.redrawInsert)
        RedrawEntity(insert.GetName(), REDRAW_DRAW, true);

    FinishObject(spec, insert, block, layer);
    return insert;
}

CSdsBlockInst CTakeoffObjectBuilder::CreateFromEntities(const TakeoffObjectSpec& spec,
                                                        const std::vector<CSdsEntityName>& entities,
                                                        const std::function<void()>& afterInsert)
{
    // The picked entities are not noted as Made: they stay in the drawing and are never rolled
    // back. Only their copies inside the block move to the layer.
    const std::string layer = ObjectLayer(spec.takeoffKind, spec.sign);
    CSdsBlockDef block;
    CSdsBlockInst insert;
    {
        CSdsAutoSelSet contents(false);
        for (const CSdsEntityName& entity : entities)
            contents.Add(entity);
        insert = MakeObject(spec, contents, layer, entities, block);
    }
    // The callback runs when the insert exists but its record and labels do not yet.
    if (afterInsert)
        afterInsert();
    FinishObject(spec, insert, block, layer);
    return insert;
}

CSdsBlockInst CTakeoffObjectBuilder::CreateMarker(const CSdsVector& at, double h, const std::string& layer,
                                                  int objectKind)
{
    CSdsLine across, along;
    // Example: at (10,5) with h 2 gives a line from (8,5) to (12,5) and one from (10,3) to (10,7),
    // both at z 0 on layer "0".
    across.Create(CSdsVector(at.x - h, at.y, 0.0), CSdsVector(at.x + h, at.y, 0.0), "0", 256, "BYLAYER", 1.0, 0.0, -1);
    Made(across.GetName());
    along.Create(CSdsVector(at.x, at.y - h, 0.0), CSdsVector(at.x, at.y + h, 0.0), "0", 256, "BYLAYER", 1.0, 0.0, -1);
    Made(along.GetName());
    CSdsBlockDef block;
    CSdsBlockInst insert;
    {
        CSdsAutoSelSet contents(false);
        contents.Add(across.GetName());
        contents.Add(along.GetName());
        insert = DefineAndInsert(contents, at, "0", false, at, 1.0, 1.0, 1.0, 0.0, layer.c_str(), block);
    }
    // The block now holds copies of both lines, so the originals are erased and noted as Erased.
    for (CSdsLine* line : {&across, &along})
    {
        const CSdsEntityName copied(line->GetName());
        line->Erase();
        Erased(copied);
    }
    // A marker's record has only its type, handles and kind: no name, value or labels.
    CObjectRecord record;
    record.SetType(RECORD_TYPE_OBJECT);
    record.SetInsertHandle(CString(insert.GetHandle().c_str()));
    record.SetBlockHandle(CString(block.GetHandle().c_str()));
    record.SetKind(objectKind);
    StoreRecord(insert, record);
    insert.Redraw(REDRAW_DRAW);
    return insert;
}

// The record is taken by value, so handles are changed on this copy and not on the caller's
// record.
CSdsBlockInst CTakeoffObjectBuilder::CopyObject(const CSdsBlockInst& source, CObjectRecord record,
                                                const CSdsVector& displacement)
{
    CSdsBlockDef sourceBlock;
    if (!FindTableRecord(source.GetBlockName().c_str(), CSdsBlockDef::TypeName, sourceBlock))
        CSdsException::Throw(SDS_ERROR);
    const std::string layer = source.GetLayer();
    CSdsBlockDef block;
    CSdsBlockInst copy;
    {
        std::vector<CSdsEntityName> entities;
        sourceBlock.ListEntities(entities);
        CSdsAutoSelSet contents(false);
        for (const CSdsEntityName& entity : entities)
            contents.Add(entity);
        // The copy keeps the source's layer, scales and rotation; only its insertion point moves
        // by the displacement.
        copy = DefineAndInsert(contents, sourceBlock.GetBasePoint(), layer.c_str(), true,
                               source.GetInsertionPoint() + displacement, source.GetScaleX(), source.GetScaleY(),
                               source.GetScaleZ(), source.GetRotation(), layer.c_str(), block);
    }
    // The group starts with the new insert; each label copied below joins it.
    CSdsAutoSelSet members(false);
    members.Add(copy.GetName());

    record.SetInsertHandle(CString(copy.GetHandle().c_str()));
    record.SetBlockHandle(CString(block.GetHandle().c_str()));
    const CString sourceHandle(source.GetHandle().c_str());
    const CString copyHandle(copy.GetHandle().c_str());
    const int kind = record.GetKind();
    // A label is copied when its handle names a text that is a label of the
    // source; one that is not copied loses its handle: kept, it could name a
    // text of another object, which would go with this copy. The look-up of
    // a label and of its record is asked again before the label counts as
    // gone: a host that failed it may fail it twice.
    auto copyLabel = [&](const CString& handle) -> CString {
        CSdsText label;
        CDescriptionRecord description;
        const char* named = static_cast<const char*>(handle);
        if (handle.IsEmpty() || !FoundAskingAgain([&] {
                CSdsDictionary dictionary;
                // The record is reset on each try, so a partial read from a failed try does not
                // carry over.
                description = CDescriptionRecord();
                return OpenTypedByHandle(named, label) && label.GetExtensionDictionary(dictionary) &&
                       HoldsTakeoffRecord(dictionary) && description.ReadFromDictionary(dictionary);
            }) ||
            description.GetOwnerHandle() != sourceHandle)
            return CString();
        CSdsText text;
        text.Create(label.GetString().c_str(), label.GetInsertionPoint() + displacement,
                    label.GetAlignmentPoint() + displacement, label.GetHeight(), label.GetRotation(),
                    label.GetStyleName().c_str(), label.GetGenerationFlags(), label.GetHorizontalAlignment(),
                    label.GetVerticalAlignment(), label.GetLayer().c_str(), 256);
        Made(text.GetName());
        // Visibility follows the settings for the label kind and the record's object kind, not the
        // source text's visibility.
        text.SetVisible(LabelVisible(description.GetLabelKind(), kind, m_settings));
        // The copy's own label record holds only the label kind and the copy as its owner.
        CDescriptionRecord owned;
        owned.SetLabelKind(description.GetLabelKind());
        owned.SetOwnerHandle(copyHandle);
        CSdsDictionary ownedDictionary;
        text.CreateExtensionDictionary(ownedDictionary);
        Made(ownedDictionary.GetName());
        if (!owned.WriteToDictionary(ownedDictionary))
            CSdsException::Throw(SDS_ERROR);
        members.Add(text.GetName());
        return CString(text.GetHandle().c_str());
    };
    // Each handle is replaced by the new text's handle, or by an empty one when no label was
    // copied.
    record.SetNameLabelHandle(copyLabel(record.GetNameLabelHandle()));
    record.SetDescriptionLabelHandle(copyLabel(record.GetDescriptionLabelHandle()));
    record.SetMeasureLabelHandle(copyLabel(record.GetMeasureLabelHandle()));
    record.SetValueLabelHandle(copyLabel(record.GetValueLabelHandle()));

    // The record is stored only after all four label handles are replaced, so it names the copies.
    StoreRecord(copy, record);
    CSdsGroup group;
    // The group is made last and noted last, so a rollback erases it before its members.
    group.Create(members, "", "", true, true);
    Made(group.GetName());
    return copy;
}
