// Entities: the list layouts the wrappers rely on, handles, changes, erasing and walks.
#include <cctype>
#include <cmath>
#include <cstring>
#include <set>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
const double kOrigin[3] = {0, 0, 0};

// Makes an entity from a built list and always releases the list afterwards, so the caller hands
// over ownership; the EXPECTs record failures without stopping, and the name is returned either
// way.
Name MakeFromList(sds_resbuf* list)
{
    Name n;
    EXPECT_NE(list, nullptr);
    // On success sds_entmakex writes the new entity's name into n.
    EXPECT_EQ(sds_entmakex(list, n), SDS_OK);
    sds_relrb(list);
    return n;
}

// Makes a vertical line five units long at x on the given layer; for example, x=3 runs from
// (3,0,0) to (3,5,0).
Name MakeLine(const wchar_t* layer, double x)
{
    const double from[3] = {x, 0, 0}, to[3] = {x, 5, 0};
    return MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, layer, 10, from, 11, to, SDS_LIST_END));
}

// Replaces the text of the first item with the code as a plug-in does: frees
// the host's text and puts a buffer of its own in its place.
void SetText(List& list, int code, const wchar_t* text)
{
    // Find hands back a const pointer into the list, so the cast is what allows editing the item
    // in place; that edited list is what sds_entmod_ex later receives.
    sds_resbuf* rb = const_cast<sds_resbuf*>(list.Find(code));
    ASSERT_NE(rb, nullptr);
    // The host's text is freed with the host's allocator and the new one comes from sds_calloc, so
    // releasing the list later with sds_relrb frees host memory only; the +1 leaves room for the
    // terminator.
    sds_free(rb->resval.rstring);
    rb->resval.rstring = static_cast<wchar_t*>(sds_calloc(std::wcslen(text) + 1, sizeof(wchar_t)));
    std::wcscpy(rb->resval.rstring, text);
}

// Links item after the last item of a non-empty list; any items already chained behind item come
// along, so a whole built list can be appended.
void Append(List& list, sds_resbuf* item)
{
    sds_resbuf* last = list.get();
    while (last->rbnext)
        last = last->rbnext;
    last->rbnext = item;
}

sds_resbuf* ShortItem(int code, int value)
{
    sds_resbuf* rb = sds_newrb(code);
    // The value is narrowed to short, so anything outside the short range is truncated before it
    // is stored in rint.
    rb->resval.rint = static_cast<short>(value);
    return rb;
}

// Collects entity names by asking sds_entnext for the first one (nullptr) and then the one after
// each, until the host answers with an error; with no entities the vector stays empty.
std::vector<Name> Walk()
{
    std::vector<Name> out;
    Name cur;
    Name next;
    if (sds_entnext(nullptr, next) != SDS_OK)
        return out;
    while (true)
    {
        out.push_back(next);
        // cur keeps the entity just added, because the next call overwrites next.
        cur = next;
        if (sds_entnext(cur, next) != SDS_OK)
            break;
    }
    return out;
}
} // namespace

class EntityTest : public HostTest
{
};

