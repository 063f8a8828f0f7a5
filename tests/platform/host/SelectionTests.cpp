// Selection sets: "X" selection and its filters, editing, pick-first sets, and
// the count of open sets that makes leaks visible.
#include <string>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
// Asks for the "X" mode with no points, so the filter list is the only thing that narrows the
// result, and a null filter takes every entity the mode yields. It returns the host status. On
// success the caller owns ss and must free it with sds_ssfree, or the open-set count these tests
// read stays raised.
int SelectAll(const sds_resbuf* filter, Name& ss)
{
    return sds_ssget(L"X", nullptr, nullptr, filter, ss);
}

// The layers of the entities that a layer filter selects, in order.
std::string LayersSelectedBy(const wchar_t* pattern)
{
    // The list holds a single (8 pattern) pair, so only the layer name is filtered.
    sds_resbuf* filter = sds_buildlist(8, pattern, SDS_LIST_END);
    Name ss;
    std::string out;
    // A pattern that matches nothing makes the selection fail, as the empty-drawing case of the
    // first test shows. No set exists then, so only the success branch frees one, and the result
    // is an empty string.
    if (SelectAll(filter, ss) == SDS_OK)
    {
        for (const Name& e : Members(ss))
        {
            const std::wstring layer = EntGet(e).Text(8);
            // Layer names are joined by single spaces with none in front. Each wide character is
            // narrowed to a char on its own, which keeps the ASCII layer names made in these tests
            // intact.
            out += (out.empty() ? "" : " ") + std::string(layer.begin(), layer.end());
        }
        EXPECT_EQ(sds_ssfree(ss), SDS_OK);
    }
    else
    {
        EXPECT_TRUE(ss.IsNull());
    }
    // The filter is released on both paths because the caller keeps ownership of the list it
    // built.
    sds_relrb(filter);
    return out;
}
} // namespace

class SelectionTest : public HostTest
{
};

TEST_F(SelectionTest, WholeDrawingHoldsMainEntitiesInCreationOrder)
{
    Name empty;
    // On an empty drawing "X" fails instead of returning an empty set, and the name stays null.
    EXPECT_EQ(SelectAll(nullptr, empty), SDS_ERROR) << "nothing to select";
    EXPECT_TRUE(empty.IsNull());
    // The drawing mixes things "X" must leave out with things it keeps. Out go the block
    // definition's contents up to ENDBLK, the ATTRIB and SEQEND that trail the insert, an erased
    // line and a dictionary. The text made with 67=1 stays in.
    Make("0=BLOCK 2=tag 70=2 10=0,0");
    Make("0=LINE 10=0,0 11=1,0");
    Make("0=ENDBLK");
    Name text = Make("0=TEXT 1=a");
    Name insert = Make("0=INSERT 66=1 2=tag");
    Make("0=ATTRIB 2=NR 1=1");
    Make("0=SEQEND");
    Name gone = Make("0=LINE");
    Name paper = Make("0=TEXT 67=1 1=p");
    // The line is erased only after it was made, so it shows that erased entities are skipped and
    // not merely absent.
    sds_entdel(gone);
    Make("0=DICTIONARY");
    Name ss;
    ASSERT_EQ(SelectAll(nullptr, ss), SDS_OK);
    // Members are expected in creation order: text, insert, then the 67=1 text.
    EXPECT_EQ(Members(ss), (std::vector<Name>{text, insert, paper}));
    // Exactly one set is open, because the failed call on the empty drawing opened none.
    EXPECT_EQ(sdshost_open_selection_sets(), 1);
    EXPECT_EQ(sds_ssfree(ss), SDS_OK);
    // Modes other than "X" are refused, even when the name of a freed set is passed back in.
    EXPECT_EQ(sds_ssget(L"CP", nullptr, nullptr, nullptr, ss), SDS_ERROR) << "only \"X\" is served";
    EXPECT_EQ(sds_ssget(L"F", nullptr, nullptr, nullptr, ss), SDS_ERROR);
}

