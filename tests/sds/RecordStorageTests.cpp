// Typed records stored in the stand-in drawing: round trips of every value
// type, the stored form that drawings hold (keys, group codes, item order),
// replacing and failing writes, and the reader's rules on drawings crafted to
// hold missing items, wrong tags, corrupt counts, cycles and deep nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsDictionary.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"

using hosttest::List;
using hosttest::Make;
using hosttest::Name;

namespace
{
// Key under which most tests file their record; the lookups through EntryOf spell the same text as
// a wide literal, so the two have to change together.
const char kKey[] = "Tarvelonium";

// The host calls the work makes: the reads of a walk, counted as the host
// sees them. A walk that runs away makes them without end.
template <class Work>
size_t HostCallsOf(Work work)
{
    // The transcript is cleared before tracing starts so that the count holds only the calls made
    // inside work, not those of the setup before it.
    sdshost_clear_transcript();
    sdshost_trace_calls(1);
    work();
    // Tracing is switched off again before the transcript is read, so any later host calls in the
    // test are not recorded.
    sdshost_trace_calls(0);
    const std::string transcript = sdshost_transcript();
    size_t calls = 0;
    // Counts the "[call] " markers; the search resumes at at + 1 so the same marker is not found
    // twice. For example, a transcript holding "[call] a" and "[call] b" gives 2.
    for (size_t at = transcript.find("[call] "); at != std::string::npos; at = transcript.find("[call] ", at + 1))
        ++calls;
    return calls;
}

// Gives a dictionary object over a name that already exists, without creating anything; the
// extension dictionary test uses it to open the dictionary found through an entity's 360 group.
CSdsDictionary Wrap(const sds_name name)
{
    CSdsDictionary d;
    d.SetName(name);
    return d;
}

// Fills all sixteen cells with distinct values, start, start + 1 and so on. Counting(-8) holds -8
// through 7, so a transposed or shifted matrix on reading would not compare equal.
CSdsMatrix Counting(double start)
{
    CSdsMatrix m;
    for (int k = 0; k < 16; ++k)
        m.m[k] = start + k;
    return m;
}

// A record with every value type, values at the edges of their ranges, Polish
// texts (Windows-1250) and nesting in both forms.
CSdsRecord RichRecord()
{
    // The innermost record, a text and a vector of ints at both ends of their range; it is used
    // more than once below, so the same nested content is written under several parents.
    CSdsRecord leaf;
    leaf.Add<std::string>("li\x9C\xE6"); // "liść"
    leaf.Add<std::vector<int>>(std::vector<int>{INT_MIN, 0, INT_MAX});

    CSdsRecord middle;
    middle.Add<int>(42);
    middle.Add<CSdsRecord>(leaf);
    // The empty record between the two copies of leaf checks that a record with no items survives
    // inside a record list.
    middle.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{leaf, CSdsRecord(), leaf});

    CSdsRecord r;
    r.Add<bool>(true);
    r.Add<bool>(false);
    r.Add<char>('\xB3'); // "ł"
    // A char of -1 and one of 127 cover both ends of a signed char, next to a byte above 127 on
    // the line before.
    r.Add<char>(-1);
    r.Add<char>(127);
    r.Add<short>(-32768);
    r.Add<short>(32767);
    r.Add<int>(INT_MIN);
    r.Add<long>(-1L);
    r.Add<long>(2147483647L);
    r.Add<double>(-0.5);
    // 1e300 is close to the largest double and 4.9e-324 is the smallest positive subnormal double,
    // so the stored real group has to keep the full precision and range.
    r.Add<double>(1e300);
    r.Add<double>(4.9e-324);
    r.Add<CSdsVector>(CSdsVector(1.25, -2.5, 1e-12));
    r.Add<CSdsMatrix>(Counting(-8));
    r.Add<std::string>("Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1"); // "Zażółć gęślą jaźń"
    r.Add<std::string>("");
    r.Add<CSdsRecord>(middle);
    r.Add<CSdsRecord>(CSdsRecord());
    r.Add<std::vector<bool>>(std::vector<bool>{true, false, true});
    r.Add<std::vector<char>>(std::vector<char>{'a', '\xB3', '\x80'});
    r.Add<std::vector<short>>(std::vector<short>{-1, 0, 1});
    // An empty vector of ints; EachTagIsStoredWithItsOwnGroups relies on it being the first 'I' in
    // the type string, which stores only its tag and a zero count.
    r.Add<std::vector<int>>(std::vector<int>{});
    r.Add<std::vector<long>>(std::vector<long>{10022L, -100006L});
    r.Add<std::vector<double>>(std::vector<double>{0.1, 0.2});
    r.Add<std::vector<CSdsVector>>(std::vector<CSdsVector>{CSdsVector(1, 2, 3), CSdsVector()});
    r.Add<std::vector<CSdsMatrix>>(std::vector<CSdsMatrix>{Counting(0), Counting(100)});
    r.Add<std::vector<std::string>>(std::vector<std::string>{"a", "", "\x8C"}); // "Ś"
    r.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{middle, leaf});
    // An empty record list, stored as a dictionary holding only a record_count of 0.
    r.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{});
    return r;
}

// Dereferences the typed pointers without a null check, so it may only be called once the tag at
// index i is known to match T in both records, as ExpectSameRecord ensures.
template <class T>
bool SameValues(const CSdsRecord& a, const CSdsRecord& b, size_t i)
{
    return *a.Get<T>(i) == *b.Get<T>(i);
}

// Compares the components exactly, with no tolerance, because a round trip has to give back the
// same doubles bit for bit.
bool SameVectors(const CSdsVector& p, const CSdsVector& q)
{
    return p.x == q.x && p.y == q.y && p.z == q.z;
}

bool SameMatrices(const CSdsMatrix& p, const CSdsMatrix& q)
{
    for (int k = 0; k < 16; ++k)
        if (p.m[k] != q.m[k])
            return false;
    return true;
}

