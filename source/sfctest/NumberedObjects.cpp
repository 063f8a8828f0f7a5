#include "MeasureTexts.h"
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
