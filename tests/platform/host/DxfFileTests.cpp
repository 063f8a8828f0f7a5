// Drawing files: a small hand-made DXF file as the SDS calls see it once
// opened, saved and opened again; faults of the file refused with its line.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "HostFixture.h"

using namespace hosttest;

namespace
{
// Pairs "code|value"; the layer name and the text are in Windows-1250
// ("\x9C" is "ś", "\xF3" is "ó"), the text ends in a \U+ escape (a snowman).
const char* const kPlan[] = {
    "0|SECTION",
    "2|HEADER",
    "9|$ACADVER",
    "1|AC1015",
    "9|$DWGCODEPAGE",
    "3|ANSI_1250",
    "9|$HANDSEED",
    "5|30",
    "0|ENDSEC",
    "0|SECTION",
    "2|TABLES",
    "0|TABLE",
    "2|LAYER",
    "5|2",
    "330|0",
    "100|AcDbSymbolTable",
    "70|2",
    "0|LAYER",
    "5|10",
    "330|2",
    "100|AcDbSymbolTableRecord",
    "100|AcDbLayerTableRecord",
    "2|0",
    "70|0",
    "62|7",
    "6|Continuous",
    "0|LAYER",
    "5|11",
    "330|2",
    "100|AcDbSymbolTableRecord",
    "100|AcDbLayerTableRecord",
    "2|\x9C"
    "ciany",
    "70|0",
    "62|1",
    "6|Continuous",
    "0|ENDTAB",
    "0|TABLE",
    "2|BLOCK_RECORD",
    "5|1",
    "330|0",
    "100|AcDbSymbolTable",
    "70|1",
    "0|BLOCK_RECORD",
    "5|12",
    "330|1",
    "100|AcDbSymbolTableRecord",
    "100|AcDbBlockTableRecord",
    "2|*Model_Space",
    "0|ENDTAB",
    "0|ENDSEC",
    "0|SECTION",
    "2|BLOCKS",
    "0|BLOCK",
    "5|13",
    "330|12",
    "100|AcDbEntity",
    "8|0",
    "100|AcDbBlockBegin",
    "2|*Model_Space",
    "70|0",
    "10|0",
    "20|0",
    "30|0",
    "3|*Model_Space",
    "1|",
    "0|ENDBLK",
    "5|14",
    "330|12",
    "100|AcDbEntity",
    "8|0",
    "100|AcDbBlockEnd",
    "0|ENDSEC",
    "0|SECTION",
    "2|ENTITIES",
    "0|LINE",
    "5|20",
    "330|12",
    "100|AcDbEntity",
    "8|\x9C"
    "ciany",
    "62|3",
    "100|AcDbLine",
    "10|0",
    "20|0",
    "30|0",
    "11|5",
    "21|0",
    "31|0",
    "0|TEXT",
    "5|21",
    "330|12",
    "100|AcDbEntity",
    "8|0",
    "100|AcDbText",
    "10|1",
    "20|2",
    "30|0",
    "40|0.25",
    "1|Pok\xF3j \\U+2603",
    "100|AcDbText",
    "0|ENDSEC",
    "0|SECTION",
    "2|OBJECTS",
    "0|DICTIONARY",
    "5|C",
    "330|0",
    "100|AcDbDictionary",
    "281|1",
    "3|ACAD_GROUP",
    "350|D",
    "0|DICTIONARY",
    "5|D",
    "330|C",
    "100|AcDbDictionary",
    "281|1",
    "0|ENDSEC",
    "0|EOF",
};
// Adjacent literals such as "2|\x9C" "ciany" join into one element, so this counts pairs and not
// source strings.
const int kPlanPairs = static_cast<int>(sizeof kPlan / sizeof kPlan[0]);

// The file's text, with pair `skip` left out and pair `change` given `value` in place of its own.
std::string PlanText(int skip = -1, int change = -1, const std::string& value = std::string())
{
    std::string out;
    for (int i = 0; i < kPlanPairs; ++i)
    {
        // A skipped pair removes both of its lines, so every later pair moves up two lines.
        if (i == skip)
            continue;
        std::string pair = kPlan[i];
        const size_t bar = pair.find('|');
        std::string code = pair.substr(0, bar), text = pair.substr(bar + 1);
        // The replacement goes into the code half of the pair, not the value: changing "70|2" with
        // "7x" writes "7x" then "2".
        if (i == change)
            code = value;
        out += code + "\n" + text + "\n";
    }
    return out;
}

int PairIndex(const char* pair, int nth = 0)
{
    // nth is decremented only on a match, so nth=1 returns the second match: for "10|0" that is
    // the LINE's start point, after the block's base point.
    for (int i = 0; i < kPlanPairs; ++i)
        if (std::string(kPlan[i]) == pair && nth-- == 0)
            return i;
    return -1;
}

std::string WriteFile(const std::string& name, const std::string& text)
{
    // Binary mode keeps each "\n" as a single byte and the code-page bytes unchanged; the
    // temporary stream is closed by the end of the statement, so the file is complete when the
    // name is returned.
    std::ofstream(name, std::ios::binary) << text;
    return name;
}

std::string ReadFile(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Name FirstEntity()
{
    Name n;
    // A null start yields the drawing's first entity; in the plan that is the LINE with handle 20.
    EXPECT_EQ(sds_entnext(nullptr, n), SDS_OK);
    return n;
}
} // namespace

class DxfFileTest : public HostTest
{
protected:
    void TearDown() override
    {
        // Removes every file the tests may write, even after a failed assertion, before the base
        // fixture's own teardown runs.
        for (const char* f : {"dxf_plan.dxf", "dxf_saved.dxf", "dxf_bad.dxf"})
            std::remove(f);
        HostTest::TearDown();
    }
};

TEST_F(DxfFileTest, OpenedDrawingAnswersTheSdsCallsWithTheFilesObjects)
{
    ASSERT_EQ(sdshost_open_dxf(WriteFile("dxf_plan.dxf", PlanText()).c_str()), SDS_OK) << sdshost_dxf_error();
    // The search uses the wide-character form of the file's code-page layer name; finding it shows
    // the name was converted when the file was read.
    List layer(sds_tblsearch(L"LAYER",
                             L"\x015B"
                             L"ciany",
                             0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer.Short(62), 1);
    EXPECT_EQ(layer.Text(5), L"11");
    const Name line = FirstEntity();
    List l = EntGet(line);
    EXPECT_EQ(l.Text(0), L"LINE");
    EXPECT_EQ(l.Text(5), L"20");
    EXPECT_EQ(l.Text(8), L"\x015B"
                         L"ciany");
    EXPECT_EQ(l.Short(62), 3);
    EXPECT_EQ(l.Point(11), (std::vector<double>{5, 0, 0}));
    Name text;
    ASSERT_EQ(sds_entnext(line, text), SDS_OK);
    List t = EntGet(text);
    EXPECT_EQ(t.Text(1), L"Pok\x00F3j \x2603") << "code page and \\U+ escape decoded";
    EXPECT_EQ(t.Real(40), 0.25);
    Name after;
    // The ENTITIES section holds only the line and the text, so the walk ends after the text.
    EXPECT_EQ(sds_entnext(text, after), SDS_ERROR);
    List groups(sds_dictsearch(NamedObjects(), L"ACAD_GROUP", 0));
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups.Text(5), L"D");
    // New objects get handles from the file's seed on.
    const Name made = Make("0=LINE 8=0 10=0,0 11=1,1");
    // The file's $HANDSEED is 30, so the first object made after opening gets handle "30".
    EXPECT_EQ(HandleOf(made), "30");
}

TEST_F(DxfFileTest, SavedDrawingOpensAgainWithWhatTheSessionAdded)
{
    ASSERT_EQ(sdshost_open_dxf(WriteFile("dxf_plan.dxf", PlanText()).c_str()), SDS_OK) << sdshost_dxf_error();
    Make("0=LAYER 2=przedmiar 62=4 6=Continuous");
    // The value is quoted because it contains a space.
    Make("0=TEXT 8=przedmiar 10=0,0 40=1 \"1=\xC5\x81\xC4\x85"
         "czna d\xC5\x82ugo\xC5\x9B\xC4\x87\"");
    ASSERT_EQ(sdshost_save_dxf("dxf_saved.dxf", 0), SDS_OK) << sdshost_dxf_error();
    const std::string saved = ReadFile("dxf_saved.dxf");
    EXPECT_NE(saved.find("\n\xA3\xB9"
                         "czna d\xB3ugo\x9C\xE6\n"),
              std::string::npos)
        << "written in Windows-1250";
    EXPECT_NE(saved.find("Pok\xF3j \\U+2603"), std::string::npos) << "the file's own text as it was";
    // The layer and the text made after opening took handles 30 and 31, so the saved seed is 32;
    // the group code is written right-aligned in three characters.
    EXPECT_NE(saved.find("$HANDSEED\n  5\n32\n"), std::string::npos) << "the seed above the new handles";
    ASSERT_EQ(sdshost_open_dxf("dxf_saved.dxf"), SDS_OK) << sdshost_dxf_error();
    List layer(sds_tblsearch(L"LAYER", L"przedmiar", 0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer.Short(62), 4);
    Name last;
    // The text is the last entity made before saving, so after reopening it is the drawing's last
    // entity.
    ASSERT_EQ(sds_entlast(last), SDS_OK);
    EXPECT_EQ(EntGet(last).Text(1), L"\x0141\x0105"
                                    L"czna d\x0142ugo\x015B\x0107");
    EXPECT_EQ(EntGet(last).Text(8), L"przedmiar");
}

TEST_F(DxfFileTest, TheDrawingsOwnFileAndExistingFilesAreNotWrittenOver)
{
    const std::string plan = WriteFile("dxf_plan.dxf", PlanText());
    ASSERT_EQ(sdshost_open_dxf(plan.c_str()), SDS_OK);
    Make("0=LINE 8=0 10=0,0 11=1,1");
    // The save is refused even though the drawing has changed, and the source file keeps its exact
    // bytes.
    EXPECT_EQ(sdshost_save_dxf("dxf_plan.dxf", 0), SDS_ERROR);
    EXPECT_NE(std::string(sdshost_dxf_error()).find("dxf_plan.dxf: that is the file the drawing was read from"),
              std::string::npos);
    EXPECT_EQ(ReadFile(plan), PlanText());
    WriteFile("dxf_saved.dxf", "keep");
    EXPECT_EQ(sdshost_save_dxf("dxf_saved.dxf", 0), SDS_ERROR);
    EXPECT_EQ(ReadFile("dxf_saved.dxf"), "keep");
    // The second argument 1 allows an existing file other than the drawing's source to be
    // replaced.
    EXPECT_EQ(sdshost_save_dxf("dxf_saved.dxf", 1), SDS_OK) << "asked to replace it";
}

TEST_F(DxfFileTest, ADrawingMadeInTheSessionIsSavedAsR2000InWindows1250)
{
    // A drawing with no source file; saving it writes the R2000 and Windows-1250 header values
    // checked below.
    FreshDrawing();
    Make("0=LAYER 2=przedmiar 62=4 6=Continuous");
    Make("0=TEXT 8=przedmiar 10=0,0 40=1 \"1=\xC5\x81\xC4\x85"
         "czna\"");
    ASSERT_EQ(sdshost_save_dxf("dxf_saved.dxf", 0), SDS_OK) << sdshost_dxf_error();
    const std::string saved = ReadFile("dxf_saved.dxf");
    EXPECT_NE(saved.find("$ACADVER\n  1\nAC1015\n"), std::string::npos);
    EXPECT_NE(saved.find("$DWGCODEPAGE\n  3\nANSI_1250\n"), std::string::npos);
    EXPECT_NE(saved.find("\n\xA3\xB9"
                         "czna\n"),
              std::string::npos)
        << "written in Windows-1250";
    EXPECT_EQ(sdshost_save_dxf("dxf_saved.dxf", 0), SDS_ERROR) << "an existing file is not written over";
    ASSERT_EQ(sdshost_open_dxf("dxf_saved.dxf"), SDS_OK) << sdshost_dxf_error();
    Name last;
    ASSERT_EQ(sds_entlast(last), SDS_OK);
    EXPECT_EQ(EntGet(last).Text(1), L"\x0141\x0105"
                                    L"czna");
    EXPECT_EQ(EntGet(last).Text(8), L"przedmiar");
    List layer(sds_tblsearch(L"LAYER", L"przedmiar", 0));
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer.Short(62), 4);
}

TEST_F(DxfFileTest, FaultsOfTheFileAreRefusedWithTheirLineAndTheDrawingIsKept)
{
    struct Case
    {
        std::string text;
        std::string message;
    };
    const int endtab = PairIndex("0|ENDTAB");
    const int lineX = PairIndex("10|0", 1);
    const Case cases[] = {
        {PlanText(endtab), "dxf_bad.dxf line " + std::to_string(2 * endtab + 1) + ": table LAYER (line "},
        {PlanText(-1, PairIndex("70|2"), "7x"),
         "dxf_bad.dxf line " + std::to_string(2 * PairIndex("70|2") + 1) + ": a group code expected"},
        {PlanText(PairIndex("20|0", 1)),
         "dxf_bad.dxf line " + std::to_string(2 * lineX + 3) + ": group 20 (the Y of point 10) expected"},
        {PlanText().replace(PlanText().find("TEXT\n5\n21\n"), 10, "TEXT\n5\n20\n"),
         "dxf_bad.dxf line " + std::to_string(2 * PairIndex("0|TEXT") + 1) + ": handle 20 is used twice"},
        {PlanText().substr(0, PlanText().size() - 6),
         "dxf_bad.dxf line " + std::to_string(2 * kPlanPairs - 2) + ": the file ends without EOF"},
        {PlanText().substr(0, PlanText().find("ENTITIES") + 9) + "  0\n",
         "dxf_bad.dxf line " + std::to_string(2 * PairIndex("2|ENTITIES") + 3) + ": the file ends inside group 0"},
        {std::string("AC1032\0\0\0\0", 10), "dxf_bad.dxf line 1: a DWG drawing"},
    };
    // A good drawing is opened first so that each refused open can be shown to leave it in place.
    ASSERT_EQ(sdshost_open_dxf(WriteFile("dxf_plan.dxf", PlanText()).c_str()), SDS_OK);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        WriteFile("dxf_bad.dxf", c.text);
        EXPECT_EQ(sdshost_open_dxf("dxf_bad.dxf"), SDS_ERROR);
        EXPECT_NE(std::string(sdshost_dxf_error()).find(c.message), std::string::npos) << sdshost_dxf_error();
        // The first entity still has handle 20, so the failed open did not replace or change the
        // drawing.
        EXPECT_EQ(EntGet(FirstEntity()).Text(5), L"20") << "the open drawing stays";
    }
    // This file is never written, so the open fails before any parsing.
    EXPECT_EQ(sdshost_open_dxf("dxf_missing.dxf"), SDS_ERROR);
    EXPECT_NE(std::string(sdshost_dxf_error()).find("dxf_missing.dxf: cannot open the file"), std::string::npos);
}
