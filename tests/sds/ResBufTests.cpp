// Result-list holders against the stand-in host, which counts the blocks it
// hands out: a list is given back exactly once, by its last owner.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsResBuf.h"

namespace
{
// Fixture for the tests below: each builds its lists through the host and reads its live-block
// count before and after to see when blocks are given back.
class ResBufTest : public HostDrawingTest
{
protected:
    // (-1 entity)(0 "XRECORD")(100 "AcDbXrecord")(70 98)(70 1)
    static sds_resbuf* BuildXrecordList()
    {
        const sds_name owner = {7, 9};
        // Builds a five-item list (an entity name, two strings and two shorts under code 70), so
        // index 3 holds the 70 of 98 and index 4 the 70 of 1; later tests name these positions
        // through Item.
        return sds_buildlist(-1, owner, SDS_ARG_ENTITY_TYPE, L"XRECORD", 100, L"AcDbXrecord", 70, 98, 70, 1,
                             SDS_LIST_END);
    }

    // Walks index links from the head. A null list gives null, and an index of zero or less gives
    // the head itself, because the post-decrement test fails before any step.
    static const sds_resbuf* Item(const sds_resbuf* list, int index)
    {
        while (list && index-- > 0)
            list = list->rbnext;
        return list;
    }
};

// A cursor starts on the head and Seek looks only past the current item, so repeated Seek(70, 0)
// calls walk through the 70s one at a time.
TEST_F(ResBufTest, SeekCountsMatchesAfterTheCurrentItem)
{
    const CSdsResBufListPtr list(BuildXrecordList());
    ASSERT_TRUE(list);
    const sds_resbuf* head = list.get();
    const sds_resbuf* tag = Item(head, 3);
    const sds_resbuf* value = Item(head, 4);

    CSdsResBufCursor cursor(list);
    EXPECT_EQ(head, cursor.GetCurrent());
    EXPECT_TRUE(cursor.Seek(70, 0));
    EXPECT_EQ(tag, cursor.GetCurrent());
    // the item the cursor stands on is never itself a match
    EXPECT_TRUE(cursor.Seek(70, 0));
    EXPECT_EQ(value, cursor.GetCurrent());
    // Only two 70 items exist, so the third call answers false and the cursor stays on the last
    // match.
    EXPECT_FALSE(cursor.Seek(70, 0));
    EXPECT_EQ(value, cursor.GetCurrent());
}

TEST_F(ResBufTest, SeekThatFindsNothingStaysPut)
{
    const CSdsResBufListPtr list(BuildXrecordList());
    const struct
    {
        short code;
        int n;
        int expectedIndex; // -1: answers false and stays on the head
    } cases[] = {
        {90, 0, -1}, {70, 1, 4}, {70, 2, -1}, {100, 0, 2}, {0, 0, 1}, {-1, 0, -1}, {70, -1, -1},
    };
    for (const auto& c : cases)
    {
        CSdsResBufCursor cursor(list);
        EXPECT_EQ(c.expectedIndex >= 0, cursor.Seek(c.code, c.n)) << "Seek(" << c.code << ", " << c.n << ")";
        // A failed seek leaves the cursor on the head, so an expected index of -1 is read as index
        // 0.
        EXPECT_EQ(Item(list.get(), c.expectedIndex < 0 ? 0 : c.expectedIndex), cursor.GetCurrent())
            << "Seek(" << c.code << ", " << c.n << ")";
    }
}

// The holder and two cursors share one list: deleting any owner but the last leaves the block
// count unchanged.
TEST_F(ResBufTest, SharedListIsReleasedOnceByItsLastOwner)
{
    const int before = sdshost_live_blocks();
    auto* list = new CSdsResBufListPtr(BuildXrecordList());
    const int withList = sdshost_live_blocks();
    ASSERT_GT(withList, before);
    auto* first = new CSdsResBufCursor(*list);
    auto* second = new CSdsResBufCursor(*list);
    // Only the first cursor moves; the check on the second cursor later still finds the head's -1,
    // so each cursor keeps its own position.
    first->Seek(70, 0);

    delete list;
    EXPECT_EQ(withList, sdshost_live_blocks());
    delete first;
    EXPECT_EQ(withList, sdshost_live_blocks());
    // By now the holder and the first cursor are gone, yet the list is still readable through the
    // remaining cursor.
    EXPECT_EQ(-1, second->GetCurrent()->restype) << "the list must still be readable";
    delete second;
    // The second cursor is the last owner, so its deletion brings the count back to the starting
    // value.
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, NullListAndResetTakeNewLists)
{
    CSdsResBufListPtr none(nullptr);
    EXPECT_FALSE(none);
    CSdsResBufCursor onNothing(none);
    // A cursor over a null list has nothing to walk, so Seek answers false.
    EXPECT_FALSE(onNothing.Seek(70, 0));

    // The count is taken after the null holder exists, so only the two built lists are measured.
    const int before = sdshost_live_blocks();
    CSdsResBufListPtr list(BuildXrecordList());
    CSdsResBufListPtr kept(list);
    // Reset on a holder that shares its list drops only this holder's share; the first list lives
    // on in kept until that holder is reset too.
    list.Reset(BuildXrecordList());
    EXPECT_NE(kept.get(), list.get());
    kept.Reset(nullptr); // the first list's last owner goes
    list.Reset(nullptr);
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, OwnerReleasesOnlyWhatItOwns)
{
    const int before = sdshost_live_blocks();
    sds_resbuf* borrowed = BuildXrecordList();
    const int withList = sdshost_live_blocks();
    {
        // Created without the owns flag, the holder hands the list back through GetList but does
        // not release it when it goes out of scope.
        CSdsResBufOwner holder(false, borrowed);
        EXPECT_EQ(borrowed, holder.GetList());
    }
    EXPECT_EQ(withList, sdshost_live_blocks()) << "a holder without the owns flag leaves its list alone";

    {
        // The same list, now taken with the owns flag, is released by this holder.
        CSdsResBufOwner holder(true, borrowed);
        // attaching a new list to an owning holder releases the old one first
        holder.Attach(true, BuildXrecordList());
        // The count equals withList because the borrowed list was released just as an identical
        // five-item list was built.
        EXPECT_EQ(withList, sdshost_live_blocks());
        // attaching the held list again keeps it
        holder.Attach(true, holder.GetList());
        EXPECT_EQ(withList, sdshost_live_blocks());
        // The list is still whole after being attached again, so the holder did not release it
        // before keeping it.
        EXPECT_EQ(5, holder.CountItems());
    }
    EXPECT_EQ(before, sdshost_live_blocks());

    // A null list is accepted with no effect, and a built list is released straight away, leaving
    // the count at the starting value.
    ReleaseResBufList(nullptr);
    ReleaseResBufList(BuildXrecordList());
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, MovingAnOwnerHandsTheListOn)
{
    const int before = sdshost_live_blocks();
    {
        CSdsResBufOwner first(true, BuildXrecordList());
        // Moving takes both the list and the owns flag, leaving the source holder empty so the
        // list is released once.
        CSdsResBufOwner second(std::move(first));
        EXPECT_TRUE(first.IsEmpty());
        EXPECT_TRUE(second.OwnsList());
        CSdsResBufOwner third(true, BuildXrecordList());
        third = std::move(second); // releases third's own list
        EXPECT_EQ(5, third.CountItems());
        // Detach hands the list to the caller and empties the holder, so sds_relrb below is what
        // brings the count back.
        sds_resbuf* detached = third.Detach();
        EXPECT_TRUE(third.IsEmpty());
        sds_relrb(detached);
    }
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, LookUpsOnAHeldList)
{
    const CSdsResBufOwner list(true, BuildXrecordList());
    const sds_resbuf* head = list.GetList();
    EXPECT_EQ(head, list.FindItem(-1));
    EXPECT_EQ(Item(head, 3), list.FindItem(70));
    EXPECT_EQ(Item(head, 4), list.FindNthItem(70, 1));
    EXPECT_EQ(nullptr, list.FindNthItem(70, 2));
    EXPECT_EQ(nullptr, list.FindItem(90));
    // The predecessor of the first 70 (index 3) is the 100 item at index 2; with n = 1 the second
    // 70's predecessor is the first 70.
    EXPECT_EQ(Item(head, 2), list.FindPredecessor(70));
    EXPECT_EQ(Item(head, 3), list.FindNthPredecessor(70, 1));
    EXPECT_EQ(nullptr, list.FindPredecessor(-1)) << "the head has no predecessor";
    // Code 0 first appears at index 1, so its predecessor is the head.
    EXPECT_EQ(head, list.FindPredecessor(0));
    EXPECT_EQ(Item(head, 4), list.LastItem());
    EXPECT_EQ(5, list.CountItems());

    // A default holder holds no list, and every lookup on it answers null or zero.
    const CSdsResBufOwner empty;
    EXPECT_EQ(nullptr, empty.LastItem());
    EXPECT_EQ(0, empty.CountItems());
    EXPECT_EQ(nullptr, empty.FindItem(0));
    EXPECT_EQ(nullptr, empty.FindPredecessor(0));
}

TEST_F(ResBufTest, AppendSeekAndStep)
{
    const CSdsResBufOwner list(true, BuildXrecordList());
    // NewZeroedItem sets only the group code: the link is null and the value is zero.
    sds_resbuf* added = NewZeroedItem(140);
    EXPECT_EQ(140, added->restype);
    EXPECT_EQ(nullptr, added->rbnext);
    EXPECT_EQ(0.0, added->resval.rreal);
    added->resval.rreal = 2.5;
    // AppendItem walks to the last item and links the new one there, making the count 6.
    AppendItem(list.GetList(), added);
    EXPECT_EQ(added, list.LastItem());
    EXPECT_EQ(6, list.CountItems());

    sds_resbuf* position = list.GetList();
    // SeekItem moves the caller's pointer to the next match after the current item and leaves it
    // in place when there is none, just as the cursor's Seek does.
    EXPECT_TRUE(SeekItem(position, 70));
    EXPECT_EQ(98, position->resval.rint);
    EXPECT_TRUE(SeekItem(position, 70));
    EXPECT_EQ(1, position->resval.rint);
    EXPECT_FALSE(SeekItem(position, 70));
    EXPECT_EQ(1, position->resval.rint);
    // From the last 70 the only step left is onto the appended item; from there NextItem answers
    // false and does not move.
    EXPECT_TRUE(NextItem(position));
    EXPECT_EQ(added, position);
    EXPECT_FALSE(NextItem(position));
    EXPECT_EQ(added, position);

    sds_resbuf* nowhere = nullptr;
    EXPECT_FALSE(SeekItem(nowhere, 70));
    EXPECT_FALSE(NextItem(nowhere));

    sds_resbuf* orphan = NewZeroedItem(1);
    // Appending to a null list raises SDS_ERROR. The orphan is never linked into any list, so it
    // is released on its own.
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { AppendItem(nullptr, orphan); }));
    sds_relrb(orphan);
}
} // namespace