// The type strings are asserted equal first, so the switch over a's tags can read b's entry at the
// same index with the same type. A failed ASSERT returns only from this call, so a mismatch deep
// in the recursion still lets the outer levels go on. Nested paths grow as in "record[17][2][0]".
void ExpectSameRecord(const CSdsRecord& a, const CSdsRecord& b, const std::string& path = "record")
{
    ASSERT_EQ(a.GetTypeString(), b.GetTypeString()) << path;
    for (size_t i = 0; i < a.m_entries.size(); ++i)
    {
        const std::string where = path + "[" + std::to_string(i) + "]";
        // One case for each of the twenty tag letters; a tag outside them is reported rather than
        // skipped.
        switch (a.m_entries[i].GetTag())
        {
        case 'b':
            EXPECT_TRUE(SameValues<bool>(a, b, i)) << where;
            break;
        case 'c':
            EXPECT_TRUE(SameValues<char>(a, b, i)) << where;
            break;
        case 'h':
            EXPECT_TRUE(SameValues<short>(a, b, i)) << where;
            break;
        case 'i':
            EXPECT_TRUE(SameValues<int>(a, b, i)) << where;
            break;
        case 'l':
            EXPECT_TRUE(SameValues<long>(a, b, i)) << where;
            break;
        case 'r':
            EXPECT_TRUE(SameValues<double>(a, b, i)) << where;
            break;
        case 's':
            EXPECT_TRUE(SameValues<std::string>(a, b, i)) << where;
            break;
        case 'B':
            EXPECT_TRUE(SameValues<std::vector<bool>>(a, b, i)) << where;
            break;
        case 'C':
            EXPECT_TRUE(SameValues<std::vector<char>>(a, b, i)) << where;
            break;
        case 'H':
            EXPECT_TRUE(SameValues<std::vector<short>>(a, b, i)) << where;
            break;
        case 'I':
            EXPECT_TRUE(SameValues<std::vector<int>>(a, b, i)) << where;
            break;
        case 'L':
            EXPECT_TRUE(SameValues<std::vector<long>>(a, b, i)) << where;
            break;
        case 'R':
            EXPECT_TRUE(SameValues<std::vector<double>>(a, b, i)) << where;
            break;
        case 'S':
            EXPECT_TRUE(SameValues<std::vector<std::string>>(a, b, i)) << where;
            break;
        case 'p':
            EXPECT_TRUE(SameVectors(*a.Get<CSdsVector>(i), *b.Get<CSdsVector>(i))) << where;
            break;
        case 'm':
            EXPECT_TRUE(SameMatrices(*a.Get<CSdsMatrix>(i), *b.Get<CSdsMatrix>(i))) << where;
            break;
        case 'P': {
            const auto &p = *a.Get<std::vector<CSdsVector>>(i), &q = *b.Get<std::vector<CSdsVector>>(i);
            ASSERT_EQ(p.size(), q.size()) << where;
            for (size_t k = 0; k < p.size(); ++k)
                EXPECT_TRUE(SameVectors(p[k], q[k])) << where;
            break;
        }
        case 'M': {
            const auto &p = *a.Get<std::vector<CSdsMatrix>>(i), &q = *b.Get<std::vector<CSdsMatrix>>(i);
            ASSERT_EQ(p.size(), q.size()) << where;
            for (size_t k = 0; k < p.size(); ++k)
                EXPECT_TRUE(SameMatrices(p[k], q[k])) << where;
            break;
        }
        case 'x':
            // The versions of nested records are compared here; the top-level version is not
            // compared by this function, so the tests check it on their own.
            EXPECT_EQ(a.Get<CSdsRecord>(i)->m_version, b.Get<CSdsRecord>(i)->m_version) << where;
            ExpectSameRecord(*a.Get<CSdsRecord>(i), *b.Get<CSdsRecord>(i), where);
            break;
        case 'X': {
            const auto &p = *a.Get<std::vector<CSdsRecord>>(i), &q = *b.Get<std::vector<CSdsRecord>>(i);
            // The sizes are asserted before the loop so that q[k] is never read past its end.
            ASSERT_EQ(p.size(), q.size()) << where;
            for (size_t k = 0; k < p.size(); ++k)
                ExpectSameRecord(p[k], q[k], where + "[" + std::to_string(k) + "]");
            break;
        }
        default:
            ADD_FAILURE() << where << " has an unknown tag";
        }
    }
}

// The keys of a dictionary in dictionary order, as the host lists them.
std::vector<std::string> KeysOf(const sds_name dictionary)
{
    // The dictionary's keys are the group 3 texts, taken in order until Find reports no n-th one.
    // Each wide character is narrowed to a char one to one, which keeps the keys these tests use
    // but would mangle any wide character beyond that range.
    const List list(sds_entget(dictionary));
    std::vector<std::string> keys;
    for (int n = 0; list.Find(3, n); ++n)
    {
        const std::wstring key = list.Text(3, n);
        keys.push_back(std::string(key.begin(), key.end()));
    }
    return keys;
}

Name EntryOf(const sds_name dictionary, const wchar_t* key)
{
    // The -1 group of the found entry is its entity name; a key that is absent gives an empty
    // list, and so a null Name.
    const List entry(sds_dictsearch(dictionary, key, 0));
    return entry ? entry.EntityName(-1) : Name();
}

// The group codes of an xrecord from its (70 tag) item on.
std::vector<int> ValueCodes(const sds_name dictionary, const wchar_t* key)
{
    // Everything before the first 70 group is left out, so the comparison sees only the tag and
    // the value groups. No 70 group at all gives an empty vector.
    const List entry(sds_dictsearch(dictionary, key, 0));
    std::vector<int> codes = entry.Codes();
    const int first = entry.IndexOf(70);
    return first < 0 ? std::vector<int>() : std::vector<int>(codes.begin() + first, codes.end());
}

// Objects made since a point, and how many of them are still in the drawing.
int LiveObjectsSince(int firstIndex)
{
    // Objects are counted by their index in creation order, so a count taken before an action,
    // passed in as firstIndex, gives how many of the objects made since then are still not erased.
    int live = 0;
    for (int i = firstIndex; i < sdshost_object_count(); ++i)
    {
        Name n;
        sdshost_object_at(i, n);
        live += !sdshost_is_erased(n);
    }
    return live;
}

// An xrecord made from "code=value" words and filed under the key.
void PutXrecord(CSdsDictionary& dictionary, const char* key, const std::string& groups)
{
    // The 0 and 100 groups that every xrecord needs are put in front of the caller's groups; a
    // null result fails the assertion, which returns from this helper before the dictionary Add is
    // reached.
    const Name made = Make(("0=XRECORD 100=AcDbXrecord " + groups).c_str());
    ASSERT_FALSE(made.IsNull()) << groups;
    dictionary.Add(key, made);
}

