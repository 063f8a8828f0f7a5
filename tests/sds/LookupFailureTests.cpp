// Look-ups against the stand-in host as a real host answers them: "none" is
// "not there". A look-up that answers a list answers none for a call that
// failed as well, and one that answers a code answers SDS_ERROR for both, so
// either ends as a miss; only another code (refused, cancelled) is a failure
// and raises. "ERRNO" never decides: a real host writes it in few calls and
// keeps it long after them, and some hosts do not let a plug-in clear it.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsDictionary.h"
#include "SdsEntity.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"
#include "SdsSelSet.h"
#include "SymbolTables.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
class CTestLayer : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "LAYER";
};

class CTestBlockDef : public CSdsEntity
{
public:
    static constexpr const char* TypeName = "BLOCK";
};

class LookupFailureTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        gone = Make("0=LINE 8=0 10=0,2 11=1,2");
        ASSERT_EQ(SDS_OK, sds_entdel(gone));
        line = Make("0=LINE 8=0 10=0,0 11=1,0");
        second = Make("0=LINE 8=0 10=0,1 11=1,1");
        nod = GetNamedObjectsDictionary();
        nod.WriteXrecord("stored", 7);
        CSdsRecord record;
        record.Add(std::string("x"));
        record.WriteToDictionary("record", nod);
        KeepFixture();
    }

    void KeepFixture() { m_liveBlocks = sdshost_live_blocks(); }

public:
    Name line, second, gone;
    CSdsDictionary nod;
};

// One look-up: what it answers for an object that is there, and for one that
// is not; the host call that it makes.
struct LookupCase
{
    const char* what;
    const char* hostCall;
    std::function<bool(LookupFailureTest&)> present;
    std::function<bool(LookupFailureTest&)> missing;
};

std::vector<LookupCase> Cases()
{
    using T = LookupFailureTest;
    return {
        {"OpenEntityOfType", "sds_entget",
         [](T& t) {
             CSdsEntity e;
             return OpenEntityOfType(t.line, "LINE", e);
         },
         [](T& t) {
             CSdsEntity e;
             return OpenEntityOfType(t.gone, "LINE", e);
         }},
        {"EntityExists", "sds_entget", [](T& t) { return EntityExists(t.line); },
         [](T& t) { return EntityExists(t.gone); }},
        {"OpenEntityByHandle", "sds_handent",
         [](T& t) {
             CSdsEntity e;
             return OpenEntityByHandle(hosttest::HandleOf(t.line).c_str(), "LINE", e);
         },
         [](T&) {
             CSdsEntity e;
             return OpenEntityByHandle("FFFFFF", "LINE", e);
         }},
        {"FindTableRecord", "sds_tblsearch",
         [](T&) {
             CTestLayer l;
             return FindTableRecord("0", "LAYER", l);
         },
         [](T&) {
             CTestLayer l;
             return FindTableRecord("brak", "LAYER", l);
         }},
        {"FindLayer (walk)", "sds_tblnext",
         [](T&) {
             CTestLayer l;
             return FindLayer("0", l);
         },
         [](T&) {
             CTestLayer l;
             return FindLayer("brak", l);
         }},
        {"CSdsDictionary::Find", "sds_dictsearch",
         [](T& t) {
             CSdsEntity e;
             return t.nod.Find("stored", e);
         },
         [](T& t) {
             CSdsEntity e;
             return t.nod.Find("absent", e);
         }},
        {"CSdsDictionary::Contains", "sds_dictsearch", [](T& t) { return t.nod.Contains("stored"); },
         [](T& t) { return t.nod.Contains("absent"); }},
        {"CSdsDictionary::ReadXrecord", "sds_dictsearch",
         [](T& t) {
             int v = 0;
             return t.nod.ReadXrecord("stored", v) && v == 7;
         },
         [](T& t) {
             int v = 0;
             return t.nod.ReadXrecord("absent", v);
         }},
        {"CSdsRecord::ReadFromDictionary", "sds_dictsearch",
         [](T& t) {
             CSdsRecord r;
             return r.ReadFromDictionary("record", t.nod);
         },
         [](T& t) {
             CSdsRecord r;
             return r.ReadFromDictionary("absent", t.nod);
         }},
        {"CSdsSelSet::Select", "sds_ssget",
         [](T&) {
             CSdsSelSet set;
             const bool selected = set.Select(SELECT_WHOLE_DRAWING);
             if (selected)
                 set.Free(false);
             return selected;
         },
         [](T& t) {
             // a drawing with nothing in it selects nothing
             CSdsEntity e;
             OpenEntityOfType(t.line, "", e);
             e.Erase();
             OpenEntityOfType(t.second, "", e);
             e.Erase();
             CSdsSelSet set;
             return set.Select(SELECT_WHOLE_DRAWING);
         }},
        {"CSdsEntity::ListFollowing", "sds_entnext",
         [](T& t) {
             CSdsEntity e;
             OpenEntityOfType(t.line, "", e);
             std::vector<CSdsEntityName> following;
             e.ListFollowing(following);
             return following.size() == 1;
         },
         [](T& t) {
             CSdsEntity e;
             OpenEntityOfType(t.second, "", e);
             std::vector<CSdsEntityName> following;
             e.ListFollowing(following);
             return !following.empty();
         }},
    };
}