TEST_F(SelectionTest, LayerFiltersAreWildcardPatterns)
{
    // The names give each wildcard class a hit and a near miss: a comma, a hash, a dot, a letter
    // in either case, and one- or two-digit suffixes. Every pair is quoted, so the names with
    // punctuation go in the same way as the plain ones.
    for (const char* layer : {"a", "b", "a,b", "a#1", "a21", "x.y", "xzy", "Ab1", "L1", "L22"})
    {
        const std::string spec = std::string("0=LINE \"8=") + layer + "\"";
        ASSERT_FALSE(Make(spec.c_str()).IsNull()) << layer;
    }
    struct Case
    {
        const wchar_t* pattern;
        const char* selected;
    };
    // Two traces: "~L*" drops L1 and L22 and keeps the other eight in creation order. "[a-b]*"
    // takes Ab1 because letter case is ignored. "`[ab`]" asks for the literal name "[ab]", which
    // no layer has. "[~a]" matches one character, so two-character names such as L1 fail it.
    const Case cases[] = {
        {L"a", "a"},         {L"A", "a"},     // names match without regard to case
        {L"a,b", "a b"},                      // a comma separates patterns: the layer "a,b" is not among them
        {L"a`,b", "a,b"},                     // the backquote makes it a plain character
        {L"a#1", "a21"},                      // '#' is any digit
        {L"a`#1", "a#1"},    {L"x.y", "x.y"}, // '.' is any character that is neither letter nor digit
        {L"x?y", "x.y xzy"}, {L"x`.y", "x.y"}, {L"@b#", "Ab1"}, // '@' is any letter
        {L"L*", "L1 L22"},   {L"L#", "L1"},    {L"~L*", "a b a,b a#1 a21 x.y xzy Ab1"},
        {L"[ab]", "a b"},    {L"[~a]", "b"},   {L"[a-b]*", "a b a,b a#1 a21 Ab1"},
        {L"`[ab`]", ""},     {L"c", ""},
    };
    // The wide pattern is narrowed only for the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(LayersSelectedBy(c.pattern), c.selected) << std::string(c.pattern, c.pattern + wcslen(c.pattern));
}

TEST_F(SelectionTest, TypeAndOtherGroupsFilterToo)
{
    Make("0=TEXT 8=walls 1=a");
    Name line = Make("0=LINE 8=walls 62=1");
    Make("0=LINE 8=doors");
    Name ss;
    // Type and layer must both hold, and the layer is compared without regard to case. Only the
    // LINE on walls passes: the TEXT on walls and the LINE on doors each fail one test.
    sds_resbuf* filter = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"WALLS", SDS_LIST_END);
    ASSERT_EQ(SelectAll(filter, ss), SDS_OK);
    EXPECT_EQ(Members(ss), (std::vector<Name>{line}));
    sds_ssfree(ss);
    sds_relrb(filter);
    // An integer filter works too: only the walls line was made with 62=1.
    filter = sds_buildlist(62, 1, SDS_LIST_END);
    ASSERT_EQ(SelectAll(filter, ss), SDS_OK);
    EXPECT_EQ(Members(ss), (std::vector<Name>{line}));
    sds_ssfree(ss);
    sds_relrb(filter);
    // A property the list leaves out matches its default.
    filter = sds_buildlist(62, 256, 6, L"ByLayer", 67, 0, SDS_LIST_END);
    ASSERT_EQ(SelectAll(filter, ss), SDS_OK);
    // The text and the doors line were made without 62, 6 or 67, so they count as holding the
    // listed values. The walls line fails on its 62 of 1.
    EXPECT_EQ(Members(ss).size(), 2u) << "the text and the line on doors";
    sds_ssfree(ss);
    sds_relrb(filter);
    // Grouping operators make the whole call fail instead of being skipped. Because a failure
    // opens no set, only the filter is released.
    filter = sds_buildlist(-4, L"<OR", 8, L"walls", -4, L"OR>", SDS_LIST_END);
    EXPECT_EQ(SelectAll(filter, ss), SDS_ERROR) << "groupings are not read here";
    sds_relrb(filter);
}

