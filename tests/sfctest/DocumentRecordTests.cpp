// The drawing's document record: its stored form in the named-object
// dictionary, what older and damaged records read into, and writes that never
// replace a stored record that did not read completely; and what a change of
// a stored record keeps to put it back, and the walk over stored records.
#include <algorithm>
#include <functional>

#include "DocumentRecord.h"
#include "SdsBlockInst.h"
#include "TakeoffRecordFixture.h"

namespace
{
class DocumentRecordTest : public TakeoffRecordTest
{
};

const char kDefaultItems[] = "i:10022 r:1 r:1 s:Standard s:* s: i:10039 i:10040 s:2 b:1 b:1 b:1 b:0 b:0 b:0 b:0 b:0";

CExtraParameterRecord ExtraObject(const char* name, double value)
{
    CExtraParameterRecord p;
    p.SetName(name);
    p.SetDescription("opis");
    p.SetExpression("2*3");
    p.SetValue(value);
    p.SetUnit("szt.");
    return p;
}

CLayerRecord Layer(int kind, int sign, int pair, const char* handle)
{
    CLayerRecord l;
    l.SetKind(kind);
    l.SetSign(sign);
    l.SetPairNumber(pair);
    l.SetName(handle);
    return l;
}

GradientRateEntry Rate(double coefficient, int kind, const char* name, const char* parent)
{
    GradientRateEntry r;
    r.coefficient = coefficient;
    r.kind = kind;
    r.name = name;
    r.parent = parent;
    return r;
}

CDocumentRecord FullRecord()
{
    CDocumentRecord d;
    d.SetMeasuredLength(2.0);
    d.SetRealLength(5.0);
    d.SetTextStyle("Opisy");
    d.SetCurrentList("Parter");
    d.SetExportType(EXPORT_TYPE_ATH);
    d.SetGroupingType(GROUPING_BY_NAME);
    d.SetExportPrecision("3");
    d.SetExportComments(false);
    d.SetHideUnitColumn(true);
    d.m_listNames = {"Parter", "Pi\xEAtro"}; // "Piętro"
    d.m_layers = {Layer(10009, 10011, 0, "1F"), Layer(10009, 10012, 0, "20")};
    d.m_extraObjects = {ExtraObject("drzwi", 6.0)};
    d.m_comments = {"pierwsza", "druga"};
    d.m_rates = {Rate(0.0, RATE_NODE_ROOT, "Dachy", ""), Rate(0.0, RATE_NODE_GROUP, "Strome", "Dachy"),
                 Rate(1.414, RATE_NODE_RATE, "45\xB0", "Strome")};
    return d;
}

void ExpectSameLists(const CDocumentRecord& expected, const CDocumentRecord& actual)
{
    EXPECT_EQ(expected.m_listNames, actual.m_listNames);
    ASSERT_EQ(expected.m_layers.size(), actual.m_layers.size());
    for (size_t i = 0; i < expected.m_layers.size(); ++i)
        EXPECT_TRUE(expected.m_layers[i].IsEqual(actual.m_layers[i])) << "layer " << i;
    ASSERT_EQ(expected.m_extraObjects.size(), actual.m_extraObjects.size());
    for (size_t i = 0; i < expected.m_extraObjects.size(); ++i)
        EXPECT_TRUE(expected.m_extraObjects[i].IsEqual(actual.m_extraObjects[i])) << "extra object " << i;
    EXPECT_EQ(expected.m_comments, actual.m_comments);
    ASSERT_EQ(expected.m_rates.size(), actual.m_rates.size());
    for (size_t i = 0; i < expected.m_rates.size(); ++i)
    {
        EXPECT_EQ(expected.m_rates[i].coefficient, actual.m_rates[i].coefficient) << "rate " << i;
        EXPECT_EQ(expected.m_rates[i].kind, actual.m_rates[i].kind) << "rate " << i;
        EXPECT_EQ(expected.m_rates[i].name, actual.m_rates[i].name) << "rate " << i;
        EXPECT_EQ(expected.m_rates[i].parent, actual.m_rates[i].parent) << "rate " << i;
    }
}

size_t ListSizes(const CDocumentRecord& d)
{
    return d.m_listNames.size() + d.m_layers.size() + d.m_extraObjects.size() + d.m_comments.size() + d.m_rates.size();
}

const CSdsRecord kScalars = Items(
    {10022, 2.0, 5.0, "Opisy", "Parter", "", 10048, 10041, "3", true, true, false, false, false, false, false, true});
} // namespace

