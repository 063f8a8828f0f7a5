// Record writes and removals with the host refusing: every host call of one
// refused in turn, once, two in a row, the same call twice in a row, and
// every call from there on (a host that keeps refusing). After each, the next
// read finds the old record or the new one whole, the write raised exactly
// when it is the old, nothing else in the parent changed, and a clean write
// after it leaves the key alone holding its record, with no object left over
// but those the host refused to erase. After one refusal the key itself holds
// what the write left, as older builds and other programs read it (nothing
// of the write's waits beside it); after one or two, a write that raised
// leaves no copy of its record under "~new".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "HostDrawingFixture.h"
#include "SdsDictionary.h"
#include "SdsHostQueries.h"
#include "SdsRecord.h"

using hosttest::List;
using hosttest::Name;

namespace
{
const char kKey[] = "Tarvelonium";
// where a write the host refused part way may leave the new record and the old one
const char kNew[] = "Tarvelonium~new";
const char kOld[] = "Tarvelonium~old";

// A record as text, nested ones included: two records read alike when their
// texts are equal.
std::string Describe(const CSdsRecord& record)
{
    std::string text = record.GetTypeString() + "(";
    for (size_t i = 0; i < record.m_entries.size(); ++i)
    {
        switch (record.m_entries[i].GetTag())
        {
        case 'i':
            text += std::to_string(*record.Get<int>(i));
            break;
        case 'r':
            text += std::to_string(*record.Get<double>(i));
            break;
        case 's':
            text += "'" + *record.Get<std::string>(i) + "'";
            break;
        case 'x':
            text += Describe(*record.Get<CSdsRecord>(i));
            break;
        case 'X':
            text += "[";
            for (const CSdsRecord& each : *record.Get<std::vector<CSdsRecord>>(i))
                text += Describe(each) + ",";
            text += "]";
            break;
        default:
            text += "?";
        }
        text += " ";
    }
    return text + ")";
}

CSdsRecord Plain(const std::string& name, int items)
{
    CSdsRecord r;
    r.Add<int>(10007);
    r.Add<std::string>(name);
    for (int i = 2; i < items; ++i)
        r.Add<double>(i * 1.5);
    return r;
}

// A record with a nested record and a list of two.
CSdsRecord Nested(const std::string& name)
{
    CSdsRecord r = Plain(name, 3);
    r.Add<CSdsRecord>(Plain(name + " inner", 2));
    r.Add<std::vector<CSdsRecord>>(std::vector<CSdsRecord>{Plain("a", 2), Plain("b", 3)});
    return r;
}

std::vector<std::string> KeysOf(const sds_name dictionary)
{
    const List list(sds_entget(dictionary));
    std::vector<std::string> keys;
    for (int n = 0; list.Find(3, n); ++n)
    {
        const std::wstring key = list.Text(3, n);
        keys.push_back(std::string(key.begin(), key.end()));
    }
    return keys;
}

// The keys but the record's own ones.
std::vector<std::string> OtherKeys(const sds_name dictionary)
{
    std::vector<std::string> keys = KeysOf(dictionary);
    keys.erase(std::remove_if(keys.begin(), keys.end(),
                              [](const std::string& key) { return key == kKey || key == kNew || key == kOld; }),
               keys.end());
    return keys;
}

// The objects of a tree: the dictionary and everything below it.
int TreeSize(const sds_name dictionary)
{
    int size = 1;
    for (sds_resbuf* entry = sds_dictnext(dictionary, 1); entry; entry = sds_dictnext(dictionary, 0))
    {
        const List item(entry);
        const Name name = item.EntityName(-1);
        size += hosttest::EntGet(name).Text(0) == L"DICTIONARY" ? TreeSize(name) : 1;
    }
    return size;
}

int LiveObjectsSince(int firstIndex)
{
    int live = 0;
    for (int i = firstIndex; i < sdshost_object_count(); ++i)
    {
        Name n;
        sdshost_object_at(i, n);
        live += !sdshost_is_erased(n);
    }
    return live;
}

// The calls the host refused, as the transcript names them.
std::set<std::string> Refused()
{
    std::set<std::string> calls;
    for (const std::string& line : hosttest::TranscriptLines("forced"))
        calls.insert(line.substr(0, line.find(' ')));
    return calls;
}

// The host's forced answers cleared, the drawing as it is.
void StopRefusing()
{
    sdshost_keep_drawing(0);
    sdshost_keep_drawing(1);
}

// What the parent holds before the write; each also files an xrecord of
// another program, which no write may touch.
struct Scenario
{
    const char* what;
    std::optional<CSdsRecord> old; // what a read finds before the write
    std::function<void(CSdsDictionary& parent)> store;
    CSdsRecord written;
};

std::vector<Scenario> Scenarios()
{
    const CSdsRecord old = Plain("old", 4);
    const auto store = [](std::vector<std::pair<const char*, CSdsRecord>> records) {
        return [records](CSdsDictionary& p) {
            for (const auto& record : records)
                record.second.WriteToDictionary(record.first, p);
        };
    };
    return {
        {"a new record", std::nullopt, store({}), Plain("new", 3)},
        {"a replaced record", old, store({{kKey, old}}), Plain("new", 3)},
        {"nested records replaced", Nested("old"), store({{kKey, Nested("old")}}), Nested("new")},
        {"a stale new record beside the key's", old, store({{kNew, Plain("stale", 5)}, {kKey, old}}), Plain("new", 3)},
        {"a stale old record beside the key's", old, store({{kOld, Plain("stale", 5)}, {kKey, old}}), Plain("new", 3)},
        {"the new record left aside alone", old, store({{kNew, old}}), Plain("new", 3)},
        {"the old record left aside alone", old, store({{kOld, old}}), Plain("new", 3)},
        {"a new record aside beside an old one", old, store({{kOld, Plain("stale", 5)}, {kNew, old}}), Plain("new", 3)},
    };
}

// How the host refuses during the write: `place` counts the calls the write
// makes from 0; `trace` names them as a clean write made them.
struct Refusal
{
    const char* what;
    bool byName; // armed by the name of the call at the place
    int count;   // calls refused, -1 for all from there on
    std::function<void(int place, const std::vector<std::string>& trace)> arm;
};

const Refusal kRefusals[] = {
    {"once", false, 1, [](int place, const std::vector<std::string>&) { hosttest::FailCalls(place, 1, SDS_REJECT); }},
    {"two in a row", false, 2,
     [](int place, const std::vector<std::string>&) { hosttest::FailCalls(place, 2, SDS_REJECT); }},
    {"from there on", false, -1,
     [](int place, const std::vector<std::string>&) { hosttest::FailCalls(place, -1, SDS_REJECT); }},
    {"the same call twice in a row", true, 2,
     [](int place, const std::vector<std::string>& trace) {
         const std::string& call = trace[static_cast<size_t>(place)];
         const long before = std::count(trace.begin(), trace.begin() + place, call);
         for (long i = 0; i < before; ++i)
             hosttest::FailNext(call.c_str(), SDS_OK);
         hosttest::FailNext(call.c_str(), SDS_REJECT);
         hosttest::FailNext(call.c_str(), SDS_REJECT);
     }},
};

// The host calls the operation makes, in order.
std::vector<std::string> Trace(const std::function<void()>& operation)
{
    sdshost_clear_transcript();
    sdshost_trace_calls(1);
    operation();
    sdshost_trace_calls(0);
    return hosttest::TranscriptLines("call");
}

// The erasing calls: a refusal of one leaves objects belonging nowhere.
bool ErasureRefused(const std::set<std::string>& refused)
{
    return refused.count("sds_entdel") || refused.count("sds_dictnext") || refused.count("sds_entget");
}

class RecordRefusalTest : public HostDrawingTest
{
protected:
    using Operation = std::function<void(CSdsDictionary& parent)>;

