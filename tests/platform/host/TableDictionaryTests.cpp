// Symbol tables, the named-object dictionary, dictionaries and xrecords.
#include "HostFixture.h"

using namespace hosttest;

namespace
{
// Walks the table from its start (1) and then onward (0), collecting each record's group 2 name
// until the walk returns null. A table name the host does not know yields an empty vector, because
// the first call already returns null.
std::vector<std::wstring> TableNames(const wchar_t* table)
{
    std::vector<std::wstring> names;
    for (List rec(sds_tblnext(table, 1)); rec; rec = List(sds_tblnext(table, 0)))
    {
        // Every record must begin with its -1 entity name.
        EXPECT_EQ(rec.IndexOf(-1), 0) << "records carry their entity name first";
        names.push_back(rec.Text(2));
    }
    return names;
}

// Reads the keys from the dictionary's own entity list, taking the i-th group 3 until Find reports
// none, so keys come back in list order.
std::vector<std::wstring> DictionaryKeys(const Name& dict)
{
    std::vector<std::wstring> keys;
    List d = EntGet(dict);
    for (int i = 0; d.Find(3, i); ++i)
        keys.push_back(d.Text(3, i));
    return keys;
}

// Makes an unowned xrecord whose 70 value is tag, which later tells the records apart in walks. A
// failed make is reported through EXPECT, but the name is returned all the same.
Name MakeXrecord(int tag)
{
    Name n;
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"XRECORD", 100, L"AcDbXrecord", 70, tag, SDS_LIST_END);
    EXPECT_EQ(sds_entmakex(list, n), SDS_OK);
    sds_relrb(list);
    return n;
}

// Makes an empty, unowned dictionary in the same way as MakeXrecord.
Name MakeDictionary()
{
    Name n;
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"DICTIONARY", 100, L"AcDbDictionary", SDS_LIST_END);
    EXPECT_EQ(sds_entmakex(list, n), SDS_OK);
    sds_relrb(list);
    return n;
}
} // namespace

class TableTest : public HostTest
{
};

TEST_F(TableTest, FreshDrawingHoldsTheStandardRecords)
{
    EXPECT_EQ(TableNames(L"LAYER"), (std::vector<std::wstring>{L"0"}));
    EXPECT_EQ(TableNames(L"STYLE"), (std::vector<std::wstring>{L"Standard"}));
    // the walks leave out what a real host's walk does not yield; the
    // records are there all the same
    EXPECT_EQ(TableNames(L"LTYPE"), (std::vector<std::wstring>{L"Continuous"}));
    // A fresh drawing's BLOCK walk yields no records.
    EXPECT_TRUE(TableNames(L"block").empty());
    // ByBlock and ByLayer are left out of the LTYPE walk but are still found by search.
    for (const wchar_t* name : {L"ByBlock", L"ByLayer"})
        EXPECT_TRUE(List(sds_tblsearch(L"LTYPE", name, 0))) << name;
    // model and paper space are no blocks to a look-up by name
    for (const wchar_t* name : {L"*Model_Space", L"*Paper_Space"})
        EXPECT_FALSE(List(sds_tblsearch(L"BLOCK", name, 0))) << name;
    // INSERT is an entity type, not a table, so the walk yields nothing.
    EXPECT_TRUE(TableNames(L"INSERT").empty()) << "no such table";
    // The lower-case name finds Standard, and the record carries every group listed below.
    List style(sds_tblsearch(L"STYLE", L"standard", 0));
    for (int code : {2, 3, 4, 40, 41, 42, 50, 70, 71})
        EXPECT_NE(style.Find(code), nullptr) << code;
    List layer(sds_tblsearch(L"LAYER", L"0", 0));
    EXPECT_EQ(layer.Short(62), 7);
    EXPECT_EQ(layer.Text(6), L"Continuous");
    // Layer 0 holds neither 290 nor 370; the okna layer in the next test shows both appear when
    // they are given at creation.
    EXPECT_EQ(layer.Find(290), nullptr) << "plottable unless said otherwise";
    EXPECT_EQ(layer.Find(370), nullptr);
    // A dimension style carries its handle in (105), not (5).
    List dim(sds_tblsearch(L"DIMSTYLE", L"Standard", 0));
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim.Find(5), nullptr);
    EXPECT_FALSE(dim.Text(105).empty());
}

