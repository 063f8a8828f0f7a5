// Numbered groups (count and line-with-height objects sharing a number
// name) and the erasure of take-off objects with what was made for them.
// The settings are given; nothing here reads the configuration.
#pragma once

#include <string>
#include <vector>

#include "MeasureTexts.h"
#include "ObjectRecord.h"
#include "PutBack.h"
#include "SdsEntityName.h"
#include "afxstr.h"

class CSdsBlockInst;
struct LabelTextSettings;

// How many count and line-with-height objects carry that number name.
int CountNumberedObjects(const char* groupName);
// 0 for a record of another kind or without a number parameter.
int CountGroupOf(const CObjectRecord& record);
// Gives every object of the record's group (its own included) the
// record's name, description and extra parameters, and rebuilds their
// labels. A record without a number names no group: nothing changes.
void SyncNumberedObjects(CObjectRecord record, const LabelTextSettings& labels);
// Gives every object of the group the group's present count: its value
// and its measure formula (the run's term repeated), and rebuilds the
// labels of those that change. A term made afresh (a line whose formula
// is gone) takes the height in the labels' precision.
void RenumberNumberedObjects(const CString& groupName, const LabelTextSettings& labels);

// The measure formula and value texts of a record, its group counted.
CString BuildMeasureFormula(const CObjectRecord& record, double factor, const char* precision,
                            const MeasureTextSettings& settings);
CString BuildMeasureValueText(const CObjectRecord& record, bool showValue, bool showUnit, double factor,
                              const char* precision, const MeasureTextSettings& settings);
// The formula and value texts of a group counted once: for a count or a
// line with height they are built from the group's size; for another
// kind they stay as given. An empty value becomes " ".
void BuildCountFormula(CObjectRecord record, double factor, const char* precision, CString& formula, CString& value);
// The same with the group's size known already (a walk that counted
// every group at once).
void BuildCountFormulaOf(const CObjectRecord& record, int count, double factor, const char* precision, CString& formula,
                         CString& value);

// Erases every object of the group with its label texts (a label that
// its description record gives to another object is left alone) and
// what was made for them (EraseTakeoffObjects).
void EraseNumberedObjects(const char* groupName);
// Erases the take-off object's insert with those of its four label texts
// that are still its own (a label another object claims stays), and what
// was made for it (EraseTakeoffObjects).
void EraseObjectWithLabels(CSdsBlockInst& insert, const CObjectRecord& record);
// What those erasures take, gathered before anything is erased: the own
// labels and the insert of the object, or of every object of the group.
void CollectObjectEntities(const CSdsBlockInst& insert, const CObjectRecord& record, std::vector<CSdsEntityName>& out);
void CollectNumberedObjects(const char* groupName, std::vector<CSdsEntityName>& out);
// What was made for take-off objects besides their inserts and labels,
// and would stay behind them: the anonymous block definition of each
// insert that no insert left in the drawing or in another block uses (none
// while an entity there reads as none), and each group that would keep no
// member, with the dictionary entry it is filed under. A group that keeps a
// member stays as it is: the host counts an erased member as none, drops it
// when it saves, and has it back when the entity is brought back.
struct ObjectLeftovers
{
    struct Entry
    {
        CSdsEntityName dictionary;
        std::string key;
        CSdsEntityName object;
        std::vector<CSdsEntityName> members; // as the group held them
    };
    std::vector<CSdsEntityName> entities; // groups, then block definitions
    std::vector<Entry> entries;           // where each of those groups is filed
    // What a put-back of the erasure needs to know, read while everything is
    // there: which entity needs another back before it (an insert its block,
    // a label the insert it follows), and how each is named for the user.
    struct Need
    {
        CSdsEntityName entity;
        CSdsEntityName needs;
    };
    std::vector<Need> needs;
    struct Named
    {
        CSdsEntityName entity;
        std::string name;
    };
    std::vector<Named> names;
};
// Read only: gathered before anything is erased. The entities are given as
// CollectObjectEntities gives them, an object's own labels right before its
// insert. The group dictionary is in every drawing: a look-up that does not
// find it, or a group filed there that does not read, has failed and raises;
// so does an entity of the drawing that does not read when asked again.
void CollectObjectLeftovers(const std::vector<CSdsEntityName>& doomed, ObjectLeftovers& out);
// Deletes take-off objects whole: the gathered labels and inserts with
// their leftovers, all or nothing. A refusal brings back what was erased,
// files again what was taken out, and raises; when the host refuses that too
// (twice), what stays erased stays so with what needs it, and the failure is
// a CPutBackRefusedException naming it.
void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers);
void EraseTakeoffObjects(const std::vector<CSdsEntityName>& doomed);
// Undoes an EraseTakeoffObjects that went through, for a step after it that
// failed, the same way: the entities back, what others need first, and the
// groups filed again. Answers what the host would not let come back.
CPutBackLeft BringBackTakeoffObjects(const std::vector<CSdsEntityName>& doomed, const ObjectLeftovers& leftovers);