    // The parent of a case: the named-object dictionary on a host whose
    // entries name no owner, or an entity's extension dictionary on one
    // that makes the dictionary their owner.
    CSdsDictionary Parent(bool extension)
    {
        sdshost_set_entry_owners(extension ? 1 : 0);
        if (!extension)
            return GetNamedObjectsDictionary();
        CSdsDictionary xdict;
        xdict.Create();
        m_holder = hosttest::Make(("0=TEXT 10=1,1 40=2.5 1=label 102={ACAD_XDICTIONARY 360=" +
                                   hosttest::HandleOf(Name(xdict.GetName())) + " 102=}")
                                      .c_str());
        EXPECT_FALSE(m_holder.IsNull());
        return xdict;
    }

    CSdsDictionary Reopen(bool extension) const
    {
        if (!extension)
            return GetNamedObjectsDictionary();
        CSdsDictionary xdict;
        xdict.SetName(hosttest::EntGet(m_holder).EntityName(360));
        return xdict;
    }

    // A fresh drawing whose parent holds what the scenario stores, beside an
    // xrecord of another program.
    CSdsDictionary Prepare(const Scenario& s, bool extension)
    {
        hosttest::FreshDrawing();
        m_first = sdshost_object_count();
        CSdsDictionary parent = Parent(extension);
        parent.WriteXrecord("other", std::string("another program's"));
        s.store(parent);
        m_otherKeys = OtherKeys(parent.GetName());
        m_recordKeys = RecordKeys(parent.GetName());
        return parent;
    }

