/*
 * Reads the typed record an entity keeps in its extension dictionary under the take-off key, and
 * tells the user when a record could not be written.
 */
#include "TakeoffRecordStorage.h"

#include "SdsApp.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

int GetRecordType(const CSdsRecord& record)
{
    // The type is the record's first value when that value is an int; otherwise the record counts
    // as untyped.
    return record.IsIntAt(0) ? *record.Get<int>(0) : RECORD_TYPE_NONE;
}

bool ReadStoredRecord(const CSdsVisibleEntity& entity, int type, CSdsRecord& stored)
{
    CSdsDictionary dictionary;
    if (!entity.GetExtensionDictionary(dictionary) || !dictionary.Contains(TAKEOFF_RECORD_KEY))
        return false;
    // A read that fails, or a record of another type, answers false.
    return stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, dictionary) && GetRecordType(stored) == type;
}

void TellRecordNotWritten()
{
    ShowResMessageBox(IDS_RECORD_NOT_WRITTEN);
}
