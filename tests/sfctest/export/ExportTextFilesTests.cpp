// The .zpr and .ath forms of an export (and the XML one's numbers): golden
// files written with a fixed clock, which rows, columns and extra data each
// takes, and texts that must not split a line or add a field.
#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <limits>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "ExportAth.h"
#include "ExportFileFixture.h"
#include "ExportFileText.h"
#include "ExportZpr.h"

#ifndef EXPORT_GOLDEN_DIR
#error "EXPORT_GOLDEN_DIR names the folder of the golden files"
#endif

namespace
{
// The file is read in binary mode, so its CR LF bytes arrive unchanged. A missing file gives an
// empty string, and the golden test refuses that before it compares anything.
std::string ReadGolden(const char* name)
{
    std::ifstream in(std::string(EXPORT_GOLDEN_DIR) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file's lines without their CR LF; fails when a line ends otherwise.
std::vector<std::string> Lines(const CString& file)
{
    std::vector<std::string> lines;
    const std::string& text = file.str();
    size_t start = 0;
    while (start < text.size())
    {
        // Every line must end in CR LF. For example "a\r\nb\r\n" gives {"a", "b"}; text left after
        // the last CR LF fails the test and is dropped, and a lone CR or LF inside a line fails it
        // too.
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
        {
            ADD_FAILURE() << "no CR LF after: " << text.substr(start);
            break;
        }
        const std::string line = text.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a bare line break in: " << line;
        lines.push_back(line);
        // Step past both bytes of the CR LF.
        start = end + 2;
    }
    return lines;
}

// Both builders get the fixed clock, so a build gives the same bytes on every run. The default
// scale of 2.5 is the one the full golden .zpr and the locale test expect as "$wsp=2.5000000000".
CString Zpr(const ExportTable& rows, const ExportXmlSettings& settings, double scale = 2.5)
{
    return BuildExportZpr(rows, settings, scale, FixedExportTime());
}

CString Ath(const ExportTable& rows, const ExportXmlSettings& settings)
{
    return BuildExportAth(rows, settings, kExportProduct, FixedExportTime());
}

// The .zpr lines between the eight header lines and "$wsp=".
std::vector<std::string> ZprBody(const CString& file)
{
    std::vector<std::string> lines = Lines(file);
    std::vector<std::string> body;
    for (size_t i = 8; i < lines.size() && lines[i].compare(0, 5, "$wsp=") != 0; ++i)
        body.push_back(lines[i]);
    return body;
}

// Per position block of an .ath file: its lines after "[POZYCJA]", joined by " / ".
std::vector<std::string> AthBlocks(const CString& file)
{
    std::vector<std::string> lines = Lines(file);
    std::vector<std::string> blocks;
    // Scanning starts after the 47 header lines, which is the line count of an empty export's
    // .ath. Lines before the first "[POZYCJA]" and empty lines are dropped, so a block reads like
    // "id=1 / na=a;d / ...".
    for (size_t i = 47; i < lines.size(); ++i)
    {
        if (lines[i] == "[POZYCJA]")
            blocks.emplace_back();
        else if (!blocks.empty() && !lines[i].empty())
            blocks.back() += (blocks.back().empty() ? "" : " / ") + lines[i];
    }
    return blocks;
}

TEST(ExportTextFiles, GoldenFilesMatchByteForByte)
{
    // "off" drops extra objects and comments, and both rows of "nothing" are unticked, so the
    // empty goldens hold only the parts every file has.
    ExportXmlSettings off;
    off.extraObjects = false;
    off.comments = false;
    ExportTable nothing({{true, false, {"a", "b", "c", "d", "e"}, "1"}, {false, false, {"p", "", "", "", ""}, "1.1"}});
    const struct
    {
        const char* golden;
        CString built;
    } cases[] = {
        {"full.zpr", Zpr(FullExportTable(), FullExportSettings())},
        {"full.ath", Ath(FullExportTable(), FullExportSettings())},
        {"empty.zpr", Zpr(nothing, off, 1.0)},
        {"empty.ath", Ath(nothing, off)},
    };
    for (const auto& c : cases)
    {
        const std::string golden = ReadGolden(c.golden);
        ASSERT_FALSE(golden.empty()) << c.golden;
        // The whole text is compared, so any differing byte fails, line ends included; the
        // golden's name tags the failure.
        EXPECT_EQ(c.built.str(), golden) << c.golden;
    }
    // These sizes are the fixed frame that ZprBody, AthBlocks and the scale test index into: 47
    // .ath lines and 13 .zpr lines with no row, extra object or comment written.
    EXPECT_EQ(Lines(Ath(nothing, off)).size(), 47u);
    EXPECT_EQ(Lines(Zpr(nothing, off)).size(), 13u);
}

struct RuleCase
{
    const char* what;
    // Edits the base table and settings of one case before both forms are built.
    std::function<void(ExportTable&, ExportXmlSettings&)> change;
    std::vector<std::string> zpr; // the .zpr lines between the header and "$wsp="
    std::vector<std::string> ath; // the position blocks' id, na, op, nu, ob and jm lines
};

// Block lines of interest: id, na, op, nu, ob, jm.
std::vector<std::string> AthKeys(const CString& file)
{
    std::vector<std::string> out;
    for (const std::string& block : AthBlocks(file))
    {
        std::string keys;
        std::string line;
        // Splits a block back into its lines at each " / ". When no separator is left, the last
        // piece runs to the end and at becomes npos, which ends the loop.
        for (size_t at = 0; at != std::string::npos;)
        {
            const size_t next = block.find(" / ", at);
            line = block.substr(at, next == std::string::npos ? std::string::npos : next - at);
            at = next == std::string::npos ? next : next + 3;
            const std::string key = line.substr(0, 3);
            // Only these six keys are kept, joined by spaces, for example "id=1 na=a;d op=... nu=1
            // ob=6.00 jm=m2\t000".
            if (key == "id=" || key == "na=" || key == "op=" || key == "nu=" || key == "ob=" || key == "jm=")
                keys += (keys.empty() ? "" : " ") + line;
        }
        out.push_back(keys);
    }
    return out;
}

TEST(ExportTextFiles, RowsColumnsAndExtraDataFollowTheRecord)
{
    const std::string item = "op=0\t0\t0\t0\t0\t0", child = "op=0\t0\t1\t0\t0\t0";
    // Expected shapes: a .zpr item is "|name|description|formula|value|||unit" and a child is
    // "?name|description|formula|value|unit". In .ath, na= joins name and description with ';',
    // nu= carries the heading, and jm= is the unit plus "\t000", or "-" with no suffix when the
    // unit box is unticked or the unit is empty.
    const RuleCase cases[] = {
        {"two items and a child",
         [](ExportTable&, ExportXmlSettings&) {},
         {"|a|d|2*3|6.00|||m2", "?p|pd|1|1.00|m", "|b||3|3.00|||szt."},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=p;pd " + child + " nu=1.1 ob=1.00 jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000"}},
        {"description hidden by the record",
         [](ExportTable&, ExportXmlSettings& s) { s.hideColumn[1] = true; },
         {"|a||2*3|6.00|||m2", "?p||1|1.00|m", "|b||3|3.00|||szt."},
         {"id=1 na=a; " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=p; " + child + " nu=1.1 ob=1.00 jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000"}},
        {"unit heading box unticked",
         [](ExportTable& t, ExportXmlSettings&) { t.m_columns[4] = false; },
         {"|a|d|2*3|6.00|||", "?p|pd|1|1.00|", "|b||3|3.00|||"},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=-", "id=2 na=p;pd " + child + " nu=1.1 ob=1.00 jm=-",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=-"}},
        {"value hidden, formula unticked",
         [](ExportTable& t, ExportXmlSettings& s) {
             // Hiding column 3 empties the value and unticking column 2 empties the formula, in
             // both forms; the .ath still writes "ob=" with nothing after it.
             s.hideColumn[3] = true;
             t.m_columns[2] = false;
         },
         {"|a|d|||||m2", "?p|pd|||m", "|b||||||szt."},
         {"id=1 na=a;d " + item + " nu=1 ob= jm=m2\t000", "id=2 na=p;pd " + child + " nu=1.1 ob= jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob= jm=szt.\t000"}},
        {"no extra parameters",
         [](ExportTable&, ExportXmlSettings& s) { s.extraParameters = false; },
         {"|a|d|2*3|6.00|||m2", "|b||3|3.00|||szt."},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000"}},
        {"the first item unticked, its child ticked",
         [](ExportTable& t, ExportXmlSettings&) {
             // With the first item unticked and its child ticked, the child is still written and
             // the item is not. ids count again from 1, while nu= keeps each row's heading.
             t = ExportTable({{true, false, {"a", "d", "2*3", "6.00", "m2"}, "1"},
                              {false, true, {"p", "pd", "1", "1.00", "m"}, "1.1"},
                              {true, true, {"b", "", "3", "3.00", "szt."}, "2"}});
         },
         {"?p|pd|1|1.00|m", "|b||3|3.00|||szt."},
         {"id=1 na=p;pd " + child + " nu=1.1 ob=1.00 jm=m\t000", "id=2 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000"}},
        {"extra objects: user type only, numbered on, precision 1",
         [](ExportTable&, ExportXmlSettings& s) {
             // Precision 1 rounds only extra-object values, 7.26 to "7.3" and 2.0 to "2.0"; grid
             // texts such as "6.00" pass unchanged. The 10025 entry is expected nowhere, and the
             // two written ones take nu=3 and nu=4 after the last item heading "2".
             s.precision = "1";
             s.drawingExtraObjects = {{10022, "T", "km", "3+4", 7.26, "kurs"},
                                      {10025, "h", "", "", 1.0, "m"},
                                      {10022, "U", "", "", 2.0, ""}};
         },
         {"|a|d|2*3|6.00|||m2", "?p|pd|1|1.00|m", "|b||3|3.00|||szt.", "|T|km|3+4|7.3|||kurs", "|U|||2.0|||"},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=p;pd " + child + " nu=1.1 ob=1.00 jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000", "id=4 na=T;km " + item + " nu=3 ob=7.3 jm=kurs\t000",
          "id=5 na=U; " + item + " nu=4 ob=2.0 jm=-"}},
        {"precision 0 and comments",
         [](ExportTable&, ExportXmlSettings& s) {
             // Precision 0 turns 7.6 into "8". Each comment line becomes a .zpr line starting with
             // a backslash, the empty one a bare backslash; comments open no .ath position block.
             s.precision = "0";
             s.drawingExtraObjects = {{10022, "T", "", "", 7.6, "m"}};
             s.commentLines = {"one", ""};
             s.comments = true;
         },
         {"|a|d|2*3|6.00|||m2", "?p|pd|1|1.00|m", "|b||3|3.00|||szt.", "|T|||8|||m", "\\one", "\\"},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=p;pd " + child + " nu=1.1 ob=1.00 jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000", "id=4 na=T; " + item + " nu=3 ob=8 jm=m\t000"}},
        {"extra objects and comments switched off",
         [](ExportTable&, ExportXmlSettings& s) {
             // With both switches off, the extra object and comment set here are expected in
             // neither form.
             s.drawingExtraObjects = {{10022, "T", "", "", 7.6, "m"}};
             s.commentLines = {"one"};
             s.extraObjects = false;
             s.comments = false;
         },
         {"|a|d|2*3|6.00|||m2", "?p|pd|1|1.00|m", "|b||3|3.00|||szt."},
         {"id=1 na=a;d " + item + " nu=1 ob=6.00 jm=m2\t000", "id=2 na=p;pd " + child + " nu=1.1 ob=1.00 jm=m\t000",
          "id=3 na=b; " + item + " nu=2 ob=3.00 jm=szt.\t000"}},
    };
    for (const RuleCase& c : cases)
    {
        // The base table is made again for each case, because a case may edit or replace it.
        // Comments start off here, so only the case that turns them on sees comment lines.
        ExportTable rows({{true, true, {"a", "d", "2*3", "6.00", "m2"}, "1"},
                          {false, true, {"p", "pd", "1", "1.00", "m"}, "1.1"},
                          {true, true, {"b", "", "3", "3.00", "szt."}, "2"}});
        ExportXmlSettings settings;
        settings.comments = false;
        c.change(rows, settings);
        // Each case checks .zpr and .ath from the same table and settings, so a rule must hold in
        // both forms.
        EXPECT_EQ(ZprBody(Zpr(rows, settings)), c.zpr) << c.what;
        EXPECT_EQ(AthKeys(Ath(rows, settings)), c.ath) << c.what;
    }
}

TEST(ExportTextFiles, ZprScaleAndPrecisionLines)
{
    const struct
    {
        double scale;
        const char* precision;
        const char* wsp;
        const char* dok;
    } cases[] = {
        {2.5, "2", "$wsp=2.5000000000", "$dok=2"},
        {1.0, "0", "$wsp=1.0000000000", "$dok=0"},
        {1.0 / 3.0, "5", "$wsp=0.3333333333", "$dok=5"},
        // A stored precision that is no number of decimals stands for 2; a
        // scaling segment of no length does not scale.
        {std::numeric_limits<double>::infinity(), "2f%s\r\n|x", "$wsp=1.0000000000", "$dok=2"},
        {std::numeric_limits<double>::quiet_NaN(), "", "$wsp=1.0000000000", "$dok=2"},
    };
    // With no rows the .zpr keeps its 13 fixed lines: the scale line at index 8 and the precision
    // line at index 9. The scale takes ten decimals, so 1/3 gives "0.3333333333".
    ExportTable rows({});
    for (const auto& c : cases)
    {
        ExportXmlSettings settings;
        settings.precision = c.precision;
        const std::vector<std::string> lines = Lines(Zpr(rows, settings, c.scale));
        ASSERT_EQ(lines.size(), 13u) << c.precision;
        EXPECT_EQ(lines[8], c.wsp);
        EXPECT_EQ(lines[9], c.dok);
    }
}

TEST(ExportTextFiles, TextsCannotSplitALineOrAddAField)
{
    // Each text carries a separator of the forms: a bar, CR LF, a lone CR, a lone LF, a tab, or a
    // line that would start a new .ath block.
    const char* const texts[] = {"a|b", "a\r\nb", "a\rb", "a\nb", "a\tb", "|\r\n\t|", "[POZYCJA]\r\nid=9"};
    for (const char* text : texts)
    {
        ExportTable rows(
            {{true, true, {text, text, text, text, text}, "1"}, {false, true, {text, text, text, text, text}, "1.1"}});
        ExportXmlSettings settings;
        settings.drawingExtraObjects = {{10022, text, text, text, 1.0, text}};
        settings.commentLines = {text};

        const std::vector<std::string> zpr = ZprBody(Zpr(rows, settings));
        ASSERT_EQ(zpr.size(), 4u) << text;
        // Bar counts follow the rule-case shapes: an item line has 7 bars, a child 4 and an extra
        // object 7, so any extra bar means a text added a field.
        const size_t bars[] = {7, 4, 7};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<size_t>(std::count(zpr[i].begin(), zpr[i].end(), '|')), bars[i]) << zpr[i];
        // The comment line starts with a backslash and must hold no CR, LF or tab.
        EXPECT_EQ(zpr[3][0], '\\');
        EXPECT_EQ(zpr[3].find_first_of("\r\n\t"), std::string::npos);

        const CString ath = Ath(rows, settings);
        const std::vector<std::string> lines = Lines(ath);
        // Header, two grid blocks with their empty line, one extra-object block.
        EXPECT_EQ(lines.size(), 47u + 14 + 14 + 13) << text;
        // Three blocks prove that the "[POZYCJA]" inside a text did not open a fourth.
        EXPECT_EQ(AthBlocks(ath).size(), 3u) << text;
    }
}

TEST(ExportTextFiles, NumbersTakeAPointInAnyLocale)
{
    // The user's locale may use a comma; the files never do.
    const char* const locales[] = {"pl_PL.UTF-8", "pl_PL.utf8", "Polish_Poland.1250", "Polish"};
    const char* chosen = nullptr;
    // Locale names differ between systems, so the first name the C library accepts is kept.
    for (const char* name : locales)
        if (std::setlocale(LC_NUMERIC, name))
        {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no Polish locale here";
    char probe[16];
    // Under the chosen locale this must print "1,5". That proves the locale really changes the
    // separator, so the checks below test something.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    const std::string separator = probe;
    ExportXmlSettings settings;
    settings.drawingExtraObjects = {{10022, "T", "", "", 7.25, ""}};
    ExportTable rows({});
    const CString zpr = Zpr(rows, settings);
    const CString ath = Ath(rows, settings);
    const CString xml = BuildExportXml(rows, settings);
    const CString number = FormatExportNumber(1234.5, 3);
    // The default locale comes back right after building and before any expectation, so the rest
    // of the run never sees the Polish separator.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(separator, "1,5") << chosen << ": the locale's own separator";
    // With the default precision, 7.25 is expected as "7.25". The extra object's line directly
    // precedes the scale line, since no comment lines are set.
    EXPECT_NE(zpr.Find("|T|||7.25|||\r\n$wsp=2.5000000000\r\n"), -1) << zpr.GetString();
    EXPECT_NE(ath.Find("ob=7.25\r\n"), -1);
    EXPECT_NE(xml.Find("<MeasureValue value=\"7.25\"/>"), -1) << xml.GetString();
    // No grouping and a point: 1234.5 with three digits gives "1234.500".
    EXPECT_STREQ(number.GetString(), "1234.500");
}
// An extra object of the notebook whose measure is out of range is in neither
// text form nor the XML one; the others keep their order and the numbers that
// follow the items, and the export counts the ones left out when it writes
// extra objects at all.
TEST(ExportTextFiles, ExtraObjectsOutOfRangeAreInNoForm)
{
    ExportXmlSettings settings = OutOfRangeExtraObjectSettings();
    // The huge value is formatted by the same function, so the expectation does not rest on how
    // 1e300 is written.
    const CString huge = FormatExportNumber(1e300, 1);
    ExportTable rows({{true, true, {"a", "", "2", "2.00", "m"}, "1"}});

    // Of the fixture's extra objects, only Transport, Huge and Typed are expected, in that order,
    // after the one item.
    EXPECT_EQ(ZprBody(Zpr(rows, settings)),
              (std::vector<std::string>{"|a||2|2.00|||m", "|Transport||3+4|7.0|||kurs",
                                        "|Huge|||" + huge.str() + "|||m", "|Typed||2*x|3.0|||m"}));
    const CString ath = Ath(rows, settings);
    const std::vector<std::string> positions = AthKeys(ath);
    const char* const kept[] = {"a", "Transport", "Huge", "Typed"};
    ASSERT_EQ(positions.size(), 4u) << ath.GetString();
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const std::string number = std::to_string(i + 1);
        // rfind(..., 0) == 0 checks the prefix. Both id= and nu= must equal i + 1, so the extra
        // objects are numbered on from the item's "1".
        EXPECT_EQ(positions[i].rfind("id=" + number + " na=" + kept[i] + ";", 0), 0u) << positions[i];
        EXPECT_NE(positions[i].find(" nu=" + number + " "), std::string::npos) << "numbered on: " << positions[i];
    }

    const CString xml = BuildExportXml(rows, settings);
    std::vector<std::string> forms = {Zpr(rows, settings).str(), ath.str(), xml.str()};
    // "nan=" is a key of the .ath header, not a number
    const std::regex number(R"(\b(inf|nan)\b(?!=))", std::regex::icase);
    for (const std::string& form : forms)
    {
        for (const char* gone : {"Infinite", "Below", "NoNumber", "Power", "Digits"})
            EXPECT_EQ(form.find(gone), std::string::npos) << gone << " in\n" << form;
        EXPECT_FALSE(std::regex_search(form, number)) << form;
    }
    EXPECT_NE(xml.Find("<Name value=\"Typed\"/>"), -1) << xml.GetString();

    // Five are left out, matching the five names checked as gone above; with extra objects off,
    // the count is 0.
    EXPECT_EQ(CountExtraObjectsOutOfRange(settings), 5);
    settings.extraObjects = false;
    EXPECT_EQ(CountExtraObjectsOutOfRange(settings), 0) << "no extra object is written, none is left out";
}
} // namespace