// A record dictionary with its version and type string, filed under the key.
CSdsDictionary PutRecordHeader(CSdsDictionary& parent, const char* key, const std::string& type)
{
    // The version is written as a long because the reader refuses one stored with the int tag (see
    // "version stored as an int"). The returned dictionary is the one just filed, so callers can
    // add item entries to it.
    CSdsDictionary d;
    d.Create();
    d.WriteXrecord("record_version", -1L);
    d.WriteXrecord("record_type", type);
    parent.Add(key, d.GetName());
    return d;
}

// The body on a host whose dictionary entries name no owner, then on one
// that makes the dictionary their owner.
void OnBothKindsOfHost(const std::function<void()>& body)
{
    // The EntryOwners object is created only in the second pass and is destroyed at the end of
    // that pass, so the first pass runs without it and nothing of it carries into the next test.
    for (const bool entryOwners : {false, true})
    {
        SCOPED_TRACE(entryOwners ? "entries owned" : "entries without an owner");
        std::optional<hosttest::EntryOwners> owners;
        if (entryOwners)
            owners.emplace();
        body();
    }
}

class RecordStorageTest : public HostDrawingTest
{
protected:
    // The base SetUp comes first because it prepares the drawing that GetNamedObjectsDictionary
    // reads; the crafted-drawing test fetches nod again after each FreshDrawing for the same
    // reason.
    void SetUp() override
    {
        HostDrawingTest::SetUp();
        nod = GetNamedObjectsDictionary();
    }

    CSdsDictionary nod;
};
} // namespace

TEST_F(RecordStorageTest, EveryValueTypeRoundTripsThroughTheNamedObjectDictionary)
{
    const CSdsRecord written = RichRecord();
    // A new record's default version is -1, which the read below has to give back.
    EXPECT_EQ(written.WriteToDictionary(kKey, nod), SDS_OK);

    CSdsRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(kKey, nod));
    EXPECT_EQ(read.m_version, -1);
    ExpectSameRecord(written, read);
}

TEST_F(RecordStorageTest, RecordsRoundTripThroughAnExtensionDictionary)
{
    CSdsDictionary xdict;
    xdict.Create();
    // A text entity whose 102 group names the new dictionary by handle, making it the entity's
    // extension dictionary; the next assertion confirms the host links the two through group 360.
    const Name text =
        Make(("0=TEXT 10=1,1 40=2.5 1=label 102={ACAD_XDICTIONARY 360=" + hosttest::HandleOf(Name(xdict.GetName())) +
              " 102=}")
                 .c_str());
    ASSERT_FALSE(text.IsNull());
    ASSERT_EQ(hosttest::EntGet(text).EntityName(360), Name(xdict.GetName()));

    CSdsRecord description;
    description.Add<int>(10005);
    description.Add<std::string>("2F");
    description.Add<int>(10051);
    description.WriteToDictionary(kKey, xdict);

    // The dictionary is found again through the entity's own 360 group rather than through xdict,
    // so the read goes the way any other reader of the entity would.
    const CSdsDictionary found = Wrap(hosttest::EntGet(text).EntityName(360));
    CSdsRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(kKey, found));
    ExpectSameRecord(description, read);
    // the drawing's own record is somewhere else
    EXPECT_FALSE(CSdsRecord().ReadFromDictionary(kKey, nod));
}

TEST_F(RecordStorageTest, ItemsAreStoredUnderHexadecimalKeysAfterVersionAndType)
{
    CSdsRecord r;
    // Seventeen items push the key numbering past "f" to "10", which shows that item keys are
    // hexadecimal and not decimal.
    for (int i = 0; i < 17; ++i)
        r.Add<int>(i * 10);
    r.WriteToDictionary(kKey, nod);

    const Name stored = EntryOf(nod.GetName(), L"Tarvelonium");
    // The two header entries come first and the items follow in order, so a dictionary listing
    // shows the record's layout directly.
    EXPECT_EQ(KeysOf(stored), (std::vector<std::string>{"record_version", "record_type", "0", "1", "2", "3", "4", "5",
                                                        "6", "7", "8", "9", "a", "b", "c", "d", "e", "f", "10"}));
    EXPECT_EQ(ValueCodes(stored, L"record_version"), (std::vector<int>{70, 90}));
    const List version(sds_dictsearch(stored, L"record_version", 0));
    // The 70 group holds the tag letter's character code, here 'l', because the version is stored
    // as a long.
    EXPECT_EQ(version.Short(70), 'l');
    EXPECT_EQ(version.Long(90), -1);
    const List type(sds_dictsearch(stored, L"record_type", 0));
    EXPECT_EQ(type.Short(70), 's');
    // The type string has one letter per item, so seventeen ints give seventeen 'i's.
    EXPECT_EQ(type.Text(1), std::wstring(17, L'i'));
    const List seventeenth(sds_dictsearch(stored, L"10", 0));
    // Key "10" is item 16, whose value is 16 * 10 = 160.
    EXPECT_EQ(seventeenth.Long(90), 160);
}

