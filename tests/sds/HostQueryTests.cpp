// Symbol-table walks, system variables and the other host queries against the
// stand-in host's tables and variables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsHostQueries.h"
#include "SymbolTables.h"
#include "SystemVariables.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
class SymbolTableTest : public HostDrawingTest
{
protected:
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        // Layers walls and doors join the drawing's layer 0, so a layer walk yields three names in
        // the order 0, walls, doors, as ListsRecordsInTableOrder expects.
        walls = Make("0=LAYER 2=walls 62=7 6=Continuous 70=0");
        doors = Make("0=LAYER 2=doors 62=1 6=Continuous 70=0");
        // The 3 group holds the font file that FindTextStyleByFont matches; Narrow and Wide differ
        // in it, so each font finds exactly one of these two styles.
        narrow = Make("0=STYLE 2=Narrow 70=0 40=0 41=0.8 50=0 71=0 42=2.5 3=arialn.ttf 4=");
        wide = Make("0=STYLE 2=Wide 70=0 40=0 41=1.2 50=0 71=0 42=2.5 3=arialbd.ttf 4=");
        // BLOCK, LINE and ENDBLK in turn define the block door holding one line; the names they
        // answer are not kept because the tests reach the block by name.
        Make("0=BLOCK 2=door 70=0 10=0,0");
        Make("0=LINE 10=0,0 11=1,0");
        Make("0=ENDBLK");
        ASSERT_FALSE(walls.IsNull());
        ASSERT_FALSE(narrow.IsNull());
        ASSERT_FALSE(wide.IsNull());
        // Re-read after the records are made: TearDown compares against this count, so whatever
        // the setup's records hold becomes the baseline rather than a leak.
        m_liveBlocks = sdshost_live_blocks();
    }

    // Reads each name's 2 group, the record's own name, back through the host so a walk's result
    // can be compared as plain text in table order.
    static std::vector<std::wstring> NamesOf(const std::vector<CSdsEntityName>& names)
    {
        std::vector<std::wstring> out;
        for (const CSdsEntityName& n : names)
            out.push_back(hosttest::EntGet(Name(n)).Text(2));
        return out;
    }

    Name walls, doors, narrow, wide;
};

TEST_F(SymbolTableTest, FindsRecordsWithoutRegardToCase)
{
    // Each case pairs a finder with a name to look up, the table to resolve the expected record
    // in, and the record's stored spelling; the empty name and the model space name are expected
    // to miss.
    const struct
    {
        bool (*find)(const char*, CSdsEntity&);
        const char* name;
        const wchar_t* table;
        const wchar_t* expected; // null: not found
    } cases[] = {
        {FindLayer, "WALLS", L"LAYER", L"walls"},
        {FindLayer, "Doors", L"LAYER", L"doors"},
        {FindLayer, "0", L"LAYER", L"0"},
        {FindLayer, "windows", L"LAYER", nullptr},
        {FindLayer, "", L"LAYER", nullptr},
        {FindTextStyle, "standard", L"STYLE", L"Standard"},
        {FindTextStyle, "WIDE", L"STYLE", L"Wide"},
        {FindTextStyle, "walls", L"STYLE", nullptr},
        // a real host's walk yields no model space block
        {FindBlock, "DOOR", L"BLOCK", L"door"},
        {FindBlock, "*model_space", L"BLOCK", nullptr},
        {FindLinetype, "continuous", L"LTYPE", L"Continuous"},
        {FindLinetype, "dashed", L"LTYPE", nullptr},
    };
    for (const auto& c : cases)
    {
        CSdsEntity wrapper;
        // The wrapper is opened on doors before every find so a miss can be checked: when nothing
        // is found it must still name doors, so a failed find never clears or moves it.
        ASSERT_TRUE(OpenEntityOfType(doors, "", wrapper));
        EXPECT_EQ(c.expected != nullptr, c.find(c.name, wrapper)) << c.name;
        const Name expected = c.expected ? hosttest::TableRecord(c.table, c.expected) : doors;
        EXPECT_EQ(expected, Name(wrapper.GetName())) << c.name;
    }
}