TEST_F(EntityTest, TextListKeepsTheHeadAndEveryGroupOfTheCreateOrder)
{
    const double ins[3] = {1, 2, 0}, align[3] = {1, 2, 0};
    // The groups are deliberately given in an order unlike the host's, so the checks below show
    // the host's own layout rather than the order of the request.
    Name text = MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"TEXT", 8, L"0", 62, 1, 10, ins, 40, 2.5, 71, 0, 72, 1,
                                           1, L"Ściana", 7, L"Standard", 11, align, 50, 0.25, 73, 1, SDS_LIST_END));
    List l = EntGet(text);
    ASSERT_TRUE(l);
    const std::vector<int> codes = l.Codes();
    ASSERT_GE(codes.size(), 6u);
    // The head is fixed: the entity name (-1), then the type (0), then the handle (5).
    EXPECT_EQ(codes[0], -1);
    EXPECT_TRUE(l.EntityName(-1) == text);
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(l.Text(0), L"TEXT");
    EXPECT_EQ(codes[2], 5);
    // The first (100) after the head follows the owner: an extension
    // dictionary run is inserted right before it.
    EXPECT_EQ(l.IndexOf(100), l.IndexOf(330) + 1);
    EXPECT_EQ(l.Text(100), L"AcDbEntity");
    EXPECT_EQ(l.Text(8), L"0");
    EXPECT_EQ(l.Short(62), 1);
    EXPECT_EQ(l.Text(1), L"Ściana");
    EXPECT_EQ(l.Text(7), L"Standard");
    EXPECT_EQ(l.Point(10), (std::vector<double>{1, 2, 0}));
    EXPECT_EQ(l.Point(11), (std::vector<double>{1, 2, 0}));
    EXPECT_DOUBLE_EQ(l.Real(40), 2.5);
    EXPECT_DOUBLE_EQ(l.Real(50), 0.25);
    EXPECT_EQ(l.Short(72), 1);
    EXPECT_EQ(l.Short(73), 1);
    // Properties not set are left out, so the readers' defaults apply.
    for (int code : {6, 370, 48, 60, 39, 67})
        EXPECT_EQ(l.Find(code), nullptr) << code;
}

TEST_F(EntityTest, SimpleTextGetsTheGroupsReadersTakeWithoutDefault)
{
    const double ins[3] = {3, 4, 0};
    Name text =
        MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"TEXT", 8, L"0", 10, ins, 40, 1.0, 1, L"a", SDS_LIST_END));
    List l = EntGet(text);
    for (int code : {1, 7, 10, 11, 40, 50, 71, 72, 73})
        EXPECT_NE(l.Find(code), nullptr) << code;
    // The alignment point defaults to the origin and the style defaults to "Standard".
    EXPECT_EQ(l.Point(11), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(l.Text(7), L"Standard");
}

