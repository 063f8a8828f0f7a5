// Look-ups against the stand-in host: a host call that fails is not "not
// there". Each look-up answers false for what truly is missing, and raises
// CSdsException when the host call behind it fails (the host's "ERRNO" tells
// the two apart), so a caller that changes the drawing rolls back instead of
// carrying on with half a change.
#include <gtest/gtest.h>

#include <functional>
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
         [](T& t) { CSdsEntity e; return OpenEntityOfType(t.line, "LINE", e); },
         [](T& t) { CSdsEntity e; return OpenEntityOfType(t.gone, "LINE", e); }},
        {"EntityExists", "sds_entget", [](T& t) { return EntityExists(t.line); },
         [](T& t) { return EntityExists(t.gone); }},
        {"OpenEntityByHandle", "sds_handent",
         [](T& t) { CSdsEntity e; return OpenEntityByHandle(hosttest::HandleOf(t.line).c_str(), "LINE", e); },
         [](T&) { CSdsEntity e; return OpenEntityByHandle("FFFFFF", "LINE", e); }},
        {"FindTableRecord", "sds_tblsearch",
         [](T&) { CTestLayer l; return FindTableRecord("0", "LAYER", l); },
         [](T&) { CTestLayer l; return FindTableRecord("brak", "LAYER", l); }},
        {"FindLayer (walk)", "sds_tblnext", [](T&) { CTestLayer l; return FindLayer("0", l); },
         [](T&) { CTestLayer l; return FindLayer("brak", l); }},
        {"CSdsDictionary::Find", "sds_dictsearch",
         [](T& t) { CSdsEntity e; return t.nod.Find("stored", e); },
         [](T& t) { CSdsEntity e; return t.nod.Find("absent", e); }},
        {"CSdsDictionary::Contains", "sds_dictsearch", [](T& t) { return t.nod.Contains("stored"); },
         [](T& t) { return t.nod.Contains("absent"); }},
        {"CSdsDictionary::ReadXrecord", "sds_dictsearch",
         [](T& t) { int v = 0; return t.nod.ReadXrecord("stored", v) && v == 7; },
         [](T& t) { int v = 0; return t.nod.ReadXrecord("absent", v); }},
        {"CSdsRecord::ReadFromDictionary", "sds_dictsearch",
         [](T& t) { CSdsRecord r; return r.ReadFromDictionary("record", t.nod); },
         [](T& t) { CSdsRecord r; return r.ReadFromDictionary("absent", t.nod); }},
        {"CSdsSelSet::Select", "sds_ssget",
         [](T&) {
             CSdsSelSet set;
             const bool selected = set.Select(SELECT_WHOLE_DRAWING);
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

TEST_F(LookupFailureTest, AMissingObjectAnswersFalseAndAFailedCallRaises)
{
    for (const LookupCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        bool answer = false;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
        EXPECT_TRUE(answer) << "finds what is there";

        hosttest::FailNext(c.hostCall, SDS_ERROR);
        EXPECT_EQ(SDS_ERROR, RaisedCode([&] { c.present(*this); })) << "a failed call is no miss";

        // the failure does not linger: the next look-up finds the object again
        answer = false;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.present(*this); }));
        EXPECT_TRUE(answer);
    }
}

TEST_F(LookupFailureTest, ATrueMissStaysAMiss)
{
    for (const LookupCase& c : Cases()) {
        SCOPED_TRACE(c.what);
        SetUp(); // a fresh drawing for each
        bool answer = true;
        EXPECT_EQ(0, RaisedCode([&] { answer = c.missing(*this); }));
        EXPECT_FALSE(answer);
    }
}

TEST_F(LookupFailureTest, AFailedHandleLookupRaisesTheHostCode)
{
    hosttest::FailNext("sds_handent", SDS_REJECT);
    CSdsEntity e;
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { OpenEntityByHandle(hosttest::HandleOf(line).c_str(), "", e); }));
    EXPECT_TRUE(CSdsEntityName(e.GetName()).IsNull());
}

TEST_F(LookupFailureTest, AFailedItemSearchFailsTheWholeRead)
{
    // the record's key is found, then the search of its first item fails
    hosttest::FailNext("sds_dictsearch", SDS_OK);
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    CSdsRecord record;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { record.ReadFromDictionary("record", nod); }));
}

TEST_F(LookupFailureTest, WhenTheHostCannotSayTheMissStands)
{
    // "ERRNO" cannot be read: the look-up answers as it always did
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    hosttest::FailNext("sds_getvar", SDS_ERROR);
    bool answer = true;
    EXPECT_EQ(0, RaisedCode([&] { answer = nod.Contains("stored"); }));
    EXPECT_FALSE(answer);
}

TEST_F(LookupFailureTest, ErrnoTellsTheLastCallOnly)
{
    EXPECT_FALSE(LastHostCallFailed());
    EXPECT_FALSE(nod.Contains("absent"));
    EXPECT_FALSE(LastHostCallFailed()) << "a missing key is no failure";

    hosttest::FailNext("sds_entget", SDS_ERROR);
    EXPECT_EQ(nullptr, sds_entget(line));
    sds_resbuf errnoValue{};
    ASSERT_EQ(SDS_OK, sds_getvar(L"ERRNO", &errnoValue));
    EXPECT_NE(0, errnoValue.resval.rint) << "reading the variable keeps it";
    EXPECT_TRUE(LastHostCallFailed());
    // once told, the failure is cleared: a host would keep it for any later
    // plain miss to be taken for a failure
    EXPECT_FALSE(LastHostCallFailed());
    ASSERT_EQ(SDS_OK, sds_getvar(L"ERRNO", &errnoValue));
    EXPECT_EQ(0, errnoValue.resval.rint);

    hosttest::FailNext("sds_entget", SDS_ERROR);
    EXPECT_EQ(nullptr, sds_entget(line));

    hosttest::List list(sds_entget(line));
    EXPECT_TRUE(static_cast<bool>(list));
    EXPECT_FALSE(LastHostCallFailed()) << "the next call that works clears it";
}
} // namespace