TEST_F(DocumentRecordTest, ADefaultRecordIsTwentyItemsEndingInThreeMarkers)
{
    ASSERT_TRUE(CDocumentRecord().WriteToDrawing());
    EXPECT_EQ(Stored(nod), std::string(kDefaultItems) + " i:10050 i:10050 i:10050");

    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, nod));
    CDocumentRecord read;
    read.SetTextStyle("changed");
    EXPECT_EQ(read.ReadFrom(stored), 19);
    EXPECT_TRUE(read.IsEqual(CDocumentRecord()));
    EXPECT_EQ(ListSizes(read), 0u);
    EXPECT_FALSE(read.IsReadIncomplete());
}

TEST_F(DocumentRecordTest, EveryListRoundTripsInOrderThroughTheDrawing)
{
    const CDocumentRecord written = FullRecord();
    ASSERT_TRUE(written.WriteToDrawing());
    EXPECT_EQ(Stored(nod), Describe(kScalars) + " s:Parter s:Pi\xEAtro"
                                                " i:10009 i:10011 i:0 s:1F i:10009 i:10012 i:0 s:20"
                                                " i:10022 s:drzwi s:opis s:2*3 r:6 s:szt."
                                                " i:10050 i:10051 s:pierwsza s:druga"
                                                " i:10050 i:10052 r:0 i:10047 s:Dachy s: r:0 i:10045 s:Strome s:Dachy"
                                                " r:1.414 i:10046 s:45\xB0 s:Strome i:10050");

    CDocumentRecord read;
    ASSERT_TRUE(read.ReadFromDrawing());
    EXPECT_TRUE(read.IsEqual(written));
    ExpectSameLists(written, read);
}