// Each 8-bit spelling below must match the UTF-8 record whatever its letter case, while the two
// spellings that drop the accented letters must miss.
TEST_F(SymbolTableTest, FindsPolishNamesInAnyCase)
{
    // The host takes names that differ only in letter case as one name, the
    // Polish letters included; the 8-bit names are Windows-1250.
    Make("0=LAYER 2=\xC5\x9B"
         "ciana 62=7 6=Continuous 70=0"); // "ściana"
    Make("0=LAYER 2=\xC5\x81\xC3\x93"
         "D\xC5\xB9 62=7 6=Continuous 70=0"); // "ŁÓDŹ"
    const struct
    {
        const char* name;
        const wchar_t* expected; // null: not found
    } cases[] = {
        {"\x8C"
         "CIANA",
         L"\u015Bciana"},
        {"\x9C"
         "ciana",
         L"\u015Bciana"},
        {"\x8C"
         "ciana",
         L"\u015Bciana"},
        {"\xB3\xF3"
         "d\x9F",
         L"\u0141\u00D3D\u0179"},
        {"\xA3\xF3"
         "D\x9F",
         L"\u0141\u00D3D\u0179"},
        {"SCIANA", nullptr},
        {"\xA3"
         "ODZ",
         nullptr},
    };
    // Only a found case is checked for which record it names; after a miss the wrapper was never
    // opened, so its name is not compared.
    for (const auto& c : cases)
    {
        CSdsEntity layer;
        EXPECT_EQ(c.expected != nullptr, FindLayer(c.name, layer)) << c.name;
        if (c.expected)
        {
            EXPECT_EQ(hosttest::TableRecord(L"LAYER", c.expected), Name(layer.GetName())) << c.name;
        }
    }
}

TEST_F(SymbolTableTest, FindsATextStyleByItsFont)
{
    // Fonts match without regard to case; the failed lookup for times.ttf must leave the wrapper
    // on Narrow, the style found just before.
    CSdsEntity style;
    EXPECT_TRUE(FindTextStyleByFont("ARIALBD.TTF", style));
    EXPECT_EQ(wide, Name(style.GetName()));
    EXPECT_TRUE(FindTextStyleByFont("arialn.ttf", style));
    EXPECT_EQ(narrow, Name(style.GetName()));
    EXPECT_FALSE(FindTextStyleByFont("times.ttf", style));
    EXPECT_EQ(narrow, Name(style.GetName()));
}

TEST_F(SymbolTableTest, ListsRecordsInTableOrder)
{
    // names starts with five entries and every expected list is shorter, so each List call is seen
    // to replace the vector's contents rather than append to them.
    std::vector<CSdsEntityName> names(5);
    ListLayers(names);
    EXPECT_EQ((std::vector<std::wstring>{L"0", L"walls", L"doors"}), NamesOf(names));
    ListTextStyles(names);
    EXPECT_EQ((std::vector<std::wstring>{L"Standard", L"Narrow", L"Wide"}), NamesOf(names));
    // the walks yield what a real host's do: no ByBlock and ByLayer line
    // types, no model and paper space blocks
    ListLinetypes(names);
    EXPECT_EQ((std::vector<std::wstring>{L"Continuous"}), NamesOf(names));
    ListBlocks(names);
    EXPECT_EQ((std::vector<std::wstring>{L"door"}), NamesOf(names));

    // blocks starts with one element and must end with exactly one, the door definition, so
    // ListBlockDefs refills the vector instead of adding to it.
    std::vector<CSdsEntity> blocks(1);
    ListBlockDefs(blocks);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(hosttest::TableRecord(L"BLOCK", L"door"), Name(blocks[0].GetName()));
}

TEST_F(SymbolTableTest, AWalkStartsAgainFromTheTop)
{
    // a walk left halfway must not shorten the next one
    sds_relrb(sds_tblnext(L"LAYER", 1));
    // A non-zero second argument starts at the table's first record, zero takes the next; each
    // returned list is released at once so the fixture's block count stays level.
    sds_relrb(sds_tblnext(L"LAYER", 0));
    std::vector<CSdsEntityName> names;
    ListLayers(names);
    EXPECT_EQ(3u, names.size());
    CSdsEntity layer;
    EXPECT_TRUE(FindLayer("0", layer));
}

