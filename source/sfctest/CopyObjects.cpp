// Copying take-off objects by a displacement the user shows, as often as the
// user wants: each copy is a whole object of its own (block, insert, record,
// labels and their group).
#include <string>
#include <vector>

#include "Configuration.h"
#include "DescriptionRecord.h"
#include "SdsApp.h"
#include "SdsBlockDef.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsGroup.h"
#include "SdsInput.h"
#include "SdsProgress.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "SdsText.h"
#include "SdsUndoGroup.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
std::string AppText(UINT id)
{
    std::string text;
    LoadAppString(id, text);
    return text;
}

// The record of a take-off object's insert. Records of other types, and a
// record that does not read whole (its copy could not be stored), do not
// make the insert a take-off object here.
bool ReadObjectOf(const int32_t* entity, CSdsBlockInst& insert, CObjectRecord& record)
{
    CSdsRecord stored;
    if (!OpenTyped(entity, insert) || !ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
        return false;
    record.ReadFrom(stored);
    return !record.IsReadIncomplete();
}

bool LabelVisible(int labelKind, int objectKind, const CConfiguration& c)
{
    switch (labelKind) {
    case LABEL_KIND_NAME:
        return c.GetTextName();
    case LABEL_KIND_DESCRIPTION:
        return c.GetTextDescription();
    case LABEL_KIND_MEASURE:
        return objectKind != OBJECT_KIND_POINT_COUNT && objectKind != OBJECT_KIND_LINE_WITH_HEIGHT &&
               c.GetTextMeasure();
    case LABEL_KIND_VALUE:
        return objectKind != OBJECT_KIND_POINT_COUNT && c.GetTextMeasureValue();
    default:
        return true;
    }
}

// A label of the source moved by the displacement and owned by the copy.
// Answers the new text's handle; empty when the handle names no TEXT that
// is a label of the source (erased, or another object's).
std::string CopyLabel(const CString& handle, const std::string& sourceHandle, const CSdsBlockInst& copy,
                      const CSdsVector& displacement, int objectKind, const CConfiguration& c, CSdsSelSet& members)
{
    if (handle.IsEmpty())
        return std::string();
    CSdsText label;
    CSdsDictionary dictionary;
    CDescriptionRecord description;
    if (!OpenTypedByHandle(static_cast<const char*>(handle), label) || !label.GetExtensionDictionary(dictionary) ||
        !dictionary.Contains(TAKEOFF_RECORD_KEY) || !description.ReadFromDictionary(dictionary) ||
        description.GetOwnerHandle() != CString(sourceHandle.c_str()))
        return std::string();

    CSdsText text;
    text.Create(label.GetString().c_str(), label.GetInsertionPoint() + displacement,
                label.GetAlignmentPoint() + displacement, label.GetHeight(), label.GetRotation(),
                label.GetStyleName().c_str(), label.GetGenerationFlags(), label.GetHorizontalAlignment(),
                label.GetVerticalAlignment(), label.GetLayer().c_str(), 256);
    text.SetVisible(LabelVisible(description.GetLabelKind(), objectKind, c));
    CDescriptionRecord owned;
    owned.SetLabelKind(description.GetLabelKind());
    owned.SetOwnerHandle(CString(copy.GetHandle().c_str()));
    StoreNewEntityRecord(text, owned);
    members.Add(text.GetName());
    return text.GetHandle();
}

void CopyObject(const CSdsBlockInst& source, CObjectRecord record, const CSdsVector& displacement,
                const CConfiguration& c)
{
    CSdsBlockDef sourceBlock;
    if (!FindTableRecord(source.GetBlockName().c_str(), CSdsBlockDef::TypeName, sourceBlock))
        CSdsException::Throw(SDS_ERROR);
    const std::string layer = source.GetLayer();
    CSdsBlockDef block;
    std::string blockName;
    {
        std::vector<CSdsEntityName> entities;
        sourceBlock.ListEntities(entities);
        CSdsAutoSelSet contents(false);
        for (const CSdsEntityName& entity : entities)
            contents.Add(entity);
        blockName = block.Create(contents, sourceBlock.GetBasePoint(), "*BL", "", layer.c_str(), true);
    }
    CSdsBlockInst copy;
    if (EntityExists(block.GetName()))
        copy.Create(blockName.c_str(), source.GetInsertionPoint() + displacement, source.GetScaleX(),
                    source.GetScaleY(), source.GetScaleZ(), source.GetRotation(), layer.c_str());
    if (!EntityExists(copy.GetName()))
        CSdsException::Throw(SDS_ERROR);
    CSdsAutoSelSet members(false);
    members.Add(copy.GetName());

    record.SetInsertHandle(CString(copy.GetHandle().c_str()));
    record.SetBlockHandle(CString(block.GetHandle().c_str()));
    const std::string sourceHandle = source.GetHandle();
    const int kind = record.GetKind();
    // A label that is not copied loses its handle: kept, it could name a
    // text of another object, which would go with this copy.
    auto copyLabel = [&](CString handle) {
        return CString(CopyLabel(handle, sourceHandle, copy, displacement, kind, c, members).c_str());
    };
    record.SetNameLabelHandle(copyLabel(record.GetNameLabelHandle()));
    record.SetDescriptionLabelHandle(copyLabel(record.GetDescriptionLabelHandle()));
    record.SetMeasureLabelHandle(copyLabel(record.GetMeasureLabelHandle()));
    record.SetValueLabelHandle(copyLabel(record.GetValueLabelHandle()));

    StoreNewEntityRecord(copy, record);
    CSdsGroup group;
    group.Create(members, "", "", true, true);
}
} // namespace

