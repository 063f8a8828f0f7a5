// The formula and value texts of every object kind, with the scale factor
// and the factor apart from 1 so that a misplaced factor shows; the units;
// the group count taken from the drawing in one scan.
#include <gtest/gtest.h>

#include "MeasureTexts.h"
#include "PrecisionFormat.h"
#include "TakeoffCoreFixture.h"

namespace
{
// Each parameter type gets a one-letter name so the case tables below stay readable.
const int M = PARAM_TYPE_MEASURED;
const int H = PARAM_TYPE_HEIGHT;
const int U = PARAM_TYPE_USER;

// One row of the kind table: the record, the drawing's scale factor, the unit factor passed to
// both formatters, the precision text, the group count and the two expected texts. The rows show
// the rules. Formula lengths are multiplied by scale times factor. Heights are multiplied by
// factor only, and slope values are left as they are. The value text is the stored value times
// factor raised to the unit's power.
struct TextCase
{
    const char* what;
    CObjectRecord record;
    double scale;
    double factor;
    const char* precision;
    int count;
    const char* formula;
    const char* value;
};

// Builds a record of a counted kind with a stored formula. The formatters show that stored formula
// when the count passed is 0, that is, when the record belongs to no group.
CObjectRecord Counted(int kind, double value, std::initializer_list<CExtraParameterRecord> parameters,
                      const char* storedFormula = "")
{
    CObjectRecord r = ObjectOf(kind, value, parameters);
    r.SetMeasureFormula(storedFormula);
    return r;
}

// Rectangle scaled: sides 2 and 3 times scale 2 times factor 0.5 stay 2.00 and 3.00, and the
// stored 24 times 0.5 squared gives 6.00. Closed volume: -4 times 2 squared is -16, height 2 times
// 2 is 4, and the value is -64. A negative value wraps the formula in -( ) and zero counts as
// positive. A kind with no texts gives an empty formula and a single space. A precision text
// holding a format directive gives the same texts as "2".
TEST(MeasureTextTest, FormulaAndValueOfEveryKind)
{
    const TextCase cases[] = {
        {"rectangle", ObjectOf(10013, 6, {Param(M, 2), Param(M, 3)}), 1, 1, "2", 0, "2.00 * 3.00", "6.00m2"},
        {"rectangle minus", ObjectOf(10013, -6, {Param(M, 2), Param(M, 3)}), 1, 1, "2", 0, "-(2.00 * 3.00)", "-6.00m2"},
        {"rectangle zero counts as plus", ObjectOf(10013, 0, {Param(M, 2), Param(M, 3)}), 1, 1, "2", 0, "2.00 * 3.00",
         "0.00m2"},
        {"rectangle scaled", ObjectOf(10013, 24, {Param(M, 2), Param(M, 3)}), 2, 0.5, "2", 0, "2.00 * 3.00", "6.00m2"},
        {"triangle", ObjectOf(10014, 6, {Param(M, 3), Param(M, 4), Param(M, 5)}), 1, 1, "1", 0,
         "sqrt(p*(p-3.0)*(p-4.0)*(p-5.0)), gdzie p=(3.0+4.0+5.0)/2.0", "6.0m2"},
        {"triangle minus", ObjectOf(10014, -6, {Param(M, 3), Param(M, 4), Param(M, 5)}), 1, 1, "1", 0,
         "-(sqrt(p*(p-3.0)*(p-4.0)*(p-5.0))), gdzie p=(3.0+4.0+5.0)/2.0", "-6.0m2"},
        {"polyline", ObjectOf(10015, 8, {Param(M, 1.5), Param(M, 2.5)}), 2, 1, "2", 0, "3.00 + 5.00", "8.00m"},
        {"polyline minus, factor", ObjectOf(10015, -8, {Param(M, 1.5), Param(M, 2.5)}), 2, 2, "2", 0, "-(6.00 + 10.00)",
         "-16.00m"},
        {"segments", ObjectOf(10032, 3, {Param(M, 1), Param(M, 2)}), 1, 1, "0", 0, "1 + 2", "3m"},
        {"closed area", ObjectOf(10016, 4, {Param(M, 1)}), 3, 2, "2", 0, "16.00", "16.00m2"},
        {"closed area minus", ObjectOf(10016, -4, {}), 1, 1, "2", 0, "-4.00", "-4.00m2"},
        {"rectangle volume", ObjectOf(10027, 6, {Param(M, 2), Param(M, 3), Param(H, 1.5)}), 2, 2, "2", 0,
         "8.00 * 12.00 * 3.00", "72.00m3"},
        {"rectangle volume minus", ObjectOf(10027, -6, {Param(M, 2), Param(M, 3), Param(H, 1.5)}), 1, 1, "2", 0,
         "-(2.00 * 3.00 * 1.50)", "-9.00m3"},
        {"triangle volume", ObjectOf(10028, 6, {Param(M, 3), Param(M, 4), Param(M, 5), Param(H, 2)}), 1, 1, "1", 0,
         "sqrt(p*(p-3.0)*(p-4.0)*(p-5.0)) * 2.0, gdzie p=(3.0+4.0+5.0)/2.0", "12.0m3"},
        {"triangle volume minus", ObjectOf(10028, -6, {Param(M, 3), Param(M, 4), Param(M, 5), Param(H, 2)}), 1, 2, "1",
         0, "-(sqrt(p*(p-6.0)*(p-8.0)*(p-10.0)) * 4.0), gdzie p=(6.0+8.0+10.0)/2.0", "-96.0m3"},
        {"closed volume", ObjectOf(10030, -4, {Param(M, 7), Param(H, 2)}), 3, 2, "2", 0, "-16.00 * 4.00", "-64.00m3"},
        {"path surface", ObjectOf(10034, 3, {Param(M, 1), Param(M, 2), Param(H, 3)}), 1, 1, "2", 0,
         "(1.00 + 2.00) * 3.00", "9.00m2"},
        {"path surface minus", ObjectOf(10034, -3, {Param(M, 1), Param(M, 2), Param(H, 3)}), 2, 1, "2", 0,
         "-(2.00 + 4.00) * 3.00", "-9.00m2"},
        {"path surface, last height", ObjectOf(10034, 1, {Param(M, 1), Param(H, 3), Param(H, 5)}), 1, 1, "0", 0,
         "(1) * 5", "3m2"},
        {"trapezoid", ObjectOf(10035, 4, {Param(M, 4), Param(H, 1), Param(H, 3)}), 2, 1, "2", 0,
         "8.00*((1.00)+(3.00))/2.0", "8.00m2"},
        {"trapezoid minus", ObjectOf(10035, -4, {Param(M, 4), Param(H, 1), Param(H, 3)}), 1, 1, "2", 0,
         "-4.00*((1.00)+(3.00))/2.0", "-8.00m2"},
        {"rectangle slope", ObjectOf(10055, 6, {Param(M, 2), Param(M, 3), Param(U, 1.25)}), 2, 2, "2", 0,
         "8.00 * 12.00 * 1.25", "30.00m2"},
        {"triangle slope", ObjectOf(10056, -6, {Param(M, 3), Param(M, 4), Param(M, 5), Param(U, 1.5)}), 1, 2, "1", 0,
         "-(sqrt(p*(p-6.0)*(p-8.0)*(p-10.0)) * 1.5), gdzie p=(6.0+8.0+10.0)/2.0", "-36.0m2"},
        {"closed slope", ObjectOf(10057, 4, {Param(U, 1.5)}), 3, 2, "2", 0, "16.00 * 1.50", "24.00m2"},
        {"count of three", Counted(10031, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A")}), 1, 1, "2", 3, "1+1+1", "3szt."},
        {"count in no group", Counted(10031, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A")}, "1+1"), 1, 1, "2", 0, "1+1",
         "0szt."},
        {"line with height", Counted(10036, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A"), Param(H, 2.5)}), 2, 2, "2", 3,
         "5.00+5.00+5.00", "15.00m"},
        {"line with height, no group", Counted(10036, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A"), Param(H, 2.5)}, "2.5"), 1,
         1, "2", 0, "2.5", "0.00m"},
        {"other kind", ObjectOf(10013 + 1000, 6, {Param(M, 2)}), 1, 1, "2", 0, "", " "},
        {"hostile precision", ObjectOf(10013, 6, {Param(M, 2), Param(M, 3)}), 1, 1, "%n", 0, "2.00 * 3.00", "6.00m2"},
    };
    // Settings are fresh for each row, so only the scale factor differs from the defaults.
    for (const TextCase& c : cases)
    {
        MeasureTextSettings settings;
        settings.scaleFactor = c.scale;
        EXPECT_STREQ(c.formula, FormatMeasureFormula(c.record, c.factor, c.precision, settings, c.count)) << c.what;
        EXPECT_STREQ(c.value, FormatMeasureValueText(c.record, true, true, c.factor, c.precision, settings, c.count))
            << c.what;
    }
}

// The two flags choose the number and the unit; with neither, the text is a single space, never
// empty.
TEST(MeasureTextTest, ValueTextFlagsAndBaseUnit)
{
    const CObjectRecord rectangle = ObjectOf(10013, 6, {Param(M, 2), Param(M, 3)});
    MeasureTextSettings settings;
    EXPECT_STREQ("6.00", FormatMeasureValueText(rectangle, true, false, 1, "2", settings, 0));
    EXPECT_STREQ("m2", FormatMeasureValueText(rectangle, false, true, 1, "2", settings, 0));
    EXPECT_STREQ(" ", FormatMeasureValueText(rectangle, false, false, 1, "2", settings, 0));
    // the unit comes from the settings, never from the record
    CObjectRecord stored = rectangle;
    stored.SetUnit("km2");
    // On an area kind, "cm" comes out as cm2: the kind's power is appended to the settings' unit.
    settings.unit = "cm";
    EXPECT_STREQ("6.00cm2", FormatMeasureValueText(stored, true, true, 1, "2", settings, 0));
}

// Damaged records lack parameters their kind reads: no exception, and
// nothing to show for what is missing.
TEST(MeasureTextTest, RecordsMissingParametersGiveEmptyTexts)
{
    // Each case drops a parameter its kind reads. A formula that needs the missing parameter comes
    // out empty, except the path, whose sum of lengths is written before the missing height. A
    // value text that needs only the stored value keeps it; one that needs the missing height or
    // slope becomes a single space.
    const struct
    {
        const char* what;
        CObjectRecord record;
        const char* formula;
        const char* value;
    } cases[] = {
        {"rectangle with one side", ObjectOf(10013, 6, {Param(M, 2)}), "", "6.00m2"},
        {"triangle with two sides", ObjectOf(10014, 6, {Param(M, 3), Param(M, 4)}), "", "6.00m2"},
        {"volume without height", ObjectOf(10027, 6, {Param(M, 2), Param(M, 3)}), "", " "},
        {"triangle volume without height", ObjectOf(10028, 6, {Param(M, 3), Param(M, 4), Param(M, 5)}), "", " "},
        {"closed volume without height", ObjectOf(10030, 6, {Param(M, 3)}), "", " "},
        {"closed slope without slope", ObjectOf(10057, 6, {}), "", " "},
        {"path without height", ObjectOf(10034, 6, {Param(M, 3)}), "(3.00) * ", " "},
        {"trapezoid with one height", ObjectOf(10035, 6, {Param(M, 3), Param(H, 1)}), "", " "},
        {"line with height without height", Counted(10036, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A")}), "", " "},
        {"line with height, nothing", Counted(10036, 3, {}), "", " "},
    };
    for (const auto& c : cases)
    {
        const MeasureTextSettings settings;
        // A count of 2 is passed to every row, so the counted kinds fail on their parameters and
        // not on a missing group.
        EXPECT_NO_THROW({
            EXPECT_STREQ(c.formula, FormatMeasureFormula(c.record, 1, "2", settings, 2)) << c.what;
            EXPECT_STREQ(c.value, FormatMeasureValueText(c.record, true, true, 1, "2", settings, 2)) << c.what;
        }) << c.what;
    }
}

// A stored value near the largest double overflows once multiplied: the
// texts show the error text of a value that is no number, never "inf".
TEST(MeasureTextTest, ValuesThatOverflowShowTheErrorNeverInfinity)
{
    // The error text both formatters return for a result that is no finite number; its bytes are
    // compared as they stand.
    const char* const error = "B\xb3\xb9"
                              "d sk\xb3"
                              "adni!"; // in Windows-1250
    // The formatted text of 1e308 itself, expected wherever a formula prints the height or slope
    // unchanged.
    const CString huge = FormatWithPrecision(1e308, "2");
    // The parts that overflow decide each row. With factor 1 the formula only prints 1e308 and
    // stays a number, while the value multiplies it and overflows. With factor 10 the height
    // itself is scaled past the range, so both texts become the error. In the path row the lengths
    // overflow at scale 10, while the value, 3 times height 3, stays 9.00.
    const struct
    {
        const char* what;
        CObjectRecord record;
        double scale;
        double factor;
        CString formula;
        const char* value;
    } cases[] = {
        {"volume, height 1e308", ObjectOf(10027, 6, {Param(M, 2), Param(M, 3), Param(H, 1e308)}), 1, 1,
         "2.00 * 3.00 * " + huge, error},
        {"volume, height 1e308 in other units", ObjectOf(10027, 6, {Param(M, 2), Param(M, 3), Param(H, 1e308)}), 1, 10,
         error, error},
        {"closed volume, height 1e308", ObjectOf(10030, 4, {Param(M, 7), Param(H, 1e308)}), 1, 1, "4.00 * " + huge,
         error},
        {"closed area scaled past the range", ObjectOf(10016, 1e308, {}), 1, 2, error, error},
        {"path lengths scaled past the range", ObjectOf(10034, 3, {Param(M, 1e308), Param(H, 3)}), 10, 1, error,
         "9.00m2"},
        {"slope 1e308", ObjectOf(10055, 6, {Param(M, 2), Param(M, 3), Param(U, 1e308)}), 1, 1, "2.00 * 3.00 * " + huge,
         error},
        {"trapezoid heights 1e308", ObjectOf(10035, 4, {Param(M, 4), Param(H, 1e308), Param(H, 1e308)}), 1, 1,
         "4.00*((" + huge + ")+(" + huge + "))/2.0", error},
        {"line with height 1e308", Counted(10036, 3, {Param(PARAM_TYPE_NUMBER, 0, "2A"), Param(H, 1e308)}), 1, 1,
         huge + "+" + huge, error},
    };
    // Checks first that the expected formula texts themselves contain no infinity.
    ASSERT_EQ(huge.Find("inf"), -1);
    for (const auto& c : cases)
    {
        MeasureTextSettings settings;
        settings.scaleFactor = c.scale;
        const int count = 2;
        EXPECT_STREQ(c.formula, FormatMeasureFormula(c.record, c.factor, "2", settings, count)) << c.what;
        EXPECT_STREQ(c.value, FormatMeasureValueText(c.record, true, true, c.factor, "2", settings, count)) << c.what;
        // Without the unit, only the path row keeps a number. The check compares pointers with
        // error, which holds because every overflowing row names that same array.
        EXPECT_STREQ(c.value == error ? error : "9.00",
                     FormatMeasureValueText(c.record, true, false, c.factor, "2", settings, count))
            << c.what;
    }
    // without the value only the unit is shown, as always
    const CObjectRecord volume = ObjectOf(10027, 6, {Param(M, 2), Param(M, 3), Param(H, 1e308)});
    EXPECT_STREQ("m3", FormatMeasureValueText(volume, false, true, 1, "2", MeasureTextSettings(), 0));
}

// Unit texts are built from the base unit passed in plus the kind's power. The counted kind uses
// its own unit, and a kind the formatter does not know gets empty texts. The choice lists are
// newline-ended lines, except for the counted kind.
TEST(MeasureTextTest, UnitsChoicesAndSizes)
{
    const struct
    {
        int kind;
        const char* unit;
        const char* choices;
    } kinds[] = {
        {10015, "cm", "mm\ncm\ndm\nm\nkm\n"},
        {10032, "cm", "mm\ncm\ndm\nm\nkm\n"},
        {10036, "cm", "mm\ncm\ndm\nm\nkm\n"},
        {10013, "cm2", "mm2\ncm2\ndm2\nm2\nkm2\n"},
        {10035, "cm2", "mm2\ncm2\ndm2\nm2\nkm2\n"},
        {10057, "cm2", "mm2\ncm2\ndm2\nm2\nkm2\n"},
        {10027, "cm3", "mm3\ncm3\ndm3\nm3\nkm3\n"},
        {10030, "cm3", "mm3\ncm3\ndm3\nm3\nkm3\n"},
        {10031, "szt.", "szt."},
        {10099, "", ""},
    };
    for (const auto& k : kinds)
    {
        const CObjectRecord record = ObjectOf(k.kind, 1, {});
        EXPECT_STREQ(k.unit, GetObjectUnitOf(record, "cm")) << k.kind;
        EXPECT_STREQ(k.choices, GetObjectUnitChoicesOf(record)) << k.kind;
    }
    const struct
    {
        const char* unit;
        int size;
    } sizes[] = {{"mm", 1}, {"cm2", 10}, {"dm3", 100}, {"m", 1000}, {"km2", 1000000}, {"M", 1000}, {"", 1000}};
    // Only the letters count: cm2 gives 10 and dm3 gives 100 against mm at 1, and both "M" and an
    // empty text give 1000.
    for (const auto& s : sizes)
        EXPECT_EQ(s.size, GetUnitFactorOf(s.unit)) << s.unit;
}

// Rescaling by 2 multiplies the stored 6 by 4 for area kinds, and for volume kinds whose value
// text multiplies the stored value by a height. Length kinds get 2 times, giving 12. Counted kinds
// and kind 0 stay at 6.
TEST(MeasureTextTest, RescaleByWhatTheValueIs)
{
    const struct
    {
        int kind;
        double expected;
    } cases[] = {{10013, 24}, {10014, 24}, {10016, 24}, {10027, 24}, {10028, 24}, {10030, 24}, {10055, 24}, {10056, 24},
                 {10057, 24}, {10015, 12}, {10032, 12}, {10034, 12}, {10035, 12}, {10031, 6},  {10036, 6},  {0, 6}};
    for (const auto& c : cases)
    {
        CObjectRecord record = ObjectOf(c.kind, 6, {});
        RescaleObjectValueOf(2.0, record);
        EXPECT_DOUBLE_EQ(c.expected, record.GetValue()) << c.kind;
    }
}

// Runs against the fixture's drawing, so objects placed in a test are what CountNumberedObjects
// scans.
class NumberedTextTest : public TakeoffCoreTest
{
};

// Markers of one group share the number name; objects of other kinds,
// other groups and damaged records are not counted.
TEST_F(NumberedTextTest, GroupCountedFromTheDrawingInOneScan)
{
    // A counted object joins a group through a number-type parameter whose name is the group name.
    const CExtraParameterRecord number = Param(PARAM_TYPE_NUMBER, 0, "3F");
    for (int i = 0; i < 3; ++i)
        PlaceObject(Counted(10031, 3, {number}));
    PlaceObject(Counted(10036, 3, {number, Param(H, 2)}));
    PlaceObject(Counted(10031, 1, {Param(PARAM_TYPE_NUMBER, 0, "3f")})); // names compare exactly
    PlaceObject(ObjectOf(10013, 1, {Param(M, 0, "3F"), Param(M, 1)}));   // not a numbered kind
    PlaceObject(Counted(10031, 1, {Param(H, 2, "3F")}));                 // lost its number
    PlaceObject(Counted(10031, 1, {}));                                  // no parameters at all
    // A drawing text whose content is the group name; it is not an object record and must not add
    // to the count.
    hosttest::Make("0=TEXT 10=0,0 40=1 1=3F");

    // Four: the three counts and the line with height. Every other placed object differs in the
    // one way noted beside it.
    EXPECT_EQ(4, CountNumberedObjects("3F"));

    const CObjectRecord count = Counted(10031, 3, {number});
    MeasureTextSettings settings;
    // The transcript is cleared and tracing is turned on, so only the host calls made while
    // formatting are counted.
    sdshost_clear_transcript();
    sdshost_trace_calls(1);
    const CString formula = FormatMeasureFormula(count, 1.0, "2", settings, CountGroupOf(count));
    // Read before the value text is built, so it counts the scans made for one group count and one
    // formula.
    const size_t scans = HostCalls("sds_ssget");
    const CString value = FormatMeasureValueText(count, true, true, 1.0, "2", settings, CountGroupOf(count));
    sdshost_trace_calls(0);
    EXPECT_STREQ("1+1+1+1", formula);
    EXPECT_STREQ("4szt.", value);
    EXPECT_EQ(1u, scans);

    // A damaged count is in no group: no scan, the stored formula, 0 pieces.
    CObjectRecord damaged = Counted(10031, 3, {Param(H, 2, "3F")}, "1+1");
    sdshost_clear_transcript();
    sdshost_trace_calls(1);
    EXPECT_STREQ("1+1", FormatMeasureFormula(damaged, 1.0, "2", settings, CountGroupOf(damaged)));
    EXPECT_STREQ("0szt.", FormatMeasureValueText(damaged, true, true, 1.0, "2", settings, CountGroupOf(damaged)));
    sdshost_trace_calls(0);
    EXPECT_EQ(0u, HostCalls("sds_ssget"));
}

// With nothing placed, the scan finds no member and the count is 0.
TEST_F(NumberedTextTest, EmptyDrawingCountsNothing)
{
    EXPECT_EQ(0, CountNumberedObjects("3F"));
}
} // namespace
