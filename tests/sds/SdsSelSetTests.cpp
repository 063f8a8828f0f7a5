// Selection sets against the stand-in host: selecting, growing, shrinking and
// freeing (with and without erasing the members), the automatic set, and the
// host's pick-first and gripped sets. The fixture fails every test that
// leaves a host set open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsEntity.h"
#include "SdsException.h"
#include "SdsSelSet.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// The drawing holds a block "door" with one line in it, then a text, an insert and a line, made in
// that order. Whole-drawing selections expect those last three in that order, so the block's own
// line is never selected.
class SelSetTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        Make("0=BLOCK 2=door 10=0,0");
        Make("0=LINE 10=0,0 11=1,0");
        Make("0=ENDBLK");
        text = Make("0=TEXT 10=1,1 1=label");
        insert = Make("0=INSERT 2=door 10=5,5");
        line = Make("0=LINE 10=0,0 11=5,0");
        ASSERT_FALSE(line.IsNull());
    }

    // turns wrapper names into Name values that the tests compare
    static std::vector<Name> Names(const std::vector<CSdsEntityName>& names)
    {
        return std::vector<Name>(names.begin(), names.end());
    }

    // reads members by index from 0 to GetLength() - 1, so the list follows the set's order
    static std::vector<Name> Members(const CSdsSelSet& set)
    {
        std::vector<Name> out;
        for (int i = 0; i < set.GetLength(); ++i)
        {
            CSdsEntityName member;
            set.GetEntity(i, member);
            out.push_back(Name(member));
        }
        return out;
    }

    Name text, insert, line;
};
} // namespace

TEST_F(SelSetTest, TheWholeDrawingIsSelectedWithoutTheCallersFilter)
{
    // the caller's filter would keep inserts only, yet all three entities come back
    const hosttest::List onlyInserts(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", SDS_LIST_END));
    CSdsSelSet set;
    ASSERT_TRUE(set.Select(SELECT_WHOLE_DRAWING, CSdsResBufOwner(), 0, onlyInserts.get()));
    EXPECT_EQ(Members(set), (std::vector<Name>{text, insert, line}));
    // Free(false) gives the host set back without erasing its members, and the wrapper is then
    // empty
    set.Free(false);
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(SelSetTest, UnknownModesCallNothingAndEmptySelectionsAnswerFalse)
{
    // modes 3 and -1 are unknown, so they answer false without a single host call being traced
    sdshost_trace_calls(1);
    CSdsSelSet set;
    EXPECT_FALSE(set.Select(3));
    EXPECT_FALSE(set.Select(-1));
    sdshost_trace_calls(0);
    EXPECT_TRUE(hosttest::TranscriptLines("call").empty());

    // polygon and fence selections hand the host their mode; this host serves "X" only
    EXPECT_FALSE(set.Select(SELECT_CROSSING_POLYGON));
    EXPECT_FALSE(set.Select(SELECT_FENCE));
    EXPECT_EQ(hosttest::TranscriptLines("ss"), (std::vector<std::string>{"ssget CP refused: only \"X\" is served",
                                                                         "ssget F refused: only \"X\" is served"}));

    // with every entity erased, a whole-drawing selection answers false instead of raising
    for (const Name& n : {text, insert, line})
        ASSERT_EQ(SDS_OK, sds_entdel(n));
    EXPECT_FALSE(set.Select(SELECT_WHOLE_DRAWING)) << "an empty drawing selects nothing";
    EXPECT_TRUE(set.IsEmpty());

    // a host refusal other than finding nothing is raised with the host's code
    hosttest::FailNext("sds_ssget", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { set.Select(SELECT_WHOLE_DRAWING); }));
}

// A host need not say that a whole-drawing selection failed: one that
// answers nothing while the drawing holds entities has failed all the same,
// and raises; a whole drawing that holds nothing still selects nothing.
TEST_F(SelSetTest, AWholeDrawingThatSelectsNothingWhileHoldingEntitiesRaises)
{
    // Failing with SDS_ERROR while the drawing holds entities raises and leaves the set empty. The
    // same answer for an empty drawing only answers false.
    CSdsSelSet set;
    // the host answers as it would for nothing found
    hosttest::FailNext("sds_ssget", SDS_ERROR);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { set.Select(SELECT_WHOLE_DRAWING); }));
    EXPECT_TRUE(set.IsEmpty());

    for (const Name& n : {text, insert, line})
        ASSERT_EQ(SDS_OK, sds_entdel(n));
    hosttest::FailNext("sds_ssget", SDS_ERROR);
    EXPECT_FALSE(set.Select(SELECT_WHOLE_DRAWING));
    EXPECT_TRUE(set.IsEmpty());
}