TEST_F(TableTest, SearchIgnoresLetterCaseAndCanSetTheWalk)
{
    Make("0=LAYER 2=Ściany 62=1 6=Continuous");
    Make("0=LAYER 2=okna 62=-2 6=Continuous 290=0 370=25");
    // Search folds letter case beyond ASCII, so Ś and ś match, and the record keeps the spelling
    // it was made with.
    List walls(sds_tblsearch(L"LAYER", L"ŚCIANY", 0));
    ASSERT_TRUE(walls);
    EXPECT_EQ(walls.Text(2), L"Ściany");
    // Passing 1 makes the found record the walk's position, so the next tblnext returns the record
    // made after it.
    List found(sds_tblsearch(L"LAYER", L"ściany", 1));
    List next(sds_tblnext(L"LAYER", 0));
    EXPECT_EQ(next.Text(2), L"okna") << "the walk continues after the record found";
    EXPECT_EQ(next.Short(62), -2);
    EXPECT_EQ(next.Short(290), 0);
    EXPECT_EQ(next.Short(370), 25);
    // okna was made last, so the walk ends after it.
    EXPECT_FALSE(List(sds_tblnext(L"LAYER", 0)));
    EXPECT_FALSE(List(sds_tblsearch(L"LAYER", L"drzwi", 0)));
    // OKNA clashes with okna because names are compared without case, and Make yields null.
    EXPECT_TRUE(Make("0=LAYER 2=OKNA").IsNull()) << "a record name is unique in its table";
    EXPECT_TRUE(Make("0=LAYER 62=1").IsNull()) << "a record needs a name";
}

TEST_F(TableTest, LayersAreDeletableExceptZeroAndTheCurrentOne)
{
    Name walls = Make("0=LAYER 2=walls");
    Name doors = Make("0=LAYER 2=doors");
    // Layer 0 can never be erased.
    EXPECT_EQ(sds_entdel(TableRecord(L"LAYER", L"0")), SDS_ERROR);
    sds_resbuf value = {};
    value.restype = SDS_ARG_STRING;
    // CLAYER is set with a different case than the record has, and getvar below returns the stored
    // spelling walls.
    value.resval.rstring = const_cast<wchar_t*>(L"WALLS");
    ASSERT_EQ(sds_setvar(L"CLAYER", &value), SDS_OK);
    EXPECT_EQ(sds_entdel(walls), SDS_ERROR) << "the current layer";
    EXPECT_EQ(sds_entdel(doors), SDS_OK);
    // Once erased, doors is gone from both search and the walk.
    EXPECT_FALSE(List(sds_tblsearch(L"LAYER", L"doors", 0)));
    EXPECT_EQ(TableNames(L"LAYER"), (std::vector<std::wstring>{L"0", L"walls"}));
    value.resval.rstring = const_cast<wchar_t*>(L"doors");
    // After the refusal CLAYER keeps walls.
    EXPECT_EQ(sds_setvar(L"CLAYER", &value), SDS_ERROR) << "an erased layer cannot become current";
    sds_resbuf current = {};
    // The lower-case variable name is accepted, and the returned string is the caller's to free
    // with sds_free.
    ASSERT_EQ(sds_getvar(L"clayer", &current), SDS_OK);
    EXPECT_STREQ(current.resval.rstring, L"walls");
    sds_free(current.resval.rstring);
    // A new entity without (8) goes on the current layer.
    EXPECT_EQ(EntGet(Make("0=LINE")).Text(8), L"walls");
}