    // Which of the key, "~new" and "~old" the parent holds.
    static std::set<std::string> RecordKeys(const sds_name dictionary)
    {
        std::set<std::string> keys;
        for (const std::string& key : KeysOf(dictionary))
            if (key == kKey || key == kNew || key == kOld)
                keys.insert(key);
        return keys;
    }

    // Where the write left its record after `refusals` refusals (-1: every
    // call from some point on): with one, under the key itself when it
    // answered, the key as it was when it raised, and nothing of its own
    // beside the key; with one or two, a write that raised leaves no copy
    // of its record under "~new", where a read would take it when the
    // key's look-up fails.
    void ExpectUnderTheKey(const CSdsDictionary& parent, int refusals, int code, const std::optional<CSdsRecord>& made)
    {
        const std::set<std::string> keys = RecordKeys(parent.GetName());
        if (refusals == 1)
        {
            EXPECT_EQ(keys.count(kKey) != 0, code != 0 ? m_recordKeys.count(kKey) != 0 : made.has_value())
                << "raised " << code << ": the key itself holds the record read";
            for (const char* aside : {kNew, kOld})
                EXPECT_TRUE(!keys.count(aside) || m_recordKeys.count(aside))
                    << "raised " << code << ": left under " << aside;
        }
        if (refusals > 0 && code != 0 && made && keys.count(kNew))
        {
            CSdsRecord rejected;
            ASSERT_TRUE(rejected.ReadFromDictionary(kNew, parent));
            EXPECT_NE(Describe(rejected), Describe(*made)) << "the rejected record left under " << kNew;
        }
    }

    // Plays the operation with the refusal armed, then judges what it left:
    // the scenario's old record when it raised, `made` when it did not (or
    // the old one when every look-up is refused and `blind` allows it).
    // Answers whether a refusal was met.
    bool Play(const Scenario& s, bool extension, const Operation& operation, const std::optional<CSdsRecord>& made,
              int refusals, const std::function<void()>& arm, bool blind = false)
    {
        CSdsDictionary parent = Prepare(s, extension);
        sdshost_clear_transcript();
        arm();
        const int code = RaisedCode([&] { operation(parent); });
        const std::set<std::string> refused = Refused();
        StopRefusing();
        if (refused.empty())
            return false;
        parent = Reopen(extension);

        // a record the refused look-ups hid may stay where it was
        const bool unseen =
            blind && code == 0 && refused.count("sds_dictsearch") != 0 && CSdsRecord::IsInDictionary(kKey, parent);
        const std::optional<CSdsRecord>& expected = code != 0 || unseen ? s.old : made;
        CSdsRecord read;
        EXPECT_EQ(read.ReadFromDictionary(kKey, parent), expected.has_value()) << "raised " << code;
        EXPECT_EQ(CSdsRecord::IsInDictionary(kKey, parent), expected.has_value()) << "raised " << code;
        if (expected)
        {
            EXPECT_EQ(Describe(read), Describe(*expected)) << "raised " << code;
        }
        EXPECT_EQ(OtherKeys(parent.GetName()), m_otherKeys) << "nothing else in the parent changes";
        ExpectUnderTheKey(parent, refusals, code, made);

        // a clean write after it: the key alone holds the record, whole
        const CSdsRecord next = Plain("next", 2);
        EXPECT_EQ(next.WriteToDictionary(kKey, parent), SDS_OK);
        std::vector<std::string> keys = m_otherKeys;
        keys.push_back(kKey);
        EXPECT_EQ(KeysOf(parent.GetName()), keys);
        CSdsRecord again;
        EXPECT_TRUE(again.ReadFromDictionary(kKey, parent));
        EXPECT_EQ(Describe(again), Describe(next));
        CSdsEntity stored;
        if (!ErasureRefused(refused) && parent.Find(kKey, stored))
        {
            // the holder and its dictionary, the other program's xrecord and the record
            EXPECT_EQ(LiveObjectsSince(m_first), (extension ? 2 : 0) + 1 + TreeSize(stored.GetName()))
                << "objects left over though the host refused to erase none";
        }
        return true;
    }