TEST_F(SelectionTest, SetsGrowShrinkAndFreeOnce)
{
    Name a = Make("0=TEXT 1=a"), b = Make("0=TEXT 1=b");
    Name ss;
    // A null entity with a null set makes a new, empty set, and its name comes back in ss.
    ASSERT_EQ(sds_ssadd(nullptr, nullptr, ss), SDS_OK) << "a new empty set";
    EXPECT_TRUE(Members(ss).empty());
    // sslength with a null out-pointer is refused, even for a valid empty set.
    ASSERT_EQ(sds_sslength(ss, nullptr), SDS_ERROR);
    EXPECT_EQ(sds_ssfree(ss), SDS_OK);
    ASSERT_EQ(sds_ssadd(a, nullptr, ss), SDS_OK);
    Name same;
    // Adding to an existing set returns that same set's name in the third argument, not a new set.
    ASSERT_EQ(sds_ssadd(b, ss, same), SDS_OK);
    EXPECT_TRUE(same == ss);
    // Adding a member again leaves the set unchanged.
    ASSERT_EQ(sds_ssadd(a, ss, same), SDS_OK);
    EXPECT_EQ(Members(ss), (std::vector<Name>{a, b})) << "no member twice";
    EXPECT_EQ(sds_ssmemb(b, ss), SDS_OK);
    EXPECT_EQ(sds_ssdel(b, ss), SDS_OK);
    EXPECT_EQ(sds_ssmemb(b, ss), SDS_ERROR);
    EXPECT_EQ(sds_ssdel(b, ss), SDS_ERROR) << "not a member";
    Name e;
    // After b is removed only index 0 is valid, so both 1 and -1 are out of range.
    EXPECT_EQ(sds_ssname(ss, 1, e), SDS_ERROR);
    EXPECT_EQ(sds_ssname(ss, -1, e), SDS_ERROR);
    // An erased entity cannot be added. A member that is erased while already in the set (a,
    // below) stays in and is still returned by index.
    sds_entdel(b);
    EXPECT_EQ(sds_ssadd(b, ss, same), SDS_ERROR) << "an erased entity";
    sds_entdel(a);
    EXPECT_EQ(sds_ssname(ss, 0, e), SDS_OK) << "a member erased later is still named";
    EXPECT_TRUE(e == a);
    EXPECT_EQ(sds_ssfree(ss), SDS_OK);
    // A second free fails because the name no longer refers to an open set.
    EXPECT_EQ(sds_ssfree(ss), SDS_ERROR) << "freed once";
    int32_t n = 5;
    // A failed sslength still writes 0 to its output, which the starting value of 5 makes visible.
    EXPECT_EQ(sds_sslength(ss, &n), SDS_ERROR);
    EXPECT_EQ(n, 0);
    Name none;
    EXPECT_EQ(sds_ssfree(none), SDS_ERROR);
    // Only graphic entities can start a set: a dictionary is refused and no set opens.
    EXPECT_EQ(sds_ssadd(Make("0=DICTIONARY"), nullptr, ss), SDS_ERROR) << "only graphic entities";
}

TEST_F(SelectionTest, OpenSetsAreCountedAndCapped)
{
    Make("0=TEXT 1=a");
    // With a cap of 3, a fourth open set is refused whether it comes from ssget or ssadd, and the
    // refusal is logged with the open count.
    sdshost_set_selection_cap(3);
    Name sets[3];
    for (Name& s : sets)
        ASSERT_EQ(SelectAll(nullptr, s), SDS_OK);
    EXPECT_EQ(sdshost_open_selection_sets(), 3);
    Name more;
    EXPECT_EQ(SelectAll(nullptr, more), SDS_ERROR) << "a leak ends in failing selections";
    EXPECT_EQ(sds_ssadd(nullptr, nullptr, more), SDS_ERROR);
    EXPECT_NE(Transcript().find("[ss] refused: 3 sets open"), std::string::npos);
    // Freeing one set makes room again, and the reopened set's name differs from whatever the
    // refused call left in more.
    sds_ssfree(sets[1]);
    EXPECT_EQ(SelectAll(nullptr, sets[1]), SDS_OK);
    EXPECT_NE(sets[1], more);
    // The peak stays at 3: refused calls never pushed the count above the cap.
    EXPECT_EQ(sdshost_peak_selection_sets(), 3);
    for (Name& s : sets)
        EXPECT_EQ(sds_ssfree(s), SDS_OK);
}

