#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "DescriptionRecord.h"
#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "PrecisionFormat.h"
#include "SdsBlockInst.h"
#include "SdsBlockDef.h"
#include "SdsDictionary.h"
#include "SdsEntityProperties.h"
#include "SdsException.h"
#include "SdsGroup.h"
#include "SdsHostQueries.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "SymbolTables.h"
#include "TextUtilities.h"
#include "TakeoffCodes.h"
#include "NumberedObjects.h"
#include "ObjectLabels.h"
#include "TakeoffRecordStorage.h"

namespace
{
// Visits every take-off object of the numbered group, with its record as read.
template <typename TVisit>
void ForEachGroupMember(const char* groupName, TVisit visit)
{
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord member;
        member.ReadFrom(stored);
        CString number;
        if (GetNumberName(member, number) && number == groupName)
            visit(insert, member);
    });
}
} // namespace

int CountNumberedObjects(const char* groupName)
{
    int count = 0;
    ForEachGroupMember(groupName, [&](CSdsBlockInst&, CObjectRecord&) { ++count; });
    return count;
}

void SyncNumberedObjects(CObjectRecord record, const LabelTextSettings& labels)
{
    CString group;
    if (!GetNumberName(record, group))
        return;
    ForEachGroupMember(group, [&](CSdsBlockInst& insert, CObjectRecord& member) {
        CSdsDictionary dictionary;
        if (!insert.GetExtensionDictionary(dictionary))
            return;
        member.SetName(record.GetName());
        member.SetDescription(record.GetDescription());
        member.m_extraParameters = record.m_extraParameters;
        // A member whose record does not read whole keeps it, labels and all.
        bool told = false;
        if (WriteTakeoffRecord(member, dictionary, told))
            CObjectLabels().RefreshObjectLabels(labels, insert);
    });
}

void RenumberNumberedObjects(const CString& groupName, const LabelTextSettings& labels)
{
    if (groupName.IsEmpty())
        return;
    const int count = CountNumberedObjects(groupName);
    // the group is never empty when it is renumbered: no count is a failed scan
    if (count <= 0)
        return;
    const CString& precision = labels.precision;
    ForEachGroupMember(groupName, [&](CSdsBlockInst& insert, CObjectRecord& member) {
        CSdsDictionary dictionary;
        if (!insert.GetExtensionDictionary(dictionary))
            return;
        // the term the run was made with: "1", or the height as it was typed
        const CString old = member.GetMeasureFormula();
        const int plus = old.Find('+');
        CString term = plus >= 0 ? old.Left(plus) : old;
        if (term.IsEmpty())
        {
            if (member.GetKind() == OBJECT_KIND_LINE_WITH_HEIGHT && member.m_extraParameters.size() >= 2)
                term = FormatWithPrecision(member.m_extraParameters[1].GetValue(), precision);
            else
                term = "1";
        }
        CString formula;
        for (int i = 0; i < count; ++i)
        {
            if (i > 0)
                formula += "+";
            formula += term;
        }
        if (member.GetValue() == count && old == formula)
            return;
        member.SetValue(count);
        member.SetMeasureFormula(formula);
        bool told = false;
        if (WriteTakeoffRecord(member, dictionary, told))
            CObjectLabels().RefreshObjectLabels(labels, insert);
    });
}

namespace
{
// The label named by the handle, when it is a TEXT of the drawing that no
// other object claims as its own. A host answers none for a look-up that
// failed as well: a label taken for gone is asked for once more, so that one
// failure does not leave it behind without its object.
bool OpenOwnLabel(const CString& handle, const CString& owner, CSdsText& label)
{
    if (handle.IsEmpty() || (!OpenEntityByHandle(handle, CSdsText::TypeName, label) &&
                             !OpenEntityByHandle(handle, CSdsText::TypeName, label)))
        return false;
    CSdsDictionary dictionary;
    if (!label.GetExtensionDictionary(dictionary))
        return true;
    CDescriptionRecord description;
    if (!description.ReadFromDictionary(dictionary) || description.GetType() != RECORD_TYPE_DESCRIPTION)
        return true;
    return description.GetOwnerHandle().IsEmpty() || description.GetOwnerHandle() == owner;
}
} // namespace