TEST_F(EntityTest, InsertAndLineAlwaysListTheirReadGroups)
{
    // The block is named in lower case and the insert at 131 asks for it in upper case.
    ASSERT_FALSE(Make("0=BLOCK 2=door 70=0 10=0,0").IsNull());
    ASSERT_FALSE(Make("0=LINE 10=0,0 11=1,1").IsNull());
    // Closing the block with ENDBLK makes the line at 127 a member of the block "door", so the
    // insert below finds a finished block.
    sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    ASSERT_EQ(sds_entmake(endblk), SDS_OK);
    sds_relrb(endblk);
    List insert = EntGet(Make("0=INSERT 8=0 2=DOOR 10=5,5"));
    EXPECT_EQ(insert.Text(2), L"door") << "the block's own name, whatever the case asked";
    // The three scale factors default to 1 and the rotation defaults to 0 when the insert does not
    // give them.
    EXPECT_DOUBLE_EQ(insert.Real(41), 1.0);
    EXPECT_DOUBLE_EQ(insert.Real(42), 1.0);
    EXPECT_DOUBLE_EQ(insert.Real(43), 1.0);
    EXPECT_DOUBLE_EQ(insert.Real(50), 0.0);
    EXPECT_EQ(insert.Text(100, 1), L"AcDbBlockReference");
    List line = EntGet(Make("0=LINE 8=0 10=1,2,3"));
    EXPECT_EQ(line.Point(10), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(line.Point(11), (std::vector<double>{0, 0, 0}));
    // This check has to come before the layer lookup: the refused insert names the layer "fresh",
    // and the lookup shows that no layer was made for it.
    EXPECT_TRUE(Make("0=INSERT 8=fresh 2=nosuchblock").IsNull()) << "an insert of an unknown block is refused";
    EXPECT_FALSE(List(sds_tblsearch(L"LAYER", L"fresh", 0))) << "a refused entity makes no layer";
    EXPECT_EQ(EntGet(Make("0=LINE 8=fresh")).Text(8), L"fresh");
    EXPECT_TRUE(List(sds_tblsearch(L"LAYER", L"fresh", 0))) << "a new entity's layer is made for it";
}

TEST_F(EntityTest, HandlesAreUniqueUpperCaseHexAndNeverReused)
{
    std::set<std::string> handles;
    std::vector<Name> made;
    // Forty lines are made, then the last is erased and one more is made, so a reused handle would
    // show up as a duplicate.
    for (int i = 0; i < 40; ++i)
        made.push_back(MakeLine(L"0", i));
    ASSERT_EQ(sds_entdel(made.back()), SDS_OK);
    made.push_back(MakeLine(L"0", 99));
    // The loop goes over every object the host holds, not just the lines, so all handles must be
    // unique across them.
    for (int i = 0; i < sdshost_object_count(); ++i)
    {
        Name n;
        ASSERT_EQ(sdshost_object_at(i, n), SDS_OK);
        const std::string h = HandleOf(n);
        ASSERT_FALSE(h.empty());
        for (char c : h)
            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << h;
        EXPECT_TRUE(handles.insert(h).second) << "handle used twice: " << h;
    }
    // Names: never 0, 0, and an erased entity's handle still names it.
    Name erased = made[39];
    EXPECT_FALSE(erased.IsNull());
    const std::string h = HandleOf(erased);
    // A handle contains only ASCII hex digits, so widening it byte by byte gives the same text in
    // wide characters.
    std::wstring wide(h.begin(), h.end());
    Name found;
    EXPECT_EQ(sds_handent(wide.c_str(), found), SDS_OK);
    EXPECT_TRUE(found == erased);
    EXPECT_FALSE(EntGet(found)) << "an erased entity has no list";
    // No object made in this test has this handle, so the lookup fails and found is set to null.
    EXPECT_EQ(sds_handent(L"FFFFFF", found), SDS_ERROR);
    EXPECT_TRUE(found.IsNull());
    // Handles are matched without regard to case.
    std::wstring lower = wide;
    for (wchar_t& c : lower)
        c = static_cast<wchar_t>(std::towlower(c));
    EXPECT_EQ(sds_handent(lower.c_str(), found), SDS_OK);
}

TEST_F(EntityTest, ChangesAppendedAtTheEndAreReadPositionIndependently)
{
    Name line = MakeLine(L"0", 0);
    {
        List l = EntGet(line);
        // These appended groups go into a list that is refused as a whole at 191, so they are not
        // stored either.
        Append(l, ShortItem(62, 1));
        Append(l, ShortItem(60, 1));
        SetText(l, 8, L"new layer");
        EXPECT_EQ(sds_entmod_ex(l.get(), 1), SDS_ERROR) << "a layer that does not exist is refused";
    }
    {
        List l = EntGet(line);
        EXPECT_EQ(l.Text(8), L"0") << "a refused change leaves the entity as it was";
        // A fresh list is read and the same groups are appended without the layer change, and this
        // time the change is accepted.
        Append(l, ShortItem(62, 1));
        Append(l, ShortItem(60, 1));
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    List l = EntGet(line);
    EXPECT_EQ(l.Short(62), 1);
    EXPECT_EQ(l.Short(60), 1);
    // The groups were appended at the end of the list but are stored among the common groups,
    // ahead of the start point.
    EXPECT_LT(l.IndexOf(62), l.IndexOf(10)) << "properties are listed with the entity's common groups";
    // A single colour group shows that the refused first change left nothing behind.
    EXPECT_EQ(l.Count(62), 1);
}

TEST_F(EntityTest, TracingShowsEachChangedListInItsOwnOrder)
{
    Name line = MakeLine(L"0", 0);
    {
        List l = EntGet(line);
        Append(l, ShortItem(62, 3));
        // This change is made before tracing is turned on, so it leaves no transcript line; its
        // colour 3 then appears inside the traced list at 220.
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    EXPECT_TRUE(TranscriptLines("entmod").empty()) << "only with tracing on";
    sdshost_trace_calls(1);
    {
        List l = EntGet(line);
        Append(l, ShortItem(60, 1));
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    sdshost_trace_calls(0);
    const std::vector<std::string> lines = TranscriptLines("entmod");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("(0 \"LINE\")"), std::string::npos) << lines[0];
    // The traced line ends with the group appended last, so the trace shows the list as the
    // plug-in passed it; "(60 1)" is the last six characters.
    EXPECT_EQ(lines[0].substr(lines[0].size() - 6), "(60 1)") << lines[0];
    EXPECT_LT(lines[0].find("(62 3)"), lines[0].find("(10 ")) << "the host's own order of the common groups";

    // made lists, as given (subclass markers included, which the host does not keep)
    MakeLine(L"0", 1);
    sdshost_trace_calls(1);
    MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 100, L"AcDbEntity", 8, L"0", 100, L"AcDbLine", 10, kOrigin,
                               11, kOrigin, SDS_LIST_END));
    sdshost_trace_calls(0);
    EXPECT_EQ(
        TranscriptLines("entmake"),
        (std::vector<std::string>{"(0 \"LINE\")(100 \"AcDbEntity\")(8 \"0\")(100 \"AcDbLine\")(10 0,0,0)(11 0,0,0)"}));
}

TEST_F(EntityTest, TextReplacedAsThePlugInDoesIsStoredAndReleased)
{
    const double ins[3] = {0, 0, 0};
    // No layer is given; only the text group is of interest here.
    Name text = MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"TEXT", 10, ins, 40, 1.0, 1, L"old", SDS_LIST_END));
    {
        List l = EntGet(text);
        SetText(l, 1, L"nowy tekst");
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    EXPECT_EQ(EntGet(text).Text(1), L"nowy tekst");
}

