// Typed records in memory: appending and indexing, the tag letters, the
// position checks the take-off records parse with, and deep copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsRecord.h"

namespace
{
// Items are added in tag-letter order, so index n holds item n: the matrix sits at 7, the nested
// record at 9 and the vector of records at 19.
CSdsRecord OneOfEachType()
{
    CSdsRecord r;
    r.Add<bool>(true);
    // a byte above 127, to carry a char whose high bit is set
    r.Add<char>('\xB3');
    r.Add<short>(-7);
    r.Add<int>(10007);
    r.Add<long>(-1L);
    r.Add<double>(2.5);
    r.Add<CSdsVector>(CSdsVector(1, 2, 3));
    r.Add<CSdsMatrix>();
    // split so the hex escape does not swallow the following "c"
    r.Add<std::string>("\x9C"
                       "ciana"); // "ściana" in Windows-1250
    r.Add<CSdsRecord>();
    r.Add<std::vector<bool>>();
    r.Add<std::vector<char>>();
    r.Add<std::vector<short>>();
    r.Add<std::vector<int>>();
    r.Add<std::vector<long>>();
    r.Add<std::vector<double>>();
    r.Add<std::vector<CSdsVector>>();
    r.Add<std::vector<CSdsMatrix>>();
    r.Add<std::vector<std::string>>();
    r.Add<std::vector<CSdsRecord>>();
    return r;
}
} // namespace

// Add answers the index of the new item, and the type string has one letter per item in order. The
// five adds give bool b, double r, string s, int i, string s, so the string reads "brsis".
TEST(SdsRecord, AddAnswersTheIndexAndTheTypeStringFollowsTheItems)
{
    CSdsRecord r;
    // a fresh record's version is -1
    EXPECT_EQ(r.m_version, -1);
    EXPECT_EQ(r.GetTypeString(), "");
    r.Add<bool>(false);
    r.Add<double>(1.0);
    r.Add<std::string>("a");
    EXPECT_EQ(r.Add<int>(5), 3u);
    EXPECT_EQ(r.Add<std::string>("x"), 4u);
    EXPECT_EQ(r.GetTypeString(), "brsis");
    EXPECT_EQ(*r.Get<int>(3), 5);
    EXPECT_EQ(*r.Get<std::string>(4), "x");

    // each vector type takes the upper-case form of its item's letter
    EXPECT_EQ(OneOfEachType().GetTypeString(), "bchilrpmsxBCHILRPMSX");
}

TEST(SdsRecord, ItemsMadeWithoutAValueHoldTheTableDefaults)
{
    const CSdsRecord r = OneOfEachType();
    // items added without a value start zeroed or empty, and a nested record starts at version -1
    const CSdsMatrix& m = *r.Get<CSdsMatrix>(7);
    for (double element : m.m)
        EXPECT_EQ(element, 0.0);
    const CSdsRecord& nested = *r.Get<CSdsRecord>(9);
    EXPECT_EQ(nested.m_version, -1);
    EXPECT_TRUE(nested.m_entries.empty());
    EXPECT_TRUE(r.Get<std::vector<CSdsRecord>>(19)->empty());
    EXPECT_TRUE(r.Get<std::vector<std::string>>(18)->empty());

    CSdsRecord fresh;
    fresh.Add<CSdsVector>();
    fresh.Add<std::string>();
    EXPECT_EQ(fresh.Get<CSdsVector>(0)->x, 0.0);
    EXPECT_EQ(fresh.Get<CSdsVector>(0)->z, 0.0);
    EXPECT_EQ(*fresh.Get<std::string>(1), "");
}

// Of every tag from -300 up to 69999, only positive values below 128 that are one of the twenty
// letters pass, and exactly twenty of them do.
TEST(SdsRecord, IsValidTagAcceptsExactlyTheTwentyLetters)
{
    const std::string letters = "bchilrpmsxBCHILRPMSX";
    int accepted = 0;
    for (int tag = -300; tag < 70000; ++tag)
    {
        const bool valid = CSdsRecord::IsValidTag(tag);
        accepted += valid;
        EXPECT_EQ(valid, tag > 0 && tag < 128 && letters.find(static_cast<char>(tag)) != std::string::npos)
            << "tag " << tag;
    }
    EXPECT_EQ(accepted, 20);
    // a letter in the high byte does not pass for its low byte
    EXPECT_FALSE(CSdsRecord::IsValidTag('i' + 256));
}