// Each group-code range is checked at its first and last code, for example 1070 gives 3, 1071
// gives 6 and 1072 falls back to 0. Both ends of the short range also give 0.
TEST(ResBufTools, ValueKindsFollowTheGroupCodeRanges)
{
    const struct
    {
        int code, kind;
    } cases[] = {
        {-1, 5},   {-2, 0},   {-3, 0},   {-4, 4},    {-5, 0},     {0, 4},    {9, 4},    {10, 2},   {19, 2},   {20, 1},
        {59, 1},   {60, 3},   {79, 3},   {80, 0},    {89, 0},     {90, 6},   {99, 6},   {100, 4},  {109, 4},  {110, 2},
        {119, 2},  {120, 1},  {159, 1},  {160, 3},   {179, 3},    {180, 0},  {209, 0},  {210, 2},  {219, 2},  {220, 1},
        {239, 1},  {240, 0},  {269, 0},  {270, 3},   {299, 3},    {300, 4},  {309, 4},  {310, 7},  {319, 7},  {320, 5},
        {369, 5},  {370, 3},  {389, 3},  {390, 5},   {399, 5},    {400, 3},  {409, 3},  {410, 4},  {419, 4},  {420, 0},
        {998, 0},  {999, 4},  {1005, 4}, {1006, 0},  {1009, 0},   {1010, 2}, {1013, 2}, {1014, 0}, {1019, 0}, {1020, 1},
        {1023, 1}, {1024, 0}, {1029, 0}, {1030, 1},  {1042, 1},   {1043, 0}, {1069, 0}, {1070, 3}, {1071, 6}, {1072, 0},
        {1999, 0}, {2000, 0}, {5005, 0}, {32767, 0}, {-32768, 0},
    };
    for (const auto& c : cases)
    {
        sds_resbuf item = {};
        item.restype = static_cast<short>(c.code);
        EXPECT_EQ(c.kind, GetValueKind(&item)) << "group " << c.code;
    }
}