TEST_F(EntityTest, RefusalsOfChanges)
{
    Name line = MakeLine(L"0", 0);
    List l = EntGet(line);
    // The forced result applies only to the next call of the named function, as the call at 258
    // with the same list shows.
    FailNext("sds_entmod_ex", SDS_ERROR);
    EXPECT_EQ(sds_entmod_ex(l.get(), 1), SDS_ERROR) << "a forced refusal";
    EXPECT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK) << "only the next call";
    ASSERT_EQ(sds_entdel(line), SDS_OK);
    EXPECT_EQ(sds_entmod_ex(l.get(), 1), SDS_ERROR) << "an erased entity cannot change";
    // A list whose type differs from the entity's.
    Name other = MakeLine(L"0", 1);
    List o = EntGet(other);
    // Changing the type group makes the list describe another kind of entity, and the host refuses
    // it.
    SetText(o, 0, L"TEXT");
    EXPECT_EQ(sds_entmod_ex(o.get(), 1), SDS_ERROR);
}

TEST_F(EntityTest, RenamedLayerShowsItsNewNameInEveryEntity)
{
    Name layer = Make("0=LAYER 2=walls 62=3 6=Continuous");
    ASSERT_FALSE(layer.IsNull());
    // The layer is named in upper case but the line shows the record's own name, so layers are
    // matched without regard to case.
    Name line = MakeLine(L"WALLS", 0);
    EXPECT_EQ(EntGet(line).Text(8), L"walls");
    {
        List rec = EntGet(layer);
        SetText(rec, 2, L"Ściany");
        ASSERT_EQ(sds_entmod_ex(rec.get(), 1), SDS_OK);
    }
    // The line shows the new name without being changed itself, so it refers to the layer record
    // rather than keeping a copy of the name.
    EXPECT_EQ(EntGet(line).Text(8), L"Ściany");
    // Layer "0" keeps its name, and no two layers share one.
    {
        List zero(sds_tblsearch(L"LAYER", L"0", 0));
        SetText(zero, 2, L"zero");
        EXPECT_EQ(sds_entmod_ex(zero.get(), 1), SDS_ERROR);
    }
    List rec = EntGet(layer);
    // Renaming another layer to "0" would give two layers the same name, and the host refuses it.
    SetText(rec, 2, L"0");
    EXPECT_EQ(sds_entmod_ex(rec.get(), 1), SDS_ERROR);
}