TEST_F(SelectionTest, PickFirstSetsAreHandedOutAsCopies)
{
    Name a = Make("0=TEXT 1=a"), b = Make("0=TEXT 1=b"), c = Make("0=LINE");
    sds_resbuf* gripped = nullptr;
    sds_resbuf* picked = nullptr;
    // With nothing picked or gripped, the call still succeeds and both out lists stay null.
    ASSERT_EQ(sds_ssgetfirst(&gripped, &picked), SDS_OK);
    EXPECT_EQ(gripped, nullptr);
    EXPECT_EQ(picked, nullptr);
    // The second argument chooses the list: 0 feeds the picked set and 1 the gripped set, as the
    // member checks below show.
    sdshost_add_pickfirst(a, 0);
    sdshost_add_pickfirst(b, 0);
    sdshost_add_pickfirst(c, 1);
    ASSERT_EQ(sds_ssgetfirst(&gripped, &picked), SDS_OK);
    List g(gripped), p(picked);
    ASSERT_TRUE(g);
    ASSERT_TRUE(p);
    // Each returned list holds one selection-set item that names a newly opened set, and the
    // caller must free it.
    EXPECT_EQ(p.Codes(), (std::vector<int>{SDS_ARG_SELECTION_SET}));
    Name pickSet = p.EntityName(SDS_ARG_SELECTION_SET), gripSet = g.EntityName(SDS_ARG_SELECTION_SET);
    EXPECT_EQ(Members(pickSet), (std::vector<Name>{a, b}));
    EXPECT_EQ(Members(gripSet), (std::vector<Name>{c}));
    EXPECT_EQ(sdshost_open_selection_sets(), 2) << "the caller frees the copies";
    EXPECT_EQ(sds_ssfree(gripSet), SDS_OK);

    // Setting copies the members: the caller may free its set right after.
    ASSERT_EQ(sds_ssdel(a, pickSet), SDS_OK);
    // After a is removed, setting from pickSet copies b alone. Passing null for the gripped
    // argument empties the gripped list, so the lengths read 1 and 0.
    ASSERT_EQ(sds_sssetfirst(nullptr, pickSet), SDS_OK);
    EXPECT_EQ(sds_ssfree(pickSet), SDS_OK);
    EXPECT_EQ(sdshost_pickfirst_length(0), 1);
    EXPECT_EQ(sdshost_pickfirst_length(1), 0);
    // Erasing b leaves the pick-first list with no live member, so getfirst returns a null picked
    // list.
    sds_entdel(b);
    ASSERT_EQ(sds_ssgetfirst(&gripped, &picked), SDS_OK);
    EXPECT_EQ(picked, nullptr) << "erased entities are no longer selected";
    // Passing null for both clears the pick-first list.
    ASSERT_EQ(sds_sssetfirst(nullptr, nullptr), SDS_OK);
    EXPECT_EQ(sdshost_pickfirst_length(0), 0);
    Name unknown;
    // A hand-made name that is not an open set is refused.
    unknown.n[0] = 77;
    unknown.n[1] = 77;
    EXPECT_EQ(sds_sssetfirst(nullptr, unknown), SDS_ERROR);
}

TEST_F(SelectionTest, TransformMovesTheMembersPoints)
{
    Name line = Make("0=LINE 10=1,1,0 11=2,1,0");
    Name ss;
    ASSERT_EQ(sds_ssadd(line, nullptr, ss), SDS_OK);
    // The translation sits in the last column: (1,1,0) moves by (10,5,0) to (11,6,0), and (2,1,0)
    // moves to (12,6,0).
    sds_matrix m = {{1, 0, 0, 10}, {0, 1, 0, 5}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ASSERT_EQ(sds_xformss(ss, m), SDS_OK);
    List l = EntGet(line);
    EXPECT_EQ(l.Point(10), (std::vector<double>{11, 6, 0}));
    EXPECT_EQ(l.Point(11), (std::vector<double>{12, 6, 0}));
    sds_ssfree(ss);
}