TEST(ResBufTools, ItemsAreFormattedByTheirKind)
{
    // The expected text below is split after the hex escape, since a following 'c' would otherwise
    // be read as one more hex digit.
    wchar_t polish[] = L"\u015Aciana \"1\"";
    char bytes[12] = {};
    const struct
    {
        sds_resbuf item;
        const char* text;
    } cases[] = {
        {[] {
             sds_resbuf r = {};
             r.restype = 40;
             r.resval.rreal = 2.5;
             return r;
         }(),
         "40: real: 2.5"},
        {[] {
             sds_resbuf r = {};
             r.restype = 140;
             r.resval.rreal = 1.0 / 3;
             // Reals print with six significant digits, so one third becomes 0.333333 and 1e20
             // switches to exponent form.
             return r;
         }(),
         "140: real: 0.333333"},
        {[] {
             sds_resbuf r = {};
             r.restype = 41;
             r.resval.rreal = 1e20;
             return r;
         }(),
         "41: real: 1e+20"},
        {[] {
             sds_resbuf r = {};
             r.restype = 10;
             r.resval.rpoint[0] = 1;
             r.resval.rpoint[1] = 2.5;
             r.resval.rpoint[2] = -3;
             return r;
         }(),
         "10: point: { 1, 2.5, -3 }"},
        {[] {
             sds_resbuf r = {};
             r.restype = 70;
             r.resval.rint = -7;
             return r;
         }(),
         "70: short: -7"},
        {[&] {
             sds_resbuf r = {};
             r.restype = 1;
             r.resval.rstring = polish;
             return r;
         }(),
         "1: string: \"\x8C"
         "ciana \"1\"\""},
        {[] {
             // A zeroed item leaves rstring null, and that is formatted as an empty quoted string.
             sds_resbuf r = {};
             r.restype = 1;
             return r;
         }(),
         "1: string: \"\""},
        {[] {
             sds_resbuf r = {};
             r.restype = -1;
             r.resval.rlname[0] = 7;
             r.resval.rlname[1] = -9;
             return r;
         }(),
         "-1: name: [ 7, -9 ]"},
        {[] {
             sds_resbuf r = {};
             r.restype = 90;
             r.resval.rlong = 100000;
             return r;
         }(),
         "90: long: 100000"},
        {[&] {
             sds_resbuf r = {};
             r.restype = 310;
             r.resval.rbinary.clen = 12;
             r.resval.rbinary.buf = bytes;
             // For binary data only the length is printed, not the bytes.
             return r;
         }(),
         "310: binary: [ 12 ]"},
        {[] {
             sds_resbuf r = {};
             r.restype = 2000;
             return r;
         }(),
         "2000: unknown"},
        {[] {
             sds_resbuf r = {};
             r.restype = -2;
             return r;
         }(),
         "-2: unknown"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, FormatItem(&c.item));
}

TEST_F(ResBufTest, DumpAndCountWholeLists)
{
    const CSdsResBufOwner list(true, BuildXrecordList());
    // Each formatted item is followed by the separator, the last one included, so the dump ends
    // with a newline.
    EXPECT_EQ("-1: name: [ 7, 9 ]\n0: string: \"XRECORD\"\n100: string: \"AcDbXrecord\"\n70: short: 98\n"
              "70: short: 1\n",
              DumpList(list.GetList(), "\n"));
    EXPECT_EQ("", DumpList(nullptr, "\n"));
    EXPECT_EQ(5, CountItems(list.GetList()));
    EXPECT_EQ(0, CountItems(nullptr));
    EXPECT_EQ(nullptr, GetLastItem(nullptr));
    EXPECT_EQ(Item(list.GetList(), 4), GetLastItem(list.GetList()));
    EXPECT_EQ(Item(list.GetList(), 4), FindNthItem(list.GetList(), 70, 1));

    const CSdsResBufOwner one(true, sds_buildlist(70, 1, SDS_LIST_END));
    EXPECT_EQ(1, CountItems(one.GetList()));
    EXPECT_EQ(one.GetList(), GetLastItem(one.GetList()));

    // the same item, not an equal one
    const CSdsResBufOwner twin(true, BuildXrecordList());
    EXPECT_TRUE(ContainsItem(list.GetList(), Item(list.GetList(), 3)));
    // ContainsItem compares addresses: an item with equal contents from another list is not found.
    EXPECT_FALSE(ContainsItem(list.GetList(), Item(twin.GetList(), 3)));
    EXPECT_FALSE(ContainsItem(nullptr, Item(twin.GetList(), 3)));
}

TEST_F(ResBufTest, TailsAreReplacedAndChainsInserted)
{
    auto codes = [](const sds_resbuf* list) {
        std::vector<int> out;
        for (; list; list = list->rbnext)
            out.push_back(list->restype);
        return out;
    };
    const sds_point origin = {0, 0, 0};
    const CSdsResBufOwner list(true,
                               sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", 10, origin, 40, 2.5, SDS_LIST_END));
    sds_resbuf* chain = sds_buildlist(62, 1, 6, L"DASHED", SDS_LIST_END);
    // The chain is spliced in right after the first item coded 8, and the items that followed it
    // come after the chain's end.
    EXPECT_TRUE(InsertItemsAfter(list.GetList(), 8, chain));
    EXPECT_EQ((std::vector<int>{0, 8, 62, 6, 10, 40}), codes(list.GetList()));
    // With no item coded 90 the call answers false and the list keeps its six items.
    EXPECT_FALSE(InsertItemsAfter(list.GetList(), 90, nullptr));
    EXPECT_EQ(6, CountItems(list.GetList()));

    // The first item coded 10 is found before the replacement, because afterwards only this
    // pointer still reaches the cut-off tail.
    sds_resbuf* oldTail = FindNthItem(list.GetList(), 10, 0);
    // The list is cut just before the first 10 and the new list is linked in its place. The old
    // tail is not released, so the caller frees it below.
    EXPECT_TRUE(ReplaceTailFrom(list.GetList(), 10, sds_buildlist(11, origin, SDS_LIST_END)));
    EXPECT_EQ((std::vector<int>{0, 8, 62, 6, 11}), codes(list.GetList()));
    EXPECT_EQ((std::vector<int>{10, 40}), codes(oldTail)) << "the old tail is the caller's";
    sds_relrb(oldTail);

    // Code 0 matches only the head, and a head has no predecessor to relink, so the call answers
    // false.
    EXPECT_FALSE(ReplaceTailFrom(list.GetList(), 0, nullptr)) << "the head itself is never replaced";
    EXPECT_FALSE(ReplaceTailFrom(list.GetList(), 90, nullptr));
    EXPECT_EQ(5, CountItems(list.GetList()));
}
