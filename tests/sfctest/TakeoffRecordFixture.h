// Take-off records against the stand-in host's drawing: records are written
// and read through real dictionaries, damaged ones are crafted item by item,
// and what the user is told is read from the host's transcript.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <sstream>
#include <string>

#include "HostDrawingFixture.h"
#include "SdsDictionary.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "TakeoffRecordStorage.h"

// One item of a crafted record, by the type of its literal.
struct TestItem
{
    TestItem(int v) : tag('i'), i(v) {}
    TestItem(double v) : tag('r'), r(v) {}
    TestItem(bool v) : tag('b'), b(v) {}
    TestItem(const char* v) : tag('s'), s(v) {}

    char tag;
    int i = 0;
    double r = 0;
    bool b = false;
    std::string s;
};

inline CSdsRecord Items(std::initializer_list<TestItem> items)
{
    CSdsRecord record;
    for (const TestItem& item : items)
    {
        switch (item.tag)
        {
        case 'i':
            record.Add<int>(item.i);
            break;
        case 'r':
            record.Add<double>(item.r);
            break;
        case 'b':
            record.Add<bool>(item.b);
            break;
        default:
            record.Add<std::string>(item.s);
            break;
        }
    }
    return record;
}

inline CSdsRecord Concat(CSdsRecord head, const CSdsRecord& tail)
{
    for (const CSdsRecord::Entry& entry : tail.m_entries)
        head.m_entries.push_back(entry);
    return head;
}

// "i:10022 r:1 s:Standard b:1 ..." for readable comparisons.
inline std::string Describe(const CSdsRecord& record)
{
    std::ostringstream out;
    for (size_t i = 0; i < record.m_entries.size(); ++i)
    {
        if (i)
            out << ' ';
        const int tag = record.m_entries[i].GetTag();
        out << static_cast<char>(tag) << ':';
        switch (tag)
        {
        case 'i':
            out << *record.Get<int>(i);
            break;
        case 'r':
            out << *record.Get<double>(i);
            break;
        case 'b':
            out << *record.Get<bool>(i);
            break;
        case 's':
            out << *record.Get<std::string>(i);
            break;
        default:
            out << '?';
            break;
        }
    }
    return out.str();
}

class TakeoffRecordTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        nod = GetNamedObjectsDictionary();
        // the host answers message boxes once it is asked to answer one
        sdshost_queue_messagebox_answer(IDOK);
    }

    // What the dictionary holds under the take-off key, read as a bare record.
    static std::string Stored(const CSdsDictionary& parent)
    {
        CSdsRecord stored;
        if (!stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, parent))
            return "<unreadable or none>";
        return Describe(stored);
    }

    static void Store(const CSdsRecord& record, CSdsDictionary& parent)
    {
        record.WriteToDictionary(TAKEOFF_RECORD_KEY, parent);
    }

    static size_t MessageCount() { return hosttest::TranscriptLines("messagebox").size(); }

    // A block insert with an extension dictionary, as a take-off object has.
    // One per test: the block name is fixed.
    static CSdsDictionary NewInsertDictionary()
    {
        CSdsDictionary xdict;
        xdict.Create();
        if (hosttest::Make("0=BLOCK 2=takeoff 70=0 10=0,0").IsNull() || hosttest::Make("0=LINE 10=0,0 11=1,1").IsNull())
            ADD_FAILURE() << "block not made";
        sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
        sds_entmake(endblk);
        sds_relrb(endblk);
        const std::string spec =
            "0=INSERT 8=0 2=takeoff 10=5,5 102={ACAD_XDICTIONARY 360=" + hosttest::HandleOf(xdict.GetName()) + " 102=}";
        if (hosttest::Make(spec.c_str()).IsNull())
            ADD_FAILURE() << "insert not made";
        return xdict;
    }

    CSdsDictionary nod;
};