TEST_F(TableTest, NamedObjectsDictionaryHoldsTheGroupDictionary)
{
    Name nod = NamedObjects();
    ASSERT_FALSE(nod.IsNull());
    List d = EntGet(nod);
    EXPECT_EQ(d.Text(0), L"DICTIONARY");
    EXPECT_EQ(d.Text(100), L"AcDbDictionary");
    // The key matches without regard to case. The returned list starts with the -1 name, and its
    // 330 owner is the named-object dictionary.
    List groups(sds_dictsearch(nod, L"acad_group", 0));
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups.IndexOf(-1), 0);
    EXPECT_EQ(groups.Text(0), L"DICTIONARY");
    EXPECT_TRUE(groups.EntityName(330) == nod);
    // Neither the group dictionary nor the named-object dictionary may be erased.
    EXPECT_EQ(sds_entdel(groups.EntityName(-1)), SDS_ERROR) << "the drawing's own dictionaries stay";
    EXPECT_EQ(sds_entdel(nod), SDS_ERROR);
    // FailNext forces the next call of the named function to return the given code, so the failure
    // path is checked without changing the drawing.
    FailNext("sds_namedobjdict", SDS_ERROR);
    Name none;
    EXPECT_EQ(sds_namedobjdict(none), SDS_ERROR);
}

TEST_F(TableTest, DictionaryEntriesAddFindWalkAndRemove)
{
    Name nod = NamedObjects();
    Name root = MakeDictionary();
    // The key keeps the spelling it was added with, and a variant that differs only in case is
    // refused as taken. On this host the added dictionary gets no 330 owner.
    ASSERT_EQ(sds_dictadd(nod, L"Tarvelonium", root), SDS_OK);
    EXPECT_EQ(EntGet(root).Find(330), nullptr) << "the strictest host makes the dictionary no owner";
    EXPECT_EQ(sds_dictadd(nod, L"TARVELONIUM", root), SDS_ERROR) << "the key is taken";
    // Tags 1, 2 and 3 let the walk below check the entry order.
    Name x1 = MakeXrecord(1), x2 = MakeXrecord(2), x3 = MakeXrecord(3);
    ASSERT_EQ(sds_dictadd(root, L"record_version", x1), SDS_OK);
    ASSERT_EQ(sds_dictadd(root, L"a", x2), SDS_OK);
    ASSERT_EQ(sds_dictadd(root, L"10", x3), SDS_OK);
    // Entries list as (3 key)(350 object) pairs in dictionary order.
    EXPECT_EQ(DictionaryKeys(root), (std::vector<std::wstring>{L"record_version", L"a", L"10"}));
    List d = EntGet(root);
    // Every 350 follows its 3 key directly, so the third 350 (index 2) is x3, stored under "10".
    EXPECT_EQ(d.IndexOf(350), d.IndexOf(3) + 1);
    EXPECT_TRUE(d.EntityName(350, 2) == x3);
    std::vector<int> tags;
    // Entries come in the order they were added, not sorted, which gives tags 1, 2, 3.
    for (List e(sds_dictnext(root, 1)); e; e = List(sds_dictnext(root, 0)))
        tags.push_back(e.Short(70));
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 3}));
    // Search with 1 moves the walk to "a", so the next dictnext yields x3, whose tag is 3.
    List found(sds_dictsearch(root, L"A", 1));
    EXPECT_TRUE(found.EntityName(-1) == x2);
    EXPECT_EQ(List(sds_dictnext(root, 0)).Short(70), 3) << "the walk goes on after the entry found";

    ASSERT_EQ(sds_dictdel(root, L"a"), SDS_OK);
    // Removing a key that is no longer there fails.
    EXPECT_EQ(sds_dictdel(root, L"a"), SDS_ERROR);
    EXPECT_FALSE(List(sds_dictsearch(root, L"a", 0)));
    // dictdel takes out the entry but leaves the object live, with no owner.
    List orphan = EntGet(x2);
    ASSERT_TRUE(orphan) << "removed, not erased";
    EXPECT_EQ(orphan.Find(330), nullptr);
    // An erased entry is no longer found.
    ASSERT_EQ(sds_entdel(x3), SDS_OK);
    EXPECT_FALSE(List(sds_dictsearch(root, L"10", 0)));
    // Erasing x3 also drops its key from the dictionary's own list.
    EXPECT_EQ(DictionaryKeys(root), (std::vector<std::wstring>{L"record_version"}));
    Name nothing;
    // A null object, an erased object, or a target that is not a dictionary is refused.
    EXPECT_EQ(sds_dictadd(root, L"b", nothing), SDS_ERROR);
    EXPECT_EQ(sds_dictadd(root, L"b", x3), SDS_ERROR) << "an erased object";
    EXPECT_EQ(sds_dictadd(x1, L"b", x2), SDS_ERROR) << "an xrecord is no dictionary";
}