void CollectObjectEntities(const CSdsBlockInst& insert, const CObjectRecord& record, std::vector<CSdsEntityName>& out)
{
    const CString owner(insert.GetHandle().c_str());
    const CString labels[] = {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                              record.GetMeasureLabelHandle(), record.GetValueLabelHandle()};
    for (const CString& handle : labels)
    {
        CSdsText label;
        if (OpenOwnLabel(handle, owner, label))
            out.emplace_back(label.GetName());
    }
    out.emplace_back(insert.GetName());
}

void CollectNumberedObjects(const char* groupName, std::vector<CSdsEntityName>& out)
{
    ForEachGroupMember(
        groupName, [&](CSdsBlockInst& insert, CObjectRecord& member) { CollectObjectEntities(insert, member, out); });
}

namespace
{
using EntityKey = std::pair<SdsNameWord, SdsNameWord>;

EntityKey KeyOf(const SdsNameWord* name)
{
    return {name[0], name[1]};
}

// Erasing again brings an erased entity back; newest first.
void BringBack(const std::vector<CSdsEntityName>& erased)
{
    for (auto it = erased.rbegin(); it != erased.rend(); ++it)
        sds_entdel(*it);
}

// Each entity once, in order: a second erase would bring it back.
std::vector<CSdsEntityName> Distinct(const std::vector<CSdsEntityName>& entities)
{
    std::set<EntityKey> seen;
    std::vector<CSdsEntityName> out;
    for (const CSdsEntityName& name : entities)
        if (seen.insert(KeyOf(name)).second)
            out.push_back(name);
    return out;
}

// Erases each entity once and answers them in order; a refusal brings back
// those already erased and raises.
std::vector<CSdsEntityName> EraseEach(const std::vector<CSdsEntityName>& entities)
{
    std::vector<CSdsEntityName> erased;
    for (const CSdsEntityName& name : Distinct(entities))
    {
        const int result = sds_entdel(name);
        if (result != SDS_OK)
        {
            BringBack(erased);
            CSdsException::Throw(result);
        }
        erased.push_back(name);
    }
    return erased;
}

bool IsAnonymousBlockName(const std::string& name)
{
    return name.size() > 1 && name[0] == '*' && CompareText(name.c_str(), "*Model_Space", false) != 0 &&
           CompareText(name.substr(0, 12).c_str(), "*Paper_Space", false) != 0;
}

// Drops from the candidates the block that the entity inserts. The entity
// came from a walk of what is there: one that reads as none even when asked
// once more has failed, not gone, and might insert any of them, so all stay.
void KeepUsedBlock(const sds_name entity, std::map<std::string, CSdsEntityName>& candidates)
{
    if (candidates.empty())
        return;
    const CSdsResBufOwner list = GetEntityList(entity);
    if (list.IsEmpty())
    {
        candidates.clear();
        return;
    }
    const sds_resbuf* type = list.FindItem(0);
    const sds_resbuf* block = list.FindItem(2);
    if (type && block && SdsProperties::ItemText(type) == CSdsBlockInst::TypeName)
        candidates.erase(ToUpperText(SdsProperties::ItemText(block)));
}

// The drawing's block definitions by their headers, as the table walk yields
// them. A walk answers none at its end and when it fails alike: none is asked
// once more before it ends the walk, so that one failure does not hide the
// blocks after it.
std::vector<CSdsEntityName> BlockHeaders()
{
    std::vector<CSdsEntityName> headers;
    for (int rewind = 1;; rewind = 0)
    {
        CSdsResBufOwner record(true, sds_tblnext(L"BLOCK", rewind));
        if (record.IsEmpty())
            record.Attach(true, sds_tblnext(L"BLOCK", rewind));
        const sds_resbuf* name = record.FindItem(-1);
        if (!name)
            return headers;
        headers.emplace_back(name->resval.rlname);
    }
}
} // namespace

