#include "Configuration.h"
#include "MeasureTexts.h"
#include "PrecisionFormat.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffRecordStorage.h"

int CTakeoffCommands::CountNumberedObjects(const char* groupName)
{
    int count = 0;
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](const CSdsBlockInst&, const CSdsRecord& stored) {
        CObjectRecord record;
        record.ReadFrom(stored);
        CString number;
        if (GetNumberName(record, number) && number == groupName)
            ++count;
    });
    return count;
}

void CTakeoffCommands::SyncNumberedObjects(CObjectRecord record)
{
    CString group;
    if (!GetNumberName(record, group))
        return;
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord member;
        member.ReadFrom(stored);
        CString number;
        CSdsDictionary dictionary;
        if (!GetNumberName(member, number) || number != group || !insert.GetExtensionDictionary(dictionary))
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
    if (groupName.IsEmpty())
        return;
    const int count = CountNumberedObjects(groupName);
    // the group is never empty when it is renumbered: no count is a failed scan
    if (count <= 0)
        return;
    const std::string precision = AppConfiguration().GetPrecision();
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord member;
        member.ReadFrom(stored);
        CString number;
        CSdsDictionary dictionary;
        if (!GetNumberName(member, number) || number != groupName || !insert.GetExtensionDictionary(dictionary))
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
