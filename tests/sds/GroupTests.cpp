// Groups against the stand-in host: creating from a selection set, members
// and membership (compared directly, without a host selection set), adding
// and removing members, the flags and description, and finding groups
// through the "ACAD_GROUP" dictionary.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "SdsGroup.h"
#include "SdsSelSet.h"
#include "WrapperFixture.h"

using hosttest::Make;
using hosttest::Name;

namespace
{
// SetUp makes the block definition "obiekt", an insert of it and two texts, which form the fixture
// group in that order. It also makes a separate line, `other`, which stays outside the group for
// the non-member cases.
class GroupTest : public WrapperTest
{
protected:
    void SetUp() override
    {
        WrapperTest::SetUp();
        // The block definition is made before the INSERT so that the insert has a block to refer
        // to.
        Make("0=BLOCK 2=obiekt 10=0,0");
        Make("0=LINE 10=0,0 11=1,0");
        Make("0=ENDBLK");
        insert = Make("0=INSERT 2=obiekt 10=5,5");
        name = Make("0=TEXT 10=5,6 1=Sciana");
        value = Make("0=TEXT 10=5,7 1=12.5");
        other = Make("0=LINE 10=0,0 11=9,9");
        // The set only carries the three names into Create and is freed right after. The group
        // keeps its own member list.
        CSdsAutoSelSet set(false);
        set.Add(insert);
        set.Add(name);
        set.Add(value);
        // The last two arguments become group codes 70 and 71, both 1 here. The first test finds
        // this group under a dictionary key starting with "*A", not under "ignored".
        group.Create(set, "ignored", "", true, true);
        set.Free(false);
        KeepFixtureBlocks();
        // Call counters start from zero here, so Writes() and Calls() in each test see only that
        // test's work.
        ClearCalls();
    }

    static Name GroupDictionary() { return hosttest::GroupDictionary(); }

    // ListEntities keeps the host's member order. Converting to Name lets whole vectors be
    // compared in one assertion.
    std::vector<Name> Members() const
    {
        std::vector<CSdsEntityName> names;
        group.ListEntities(names);
        return std::vector<Name>(names.begin(), names.end());
    }