// Each check answers true only when the item at the index has its own tag. An index past the end
// answers false for every check and raises nothing.
TEST(SdsRecord, PositionChecksLookAtTheIndexAndTheTag)
{
    CSdsRecord r;
    r.Add<std::string>("name");
    r.Add<int>(1);
    r.Add<bool>(true);
    r.Add<double>(0.5);
    const struct
    {
        size_t index;
        bool isInt, isString, isBool, isReal;
    } cases[] = {
        {0, false, true, false, false}, {1, true, false, false, false},  {2, false, false, true, false},
        {3, false, false, false, true}, {4, false, false, false, false}, {1000, false, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(r.IsIntAt(c.index), c.isInt);
        EXPECT_EQ(r.IsStringAt(c.index), c.isString);
        EXPECT_EQ(r.IsBoolAt(c.index), c.isBool);
        EXPECT_EQ(r.IsRealAt(c.index), c.isReal);
    }
}

TEST(SdsRecord, AnEntryOfAnUnknownTagIsRefusedWhenItIsBuilt)
{
    // every tag outside the twenty letters, including a letter lifted by 256 and -1, raises
    // SDS_ERROR while the entry is being built
    for (int tag : {0, int('a'), int('d'), int('n'), int('Y'), 'i' + 256, -1})
    {
        SCOPED_TRACE(tag);
        EXPECT_EQ(RaisedCode([&] { CSdsRecord::Entry entry(tag); }), SDS_ERROR);
    }
    const int value = 3;
    CSdsRecord::Entry entry('i', &value);
    // the cast to a const reference selects the const GetValue, which reads 3 back
    EXPECT_EQ(*static_cast<const int*>(static_cast<const CSdsRecord::Entry&>(entry).GetValue()), 3);
}

// Each level of the copy is changed: the top string, the nested record's string and vector, and a
// record inside the vector of records. The source must keep every original value.
TEST(SdsRecord, CopiesAreDeepAtEveryLevel)
{
    CSdsRecord inner;
    inner.Add<std::string>("inner");
    inner.Add<std::vector<int>>(std::vector<int>{1, 2});
    CSdsRecord source;
    source.Add<std::string>("top");
    source.Add<CSdsRecord>(inner);
    source.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{inner, inner});

    CSdsRecord copy(source);
    *copy.Get<std::string>(0) = "changed";
    *copy.Get<CSdsRecord>(1)->Get<std::string>(0) = "changed";
    copy.Get<CSdsRecord>(1)->Get<std::vector<int>>(1)->push_back(3);
    *(*copy.Get<std::vector<CSdsRecord>>(2))[1].Get<std::string>(0) = "changed";

    EXPECT_EQ(*source.Get<std::string>(0), "top");
    EXPECT_EQ(*source.Get<CSdsRecord>(1)->Get<std::string>(0), "inner");
    EXPECT_EQ(source.Get<CSdsRecord>(1)->Get<std::vector<int>>(1)->size(), 2u);
    EXPECT_EQ(*(*source.Get<std::vector<CSdsRecord>>(2))[1].Get<std::string>(0), "inner");

    // assignment keeps nothing of what the destination held
    CSdsRecord target(7);
    // target starts at version 7 with four doubles, and after the assignment it holds only what
    // source holds: version -1 and "sxX"
    target.Add<double>(1.0);
    target.Add<double>(2.0);
    target.Add<double>(3.0);
    target.Add<double>(4.0);
    target = source;
    EXPECT_EQ(target.m_version, -1);
    EXPECT_EQ(target.GetTypeString(), "sxX");
    *target.Get<CSdsRecord>(1)->Get<std::string>(0) = "again";
    EXPECT_EQ(*source.Get<CSdsRecord>(1)->Get<std::string>(0), "inner");

    // assigning one entry to another copies deeply too, so writing through a leaves source
    // untouched
    CSdsRecord::Entry a('s');
    const CSdsRecord::Entry b = source.m_entries[0];
    a = b;
    *static_cast<std::string*>(a.GetValue()) = "entry";
    EXPECT_EQ(*source.Get<std::string>(0), "top");
}

// Clear(v) sets the version to v and removes every item, so the next Add answers index 0
TEST(SdsRecord, ClearSetsTheVersionAndStartsAgainAtIndexZero)
{
    CSdsRecord r = OneOfEachType();
    r.Clear(-1);
    EXPECT_EQ(r.m_version, -1);
    EXPECT_TRUE(r.m_entries.empty());
    EXPECT_EQ(r.Add<int>(1), 0u);
    r.Clear(4);
    EXPECT_EQ(r.m_version, 4);
    EXPECT_EQ(r.GetTypeString(), "");
}
