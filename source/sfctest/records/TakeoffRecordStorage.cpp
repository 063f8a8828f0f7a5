#include "TakeoffRecordStorage.h"

#include "SdsApp.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

int GetRecordType(const CSdsRecord& record)
{
    return record.IsIntAt(0) ? *record.Get<int>(0) : RECORD_TYPE_NONE;
}

bool ReadStoredRecord(const CSdsVisibleEntity& entity, int type, CSdsRecord& stored)
{
    // a read appends to what the record holds: an ask after one that failed
    // part way starts afresh, or its items would follow the first ask's
    stored = CSdsRecord();
    CSdsDictionary dictionary;
    if (!entity.GetExtensionDictionary(dictionary) || !HoldsTakeoffRecord(dictionary))
        return false;
    return stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) && GetRecordType(stored) == type;
}

void CStoredRecordSnapshot::Take(const CSdsDictionary& parent)
{
    m_hadRecord = HoldsTakeoffRecord(parent);
    if (m_hadRecord && !m_items.ReadFromDictionary(TAKEOFF_RECORD_KEY, parent))
        CSdsException::Throw(SDS_ERROR);
    m_taken = true;
}

void CStoredRecordSnapshot::PutBack(CSdsDictionary& parent) const
{
    if (m_hadRecord)
        m_items.WriteToDictionary(TAKEOFF_RECORD_KEY, parent);
    else
        CSdsRecord::RemoveFromDictionary(TAKEOFF_RECORD_KEY, parent);
}

void TellRecordNotWritten()
{
    ShowResMessageBox(IDS_RECORD_NOT_WRITTEN);
}
