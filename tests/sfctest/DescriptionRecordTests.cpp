// The label text's description record, the layer record, and how stored
// records are told apart.
#include "DescriptionRecord.h"
#include "LayerRecord.h"
#include "TakeoffCodes.h"
#include "TakeoffRecordFixture.h"

namespace
{
// Adds nothing to TakeoffRecordTest; it gives these tests their own fixture name.
class DescriptionRecordTest : public TakeoffRecordTest
{
};

// A label text with its extension dictionary.
CSdsDictionary NewLabelDictionary()
{
    // The dictionary is made first so that the TEXT entity's 102 group can name it by handle as
    // its extension dictionary.
    CSdsDictionary xdict;
    xdict.Create();
    const std::string spec =
        "0=TEXT 10=1,1 40=2.5 1=12.50m2 102={ACAD_XDICTIONARY 360=" + hosttest::HandleOf(xdict.GetName()) + " 102=}";
    if (hosttest::Make(spec.c_str()).IsNull())
        ADD_FAILURE() << "text not made";
    return xdict;
}
} // namespace

TEST_F(DescriptionRecordTest, TheValueLabelIsStoredAsThreeItems)
{
    CSdsDictionary xdict = NewLabelDictionary();
    CDescriptionRecord written;
    written.SetOwnerHandle("2A5");
    written.SetLabelKind(LABEL_KIND_VALUE);
    ASSERT_TRUE(written.WriteToDictionary(xdict));
    // Three items in order: the record type, the owner handle, and the label kind (10021 for
    // LABEL_KIND_VALUE).
    EXPECT_EQ(Stored(xdict), "i:10005 s:2A5 i:10021");

    CDescriptionRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(xdict));
    EXPECT_STREQ(read.GetOwnerHandle(), "2A5");
    EXPECT_EQ(read.GetLabelKind(), 10021);
    EXPECT_EQ(read.GetType(), 10005);
}

TEST_F(DescriptionRecordTest, ShortOrForeignRecordsGiveMinusOne)
{
    struct Case
    {
        const char* what;
        CSdsRecord items;
        int result;
        const char* owner;
        int kind;
    };
    // Only the whole case reads, and its result is the 3 items read. A missing or mistyped label
    // kind gives -1 but keeps the owner read before it. A record of another type reads nothing,
    // and the type stays 10005 in every case.
    const Case cases[] = {
        {"whole", Items({10005, "2A5", 10018}), 3, "2A5", 10018},
        {"label kind missing", Items({10005, "2A5"}), -1, "2A5", 0},
        {"label kind a text", Items({10005, "2A5", "10018"}), -1, "2A5", 0},
        {"an object record", Items({10007, "2A5", 10018}), -1, "", 0},
        {"no items", Items({}), -1, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDescriptionRecord read;
        EXPECT_EQ(read.ReadFrom(c.items), c.result);
        EXPECT_STREQ(read.GetOwnerHandle(), c.owner);
        EXPECT_EQ(read.GetLabelKind(), c.kind);
        EXPECT_EQ(read.GetType(), 10005);
        EXPECT_EQ(read.IsReadIncomplete(), c.result == -1);
    }
}

TEST_F(DescriptionRecordTest, AStoredLabelRecordThatDoesNotReadIsKept)
{
    CSdsDictionary xdict = NewLabelDictionary();
    // Two items, so the stored record does not read whole; the write below is refused, the items
    // stay, and one message is shown.
    Store(Items({10005, "2A5"}), xdict);
    CDescriptionRecord fresh;
    fresh.SetOwnerHandle("300");
    fresh.SetLabelKind(LABEL_KIND_NAME);
    EXPECT_FALSE(fresh.WriteToDictionary(xdict));
    EXPECT_EQ(Stored(xdict), "i:10005 s:2A5");
    EXPECT_EQ(MessageCount(), 1u);
}

TEST(RecordType, IsTheIntOfItemZero)
{
    // An empty record has no type; otherwise item 0 decides, and only as an int.
    EXPECT_EQ(GetRecordType(Items({})), RECORD_TYPE_NONE);
    EXPECT_EQ(GetRecordType(Items({"10007"})), 100006);
    EXPECT_EQ(GetRecordType(Items({10007, "x"})), 10007);
    EXPECT_EQ(GetRecordType(Items({10022})), 10022);
    // the type lies in the int, whatever value it holds
    EXPECT_EQ(GetRecordType(Items({-5})), -5);
}

TEST(LayerRecord, ReadsOnlyATakeoffKindFirst)
{
    struct Case
    {
        CSdsRecord items;
        int result;
    };
    // Four items read only when the first is a takeoff kind, the pair number is an int, and the
    // name is present; any other case gives -1.
    const Case cases[] = {
        {Items({10008, 10011, 0, "1F"}), 4},  {Items({10010, 10012, 7, "20"}), 4},
        {Items({10011, 10011, 1, "1F"}), -1}, {Items({10009, 10011, "1", "1F"}), -1},
        {Items({10009, 10011, 1}), -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Describe(c.items));
        CLayerRecord read;
        EXPECT_EQ(read.ReadFrom(c.items), c.result);
    }

    CLayerRecord layer;
    layer.SetKind(TAKEOFF_KIND_AREA);
    layer.SetSign(LAYER_SIGN_MINUS);
    layer.SetPairNumber(3);
    layer.SetName("2B");
    CSdsRecord items;
    layer.WriteTo(items);
    // Written in the order kind, sign, pair number, name.
    EXPECT_EQ(Describe(items), "i:10009 i:10012 i:3 s:2B");
    CLayerRecord read;
    ASSERT_EQ(read.ReadFrom(items), 4);
    EXPECT_TRUE(read.IsEqual(layer));
    read.SetName("2b");
    EXPECT_FALSE(read.IsEqual(layer)) << "handles compare with case";
}