TEST_F(SelSetTest, SelectingAgainFreesTheSetHeldBefore)
{
    // the host allows only two open sets, and ten selections in a row pass only if each one frees
    // the set before it
    sdshost_set_selection_cap(2);
    CSdsSelSet set;
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(set.Select(SELECT_WHOLE_DRAWING)) << i;
    EXPECT_EQ(1, sdshost_open_selection_sets());
    EXPECT_EQ(1, sdshost_peak_selection_sets()) << "the old set goes before the new one is made";

    // a held name the host has already let go of does not stop a new selection
    ASSERT_EQ(SDS_OK, sds_ssfree(set.GetName()));
    EXPECT_TRUE(set.Select(SELECT_WHOLE_DRAWING));
    set.Free(false);
}

// The first Add makes the host set, and members keep the order they were added in. Removing a
// member that is not there, or an index past the end, raises SDS_ERROR; a refused add raises too
// and leaves the members as they were.
TEST_F(SelSetTest, AddingMakesTheSetAndRemovingIgnoresNoEntity)
{
    CSdsSelSet set;
    EXPECT_EQ(0, set.GetLength());
    // a null name is ignored when the set is empty as well as when it holds members
    EXPECT_NO_THROW(set.Remove(Name()));
    set.Add(line);
    EXPECT_FALSE(set.IsEmpty());
    EXPECT_EQ(Members(set), std::vector<Name>{line});
    set.Add(text);
    set.Add(insert);
    EXPECT_EQ(Members(set), (std::vector<Name>{line, text, insert}));
    EXPECT_TRUE(set.IsMember(text));

    set.Remove(text);
    EXPECT_FALSE(set.IsMember(text));
    // index 0 now holds the line, which leaves only the insert
    set.RemoveAt(0);
    EXPECT_EQ(Members(set), std::vector<Name>{insert});
    EXPECT_NO_THROW(set.Remove(nullptr));

    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { set.Remove(text); })) << "not a member";
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { set.RemoveAt(5); }));
    hosttest::FailNext("sds_ssadd", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { set.Add(line); }));
    EXPECT_EQ(Members(set), std::vector<Name>{insert});

    // copies name the same host set; a plain wrapper frees nothing when it goes
    {
        // a copy holds the same host set name, and destroying it leaves the host set open
        const CSdsSelSet copy(set);
        EXPECT_EQ(Name(copy.GetName()), Name(set.GetName()));
    }
    EXPECT_EQ(1, sdshost_open_selection_sets());
    set.Free(false);
    EXPECT_EQ(0, sdshost_open_selection_sets());
    // freeing when no set is held raises SDS_ERROR
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { set.Free(false); })) << "no set to free";
}

TEST_F(SelSetTest, FreeingWithEraseSkipsMembersAlreadyGone)
{
    CSdsSelSet set;
    ASSERT_TRUE(set.Select(SELECT_WHOLE_DRAWING));
    // erased ahead of time, so Free(true) must pass over the missing member and still finish the
    // others
    ASSERT_EQ(SDS_OK, sds_entdel(insert));
    set.Free(true);
    EXPECT_TRUE(set.IsEmpty());
    for (const Name& n : {text, insert, line})
        EXPECT_TRUE(sdshost_is_erased(n));
}

TEST_F(SelSetTest, ARefusedEraseIsRaisedAndTheSetIsStillFreed)
{
    CSdsSelSet set;
    ASSERT_TRUE(set.Select(SELECT_WHOLE_DRAWING));
    // members go from the highest index down: the line first, then the insert is refused
    hosttest::FailNext("sds_entdel", SDS_OK);
    hosttest::FailNext("sds_entdel", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { set.Free(true); }));
    EXPECT_TRUE(sdshost_is_erased(line));
    EXPECT_FALSE(sdshost_is_erased(insert));
    EXPECT_FALSE(sdshost_is_erased(text));
    EXPECT_TRUE(set.IsEmpty());
    EXPECT_EQ(0, sdshost_open_selection_sets());

    ASSERT_TRUE(set.Select(SELECT_WHOLE_DRAWING));
    // A refused ssfree is raised, and the wrapper keeps the name. The second Free then succeeds,
    // and the fixture finds no set left open.
    hosttest::FailNext("sds_ssfree", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { set.Free(false); }));
    EXPECT_FALSE(set.IsEmpty()) << "a set the host would not free is still held";
    set.Free(false);
}

TEST_F(SelSetTest, AttachTakesAHostSetAndTellsWhetherItHasMembers)
{
    CSdsSelSet set;
    // a null name attaches nothing and answers false
    EXPECT_FALSE(set.Attach(Name()));
    EXPECT_TRUE(set.IsEmpty());

    Name empty;
    // adding a null entity with no set makes a new, empty host set
    ASSERT_EQ(SDS_OK, sds_ssadd(nullptr, nullptr, empty));
    // an empty host set is still held after Attach answers false, so it must be freed
    EXPECT_FALSE(set.Attach(empty));
    EXPECT_EQ(Name(set.GetName()), empty);
    set.Free(false);

    Name full;
    ASSERT_EQ(SDS_OK, sds_ssadd(text, nullptr, full));
    EXPECT_TRUE(set.Attach(full));
    set.Free(false);
}