bool CTakeoffCommands::CopyObjects()
{
    const CConfiguration* configuration = GetAppConfiguration();
    if (!configuration)
        return false;
    CSdsAutoSelSet selected(false);
    {
        CSdsAutoSelSet gripped(false);
        GetPickfirstSets(selected, gripped);
    }
    if (selected.GetLength() <= 0) {
        ShowMessageBox("%s", AppText(IDS_COPY_NOTHING_PICKED).c_str());
        return true;
    }

    CSdsVector base;
    bool found = false;
    for (int i = 0; i < selected.GetLength() && !found; ++i) {
        CSdsEntityName entity;
        selected.GetEntity(i, entity);
        CSdsBlockInst insert;
        CObjectRecord record;
        if (ReadObjectOf(entity, insert, record)) {
            base = insert.GetInsertionPoint();
            found = true;
        }
    }
    if (!found) {
        ShowMessageBox("%s", AppText(IDS_COPY_NO_TAKEOFF_OBJECTS).c_str());
        return true;
    }

    const std::string prompt = "\n" + AppText(IDS_PROMPT_VECTOR);
    CSdsVector target;
    while (PromptPoint(&base, prompt.c_str(), target) == SDS_OK) {
        const CSdsVector displacement = target - base;
        CSdsUndoGroup undo(true);
        const int count = selected.GetLength();
        CSdsProgress progress;
        progress.SetRange(0, count);
        progress.Start();
        for (int i = 0; i < selected.GetLength(); ++i) {
            CSdsEntityName entity;
            selected.GetEntity(i, entity);
            CSdsBlockInst insert;
            CObjectRecord record;
            CSdsDictionary dictionary;
            if (OpenTyped(static_cast<const int32_t*>(entity), insert)) {
                // an insert that holds no take-off record is no member of the count
                if (!insert.GetExtensionDictionary(dictionary) || !dictionary.Contains(TAKEOFF_RECORD_KEY))
                    continue;
                if (ReadObjectOf(entity, insert, record))
                    CopyObject(insert, record, displacement, *configuration);
            }
            progress.Step();
        }
        RedrawEntity(nullptr, REDRAW_DRAW, false);
        progress.Stop();
        undo.End();
        sds_sssetfirst(selected.GetName(), selected.GetName());
    }
    RedrawEntity(nullptr, REDRAW_DRAW, false);
    return true;
}