    Name insert, name, value, other;
    CSdsGroup group;
};

TEST_F(GroupTest, CreateListsTheMembersInOrderAndIsFiled)
{
    const hosttest::List list = hosttest::EntGet(Name(group.GetName()));
    EXPECT_EQ(L"GROUP", list.Text(0));
    EXPECT_EQ(L"", list.Text(300));
    EXPECT_EQ(1, list.Short(70));
    EXPECT_EQ(1, list.Short(71));
    EXPECT_EQ((std::vector<Name>{insert, name, value}), Members());

    // filed by the plug-in: the host gives a made group no owner
    std::vector<CSdsEntityName> groups;
    // Only the fixture's group exists, so exactly one entry, and it must be the made group.
    ListGroupObjects(groups);
    ASSERT_EQ(1u, groups.size());
    EXPECT_TRUE(EntityNamesEqual(groups[0], group.GetName()));
    const std::wstring key = hosttest::EntGet(GroupDictionary()).Text(3);
    EXPECT_EQ(L"*A", key.substr(0, 2));
    CSdsEntityName found;
    // The key is narrowed character by character, which is enough for the plain ASCII of an
    // anonymous key.
    EXPECT_TRUE(FindGroupByName(std::string(key.begin(), key.end()).c_str(), found));
    EXPECT_TRUE(EntityNamesEqual(found, group.GetName()));
}

// The list as the host gets it: the reactor run naming the group dictionary,
// the subclass marker that hosts of the other family read, then the group.
TEST_F(GroupTest, TheMadeListCarriesItsReactorsAndSubclass)
{
    CSdsAutoSelSet set(false);
    set.Add(other);
    CSdsGroup made;
    made.Create(set, "", "opis", true, false);
    set.Free(false);
    KeepFixtureBlocks();
    const std::vector<std::string> lists = hosttest::TranscriptLines("entmake");
    ASSERT_EQ(1u, lists.size());
    const std::string dictionary = hosttest::HandleOf(GroupDictionary());
    // The description "opis" goes to code 300. The fourth argument (true) gives 70 1 and the fifth
    // (false) gives 71 0. Each member follows as a 340 handle.
    EXPECT_EQ("(0 \"GROUP\")(102 \"{ACAD_REACTORS\")(330 <" + dictionary +
                  ">)(102 \"}\")(100 \"AcDbGroup\")"
                  "(300 \"opis\")(70 1)(71 0)(340 <" +
                  hosttest::HandleOf(other) + ">)",
              lists[0]);
}

// Filed once, on a host that makes the dictionary the group's owner and on
// one that does not; anonymous keys are never used twice.
TEST_F(GroupTest, EachGroupIsFiledOnceUnderAKeyOfItsOwn)
{
    CSdsSelSet empty;
    CSdsGroup second, third;
    // `second` is made on a host that gives the group no owner, so the plug-in files it itself.
    // `third` is made while EntryOwners is alive, so the host sets the dictionary as its owner.
    second.Create(empty, "", "", true, true);
    {
        hosttest::EntryOwners owners;
        third.Create(empty, "", "", true, true);
    }
    KeepFixtureBlocks();
    // Third's owner is the dictionary; the next checks show it is still listed just once.
    EXPECT_TRUE(hosttest::EntGet(Name(third.GetName())).EntityName(330) == GroupDictionary());
    std::vector<CSdsEntityName> groups;
    ListGroupObjects(groups);
    // Groups are listed in the order they were made: fixture, second, third.
    EXPECT_EQ((std::vector<Name>{Name(group.GetName()), Name(second.GetName()), Name(third.GetName())}),
              std::vector<Name>(groups.begin(), groups.end()));
    const hosttest::List dictionary = hosttest::EntGet(GroupDictionary());
    std::set<std::wstring> keys;
    // Text(3, i) reads the i-th key. Three distinct keys show that no anonymous key was reused.
    for (int i = 0; i < 3; ++i)
        keys.insert(dictionary.Text(3, i));
    EXPECT_EQ(3u, keys.size());
}

TEST_F(GroupTest, AnEmptySetMakesAGroupWithoutMembers)
{
    CSdsSelSet empty;
    CSdsGroup bare;
    // Both flags false, so the group is neither selectable nor unnamed.
    bare.Create(empty, "", "opis", false, false);
    KeepFixtureBlocks();
    EXPECT_EQ(0, hosttest::EntGet(Name(bare.GetName())).Count(340));
    EXPECT_FALSE(bare.Contains(insert));
    EXPECT_FALSE(bare.IsSelectable());
    EXPECT_FALSE(bare.IsUnnamed());
    EXPECT_EQ("opis", bare.GetDescription());
    CSdsAutoSelSet members(false);
    // With no members, the built set must be empty.
    bare.GetMembers(members);
    EXPECT_TRUE(members.IsEmpty());
}

TEST_F(GroupTest, ContainsComparesNamesWithoutAHostSet)
{
    // The peak count of host selection sets is recorded. A cap of 0 makes any new set impossible,
    // so Contains must compare names, and an unchanged peak proves it made none.
    const int peak = sdshost_peak_selection_sets();
    sdshost_set_selection_cap(0); // no host set could be made now
    EXPECT_TRUE(group.Contains(insert));
    EXPECT_TRUE(group.Contains(value));
    EXPECT_FALSE(group.Contains(other));
    // A null name is never a member.
    EXPECT_FALSE(group.Contains(Name()));
    sdshost_set_selection_cap(128);
    EXPECT_EQ(peak, sdshost_peak_selection_sets());

    // an erased member is no longer in the group
    ASSERT_EQ(SDS_OK, sds_entdel(value));
    // The host still lists the erased member, so Contains must also check that each member still
    // exists.
    EXPECT_EQ(3u, Members().size()) << "the host keeps its item";
    EXPECT_FALSE(group.Contains(value));
    EXPECT_TRUE(group.Contains(name));
}

TEST_F(GroupTest, GetMembersBuildsASetOfTheMembersStillThere)
{
    ASSERT_EQ(SDS_OK, sds_entdel(name));
    CSdsAutoSelSet members(false);
    group.GetMembers(members);
    // The erased text is skipped, and the remaining members keep their order.
    EXPECT_EQ((std::vector<Name>{insert, value}), hosttest::Members(Name(members.GetName())));
}

TEST_F(GroupTest, AddAllowsDuplicatesAndRemoveTakesTheFirst)
{
    // Add appends even a member already present, and Remove deletes only the first match. {insert,
    // name, value, name} therefore becomes {insert, value, name}.
    group.Add(name);
    EXPECT_EQ((std::vector<Name>{insert, name, value, name}), Members());
    group.Remove(name);
    EXPECT_EQ((std::vector<Name>{insert, value, name}), Members());
    ClearCalls();
    group.Remove(other);
    EXPECT_EQ(0, Writes()) << "removing a stranger writes nothing";
    EXPECT_EQ(3u, Members().size());

    // The next sds_entmod_ex call is made to return SDS_REJECT. Add raises that code, and the
    // group gains no member.
    hosttest::FailNext("sds_entmod_ex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { group.Add(other); }));
    EXPECT_FALSE(group.Contains(other));
}

TEST_F(GroupTest, FlagsAndDescription)
{
    // The rows run in order and build on each other. The fixture starts with both flags true, so
    // setting true again changes nothing. Each setter answers whether it wrote, and a change costs
    // exactly one write. Descriptions are compared case-sensitively, so "Sciana" after "sciana"
    // writes.
    const struct
    {
        const char* what;
        std::function<bool()> set;
        bool writes;
    } cases[] = {
        {"selectable again", [&] { return group.SetSelectable(true); }, false},
        {"unnamed again", [&] { return group.SetUnnamed(true); }, false},
        {"not selectable", [&] { return group.SetSelectable(false); }, true},
        {"named", [&] { return group.SetUnnamed(false); }, true},
        {"description", [&] { return group.SetDescription("sciana"); }, true},
        {"the same description", [&] { return group.SetDescription("sciana"); }, false},
        {"description in other letter case", [&] { return group.SetDescription("Sciana"); }, true},
    };
    for (const auto& c : cases)
    {
        ClearCalls();
        EXPECT_EQ(c.writes, c.set()) << c.what;
        EXPECT_EQ(c.writes ? 1 : 0, Writes()) << c.what;
    }
    EXPECT_FALSE(group.IsSelectable());
    EXPECT_FALSE(group.IsUnnamed());
    EXPECT_EQ("Sciana", group.GetDescription());

    CSdsGroup wrong;
    // `wrong` names a LINE, so reading or setting a group property raises SDS_ERROR.
    wrong.SetName(other);
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.IsSelectable(); }));
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { wrong.SetDescription("x"); }));
}