// Some hosts make the dictionary the owner of what sds_dictadd adds; the
// strictest leave the owner as it was, which the stand-in does unless asked.
TEST_F(TableTest, DictionaryEntriesGetAnOwnerOnlyOnAHostThatGivesOne)
{
    // EntryOwners turns on owner-setting only for the braced block. After the block, adds leave
    // owners as they were, as the xrecord x shows.
    const Name nod = NamedObjects();
    const Name first = MakeDictionary(), second = MakeDictionary();
    {
        EntryOwners owners;
        ASSERT_EQ(sds_dictadd(nod, L"pierwszy", first), SDS_OK);
        EXPECT_TRUE(EntGet(first).EntityName(330) == nod);
        ASSERT_EQ(sds_dictadd(first, L"drugi", second), SDS_OK);
        EXPECT_TRUE(EntGet(second).EntityName(330) == first);
        ASSERT_EQ(sds_dictdel(first, L"drugi"), SDS_OK);
        // Removing an entry from the dictionary that owns it clears 330 entirely.
        EXPECT_EQ(EntGet(second).Find(330), nullptr) << "removed from its owner: it belongs nowhere";
    }
    const Name x = MakeXrecord(1);
    ASSERT_EQ(sds_dictadd(second, L"x", x), SDS_OK);
    EXPECT_EQ(EntGet(x).Find(330), nullptr);
    // first already has nod as its owner. Adding it to second and then removing it from second
    // leaves that owner, and nod still lists it.
    ASSERT_EQ(sds_dictadd(second, L"pierwszy", first), SDS_OK);
    EXPECT_TRUE(EntGet(first).EntityName(330) == nod) << "an entry elsewhere keeps the owner it had";
    ASSERT_EQ(sds_dictdel(second, L"pierwszy"), SDS_OK);
    EXPECT_TRUE(EntGet(first).EntityName(330) == nod) << "removing it from a dictionary that does not own it";
    EXPECT_TRUE(List(sds_dictsearch(nod, L"PIERWSZY", 0)).EntityName(-1) == first);
}

TEST_F(TableTest, XrecordKeepsItsDataInOrderAfterTheHead)
{
    const double pt[3] = {1.5, -2, 0};
    Name x;
    // The data after the head: 70 115, 90 3, 140 2.75, point 10, text 1, then a second 70 and a
    // second 90.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"XRECORD", 100, L"AcDbXrecord", 70, 115, 90, 3, 140, 2.75,
                                     10, pt, 1, L"zażółć", 70, -1, 90, -7, SDS_LIST_END);
    ASSERT_EQ(sds_entmakex(list, x), SDS_OK);
    sds_relrb(list);
    Name nod = NamedObjects();
    ASSERT_EQ(sds_dictadd(nod, L"record_x", x), SDS_OK);
    List l(sds_dictsearch(nod, L"record_x", 0));
    ASSERT_TRUE(l);
    // The head comes back as -1, 0, 5, 100, 280. The given pairs follow in the order they were
    // given, repeated codes included.
    EXPECT_EQ(l.Codes(), (std::vector<int>{-1, 0, 5, 100, 280, 70, 90, 140, 10, 1, 70, 90}));
    EXPECT_EQ(l.Short(70), 115) << "the first (70) after the head is the tag";
    EXPECT_EQ(l.Long(90), 3);
    EXPECT_DOUBLE_EQ(l.Real(140), 2.75);
    EXPECT_EQ(l.Point(10), (std::vector<double>{1.5, -2, 0}));
    EXPECT_EQ(l.Text(1), L"zażółć");
    // Index 1 reads the second occurrence of a code.
    EXPECT_EQ(l.Short(70, 1), -1);
    EXPECT_EQ(l.Long(90, 1), -7);
}