TEST_F(RecordStorageTest, EachTagIsStoredWithItsOwnGroups)
{
    // A matrix stores its sixteen cells as sixteen 140 groups, one after another.
    const std::vector<int> matrix(16, 140);
    // Joins two code lists, so that the matrix cases can be written as the tag group followed by
    // one or two runs of sixteen codes.
    auto then = [](std::vector<int> head, const std::vector<int>& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    // Bool, char and short store their value in a second 70 group. Vectors add a 90 count before
    // their elements, so the empty 'I' vector in the rich record gives just {70, 90}, and the
    // two-element 'L' vector gives {70, 90, 90, 90}. The nested record tags x and X are left out
    // because they are stored as dictionaries, not xrecords.
    const struct
    {
        char tag;
        std::vector<int> codes;
    } cases[] = {
        {'b', {70, 70}},
        {'c', {70, 70}},
        {'h', {70, 70}},
        {'i', {70, 90}},
        {'l', {70, 90}},
        {'r', {70, 140}},
        {'p', {70, 10}},
        {'m', then({70}, matrix)},
        {'s', {70, 1}},
        {'B', {70, 90, 70, 70, 70}},
        {'C', {70, 90, 70, 70, 70}},
        {'H', {70, 90, 70, 70, 70}},
        {'I', {70, 90}},
        {'L', {70, 90, 90, 90}},
        {'R', {70, 90, 140, 140}},
        {'P', {70, 90, 10, 10}},
        {'M', then(then({70, 90}, matrix), matrix)},
        {'S', {70, 90, 1, 1, 1}},
    };
    const CSdsRecord rich = RichRecord();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.tag);
        // the first item of the tag in the rich record
        const size_t index = rich.GetTypeString().find(c.tag);
        CSdsRecord one;
        one.m_entries.push_back(rich.m_entries[index]);
        // Each write under the same key replaces the one-item record of the previous case, so "0"
        // always names this case's item.
        one.WriteToDictionary(kKey, nod);
        const Name stored = EntryOf(nod.GetName(), L"Tarvelonium");
        EXPECT_EQ(ValueCodes(stored, L"0"), c.codes);
        const List item(sds_dictsearch(stored, L"0", 0));
        EXPECT_EQ(item.Short(70), c.tag);
    }

    // values as the format gives them
    CSdsRecord r;
    r.Add<std::vector<bool>>(std::vector<bool>{true, false, true});
    r.Add<char>('\xB3');
    r.Add<std::string>("\x9C"); // "ś"
    r.WriteToDictionary(kKey, nod);
    const Name stored = EntryOf(nod.GetName(), L"Tarvelonium");
    const List flags(sds_dictsearch(stored, L"0", 0));
    // The bool vector stores its count 3 in the 90 group and then one 70 group per flag as 1 or 0;
    // index 0 of the 70 groups is the tag itself.
    EXPECT_EQ(flags.Long(90), 3);
    EXPECT_EQ(flags.Short(70, 1), 1);
    EXPECT_EQ(flags.Short(70, 2), 0);
    EXPECT_EQ(flags.Short(70, 3), 1);
    const List letter(sds_dictsearch(stored, L"1", 0));
    EXPECT_EQ(letter.Short(70, 1), -77) << "a char is stored sign-extended";
    const List text(sds_dictsearch(stored, L"2", 0));
    // The single-byte text is stored in group 1 as a wide string of one character.
    EXPECT_EQ(text.Text(1), L"\u015B");
}

TEST_F(RecordStorageTest, NestedRecordsAreDictionariesOfTheirOwn)
{
    CSdsRecord inner;
    inner.Add<int>(7);
    CSdsRecord r;
    r.Add<CSdsRecord>(inner);
    r.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{inner, CSdsRecord()});
    // Add with no argument files an empty vector, which the checks on key "2" below show is stored
    // with a count of 0.
    r.Add<std::vector<CSdsRecord>>();
    r.WriteToDictionary(kKey, nod);

    const Name stored = EntryOf(nod.GetName(), L"Tarvelonium");
    // A nested record is a dictionary with its own version and type entries; its single int goes
    // under its own key "0".
    const Name nested = EntryOf(stored, L"0");
    EXPECT_EQ(hosttest::EntGet(nested).Text(0), L"DICTIONARY");
    EXPECT_EQ(KeysOf(nested), (std::vector<std::string>{"record_version", "record_type", "0"}));

    const Name list = EntryOf(stored, L"1");
    // A record list stores its size under record_count, followed by one dictionary per record
    // keyed "0", "1" and so on.
    EXPECT_EQ(KeysOf(list), (std::vector<std::string>{"record_count", "0", "1"}));
    EXPECT_EQ(List(sds_dictsearch(list, L"record_count", 0)).Long(90), 2);
    // The empty record in the list still gets both header entries, with no item keys after them.
    EXPECT_EQ(KeysOf(EntryOf(list, L"1")), (std::vector<std::string>{"record_version", "record_type"}));

    EXPECT_EQ(KeysOf(EntryOf(stored, L"2")), (std::vector<std::string>{"record_count"}));
    EXPECT_EQ(List(sds_dictsearch(EntryOf(stored, L"2"), L"record_count", 0)).Long(90), 0);
}

TEST_F(RecordStorageTest, AnEmptyRecordIsStoredAsVersionAndEmptyType)
{
    CSdsRecord().WriteToDictionary(kKey, nod);
    const Name stored = EntryOf(nod.GetName(), L"Tarvelonium");
    EXPECT_EQ(KeysOf(stored), (std::vector<std::string>{"record_version", "record_type"}));
    // The type of an empty record is stored as an empty text, not left out, and a read of it
    // succeeds with no entries.
    EXPECT_EQ(List(sds_dictsearch(stored, L"record_type", 0)).Text(1), L"");

    CSdsRecord read;
    EXPECT_TRUE(read.ReadFromDictionary(kKey, nod));
    EXPECT_TRUE(read.m_entries.empty());
}

// On a host whose entries name their dictionary as owner (330) and on one
// whose entries name no owner, the replaced record goes with all below it.
TEST_F(RecordStorageTest, ReplacingARecordLeavesOneEntryAndErasesTheOldTree)
{
    OnBothKindsOfHost([&] {
        const int before = sdshost_object_count();
        RichRecord().WriteToDictionary(kKey, nod);
        const int afterFirst = sdshost_object_count();
        // The rich record's nested dictionaries and item xrecords make well over twenty objects,
        // so an erase that left part of the old tree would be seen.
        ASSERT_GT(afterFirst - before, 20);

        CSdsRecord newer;
        newer.Add<std::string>("newer");
        EXPECT_EQ(newer.WriteToDictionary(kKey, nod), SDS_OK);

        const std::vector<std::string> keys = KeysOf(nod.GetName());
        EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string(kKey)), 1);
        CSdsRecord read;
        ASSERT_TRUE(read.ReadFromDictionary(kKey, nod));
        ExpectSameRecord(newer, read);
        // Every object left live since before was made by the second write, so none of the first
        // record's tree remains.
        EXPECT_EQ(LiveObjectsSince(before), sdshost_object_count() - afterFirst)
            << "every object of the replaced record is erased";
        // The replacement holds one string, so its tree is the record dictionary plus three
        // xrecords.
        EXPECT_EQ(LiveObjectsSince(afterFirst), 4) << "dictionary, version, type and one item";
        EXPECT_EQ(keys.size(), 2u) << "the key and ACAD_GROUP: nothing is left beside the key";
        // Removed at the end so that the second host kind starts with the key absent and a fresh
        // count.
        CSdsRecord::RemoveFromDictionary(kKey, nod);
    });
}

