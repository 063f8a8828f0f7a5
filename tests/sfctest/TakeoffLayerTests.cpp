// Take-off layer pairs in the stand-in drawing: made, recorded by handle in
// the document record, found again after renames, and reused from drawings
// that have the names but no record.
#include <gtest/gtest.h>

#include "DocumentRecord.h"
#include "SdsHostQueries.h"
#include "SdsLayer.h"
#include "SymbolTables.h"
#include "TakeoffCoreFixture.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"

namespace
{
// The layer wrapper's own GetName answers the layer's name.
const SdsNameWord* Ent(const CSdsEntity& entity)
{
    // Taking the parameter as CSdsEntity reaches the base GetName, the host's entity name, which
    // EntityNamesEqual and SetEntityName below need in place of the layer's text name.
    return entity.GetName();
}

// Fixture helpers: a name set for each of two take-off kinds, the stored document record, layers
// made outside the take-off code, and the layer count used to show that a call made nothing new.
class TakeoffLayerTest : public TakeoffCoreTest
{
protected:
    // Current and default names start equal, so a test can point only the current ones elsewhere
    // and see whether the defaults are taken. Colours 3 and 4 are the ones the first test expects
    // on the made layers.
    static TakeoffLayerNames AreaNames()
    {
        TakeoffLayerNames names;
        names.currentPlus = names.defaultPlus = "przedmiar_pow_plus";
        names.currentMinus = names.defaultMinus = "przedmiar_pow_minus";
        names.plusColor = 3;
        names.minusColor = 4;
        return names;
    }
    // A second kind with its own names and colours 1 and 2, used to show that the next request
    // gets pair number 1.
    static TakeoffLayerNames LinearNames()
    {
        TakeoffLayerNames names;
        names.currentPlus = names.defaultPlus = "przedmiar_lin_plus";
        names.currentMinus = names.defaultMinus = "przedmiar_lin_minus";
        names.plusColor = 1;
        names.minusColor = 2;
        return names;
    }

    // A record that does not read fails the test and an empty record is returned, so the size
    // checks that follow also fail.
    static CDocumentRecord Document()
    {
        CDocumentRecord document;
        EXPECT_TRUE(ReadDrawingDocumentRecord(document));
        return document;
    }

    // Made directly in the host, so the layer has no entry in the document record. This is what
    // tells a user's layer from a take-off layer.
    static CSdsLayer MakeLayer(const char* name, int color = 7)
    {
        CSdsLayer layer;
        layer.Create(name, color, "CONTINUOUS");
        return layer;
    }

    // Counts every entry of the layer table, not only take-off layers.
    static size_t LayerCount()
    {
        std::vector<CSdsEntityName> layers;
        ListLayers(layers);
        return layers.size();
    }

    // With a record stored, an unrecorded layer answers -1 instead of -3, and a default name
    // already in use makes the take-off code use suffixed names.
    static void StoreEmptyDocument() { EXPECT_TRUE(CDocumentRecord().WriteToDrawing()); }
};

TEST_F(TakeoffLayerTest, FirstObjectMakesAndRecordsThePair)
{
    // currentPlus names a layer missing from the drawing, so the pair is made under the default
    // names and currentPlus is set back to the default.
    TakeoffLayerNames names = AreaNames();
    names.currentPlus = "gone_plus"; // what the settings name is not in the drawing
    CSdsLayer plus, minus;
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus, minus);

    EXPECT_EQ("przedmiar_pow_plus", plus.GetName());
    EXPECT_EQ("przedmiar_pow_minus", minus.GetName());
    EXPECT_EQ(3, plus.GetColor());
    EXPECT_EQ(4, minus.GetColor());
    EXPECT_EQ("BYLAYER", plus.GetLinetype());
    EXPECT_EQ("BYLAYER", minus.GetLinetype());
    EXPECT_STREQ("przedmiar_pow_plus", names.currentPlus);
    EXPECT_STREQ("przedmiar_pow_minus", names.currentMinus);

    // Two entries, plus before minus, both in pair 0. The name field holds the layer's handle, not
    // its table name, which is what lets a renamed layer be found later.
    const CDocumentRecord document = Document();
    ASSERT_EQ(2u, document.m_layers.size());
    EXPECT_EQ(TAKEOFF_KIND_AREA, document.m_layers[0].GetKind());
    EXPECT_EQ(LAYER_SIGN_PLUS, document.m_layers[0].GetSign());
    EXPECT_EQ(0, document.m_layers[0].GetPairNumber());
    EXPECT_STREQ(plus.GetHandle().c_str(), document.m_layers[0].GetName());
    EXPECT_EQ(LAYER_SIGN_MINUS, document.m_layers[1].GetSign());
    EXPECT_EQ(0, document.m_layers[1].GetPairNumber());
    EXPECT_STREQ(minus.GetHandle().c_str(), document.m_layers[1].GetName());

