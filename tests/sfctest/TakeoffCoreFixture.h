// Take-off objects in the stand-in host's drawing, as the creators leave
// them: a block insert whose extension dictionary holds the object record.
#pragma once

#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsGroup.h"
#include "SdsText.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "TakeoffCodes.h"
#include "TakeoffCommands.h"

inline CExtraParameterRecord Param(int type, double value, const char* name = "")
{
    CExtraParameterRecord p;
    p.SetType(type);
    p.SetValue(value);
    p.SetName(name);
    return p;
}

inline CObjectRecord ObjectOf(int kind, double value, std::initializer_list<CExtraParameterRecord> parameters)
{
    CObjectRecord r;
    r.SetType(RECORD_TYPE_OBJECT);
    r.SetKind(kind);
    r.SetValue(value);
    r.m_extraParameters = parameters;
    return r;
}

// The record stored with an object's insert; it must be there and read.
inline CObjectRecord StoredObject(const CSdsBlockInst& insert)
{
    CObjectRecord record;
    CSdsDictionary dictionary;
    EXPECT_TRUE(insert.GetExtensionDictionary(dictionary));
    EXPECT_TRUE(record.ReadFromDictionary(dictionary));
    return record;
}

// The members, by handle, of the group holding the insert (none when no
// group holds it), and whether that group is unnamed and selectable.
inline std::vector<std::string> GroupOf(const CSdsBlockInst& insert, bool* unnamed = nullptr,
                                        bool* selectable = nullptr)
{
    std::vector<CSdsEntityName> groups;
    ListGroupObjects(groups);
    for (const CSdsEntityName& name : groups)
    {
        CSdsGroup group;
        if (!OpenTyped(name, group) || !group.Contains(insert.GetName()))
            continue;
        if (unnamed)
            *unnamed = group.IsUnnamed();
        if (selectable)
            *selectable = group.IsSelectable();
        std::vector<CSdsEntityName> members;
        group.ListEntities(members);
        std::vector<std::string> handles;
        for (const CSdsEntityName& member : members)
            handles.push_back(hosttest::HandleOf(hosttest::Name(member)));
        return handles;
    }
    return {};
}

class TakeoffCoreTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        sdshost_queue_messagebox_answer(IDOK);
        if (hosttest::Make("0=BLOCK 2=obiekt 70=0 10=0,0").IsNull() || hosttest::Make("0=LINE 10=0,0 11=1,1").IsNull())
            ADD_FAILURE() << "block not made";
        sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
        sds_entmake(endblk);
        sds_relrb(endblk);
    }

    // An insert of the block on the layer, with the record stored.
    static CSdsBlockInst PlaceObject(CObjectRecord record, const char* layer = "0", CSdsVector at = CSdsVector(),
                                     const char* block = "obiekt")
    {
        CSdsBlockInst insert;
        insert.Create(block, at, 1, 1, 1, 0, layer);
        CSdsDictionary dictionary;
        insert.CreateExtensionDictionary(dictionary);
        record.SetInsertHandle(CString(insert.GetHandle()));
        EXPECT_TRUE(record.WriteToDictionary(dictionary));
        return insert;
    }

    static size_t HostCalls(const char* call)
    {
        size_t n = 0;
        for (const std::string& line : hosttest::TranscriptLines("call"))
            n += line == call;
        return n;
    }

    CTakeoffCommands commands;
};