TEST_F(RecordStorageTest, RemovingARecordErasesItsTree)
{
    OnBothKindsOfHost([&] {
        const int before = sdshost_object_count();
        RichRecord().WriteToDictionary(kKey, nod);
        // Counted as live objects, so this pass is not thrown off by objects the first pass made
        // and erased.
        ASSERT_GT(LiveObjectsSince(before), 20);

        CSdsRecord::RemoveFromDictionary(kKey, nod);
        EXPECT_FALSE(nod.Contains(kKey));
        EXPECT_EQ(LiveObjectsSince(before), 0);
        EXPECT_NO_THROW(CSdsRecord::RemoveFromDictionary(kKey, nod)) << "an absent key is no error";
    });
}

TEST_F(RecordStorageTest, AFailedWriteKeepsThePreviousRecordAndLeavesNoTreeBehind)
{
    CSdsRecord previous;
    previous.Add<std::string>("previous");
    previous.WriteToDictionary(kKey, nod);

    CSdsRecord inner;
    inner.Add<int>(1);
    CSdsRecord replacement;
    replacement.Add<std::string>("replacement");
    replacement.Add<CSdsRecord>(inner);
    replacement.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{inner});
    replacement.Add<std::vector<int>>(std::vector<int>{1, 2});

    // how often a whole write calls each host function
    for (const char* call : {"sds_entmakex", "sds_dictadd"})
    {
        CSdsDictionary scratch;
        scratch.Create();
        sdshost_clear_transcript();
        sdshost_trace_calls(1);
        replacement.WriteToDictionary("scratch", scratch);
        sdshost_trace_calls(0);
        const std::vector<std::string> traced = hosttest::TranscriptLines("call");
        const int calls = static_cast<int>(std::count(traced.begin(), traced.end(), std::string(call)));
        ASSERT_GT(calls, 5) << call;

        for (int failing = 1; failing <= calls; ++failing)
        {
            SCOPED_TRACE(std::string(call) + " #" + std::to_string(failing));
            // The n-1 outcomes queued as SDS_OK let the earlier calls through, so the n-th call is
            // the one refused.
            for (int i = 1; i < failing; ++i)
                hosttest::FailNext(call, SDS_OK);
            hosttest::FailNext(call, SDS_REJECT);
            const int firstNew = sdshost_object_count();
            // The host's refusal code reaches the caller unchanged.
            EXPECT_EQ(RaisedCode([&] { replacement.WriteToDictionary(kKey, nod); }), SDS_REJECT);
            // Whatever the write had made before the refusal is erased again.
            EXPECT_EQ(LiveObjectsSince(firstNew), 0);
            CSdsRecord read;
            ASSERT_TRUE(read.ReadFromDictionary(kKey, nod));
            // The previous record is still under the key, so the old entry is not replaced until
            // the new tree is complete.
            ExpectSameRecord(previous, read);
        }
    }
    // and with nothing failing the replacement lands
    replacement.WriteToDictionary(kKey, nod);
    CSdsRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(kKey, nod));
    ExpectSameRecord(replacement, read);
}

TEST_F(RecordStorageTest, ReadingAnAbsentKeyLeavesTheRecordAsItWas)
{
    // The constructor argument sets m_version, which a failed read has to leave at 5 along with
    // the one int entry.
    CSdsRecord r(5);
    r.Add<int>(3);
    EXPECT_FALSE(r.ReadFromDictionary("missing", nod));
    EXPECT_EQ(r.m_version, 5);
    EXPECT_EQ(r.GetTypeString(), "i");
}