    // a second kind gets the next pair; asking again changes nothing
    TakeoffLayerNames linear = LinearNames();
    // A second kind with no pair yet gets pair number 1. Its minus layer is then found through its
    // table name.
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_LINEAR, linear, plus, minus);
    EXPECT_EQ(1, CTakeoffLayers().FindLayerPairNumberByTableName("przedmiar_lin_minus"));
    EXPECT_EQ(TAKEOFF_KIND_LINEAR, CTakeoffLayers().GetLayerKind(plus.GetHandle().c_str()));
    // A repeat request for a kind that already has its pair adds no layer and no record entry: the
    // record stays at two pairs, four entries.
    const size_t layers = LayerCount();
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_LINEAR, linear, plus, minus);
    EXPECT_EQ(layers, LayerCount());
    EXPECT_EQ(4u, Document().m_layers.size());
}

// Both current names point at missing layers. The pair under the default names is reused: no layer
// is added, the same host entities come back, and the current names are reset to the defaults.
TEST_F(TakeoffLayerTest, DefaultNamedLayersAreUsedWhenTheCurrentOnesWereDeleted)
{
    TakeoffLayerNames names = AreaNames();
    CSdsLayer plus, minus;
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus, minus);
    names.currentPlus = "deleted_plus";
    names.currentMinus = "deleted_minus";
    const size_t layers = LayerCount();
    CSdsLayer plus2, minus2;
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus2, minus2);
    EXPECT_EQ(layers, LayerCount());
    EXPECT_TRUE(EntityNamesEqual(Ent(plus), Ent(plus2)));
    EXPECT_TRUE(EntityNamesEqual(Ent(minus), Ent(minus2)));
    EXPECT_STREQ("przedmiar_pow_plus", names.currentPlus);
    EXPECT_STREQ("przedmiar_pow_minus", names.currentMinus);
}

TEST_F(TakeoffLayerTest, UnrecordedLayerOfADocumentTakesSuffixedNames)
{
    // The record exists but does not hold the user's layer, so that layer is not taken over. The
    // new pair gets suffix _1 on both names and pair number 0, and the user's layer answers -1.
    StoreEmptyDocument();
    const CSdsLayer user = MakeLayer("przedmiar_lin_plus");
    TakeoffLayerNames names = LinearNames();
    CSdsLayer plus, minus;
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_LINEAR, names, plus, minus);
    EXPECT_EQ("przedmiar_lin_plus_1", plus.GetName());
    EXPECT_EQ("przedmiar_lin_minus_1", minus.GetName());
    EXPECT_STREQ("przedmiar_lin_plus_1", names.currentPlus);
    EXPECT_EQ(-1, CTakeoffLayers().FindLayerPairNumber(user.GetHandle().c_str()));
    EXPECT_EQ(0, CTakeoffLayers().FindLayerPairNumber(plus.GetHandle().c_str()));
}

// A drawing started from a template has the layer names but no record: the
// existing layer is recorded, not made a second time (the host refuses that).
TEST_F(TakeoffLayerTest, TemplateLayerWithoutARecordIsRecorded)
{
    // The name differs from the default only in letter case, and it is still matched. RaisedCode
    // returning 0 shows that nothing was raised. The colour stays 7 and is not set to the pair's
    // 3.
    const CSdsLayer existing = MakeLayer("PRZEDMIAR_POW_PLUS", 7);
    TakeoffLayerNames names = AreaNames();
    CSdsLayer plus, minus;
    EXPECT_EQ(0, RaisedCode([&] { CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus, minus); }));
    EXPECT_TRUE(EntityNamesEqual(Ent(existing), Ent(plus)));
    EXPECT_EQ(7, plus.GetColor()); // the user's layer is kept as it is
    EXPECT_EQ("przedmiar_pow_minus", minus.GetName());
    EXPECT_EQ(0, CTakeoffLayers().FindLayerPairNumber(existing.GetHandle().c_str()));
    EXPECT_EQ(0, CTakeoffLayers().FindLayerPairNumber(minus.GetHandle().c_str()));

    // AddTakeoffLayer alone, on a drawing without a record, the same way
    hosttest::FreshDrawing();
    const CSdsLayer other = MakeLayer("walls");
    // The upper-case name finds the lower-case layer, and the pair number given, 4, is stored as
    // is. A record holding this one entry is made on a drawing that had none.
    EXPECT_EQ(
        0, RaisedCode([&] { CTakeoffLayers().AddTakeoffLayer("WALLS", 5, TAKEOFF_KIND_VOLUME, LAYER_SIGN_PLUS, 4); }));
    EXPECT_EQ(4, CTakeoffLayers().FindLayerPairNumber(other.GetHandle().c_str()));
    EXPECT_EQ(1u, Document().m_layers.size());
}

