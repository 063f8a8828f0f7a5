#include "ObjectNamesInUse.h"

#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsException.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordStorage.h"

void FillObjectNamesInUse(CComboBox& box)
{
    try
    {
        ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&box](const CSdsBlockInst&, const CSdsRecord& stored) {
            CObjectRecord record;
            record.ReadFrom(stored);
            const CString objectName = record.GetName();
            if (!objectName.IsEmpty() && box.FindStringExact(-1, objectName) == CB_ERR)
                box.AddString(objectName);
        });
    }
    catch (CSdsException* e)
    {
        // The names are an offer, and the box keeps those read: whatever name
        // is typed or chosen, the dialog's own work goes on whole.
        e->Delete();
    }
}
