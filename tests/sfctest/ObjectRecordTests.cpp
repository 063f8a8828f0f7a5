// The object record of a take-off object and its extra parameters: the stored
// form in an insert's extension dictionary, what older or damaged records read
// into, and writes that refuse to destroy what could not be read.
#include "ObjectRecord.h"
#include "TakeoffRecordFixture.h"

namespace
{
class ObjectRecordTest : public TakeoffRecordTest
{
};

// The description is "opis " plus the name, so every parameter stores six distinct items.
CExtraParameterRecord Parameter(int type, const char* name, const char* expression, double value, const char* unit)
{
    CExtraParameterRecord p;
    p.SetType(type);
    p.SetName(name);
    p.SetDescription(CString("opis ") + name);
    p.SetExpression(expression);
    p.SetValue(value);
    p.SetUnit(unit);
    return p;
}

// Fields left unset, the formula and two of the label handles, are stored as empty strings. The
// two type-10017 parameters follow the 14 head items.
CObjectRecord Rectangle()
{
    CObjectRecord r;
    r.SetType(10007);
    r.SetName("\x8C"
              "ciana p\xF3\xB3nocna"); // "Ściana północna"
    r.SetDescription("tynk");
    r.SetValue(-12.5);
    r.SetUnit("m2");
    r.SetListName("Parter");
    r.SetInsertHandle("2A0");
    r.SetNameLabelHandle("2A1");
    r.SetValueLabelHandle("2A4");
    r.SetBlockHandle("29F");
    r.SetKind(10013);
    r.m_extraParameters.push_back(Parameter(10017, "a", "2.50", 2.5, "m"));
    r.m_extraParameters.push_back(Parameter(10017, "b", "5.00", 5.0, "m"));
    return r;
}

void ExpectSameParameters(const CObjectRecord& expected, const CObjectRecord& actual)
{
    ASSERT_EQ(expected.m_extraParameters.size(), actual.m_extraParameters.size());
    for (size_t i = 0; i < expected.m_extraParameters.size(); ++i)
        EXPECT_TRUE(expected.m_extraParameters[i].IsEqual(actual.m_extraParameters[i])) << "parameter " << i;
}

// A complete 14-item head with value -3.0, unit "m", list "*" and kind 10015, reused by the read
// cases below.
const CSdsRecord kHead = Items({10007, "name", "desc", "formula", -3.0, "m", "*", "A", "B", "C", "D", "E", "F", 10015});
} // namespace

TEST_F(ObjectRecordTest, RoundTripsThroughTheInsertsExtensionDictionaryInTheStoredOrder)
{
    CSdsDictionary xdict = NewInsertDictionary();
    const CObjectRecord written = Rectangle();
    ASSERT_TRUE(written.WriteToDictionary(xdict));

    // the parameter's stored order is type, name, description, expression, value, unit
    EXPECT_EQ(Stored(xdict), "i:10007 s:\x8C"
                             "ciana p\xF3\xB3nocna s:tynk s: r:-12.5 s:m2 s:Parter s:2A0 s:2A1 s: s: "
                             "s:2A4 s:29F i:10013 "
                             "i:10017 s:a s:opis a s:2.50 r:2.5 s:m i:10017 s:b s:opis b s:5.00 r:5 s:m");

    CObjectRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(xdict));
    EXPECT_FALSE(read.IsReadIncomplete());
    EXPECT_TRUE(read.IsEqual(written));
    ExpectSameParameters(written, read);
}

TEST_F(ObjectRecordTest, EveryParameterTypeIsKeptAsStored)
{
    CObjectRecord written = Rectangle();
    written.m_extraParameters.push_back(Parameter(10029, "Wysoko\x9C\xE6", "1.50", 1.5, "m"));
    // A parameter of an unknown type with empty texts must survive the round trip as well.
    written.m_extraParameters.push_back(Parameter(12345, "?", "", 0.0, ""));
    CSdsRecord items;
    written.WriteTo(items);
    // 14 head items plus six items for each of the four parameters.
    EXPECT_EQ(items.m_entries.size(), 14u + 4 * 6);

    CObjectRecord read;
    // ReadFrom returns the number of items it consumed (38 here), or -1 when the head cannot be
    // read.
    EXPECT_EQ(read.ReadFrom(items), 38);
    ExpectSameParameters(written, read);
}

