#include "ObjectChange.h"

#include <algorithm>
#include <functional>

#include "AppConfiguration.h"
#include "Configuration.h"
#include "ConfiguredServices.h"
#include "DocumentRecord.h"
#include "LayerRecord.h"
#include "ObjectLabels.h"
#include "MeasureTexts.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsLayer.h"
#include "SdsText.h"
#include "TakeoffCodes.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"

namespace
{
// Count and line-with-height objects keep the sign of their group.
bool HasFixedSign(int kind)
{
    return kind == OBJECT_KIND_POINT_COUNT || kind == OBJECT_KIND_LINE_WITH_HEIGHT;
}

// The default layer name and colour of a take-off kind and sign; false for
// a layer that is no take-off layer.
bool DefaultLayerOf(int kind, int sign, CString& name, int& color)
{
    const CConfiguration* c = GetAppConfiguration();
    if (!c)
        return false;
    const bool plus = sign == LAYER_SIGN_PLUS;
    switch (kind)
    {
    case TAKEOFF_KIND_LINEAR:
        name = (plus ? c->GetDefaultLayerNameLinePlus() : c->GetDefaultLayerNameLineMinus()).c_str();
        color = plus ? c->GetColorLinePlus() : c->GetColorLineMinus();
        return true;
    case TAKEOFF_KIND_AREA:
        name = (plus ? c->GetDefaultLayerNameAreaPlus() : c->GetDefaultLayerNameAreaMinus()).c_str();
        color = plus ? c->GetColorAreaPlus() : c->GetColorAreaMinus();
        return true;
    case TAKEOFF_KIND_VOLUME:
        name = (plus ? c->GetDefaultLayerNameVolumePlus() : c->GetDefaultLayerNameVolumeMinus()).c_str();
        color = plus ? c->GetColorVolumePlus() : c->GetColorVolumeMinus();
        return true;
    default:
        return false;
    }
}

void OpenDictionary(const CSdsEntityName& name, CSdsBlockInst& insert, CSdsDictionary& dictionary)
{
    // read a moment ago: an object that no longer opens is a failure
    if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary))
        CSdsException::Throw(SDS_ERROR);
}

// The insert redrawn with its block's entities on their layers. The drawing
// holds the move whatever the host answers: a refused update only leaves the
// screen to the next regeneration.
void ShowMoved(const CSdsEntityName& insert)
{
    try
    {
        CSdsBlockInst entity;
        if (OpenTyped(insert, entity))
            sds_entupd(entity.GetName());
    }
    catch (CException* e)
    {
        e->Delete();
    }
}

// Runs the put-back steps, each checked: a step the host refuses is tried
// once more after the others, since a later step may have cleared its way.
// True when every step went through.
bool RunPutBackSteps(const std::vector<std::function<void()>>& steps)
{
    std::vector<const std::function<void()>*> refused;
    for (const auto& step : steps)
    {
        try
        {
            step();
        }
        catch (CException* e)
        {
            e->Delete();
            refused.push_back(&step);
        }
    }
    bool whole = true;
    for (const auto* step : refused)
    {
        try
        {
            (*step)();
        }
        catch (CException* e)
        {
            e->Delete();
            whole = false;
        }
    }
    return whole;
}
} // namespace

bool CObjectChange::Read(CObjectRecord& record)
{
    m_read = false;
    m_stored = CSdsRecord(); // a read appends to what the record holds
    CSdsBlockInst insert;
    if (!OpenTyped(m_insert, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, m_stored))
        return false;
    record = CObjectRecord();
    record.ReadFrom(m_stored);
    m_read = !record.IsReadIncomplete();
    // A record that does not read whole would lose its unread items when written.
    return m_read;
}

void CObjectChange::GatherTargets(const CObjectRecord& edited)
{
    Target self;
    self.insert = m_insert;
    self.before = m_stored;
    self.after = edited;
    m_targets.push_back(self);

    CString group;
    if (!HasFixedSign(edited.GetKind()) || !GetNumberName(edited, group))
        return;
    auto walk = [&] {
        ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
            CObjectRecord member;
            member.ReadFrom(stored);
            CString number;
            // A member whose record does not read whole keeps it, labels and all.
            if (!GetNumberName(member, number) || number != group || member.IsReadIncomplete())
                return;
            for (const Target& known : m_targets)
                if (EntityNamesEqual(known.insert, insert.GetName()))
                    return;
            Target target;
            target.insert = CSdsEntityName(insert.GetName());
            target.before = stored;
            member.SetName(edited.GetName());
            member.SetDescription(edited.GetDescription());
            member.m_extraParameters = edited.m_extraParameters;
            target.after = member;
            m_targets.push_back(target);
        });
    };
    walk();
    // Each member's value is the run's count as last numbered: a walk that
    // found fewer may have missed one (a look-up that failed answers none),
    // and goes once more.
    if (static_cast<double>(m_targets.size()) < edited.GetValue())
        walk();
}

