// The stand-in host answers as a real host answers: one row per call and kind
// of answer (works, none, refused, cancelled), with the answer a real host
// gives and what it leaves in "ERRNO". A real host writes "ERRNO" only in a few
// calls and keeps it until one of them writes it again, so every row starts
// with a value no call writes and shows whether the call kept it.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
// What a call that answers a list answered, as a row states it.
constexpr int LIST = 1;
constexpr int NO_LIST = 0;
// "ERRNO" as it was before the call: the call does not write it.
constexpr int KEPT = -1;
constexpr int kBefore = 4711;

int ListAnswer(sds_resbuf* list)
{
    const bool given = list != nullptr;
    sds_relrb(list);
    return given ? LIST : NO_LIST;
}

short Errno()
{
    sds_resbuf value{};
    EXPECT_EQ(sds_getvar(L"ERRNO", &value), SDS_OK);
    EXPECT_EQ(value.restype, SDS_ARG_SHORT);
    return value.resval.rint;
}

// A drawing with something in it: a layer, two lines (one erased), a block
// "B" with an insert carrying an attribute, a dictionary entry.
struct Drawing
{
    Name line, second, erased, attdef, insert, attrib, seqend, dictionary, xrecord;

    Drawing()
    {
        line = Make("0=LINE 8=0 10=0,0 11=1,0");
        second = Make("0=LINE 8=0 10=0,1 11=1,1");
        erased = Make("0=LINE 8=0 10=0,2 11=1,2");
        sds_entdel(erased);
        Make("0=BLOCK 2=B 10=0,0");
        attdef = Make("0=ATTDEF 2=TAG 1=x 3=?");
        Make("0=ENDBLK");
        insert = Make("0=INSERT 2=B 10=5,5 66=1");
        attrib = Make("0=ATTRIB 2=TAG 1=x 10=5,5");
        seqend = Make("0=SEQEND");
        xrecord = Make("0=XRECORD 100=AcDbXrecord 1=wartość");
        sds_dictadd(NamedObjects(), L"klucz", xrecord);
    }
};

// A drawing read from a file with a second paper-space layout: its block
// "*Paper_Space0" owns a line (handle A1).
void OpenDrawingWithTwoLayouts()
{
    const char* const pairs =
        "0|SECTION 2|HEADER 9|$ACADVER 1|AC1015 0|ENDSEC "
        "0|SECTION 2|TABLES 0|TABLE 2|BLOCK_RECORD 5|1 70|2 "
        "0|BLOCK_RECORD 5|10 330|1 100|AcDbSymbolTableRecord 100|AcDbBlockTableRecord 2|*Model_Space "
        "0|BLOCK_RECORD 5|11 330|1 100|AcDbSymbolTableRecord 100|AcDbBlockTableRecord 2|*Paper_Space0 "
        "0|ENDTAB 0|ENDSEC "
        "0|SECTION 2|BLOCKS 0|BLOCK 5|A0 330|11 100|AcDbEntity 8|0 100|AcDbBlockBegin 2|*Paper_Space0 70|0 "
        "10|0 20|0 30|0 3|*Paper_Space0 "
        "0|LINE 5|A1 330|11 100|AcDbEntity 8|0 100|AcDbLine 10|0 20|0 30|0 11|1 21|0 31|0 "
        "0|ENDBLK 5|A2 330|11 100|AcDbEntity 8|0 100|AcDbBlockEnd 0|ENDSEC "
        "0|SECTION 2|OBJECTS 0|DICTIONARY 5|C 330|0 100|AcDbDictionary 0|ENDSEC 0|EOF";
    std::string text(pairs);
    for (char& c : text)
        c = c == '|' || c == ' ' ? '\n' : c;
    const char* const file = "conformance_layouts.dxf";
    std::ofstream(file, std::ios::binary) << text << "\n";
    EXPECT_EQ(sdshost_open_dxf(file), SDS_OK) << sdshost_dxf_error();
    std::remove(file);
    Name line;
    EXPECT_EQ(sdshost_find_handle("A1", line), SDS_OK);
    EXPECT_EQ(EntGet(EntGet(line).EntityName(330)).Text(2), L"*Paper_Space0") << "the block is there";
    sdshost_set_sysvar_int("ERRNO", kBefore);
}

// Frees a set the call made, so that the fixture's check passes.
int KeepingNoSet(int answer, Name& set)
{
    if (!set.IsNull())
        sds_ssfree(set);
    return answer;
}

