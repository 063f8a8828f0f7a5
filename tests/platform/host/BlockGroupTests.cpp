// Block-definition mode with anonymous names, and groups, which their makers
// file in "ACAD_GROUP".
#include "HostFixture.h"

using namespace hosttest;

namespace
{
// Base point for every header BeginBlock makes; the anonymous-block test reads it back unchanged
// as group 10 of the header.
const double kBase[3] = {10, 20, 0};

// The header list as the block wrapper builds it.
Name BeginBlock(const wchar_t* name, int flags)
{
    Name header;
    // The name goes into both group 2 and group 3, the flags into 70, and groups 1 and 4 get empty
    // strings; after an anonymous block ends, groups 2 and 3 both hold the assigned name and group
    // 4 is still empty.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"BLOCK", 8, L"0", 2, name, 70, flags, 10, kBase, 3, name, 1,
                                     L"", 4, L"", SDS_LIST_END);
    // A failed make is recorded here but a header is still returned, so tests that depend on it
    // check IsNull themselves.
    EXPECT_EQ(sds_entmakex(list, header), SDS_OK);
    sds_relrb(list);
    return header;
}

int EndBlock()
{
    // The answer is passed back as the host gives it, because it carries the result: SDS_KEYWORD
    // for an anonymous block, SDS_OK for a named one, SDS_REJECT when no definition is open.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    const int answer = sds_entmake(list);
    sds_relrb(list);
    return answer;
}

// Copies an entity into the block being defined, as the wrapper does.
int CopyIntoBlock(const Name& ent)
{
    // The entity's full list is fed back to sds_entmake while a definition is open, so the host
    // makes a new member from it; the original stays in the drawing, which the live count of 2 in
    // the anonymous test shows.
    List l = EntGet(ent);
    return sds_entmake(l.get());
}

std::wstring InputText()
{
    // Starts as "?" so that a buffer the call does not write holds a known string rather than
    // uninitialised memory.
    wchar_t buffer[260] = L"?";
    // Right after a block ends, the input holds the block's final name: "*U1" for the first
    // anonymous block in a fresh drawing, or the given name for a named block.
    EXPECT_EQ(sds_getinput(buffer, 260), SDS_OK);
    return buffer;
}

std::vector<Name> BlockMembers(const Name& header)
{
    std::vector<Name> out;
    Name cur = header, next;
    // Walks from the header until sds_entnext stops answering SDS_OK; the counts the tests expect
    // (two members for two copies) show the walk yields neither the header nor the block end.
    while (sds_entnext(cur, next) == SDS_OK)
    {
        out.push_back(next);
        cur = next;
    }
    return out;
}
} // namespace

class BlockTest : public HostTest
{
};

TEST_F(BlockTest, AnonymousBlockGetsItsNameAtTheEndAndAnswersKeyword)
{
    Name outline = Make("0=LWPOLYLINE 8=0 90=2 70=0 10=0,0 10=5,0");
    Name label = Make("0=TEXT 8=0 10=1,1 40=1 1=A");
    // "*BL" is anonymous, so the host picks the real name only when the block ends; until then the
    // table has no record for it.
    Name header = BeginBlock(L"*BL", 0);
    ASSERT_FALSE(header.IsNull());
    EXPECT_TRUE(sdshost_pending_block());
    EXPECT_FALSE(List(sds_tblsearch(L"BLOCK", L"*BL", 0))) << "not in the table before its end";
    EXPECT_EQ(CopyIntoBlock(outline), SDS_OK);
    EXPECT_EQ(CopyIntoBlock(label), SDS_OK);
    EXPECT_EQ(EndBlock(), SDS_KEYWORD);
    EXPECT_FALSE(sdshost_pending_block());
    EXPECT_EQ(InputText(), L"*U1");
    List h = EntGet(header);
    EXPECT_EQ(h.Text(2), L"*U1");
    EXPECT_EQ(h.Text(3), L"*U1");
    EXPECT_EQ(h.Point(10), (std::vector<double>{10, 20, 0}));
    EXPECT_EQ(h.Text(4), L"");
    // The lowercase key still finds "*U1", so block lookup ignores case; group -1 of the record is
    // the header made at the start.
    List found(sds_tblsearch(L"BLOCK", L"*u1", 0));
    ASSERT_TRUE(found);
    EXPECT_TRUE(found.EntityName(-1) == header);
    // The copies are the block's; the originals stay in the drawing.
    const std::vector<Name> members = BlockMembers(header);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_TRUE(members[0] != outline);
    EXPECT_EQ(EntGet(members[0]).Text(0), L"LWPOLYLINE");
    EXPECT_EQ(EntGet(members[1]).Text(1), L"A");
    // Only the two originals count as live; entities made or copied into a block are members and
    // are not counted.
    EXPECT_EQ(sdshost_live_entity_count(), 2);
    // Inserted by its final name; the next anonymous block counts on.
    List insert = EntGet(Make("0=INSERT 8=0 2=*U1 10=0,0"));
    EXPECT_EQ(insert.Text(2), L"*U1");
    // A second anonymous header, this time "*" with flag 1, takes the next number, so its end
    // hands out "*U2".
    BeginBlock(L"*", 1);
    EXPECT_EQ(EndBlock(), SDS_KEYWORD);
    EXPECT_EQ(InputText(), L"*U2");
}