void CObjectChange::GatherLabels()
{
    std::vector<std::string> owners;
    for (const Target& target : m_targets)
    {
        CSdsBlockInst insert;
        if (!OpenTyped(target.insert, insert))
            CSdsException::Throw(SDS_ERROR);
        owners.push_back(insert.GetHandle());
    }
    std::vector<std::vector<std::string>> found(m_targets.size());
    ForEachStoredRecord<CSdsText>(RECORD_TYPE_DESCRIPTION, [&](const CSdsText& text, const CSdsRecord& stored) {
        CDescriptionRecord description;
        if (description.ReadFrom(stored) < 0)
            return;
        for (size_t i = 0; i < m_targets.size(); ++i)
        {
            if (description.GetOwnerHandle() != owners[i].c_str())
                continue;
            m_targets[i].labels.push_back(Label{CSdsEntityName(text.GetName()), description});
            found[i].push_back(text.GetHandle());
        }
    });
    // A label the walk missed (its look-up failed: a host answers none) is
    // still named by its object's record, and asked for by its handle.
    for (size_t i = 0; i < m_targets.size(); ++i)
    {
        Target& target = m_targets[i];
        CObjectRecord record;
        record.ReadFrom(target.before);
        const CString named[] = {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                                 record.GetMeasureLabelHandle(), record.GetValueLabelHandle()};
        for (const CString& handle : named)
        {
            if (handle.IsEmpty() || std::find(found[i].begin(), found[i].end(), handle.GetString()) != found[i].end())
                continue;
            CSdsText text;
            CSdsRecord stored;
            CDescriptionRecord description;
            // one erased since is gone for good: asked for once more, then passed over
            if ((OpenTypedByHandle(handle, text) || OpenTypedByHandle(handle, text)) &&
                ReadStoredRecord(text, RECORD_TYPE_DESCRIPTION, stored) && description.ReadFrom(stored) >= 0 &&
                description.GetOwnerHandle() == owners[i].c_str())
            {
                target.labels.push_back(Label{CSdsEntityName(text.GetName()), description});
                found[i].push_back(handle.GetString());
            }
        }
    }
}

void CObjectChange::RebuildLabels(const Target& target)
{
    const CConfiguration* configuration = GetAppConfiguration();
    CSdsBlockInst insert;
    CSdsRecord stored;
    if (!configuration || !OpenTyped(target.insert, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        CSdsException::Throw(SDS_ERROR);
    const LabelTextSettings settings = LabelSettingsOf(*configuration);
    for (const Label& label : target.labels)
    {
        // found a moment ago: a label that does not open is a failed look-up
        if (!CObjectLabels().RebuildLabelText(settings, insert, stored, label.text, label.description))
            CSdsException::Throw(SDS_ERROR);
    }
}

void CObjectChange::PlanLayer(const CObjectRecord& edited)
{
    m_moved.clear();
    m_addLayer = false;
    CObjectRecord stored;
    stored.ReadFrom(m_stored);
    if (HasFixedSign(edited.GetKind()) || stored.GetValue() == edited.GetValue())
        return;

    // What must be there and is not found is a failed look-up: a host
    // answers none for both.
    CSdsBlockInst insert;
    if (!OpenTyped(m_insert, insert))
        CSdsException::Throw(SDS_ERROR);
    const std::string layerBefore = GetEntityLayer(m_insert);
    CSdsLayer current;
    if (!FindTypedRecord(layerBefore.c_str(), current))
        CSdsException::Throw(SDS_ERROR);
    const CString handle(current.GetHandle().c_str());
    // The drawing's record lists the take-off layers; one not found is asked
    // for once more.
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document) && !ReadDrawingDocumentRecord(document))
        return;
    const int pair = FindRecordedPairNumber(document, handle);
    int kind = 0;
    for (const CLayerRecord& layer : document.m_layers)
    {
        if (layer.GetName() == handle)
        {
            kind = layer.GetKind();
            break;
        }
    }
    const int sign = edited.GetValue() < 0 ? LAYER_SIGN_MINUS : LAYER_SIGN_PLUS;
    CString defaultName;
    int color = 0;
    // A layer that is no recorded take-off layer has no pair to move to.
    if (pair < 0 || !DefaultLayerOf(kind, sign, defaultName, color))
        return;
    m_targetLayer.clear();
    for (const CLayerRecord& layer : document.m_layers)
    {
        CSdsLayer target;
        // a recorded layer that does not open (purged by the user) is asked
        // for once more, then passed over
        if (CLayerRecord::IsTakeoffKind(layer.GetKind()) && layer.GetPairNumber() == pair && layer.GetSign() == sign &&
            (OpenTypedByHandle(layer.GetName(), target) || OpenTypedByHandle(layer.GetName(), target)))
        {
            m_targetLayer = target.GetName();
            break;
        }
    }
    if (m_targetLayer.empty())
    {
        m_targetLayer = defaultName.GetString();
        m_addLayer = true;
        m_layerKind = kind;
        m_layerSign = sign;
        m_layerPair = pair;
        m_layerColor = color;
    }

    // The insert and every entity of its block, each with the layer it
    // leaves, so that a put-back finds each where it was.
    m_moved.push_back(Moved{m_insert, layerBefore});
    CSdsBlockDef block;
    if (!FindTypedRecord(insert.GetBlockName().c_str(), block))
        CSdsException::Throw(SDS_ERROR);
    std::vector<CSdsEntityName> members;
    block.ListEntities(members);
    // a walk that found none is asked for once more: the block of an object
    // holds its outline
    if (members.empty())
        block.ListEntities(members);
    for (const CSdsEntityName& member : members)
        m_moved.push_back(Moved{member, GetEntityLayer(member)});
}