    // Every refusal at every place of the operation, on the scenario. A
    // `blind` operation may take a host that refuses every look-up from
    // some point on for one that holds nothing.
    void Sweep(const Scenario& s, bool extension, const Operation& operation, const std::optional<CSdsRecord>& made,
               bool blind = false)
    {
        CSdsDictionary parent = Prepare(s, extension);
        const std::vector<std::string> trace = Trace([&] { operation(parent); });
        ASSERT_FALSE(trace.empty());
        const int calls = static_cast<int>(trace.size());
        for (const Refusal& refusal : kRefusals)
        {
            int place = 0;
            for (; place < calls + 1; ++place)
            {
                SCOPED_TRACE(std::string(s.what) + (extension ? " (extension dictionary)" : "") + ", " + refusal.what +
                             " at call " + std::to_string(place) + " " +
                             (place < calls ? trace[static_cast<size_t>(place)] : std::string("(beyond)")));
                if (refusal.byName && place == calls)
                    break;
                if (!Play(
                        s, extension, operation, made, refusal.count, [&] { refusal.arm(place, trace); },
                        blind && refusal.count < 0))
                    break;
            }
            EXPECT_EQ(place, calls) << s.what << ", " << refusal.what << ": the calls a clean run makes";
        }
    }

    Name m_holder;
    int m_first = 0;
    std::vector<std::string> m_otherKeys;
    std::set<std::string> m_recordKeys; // of the key and those beside it, before the operation
};
} // namespace

TEST_F(RecordRefusalTest, AWriteRefusedAnywhereLeavesTheOldRecordOrTheNewOneWhole)
{
    for (const Scenario& s : Scenarios())
        for (const bool extension : {false, true})
            Sweep(
                s, extension, [&](CSdsDictionary& parent) { s.written.WriteToDictionary(kKey, parent); }, s.written);
    sdshost_set_entry_owners(0);
}

// A host that refuses every look-up from the start cannot be told from one
// that holds nothing: the removal then removes nothing, and the record stays
// whole.
TEST_F(RecordRefusalTest, ARemovalRefusedAnywhereLeavesTheRecordWholeOrNone)
{
    for (const Scenario& s : Scenarios())
        for (const bool extension : {false, true})
            Sweep(
                s, extension, [](CSdsDictionary& parent) { CSdsRecord::RemoveFromDictionary(kKey, parent); },
                std::nullopt, true);
    sdshost_set_entry_owners(0);
}

// Which record a read takes: the first of the key, "~new" and "~old" that
// holds one, however the look-up of one before it fails.
TEST_F(RecordRefusalTest, AReadTakesTheFirstOfTheKeysThatHoldsARecord)
{
    const struct
    {
        const char* what;
        std::vector<const char*> stored;
        int passed, refused; // look-ups let through, then refused
        const char* found;   // the key whose record is read, or null for none
    } cases[] = {
        {"the key alone", {kKey}, 0, 0, kKey},
        {"the new record alone", {kNew}, 0, 0, kNew},
        {"the old record alone", {kOld}, 0, 0, kOld},
        {"all three", {kKey, kNew, kOld}, 0, 0, kKey},
        {"the new and the old record", {kNew, kOld}, 0, 0, kNew},
        {"the key and the old record, the key's look-up refused twice", {kKey, kOld}, 0, 2, kKey},
        {"the new and the old record, the new one's look-up refused twice", {kNew, kOld}, 2, 2, kNew},
        {"none", {}, 0, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        hosttest::FreshDrawing();
        CSdsDictionary nod = GetNamedObjectsDictionary();
        for (const char* key : c.stored)
            Plain(key, 2).WriteToDictionary(key, nod);
        for (int i = 0; i < c.passed; ++i)
            hosttest::FailNext("sds_dictsearch", SDS_OK);
        for (int i = 0; i < c.refused; ++i)
            hosttest::FailNext("sds_dictsearch", SDS_ERROR);
        CSdsRecord read;
        ASSERT_EQ(read.ReadFromDictionary(kKey, nod), c.found != nullptr);
        if (c.found)
        {
            EXPECT_EQ(*read.Get<std::string>(1), c.found);
        }
    }
}