TEST_F(DocumentRecordTest, CommentsAloneAndRatesAloneHaveTheirOwnTails)
{
    struct Case
    {
        const char* what;
        bool comments;
        bool rates;
        const char* tail;
    };
    const Case cases[] = {
        {"neither", false, false, " i:10050 i:10050 i:10050"},
        {"comments only", true, false, " i:10050 i:10051 s:pierwsza s:druga i:10050 i:10050"},
        {"rates only", false, true,
         " i:10050 i:10050 i:10052 r:0 i:10047 s:Dachy s: r:0 i:10045 s:Strome s:Dachy r:1.414 i:10046 s:45\xB0 "
         "s:Strome i:10050"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDocumentRecord written = FullRecord();
        written.m_listNames.clear();
        written.m_layers.clear();
        written.m_extraObjects.clear();
        if (!c.comments)
            written.m_comments.clear();
        if (!c.rates)
            written.m_rates.clear();
        CSdsRecord items;
        written.WriteTo(items);
        EXPECT_EQ(Describe(items), Describe(kScalars) + c.tail);

        CDocumentRecord read;
        EXPECT_EQ(read.ReadFrom(items), static_cast<int>(items.m_entries.size()) - 1);
        ExpectSameLists(written, read);
    }
}

TEST_F(DocumentRecordTest, OlderAndDamagedRecordsReadAsFarAsTheStoredFormGoes)
{
    const CSdsRecord names = Items({"Parter"});
    const CSdsRecord layer = Items({10009, 10011, 0, "1F"});
    const CSdsRecord extra = Items({10022, "drzwi", "opis", "2*3", 6.0, "szt."});
    const CSdsRecord comments = Items({10050, 10051, "pierwsza", 10050});
    const CSdsRecord rates = Items({10052, 1.5, 10046, "r", "Dachy", 10050});
    struct Case
    {
        const char* what;
        CSdsRecord items;
        int result;
        bool incomplete;
        // what was read: list names, layers, extra objects, comment lines, rates
        size_t counts[5];
        const char* textStyle;
    };
    const Case cases[] = {
        {"whole",
         Concat(Concat(Concat(Concat(Concat(kScalars, names), layer), extra), comments), rates),
         37,
         false,
         {1, 1, 1, 1, 1},
         "Opisy"},
        {"item 3 an int", Items({10022, 2.0, 5.0, 7, "Parter"}), -1, true, {0, 0, 0, 0, 0}, "Standard"},
        {"a sign where the first layer's kind belongs",
         Concat(Concat(kScalars, Items({10011, 10011, 1, "1F"})), Concat(extra, comments)),
         19,
         true,
         {0, 0, 0, 0, 0},
         "Opisy"},
        {"an extra object of another type in the middle",
         Concat(Concat(Concat(kScalars, extra), Items({10017, "a", "", "1", 1.0, "m"})), Concat(extra, comments)),
         -1,
         true,
         {0, 0, 1, 0, 0},
         "Opisy"},
        {"ends after the extra objects with one marker",
         Concat(Concat(kScalars, extra), Items({10050})),
         -1,
         true,
         {0, 0, 1, 0, 0},
         "Opisy"},
        {"an empty comment block",
         Concat(kScalars, Items({10050, 10051, 10050, 10050})),
         -1,
         true,
         {0, 0, 0, 0, 0},
         "Opisy"},
        {"a layer cut short",
         Concat(Concat(kScalars, names), Items({10009, 10011, 0})),
         -1,
         true,
         {1, 0, 0, 0, 0},
         "Opisy"},
        {"a rate cut short",
         Concat(kScalars, Items({10050, 10050, 10052, 1.5, 10046, "r"})),
         -1,
         true,
         {0, 0, 0, 0, 0},
         "Opisy"},
        {"items after the last marker",
         Concat(kScalars, Items({10050, 10050, 10050, "later"})),
         19,
         true,
         {0, 0, 0, 0, 0},
         "Opisy"},
        {"no last marker", Concat(kScalars, Items({10050, 10050})), 19, false, {0, 0, 0, 0, 0}, "Opisy"},
        {"a document of no type", Items({10007, 2.0}), -1, true, {0, 0, 0, 0, 0}, "Standard"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDocumentRecord read;
        EXPECT_EQ(read.ReadFrom(c.items), c.result);
        EXPECT_EQ(read.IsReadIncomplete(), c.incomplete);
        EXPECT_STREQ(read.GetTextStyle(), c.textStyle);
        const size_t counts[5] = {read.m_listNames.size(), read.m_layers.size(), read.m_extraObjects.size(),
                                  read.m_comments.size(), read.m_rates.size()};
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(counts[k], c.counts[k]) << "list " << k;
    }

    // the mistyped item 3 leaves the type and both lengths read, the rest default
    CDocumentRecord read;
    read.ReadFrom(Items({10022, 2.0, 5.0, 7, "Parter"}));
    EXPECT_EQ(read.GetMeasuredLength(), 2.0);
    EXPECT_EQ(read.GetRealLength(), 5.0);
    EXPECT_STREQ(read.GetCurrentList(), "*");
    EXPECT_EQ(read.GetExportType(), 10039);
}

TEST_F(DocumentRecordTest, ADamagedStoredRecordIsNeverWrittenOverAndTheUserIsToldOnce)
{
    // an extra object of another type: everything after it is unread
    const CSdsRecord damaged =
        Concat(Concat(kScalars, Items({"Parter", 10009, 10011, 0, "1F", 10017, "a", "", "1", 1.0, "m"})),
               Items({10050, 10051, "uwaga", 10050, 10052, 1.5, 10046, "r", "", 10050}));
    Store(damaged, nod);
    const std::string before = Stored(nod);

    CDocumentRecord read;
    EXPECT_FALSE(read.ReadFromDrawing());
    EXPECT_TRUE(read.IsReadIncomplete());
    EXPECT_EQ(read.m_layers.size(), 1u) << "what came before the damage is there to use";
    read.m_listNames.push_back("Nowa");
    EXPECT_FALSE(read.WriteToDrawing());
    EXPECT_FALSE(read.WriteToDrawing());
    EXPECT_EQ(MessageCount(), 1u) << hosttest::Transcript();
    EXPECT_NE(hosttest::Transcript().find("[messagebox] IntelliCAD | Dane przedmiaru zapisane w rysunku"),
              std::string::npos)
        << hosttest::Transcript();

    // a writer that never read it, and a copy of the damaged record, are refused alike
    EXPECT_FALSE(CDocumentRecord().WriteToDrawing());
    const CDocumentRecord copy = read;
    EXPECT_TRUE(copy.IsReadIncomplete());
    EXPECT_EQ(Stored(nod), before);
}

TEST_F(DocumentRecordTest, WhatCannotBeReadIsNotReplaced)
{
    struct Case
    {
        const char* what;
        void (*damage)(CSdsDictionary& nod);
    };
    const Case cases[] = {
        {"an object record in its place",
         [](CSdsDictionary& nod) {
             Items({10007, "x", "", "", 0.0}).WriteToDictionary(TAKEOFF_RECORD_KEY, nod);
         }},
        {"an item's xrecord gone",
         [](CSdsDictionary& nod) {
             CDocumentRecord().WriteToDrawing();
             CSdsDictionary stored;
             ASSERT_TRUE(nod.Find(TAKEOFF_RECORD_KEY, stored));
             stored.Remove("5");
         }},
        {"something else under the key",
         [](CSdsDictionary& nod) { nod.WriteXrecord(TAKEOFF_RECORD_KEY, std::string("foreign")); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        hosttest::FreshDrawing();
        nod = GetNamedObjectsDictionary();
        c.damage(nod);
        CSdsRecord before;
        const bool hadRecord = before.ReadFromDictionary(TAKEOFF_RECORD_KEY, nod);

        CDocumentRecord read;
        EXPECT_FALSE(read.ReadFromDrawing());
        EXPECT_TRUE(read.IsEqual(CDocumentRecord())) << "nothing of it is used";
        EXPECT_FALSE(read.WriteToDrawing());
        EXPECT_EQ(MessageCount(), 1u);

        CSdsRecord after;
        EXPECT_EQ(after.ReadFromDictionary(TAKEOFF_RECORD_KEY, nod), hadRecord);
        EXPECT_EQ(Describe(after), Describe(before));
        EXPECT_TRUE(nod.Contains(TAKEOFF_RECORD_KEY));
    }
}

TEST_F(DocumentRecordTest, ADrawingWithoutARecordReadsTheDefaultsAndTakesTheFirstWrite)
{
    CDocumentRecord read;
    read.SetCurrentList("old");
    EXPECT_TRUE(read.ReadFromDrawing());
    EXPECT_STREQ(read.GetCurrentList(), "old") << "nothing stored, nothing read";

    CDocumentRecord fresh;
    ASSERT_TRUE(fresh.ReadFromDrawing());
    fresh.m_comments.push_back("nowy");
    ASSERT_TRUE(fresh.WriteToDrawing());
    // and a later reader changes and writes it again
    CDocumentRecord later;
    ASSERT_TRUE(later.ReadFromDrawing());
    ASSERT_EQ(later.m_comments.size(), 1u);
    later.m_comments.clear();
    ASSERT_TRUE(later.WriteToDrawing());
    EXPECT_EQ(Stored(nod), std::string(kDefaultItems) + " i:10050 i:10050 i:10050");
    EXPECT_EQ(MessageCount(), 0u);
}

// A host answers none for a look-up that failed as it does for a key that
// is not there: a record read as none while one is stored (the search of
// its key failing) takes the defaults, and is not written over the stored
// record found when it is asked for once more; the user is told. With none
// stored indeed, the first write goes through.
TEST_F(DocumentRecordTest, DefaultsReadWhereTheLookupFailedAreNotWrittenOverTheStoredRecord)
{
    // the look-ups of a read that finds none, counted on the drawing before
    // it holds a record
    const size_t traced = hosttest::TranscriptLines("call").size();
    sdshost_trace_calls(1);
    CDocumentRecord none;
    EXPECT_TRUE(none.ReadFromDrawing());
    sdshost_trace_calls(0);
    EXPECT_TRUE(none.WasNoneStored());
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    const auto lookups =
        std::count(calls.begin() + static_cast<std::ptrdiff_t>(traced), calls.end(), std::string("sds_dictsearch"));
    ASSERT_GE(lookups, 3) << "asked for again before it counts as none";

    const CDocumentRecord full = FullRecord();
    ASSERT_TRUE(full.WriteToDrawing());
    const std::string before = Stored(nod);

    // two failures in a row: the record is asked for afresh and found
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    CDocumentRecord found;
    EXPECT_TRUE(found.ReadFromDrawing());
    EXPECT_FALSE(found.WasNoneStored());
    EXPECT_TRUE(found.IsEqual(full));

    // failing however often it is asked
    for (std::ptrdiff_t i = 0; i < lookups; ++i)
        hosttest::FailNext("sds_dictsearch", SDS_ERROR);
    CDocumentRecord read;
    EXPECT_TRUE(read.ReadFromDrawing()) << "a miss, as a real host shows it";
    EXPECT_TRUE(read.WasNoneStored());
    EXPECT_TRUE(read.IsEqual(CDocumentRecord()));
    read.m_comments.push_back("nowy");
    EXPECT_FALSE(read.WriteToDrawing());
    EXPECT_EQ(Stored(nod), before) << "the lists, layers and notes stay";
    EXPECT_EQ(MessageCount(), 1u);

    // read again, the record is found and its change stored
    CDocumentRecord again;
    ASSERT_TRUE(again.ReadFromDrawing());
    EXPECT_FALSE(again.WasNoneStored());
    again.m_comments.push_back("nowy");
    EXPECT_TRUE(again.WriteToDrawing());
    CDocumentRecord after;
    ASSERT_TRUE(after.ReadFromDrawing());
    EXPECT_EQ(after.m_listNames, full.m_listNames);
    EXPECT_EQ(after.m_comments.back(), CString("nowy"));
}

// The look-up of the record's key refused on two tries in a row (each time
// it is asked within the try), the other look-ups let through: both reads of
// the drawing's record find it whole on the third try, never the defaults.
TEST_F(DocumentRecordTest, TheKeysLookupRefusedOnTwoTriesInARowIsReadOnTheThird)
{
    // the look-ups of a try that finds none: the key and the keys beside it,
    // each asked alike
    sdshost_clear_transcript();
    sdshost_trace_calls(1);
    EXPECT_FALSE(HoldsTakeoffRecord(nod));
    sdshost_trace_calls(0);
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    const size_t perTry = static_cast<size_t>(std::count(calls.begin(), calls.end(), std::string("sds_dictsearch")));
    const size_t perKey = perTry / CSdsRecord::StoredKeys(TAKEOFF_RECORD_KEY).size();
    ASSERT_GE(perKey, 1u);

    const CDocumentRecord full = FullRecord();
    ASSERT_TRUE(full.WriteToDrawing());
    const struct
    {
        const char* what;
        std::function<bool(CDocumentRecord&)> read; // whether it read the stored record whole
    } reads[] = {
        {"ReadFromDrawing", [](CDocumentRecord& r) { return r.ReadFromDrawing() && !r.WasNoneStored(); }},
        {"ReadStoredFromDrawing",
         [](CDocumentRecord& r) { return r.ReadStoredFromDrawing() == CDocumentRecord::STORED_WHOLE; }},
    };
    for (const auto& r : reads)
    {
        SCOPED_TRACE(r.what);
        for (int tries = 0; tries < 2; ++tries)
        {
            for (size_t i = 0; i < perTry; ++i)
                hosttest::FailNext("sds_dictsearch", i < perKey ? SDS_ERROR : SDS_OK);
        }
        sdshost_clear_transcript();
        CDocumentRecord read;
        EXPECT_TRUE(r.read(read));
        EXPECT_EQ(hosttest::TranscriptLines("forced").size(), 2 * perKey) << "every refusal met";
        EXPECT_TRUE(read.IsEqual(full));
        ExpectSameLists(full, read);
        EXPECT_EQ(MessageCount(), 0u);
    }
}

TEST_F(DocumentRecordTest, ARecordTheStoredFormCannotHoldIsNotWritten)
{
    // a drawing-level extra object is always a user parameter; any other type
    // would end the extra objects on reading and lose the rest
    CDocumentRecord written = FullRecord();
    written.m_extraObjects[0].SetType(PARAM_TYPE_MEASURED);
    EXPECT_FALSE(written.WriteToDrawing());
    EXPECT_FALSE(nod.Contains(TAKEOFF_RECORD_KEY));

    CDocumentRecord layered = FullRecord();
    layered.m_layers[1].SetKind(0);
    EXPECT_FALSE(layered.WriteToDrawing());
    EXPECT_FALSE(nod.Contains(TAKEOFF_RECORD_KEY));
    EXPECT_EQ(MessageCount(), 2u) << "each record object tells once";
}

// What the key holds, told apart for the readers that treat a foreign or
// unreadable entry as no record: only a document record is read into the
// record; anything else leaves the defaults, never marked as damaged.
TEST_F(DocumentRecordTest, TheStoredFormTellsNoneOtherWholeAndDamaged)
{
    const CSdsRecord damaged = Concat(kScalars, Items({"Parter", 10009, 10011, 0, "1F", 10017, "a"}));
    const struct
    {
        const char* what;
        void (*store)(CSdsDictionary& nod, const CSdsRecord& damaged);
        CDocumentRecord::StoredForm form;
        const char* list; // the current list read
        bool incomplete;
    } cases[] = {
        {"nothing", [](CSdsDictionary&, const CSdsRecord&) {}, CDocumentRecord::STORED_NONE, "*", false},
        {"an object record",
         [](CSdsDictionary& nod, const CSdsRecord&) {
             Items({10007, "x", "", "", 0.0}).WriteToDictionary(TAKEOFF_RECORD_KEY, nod);
         },
         CDocumentRecord::STORED_OTHER, "*", false},
        {"a foreign xrecord",
         [](CSdsDictionary& nod, const CSdsRecord&) { nod.WriteXrecord(TAKEOFF_RECORD_KEY, std::string("foreign")); },
         CDocumentRecord::STORED_OTHER, "*", false},
        {"a whole record", [](CSdsDictionary&, const CSdsRecord&) { ASSERT_TRUE(FullRecord().WriteToDrawing()); },
         CDocumentRecord::STORED_WHOLE, "Parter", false},
        {"a damaged record",
         [](CSdsDictionary& nod, const CSdsRecord& d) { d.WriteToDictionary(TAKEOFF_RECORD_KEY, nod); },
         CDocumentRecord::STORED_DAMAGED, "Parter", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hosttest::FreshDrawing();
        nod = GetNamedObjectsDictionary();
        c.store(nod, damaged);
        CDocumentRecord read;
        EXPECT_EQ(read.ReadStored(nod), c.form);
        EXPECT_STREQ(read.GetCurrentList(), c.list);
        EXPECT_EQ(read.IsReadIncomplete(), c.incomplete);
        CDocumentRecord again;
        EXPECT_EQ(again.ReadStoredFromDrawing(), c.form);
    }
}

// The export settings go in and out whole, each in its stored place.
TEST_F(DocumentRecordTest, TheExportSettingsAreOneValue)
{
    ExportSettings settings;
    settings.exportType = EXPORT_TYPE_ATH;
    settings.groupingType = GROUPING_BY_NAME;
    settings.precision = "3";
    settings.comments = false;
    settings.hideColumn[4] = true;
    CDocumentRecord record = FullRecord();
    record.SetExportSettings(ExportSettings());
    EXPECT_FALSE(record.IsEqual(FullRecord()));
    record.SetExportSettings(settings);
    EXPECT_TRUE(record.IsEqual(FullRecord()));
    EXPECT_TRUE(record.GetExportSettings() == FullRecord().GetExportSettings());
    ASSERT_TRUE(record.WriteToDrawing());
    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, nod));
    EXPECT_EQ(Describe(stored).substr(0, Describe(kScalars).size()), Describe(kScalars));

    // each flag reaches its own setting
    for (int c = 0; c < EXPORT_SETTINGS_COLUMN_COUNT; ++c)
    {
        ExportSettings one;
        one.hideColumn[c] = true;
        CDocumentRecord r;
        r.SetExportSettings(one);
        const bool hidden[] = {r.GetHideNameColumn(), r.GetHideDescColumn(), r.GetHideMeasureColumn(),
                               r.GetHideMeasureValueColumn(), r.GetHideUnitColumn()};
        for (int k = 0; k < EXPORT_SETTINGS_COLUMN_COUNT; ++k)
            EXPECT_EQ(hidden[k], k == c) << c << " " << k;
    }
}

// What a change takes before it writes, to put back when a host call fails
// half way: the stored record over whatever was written since, or no record
// where none was stored. A stored record that cannot be read cannot be put
// back, so it is refused before anything is written.
TEST_F(DocumentRecordTest, ASnapshotPutsBackTheStoredRecordOrItsAbsence)
{
    const CDocumentRecord full = FullRecord();
    ASSERT_TRUE(full.WriteToDrawing());
    const std::string before = Stored(nod);
    CStoredRecordSnapshot stored;
    stored.Take(nod);
    ASSERT_TRUE(stored.IsTaken());
    Store(Items({10022, 9.0}), nod);
    stored.PutBack(nod);
    EXPECT_EQ(Stored(nod), before);

    hosttest::FreshDrawing();
    nod = GetNamedObjectsDictionary();
    CStoredRecordSnapshot none;
    none.Take(nod);
    ASSERT_TRUE(full.WriteToDrawing());
    none.PutBack(nod);
    EXPECT_FALSE(nod.Contains(TAKEOFF_RECORD_KEY));
    none.PutBack(nod); // nothing to take away, nothing raised
    EXPECT_FALSE(nod.Contains(TAKEOFF_RECORD_KEY));

    nod.WriteXrecord(TAKEOFF_RECORD_KEY, std::string("foreign"));
    CStoredRecordSnapshot unreadable;
    EXPECT_EQ(RaisedCode([&] { unreadable.Take(nod); }), SDS_ERROR);
    EXPECT_FALSE(unreadable.IsTaken());
}

// The walk visits the records of its type, in the drawing's order; a
// whole-drawing selection the host fails is no empty drawing when it holds
// entities: the walk raises and visits nothing.
TEST_F(DocumentRecordTest, TheWalkOverStoredRecordsRaisesWhenTheDrawingCannotBeSelected)
{
    auto walk = [](int type, int& visits) {
        visits = 0;
        return RaisedCode([&] {
            ForEachStoredRecord<CSdsBlockInst>(type, [&](const CSdsBlockInst&, const CSdsRecord&) { ++visits; });
        });
    };
    int visits = -1;
    EXPECT_EQ(walk(RECORD_TYPE_OBJECT, visits), 0) << "an empty drawing";
    EXPECT_EQ(visits, 0);
    hosttest::FailNext("sds_ssget", SDS_ERROR);
    EXPECT_EQ(walk(RECORD_TYPE_OBJECT, visits), 0) << "an empty drawing, whatever the selection answers";

    CSdsDictionary xdict = NewInsertDictionary();
    Store(Items({RECORD_TYPE_OBJECT, "x"}), xdict);
    EXPECT_EQ(walk(RECORD_TYPE_OBJECT, visits), 0);
    EXPECT_EQ(visits, 1);
    EXPECT_EQ(walk(RECORD_TYPE_DESCRIPTION, visits), 0);
    EXPECT_EQ(visits, 0) << "a record of another type";
    hosttest::FailNext("sds_ssget", SDS_ERROR);
    EXPECT_EQ(walk(RECORD_TYPE_OBJECT, visits), SDS_ERROR);
    EXPECT_EQ(visits, 0);
}