int EntSel(void (*queue)(const Drawing&), const Drawing& d)
{
    queue(d);
    Name picked;
    sds_point at = {0, 0, 0};
    return sds_entsel(L"\nWskaż:", picked, at);
}

int SetLayerOf(const Name& ent, const wchar_t* layer)
{
    List list(sds_entget(ent));
    for (sds_resbuf* rb = list.get(); rb; rb = rb->rbnext)
        if (rb->restype == 8)
        {
            sds_free(rb->resval.rstring);
            const size_t n = wcslen(layer) + 1;
            rb->resval.rstring = static_cast<wchar_t*>(sds_calloc(n, sizeof(wchar_t)));
            wcscpy(rb->resval.rstring, layer);
        }
    return sds_entmod_ex(list.get(), 1);
}

struct Row
{
    const char* call;
    const char* kind;
    std::function<int(Drawing&)> run;
    int answer;     // what a real host answers (LIST / NO_LIST for a list)
    int errnoAfter; // what it leaves in "ERRNO", or KEPT
};

const std::vector<Row>& Rows()
{
    static const std::vector<Row> rows = {
        // Look-ups: "none" for what is not there, and never a word in "ERRNO".
        {"sds_entget", "works", [](Drawing& d) { return ListAnswer(sds_entget(d.line)); }, LIST, KEPT},
        {"sds_entget", "none: erased", [](Drawing& d) { return ListAnswer(sds_entget(d.erased)); }, NO_LIST, KEPT},
        {"sds_entget", "none: no name", [](Drawing&) { return ListAnswer(sds_entget(Name())); }, NO_LIST, KEPT},
        {"sds_handent", "works",
         [](Drawing& d) {
             Name found;
             const std::string handle = HandleOf(d.line);
             return sds_handent(std::wstring(handle.begin(), handle.end()).c_str(), found);
         },
         SDS_OK, KEPT},
        {"sds_handent", "none",
         [](Drawing&) {
             Name found;
             return sds_handent(L"FFFFF", found);
         },
         SDS_ERROR, KEPT},
        {"sds_tblsearch", "works", [](Drawing&) { return ListAnswer(sds_tblsearch(L"LAYER", L"0", 0)); }, LIST, KEPT},
        {"sds_tblsearch", "none", [](Drawing&) { return ListAnswer(sds_tblsearch(L"LAYER", L"brak", 0)); }, NO_LIST,
         KEPT},
        // Model and paper space are no blocks to a look-up by name, though
        // entities name them as their owners.
        {"sds_tblsearch", "works: a block", [](Drawing&) { return ListAnswer(sds_tblsearch(L"BLOCK", L"b", 0)); }, LIST,
         KEPT},
        {"sds_tblsearch", "none: model space",
         [](Drawing&) { return ListAnswer(sds_tblsearch(L"BLOCK", L"*Model_Space", 0)); }, NO_LIST, KEPT},
        {"sds_tblsearch", "none: paper space",
         [](Drawing&) { return ListAnswer(sds_tblsearch(L"BLOCK", L"*paper_space", 1)); }, NO_LIST, KEPT},
        {"sds_tblsearch", "none: a second layout's paper space",
         [](Drawing&) {
             OpenDrawingWithTwoLayouts();
             return ListAnswer(sds_tblsearch(L"BLOCK", L"*Paper_Space0", 0));
         },
         NO_LIST, KEPT},
        {"sds_tblnext", "works", [](Drawing&) { return ListAnswer(sds_tblnext(L"LAYER", 1)); }, LIST, KEPT},
        {"sds_tblnext", "none: the end",
         [](Drawing&) {
             ListAnswer(sds_tblnext(L"LAYER", 1)); // layer "0" is the only one
             return ListAnswer(sds_tblnext(L"LAYER", 0));
         },
         NO_LIST, KEPT},
        {"sds_dictsearch", "works", [](Drawing&) { return ListAnswer(sds_dictsearch(NamedObjects(), L"klucz", 0)); },
         LIST, KEPT},
        {"sds_dictsearch", "none", [](Drawing&) { return ListAnswer(sds_dictsearch(NamedObjects(), L"brak", 0)); },
         NO_LIST, KEPT},
        {"sds_dictnext", "works", [](Drawing&) { return ListAnswer(sds_dictnext(NamedObjects(), 1)); }, LIST, KEPT},
        {"sds_dictnext", "none: the end",
         [](Drawing&) {
             int rewind = 1;
             while (ListAnswer(sds_dictnext(NamedObjects(), rewind)) == LIST)
                 rewind = 0;
             return ListAnswer(sds_dictnext(NamedObjects(), 0));
         },
         NO_LIST, KEPT},
        {"sds_ssget", "works: \"X\"",
         [](Drawing&) {
             Name set;
             return KeepingNoSet(sds_ssget(L"X", nullptr, nullptr, nullptr, set), set);
         },
         SDS_OK, KEPT},
        {"sds_ssget", "works: \"_X\"",
         [](Drawing&) {
             Name set;
             return KeepingNoSet(sds_ssget(L"_X", nullptr, nullptr, nullptr, set), set);
         },
         SDS_OK, KEPT},
        {"sds_ssget", "none: nothing to select",
         [](Drawing&) {
             FreshDrawing();
             sdshost_set_sysvar_int("ERRNO", kBefore);
             Name set;
             return KeepingNoSet(sds_ssget(L"X", nullptr, nullptr, nullptr, set), set);
         },
         SDS_ERROR, KEPT},
        // The walk of the entities: 8 only when a drawing has no first
        // entity; the end of a walk answers none and leaves "ERRNO" alone.
        {"sds_entnext", "works",
         [](Drawing& d) {
             Name next;
             return sds_entnext(d.line, next);
         },
         SDS_OK, KEPT},
        {"sds_entnext", "none: after the last",
         [](Drawing& d) {
             Name next;
             return sds_entnext(d.seqend, next);
         },
         SDS_ERROR, KEPT},
        {"sds_entnext", "none: after a block's last member",
         [](Drawing& d) {
             Name next;
             return sds_entnext(d.attdef, next);
         },
         SDS_ERROR, KEPT},
        {"sds_entnext", "none: from nothing in an empty drawing",
         [](Drawing&) {
             FreshDrawing();
             Name next;
             return sds_entnext(nullptr, next);
         },
         SDS_ERROR, 8},
        // Entity selection: 52 after ENTER, 7 after a pick that hit nothing.
        {"sds_entsel", "works",
         [](Drawing& d) { return EntSel([](const Drawing& dd) { sdshost_queue_pick(dd.line, 0.5, 0, 0); }, d); },
         SDS_OK, KEPT},
        {"sds_entsel", "none: ENTER",
         [](Drawing& d) { return EntSel([](const Drawing&) { sdshost_queue_enter(); }, d); }, SDS_ERROR, 52},
        {"sds_entsel", "none: a missed pick",
         [](Drawing& d) { return EntSel([](const Drawing&) { sdshost_queue_point(9, 9, 0); }, d); }, SDS_ERROR, 7},
        {"sds_entsel", "cancelled: Esc",
         [](Drawing& d) { return EntSel([](const Drawing&) { sdshost_queue_cancel(); }, d); }, SDS_CANCEL, KEPT},
        // Making and changing: sds_entmake answers a refusal with RTREJ,
        // sds_entmakex and sds_entmod with RTERROR, each leaving the
        // database's error code.
        {"sds_entmake", "works",
         [](Drawing&) {
             List list(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", SDS_LIST_END));
             return sds_entmake(list.get());
         },
         SDS_OK, KEPT},
        {"sds_entmake", "refused: an insert without its block name",
         [](Drawing&) {
             List list(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", 8, L"0", SDS_LIST_END));
             return sds_entmake(list.get());
         },
         SDS_REJECT, 43},
        {"sds_entmakex", "works",
         [](Drawing&) {
             List list(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"DICTIONARY", 100, L"AcDbDictionary", SDS_LIST_END));
             Name made;
             return sds_entmakex(list.get(), made);
         },
         SDS_OK, KEPT},
        {"sds_entmakex", "refused: a layer without a name",
         [](Drawing&) {
             List list(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LAYER", 62, 1, SDS_LIST_END));
             Name made;
             return sds_entmakex(list.get(), made);
         },
         SDS_ERROR, 47},
        {"sds_entmod_ex", "works", [](Drawing& d) { return SetLayerOf(d.line, L"0"); }, SDS_OK, KEPT},
        {"sds_entmod_ex", "refused: a layer that is not there", [](Drawing& d) { return SetLayerOf(d.line, L"brak"); },
         SDS_ERROR, 25},
        {"sds_entmod_ex", "refused: an erased entity",
         [](Drawing& d) {
             List list(sds_entget(d.second));
             sds_entdel(d.second);
             return sds_entmod_ex(list.get(), 1);
         },
         SDS_ERROR, 31},
        // Sets take main entities only.
        {"sds_ssadd", "works",
         [](Drawing& d) {
             Name set;
             return KeepingNoSet(sds_ssadd(d.line, nullptr, set), set);
         },
         SDS_OK, KEPT},
        {"sds_ssadd", "refused: an ATTRIB",
         [](Drawing& d) {
             Name set;
             return KeepingNoSet(sds_ssadd(d.attrib, nullptr, set), set);
         },
         SDS_ERROR, KEPT},
        {"sds_ssadd", "refused: a SEQEND",
         [](Drawing& d) {
             Name set;
             return KeepingNoSet(sds_ssadd(d.seqend, nullptr, set), set);
         },
         SDS_ERROR, KEPT},
        // Help: an error in silence for a file nowhere to be found.
        {"sds_help", "none: no such file", [](Drawing&) { return sds_help(L"brak\\pomoc.chm", L"", 0); }, SDS_ERROR,
         KEPT},
        // A failure of a call shows as the call shows it: a code where it
        // answers one, none where it answers a list; "ERRNO" stays.
        {"sds_entmod_ex", "cancelled (injected)",
         [](Drawing& d) {
             FailNext("sds_entmod_ex", SDS_CANCEL);
             return SetLayerOf(d.line, L"0");
         },
         SDS_CANCEL, KEPT},
        {"sds_dictsearch", "failed (injected)",
         [](Drawing&) {
             FailNext("sds_dictsearch", SDS_ERROR);
             return ListAnswer(sds_dictsearch(NamedObjects(), L"klucz", 0));
         },
         NO_LIST, KEPT},
        {"sds_entget", "failed (injected)",
         [](Drawing& d) {
             FailNext("sds_entget", SDS_ERROR);
             return ListAnswer(sds_entget(d.line));
         },
         NO_LIST, KEPT},
    };
    return rows;
}

class ConformanceTest : public HostTest
{
};

TEST_F(ConformanceTest, EachCallAnswersAndLeavesErrnoAsARealHost)
{
    for (const Row& row : Rows())
    {
        SCOPED_TRACE(std::string(row.call) + ", " + row.kind);
        FreshDrawing();
        Drawing d;
        sdshost_set_sysvar_int("ERRNO", kBefore);
        EXPECT_EQ(row.run(d), row.answer);
        EXPECT_EQ(Errno(), row.errnoAfter == KEPT ? kBefore : row.errnoAfter);
        EXPECT_TRUE(TranscriptLines("messagebox").empty()) << "a real host tells the user nothing here";
        sdshost_clear_transcript();
    }
}

// Nothing clears "ERRNO" but a write: the value a call left stays through any
// number of calls that work, look-ups that find nothing included.
TEST_F(ConformanceTest, ErrnoStaysUntilWrittenAgain)
{
    Drawing d;
    sdshost_queue_enter();
    Name picked;
    sds_point at = {0, 0, 0};
    ASSERT_EQ(sds_entsel(L"\nWskaż:", picked, at), SDS_ERROR);
    ListAnswer(sds_entget(d.line));
    ListAnswer(sds_entget(d.erased));
    ListAnswer(sds_tblsearch(L"LAYER", L"brak", 0));
    ListAnswer(sds_dictsearch(NamedObjects(), L"brak", 0));
    EXPECT_EQ(SetLayerOf(d.line, L"0"), SDS_OK);
    Name ent, next;
    for (int ok = sds_entnext(nullptr, next); ok == SDS_OK; ok = sds_entnext(ent, next))
        ent = next;
    EXPECT_FALSE(ent.IsNull()) << "walked to the end";
    EXPECT_EQ(Errno(), 52);

    sds_resbuf zero{};
    zero.restype = SDS_ARG_SHORT;
    zero.resval.rint = 0;
    EXPECT_EQ(sds_setvar(L"ERRNO", &zero), SDS_OK) << "a plug-in may write it on this host";
    EXPECT_EQ(Errno(), 0);
}

// Hosts of the other family keep "ERRNO" to themselves: the plug-in's write is
// refused, the host's own writes go on.
TEST_F(ConformanceTest, AReadOnlyErrnoRefusesThePlugInsWrite)
{
    struct ReadOnly
    {
        ReadOnly() { sdshost_errno_read_only(1); }
        ~ReadOnly() { sdshost_errno_read_only(0); }
    } readOnly;
    sdshost_reset_drawing();
    Name next;
    ASSERT_EQ(sds_entnext(nullptr, next), SDS_ERROR) << "an empty drawing";
    Drawing d;
    sds_resbuf zero{};
    zero.restype = SDS_ARG_SHORT;
    zero.resval.rint = 0;
    EXPECT_EQ(sds_setvar(L"ERRNO", &zero), SDS_ERROR);
    EXPECT_EQ(Errno(), 8);
    sdshost_queue_point(9, 9, 0);
    sds_point at = {0, 0, 0};
    EXPECT_EQ(sds_entsel(L"\nWskaż:", next, at), SDS_ERROR);
    EXPECT_EQ(Errno(), 7);
}

// A table walk yields no ByLayer and ByBlock line types and no model and
// paper space blocks. A look-up by name still finds the line types, but not
// the blocks: those are reached through the entities they own.
TEST_F(ConformanceTest, TableWalksLeaveOutWhatARealHostDoesNotYield)
{
    Make("0=BLOCK 2=Okno 10=0,0");
    Make("0=LINE 8=0 10=0,0 11=1,0");
    Make("0=ENDBLK");
    auto walk = [](const wchar_t* table) {
        std::vector<std::wstring> names;
        for (List rec(sds_tblnext(table, 1)); rec; rec = List(sds_tblnext(table, 0)))
            names.push_back(rec.Text(2));
        return names;
    };
    EXPECT_EQ(walk(L"LTYPE"), (std::vector<std::wstring>{L"Continuous"}));
    EXPECT_EQ(walk(L"BLOCK"), (std::vector<std::wstring>{L"Okno"}));
    EXPECT_TRUE(TableRecord(L"BLOCK", L"*Model_Space").IsNull());
    EXPECT_FALSE(TableRecord(L"LTYPE", L"ByLayer").IsNull());
    const Name line = Make("0=LINE 8=0 10=0,0 11=1,0");
    EXPECT_EQ(EntGet(EntGet(line).EntityName(330)).Text(2), L"*Model_Space");
}

// A member the host refuses cancels the whole block definition: the header
// and the members made before it go, the block end has nothing to end.
TEST_F(ConformanceTest, ARefusedMemberCancelsTheBlockDefinition)
{
    ASSERT_FALSE(Make("0=BLOCK 2=Drzwi 10=0,0").IsNull());
    ASSERT_EQ(sdshost_pending_block(), 1);
    List line(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"LINE", 8, L"0", SDS_LIST_END));
    ASSERT_EQ(sds_entmake(line.get()), SDS_OK);
    List bad(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"INSERT", 8, L"0", 2, L"brak", SDS_LIST_END));
    EXPECT_EQ(sds_entmake(bad.get()), SDS_REJECT);
    EXPECT_EQ(sdshost_pending_block(), 0) << "the definition is cancelled";
    List end(sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END));
    EXPECT_EQ(sds_entmake(end.get()), SDS_REJECT);
    EXPECT_TRUE(TableRecord(L"BLOCK", L"Drzwi").IsNull());
    EXPECT_EQ(sdshost_live_entity_count(), 0);
}

// A 64-bit host's names hold addresses: their words are wider than 32 bits,
// and a name cut to 32 bits names nothing.
TEST_F(ConformanceTest, NameWordsAreAsWideAsAPointer)
{
    static_assert(sizeof(sds_name) == 2 * sizeof(void*), "pointer-sized words");
    const Name line = Make("0=LINE 8=0 10=0,0 11=1,0");
    ASSERT_FALSE(line.IsNull());
    if (sizeof(intptr_t) > 4)
    {
        EXPECT_NE(static_cast<uint64_t>(line.n[0]) >> 32, 0u) << "the word uses its upper half";
        Name cut;
        cut.n[0] = static_cast<int32_t>(line.n[0]);
        cut.n[1] = static_cast<int32_t>(line.n[1]);
        EXPECT_FALSE(ListAnswer(sds_entget(cut)) == LIST) << "a name cut to 32 bits names nothing";
    }
    EXPECT_EQ(ListAnswer(sds_entget(line)), LIST);
}
} // namespace
