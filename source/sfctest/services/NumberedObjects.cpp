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

// How the entity is named for the user, as read before it was erased.
std::string NameIn(const ObjectLeftovers& leftovers, const sds_name entity)
{
    for (const ObjectLeftovers::Named& named : leftovers.names)
        if (EntityNamesEqual(named.entity, entity))
            return named.name;
    return NameForUser(std::string(), "?", std::string());
}

// Whether the entity needs one that stays erased.
bool NeedsOneErased(const ObjectLeftovers& leftovers, const sds_name entity, const std::set<EntityKey>& erased)
{
    for (const ObjectLeftovers::Need& need : leftovers.needs)
        if (EntityNamesEqual(need.entity, entity) && erased.count(KeyOf(need.needs)))
            return true;
    return false;
}

const ObjectLeftovers::Entry* GroupEntryOf(const ObjectLeftovers& leftovers, const sds_name entity)
{
    for (const ObjectLeftovers::Entry& entry : leftovers.entries)
        if (EntityNamesEqual(entry.object, entity))
            return &entry;
    return nullptr;
}

// Erasing again brings an erased entity back, newest first: a block before
// the inserts erased ahead of it, an insert before its labels, and the
// groups once their members are back. Each step the host refuses is tried
// once more; one refused again stays erased, and so does what needs it (an
// insert of an erased block would name a block the drawing lacks, a label of
// an erased insert belong to nothing, a group of erased members be empty).
// Then the first `filed` groups taken out of their dictionary are filed
// again, those that are back; one the host will not file again is erased
// again, for a group filed nowhere is seen by no tool. Answers what is left.
CPutBackLeft PutBack(const std::vector<CSdsEntityName>& erased, const ObjectLeftovers& leftovers, size_t filed)
{
    CPutBackLeft left;
    std::set<EntityKey> stayed;
    const auto stays = [&](const sds_name entity) {
        stayed.insert(KeyOf(entity));
        left.NotRestored(NameIn(leftovers, entity));
    };
    for (auto it = erased.rbegin(); it != erased.rend(); ++it)
        if (!GroupEntryOf(leftovers, *it) && (NeedsOneErased(leftovers, *it, stayed) || PutBackEntDel(*it) != SDS_OK))
            stays(*it);
    std::set<EntityKey> back;
    for (const CSdsEntityName& name : erased)
        if (!stayed.count(KeyOf(name)))
            back.insert(KeyOf(name));
    for (auto it = erased.rbegin(); it != erased.rend(); ++it)
    {
        const ObjectLeftovers::Entry* group = GroupEntryOf(leftovers, *it);
        if (!group)
            continue;
        bool memberBack = false;
        for (const CSdsEntityName& member : group->members)
            memberBack = memberBack || back.count(KeyOf(member));
        if (!memberBack || PutBackEntDel(*it) != SDS_OK)
            stays(*it);
    }
    for (size_t j = 0; j < filed && j < leftovers.entries.size(); ++j)
    {
        const ObjectLeftovers::Entry& entry = leftovers.entries[j];
        if (stayed.count(KeyOf(entry.object)))
            continue;
        const CSdsWideText key = NarrowToWide(entry.key.c_str());
        if (sds_dictadd(entry.dictionary, key.c_str(), entry.object) == SDS_OK ||
            sds_dictadd(entry.dictionary, key.c_str(), entry.object) == SDS_OK)
            continue;
        if (PutBackEntDel(entry.object) == SDS_OK)
            left.NotRestored(NameIn(leftovers, entry.object));
        else
            left.NotRefiled(NameIn(leftovers, entry.object));
    }
    return left;
}