TEST_F(GroupTest, FindGroupByNameComparesTheKeyExactly)
{
    // The fixture group now has two keys: its anonymous one and "SCIANY".
    ASSERT_EQ(SDS_OK, sds_dictadd(GroupDictionary(), L"SCIANY", Name(group.GetName())));
    CSdsEntityName found;
    EXPECT_TRUE(FindGroupByName("SCIANY", found));
    EXPECT_TRUE(EntityNamesEqual(found, group.GetName()));
    // The lookup is exact, so a different letter case finds nothing.
    EXPECT_FALSE(FindGroupByName("sciany", found));
    EXPECT_FALSE(FindGroupByName("", found));

    const hosttest::List groups = hosttest::EntGet(GroupDictionary());
    // The first key is the anonymous one filed by Create, since "SCIANY" was added after it.
    const std::wstring key = groups.Text(3);
    const std::string anonymous(key.begin(), key.end());
    EXPECT_TRUE(FindGroupByName(anonymous.c_str(), found));

    // HasKeyItem matches "sciany" to the key "SCIANY", unlike FindGroupByName. A null list gives
    // false.
    EXPECT_TRUE(HasKeyItem(groups.get(), "sciany"));
    EXPECT_FALSE(HasKeyItem(groups.get(), "okna"));
    EXPECT_FALSE(HasKeyItem(nullptr, "sciany"));
}