TEST_F(SelSetTest, TheAutomaticSetFreesItselfAndErasesOnlyWhenAsked)
{
    {
        // With false, destruction frees the set and leaves its members in the drawing. With true,
        // the members are erased too.
        CSdsAutoSelSet keep(false);
        ASSERT_TRUE(keep.Select(SELECT_WHOLE_DRAWING));
        EXPECT_EQ(1, sdshost_open_selection_sets());
    }
    EXPECT_EQ(0, sdshost_open_selection_sets());
    EXPECT_FALSE(sdshost_is_erased(text));

    {
        CSdsAutoSelSet erase(true);
        erase.Add(text);
        erase.Add(line);
    }
    EXPECT_TRUE(sdshost_is_erased(text));
    EXPECT_TRUE(sdshost_is_erased(line));
    EXPECT_FALSE(sdshost_is_erased(insert));

    // host errors in the destructor are swallowed; the set is freed all the same
    {
        CSdsAutoSelSet erase(true);
        erase.Add(insert);
        // the refused erase in the destructor does not leave the destructor, and the set is still
        // freed
        hosttest::FailNext("sds_entdel", SDS_REJECT);
    }
    EXPECT_EQ(0, sdshost_open_selection_sets());
    EXPECT_FALSE(sdshost_is_erased(insert));
    {
        // an automatic set that never held a host set is destroyed without raising
        CSdsAutoSelSet nothing(true);
    }
}

TEST_F(SelSetTest, ThePickfirstSetIsReadAndEverySetTheHostGaveIsFreed)
{
    std::vector<CSdsEntityName> picked = {CSdsEntityName(line)};
    // picked started with the line in it, so coming back empty shows the vector is replaced, not
    // appended to
    GetPickfirstEntities(picked, false);
    EXPECT_TRUE(picked.empty()) << "nothing selected in the host";

    // entries added with 0 are the selected ones and those with 1 the gripped ones, as the two
    // sets read back below show
    sdshost_add_pickfirst(line, 0);
    sdshost_add_pickfirst(text, 0);
    sdshost_add_pickfirst(insert, 1);
    GetPickfirstEntities(picked, true);
    EXPECT_EQ(Names(picked), (std::vector<Name>{line, text}));
    // every set the host handed out has been freed again
    EXPECT_EQ(0, sdshost_open_selection_sets());

    CSdsSelSet selected, gripped;
    GetPickfirstSets(selected, gripped);
    EXPECT_EQ(Members(selected), (std::vector<Name>{line, text}));
    EXPECT_EQ(Members(gripped), std::vector<Name>{insert});
    selected.Free(false);
    gripped.Free(false);

    // a refusal of either host call is raised with the host's code
    hosttest::FailNext("sds_ssname", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { GetPickfirstEntities(picked, false); }));
    hosttest::FailNext("sds_ssgetfirst", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { GetPickfirstEntities(picked, false); }));
}

// The whole drawing wins over the host's sets, so adding the pick-first flag changes nothing. The
// pick-first and gripped flags give the selected and the gripped entities, in that order when both
// are set, and no flag gives nothing.
TEST_F(SelSetTest, CollectingTakesTheDrawingOrTheHostsSets)
{
    sdshost_add_pickfirst(line, 0);
    sdshost_add_pickfirst(text, 1);
    const struct
    {
        int flags;
        std::vector<Name> expected;
    } cases[] = {
        {COLLECT_WHOLE_DRAWING, {text, insert, line}},
        {COLLECT_WHOLE_DRAWING | COLLECT_PICKFIRST, {text, insert, line}},
        {COLLECT_PICKFIRST, {line}},
        {COLLECT_GRIPPED, {text}},
        {COLLECT_PICKFIRST | COLLECT_GRIPPED, {line, text}},
        {0, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // the insert placed first must be gone from every result, so out is replaced
        std::vector<CSdsEntityName> out = {CSdsEntityName(insert)};
        CollectSelectedEntities(c.flags, out, false);
        EXPECT_EQ(Names(out), c.expected);
        EXPECT_EQ(0, sdshost_open_selection_sets());
    }
    // a refused sslength while collecting is raised with the host's code
    hosttest::FailNext("sds_sslength", SDS_REJECT);
    std::vector<CSdsEntityName> out;
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { CollectSelectedEntities(COLLECT_WHOLE_DRAWING, out, false); }));
}