TEST_F(TableTest, LookUpsFollowRenamesRemovalsAndKeysAddedAgain)
{
    // a record renamed through its list is found under its new name only
    const Name walls = Make("0=LAYER 2=walls 62=1");
    // Replaces the group 2 string in the returned list in place. The old string is freed with
    // sds_free, and the new one gets 8 wide characters from sds_calloc, room for six letters and
    // the terminator.
    List list(sds_entget(walls));
    for (sds_resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 2)
        {
            sds_free(rb->resval.rstring);
            rb->resval.rstring = static_cast<wchar_t*>(sds_calloc(8, sizeof(wchar_t)));
            wcscpy(rb->resval.rstring, L"Ściany");
        }
    // After entmod_ex, a search by the old name fails and a search by the new name in any case
    // finds the same entity.
    ASSERT_EQ(sds_entmod_ex(list.get(), 1), SDS_OK);
    EXPECT_FALSE(List(sds_tblsearch(L"LAYER", L"walls", 0)));
    EXPECT_TRUE(List(sds_tblsearch(L"LAYER", L"ŚCIANY", 0)).EntityName(-1) == walls);
    EXPECT_FALSE(Make("0=LAYER 2=walls").IsNull()) << "the old name is free again";
    // an erased record's name made anew finds the new record
    const Name doors = Make("0=LAYER 2=doors");
    ASSERT_EQ(sds_entdel(doors), SDS_OK);
    // Once doors is erased its name is free, and the search finds the new DOORS record, not the
    // erased one.
    const Name again = Make("0=LAYER 2=DOORS");
    EXPECT_TRUE(List(sds_tblsearch(L"LAYER", L"doors", 0)).EntityName(-1) == again);

    // many keys: each found, in any letter case; keys after a removed one still found
    Name dict = MakeDictionary();
    std::vector<Name> records;
    // 300 keys that contain a non-ASCII letter, later looked up in upper case, test case folding
    // across many entries.
    for (int i = 0; i < 300; ++i)
    {
        records.push_back(MakeXrecord(i));
        ASSERT_EQ(sds_dictadd(dict, (L"Klucz_ż" + std::to_wstring(i)).c_str(), records.back()), SDS_OK);
    }
    // Removing key 10 must not hide its neighbours 9 and 11 or any key further off.
    ASSERT_EQ(sds_dictdel(dict, L"KLUCZ_Ż10"), SDS_OK);
    EXPECT_FALSE(List(sds_dictsearch(dict, L"klucz_ż10", 0)));
    for (int i : {0, 9, 11, 150, 299})
        EXPECT_TRUE(List(sds_dictsearch(dict, (L"KLUCZ_Ż" + std::to_wstring(i)).c_str(), 0)).EntityName(-1) ==
                    records[static_cast<size_t>(i)])
            << i;
    // Key 10 is added again at the end, and search with 1 puts the walk there, so the next
    // dictnext returns null.
    ASSERT_EQ(sds_dictadd(dict, L"klucz_ż10", records[10]), SDS_OK) << "the key is free again";
    EXPECT_TRUE(List(sds_dictsearch(dict, L"Klucz_ż10", 1)).EntityName(-1) == records[10]);
    EXPECT_FALSE(List(sds_dictnext(dict, 0))) << "re-added at the end: the walk ends after it";
    // handles: by their text, any letter case, no leading zeros
    const std::string handle = HandleOf(records[5]);
    Name byHandle;
    EXPECT_EQ(sds_handent(std::wstring(handle.begin(), handle.end()).c_str(), byHandle), SDS_OK);
    EXPECT_TRUE(byHandle == records[5]);
    const std::string padded = "0" + handle;
    EXPECT_EQ(sds_handent(std::wstring(padded.begin(), padded.end()).c_str(), byHandle), SDS_ERROR);
}