TEST_F(GroupTest, WithoutTheGroupDictionaryNothingIsCreatedOrFound)
{
    // Removing "ACAD_GROUP" from the named objects dictionary leaves nowhere to file or look up
    // groups.
    ASSERT_EQ(SDS_OK, sds_dictdel(hosttest::NamedObjects(), L"ACAD_GROUP"));
    CSdsSelSet empty;
    CSdsGroup made;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { made.Create(empty, "", "", true, true); }));
    EXPECT_TRUE(HoldsNothing(made));
    CSdsEntityName found;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { FindGroupByName("x", found); }));
    std::vector<CSdsEntityName> groups;
    EXPECT_EQ(SDS_ERROR, RaisedCode([&] { ListGroupObjects(groups); }));
    // Resetting the drawing puts the dictionary back for later tests.
    sdshost_reset_drawing();
    KeepFixtureBlocks();
}

TEST_F(GroupTest, ARefusedCreateLeavesTheWrapperEmpty)
{
    CSdsSelSet empty;
    // `made` starts as a copy holding the fixture group's name. A refused Create must clear it,
    // not leave the old name.
    CSdsGroup made = group;
    hosttest::FailNext("sds_entmakex", SDS_REJECT);
    EXPECT_EQ(SDS_REJECT, RaisedCode([&] { made.Create(empty, "", "", true, true); }));
    EXPECT_TRUE(HoldsNothing(made));
}

// Each host call of Create failing in turn: the group is made and filed, or
// there is no group at all (none made and left unfiled).
TEST_F(GroupTest, AFailedCallLeavesNoGroupUnfiled)
{
    // Each run makes a group with one member, `other`, and returns the code Create raised, or 0.
    auto create = [&](CSdsGroup& made) {
        CSdsSelSet set;
        set.Add(other);
        const int raised = RaisedCode([&] { made.Create(set, "", "", true, true); });
        set.Free(false);
        return raised;
    };
    sdshost_keep_drawing(0);
    CSdsGroup clean;
    // A clean run counts how often Create calls each host function, which bounds the failure loop
    // below.
    create(clean);
    std::vector<std::pair<std::string, int>> counts;
    for (const char* call : {"sds_namedobjdict", "sds_dictsearch", "sds_entmakex", "sds_entget", "sds_dictadd"})
        counts.emplace_back(call, Calls(call));
    for (const auto& count : counts)
    {
        // A call never made could not be failed, and the loop would silently test nothing.
        ASSERT_GT(count.second, 0) << count.first;
        for (int nth = 1; nth <= count.second; ++nth)
        {
            sdshost_keep_drawing(1);
            // The first nth - 1 calls are queued to pass with SDS_OK, so the nth call is the one
            // that fails.
            for (int i = 1; i < nth; ++i)
                hosttest::FailNext(count.first.c_str(), SDS_OK);
            hosttest::FailNext(count.first.c_str(), SDS_ERROR);
            CSdsGroup made;
            const int raised = create(made);
            // The audit counts groups made but not filed in the dictionary. It must report 0 after
            // every failure.
            const std::string audit = sdshost_audit("");
            EXPECT_NE(std::string::npos, audit.find("groups not filed 0")) << count.first << " #" << nth << "\n"
                                                                           << audit;
            std::vector<CSdsEntityName> groups;
            ListGroupObjects(groups);
            const bool filed =
                !HoldsNothing(made) && std::count_if(groups.begin(), groups.end(), [&](const CSdsEntityName& g) {
                                           return EntityNamesEqual(g, made.GetName());
                                       }) == 1;
            // After a raise, the wrapper is empty and only the fixture group is listed. Otherwise
            // the new group is listed exactly once.
            EXPECT_TRUE(raised ? HoldsNothing(made) && groups.size() == 1 : filed) << count.first << " #" << nth;
        }
    }
    sdshost_keep_drawing(1);
}
} // namespace