TEST_F(TakeoffLayerTest, RenamedLayerKeepsItsPair)
{
    TakeoffLayerNames names = AreaNames();
    CSdsLayer plus, minus;
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus, minus);
    // After the rename the handle still finds pair 0. The old name now names no layer (-3), and
    // the new name matches whatever its letter case.
    ASSERT_TRUE(SetEntityName(Ent(plus), "sciany"));
    EXPECT_EQ(0, CTakeoffLayers().FindLayerPairNumber(plus.GetHandle().c_str()));
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumberByTableName("przedmiar_pow_plus"));
    EXPECT_EQ(0, CTakeoffLayers().FindLayerPairNumberByTableName("SCIANY"));
    CSdsLayer found;
    ASSERT_TRUE(CTakeoffLayers().FindLayerOfPair(0, LAYER_SIGN_PLUS, found));
    EXPECT_EQ("sciany", found.GetName());
    ASSERT_TRUE(CTakeoffLayers().FindLayerOfPair(0, LAYER_SIGN_MINUS, found));
    EXPECT_EQ("przedmiar_pow_minus", found.GetName());
    EXPECT_FALSE(CTakeoffLayers().FindLayerOfPair(1, LAYER_SIGN_PLUS, found));

    // the current plus name is gone and the minus one is taken: the next
    // request makes a new pair with both names suffixed
    CSdsLayer plus2, minus2;
    // The plus name is free again but the minus name is taken. Both get the same suffix, giving _1
    // and _1, and a new pair number 1.
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus2, minus2);
    EXPECT_EQ("przedmiar_pow_plus_1", plus2.GetName());
    EXPECT_EQ("przedmiar_pow_minus_1", minus2.GetName());
    EXPECT_EQ(1, CTakeoffLayers().FindLayerPairNumber(plus2.GetHandle().c_str()));
}

TEST_F(TakeoffLayerTest, LookupAnswers)
{
    // Answers used below: -3 when there is no record, or when the name or handle is not a layer;
    // -1 for a layer that is not recorded; kind 0 for an unknown layer; next pair 0 when nothing
    // is recorded.
    const CSdsLayer loose = MakeLayer("loose");
    // no document record: -3 for any layer
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumber(loose.GetHandle().c_str()));
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumberByTableName("loose"));
    EXPECT_EQ(0, CTakeoffLayers().GetLayerKind(loose.GetHandle().c_str()));
    EXPECT_EQ(0, CTakeoffLayers().NextLayerPairNumber());
    CSdsLayer found;
    EXPECT_FALSE(CTakeoffLayers().FindLayerOfPair(0, LAYER_SIGN_PLUS, found));

    StoreEmptyDocument();
    EXPECT_EQ(-1, CTakeoffLayers().FindLayerPairNumber(loose.GetHandle().c_str()));
    EXPECT_EQ(-1, CTakeoffLayers().FindLayerPairNumberByTableName("LOOSE"));
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumberByTableName("nowhere"));
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumber("FFFFF"));
    // A handle of a LINE is not a layer, so it answers -3 like a handle that belongs to nothing.
    EXPECT_EQ(-3,
              CTakeoffLayers().FindLayerPairNumber(hosttest::HandleOf(hosttest::Make("0=LINE 10=0,0 11=1,1")).c_str()));
    // handles compare exactly
    CTakeoffLayers().AddTakeoffLayer("loose", 1, TAKEOFF_KIND_VOLUME, LAYER_SIGN_MINUS, 7);
    EXPECT_EQ(7, CTakeoffLayers().FindLayerPairNumber(loose.GetHandle().c_str()));
    EXPECT_EQ(TAKEOFF_KIND_VOLUME, CTakeoffLayers().GetLayerKind(loose.GetHandle().c_str()));
    // The next pair number is one more than the highest recorded one: 7 + 1 = 8.
    EXPECT_EQ(8, CTakeoffLayers().NextLayerPairNumber());
    // recording again leaves the record alone
    CTakeoffLayers().AddTakeoffLayer("loose", 1, TAKEOFF_KIND_AREA, LAYER_SIGN_PLUS, 9);
    // A second call with a different kind, sign and pair adds no entry, and the first entry is
    // left as it was.
    EXPECT_EQ(1u, Document().m_layers.size());
}