TEST_F(EntityTest, PolylineVerticesAreReplacedAndCounted)
{
    // Three vertices are given, one with a z of 7, a start width on the first and a bulge on the
    // second; the host fills in the groups each vertex lacks.
    Name pl = Make("0=LWPOLYLINE 8=0 90=3 70=1 10=0,0,7 40=0.5 10=4,0 42=1 10=4,3 210=0,0,1");
    ASSERT_FALSE(pl.IsNull());
    {
        List l = EntGet(pl);
        EXPECT_EQ(l.Long(90), 3);
        EXPECT_EQ(l.Short(70), 1);
        // Every vertex lists (10)(40)(41)(42) in that order.
        const int first = l.IndexOf(10);
        const std::vector<int> codes = l.Codes();
        ASSERT_GE(first, 0);
        for (int v = 0; v < 3; ++v)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(codes[static_cast<size_t>(first + 4 * v + k)], (std::vector<int>{10, 40, 41, 42})[k]);
        EXPECT_DOUBLE_EQ(l.Point(10)[2], 7.0) << "z is kept as given";
        EXPECT_DOUBLE_EQ(l.Real(40), 0.5);
        EXPECT_DOUBLE_EQ(l.Real(42, 1), 1.0);
        EXPECT_NE(l.Find(210), nullptr);
    }
    // Replace the vertices with two; the count follows the vertices.
    List l = EntGet(pl);
    sds_resbuf* keep = l.get();
    // The loop stops at the item before the first vertex, and the list is cut there; everything
    // from that vertex on, including 210, is released.
    while (keep->rbnext && keep->rbnext->restype != 10)
        keep = keep->rbnext;
    sds_resbuf* old = keep->rbnext;
    keep->rbnext = nullptr;
    sds_relrb(old);
    const double a[3] = {1, 1, 0}, b[3] = {2, 2, 0};
    // The normal is given here as kOrigin, and the check at 327 expects it to be listed once.
    Append(l, sds_buildlist(10, a, 40, 0.0, 41, 0.0, 42, 0.0, 10, b, 40, 0.0, 41, 0.0, 42, 0.0, 210, kOrigin,
                            SDS_LIST_END));
    ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    List after = EntGet(pl);
    // The count group is still 3 in the stored part of the list, yet it reads 2, so the host
    // counts the vertices itself.
    EXPECT_EQ(after.Long(90), 2);
    EXPECT_EQ(after.Count(10), 2);
    EXPECT_EQ(after.Point(10, 1), (std::vector<double>{2, 2, 0}));
    EXPECT_EQ(after.Count(210), 1);
}

