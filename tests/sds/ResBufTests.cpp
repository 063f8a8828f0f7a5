// Result-list holders against the stand-in host, which counts the blocks it
// hands out: a list is given back exactly once, by its last owner.
#include <gtest/gtest.h>

#include <utility>

#include "HostDrawingFixture.h"
#include "SdsResBuf.h"

namespace
{
class ResBufTest : public HostDrawingTest
{
protected:
    // (-1 entity)(0 "XRECORD")(100 "AcDbXrecord")(70 98)(70 1)
    static sds_resbuf* BuildXrecordList()
    {
        const sds_name owner = {7, 9};
        return sds_buildlist(-1, owner, SDS_ARG_ENTITY_TYPE, L"XRECORD", 100, L"AcDbXrecord", 70, 98, 70, 1,
                             SDS_LIST_END);
    }

    static const sds_resbuf* Item(const sds_resbuf* list, int index)
    {
        while (list && index-- > 0)
            list = list->rbnext;
        return list;
    }
};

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
    for (const auto& c : cases) {
        CSdsResBufCursor cursor(list);
        EXPECT_EQ(c.expectedIndex >= 0, cursor.Seek(c.code, c.n)) << "Seek(" << c.code << ", " << c.n << ")";
        EXPECT_EQ(Item(list.get(), c.expectedIndex < 0 ? 0 : c.expectedIndex), cursor.GetCurrent())
            << "Seek(" << c.code << ", " << c.n << ")";
    }
}

TEST_F(ResBufTest, SharedListIsReleasedOnceByItsLastOwner)
{
    const int before = sdshost_live_blocks();
    auto* list = new CSdsResBufListPtr(BuildXrecordList());
    const int withList = sdshost_live_blocks();
    ASSERT_GT(withList, before);
    auto* first = new CSdsResBufCursor(*list);
    auto* second = new CSdsResBufCursor(*list);
    first->Seek(70, 0);

    delete list;
    EXPECT_EQ(withList, sdshost_live_blocks());
    delete first;
    EXPECT_EQ(withList, sdshost_live_blocks());
    EXPECT_EQ(-1, second->GetCurrent()->restype) << "the list must still be readable";
    delete second;
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, NullListAndResetTakeNewLists)
{
    CSdsResBufListPtr none(nullptr);
    EXPECT_FALSE(none);
    CSdsResBufCursor onNothing(none);
    EXPECT_FALSE(onNothing.Seek(70, 0));

    const int before = sdshost_live_blocks();
    CSdsResBufListPtr list(BuildXrecordList());
    CSdsResBufListPtr kept(list);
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
        CSdsResBufOwner holder(false, borrowed);
        EXPECT_EQ(borrowed, holder.GetList());
    }
    EXPECT_EQ(withList, sdshost_live_blocks()) << "a holder without the owns flag leaves its list alone";

    {
        CSdsResBufOwner holder(true, borrowed);
        // attaching a new list to an owning holder releases the old one first
        holder.Attach(true, BuildXrecordList());
        EXPECT_EQ(withList, sdshost_live_blocks());
        // attaching the held list again keeps it
        holder.Attach(true, holder.GetList());
        EXPECT_EQ(withList, sdshost_live_blocks());
        EXPECT_EQ(5, holder.CountItems());
    }
    EXPECT_EQ(before, sdshost_live_blocks());

    ReleaseResBufList(nullptr);
    ReleaseResBufList(BuildXrecordList());
    EXPECT_EQ(before, sdshost_live_blocks());
}

TEST_F(ResBufTest, MovingAnOwnerHandsTheListOn)
{
    const int before = sdshost_live_blocks();
    {
        CSdsResBufOwner first(true, BuildXrecordList());
        CSdsResBufOwner second(std::move(first));
        EXPECT_TRUE(first.IsEmpty());
        EXPECT_TRUE(second.OwnsList());
        CSdsResBufOwner third(true, BuildXrecordList());
        third = std::move(second); // releases third's own list
        EXPECT_EQ(5, third.CountItems());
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
    EXPECT_EQ(Item(head, 2), list.FindPredecessor(70));
    EXPECT_EQ(Item(head, 3), list.FindNthPredecessor(70, 1));
    EXPECT_EQ(nullptr, list.FindPredecessor(-1)) << "the head has no predecessor";
    EXPECT_EQ(head, list.FindPredecessor(0));
    EXPECT_EQ(Item(head, 4), list.LastItem());
    EXPECT_EQ(5, list.CountItems());

    const CSdsResBufOwner empty;
    EXPECT_EQ(nullptr, empty.LastItem());
    EXPECT_EQ(0, empty.CountItems());
    EXPECT_EQ(nullptr, empty.FindItem(0));
    EXPECT_EQ(nullptr, empty.FindPredecessor(0));
}

TEST_F(ResBufTest, AppendSeekAndStep)
{
    const CSdsResBufOwner list(true, BuildXrecordList());
    sds_resbuf* added = NewZeroedItem(140);
    EXPECT_EQ(140, added->restype);
    EXPECT_EQ(nullptr, added->rbnext);
    EXPECT_EQ(0.0, added->resval.rreal);
    added->resval.rreal = 2.5;
    AppendItem(list.GetList(), added);
    EXPECT_EQ(added, list.LastItem());
    EXPECT_EQ(6, list.CountItems());

    sds_resbuf* position = list.GetList();
    EXPECT_TRUE(SeekItem(position, 70));
    EXPECT_EQ(98, position->resval.rint);
    EXPECT_TRUE(SeekItem(position, 70));
    EXPECT_EQ(1, position->resval.rint);
    EXPECT_FALSE(SeekItem(position, 70));
    EXPECT_EQ(1, position->resval.rint);
    EXPECT_TRUE(NextItem(position));
    EXPECT_EQ(added, position);
    EXPECT_FALSE(NextItem(position));
    EXPECT_EQ(added, position);

    sds_resbuf* nowhere = nullptr;
    EXPECT_FALSE(SeekItem(nowhere, 70));
    EXPECT_FALSE(NextItem(nowhere));

    sds_resbuf* orphan = NewZeroedItem(1);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { AppendItem(nullptr, orphan); }));
    sds_relrb(orphan);
}
} // namespace