// Crafted drawings: each case files a damaged record under the key; the read
// answers false, keeping the entries before the damage and the failing one.
TEST_F(RecordStorageTest, TheReaderStopsAtTheFirstMissingOrMistypedItem)
{
    // craft files a damaged record under kKey in the given dictionary; answer is the expected
    // result of the read, and typeRead is the type string the record holds afterwards. The lambdas
    // capture nothing, so they convert to plain function pointers and can still use kKey, which
    // lives at namespace scope.
    const struct Case
    {
        const char* what;
        void (*craft)(CSdsDictionary& parent);
        bool answer;
        const char* typeRead;
    } cases[] = {
        {"no record_version",
         [](CSdsDictionary& p) {
             CSdsDictionary d;
             d.Create();
             d.WriteXrecord("record_type", std::string("i"));
             d.WriteXrecord("0", 1);
             p.Add(kKey, d.GetName());
         },
         false, ""},
        {"no record_type",
         [](CSdsDictionary& p) {
             CSdsDictionary d;
             d.Create();
             d.WriteXrecord("record_version", -1L);
             d.WriteXrecord("0", 1);
             p.Add(kKey, d.GetName());
         },
         false, ""},
        {"version stored as an int",
         [](CSdsDictionary& p) {
             CSdsDictionary d;
             d.Create();
             // Written without the L suffix, the version is stored with the int tag, which the
             // reader rejects.
             d.WriteXrecord("record_version", -1);
             d.WriteXrecord("record_type", std::string(""));
             p.Add(kKey, d.GetName());
         },
         false, ""},
        {"an int where a string is announced",
         [](CSdsDictionary& p) {
             // The second item announces a string but holds an int; the read keeps the first int
             // and also an entry for the failing string, left empty.
             CSdsDictionary d = PutRecordHeader(p, kKey, "isi");
             d.WriteXrecord("0", 4);
             d.WriteXrecord("1", 5);
             d.WriteXrecord("2", 6);
         },
         false, "is"},
        {"a letter outside the twenty",
         [](CSdsDictionary& p) {
             // 'a' is not one of the twenty tags, so the read stops before it and makes no entry
             // for it: only "i" is kept.
             CSdsDictionary d = PutRecordHeader(p, kKey, "iai");
             d.WriteXrecord("0", 4);
             d.WriteXrecord("1", 5);
             d.WriteXrecord("2", 6);
         },
         false, "i"},
        {"an item key missing",
         [](CSdsDictionary& p) {
             // The type announces two items but only key "0" is filed; the entry for the missing
             // one is still added, giving "ii".
             CSdsDictionary d = PutRecordHeader(p, kKey, "ii");
             d.WriteXrecord("0", 4);
         },
         false, "ii"},
        {"a string without its text group",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "s");
             // 115 is the code of 's', but the group 1 text after it is missing.
             PutXrecord(d, "0", "70=115");
         },
         false, "s"},
        {"a vector that announces five and holds three",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "iI");
             d.WriteXrecord("0", 4);
             // 73 is the code of 'I'. The count says five but three values follow, and the read
             // keeps the three it found.
             PutXrecord(d, "1", "70=73 90=5 90=1 90=2 90=3");
         },
         false, "iI"},
        {"a vector with a negative count",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "R");
             // 82 is the code of 'R'; a count of -1 fails even though a value group follows.
             PutXrecord(d, "0", "70=82 90=-1 140=1.5");
         },
         false, "R"},
        {"a matrix cut short",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "m");
             // 109 is the code of 'm'; only three of the sixteen 140 groups are there.
             PutXrecord(d, "0", "70=109 140=1 140=2 140=3");
         },
         false, "m"},
        {"a nested record list with a negative count",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "X");
             CSdsDictionary list;
             list.Create();
             list.WriteXrecord("record_count", -3L);
             d.Add("0", list.GetName());
         },
         false, "X"},
        {"extra keys and extra groups are ignored",
         [](CSdsDictionary& p) {
             CSdsDictionary d = PutRecordHeader(p, kKey, "si");
             // Only the first group 1 is taken and the 90 after it is ignored; for the int, the
             // first 90 is taken and the rest ignored.
             PutXrecord(d, "0", "70=115 1=kept 1=ignored 90=3");
             PutXrecord(d, "1", "70=105 90=8 90=9");
             // Keys beyond the announced items, "2" and "ff", are not read, so the answer stays
             // true.
             d.WriteXrecord("2", 99);
             d.WriteXrecord("ff", std::string("other program"));
         },
         true, "si"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case gets its own drawing, so a key left by an earlier case cannot be found
        // instead; nod then has to be fetched again from the new drawing.
        hosttest::FreshDrawing();
        nod = GetNamedObjectsDictionary();
        c.craft(nod);
        CSdsRecord read;
        EXPECT_EQ(read.ReadFromDictionary(kKey, nod), c.answer);
        EXPECT_EQ(read.GetTypeString(), c.typeRead);
    }

    // what a failed read keeps, item by item
    hosttest::FreshDrawing();
    nod = GetNamedObjectsDictionary();
    // cases[3] is the int where a string is announced: the first entry is the int 4 and the
    // failing string entry stays empty.
    cases[3].craft(nod);
    CSdsRecord mistyped;
    ASSERT_FALSE(mistyped.ReadFromDictionary(kKey, nod));
    EXPECT_EQ(*mistyped.Get<int>(0), 4);
    EXPECT_EQ(*mistyped.Get<std::string>(1), "");

    hosttest::FreshDrawing();
    nod = GetNamedObjectsDictionary();
    // cases[7] is the vector that announces five values: the three values that were found are
    // kept.
    cases[7].craft(nod);
    CSdsRecord shortVector;
    ASSERT_FALSE(shortVector.ReadFromDictionary(kKey, nod));
    EXPECT_EQ(*shortVector.Get<std::vector<int>>(1), (std::vector<int>{1, 2, 3}));

    hosttest::FreshDrawing();
    nod = GetNamedObjectsDictionary();
    // cases[11] is the record with extra groups: the first text and the first int are the ones
    // kept.
    cases[11].craft(nod);
    CSdsRecord extra;
    ASSERT_TRUE(extra.ReadFromDictionary(kKey, nod));
    EXPECT_EQ(*extra.Get<std::string>(0), "kept");
    EXPECT_EQ(*extra.Get<int>(1), 8);
}

TEST_F(RecordStorageTest, ACorruptRecordCountNeverSizesTheRead)
{
    CSdsDictionary d = PutRecordHeader(nod, kKey, "X");
    CSdsDictionary list;
    list.Create();
    // The largest long as a count, with only two records stored; a reader that trusted the count
    // to size or drive its loop would allocate or call without end.
    list.WriteXrecord("record_count", 2147483647L);
    CSdsRecord one;
    one.Add<int>(1);
    one.WriteToDictionary("0", list);
    one.WriteToDictionary("1", list);
    d.Add("0", list.GetName());

    CSdsRecord read;
    const size_t calls = HostCallsOf([&] { EXPECT_FALSE(read.ReadFromDictionary(kKey, nod)); });
    // the count it claims is never walked: the reads of what is there (15)
    EXPECT_LT(calls, 100u);
    const std::vector<CSdsRecord>& records = *read.Get<std::vector<CSdsRecord>>(0);
    // Records "0" and "1" are read, and "2" is found missing, which ends the read with an empty
    // record for it.
    ASSERT_EQ(records.size(), 3u) << "the two stored records and the one found missing";
    EXPECT_EQ(*records[1].Get<int>(0), 1);
    EXPECT_TRUE(records[2].m_entries.empty());

    // the same for a vector of values
    CSdsDictionary v = PutRecordHeader(nod, "vector", "L");
    // 76 is the code of 'L'; the count claims the largest long and two values follow.
    PutXrecord(v, "0", "70=76 90=2147483647 90=1 90=2");
    CSdsRecord values;
    EXPECT_FALSE(values.ReadFromDictionary("vector", nod));
    EXPECT_EQ(*values.Get<std::vector<long>>(0), (std::vector<long>{1, 2}));
}