TEST_F(EntityTest, ExtensionDictionaryIsLinkedByChangingTheEntity)
{
    Name line = MakeLine(L"0", 0);
    Name dict = Make("0=DICTIONARY 100=AcDbDictionary");
    ASSERT_FALSE(dict.IsNull());
    EXPECT_EQ(EntGet(dict).Find(330), nullptr) << "made without an owner";
    {
        // Insert the triple before the first (100) after the head, as the library does.
        List l = EntGet(line);
        sds_resbuf* before = l.get();
        // The loop walks to the item just before the first subclass marker after the head; it
        // relies on the list having one.
        while (before->rbnext->restype != 100)
            before = before->rbnext;
        sds_resbuf* triple = sds_buildlist(102, L"{ACAD_XDICTIONARY", 360, dict.n, 102, L"}", SDS_LIST_END);
        // The triple's closing 102 is linked to what followed, giving before, "{ACAD_XDICTIONARY",
        // 360, "}", 100 and so on.
        triple->rbnext->rbnext->rbnext = before->rbnext;
        before->rbnext = triple;
        ASSERT_EQ(sds_entmod_ex(l.get(), 1), SDS_OK);
    }
    List l = EntGet(line);
    const int open = l.IndexOf(102);
    ASSERT_GE(open, 0);
    EXPECT_EQ(l.Text(102), L"{ACAD_XDICTIONARY");
    // The three groups of the triple are kept next to each other and in their order.
    EXPECT_EQ(l.IndexOf(360), open + 1);
    EXPECT_EQ(l.IndexOf(102, 1), open + 2);
    EXPECT_EQ(l.Text(102, 1), L"}");
    EXPECT_TRUE(l.EntityName(360) == dict);
    EXPECT_TRUE(EntGet(dict).EntityName(330) == line) << "the dictionary is owned by the entity";

    // Made with the triple in its list: the new entity owns the free dictionary.
    Name fresh = Make("0=DICTIONARY");
    // This time the triple is given at the make rather than added by a change.
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"TEXT", 102, L"{ACAD_XDICTIONARY", 360, fresh.n, 102, L"}",
                                     1, L"t", SDS_LIST_END);
    Name text = MakeFromList(list);
    EXPECT_TRUE(EntGet(text).EntityName(360) == fresh);
    EXPECT_TRUE(EntGet(fresh).EntityName(330) == text);
    // A triple naming something other than a dictionary takes nothing over.
    Name other = MakeLine(L"0", 9);
    // The 360 group names a line instead of a dictionary.
    list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"TEXT", 102, L"{ACAD_XDICTIONARY", 360, other.n, 102, L"}", 1, L"u",
                         SDS_LIST_END);
    MakeFromList(list);
    // The line's owner is still the model space block record, and its type is unchanged.
    EXPECT_EQ(EntGet(EntGet(other).EntityName(330)).Text(2), L"*Model_Space");
    EXPECT_EQ(EntGet(other).Text(0), L"LINE");
}

TEST_F(EntityTest, WalksFollowCreationOrderAttributesAndBlocks)
{
    Name a = MakeLine(L"0", 0);
    Name b = MakeLine(L"0", 1);
    Name c = MakeLine(L"0", 2);
    ASSERT_EQ(sds_entdel(b), SDS_OK);
    EXPECT_EQ(Walk(), (std::vector<Name>{a, c})) << "erased entities are skipped";

    // An insert followed by attributes: its ATTRIBs, then SEQEND, then the next entity.
    Make("0=BLOCK 2=tag 70=2 10=0,0");
    Make("0=LINE 10=0,0 11=1,0");
    Make("0=ENDBLK");
    // Group 66 set to 1 marks the insert as followed by attributes, so the ATTRIB and SEQEND made
    // next belong to it.
    Name insert = Make("0=INSERT 66=1 2=tag 10=0,0");
    Name attrib = Make("0=ATTRIB 2=NR 1=12 10=0,0 40=1");
    Name seqend = Make("0=SEQEND");
    ASSERT_FALSE(seqend.IsNull());
    Name d = MakeLine(L"0", 3);
    // The block's own line at 383 is not on this walk; only entities outside blocks are.
    EXPECT_EQ(Walk(), (std::vector<Name>{a, c, insert, attrib, seqend, d}));
    EXPECT_TRUE(EntGet(attrib).EntityName(330) == insert);
    Name last;
    EXPECT_EQ(sds_entlast(last), SDS_OK);
    EXPECT_TRUE(last == d);
    // From a block header: the block's entities, then the end (no ENDBLK).
    Name header = TableRecord(L"BLOCK", L"TAG");
    Name member;
    ASSERT_EQ(sds_entnext(header, member), SDS_OK);
    EXPECT_EQ(EntGet(member).Text(0), L"LINE");
    Name after;
    // After the block's last member the walk ends with an error instead of reaching ENDBLK, and
    // after is set to null.
    EXPECT_EQ(sds_entnext(member, after), SDS_ERROR);
    EXPECT_TRUE(after.IsNull());
    EXPECT_TRUE(EntGet(member).EntityName(330) == header);
    // ATTRIB or SEQEND with no insert waiting for them is refused.
    EXPECT_TRUE(Make("0=ATTRIB 2=X 1=y").IsNull());
}