TEST_F(TakeoffLayerTest, RecordsOfDeletedLayersDoNotCountForTheNextPair)
{
    const CSdsLayer kept = MakeLayer("kept");
    CSdsLayer gone = MakeLayer("gone");
    // Pairs 2 and 6 are recorded, so the next pair is 6 + 1 = 7. Once "gone" is erased its entry
    // no longer counts, the next pair is 2 + 1 = 3, and pair 6 finds no layer.
    CTakeoffLayers().AddTakeoffLayer("kept", 1, TAKEOFF_KIND_LINEAR, LAYER_SIGN_PLUS, 2);
    CTakeoffLayers().AddTakeoffLayer("gone", 1, TAKEOFF_KIND_LINEAR, LAYER_SIGN_MINUS, 6);
    EXPECT_EQ(7, CTakeoffLayers().NextLayerPairNumber());
    gone.Erase();
    EXPECT_EQ(3, CTakeoffLayers().NextLayerPairNumber());
    CSdsLayer found;
    EXPECT_FALSE(CTakeoffLayers().FindLayerOfPair(6, LAYER_SIGN_MINUS, found));
}

TEST_F(TakeoffLayerTest, UniqueNamesTakeTheFirstFreeSuffixUpTo49)
{
    // Both names are free, so they come back unchanged.
    StoreEmptyDocument();
    CString plus = "a", minus = "b";
    CTakeoffLayers().MakeUniqueLayerPairNames(plus, minus);
    EXPECT_STREQ("a", plus); // both free
    MakeLayer("b");
    MakeLayer("a_1");
    MakeLayer("b_2");
    // The first suffix that is free for both names wins. "b" is taken, _1 is blocked by a_1, _2 by
    // b_2, so the call gives a_3 and b_3.
    CTakeoffLayers().MakeUniqueLayerPairNames(plus, minus);
    EXPECT_STREQ("a_3", plus);
    EXPECT_STREQ("b_3", minus);

    for (int i = 3; i <= 49; ++i)
    {
        CString name;
        name.Format("a_%d", i);
        MakeLayer(name);
    }
    plus = "a";
    minus = "b";
    // With a_3 to a_49 made as well, every suffix from 1 to 49 is blocked, and the names come back
    // as given.
    CTakeoffLayers().MakeUniqueLayerPairNames(plus, minus);
    EXPECT_STREQ("a", plus);
    EXPECT_STREQ("b", minus);
}

TEST_F(TakeoffLayerTest, ForeignRecordUnderTheKeyIsLeftAlone)
{
    // A record under the take-off key with a type that is not the document type (12345) and two
    // entries.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord foreign;
    foreign.Add<int>(12345);
    foreign.Add<std::string>("kept");
    foreign.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);

    TakeoffLayerNames names = AreaNames();
    CSdsLayer plus, minus;
    // The layer is still made, but it is not recorded (-3). The foreign record keeps its type and
    // both entries.
    CTakeoffLayers().GetTakeoffLayers(TAKEOFF_KIND_AREA, names, plus, minus);
    EXPECT_EQ("przedmiar_pow_plus", plus.GetName());
    EXPECT_EQ(-3, CTakeoffLayers().FindLayerPairNumber(plus.GetHandle().c_str()));
    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(12345, GetRecordType(stored));
    EXPECT_EQ(2u, stored.m_entries.size());
}

// A document record that does not read whole is never written over: the
// layer is made, the record keeps every stored item, and the user is told.
TEST_F(TakeoffLayerTest, DamagedDocumentRecordIsNotWrittenOver)
{
    // Document type followed by text where a length is read. The record does not read whole.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord damaged;
    damaged.Add<int>(RECORD_TYPE_DOCUMENT);
    damaged.Add<std::string>("not a length");
    damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    sdshost_clear_transcript();
    // The layer is made anyway. The stored record keeps its two entries, and one message box
    // reports the problem.
    CTakeoffLayers().AddTakeoffLayer("nowa", 3, TAKEOFF_KIND_AREA, LAYER_SIGN_PLUS, 0);
    EXPECT_TRUE(CSdsLayer::Exists("nowa"));
    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(2u, stored.m_entries.size());
    EXPECT_EQ(1u, hosttest::TranscriptLines("messagebox").size());
}

TEST_F(TakeoffLayerTest, OtherKindsChangeNothing)
{
    TakeoffLayerNames names = AreaNames();
    CSdsLayer plus, minus;
    const size_t layers = LayerCount();
    // A kind that is not a take-off kind: no layer is made, plus stays a null name, and no record
    // key is created.
    CTakeoffLayers().GetTakeoffLayers(OBJECT_KIND_RECT_AREA, names, plus, minus);
    EXPECT_EQ(layers, LayerCount());
    EXPECT_TRUE(CSdsEntityName(Ent(plus)).IsNull());
    EXPECT_FALSE(GetNamedObjectsDictionary().Contains(TAKEOFF_RECORD_KEY));
}
} // namespace