// Erases each entity once and answers them in order; a refusal brings back
// those already erased and raises.
std::vector<CSdsEntityName> EraseEach(const std::vector<CSdsEntityName>& entities, const ObjectLeftovers& leftovers)
{
    std::vector<CSdsEntityName> erased;
    for (const CSdsEntityName& name : Distinct(entities))
    {
        const int result = sds_entdel(name);
        if (result != SDS_OK)
            PutBack(erased, leftovers, 0).Raise(result);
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
// came from a walk of what is there: one that reads as none has failed, not
// gone, and is asked again (a host may refuse twice in a row); one that
// stays refused might insert any of them, and the gathering raises before
// anything is erased (keeping them all would leave the deleted inserts'
// blocks inserted nowhere).
void KeepUsedBlock(const sds_name entity, std::map<std::string, CSdsEntityName>& candidates)
{
    if (candidates.empty())
        return;
    CSdsResBufOwner list = GetEntityList(entity);
    if (list.IsEmpty())
        list = GetEntityList(entity);
    if (list.IsEmpty())
        CSdsException::Throw(SDS_ERROR);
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

void CollectObjectLeftovers(const std::vector<CSdsEntityName>& doomed, ObjectLeftovers& out)
{
    out = ObjectLeftovers();
    if (doomed.empty())
        return;
    std::set<EntityKey> gone;
    for (const CSdsEntityName& name : doomed)
        gone.insert(KeyOf(name));

    // The groups filed in the drawing's group dictionary that hold a deleted
    // entity and nothing that stays. The host makes that dictionary with the
    // drawing and lists only what is there: one not found, or an entry that
    // does not read, is a look-up that failed, and deleting without knowing
    // the groups would leave them empty.
    CSdsDictionary groups;
    if (!GetNamedObjectsDictionary<CSdsDictionary>().Find("ACAD_GROUP", groups))
        CSdsException::Throw(SDS_ERROR);
    {
        const CSdsResBufOwner list = groups.EntGet();
        if (list.IsEmpty())
            CSdsException::Throw(SDS_ERROR);
        std::string key;
        for (const sds_resbuf* item = list.GetList(); item; item = item->rbnext)
        {
            if (item->restype == 3)
                key = SdsProperties::ItemText(item);
            if (item->restype != 350 && item->restype != 360)
                continue;
            const CSdsResBufOwner group = GetEntityList(item->resval.rlname);
            if (group.IsEmpty())
                CSdsException::Throw(SDS_ERROR);
            const sds_resbuf* type = group.FindItem(0);
            if (!type || SdsProperties::ItemText(type) != CSdsGroup::TypeName)
                continue;
            std::vector<CSdsEntityName> members;
            for (int n = 0; const sds_resbuf* member = group.FindNthItem(340, n); ++n)
                members.emplace_back(member->resval.rlname);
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
                const CSdsEntityName name(item->resval.rlname);
                const sds_resbuf* handle = group.FindItem(5);
                out.entities.push_back(name);
                out.entries.push_back({CSdsEntityName(groups.GetName()), key, name, members});
                out.names.push_back(
                    {name, NameForUser("GROUP", handle ? SdsProperties::ItemText(handle) : "?", std::string())});
            }
        }
    }

    // Each deleted entity as the put-back names it, and what it needs back
    // before it: a label the insert it comes before. The anonymous blocks
    // of the deleted inserts are the candidates for going with them.
    std::map<std::string, CSdsEntityName> candidates; // by upper-case name
    std::map<std::string, std::string> blockNames;    // as the drawing names them
    std::vector<std::pair<CSdsEntityName, std::string>> insertsOf;
    std::vector<CSdsEntityName> labels; // since the last insert
    for (const CSdsEntityName& name : doomed)
    {
        const CSdsResBufOwner list = GetEntityList(name);
        if (list.IsEmpty())
            continue;
        const sds_resbuf* typeItem = list.FindItem(0);
        const sds_resbuf* handle = list.FindItem(5);
        const std::string type = typeItem ? SdsProperties::ItemText(typeItem) : std::string();
        out.names.push_back({name, NameForUser(type, handle ? SdsProperties::ItemText(handle) : "?", "")});
        if (type == CSdsText::TypeName)
        {
            labels.push_back(name);
            continue;
        }
        if (type != CSdsBlockInst::TypeName)
        {
            labels.clear();
            continue;
        }
        for (const CSdsEntityName& label : labels)
            out.needs.push_back({label, name});
        labels.clear();
        // a walk that fails finds nothing as well, and a host may fail two
        // in a row: a block not found on the third walk either is left where
        // it is
        const sds_resbuf* blockItem = list.FindItem(2);
        const std::string blockName = blockItem ? SdsProperties::ItemText(blockItem) : std::string();
        CSdsBlockDef block;
        if (IsAnonymousBlockName(blockName) &&
            (FindBlock(blockName.c_str(), block) || FindBlock(blockName.c_str(), block) ||
             FindBlock(blockName.c_str(), block)))
        {
            candidates.emplace(ToUpperText(blockName), CSdsEntityName(block.GetName()));
            blockNames.emplace(ToUpperText(blockName), blockName);
            insertsOf.emplace_back(name, ToUpperText(blockName));
        }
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
    {
        out.entities.push_back(candidate.second);
        out.names.push_back({candidate.second, NameForUser("BLOCK", "?", blockNames[candidate.first])});
    }
    // an insert comes back only with its block
    for (const auto& insert : insertsOf)
        if (candidates.count(insert.second))
            out.needs.push_back({insert.first, candidates[insert.second]});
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
} // namespace

void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers)
{
    const std::vector<CSdsEntityName> erased = EraseEach(ErasureOrder(doomed, leftovers), leftovers);
    for (size_t i = 0; i < leftovers.entries.size(); ++i)
    {
        const ObjectLeftovers::Entry& entry = leftovers.entries[i];
        const int result = sds_dictdel(entry.dictionary, NarrowToWide(entry.key.c_str()));
        if (result != SDS_OK)
            PutBack(erased, leftovers, i).Raise(result);
    }
}

CPutBackLeft BringBackTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers)
{
    return PutBack(Distinct(ErasureOrder(doomed, leftovers)), leftovers, leftovers.entries.size());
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