TEST_F(LookupFailureTest, WhatIsThereIsFoundAndWhatIsNotIsAMiss)
{
    for (const LookupCase& c : Cases())
    {
        SCOPED_TRACE(c.what);
        SetUp(); // a fresh drawing for each
        bool answer = false;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
        EXPECT_TRUE(answer) << "finds what is there";
        answer = true;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.missing(*this); }));
        EXPECT_FALSE(answer);
    }
}

// A call that fails as a real host shows it (no list, or SDS_ERROR) answers
// as a miss does. The point look-ups and the entity walk ask once more before
// they believe it, so one failed call still finds the object; a failure that
// stays ends as a miss, and the next look-up finds the object again. The
// table walks and selections cannot ask again (a second call would move on).
TEST_F(LookupFailureTest, AFailedCallIsAskedOnceMoreAndAFailureThatStaysEndsAsAMiss)
{
    const std::set<std::string> askedTwice = {"sds_entget", "sds_handent", "sds_tblsearch", "sds_dictsearch",
                                              "sds_entnext"};
    for (const LookupCase& c : Cases())
    {
        SCOPED_TRACE(c.what);
        bool answer = false;
        const bool twice = askedTwice.count(c.hostCall) != 0;
        if (twice)
        {
            hosttest::FailNext(c.hostCall, SDS_ERROR);
            EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
            EXPECT_TRUE(answer) << "one failed call is asked again";
            hosttest::FailNext(c.hostCall, SDS_ERROR);
        }
        hosttest::FailNext(c.hostCall, SDS_ERROR);
        answer = true;
        if (std::string(c.hostCall) == "sds_ssget")
        {
            // the whole drawing selecting nothing while it holds entities
            EXPECT_EQ(SDS_ERROR, RaisedCode([&] { answer = c.present(*this); }));
        }
        else
        {
            EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
            EXPECT_FALSE(answer);
        }
        answer = false;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
        EXPECT_TRUE(answer);
    }
}

// Whatever "ERRNO" holds (left by ENTER at an entity prompt, a missed pick,
// the end of a walk, a refused list), and whether a plug-in may write it or
// not, a look-up answers as the look-up's own answer says.
TEST_F(LookupFailureTest, ErrnoLeftByEarlierCallsChangesNoAnswer)
{
    for (int readOnly = 0; readOnly <= 1; ++readOnly)
    {
        for (const int left : {52, 7, 8, 25})
        {
            sdshost_errno_read_only(readOnly);
            sdshost_set_sysvar_int("ERRNO", left);
            for (const LookupCase& c : Cases())
            {
                SCOPED_TRACE(std::string(c.what) + ", ERRNO " + std::to_string(left) + (readOnly ? ", read-only" : ""));
                SetUp();
                sdshost_set_sysvar_int("ERRNO", left);
                bool present = false, missing = true;
                EXPECT_EQ(0, RaisedCode([&] { present = c.present(*this); }));
                EXPECT_EQ(0, RaisedCode([&] { missing = c.missing(*this); }));
                EXPECT_TRUE(present);
                EXPECT_FALSE(missing);
                for (const std::string& line : hosttest::TranscriptLines("setvar"))
                    EXPECT_EQ(line.find("ERRNO"), std::string::npos) << "the look-ups never write it: " << line;
            }
        }
    }
    sdshost_errno_read_only(0);
}

// A look-up that answers a code raises any answer but SDS_OK and SDS_ERROR:
// a refused or cancelled call is a failure, not a miss.
TEST_F(LookupFailureTest, ARefusedOrCancelledLookupRaisesItsCode)
{
    struct Case
    {
        const char* hostCall;
        int code;
        std::function<void(LookupFailureTest&)> run;
    };
    const Case cases[] = {
        {"sds_handent", SDS_REJECT,
         [](LookupFailureTest& t) {
             CSdsEntity e;
             OpenEntityByHandle(hosttest::HandleOf(t.line).c_str(), "", e);
         }},
        {"sds_entnext", SDS_CANCEL,
         [](LookupFailureTest& t) {
             CSdsEntity e;
             OpenEntityOfType(t.line, "", e);
             std::vector<CSdsEntityName> following;
             e.ListFollowing(following);
         }},
        {"sds_ssget", SDS_REJECT,
         [](LookupFailureTest&) {
             CSdsSelSet set;
             set.Select(SELECT_WHOLE_DRAWING);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.hostCall);
        hosttest::FailNext(c.hostCall, c.code);
        EXPECT_EQ(c.code, RaisedCode([&] { c.run(*this); }));
    }
}

// Reading a record whose item search fails ends as a record not read, the
// caller's fresh record left as it is used.
TEST_F(LookupFailureTest, AFailedItemSearchFailsTheWholeRead)
{
    // the record's key is found, then the search of its first item fails,
    // asked once more too
    hosttest::FailNext("sds_dictsearch", SDS_OK);
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    CSdsRecord record;
    bool read = true;
    EXPECT_EQ(0, RaisedCode([&] { read = record.ReadFromDictionary("record", nod); }));
    EXPECT_FALSE(read);
}
} // namespace
