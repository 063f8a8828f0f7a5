#include "ObjectNamesInUse.h"

#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"

void FillObjectNamesInUse(CComboBox& box)
{
    // Freed when the walk ends, whichever way.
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
        CObjectRecord record;
        record.ReadFrom(stored);
        const CString objectName = record.GetName();
        if (!objectName.IsEmpty() && box.FindStringExact(-1, objectName) == CB_ERR)
            box.AddString(objectName);
    }
}