void EraseEntities(const std::vector<CSdsEntityName>& entities)
{
    EraseEach(entities);
}

void CollectObjectLeftovers(const std::vector<CSdsEntityName>& doomed, ObjectLeftovers& out)
{
    out = ObjectLeftovers();
    if (doomed.empty())
        return;
    std::set<EntityKey> gone;
    for (const CSdsEntityName& name : doomed)
        gone.insert(KeyOf(name));

    // The groups filed in the drawing's group dictionary that hold a deleted
    // entity and nothing that stays.
    CSdsDictionary groups;
    if (GetNamedObjectsDictionary<CSdsDictionary>().Find("ACAD_GROUP", groups))
    {
        const CSdsResBufOwner list = groups.EntGet();
        std::string key;
        for (const sds_resbuf* item = list.GetList(); item; item = item->rbnext)
        {
            if (item->restype == 3)
                key = SdsProperties::ItemText(item);
            if (item->restype != 350 && item->restype != 360)
                continue;
            CSdsGroup group;
            if (!OpenTyped(item->resval.rlname, group))
                continue;
            std::vector<CSdsEntityName> members;
            group.ListEntities(members);
            bool holdsDeleted = false, holdsKept = false;
            for (const CSdsEntityName& member : members)
            {
                if (gone.count(KeyOf(member)))
                    holdsDeleted = true;
                else if (EntityExists(member))
                    holdsKept = true;
            }
            if (holdsDeleted && !holdsKept)
            {
                out.entities.push_back(CSdsEntityName(group.GetName()));
                out.entries.push_back({CSdsEntityName(groups.GetName()), key, CSdsEntityName(group.GetName())});
            }
        }
    }

    // The anonymous blocks of the deleted inserts that no other insert uses,
    // in the drawing or inside another block.
    std::map<std::string, CSdsEntityName> candidates; // by upper-case name
    for (const CSdsEntityName& name : doomed)
    {
        CSdsBlockInst insert;
        CSdsBlockDef block;
        if (!OpenTyped(name, insert))
            continue;
        // a walk that fails finds nothing as well: a block not found on the
        // second walk either is left where it is
        const std::string blockName = insert.GetBlockName();
        if (IsAnonymousBlockName(blockName) &&
            (FindBlock(blockName.c_str(), block) || FindBlock(blockName.c_str(), block)))
            candidates.emplace(ToUpperText(blockName), CSdsEntityName(block.GetName()));
    }
    if (candidates.empty())
        return;
    std::set<EntityKey> candidateBlocks;
    for (const auto& candidate : candidates)
        candidateBlocks.insert(KeyOf(candidate.second));
    {
        CSdsAutoSelSet all(false);
        if (all.Select(SELECT_WHOLE_DRAWING))
        {
            const int length = all.GetLength();
            for (int i = 0; i < length && !candidates.empty(); ++i)
            {
                CSdsEntityName name;
                all.GetEntity(i, name);
                if (!gone.count(KeyOf(name)))
                    KeepUsedBlock(name, candidates);
            }
        }
    }
    std::vector<CSdsEntityName> headers;
    if (!candidates.empty())
        headers = BlockHeaders();
    for (const CSdsEntityName& header : headers)
    {
        // a block that goes takes its own contents along
        if (candidates.empty() || candidateBlocks.count(KeyOf(header)))
            continue;
        CSdsBlockDef block;
        block.SetName(header);
        std::vector<CSdsEntityName> contents;
        block.ListEntities(contents);
        for (const CSdsEntityName& entity : contents)
            KeepUsedBlock(entity, candidates);
    }
    for (const auto& candidate : candidates)
        out.entities.push_back(candidate.second);
}

