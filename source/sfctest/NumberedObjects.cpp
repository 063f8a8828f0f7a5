#include <set>
#include <utility>
#include <vector>

#include "DescriptionRecord.h"
#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "PrecisionFormat.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsText.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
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

int CTakeoffCommands::CountNumberedObjects(const char* groupName)
{
    int count = 0;
    ForEachGroupMember(groupName, [&](CSdsBlockInst&, CObjectRecord&) { ++count; });
    return count;
}

void CTakeoffCommands::SyncNumberedObjects(CObjectRecord record)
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
            RefreshObjectLabels(insert);
    });
}

void CTakeoffCommands::RenumberNumberedObjects(const CString& groupName)
{
    RenumberNumberedObjects(groupName, GetBuildSettings());
}

void CTakeoffCommands::RenumberNumberedObjects(const CString& groupName, const TakeoffBuildSettings& settings)
{
    if (groupName.IsEmpty())
        return;
    const int count = CountNumberedObjects(groupName);
    // the group is never empty when it is renumbered: no count is a failed scan
    if (count <= 0)
        return;
    const std::string& precision = settings.precision;
    ForEachGroupMember(groupName, [&](CSdsBlockInst& insert, CObjectRecord& member) {
        CSdsDictionary dictionary;
        if (!insert.GetExtensionDictionary(dictionary))
            return;
        // the term the run was made with: "1", or the height as it was typed
        const CString old = member.GetMeasureFormula();
        const int plus = old.Find('+');
        CString term = plus >= 0 ? old.Left(plus) : old;
        if (term.IsEmpty()) {
            if (member.GetKind() == OBJECT_KIND_LINE_WITH_HEIGHT && member.m_extraParameters.size() >= 2)
                term = FormatWithPrecision(member.m_extraParameters[1].GetValue(), precision.c_str());
            else
                term = "1";
        }
        CString formula;
        for (int i = 0; i < count; ++i) {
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
            RefreshObjectLabels(insert);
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

void CTakeoffCommands::CollectObjectEntities(const CSdsBlockInst& insert, const CObjectRecord& record,
                                             std::vector<CSdsEntityName>& out)
{
    const CString owner(insert.GetHandle().c_str());
    const CString labels[] = {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                              record.GetMeasureLabelHandle(), record.GetValueLabelHandle()};
    for (const CString& handle : labels) {
        CSdsText label;
        if (OpenOwnLabel(handle, owner, label))
            out.emplace_back(label.GetName());
    }
    out.emplace_back(insert.GetName());
}

void CTakeoffCommands::CollectNumberedObjects(const char* groupName, std::vector<CSdsEntityName>& out)
{
    ForEachGroupMember(groupName,
                       [&](CSdsBlockInst& insert, CObjectRecord& member) { CollectObjectEntities(insert, member, out); });
}

void CTakeoffCommands::EraseEntities(const std::vector<CSdsEntityName>& entities)
{
    // Each once: a name gathered twice is not erased twice (a second erase
    // would bring it back).
    std::set<std::pair<SdsNameWord, SdsNameWord>> seen;
    std::vector<CSdsEntityName> erased;
    for (const CSdsEntityName& name : entities) {
        if (!seen.insert({name.words[0], name.words[1]}).second)
            continue;
        const int result = sds_entdel(name);
        if (result != SDS_OK) {
            // all or nothing: erasing again brings back those already erased
            for (auto it = erased.rbegin(); it != erased.rend(); ++it)
                sds_entdel(*it);
            CSdsException::Throw(result);
        }
        erased.push_back(name);
    }
}

void CTakeoffCommands::EraseObjectWithLabels(CSdsBlockInst& insert, const CObjectRecord& record)
{
    std::vector<CSdsEntityName> entities;
    CollectObjectEntities(insert, record, entities);
    EraseEntities(entities);
}

void CTakeoffCommands::EraseNumberedObjects(const char* groupName)
{
    std::vector<CSdsEntityName> entities;
    CollectNumberedObjects(groupName, entities);
    EraseEntities(entities);
}

void CTakeoffCommands::BuildCountFormula(CObjectRecord record, double factor, const char* precision,
                                         CString& formula, CString& value)
{
    BuildCountFormulaOf(record, CountGroupOf(record), factor, precision, formula, value);
}

void CTakeoffCommands::BuildCountFormulaOf(const CObjectRecord& record, int count, double factor,
                                           const char* precision, CString& formula, CString& value)
{
    const int kind = record.GetKind();
    if (IsNumberedKind(kind)) {
        formula = record.GetMeasureFormula();
        if (kind == OBJECT_KIND_POINT_COUNT) {
            if (count > 0)
                formula = "1";
            for (int i = 1; i < count; ++i)
                formula += "+1";
            value.Format("%d", count);
        } else if (record.m_extraParameters.size() < 2) {
            // Without its height a line's total is not known.
            value.Empty();
        } else {
            const double height = record.m_extraParameters[1].GetValue();
            const CString term = FormatWithPrecision(height * factor, precision);
            for (int i = 0; i < count; ++i)
                formula = i ? formula + "+" + term : term;
            value = FormatWithPrecision(height * count * factor, precision);
        }
    }
    if (value.IsEmpty())
        value = " ";
}
