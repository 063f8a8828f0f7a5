// Erasing and bringing back: a second sds_entdel of an erased object undoes
// exactly what the first did, within the drawing session.
#include <cstdio>
#include <string>
#include <vector>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
// The handles sds_entnext walks from the entity (from the start when none).
std::vector<std::string> WalkHandles(const Name& from = Name())
{
    std::vector<std::string> out;
    Name cur = from, next;
    for (int rc = sds_entnext(from.IsNull() ? nullptr : static_cast<const intptr_t*>(cur), next); rc == SDS_OK;
         rc = sds_entnext(cur, next))
    {
        out.push_back(HandleOf(next));
        cur = next;
    }
    return out;
}

std::vector<std::string> SetHandles()
{
    std::vector<std::string> out;
    Name ss;
    if (sds_ssget(L"X", nullptr, nullptr, nullptr, ss) != SDS_OK)
        return out;
    for (const Name& member : Members(ss))
        out.push_back(HandleOf(member));
    sds_ssfree(ss);
    return out;
}

// A block "tag" of two lines with an attribute definition, and an insert of
// it with its attribute.
struct InsertWithAttribute
{
    Name header, first, second, insert, attrib, seqend;
    InsertWithAttribute()
    {
        header = Make("0=BLOCK 2=tag 70=2 10=0,0");
        first = Make("0=LINE 10=0,0 11=1,0");
        second = Make("0=LINE 10=0,0 11=0,1");
        Make("0=ATTDEF 2=NR 1=0 3=Numer 10=0,0 40=1");
        Make("0=ENDBLK");
        insert = Make("0=INSERT 66=1 2=tag 10=5,5");
        attrib = Make("0=ATTRIB 2=NR 1=12 10=5,5 40=1");
        seqend = Make("0=SEQEND");
    }
};
} // namespace

class EraseRestoreTest : public HostTest
{
};

TEST_F(EraseRestoreTest, ASecondEraseBringsAnEntityBackInItsPlace)
{
    Name a = Make("0=LINE 8=0 10=0,0 11=1,0");
    Name b = Make("0=TEXT 8=0 10=1,1 40=1 1=b");
    Name c = Make("0=LINE 8=0 10=2,0 11=3,0");
    const std::string described = Describe(b);
    const std::vector<std::string> walked = WalkHandles();
    ASSERT_EQ(walked.size(), 3u);

    ASSERT_EQ(sds_entdel(b), SDS_OK);
    EXPECT_FALSE(EntGet(b));
    EXPECT_EQ(WalkHandles(), (std::vector<std::string>{HandleOf(a), HandleOf(c)}));
    EXPECT_EQ(sdshost_live_entity_count(), 2);

    ASSERT_EQ(sds_entdel(b), SDS_OK);
    EXPECT_EQ(Describe(b), described) << "the same handle and groups";
    EXPECT_EQ(EntGet(b).Text(1), L"b");
    EXPECT_EQ(WalkHandles(), walked) << "walked in its old place";
    EXPECT_EQ(SetHandles().size(), 3u);
    EXPECT_EQ(sdshost_live_entity_count(), 3);
    EXPECT_EQ(sds_redraw(b, 1), SDS_OK);

    // The last one comes back as the last.
    ASSERT_EQ(sds_entdel(c), SDS_OK);
    Name last;
    ASSERT_EQ(sds_entlast(last), SDS_OK);
    EXPECT_TRUE(last == b);
    ASSERT_EQ(sds_entdel(c), SDS_OK);
    ASSERT_EQ(sds_entlast(last), SDS_OK);
    EXPECT_TRUE(last == c);
}

// An insert takes its attributes along and brings back just those; a block
// its entities.
TEST_F(EraseRestoreTest, WhatErasingTookAlongComesBackAndNothingElse)
{
    InsertWithAttribute drawn;
    const std::string attribute = Describe(drawn.attrib);

    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    EXPECT_FALSE(EntGet(drawn.attrib));
    EXPECT_EQ(sds_entdel(drawn.attrib), SDS_ERROR) << "it came and goes with its insert";
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    EXPECT_EQ(Describe(drawn.attrib), attribute);
    EXPECT_EQ(WalkHandles(drawn.insert), (std::vector<std::string>{HandleOf(drawn.attrib), HandleOf(drawn.seqend)}));

    // An attribute erased on its own before stays erased when the insert comes back.
    ASSERT_EQ(sds_entdel(drawn.attrib), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    EXPECT_TRUE(sdshost_is_erased(drawn.attrib));
    EXPECT_FALSE(sdshost_is_erased(drawn.seqend));
    ASSERT_EQ(sds_entdel(drawn.attrib), SDS_OK) << "its own erase undone on its own";
    EXPECT_EQ(Describe(drawn.attrib), attribute);

    // The block the same way: its entities with it, one erased before stays so.
    ASSERT_EQ(sds_entdel(drawn.second), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    EXPECT_FALSE(List(sds_tblsearch(L"BLOCK", L"tag", 0)));
    EXPECT_TRUE(sdshost_is_erased(drawn.first));
    EXPECT_EQ(sds_entdel(drawn.first), SDS_ERROR) << "no entity of an erased block comes back alone";
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    List found(sds_tblsearch(L"BLOCK", L"TAG", 0));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found.EntityName(-1) == drawn.header);
    EXPECT_EQ(WalkHandles(drawn.header).size(), 2u) << "the first line and the attribute definition";
    EXPECT_TRUE(sdshost_is_erased(drawn.second));
    ASSERT_EQ(sds_entdel(drawn.second), SDS_OK);
    EXPECT_EQ(WalkHandles(drawn.header).size(), 3u);
}

TEST_F(EraseRestoreTest, RecordsAndDictionaryEntriesComeBackUnderTheirNames)
{
    Name layer = Make("0=LAYER 2=Drzwi 70=0 62=3 6=Continuous");
    ASSERT_EQ(sds_entdel(layer), SDS_OK);
    EXPECT_FALSE(List(sds_tblsearch(L"LAYER", L"Drzwi", 0)));
    ASSERT_EQ(sds_entdel(layer), SDS_OK);
    EXPECT_TRUE(TableRecord(L"LAYER", L"DRZWI") == layer);

    Name x = Make("0=XRECORD 1=zapis");
    EntryOwners owners;
    ASSERT_EQ(sds_dictadd(NamedObjects(), L"ZAPIS", x), SDS_OK);
    ASSERT_EQ(sds_entdel(x), SDS_OK);
    EXPECT_FALSE(List(sds_dictsearch(NamedObjects(), L"ZAPIS", 0)));
    ASSERT_EQ(sds_entdel(x), SDS_OK);
    List entry(sds_dictsearch(NamedObjects(), L"zapis", 0));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry.Text(1), L"zapis");
    EXPECT_TRUE(entry.EntityName(330) == NamedObjects());
}