namespace
{
// Labels and inserts before the groups and blocks they belong to.
std::vector<CSdsEntityName> ErasureOrder(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers)
{
    std::vector<CSdsEntityName> entities(doomed);
    entities.insert(entities.end(), leftovers.entities.begin(), leftovers.entities.end());
    return entities;
}

// The erased entities back, then the first `filed` groups taken out of their
// dictionary filed again (a group is filed only while it is there).
void PutBack(const std::vector<CSdsEntityName>& erased, const ObjectLeftovers& leftovers, size_t filed)
{
    BringBack(erased);
    for (size_t j = 0; j < filed; ++j)
        sds_dictadd(leftovers.entries[j].dictionary, NarrowToWide(leftovers.entries[j].key.c_str()),
                    leftovers.entries[j].object);
}
} // namespace

void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers)
{
    const std::vector<CSdsEntityName> erased = EraseEach(ErasureOrder(doomed, leftovers));
    for (size_t i = 0; i < leftovers.entries.size(); ++i)
    {
        const ObjectLeftovers::Entry& entry = leftovers.entries[i];
        const int result = sds_dictdel(entry.dictionary, NarrowToWide(entry.key.c_str()));
        if (result != SDS_OK)
        {
            PutBack(erased, leftovers, i);
            CSdsException::Throw(result);
        }
    }
}

void BringBackTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers)
{
    PutBack(Distinct(ErasureOrder(doomed, leftovers)), leftovers, leftovers.entries.size());
}

void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed)
{
    ObjectLeftovers leftovers;
    CollectObjectLeftovers(doomed, leftovers);
    EraseTakeoffObjects(doomed, leftovers);
}

void EraseObjectWithLabels(CSdsBlockInst& insert, const CObjectRecord& record)
{
    std::vector<CSdsEntityName> entities;
    CollectObjectEntities(insert, record, entities);
    EraseTakeoffObjects(entities);
}

void EraseNumberedObjects(const char* groupName)
{
    std::vector<CSdsEntityName> entities;
    CollectNumberedObjects(groupName, entities);
    EraseTakeoffObjects(entities);
}

// The group is counted once per text, and only for the kinds that show it.
int CountGroupOf(const CObjectRecord& record)
{
    CString number;
    if (!GetNumberName(record, number))
        return 0;
    return CountNumberedObjects(number);
}

CString BuildMeasureFormula(const CObjectRecord& record, double factor, const char* precision,
                            const MeasureTextSettings& settings)
{
    return FormatMeasureFormula(record, factor, precision, settings, CountGroupOf(record));
}

CString BuildMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                              const char* precision, const MeasureTextSettings& settings)
{
    return FormatMeasureValueText(record, showValue, showUnit, factor, precision, settings, CountGroupOf(record));
}

void BuildCountFormula(CObjectRecord record, double factor, const char* precision, CString& formula, CString& value)
{
    BuildCountFormulaOf(record, CountGroupOf(record), factor, precision, formula, value);
}

void BuildCountFormulaOf(const CObjectRecord& record, int count, double factor, const char* precision, CString& formula,
                         CString& value)
{
    const int kind = record.GetKind();
    if (IsNumberedKind(kind))
    {
        formula = record.GetMeasureFormula();
        if (kind == OBJECT_KIND_POINT_COUNT)
        {
            if (count > 0)
                formula = "1";
            for (int i = 1; i < count; ++i)
                formula += "+1";
            value.Format("%d", count);
        }
        else if (record.m_extraParameters.size() < 2)
        {
            // Without its height a line's total is not known.
            value.Empty();
        }
        else
        {
            // The height's terms and total as the measure texts give them: a
            // height out of range shows the error, never "inf". A line's
            // terms are heights, which take no scale factor and no unit here.
            const MeasureTextSettings heights;
            formula = FormatMeasureFormula(record, factor, precision, heights, count);
            value = FormatMeasureValueText(record, true, false, factor, precision, heights, count);
        }
    }
    if (value.IsEmpty())
        value = " ";
}