TEST_F(EntityTest, ErasingTakesAttributesAlong)
{
    Make("0=BLOCK 2=tag 70=2 10=0,0");
    Make("0=ENDBLK");
    Name insert = Make("0=INSERT 66=1 2=tag 10=0,0");
    Name attrib = Make("0=ATTRIB 2=NR 1=12");
    Make("0=SEQEND");
    EXPECT_EQ(sds_entupd(insert), SDS_OK);
    ASSERT_EQ(sds_entdel(insert), SDS_OK);
    // Erasing the insert takes its attribute along.
    EXPECT_FALSE(EntGet(attrib));
    // a second call undoes the first (EraseRestoreTests)
    ASSERT_EQ(sds_entdel(insert), SDS_OK);
    EXPECT_TRUE(EntGet(attrib));
    ASSERT_EQ(sds_entdel(insert), SDS_OK);
    EXPECT_FALSE(EntGet(attrib));
    EXPECT_EQ(sds_entupd(insert), SDS_ERROR);
    Name empty;
    // The insert, its attribute and SEQEND are all erased now, so walking from the start finds
    // nothing.
    EXPECT_EQ(sds_entnext(nullptr, empty), SDS_ERROR) << "nothing left to walk";
    EXPECT_EQ(sds_entlast(empty), SDS_ERROR);
    FailNext("sds_entdel", SDS_ERROR);
    // The forced failure names only sds_entdel, so making the line still works and the erase at
    // 429 is the call that is refused.
    Name line = MakeLine(L"0", 0);
    EXPECT_EQ(sds_entdel(line), SDS_ERROR) << "a forced refusal";
    EXPECT_FALSE(sdshost_is_erased(line));
}

TEST_F(EntityTest, RedrawIsRecorded)
{
    Name line = MakeLine(L"0", 0);
    EXPECT_EQ(sds_redraw(nullptr, 1), SDS_OK);
    EXPECT_EQ(sds_redraw(line, 3), SDS_OK);
    sds_entdel(line);
    // Redrawing an erased entity fails and leaves nothing in the transcript, which holds only the
    // two calls that succeeded.
    EXPECT_EQ(sds_redraw(line, 1), SDS_ERROR);
    EXPECT_EQ(TranscriptLines("redraw"), (std::vector<std::string>{"all 1", HandleOf(line) + " 3"}));
}

TEST_F(EntityTest, ListsAreBuiltAndReleasedThroughTheHostHeap)
{
    const int before = sdshost_live_blocks();
    const double pt[3] = {1, 2, 3};
    const sds_name nm = {1, 2};
    sds_resbuf* list =
        sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"x", 10, pt, 40, 1.5, 62, 3, 90, 7, 330, nm, 300, L"t", 0);
    ASSERT_NE(list, nullptr);
    List l(list);
    EXPECT_EQ(l.Codes(), (std::vector<int>{0, 8, 10, 40, 62, 90, 330, 300}));
    EXPECT_EQ(l.Long(90), 7);
    EXPECT_EQ(l.EntityName(330).n[1], 2);
    EXPECT_GT(sdshost_live_blocks(), before);
    EXPECT_EQ(sds_buildlist(8, L"x", 9999, 1, SDS_LIST_END), nullptr) << "a code without a value kind";
    // The eleven live blocks are the eight items plus the three texts "LINE", "x" and "t", so the
    // list refused at 456 holds no memory.
    EXPECT_EQ(sdshost_live_blocks(), before + 11) << "eight items and three texts; nothing of the refused list";
    sds_resbuf* refused = sds_buildlist(8, L"x", SDS_LIST_END);
    // A list without a type is refused, and the caller still owns it and releases it.
    EXPECT_EQ(sds_entmakex(refused, nullptr), SDS_ERROR) << "a list without a type";
    sds_relrb(refused);
}