TEST_F(BlockTest, NamedBlockAnswersOkAndKeepsItsName)
{
    Name header = BeginBlock(L"Drzwi", 0);
    // Made while the definition is open, so the line becomes a member of "Drzwi" and not a drawing
    // entity.
    Make("0=LINE 10=0,0 11=1,0");
    EXPECT_EQ(EndBlock(), SDS_OK);
    EXPECT_EQ(InputText(), L"Drzwi");
    EXPECT_EQ(EntGet(header).Text(2), L"Drzwi");
    EXPECT_EQ(BlockMembers(header).size(), 1u);
    EXPECT_EQ(sdshost_live_entity_count(), 0) << "made while the block was open: a member only";
    Name again;
    // "DRZWI" differs from "Drzwi" only in case and is still refused, so named blocks collide
    // regardless of case.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"BLOCK", 2, L"DRZWI", 70, 0, 10, kBase, SDS_LIST_END);
    EXPECT_EQ(sds_entmakex(list, again), SDS_ERROR) << "a named block is defined once";
    sds_relrb(list);
}

TEST_F(BlockTest, UnfinishedDefinitionsAndStrayEnds)
{
    EXPECT_EQ(EndBlock(), SDS_REJECT) << "no block is open";
    Name first = BeginBlock(L"*BL", 0);
    Make("0=LINE 10=0,0 11=1,0");
    // Opening a second header while one is open erases the first; the LINE made under the first
    // does not carry over, which is why the new block ends up holding only the TEXT.
    Name second = BeginBlock(L"*BL", 0);
    EXPECT_TRUE(sdshost_is_erased(first)) << "a new header drops the unfinished one";
    Make("0=TEXT 1=t");
    EXPECT_EQ(EndBlock(), SDS_KEYWORD);
    const std::vector<Name> members = BlockMembers(second);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(EntGet(members[0]).Text(0), L"TEXT");
    EXPECT_EQ(EndBlock(), SDS_REJECT);
}

TEST_F(BlockTest, CopiesKeepAnExtensionDictionaryOnlyWhenTheListHasOne)
{
    Name line = Make("0=LINE 10=0,0 11=1,0");
    Name dict = Make("0=DICTIONARY");
    {
        List l = EntGet(line);
        sds_resbuf* before = l.get();
        // Stops at the node just before the first subclass marker (100), so the inserted run sits
        // ahead of all subclass data.
        while (before->rbnext->restype != 100)
            before = before->rbnext;
        // sds_buildlist makes exactly three nodes here, so the third node's link is where the rest
        // of the original list is hooked back on.
        sds_resbuf* triple = sds_buildlist(102, L"{ACAD_XDICTIONARY", 360, dict.n, 102, L"}", SDS_LIST_END);
        triple->rbnext->rbnext->rbnext = before->rbnext;
        before->rbnext = triple;
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    Name header = BeginBlock(L"*BL", 0);
    ASSERT_EQ(CopyIntoBlock(line), SDS_OK);
    {
        // Stripped copy: the run from "{ACAD_XDICTIONARY" to "}" removed.
        List l = EntGet(line);
        // The only 102 on the line is the "{ACAD_XDICTIONARY" opener added above, so this finds
        // the node just before the run.
        sds_resbuf* before = l.get();
        while (before->rbnext->restype != 102)
            before = before->rbnext;
        sds_resbuf* run = before->rbnext;
        // Unlinks the three nodes and ends the run at its closing "}" so that sds_relrb frees only
        // the run and not the rest of the list.
        before->rbnext = run->rbnext->rbnext->rbnext;
        run->rbnext->rbnext->rbnext = nullptr;
        sds_relrb(run);
        ASSERT_EQ(sds_entmake(l.get()), SDS_OK);
    }
    ASSERT_EQ(EndBlock(), SDS_KEYWORD);
    const std::vector<Name> members = BlockMembers(header);
    ASSERT_EQ(members.size(), 2u);
    EXPECT_NE(EntGet(members[0]).Find(360), nullptr);
    EXPECT_EQ(EntGet(members[1]).Find(360), nullptr);
    EXPECT_NE(HandleOf(members[1]), HandleOf(line)) << "a copy gets a handle of its own";
    // The dictionary's owner (330) still names the original line after both copies are made.
    EXPECT_TRUE(EntGet(dict).EntityName(330) == line) << "the copy does not take the dictionary over";
}

class GroupTest : public HostTest
{
};

namespace
{
Name MakeGroup(const std::vector<Name>& members, const wchar_t* description)
{
    Name groups = GroupDictionary();
    // Besides the reactor run naming the group dictionary, 70 and 71 are set to 1; the test shows
    // the host drops the reactor run when the group is made.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"GROUP", 102, L"{ACAD_REACTORS", 330, groups.n, 102, L"}",
                                     100, L"AcDbGroup", 300, description, 70, 1, 71, 1, SDS_LIST_END);
    sds_resbuf* last = list;
    while (last->rbnext)
        last = last->rbnext;
    for (const Name& m : members)
    {
        // Each 340 is a one-node list linked onto the tail, in the caller's order with duplicates
        // kept, so the single sds_relrb below frees them together with the head.
        last->rbnext = sds_buildlist(340, m.n, SDS_LIST_END);
        last = last->rbnext;
    }
    Name group;
    EXPECT_EQ(sds_entmakex(list, group), SDS_OK);
    sds_relrb(list);
    return group;
}
} // namespace