// What cannot come back is refused and stays as it is.
TEST_F(EraseRestoreTest, RefusalsLeaveEverythingAsItIs)
{
    // a layer whose name was given to another meanwhile
    Name old = Make("0=LAYER 2=Okna 70=0 62=3 6=Continuous");
    ASSERT_EQ(sds_entdel(old), SDS_OK);
    Name taken = Make("0=LAYER 2=OKNA 70=0 62=4 6=Continuous");
    ASSERT_FALSE(taken.IsNull());
    EXPECT_EQ(sds_entdel(old), SDS_ERROR);
    EXPECT_TRUE(sdshost_is_erased(old));
    EXPECT_TRUE(TableRecord(L"LAYER", L"Okna") == taken);

    // a block definition cancelled by erasing its header half-way
    Name header = Make("0=BLOCK 2=*BL 70=1 10=0,0");
    Make("0=LINE 10=0,0 11=1,0");
    ASSERT_EQ(sds_entdel(header), SDS_OK);
    EXPECT_FALSE(sdshost_pending_block());
    EXPECT_EQ(sds_entdel(header), SDS_ERROR);
    EXPECT_FALSE(sdshost_pending_block());
    EXPECT_TRUE(sdshost_is_erased(header));

    // an unfinished header dropped by the next one was not erased by sds_entdel
    Name dropped = Make("0=BLOCK 2=*BL 70=1 10=0,0");
    Make("0=BLOCK 2=*BL 70=1 10=0,0");
    ASSERT_TRUE(sdshost_is_erased(dropped));
    EXPECT_EQ(sds_entdel(dropped), SDS_ERROR);

    // an insert whose block is erased: the block has to come back first
    InsertWithAttribute drawn;
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    EXPECT_EQ(sds_entdel(drawn.insert), SDS_ERROR);
    EXPECT_TRUE(sdshost_is_erased(drawn.insert));
    EXPECT_TRUE(sdshost_is_erased(drawn.attrib));
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK) << "it may still come back, after its block";
    EXPECT_EQ(EntGet(drawn.attrib).Text(1), L"12");

    // a forced refusal of the call brings nothing back
    Name line = Make("0=LINE 8=0 10=0,0 11=1,0");
    ASSERT_EQ(sds_entdel(line), SDS_OK);
    FailNext("sds_entdel", SDS_ERROR);
    EXPECT_EQ(sds_entdel(line), SDS_ERROR);
    EXPECT_TRUE(sdshost_is_erased(line));
}

// A drawing saved after an erase was undone holds the object again, an
// erased one not; the host's own reader shows it.
TEST_F(EraseRestoreTest, TheSavedDrawingHoldsWhatCameBack)
{
    InsertWithAttribute drawn;
    Name gone = Make("0=LINE 8=0 10=9,9 11=9,8");
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.header), SDS_OK);
    ASSERT_EQ(sds_entdel(drawn.insert), SDS_OK);
    ASSERT_EQ(sds_entdel(gone), SDS_OK);
    const std::string insert = HandleOf(drawn.insert), attrib = HandleOf(drawn.attrib), line = HandleOf(drawn.first),
                      seqend = HandleOf(drawn.seqend), goneHandle = HandleOf(gone);
    const char* path = "erase_restore.dxf";
    ASSERT_EQ(sdshost_save_dxf(path, 1), SDS_OK) << sdshost_dxf_error();
    ASSERT_EQ(sdshost_open_dxf(path), SDS_OK) << sdshost_dxf_error();
    std::remove(path);

    const Name reread = ByHandle(insert);
    ASSERT_FALSE(reread.IsNull());
    EXPECT_EQ(EntGet(reread).Text(2), L"tag");
    EXPECT_EQ(EntGet(ByHandle(attrib)).Text(1), L"12");
    List block(sds_tblsearch(L"BLOCK", L"tag", 0));
    ASSERT_TRUE(block);
    EXPECT_EQ(WalkHandles(block.EntityName(-1)).size(), 3u) << "two lines and the attribute definition";
    EXPECT_FALSE(ByHandle(line).IsNull());
    EXPECT_TRUE(ByHandle(goneHandle).IsNull() || sdshost_is_erased(ByHandle(goneHandle)));
    EXPECT_EQ(WalkHandles(), (std::vector<std::string>{insert, attrib, seqend}));
}