TEST_F(RecordStorageTest, CyclesAndSharedDictionariesFailTheRead)
{
    // D holds E under "0" as a nested record, and E holds D
    CSdsDictionary d = PutRecordHeader(nod, "cycle", "x");
    CSdsDictionary e = PutRecordHeader(d, "0", "x");
    // E files D under its own item key, so reading D goes into E and back into D.
    e.Add("0", d.GetName());
    EXPECT_FALSE(CSdsRecord().ReadFromDictionary("cycle", nod));

    // a record list that holds its own record
    CSdsDictionary f = PutRecordHeader(nod, "list cycle", "X");
    CSdsDictionary list;
    list.Create();
    list.WriteXrecord("record_count", 1L);
    list.Add("0", f.GetName());
    // The list's only record is f itself, and f's item "0" is the list.
    f.Add("0", list.GetName());
    EXPECT_FALSE(CSdsRecord().ReadFromDictionary("list cycle", nod));

    // thirty levels whose two items name the same dictionary: 2^30 paths
    CSdsDictionary level = PutRecordHeader(nod, "shared", "xx");
    // Each level files the same next dictionary under both of its items, so the path count doubles
    // at every level while only thirty-one dictionaries exist.
    for (int i = 0; i < 30; ++i)
    {
        CSdsDictionary next;
        next.Create();
        next.WriteXrecord("record_version", -1L);
        next.WriteXrecord("record_type", std::string("xx"));
        level.Add("0", next.GetName());
        level.Add("1", next.GetName());
        level = next;
    }
    // thirty levels each named twice: a few reads a level (95 in all), not 2^30
    const size_t calls = HostCallsOf([&] { EXPECT_FALSE(CSdsRecord().ReadFromDictionary("shared", nod)); });
    // The bound allows up to ten calls a level, far below the 2^30 calls of a walk that followed
    // every path.
    EXPECT_LT(calls, 10u * 30);
}

// One drawing made by hand from raw host objects, as another program or a
// damaged file could leave it: corrupt counts, a dictionary cycle and wrong
// tags next to a sound record. Each read stops at its first bad item, keeps
// what came before, and leaves the drawing as it was.
TEST_F(RecordStorageTest, ACraftedDrawingIsReadWithoutTrustingItsCountsLinksOrTags)
{
    // The drawing is built from raw sds_dictadd and Make calls, not through CSdsDictionary, so
    // nothing in it depends on the writer being correct.
    const Name root = hosttest::NamedObjects();
    auto dictionary = [](const Name& parent, const wchar_t* key) {
        const Name made = Make("0=DICTIONARY 100=AcDbDictionary");
        EXPECT_EQ(SDS_OK, sds_dictadd(parent, key, made));
        return made;
    };
    auto xrecord = [](const Name& parent, const wchar_t* key, const std::string& groups) {
        const Name made = Make(("0=XRECORD 100=AcDbXrecord " + groups).c_str());
        ASSERT_FALSE(made.IsNull()) << groups;
        ASSERT_EQ(SDS_OK, sds_dictadd(parent, key, made));
    };
    auto record = [&](const Name& parent, const wchar_t* key, const std::string& type) {
        const Name d = dictionary(parent, key);
        // 108 is the code of 'l', the version's tag; 115 in the next line is the code of 's' for
        // the type text.
        xrecord(d, L"record_version", "70=108 90=-1");
        xrecord(d, L"record_type", "70=115 1=" + type);
        return d;
    };

    const Name sound = record(root, L"sound", "sLx");
    xrecord(sound, L"0", "70=115 1=ok");
    xrecord(sound, L"1", "70=76 90=2 90=10022 90=10007");
    // An empty record as the nested 'x' item; the type text after "1=" is then empty.
    record(sound, L"2", "");

    const Name counts = record(root, L"counts", "sLH");
    xrecord(counts, L"0", "70=115 1=kept");
    // The largest long as the count of an 'L' vector holding two values, so the read stops here
    // and never reaches the 'H' item after it.
    xrecord(counts, L"1", "70=76 90=2147483647 90=1 90=2");
    xrecord(counts, L"2", "70=72 90=1 70=3");

    const Name records = record(root, L"records", "iX");
    xrecord(records, L"0", "70=105 90=5");
    const Name list = dictionary(records, L"1");
    // The list claims a billion records but holds one, so the read keeps that one plus the empty
    // record for the first missing key.
    xrecord(list, L"record_count", "70=108 90=1000000000");
    xrecord(record(list, L"0", "i"), L"0", "70=105 90=6");

    // cycle -> "1" -> "0" -> cycle again
    const Name cycle = record(root, L"cycle", "ix");
    xrecord(cycle, L"0", "70=105 90=7");
    const Name inner = record(cycle, L"1", "x");
    // The inner record files the outer cycle dictionary under "0", closing the loop.
    ASSERT_EQ(SDS_OK, sds_dictadd(inner, L"0", cycle));

    const Name tags = record(root, L"tags", "ihs");
    xrecord(tags, L"0", "70=105 90=3");
    xrecord(tags, L"1", "70=105 90=4"); // an int where a short is announced
    xrecord(tags, L"2", "70=115 1=after");

    // 'Z' is not a tag, so the reader stops before it even though key "1" holds a valid int.
    const Name letters = record(root, L"letters", "iZi");
    xrecord(letters, L"0", "70=105 90=8");
    xrecord(letters, L"1", "70=105 90=9");

    // The object count, the live count and the root's keys are taken before any read, so the
    // checks after the reads show that reading leaves the drawing as it was.
    const int objects = sdshost_object_count();
    const int live = LiveObjectsSince(0);
    const std::vector<std::string> keys = KeysOf(root);
    // All six reads run in one traced block, so the bound below covers them together.
    const size_t calls = HostCallsOf([&] {
        CSdsRecord r;
        ASSERT_TRUE(r.ReadFromDictionary("sound", nod));
        EXPECT_EQ(r.GetTypeString(), "sLx");
        EXPECT_EQ(*r.Get<std::vector<long>>(1), (std::vector<long>{10022L, 10007L}));
        EXPECT_TRUE(r.Get<CSdsRecord>(2)->m_entries.empty());

        CSdsRecord c;
        EXPECT_FALSE(c.ReadFromDictionary("counts", nod));
        EXPECT_EQ(c.GetTypeString(), "sL");
        EXPECT_EQ(*c.Get<std::string>(0), "kept");
        EXPECT_EQ(*c.Get<std::vector<long>>(1), (std::vector<long>{1, 2}));

        CSdsRecord x;
        EXPECT_FALSE(x.ReadFromDictionary("records", nod));
        EXPECT_EQ(x.GetTypeString(), "iX");
        const std::vector<CSdsRecord>& read = *x.Get<std::vector<CSdsRecord>>(1);
        // The single stored record plus the empty one made for the first missing key; the
        // billion-record count does not drive the loop.
        ASSERT_EQ(read.size(), 2u) << "the stored record and the first missing one";
        EXPECT_EQ(*read[0].Get<int>(0), 6);

        CSdsRecord y;
        EXPECT_FALSE(y.ReadFromDictionary("cycle", nod));
        EXPECT_EQ(y.GetTypeString(), "ix");
        EXPECT_EQ(*y.Get<int>(0), 7);
        // The nested record that closes the cycle is kept with its type string, but it holds no
        // items.
        EXPECT_EQ(y.Get<CSdsRecord>(1)->GetTypeString(), "x");

        CSdsRecord t;
        EXPECT_FALSE(t.ReadFromDictionary("tags", nod));
        EXPECT_EQ(t.GetTypeString(), "ih");
        EXPECT_EQ(*t.Get<int>(0), 3);

        CSdsRecord l;
        EXPECT_FALSE(l.ReadFromDictionary("letters", nod));
        EXPECT_EQ(l.GetTypeString(), "i");
        EXPECT_EQ(*l.Get<int>(0), 8);
    });
    // a few reads an item, each shared or cyclic item read once (42 in all)
    EXPECT_LT(calls, 200u);
    EXPECT_EQ(sdshost_object_count(), objects) << "reading makes nothing";
    EXPECT_EQ(LiveObjectsSince(0), live) << "and erases nothing";
    EXPECT_EQ(KeysOf(root), keys);
}