// As on a real host, a made group belongs nowhere, whatever its reactor run
// says: it is one of the drawing's groups once its maker files it.
TEST_F(GroupTest, AMadeGroupIsFiledOnlyByItsMaker)
{
    Name a = Make("0=TEXT 1=a"), b = Make("0=LINE 10=0,0 11=1,1");
    // a is listed twice; the third 340 (index 2) must still name a after the make.
    Name g1 = MakeGroup({a, b, a}, L"Ściana 1");
    Name g2 = MakeGroup({b}, L"");
    const Name groupDict = GroupDictionary();
    EXPECT_EQ(EntGet(groupDict).Count(350), 0) << "nothing filed by the host";
    List made = EntGet(g1);
    EXPECT_EQ(made.Codes(), (std::vector<int>{-1, 0, 5, 100, 300, 70, 71, 340, 340, 340})) << "no owner";
    EXPECT_EQ(made.Text(300), L"Ściana 1");
    EXPECT_EQ(made.Short(70), 1);
    EXPECT_EQ(made.Short(71), 1);
    EXPECT_TRUE(made.EntityName(340, 2) == a) << "member order and duplicates kept";

    // Added with no EntryOwners object in scope, g1 is filed but gets no owner, as the check on
    // its 330 below shows.
    ASSERT_EQ(sds_dictadd(groupDict, L"*A1", g1), SDS_OK);
    {
        // While this object is in scope the add gives the entry an owner; the inner block limits
        // that to g2's add, which gains a reactor run and a 330, both naming the group dictionary.
        EntryOwners owners;
        ASSERT_EQ(sds_dictadd(groupDict, L"*A2", g2), SDS_OK);
    }
    // The object list pairs the i-th (3) with the i-th (350).
    List d = EntGet(groupDict);
    ASSERT_EQ(d.Count(3), 2);
    ASSERT_EQ(d.Count(350), 2);
    EXPECT_TRUE(d.EntityName(350, 0) == g1);
    EXPECT_TRUE(d.EntityName(350, 1) == g2);
    // The key was added as "*A2", so dictionary lookup ignores case.
    EXPECT_TRUE(List(sds_dictsearch(groupDict, L"*a2", 0)).EntityName(-1) == g2);
    EXPECT_EQ(EntGet(g1).Find(330), nullptr) << "filed by a host that gives no owner";
    List owned = EntGet(g2);
    EXPECT_EQ(owned.Codes(), (std::vector<int>{-1, 0, 5, 102, 330, 102, 330, 100, 300, 70, 71, 340}));
    EXPECT_EQ(owned.Text(102), L"{ACAD_REACTORS");
    EXPECT_TRUE(owned.EntityName(330) == groupDict);
    EXPECT_TRUE(owned.EntityName(330, 1) == groupDict);
}

TEST_F(GroupTest, ChangedMemberListReplacesTheOldOneAndErasedMembersStay)
{
    Name a = Make("0=TEXT 1=a"), b = Make("0=TEXT 1=b"), c = Make("0=TEXT 1=c");
    Name g = MakeGroup({a, b}, L"x");
    {
        // Filed with an owner so that the group carries the reactor run whose two 102 markers are
        // counted at the end.
        EntryOwners owners;
        ASSERT_EQ(sds_dictadd(GroupDictionary(), L"*A1", g), SDS_OK);
    }
    {
        List l = EntGet(g);
        // Drop the members and list c then a.
        sds_resbuf* before = l.get();
        // MakeGroup put the 340s last, so freeing from the first 340 removes all members and
        // nothing after them.
        while (before->rbnext->restype != 340)
            before = before->rbnext;
        sds_relrb(before->rbnext);
        before->rbnext = sds_buildlist(340, c.n, 340, a.n, SDS_LIST_END);
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    List l = EntGet(g);
    ASSERT_EQ(l.Count(340), 2);
    EXPECT_TRUE(l.EntityName(340, 0) == c);
    EXPECT_TRUE(l.EntityName(340, 1) == a);
    // Erasing c does not shorten the group's member list.
    ASSERT_EQ(sds_entdel(c), SDS_OK);
    EXPECT_EQ(EntGet(g).Count(340), 2) << "an erased member keeps its item";
    EXPECT_EQ(EntGet(g).Count(102), 2) << "the group stays filed after a change";
}
