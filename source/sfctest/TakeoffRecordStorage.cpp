#include "TakeoffRecordStorage.h"

#include "SdsApp.h"
#include "TakeoffCodes.h"
#include "res/resource.h"

int GetRecordType(const CSdsRecord& record)
{
    return record.IsIntAt(0) ? *record.Get<int>(0) : RECORD_TYPE_NONE;
}

void TellRecordNotWritten()
{
    ShowResMessageBox(IDS_RECORD_NOT_WRITTEN);
}