TEST_F(RecordStorageTest, NestingIsBoundedOnBothSides)
{
    // chain(depth) builds depth records: the innermost holds the int depth and each outer one
    // holds the previous as its only item. chain(3), for example, is x -> x -> i.
    auto chain = [](int depth) {
        CSdsRecord r;
        r.Add<int>(depth);
        for (int i = 1; i < depth; ++i)
        {
            CSdsRecord outer;
            outer.Add<CSdsRecord>(r);
            r = outer;
        }
        return r;
    };
    // Thirty-two levels are within what the writer accepts, and the read gives the same record
    // back.
    const CSdsRecord deepest = chain(32);
    deepest.WriteToDictionary(kKey, nod);
    CSdsRecord read;
    ASSERT_TRUE(read.ReadFromDictionary(kKey, nod));
    ExpectSameRecord(deepest, read);

    const int before = sdshost_object_count();
    // One level more makes the writer raise SDS_ERROR, leaving no objects and no key behind.
    EXPECT_EQ(RaisedCode([&] { chain(33).WriteToDictionary("deeper", nod); }), SDS_ERROR);
    EXPECT_EQ(LiveObjectsSince(before), 0);
    EXPECT_FALSE(nod.Contains("deeper"));

    // a drawing that holds forty levels is refused by the reader
    CSdsDictionary level = PutRecordHeader(nod, "forty", "x");
    // Each header is filed under "0" of the one before and then becomes the parent, so with the
    // first there are forty nested dictionaries.
    for (int i = 1; i < 40; ++i)
        level = PutRecordHeader(level, "0", "x");
    EXPECT_FALSE(CSdsRecord().ReadFromDictionary("forty", nod));
}

TEST_F(RecordStorageTest, DictionaryEntriesAreReplacedFoundAndListed)
{
    CSdsDictionary d;
    d.Create();
    d.WriteXrecord("b", 1);
    d.WriteXrecord("a", 2);
    d.WriteXrecord("b", 3); // replaces: the entry moves to the end
    EXPECT_EQ(KeysOf(d.GetName()), (std::vector<std::string>{"a", "b"}));
    // The int read returns true and sets value only because "b" now holds the second write, 3.
    int value = 0;
    EXPECT_TRUE(d.ReadXrecord("b", value));
    EXPECT_EQ(value, 3);

    std::vector<CSdsEntityName> entries;
    // ListKeys gives the entry names in dictionary order, matching the keys "a" and "b".
    d.ListKeys(entries);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(Name(entries[0]), EntryOf(d.GetName(), L"a"));
    EXPECT_EQ(Name(entries[1]), EntryOf(d.GetName(), L"b"));

    CSdsEntity found;
    EXPECT_TRUE(d.Find("A", found)) << "keys are found in any letter case";
    EXPECT_EQ(Name(found.GetName()), EntryOf(d.GetName(), L"a"));
    CSdsEntity untouched;
    untouched.SetName(found.GetName());
    // A failed Find leaves the out value as it was, still naming the entry for "a".
    EXPECT_FALSE(d.Find("missing", untouched));
    EXPECT_EQ(Name(untouched.GetName()), EntryOf(d.GetName(), L"a"));

    EXPECT_TRUE(d.Contains("a"));
    d.Remove("a");
    EXPECT_FALSE(d.Contains("a"));
    // Removing a key that is not there raises nothing.
    EXPECT_NO_THROW(d.Remove("a"));

    // a value of another tag fails the read and leaves the out value alone
    std::string text = "unchanged";
    // "b" holds an int, so reading it as a string fails on the tag.
    EXPECT_FALSE(d.ReadXrecord("b", text));
    EXPECT_EQ(text, "unchanged");
    double real = 7.0;
    EXPECT_FALSE(d.ReadXrecord("missing", real));
    EXPECT_EQ(real, 7.0);
}

TEST_F(RecordStorageTest, HostRefusalsReachTheCallerWithTheHostsCode)
{
    CSdsDictionary d;
    hosttest::FailNext("sds_entmakex", SDS_REJECT);
    // A refused sds_entmakex raises the host's code, and the dictionary's name stays null.
    EXPECT_EQ(RaisedCode([&] { d.Create(); }), SDS_REJECT);
    EXPECT_TRUE(CSdsEntityName(d.GetName()).IsNull());

    d.Create();
    const int before = sdshost_object_count();
    hosttest::FailNext("sds_dictadd", SDS_ERROR);
    // The xrecord is made first and filed second; when filing is refused, the object already made
    // is erased.
    EXPECT_EQ(RaisedCode([&] { d.WriteXrecord("k", 1.5); }), SDS_ERROR);
    EXPECT_EQ(LiveObjectsSince(before), 0) << "the xrecord that could not be filed is erased";

    d.WriteXrecord("k", 1.5);
    hosttest::FailNext("sds_dictdel", SDS_REJECT);
    // A refused delete raises the host's code and leaves the entry in place.
    EXPECT_EQ(RaisedCode([&] { d.Remove("k"); }), SDS_REJECT);
    EXPECT_TRUE(d.Contains("k"));
}