TEST_F(EntityTest, ForcedFailureAnswersNullForListCalls)
{
    Name line = MakeLine(L"0", 0);
    FailNext("sds_entget", SDS_ERROR);
    EXPECT_FALSE(EntGet(line));
    // Only the one call failed; reading the same entity again succeeds.
    EXPECT_TRUE(EntGet(line));
    FailNext("sds_entmakex", SDS_ERROR);
    // Make goes through the host's control interface, which forcing never affects, so the forced
    // failure is still waiting for the explicit sds_entmakex at 473.
    EXPECT_FALSE(Make("0=LINE").IsNull()) << "the control interface is never forced";
    Name made;
    sds_resbuf* list = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", SDS_LIST_END);
    EXPECT_EQ(sds_entmakex(list, made), SDS_ERROR);
    EXPECT_TRUE(made.IsNull());
    sds_relrb(list);
    // The forced refusal is written to the transcript with the code that was returned.
    EXPECT_NE(Transcript().find("[forced] sds_entmakex -> -5001"), std::string::npos);
}

TEST_F(EntityTest, HatchIsStoredAsGiven)
{
    const double elevation[3] = {0, 0, 1.0};
    const double v[3][3] = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}};
    // The list gives the elevation point first, then three boundary vertices with their bulges,
    // the pattern groups, and a seed point last, for five point groups in all.
    Name hatch = MakeFromList(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"HATCH", 100, L"AcDbHatch", 8, L"0", 62, 3, 10,
                                            elevation, 2, L"ANSI31", 70, 0, 71, 0, 91, 1, 92, 7, 72, 1, 73, 1, 93, 3,
                                            10, v[0], 42, 0.0, 10, v[1], 42, 0.5, 10, v[2], 42, 0.0, 97, 0, 75, 1, 76,
                                            1, 52, 0.0, 41, 1.0, 77, 0, 78, 1, 53, 0.785398, 43, 0.0, 44, 0.0, 45, -0.1,
                                            46, 0.1, 79, 0, 47, 0.001, 98, 1, 10, v[0], SDS_LIST_END));
    List l = EntGet(hatch);
    // The host adds AcDbEntity, and the AcDbHatch marker already in the list is not doubled.
    EXPECT_EQ(l.Count(100), 2) << "AcDbEntity, then AcDbHatch once";
    EXPECT_EQ(l.Text(100, 1), L"AcDbHatch");
    EXPECT_EQ(l.Short(62), 3);
    EXPECT_EQ(l.Point(10), (std::vector<double>{0, 0, 1}));
    EXPECT_EQ(l.Count(10), 5);
    EXPECT_DOUBLE_EQ(l.Real(42, 1), 0.5);
    EXPECT_EQ(l.Point(10, 4), (std::vector<double>{0, 0, 0})) << "the seed point last";
    const std::vector<int> codes = l.Codes();
    // The last five codes must come out in the order they were given, ending with the seed point.
    const std::vector<int> tail(codes.end() - 5, codes.end());
    EXPECT_EQ(tail, (std::vector<int>{46, 79, 47, 98, 10}));
}

TEST_F(EntityTest, RenamedStyleShowsInItsTexts)
{
    Name style = Make("0=STYLE 2=Etykiety 70=0 40=0 41=1 50=0 71=0 42=2.5 3=arial.ttf 4=");
    ASSERT_FALSE(style.IsNull());
    // The text names the style in lower case and gets the record's own spelling back.
    Name text = Make("0=TEXT 1=a 7=etykiety");
    EXPECT_EQ(EntGet(text).Text(7), L"Etykiety");
    List rec = EntGet(style);
    SetText(rec, 2, L"Opisy");
    ASSERT_EQ(sds_entmod_ex(rec.get(), 1), SDS_OK);
    EXPECT_EQ(EntGet(text).Text(7), L"Opisy");
    // The renamed record is found under its new name in another case, and its font file is kept.
    EXPECT_EQ(List(sds_tblsearch(L"STYLE", L"opisy", 0)).Text(3), L"arial.ttf");
}
