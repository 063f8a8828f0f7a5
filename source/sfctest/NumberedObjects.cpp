#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsSelSet.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffRecordStorage.h"

// One scan of the drawing, its set freed on every path.
int CTakeoffCommands::CountNumberedObjects(const char* groupName)
{
    CSdsAutoSelSet all(false);
    if (!all.Select(SELECT_WHOLE_DRAWING))
        return 0;
    int count = 0;
    const int length = all.GetLength();
    for (int i = 0; i < length; ++i) {
        CSdsEntityName name;
        all.GetEntity(i, name);
        CSdsBlockInst insert;
        CSdsDictionary dictionary;
        if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary) ||
            !dictionary.Contains(TAKEOFF_RECORD_KEY))
            continue;
        CSdsRecord stored;
        if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) || GetRecordType(stored) != RECORD_TYPE_OBJECT)
            continue;
        CObjectRecord record;
        record.ReadFrom(stored);
        CString number;
        if (IsNumberedKind(record.GetKind()) && GetNumberName(record, number) && number == groupName)
            ++count;
    }
    return count;
}

void CTakeoffCommands::SyncNumberedObjects(CObjectRecord record)
{
    CString group;
    if (!IsNumberedKind(record.GetKind()) || !GetNumberName(record, group))
        return;
    CSdsAutoSelSet all(false);
    if (!all.Select(SELECT_WHOLE_DRAWING))
        return;
    const int length = all.GetLength();
    for (int i = 0; i < length; ++i) {
        CSdsEntityName name;
        all.GetEntity(i, name);
        CSdsBlockInst insert;
        CSdsDictionary dictionary;
        if (!OpenTyped(name, insert) || !insert.GetExtensionDictionary(dictionary) ||
            !dictionary.Contains(TAKEOFF_RECORD_KEY))
            continue;
        CSdsRecord stored;
        if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) || GetRecordType(stored) != RECORD_TYPE_OBJECT)
            continue;
        CObjectRecord member;
        member.ReadFrom(stored);
        CString number;
        if (!IsNumberedKind(member.GetKind()) || !GetNumberName(member, number) || number != group)
            continue;
        member.SetName(record.GetName());
        member.SetDescription(record.GetDescription());
        member.m_extraParameters = record.m_extraParameters;
        // A member whose record does not read whole keeps it, labels and all.
        bool told = false;
        if (WriteTakeoffRecord(member, dictionary, told))
            RefreshObjectLabels(insert);
    }
}