TEST_F(ObjectRecordTest, OlderAndDamagedRecordsReadAsFarAsTheyGo)
{
    struct Case
    {
        const char* what;
        CSdsRecord items;
        int result;
        const char* name;
        double value;
        const char* unit;
        const char* list;
        int kind;
        size_t parameters;
        bool incomplete;
    };
    // Fields the read never reaches keep an empty record's defaults: name "", value 0, unit "m2",
    // list "*", kind 0 and type 1. A partial parameter or a stray item after whole parameters
    // stops the read at 20 items, keeps one parameter and marks the read incomplete.
    const Case cases[] = {
        {"no parameters", kHead, 14, "name", -3.0, "m", "*", 10015, 0, false},
        {"one parameter", Concat(kHead, Items({10017, "a", "", "1", 1.0, "m"})), 20, "name", -3.0, "m", "*", 10015, 1,
         false},
        {"item 4 a string", Items({10007, "name", "desc", "formula", "12.5", "m", "L", "A"}), -1, "name", 0.0, "m2",
         "*", 0, 0, true},
        {"ends after item 10", Items({10007, "name", "desc", "formula", -3.0, "m", "L", "A", "B", "C", "D"}), -1,
         "name", -3.0, "m", "L", 0, 0, true},
        {"last parameter without its unit",
         Concat(kHead, Items({10017, "a", "", "1", 1.0, "m", 10017, "b", "", "2", 2.0})), 20, "name", -3.0, "m", "*",
         10015, 1, true},
        {"a text after the parameters", Concat(kHead, Items({10017, "a", "", "1", 1.0, "m", "extra"})), 20, "name",
         -3.0, "m", "*", 10015, 1, true},
        {"another record type", Items({10005, "name", 10018}), -1, "", 0.0, "m2", "*", 0, 0, true},
        {"no items", Items({}), -1, "", 0.0, "m2", "*", 0, 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CObjectRecord read;
        EXPECT_EQ(read.ReadFrom(c.items), c.result);
        EXPECT_STREQ(read.GetName(), c.name);
        EXPECT_EQ(read.GetValue(), c.value);
        EXPECT_STREQ(read.GetUnit(), c.unit);
        EXPECT_STREQ(read.GetListName(), c.list);
        EXPECT_EQ(read.GetKind(), c.kind);
        EXPECT_EQ(read.m_extraParameters.size(), c.parameters);
        EXPECT_EQ(read.IsReadIncomplete(), c.incomplete);
        // The type stays at its default of 1 only in the failed cases where no name was read;
        // every other case read 10007.
        EXPECT_EQ(read.GetType(), c.result == -1 && c.name[0] == '\0' ? 1 : 10007);
    }
}

TEST_F(ObjectRecordTest, ADamagedStoredRecordIsNeverWrittenOver)
{
    CSdsDictionary xdict = NewInsertDictionary();
    // a mistyped value in the middle, with parameters after it
    Store(Items({10007, "name", "desc", "",    "12.5", "m2", "*", "A", "",  "",
                 "",    "",     "B",    10013, 10017,  "a",  "",  "1", 1.0, "m"}),
          xdict);
    const std::string before = Stored(xdict);

    CObjectRecord read;
    EXPECT_FALSE(read.ReadFromDictionary(xdict));
    EXPECT_TRUE(read.IsReadIncomplete());
    EXPECT_STREQ(read.GetName(), "name");
    read.SetName("changed");
    // Writing over an incompletely read record is refused every time, but the message is shown
    // only once.
    EXPECT_FALSE(read.WriteToDictionary(xdict));
    EXPECT_FALSE(read.WriteToDictionary(xdict));
    EXPECT_EQ(MessageCount(), 1u) << "told once: " << hosttest::Transcript();

    // a record that never read anything is refused over it too
    EXPECT_FALSE(Rectangle().WriteToDictionary(xdict));
    EXPECT_EQ(Stored(xdict), before);
}

TEST_F(ObjectRecordTest, AReadableRecordIsReplacedWhole)
{
    CSdsDictionary xdict = NewInsertDictionary();
    ASSERT_TRUE(Rectangle().WriteToDictionary(xdict));

    CObjectRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(xdict));
    read.SetValue(4.0);
    read.m_extraParameters.pop_back();
    // A fully read record is replaced as a whole: the dropped parameter disappears from storage,
    // and no message is shown.
    ASSERT_TRUE(read.WriteToDictionary(xdict));

    CObjectRecord again;
    ASSERT_TRUE(again.ReadFromDictionary(xdict));
    EXPECT_EQ(again.GetValue(), 4.0);
    EXPECT_EQ(again.m_extraParameters.size(), 1u);
    EXPECT_EQ(MessageCount(), 0u);
}

TEST_F(ObjectRecordTest, ARecordOfNoTypeIsNotStored)
{
    // a creator that forgot the type would store an object no reader finds
    CSdsDictionary xdict = NewInsertDictionary();
    CObjectRecord untyped;
    // A default record has type 1, which the write refuses. Nothing is stored under the key, and
    // one message is shown.
    EXPECT_EQ(untyped.GetType(), 1);
    EXPECT_FALSE(untyped.WriteToDictionary(xdict));
    EXPECT_FALSE(xdict.Contains(TAKEOFF_RECORD_KEY));
    EXPECT_EQ(MessageCount(), 1u);
}

TEST(ExtraParameterRecord, EqualityTakesCaseAndExactValues)
{
    const CExtraParameterRecord a = Parameter(10022, "x", "1+1", 2.0, "m2");
    CExtraParameterRecord b = a;
    EXPECT_TRUE(a.IsEqual(b));
    // Units are compared case by case, so "M2" differs from "m2".
    b.SetUnit("M2");
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    // A difference of 1e-15 already makes the parameters unequal, because values are compared
    // exactly.
    b.SetValue(2.0 + 1e-15);
    EXPECT_FALSE(a.IsEqual(b));
    // A default-constructed parameter has type 10022.
    EXPECT_EQ(CExtraParameterRecord().GetType(), 10022);
}
