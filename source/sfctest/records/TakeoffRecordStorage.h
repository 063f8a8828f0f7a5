// How the take-off records live in a drawing: each under one key of a parent
// dictionary (the named-object dictionary, or an extension dictionary), told
// apart by the int of item 0. A stored record that does not read completely
// is never written over: the items after the damage would be lost with it.
#pragma once

#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "SdsVisibleEntity.h"

constexpr char TAKEOFF_RECORD_KEY[] = "Tarvelonium";

// Whether the parent holds a take-off record: under the key, or under its
// aside key where a write the host refused part way left it.
inline bool HoldsTakeoffRecord(const CSdsDictionary& parent)
{
    return CSdsRecord::IsInDictionary(TAKEOFF_RECORD_KEY, parent);
}

// The int of item 0; RECORD_TYPE_NONE when the record has no items or item 0
// is not an int.
int GetRecordType(const CSdsRecord& record);

// The record stored under the key of the entity's extension dictionary, when
// one is stored, reads from the dictionary and is of that type (read into
// stored afresh, whatever it held).
bool ReadStoredRecord(const CSdsVisibleEntity& entity, int type, CSdsRecord& stored);

// Calls visit(entity, stored) for every entity of the drawing that opens as a
// TWrapper and holds a stored record of that type, in the drawing's order. A
// whole-drawing selection that fails on a drawing holding entities raises
// (CSdsSelSet::Select) rather than pass for an empty drawing, and so does an
// entity of it that does not read (OpenSelectedEntity): passed by, its record
// would be missing from what the walk gathers.
template <class TWrapper, class TVisit>
void ForEachStoredRecord(int type, TVisit visit)
{
    CSdsAutoSelSet all(false); // freed on every path
    if (!all.Select(SELECT_WHOLE_DRAWING))
        return;
    const int length = all.GetLength();
    for (int i = 0; i < length; ++i)
    {
        CSdsEntityName name;
        all.GetEntity(i, name);
        TWrapper entity;
        CSdsRecord stored;
        // a record not found is asked for again: its look-ups answer none
        // alike when the host fails them
        if (OpenSelectedEntity(name, TWrapper::TypeName, entity) &&
            FoundAskingAgain([&] { return ReadStoredRecord(entity, type, stored); }))
            visit(entity, stored);
    }
}

// Stores the record of an entity just made in its extension dictionary (made
// for it); a record the dictionary does not take raises SDS_ERROR.
template <class TRecord>
void StoreNewEntityRecord(CSdsVisibleEntity& entity, const TRecord& record)
{
    CSdsDictionary dictionary;
    entity.CreateExtensionDictionary(dictionary);
    if (!record.WriteToDictionary(dictionary))
        CSdsException::Throw(SDS_ERROR);
}

// What a parent dictionary keeps under the key, taken before a change so that
// a host call failing half way can put it back: the stored items, or that
// none were stored.
class CStoredRecordSnapshot
{
public:
    // Raises SDS_ERROR when a stored record cannot be read: it could not be
    // put back.
    void Take(const CSdsDictionary& parent);
    bool IsTaken() const { return m_taken; }
    // The items taken written back, or a record stored since removed.
    void PutBack(CSdsDictionary& parent) const;

private:
    bool m_taken = false;
    bool m_hadRecord = false;
    CSdsRecord m_items;
};

// The user's one notice that a change was not written over a damaged record.
void TellRecordNotWritten();

// Reads the record stored under the key of parent into a default record by
// its ReadFrom. True when none is stored (the record says so) or it read
// completely. A stored record whose storage cannot be read counts as read
// incompletely, with the record left at its defaults.
template <class TRecord>
bool ReadTakeoffRecord(TRecord& record, const CSdsDictionary& parent)
{
    record.SetNoneStored(!HoldsTakeoffRecord(parent));
    if (record.WasNoneStored())
        return true;
    CSdsRecord stored;
    if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, parent))
        stored.Clear(-1);
    record.ReadFrom(stored);
    return !record.IsReadIncomplete();
}

// Writes the record under the key of parent, replacing what is stored there.
// Refuses when the record was itself read incompletely, when what is stored
// does not read completely, when the items written would not read back whole
// (a field the stored form cannot hold), and when the record was read where
// none seemed stored but one is found now: the first look-up failed, and its
// defaults would replace the drawing's data. A refusal answers false and
// tells the user, once per record object (told is its flag).
template <class TRecord>
bool WriteTakeoffRecord(const TRecord& record, CSdsDictionary& parent, bool& told)
{
    CSdsRecord items;
    record.WriteTo(items);
    TRecord readBack;
    readBack.ReadFrom(items);
    // What is stored is read whole before it is written over; one that does
    // not read may be a look-up the host failed, and is read afresh.
    TRecord stored;
    const bool storedRead = FoundAskingAgain([&] {
        stored = TRecord();
        return ReadTakeoffRecord(stored, parent);
    });
    if (record.IsReadIncomplete() || readBack.IsReadIncomplete() || !storedRead ||
        (record.WasNoneStored() && !stored.WasNoneStored()))
    {
        if (!told)
        {
            told = true;
            TellRecordNotWritten();
        }
        return false;
    }
    items.WriteToDictionary(TAKEOFF_RECORD_KEY, parent);
    return true;
}
