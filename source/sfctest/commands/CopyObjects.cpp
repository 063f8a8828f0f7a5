// Copying take-off objects by a displacement the user shows, as often as the
// user wants: each copy is a whole object of its own (block, insert, record,
// labels and their group). The settings, read once when the command starts,
// decide which copied labels show and how a copied run's count is written.
#include <algorithm>
#include <string>
#include <vector>

#include "MeasureTexts.h"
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
#include "NumberedObjects.h"
#include "PutBack.h"
#include "TakeoffCommands.h"
#include "TakeoffObjectBuilder.h"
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

// The text of the id with its one %s filled in.
std::string FormatAppText(UINT id, const std::string& argument)
{
    const std::string format = AppText(id);
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + argument + format.substr(at + 2);
}

// The record of a take-off object's insert. Records of other types, and a
// record that does not read whole (its copy could not be stored), do not
// make the insert a take-off object here. The user picked the entity: one
// that does not read is a refusal (raised), and a record not found is asked
// for again before the insert counts as no take-off object.
bool ReadObjectOf(const sds_name entity, CSdsBlockInst& insert, CObjectRecord& record)
{
    CSdsRecord stored;
    if (!OpenSelectedEntity(entity, CSdsBlockInst::TypeName, insert) ||
        !FoundAskingAgain([&] { return ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored); }))
        return false;
    record.ReadFrom(stored);
    return !record.IsReadIncomplete();
}

// An insert whose block definition is gone has nothing to copy from. The
// table search answers nothing both when the block is not there and when the
// host fails it, so the block counts as gone only when it is not found asked
// again either; a failing search is not taken for a missing block.
bool HasBlockDefinition(const CSdsBlockInst& insert)
{
    const std::string name = insert.GetBlockName();
    CSdsBlockDef block;
    return FoundAskingAgain([&] { return FindTableRecord(name.c_str(), CSdsBlockDef::TypeName, block); });
}

// How the message names an object that was not copied: its name and handle.
std::string NameOf(const CSdsBlockInst& insert, const CObjectRecord& record)
{
    const std::string name = static_cast<const char*>(record.GetName());
    const std::string handle = insert.GetHandle();
    return name.empty() ? handle : name + " (" + handle + ")";
}

} // namespace

bool CTakeoffCommands::CopyObjects()
{
    SettingsScope scope(*this);
    const TakeoffBuildSettings& settings = CommandSettings();
    CSdsAutoSelSet selected(false);
    {
        CSdsAutoSelSet gripped(false);
        GetPickfirstSets(selected, gripped);
    }
    if (selected.GetLength() <= 0)
    {
        ShowMessageBox("%s", AppText(IDS_COPY_NOTHING_PICKED).c_str());
        return true;
    }

    CSdsVector base;
    bool found = false;
    for (int i = 0; i < selected.GetLength() && !found; ++i)
    {
        CSdsEntityName entity;
        selected.GetEntity(i, entity);
        CSdsBlockInst insert;
        CObjectRecord record;
        if (ReadObjectOf(entity, insert, record))
        {
            base = insert.GetInsertionPoint();
            found = true;
        }
    }
    if (!found)
    {
        ShowMessageBox("%s", AppText(IDS_COPY_NO_TAKEOFF_OBJECTS).c_str());
        return true;
    }

    const std::string prompt = "\n" + AppText(IDS_PROMPT_VECTOR);
    CSdsVector target;
    bool copied = false;
    while (PromptPoint(&base, prompt.c_str(), target) == SDS_OK)
    {
        try
        {
            CopyPass(selected, target - base, settings);
        }
        catch (CSdsUndoNotClosedException*)
        {
            throw; // its work stays, and the user hears so
        }
        catch (CPutBackRefusedException*)
        {
            throw; // the failed pass was not wholly taken back: the user hears what stays
        }
        catch (CSdsException* e)
        {
            // The failed pass took its copies back, but each earlier pass is
            // an undo step of its own and stays: "nothing done" would be false.
            if (!copied)
                throw;
            e->Delete();
            ShowMessageBox("%s", AppText(IDS_COPY_PASS_FAILED).c_str());
            break;
        }
        copied = true;
        sds_sssetfirst(selected.GetName(), selected.GetName());
    }
    RedrawEntity(nullptr, REDRAW_DRAW, false);
    return true;
}

// One pass: every take-off object of the selection copied by the
// displacement, as one undo step. Each member moves the progress once. A
// pass that fails part-way takes its copies away again; the sources stay as
// they were. An object whose block definition is missing is left out and
// named in a message once the others are copied.
void CTakeoffCommands::CopyPass(const CSdsSelSet& selected, const CSdsVector& displacement,
                                const TakeoffBuildSettings& settings)
{
    CSdsUndoGroup undo(true);
    const int count = selected.GetLength();
    CSdsProgress progress;
    progress.SetRange(0, count);
    progress.Start();
    std::vector<CString> groups;
    std::vector<CString> groupNames; // the runs' object names, for the user
    std::string notCopied;
    {
        CTakeoffObjectBuilder builder(CommandSettings());
        try
        {
            for (int i = 0; i < selected.GetLength(); ++i)
            {
                CSdsEntityName entity;
                selected.GetEntity(i, entity);
                CSdsBlockInst insert;
                CObjectRecord record;
                const bool takeoff = ReadObjectOf(entity, insert, record);
                if (takeoff && !HasBlockDefinition(insert))
                {
                    notCopied += (notCopied.empty() ? "" : ", ") + NameOf(insert, record);
                }
                else if (takeoff)
                {
                    builder.CopyObject(insert, record, displacement);
                    CString group;
                    if (GetNumberName(record, group) && std::find(groups.begin(), groups.end(), group) == groups.end())
                    {
                        groups.push_back(group);
                        groupNames.push_back(record.GetName());
                    }
                }
                progress.Step();
            }
            // a copied marker joins its run: the run counts one more
            for (const CString& group : groups)
                RenumberNumberedObjects(group, settings.Labels());
            builder.Commit();
        }
        catch (CSdsException* e)
        {
            CPutBackLeft left = builder.RollBack();
            // The runs count what is left of them again, the copies that
            // stay included: a recount the host refuses is tried once more,
            // for a run left counting markers it does not hold would give a
            // wrong quantity everywhere it is shown.
            for (size_t i = 0; i < groups.size(); ++i)
            {
                bool recounted = false;
                for (int tries = 0; tries < 2 && !recounted; ++tries)
                {
                    try
                    {
                        RenumberNumberedObjects(groups[i], settings.Labels());
                        recounted = true;
                    }
                    catch (CSdsException* again)
                    {
                        again->Delete();
                    }
                }
                if (!recounted)
                    left.NotRewritten(RunCountForUser(groupNames[i]));
            }
            left.Raise(e);
        }
    }
    RedrawEntity(nullptr, REDRAW_DRAW, false);
    progress.Stop();
    // told before the close, which the host may refuse: the copies stay all the same
    if (!notCopied.empty())
        ShowMessageBox("%s", FormatAppText(IDS_COPY_BLOCK_MISSING, notCopied).c_str());
    undo.End();
}