// Runs without the drawing fixture. Only the host's own spellings count: the mixed-case
// Continuous, ByBlock and ByLayer and the capitals BYBLOCK and BYLAYER; continuous, CONTINUOUS,
// Bylayer, other names, the empty string and null all answer false.
TEST(StandardLinetypes, OnlyTheHostsOwnSpellings)
{
    const struct
    {
        const char* name;
        bool standard;
    } cases[] = {
        {"Continuous", true}, {"ByBlock", true},     {"ByLayer", true},  {"BYBLOCK", true},
        {"BYLAYER", true},    {"continuous", false}, {"Bylayer", false}, {"CONTINUOUS", false},
        {"Dashed", false},    {"", false},           {nullptr, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.standard, IsStandardLinetypeName(c.name)) << (c.name ? c.name : "null");
}

class SystemVariableTest : public HostDrawingTest
{
};

TEST_F(SystemVariableTest, BoolReadsNonZeroAndWritesOne)
{
    // The host stores 2; any non-zero value reads true, while writing true stores exactly 1 and
    // false stores 0.
    sdshost_set_sysvar_int("ATTREQ", 2);
    EXPECT_TRUE(GetSysVarBool("ATTREQ"));
    SetSysVarBool("ATTREQ", true);
    EXPECT_EQ(1, sdshost_get_sysvar_int("ATTREQ"));
    SetSysVarBool("ATTREQ", false);
    EXPECT_EQ(0, sdshost_get_sysvar_int("ATTREQ"));
    EXPECT_FALSE(GetSysVarBool("ATTREQ"));
}

TEST_F(SystemVariableTest, PointsRoundTrip)
{
    // The seeded point comes back as a CSdsVector; the second write is checked through the
    // library's own getter, so both directions are covered.
    sdshost_set_sysvar_point("SCREENSIZE", 800, 600, 0);
    const CSdsVector size = GetSysVarPoint("SCREENSIZE");
    EXPECT_EQ(800.0, size.x);
    EXPECT_EQ(600.0, size.y);
    EXPECT_EQ(0.0, size.z);
    SetSysVarPoint("SCREENSIZE", CSdsVector(1024, 768, 0));
    const CSdsVector now = GetSysVarPoint("SCREENSIZE");
    EXPECT_EQ(1024.0, now.x);
    EXPECT_EQ(768.0, now.y);
}

TEST_F(SystemVariableTest, HostFailuresRaiseTheHostCode)
{
    // An unknown variable raises SDS_ERROR; a host call failed with FailNext raises its forced
    // code unchanged, both SDS_REJECT and the unnamed -5004.
    EXPECT_EQ(SDS_ERROR, RaisedCode([] { GetSysVarPoint("NOSUCHVARIABLE"); }));
    hosttest::FailNext("sds_getvar", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([] { GetSysVarPoint("SCREENSIZE"); }));
    hosttest::FailNext("sds_setvar", -5004);
    EXPECT_EQ(-5004, RaisedCode([] { SetSysVarPoint("SCREENSIZE", CSdsVector(1, 2, 0)); }));
    // The refused write must leave the variable as it was, so x is not the 1 that was asked for.
    EXPECT_NE(1.0, GetSysVarPoint("SCREENSIZE").x);
}

TEST_F(SystemVariableTest, AValueOfAnotherTypeIsAHostError)
{
    // OSMODE holds a short, CLAYER a text, SCREENSIZE a point: a reader or writer
    // of another type raises, and the host text of a string variable is freed on
    // the way (the fixture counts the host blocks).
    const struct
    {
        const char* what;
        std::function<void()> operation;
    } cases[] = {
        {"text of a short", [] { GetSysVarString("OSMODE"); }},
        {"point of a short", [] { GetSysVarPoint("OSMODE"); }},
        {"real of a short", [] { GetSysVarReal("OSMODE"); }},
        {"short of a text", [] { GetSysVarInt("CLAYER"); }},
        {"bool of a text", [] { GetSysVarBool("CLAYER"); }},
        {"point of a text", [] { GetSysVarPoint("CLAYER"); }},
        {"short of a point", [] { GetSysVarInt("SCREENSIZE"); }},
        {"write a text to a short", [] { SetSysVarString("OSMODE", "1"); }},
        {"write a short to a text", [] { SetSysVarInt("CLAYER", 1); }},
        {"write a real to a text", [] { SetSysVarReal("CLAYER", 1.0); }},
        {"write a point to a short", [] { SetSysVarPoint("OSMODE", CSdsVector(1, 2, 3)); }},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SDS_ERROR, RaisedCode(c.operation)) << c.what;
    // After every refused read and write both variables still hold what they held before: OSMODE
    // the fresh drawing's 4133 and CLAYER layer 0.
    EXPECT_EQ(4133, sdshost_get_sysvar_int("OSMODE"));
    EXPECT_EQ("0", GetSysVarString("CLAYER"));
}

TEST_F(SystemVariableTest, ShortsOutOfRangeAreRefusedUnchanged)
{
    // Values outside -32768 to 32767 must raise SDS_ERROR and leave 4133; in-range values, both
    // ends included, are stored as given. For 40000, fits is false, so the expected code is
    // SDS_ERROR and both the host read and the library read give 4133.
    const struct
    {
        int value;
        int stored; // 0: refused, the variable keeps 4133
    } cases[] = {
        {40000, 0}, {32768, 0}, {-32769, 0}, {70000, 0}, {32767, 32767}, {-32768, -32768}, {0, 0}, {7, 7},
    };
    for (const auto& c : cases)
    {
        // Reseeded for each case so one case's stored value cannot carry into the next.
        sdshost_set_sysvar_int("OSMODE", 4133);
        const bool fits = c.value >= -32768 && c.value <= 32767;
        EXPECT_EQ(fits ? 0 : SDS_ERROR, RaisedCode([&] { SetSysVarInt("OSMODE", c.value); })) << c.value;
        EXPECT_EQ(fits ? c.stored : 4133, sdshost_get_sysvar_int("OSMODE")) << c.value;
        EXPECT_EQ(fits ? c.stored : 4133, GetSysVarInt("OSMODE")) << c.value;
    }
}

TEST_F(SystemVariableTest, TextsRoundTripAndFreeTheHostTexts)
{
    Make("0=LAYER 2=\xC5\x9B"
         "ciana 62=7 6=Continuous 70=0"); // UTF-8 "ściana"
    // The layer exists under its UTF-8 name while CLAYER is set from the Windows-1250 spelling;
    // the getter must hand back the same 8-bit text.
    SetSysVarString("CLAYER", "\x9C"
                              "ciana");
    EXPECT_EQ("\x9C"
              "ciana",
              GetSysVarString("CLAYER"));
    // Naming a layer that does not exist raises SDS_ERROR and leaves CLAYER on the layer set
    // before.
    EXPECT_EQ(SDS_ERROR, RaisedCode([] { SetSysVarString("CLAYER", "no such layer"); }));
    EXPECT_EQ("\x9C"
              "ciana",
              GetSysVarString("CLAYER"));
}

class HostQueryTest : public HostDrawingTest
{
};

TEST_F(HostQueryTest, NamedObjectsDictionaryOpensAsADictionary)
{
    // The wrapper must name the host's named-objects dictionary, and the entity's type must read
    // back as DICTIONARY.
    const CSdsEntity dictionary = GetNamedObjectsDictionary<CSdsEntity>();
    EXPECT_EQ(hosttest::NamedObjects(), Name(dictionary.GetName()));
    EXPECT_EQ("DICTIONARY", GetEntityType(dictionary.GetName()));
}

TEST_F(HostQueryTest, NamedObjectsDictionaryFailuresRaise)
{
    hosttest::FailNext("sds_namedobjdict", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([] { GetNamedObjectsDictionary<CSdsEntity>(); }));
    // a name that does not open as a dictionary, asked once more, is missing data
    hosttest::FailNext("sds_entget", SDS_ERROR);
    // Both reads fail, so the second ask the comment above describes fails too and SDS_ERROR is
    // raised.
    hosttest::FailNext("sds_entget", SDS_ERROR);
    EXPECT_EQ(SDS_ERROR, RaisedCode([] { GetNamedObjectsDictionary<CSdsEntity>(); }));
}

TEST_F(HostQueryTest, ApplicationsAreFoundWithoutRegardToCase)
{
    sdshost_clear_loaded_apps();
    // With no list of loaded applications the query raises SDS_ERROR instead of answering false.
    EXPECT_EQ(SDS_ERROR, RaisedCode([] { IsApplicationLoaded("qmk.dll"); })) << "the host gives no list";
    sdshost_add_loaded_app("C:\\Apps\\Takeoff.dll");
    sdshost_add_loaded_app("qmk.dll");
    // Whole paths are compared without regard to case, so a bare file name does not match a full
    // path, and an empty name matches nothing.
    EXPECT_TRUE(IsApplicationLoaded("QMK.DLL"));
    EXPECT_TRUE(IsApplicationLoaded("c:\\apps\\takeoff.dll"));
    EXPECT_FALSE(IsApplicationLoaded("takeoff.dll"));
    EXPECT_FALSE(IsApplicationLoaded(""));
    // A UTF-8 path holding non-ASCII letters must match the same letters given in Windows-1250 in
    // another case; an ASCII-only spelling of them must not.
    sdshost_add_loaded_app("C:\\Przedmiar\\\xC5\x81\xC3\xB3"
                           "d\xC5\xBA.dll"); // UTF-8 "Łódź"
    EXPECT_TRUE(IsApplicationLoaded("c:\\PRZEDMIAR\\\xB3\xD3"
                                    "D\x8F.DLL")); // Windows-1250 "łÓDŹ"
    EXPECT_FALSE(IsApplicationLoaded("c:\\przedmiar\\lodz.dll"));
    // Cleared again so no entries are left behind for later tests.
    sdshost_clear_loaded_apps();
}

TEST_F(HostQueryTest, WideTextBuffersComeFromTheHostHeap)
{
    // Asking for 5 characters yields room for 6, all zero, taken as one host block: the live count
    // rises by one and falls back after FreeWideText; freeing null must change nothing.
    wchar_t* text = AllocWideText(5);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(m_liveBlocks + 1, sdshost_live_blocks());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(L'\0', text[i]);
    FreeWideText(text);
    FreeWideText(nullptr);
    EXPECT_EQ(m_liveBlocks, sdshost_live_blocks());
}
} // namespace