void CObjectChange::Apply()
{
    if (m_addLayer)
    {
        // an empty layer of the object's pair is no change of the object: it
        // stays when the rest is put back, as a layer the pair may use
        CTakeoffLayers().AddTakeoffLayer(m_targetLayer.c_str(), m_layerColor, m_layerKind, m_layerSign, m_layerPair);
        CSdsLayer made;
        if (!FindTypedRecord(m_targetLayer.c_str(), made))
            CSdsException::Throw(SDS_ERROR);
    }

    for (Target& target : m_targets)
    {
        CSdsBlockInst insert;
        CSdsDictionary dictionary;
        OpenDictionary(target.insert, insert, dictionary);
        target.tried = true; // from here on it may have gone in
        bool told = true;    // the user hears of the change as a whole
        // every record was read whole a moment ago: a refusal is a failed read
        if (!WriteTakeoffRecord(target.after, dictionary, told))
            CSdsException::Throw(SDS_ERROR);
        target.written = true;
    }

    if (!m_moved.empty())
    {
        for (Moved& moved : m_moved)
        {
            moved.tried = true;
            SetEntityLayer(moved.entity, m_targetLayer.c_str());
        }
        ShowMoved(m_insert);
    }

    for (Target& target : m_targets)
    {
        target.relabelled = true;
        RebuildLabels(target);
    }
}

bool CObjectChange::PutBack()
{
    // The records first: the labels are rebuilt from what is stored.
    std::vector<std::function<void()>> records;
    for (size_t i = m_targets.size(); i-- > 0;)
    {
        Target& target = m_targets[i];
        if (!target.tried)
            continue;
        records.push_back([&target] {
            CSdsBlockInst insert;
            CSdsDictionary dictionary;
            OpenDictionary(target.insert, insert, dictionary);
            // a refused write leaves the stored record in place; one that is
            // no longer found under its key is put back as well
            if (!target.written && dictionary.Contains(TAKEOFF_RECORD_KEY))
                return;
            target.before.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
            target.written = false;
        });
    }
    bool whole = RunPutBackSteps(records);

    std::vector<std::function<void()>> layers;
    for (size_t i = m_moved.size(); i-- > 0;)
    {
        const Moved& moved = m_moved[i];
        if (moved.tried)
            layers.push_back([&moved] { SetEntityLayer(moved.entity, moved.layerBefore.c_str()); });
    }
    whole = RunPutBackSteps(layers) && whole;
    if (!layers.empty())
        ShowMoved(m_insert);

    // Labels rebuilt from the record that stands: the one put back, or the
    // edited one when the host kept refusing, so that they never disagree.
    std::vector<std::function<void()>> labels;
    for (Target& target : m_targets)
    {
        if (!target.relabelled && !target.written)
            continue;
        labels.push_back([&target] { RebuildLabels(target); });
    }
    whole = RunPutBackSteps(labels) && whole;
    return whole;
}

CObjectChange::Outcome CObjectChange::Make(const CObjectRecord& edited)
{
    m_targets.clear();
    m_moved.clear();
    if (!m_read)
        return CHANGE_REFUSED;
    try
    {
        // Everything is read first: a failing read changes nothing.
        GatherTargets(edited);
        GatherLabels();
        PlanLayer(edited);
        Apply();
        return CHANGE_MADE;
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return PutBack() ? CHANGE_REFUSED : CHANGE_PART_LEFT;
}
