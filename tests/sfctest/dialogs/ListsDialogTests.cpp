// The object lists dialog over a seeded drawing: what it shows, adding,
// renaming (the objects and the current list follow) and deleting (the
// objects and their labels in one undo step), each all or nothing when a
// host call fails, the lists stored by either button (a refused store told,
// the dialog closed all the same), and the names and records it must leave
// alone.
#include <algorithm>
#include <string>
#include <vector>

#include "DocumentRecord.h"
#include "HostFailureSweep.h"
#include "ListsListDlg.h"
#include "ObjectDialogFixture.h"
#include "PluginDialogs.h"

using afxtest::DialogScript;

namespace
{
// The list-box entries in their order.
std::vector<std::string> Entries(CDialog& d)
{
    std::vector<std::string> out;
    HWND box = ::GetDlgItem(d.m_hWnd, IDC_LISTS_LIST);
    const int count = static_cast<int>(::SendMessage(box, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
    {
        char text[256] = {};
        ::SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

std::string SelectedEntry(CDialog& d)
{
    HWND box = ::GetDlgItem(d.m_hWnd, IDC_LISTS_LIST);
    const LRESULT selected = ::SendMessage(box, LB_GETCURSEL, 0, 0);
    if (selected == LB_ERR)
        return "(none)";
    char text[256] = {};
    ::SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text));
    return text;
}

bool Enabled(CDialog& d, int id)
{
    return ::IsWindowEnabled(::GetDlgItem(d.m_hWnd, id)) != FALSE;
}

// The user clicks the entry of exactly that text.
std::function<void(CDialog&)> ChooseEntry(const char* name)
{
    return [name](CDialog& d) {
        HWND box = ::GetDlgItem(d.m_hWnd, IDC_LISTS_LIST);
        const int count = static_cast<int>(::SendMessage(box, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i)
        {
            char text[256] = {};
            ::SendMessageA(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (std::string(text) == name)
            {
                ::SendMessage(box, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
                ::SendMessage(d.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_LISTS_LIST, LBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(box));
                return;
            }
        }
        ADD_FAILURE() << "no entry " << name;
    };
}

CDocumentRecord StoredDocument()
{
    CDocumentRecord record;
    EXPECT_TRUE(record.ReadFromDrawing());
    return record;
}

std::vector<std::string> Texts(const std::vector<CString>& names)
{
    std::vector<std::string> out;
    for (const CString& name : names)
        out.push_back(name.GetString());
    return out;
}

// The list of every take-off object of the drawing, as read back.
std::vector<std::string> ObjectLists()
{
    std::vector<std::string> out;
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst&, const CSdsRecord& stored) {
        CObjectRecord object;
        object.ReadFrom(stored);
        out.push_back(object.GetListName().GetString());
    });
    return out;
}

// What the drawing says that no user could sort out: an object, or the
// current list, in a list the drawing does not name.
std::vector<std::string> Unlisted(const CDocumentRecord& stored)
{
    const std::vector<std::string> names = Texts(stored.m_listNames);
    const auto named = [&](const std::string& list) {
        return std::find(names.begin(), names.end(), list) != names.end();
    };
    std::vector<std::string> out;
    for (const std::string& list : ObjectLists())
        if (!named(list))
            out.push_back("an object of " + list);
    if (!named(stored.GetCurrentList().GetString()))
        out.push_back(std::string("the current list ") + stored.GetCurrentList().GetString());
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> texts)
{
    std::sort(texts.begin(), texts.end());
    return texts;
}

class ListsDialogTest : public ObjectDialogTest
{
protected:
    void SeedLists(std::vector<CString> names, const char* current)
    {
        CDocumentRecord record;
        record.m_listNames = std::move(names);
        record.SetCurrentList(current);
        ASSERT_TRUE(record.WriteToDrawing());
        config().SetCurrentList(current);
    }

    // An area object of the list with its four labels.
    CSdsBlockInst PlaceInList(const CString& list, std::vector<std::string>* labels = nullptr,
                              const char* block = "obiekt")
    {
        CObjectRecord record = ObjectOf(OBJECT_KIND_RECT_AREA, 6.0, {Param(PARAM_TYPE_MEASURED, 2.0, "a")});
        record.SetName("Posadzka");
        record.SetListName(list);
        CSdsBlockInst insert = PlaceObject(record, "0", CSdsVector(), block);
        WriteObjectLabels(0, 0, 0, "Posadzka", "opis", "2*3", "6", true, true, true, true, "0", insert);
        if (labels)
        {
            const CObjectRecord stored = StoredObject(insert);
            for (const CString& handle : {stored.GetNameLabelHandle(), stored.GetDescriptionLabelHandle(),
                                          stored.GetMeasureLabelHandle(), stored.GetValueLabelHandle()})
                labels->push_back(handle.GetString());
        }
        return insert;
    }

    static bool Erased(const std::string& handle)
    {
        const hosttest::Name label = hosttest::ByHandle(handle);
        return label.IsNull() || sdshost_is_erased(label) != 0;
    }
    static bool Erased(const CSdsBlockInst& insert) { return sdshost_is_erased(insert.GetName()) != 0; }

    INT_PTR Run(DialogScript script)
    {
        CListsListDlg dlg;
        driver.Expect(script);
        return dlg.DoModal();
    }
};

TEST_F(ListsDialogTest, ADrawingWithoutListsShowsTheDefaultListWhichCannotBeRenamedOrDeleted)
{
    std::vector<std::string> entries;
    std::string selected;
    bool rename = true, erase = true, choose = false;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .Do([&](CDialog& d) {
                          entries = Entries(d);
                          selected = SelectedEntry(d);
                          rename = Enabled(d, IDC_LISTS_RENAME);
                          erase = Enabled(d, IDC_LISTS_DELETE);
                          choose = Enabled(d, IDOK);
                      })
                      .Capture("lists-default")
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(entries, (std::vector<std::string>{"*"}));
    EXPECT_EQ(selected, "*");
    EXPECT_FALSE(rename);
    EXPECT_FALSE(erase);
    EXPECT_TRUE(choose);
    EXPECT_EQ(Texts(StoredDocument().m_listNames), (std::vector<std::string>{"*"})) << "closing made the record";
    EXPECT_EQ(config().GetCurrentList(), "*");
}

// The default list is known by its name, not by sorting first: "!a" sorts
// before "*", and typing "*" for "Usuń" is refused all the same.
TEST_F(ListsDialogTest, TheDefaultListIsProtectedByItsNameWhereverItSorts)
{
    SeedLists({"*", "!a", "B"}, "B");
    const CSdsBlockInst kept = PlaceInList("*");
    std::vector<std::string> entries;
    std::string selected;
    bool renameOnDefault = true, renameOnFirst = false;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .Do([&](CDialog& d) {
                          entries = Entries(d);
                          selected = SelectedEntry(d);
                      })
                      .Do(ChooseEntry("*"))
                      .Do([&](CDialog& d) { renameOnDefault = Enabled(d, IDC_LISTS_RENAME); })
                      .Do(ChooseEntry("!a"))
                      .Do([&](CDialog& d) { renameOnFirst = Enabled(d, IDC_LISTS_RENAME); })
                      .SetText(IDC_LISTS_NAME, "*")
                      .Click(IDC_LISTS_DELETE)
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(entries, (std::vector<std::string>{"!a", "*", "B"}));
    EXPECT_EQ(selected, "B") << "the current list is selected at opening";
    EXPECT_FALSE(renameOnDefault);
    EXPECT_TRUE(renameOnFirst);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], Ansi(u8"Nie można usunąć listy domyślnej!!!").GetString());
    EXPECT_FALSE(Erased(kept));
    EXPECT_EQ(Texts(StoredDocument().m_listNames), (std::vector<std::string>{"*", "!a", "B"}));
}

// "Dodaj" appends the name; "Zamknij" stores it as "Wybierz" would. Names
// that are empty or taken (also by case alone) are refused with their
// message and change nothing.
TEST_F(ListsDialogTest, AddedListsAreStoredByCloseAndTakenNamesAreRefused)
{
    SeedLists({"*", Ansi(u8"Ściany")}, "*");
    struct Refusal
    {
        const char* typed;
        const char* message;
    };
    const Refusal refusals[] = {
        {"", u8"Nie podano nazwy listy!!!"},
        {u8"ściany", u8"Lista o podanej nazwie już istnieje!!!"},
        {u8"ŚCIANY", u8"Lista o podanej nazwie już istnieje!!!"},
    };
    DialogScript script(IDD_LISTS);
    for (const Refusal& r : refusals)
        script.SetText(IDC_LISTS_NAME, Ansi(r.typed)).Click(IDC_LISTS_ADD);
    std::vector<std::string> entries;
    script.SetText(IDC_LISTS_NAME, Ansi(u8"Dach żółty"))
        .Click(IDC_LISTS_ADD)
        .Do([&](CDialog& d) { entries = Entries(d); })
        .Click(IDCANCEL);
    EXPECT_EQ(Run(script), IDCANCEL);

    ASSERT_EQ(driver.Boxes().size(), std::size(refusals));
    for (size_t i = 0; i < std::size(refusals); ++i)
        EXPECT_EQ(driver.Boxes()[i], Ansi(refusals[i].message).GetString()) << refusals[i].typed;
    EXPECT_EQ(entries.size(), 3u);
    const CDocumentRecord stored = StoredDocument();
    EXPECT_EQ(Texts(stored.m_listNames),
              (std::vector<std::string>{"*", Ansi(u8"Ściany").GetString(), Ansi(u8"Dach żółty").GetString()}));
    EXPECT_EQ(stored.GetCurrentList(), "*");
}

// Every object of the list takes the new name, objects of other lists keep
// theirs; the current list and the selection follow the new name.
TEST_F(ListsDialogTest, RenamingCarriesTheObjectsTheCurrentListAndTheSelection)
{
    const CString oldName = Ansi(u8"Ściany"), newName = Ansi(u8"Ściany żółte");
    SeedLists({"*", oldName, "Dach"}, oldName);
    const CSdsBlockInst first = PlaceInList(oldName), second = PlaceInList(oldName), other = PlaceInList("Dach");
    std::string selected, edit;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .SetText(IDC_LISTS_NAME, newName)
                      .Click(IDC_LISTS_RENAME)
                      .Do([&](CDialog& d) {
                          selected = SelectedEntry(d);
                          edit = ItemText(d, IDC_LISTS_NAME).GetString();
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(selected, newName.GetString());
    EXPECT_EQ(StoredObject(first).GetListName(), newName);
    EXPECT_EQ(StoredObject(second).GetListName(), newName);
    EXPECT_EQ(StoredObject(other).GetListName(), "Dach");
    EXPECT_EQ(config().GetCurrentList(), newName.GetString());
    const CDocumentRecord stored = StoredDocument();
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", newName.GetString(), "Dach"}));
    EXPECT_EQ(stored.GetCurrentList(), newName);
}

TEST_F(ListsDialogTest, RenamingToANameTakenByCaseAloneIsRefused)
{
    SeedLists({"*", "A", "Dach"}, "A");
    const CSdsBlockInst object = PlaceInList("A");
    EXPECT_EQ(Run(DialogScript(IDD_LISTS).SetText(IDC_LISTS_NAME, "dach").Click(IDC_LISTS_RENAME).Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], Ansi(u8"Lista o podanej nazwie już istnieje!!!").GetString());
    EXPECT_EQ(StoredObject(object).GetListName(), "A");
    EXPECT_EQ(Texts(StoredDocument().m_listNames), (std::vector<std::string>{"*", "A", "Dach"}));
}

// The list named in the edit goes with every object of it and their labels,
// in one undo group; the default list becomes current and, the deleted list
// having been the selected one, "Wybierz" asks for a choice.
TEST_F(ListsDialogTest, DeletingAListErasesItsObjectsAndLabelsInOneUndoStep)
{
    SeedLists({"*", "A", "B"}, "A");
    std::vector<std::string> labels;
    const CSdsBlockInst first = PlaceInList("A", &labels), second = PlaceInList("A", &labels);
    std::vector<std::string> otherLabels;
    const CSdsBlockInst other = PlaceInList("B", &otherLabels);
    ASSERT_EQ(labels.size(), 8u);
    const size_t commandsBefore = hosttest::TranscriptLines("command").size();
    driver.AnswerBoxes(IDYES);
    std::vector<std::string> entries;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .SetText(IDC_LISTS_NAME, "A")
                      .Click(IDC_LISTS_DELETE)
                      .Do([&](CDialog& d) { entries = Entries(d); })
                      .Click(IDOK)
                      .Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[0],
              Ansi(u8"Czy na pewno chcesz usunąć listę \"A\" oraz wszystkie jej elementy?").GetString());
    EXPECT_EQ(driver.Boxes()[1], "Nie wskazano listy!!!");
    EXPECT_EQ(entries, (std::vector<std::string>{"*", "B"}));
    EXPECT_TRUE(Erased(first));
    EXPECT_TRUE(Erased(second));
    for (const std::string& label : labels)
        EXPECT_TRUE(Erased(label)) << label;
    EXPECT_FALSE(Erased(other));
    for (const std::string& label : otherLabels)
        EXPECT_FALSE(Erased(label)) << label;
    const std::vector<std::string> all = hosttest::TranscriptLines("command");
    const std::vector<std::string> sent(all.begin() + static_cast<long>(commandsBefore), all.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"\"_UNDO\" \"_BEGIN\"", "\"_UNDO\" \"_END\""}));
    EXPECT_EQ(0, sdshost_undo_depth());
    EXPECT_EQ(config().GetCurrentList(), "*");
    const CDocumentRecord stored = StoredDocument();
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "B"}));
    EXPECT_EQ(stored.GetCurrentList(), "*");
}

// Deleting a list keeps what stays of its objects' making: the block of an
// object that a host COPY still inserts, and the group of an object that also
// holds a line of the user's, with the line alone left in it; the other
// object's block goes.
TEST_F(ListsDialogTest, DeletingAListKeepsTheBlockACopyInsertsAndTheGroupALineIsIn)
{
    SeedLists({"*", "A"}, "*");
    std::vector<std::string> labels;
    const std::string copiedBlock = DefineOwnBlock(), groupedBlock = DefineOwnBlock();
    const CSdsBlockInst copied = PlaceInList("A", &labels, copiedBlock.c_str());
    const CSdsBlockInst grouped = PlaceInList("A", &labels, groupedBlock.c_str());
    const hosttest::Name copy = hosttest::Make(("0=INSERT 8=0 2=" + copiedBlock + " 10=20,0").c_str());
    const hosttest::Name line = hosttest::Make("0=LINE 8=0 10=40,0 11=41,0");
    const CSdsEntityName group = GroupHolding(grouped.GetName());
    ASSERT_FALSE(group.IsNull());
    CSdsGroup holding;
    holding.SetName(group);
    holding.Add(line);
    driver.AnswerBoxes(IDYES);
    EXPECT_EQ(Run(DialogScript(IDD_LISTS).SetText(IDC_LISTS_NAME, "A").Click(IDC_LISTS_DELETE).Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(Erased(copied));
    EXPECT_TRUE(Erased(grouped));
    for (const std::string& label : labels)
        EXPECT_TRUE(Erased(label)) << label;
    EXPECT_FALSE(Erased(hosttest::HandleOf(copy)));
    EXPECT_FALSE(Erased(hosttest::HandleOf(line)));
    EXPECT_TRUE(CSdsBlockDef::Exists(copiedBlock.c_str()));
    EXPECT_FALSE(CSdsBlockDef::Exists(groupedBlock.c_str()));
    EXPECT_TRUE(Filed(group));
    EXPECT_EQ(LiveMembers(group), std::vector<std::string>{hosttest::HandleOf(line)});
    EXPECT_EQ(0, sdshost_undo_depth());
}

// The edit names the list to delete, whatever is selected; "No" and a name
// that is no list change nothing.
TEST_F(ListsDialogTest, DeleteActsOnTheTypedNameAndOnlyAfterYes)
{
    SeedLists({"*", "A", "B"}, "B");
    const CSdsBlockInst a = PlaceInList("A"), b = PlaceInList("B");
    driver.AnswerBoxes(IDNO);
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .SetText(IDC_LISTS_NAME, "A")
                      .Click(IDC_LISTS_DELETE)
                      .SetText(IDC_LISTS_NAME, "C")
                      .Click(IDC_LISTS_DELETE)
                      .SetText(IDC_LISTS_NAME, "a")
                      .Click(IDC_LISTS_DELETE)
                      .Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 3u);
    EXPECT_EQ(driver.Boxes()[1], "Lista o podanej nazwie nie istnieje!!!");
    EXPECT_EQ(driver.Boxes()[2], "Lista o podanej nazwie nie istnieje!!!") << "names are matched exactly";
    EXPECT_FALSE(Erased(a));
    EXPECT_FALSE(Erased(b));

    driver.AnswerBoxes(IDYES);
    EXPECT_EQ(Run(DialogScript(IDD_LISTS).SetText(IDC_LISTS_NAME, "A").Click(IDC_LISTS_DELETE).Click(IDOK)), IDOK);
    EXPECT_TRUE(Erased(a));
    EXPECT_FALSE(Erased(b));
    EXPECT_EQ(config().GetCurrentList(), "B") << "B stayed selected and is chosen";
    EXPECT_EQ(Texts(StoredDocument().m_listNames), (std::vector<std::string>{"*", "B"}));
}

// A deletion whose closing undo step the host refuses for good has erased the
// list's objects all the same: the list goes with them, and the user hears
// that the changes stay, not of a failure that kept the list.
TEST_F(ListsDialogTest, ADeletionWhoseUndoStepTheHostWillNotCloseDropsTheList)
{
    SeedLists({"*", "A", "B"}, "B");
    const CSdsBlockInst a = PlaceInList("A"), b = PlaceInList("B");
    driver.AnswerBoxes(IDYES);
    std::vector<std::string> entries;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .SetText(IDC_LISTS_NAME, "A")
                      .Do([](CDialog&) {
                          hosttest::FailNext("sds_command", SDS_OK); // "_UNDO _BEGIN"
                          hosttest::FailNext("sds_command", SDS_REJECT);
                          hosttest::FailNext("sds_command", SDS_REJECT);
                      })
                      .Click(IDC_LISTS_DELETE)
                      .Do([&](CDialog& d) { entries = Entries(d); })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(hosttest::TranscriptLines("forced").size(), 2u) << "the close was refused twice";
    EXPECT_TRUE(Erased(a));
    EXPECT_FALSE(Erased(b));
    EXPECT_EQ(entries, (std::vector<std::string>{"*", "B"}));
    EXPECT_EQ(Texts(StoredDocument().m_listNames), (std::vector<std::string>{"*", "B"}));
    ASSERT_EQ(driver.Boxes().size(), 2u) << "the question, then what became of the objects";
    EXPECT_EQ(driver.Boxes()[1], LoadDialogString(IDS_UNDO_GROUP_NOT_CLOSED).GetString());
    EXPECT_EQ(0, sdshost_undo_depth());
}

// A document record that does not read whole is never written over: the
// user is told, the record stays as it was.
TEST_F(ListsDialogTest, ADamagedDocumentRecordIsLeftAsItIs)
{
    SeedLists({"*", "A"}, "A");
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord damaged;
    ASSERT_TRUE(damaged.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    damaged.m_entries.erase(damaged.m_entries.begin() + 4, damaged.m_entries.end());
    damaged.m_entries.push_back(damaged.m_entries[0]); // an int where a text belongs
    damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    const std::string before = Describe(damaged);

    EXPECT_EQ(Run(DialogScript(IDD_LISTS).SetText(IDC_LISTS_NAME, "Nowa").Click(IDC_LISTS_ADD).Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find(Ansi(u8"niekompletne").GetString()), std::string::npos);
    CSdsRecord now;
    ASSERT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(Describe(now), before);
}

// Deleting a list and closing, with every host call of both failing in turn:
// its objects are all gone or all there, and the list's name in the drawing
// with them; no set or undo group stays open. (Renaming has a sweep of its
// own, below.)
TEST_F(ListsDialogTest, EveryHostCallOfADeletionAndOfTheStoreAtClosingFailingInTurnLeavesTheDrawingWhole)
{
    SeedLists({"*", "A", "B"}, "A");
    PlaceInList("A");
    PlaceInList("A");
    PlaceInList("B");
    driver.AnswerBoxes(IDYES);
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atDelete) {
        CListsListDlg dlg;
        config().SetCurrentList("A");
        driver.Expect(DialogScript(IDD_LISTS)
                          .SetText(IDC_LISTS_NAME, "A")
                          .Do([&](CDialog&) { atDelete(); })
                          .Click(IDC_LISTS_DELETE)
                          .Click(IDCANCEL));
        dlg.DoModal();
    });
    // An erase that fails after others brings those back, and so does a
    // store of the names the host refuses: no call may leave a part-made
    // change.
    hostfailures::ExpectSound(result, 10);
}

// The names are stored with the objects gone. A store the host refuses at
// the deletion (once, or again where the write takes back its own part)
// brings the objects back and keeps the list, told; one refused at closing,
// once or for good, leaves the deletion stored, and the user hears that.
TEST_F(ListsDialogTest, AListAndItsObjectsGoTogetherWhenStoringTheNamesIsRefused)
{
    SeedLists({"*", "A", "B"}, "B");
    std::vector<std::string> labels;
    const CSdsBlockInst objects[] = {PlaceInList("A", &labels), PlaceInList("A", &labels)};
    const CSdsBlockInst other = PlaceInList("B");
    sdshost_keep_drawing(0);
    const struct
    {
        bool atClosing;
        int refusals; // many stand for a host that keeps refusing
    } cases[] = {{false, 1}, {false, 2}, {true, 1}, {true, 1000}};
    for (const auto& c : cases)
    {
        const std::string what = std::string(c.atClosing ? "at closing" : "at the deletion") + ", " +
                                 std::to_string(c.refusals) + " refusals";
        sdshost_keep_drawing(1);
        config().SetCurrentList("B");
        const auto refuse = [&](CDialog&) {
            for (int i = 0; i < c.refusals; ++i)
                hosttest::FailNext("sds_dictadd", SDS_ERROR);
        };
        const size_t boxes = driver.Boxes().size();
        std::vector<std::string> entries;
        driver.AnswerBoxes(IDYES);
        DialogScript script(IDD_LISTS);
        script.SetText(IDC_LISTS_NAME, "A");
        if (!c.atClosing)
            script.Do(refuse);
        script.Click(IDC_LISTS_DELETE).Do([&](CDialog& d) { entries = Entries(d); });
        if (c.atClosing)
            script.Do(refuse);
        EXPECT_EQ(Run(script.Click(IDCANCEL)), IDCANCEL) << what;
        // (the refusals left over go with the next restore)
        const CDocumentRecord stored = StoredDocument();
        EXPECT_EQ(0, sdshost_undo_depth()) << what;
        EXPECT_FALSE(Erased(other)) << what;
        ASSERT_EQ(driver.Boxes().size(), boxes + 2) << what << ": the question, then what became of the list";
        if (c.atClosing)
        {
            for (const CSdsBlockInst& object : objects)
                EXPECT_TRUE(Erased(object)) << what;
            for (const std::string& label : labels)
                EXPECT_TRUE(Erased(label)) << what << " " << label;
            EXPECT_EQ(entries, (std::vector<std::string>{"*", "B"})) << what;
            EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "B"})) << what;
            EXPECT_EQ(stored.GetCurrentList(), "*") << what;
            EXPECT_EQ(driver.Boxes()[boxes + 1], LoadDialogString(IDS_LISTS_NOT_SAVED_AFTER_DELETION).GetString())
                << what;
        }
        else
        {
            for (const CSdsBlockInst& object : objects)
                EXPECT_FALSE(Erased(object)) << what;
            for (const std::string& label : labels)
                EXPECT_FALSE(Erased(label)) << what << " " << label;
            EXPECT_EQ(entries, (std::vector<std::string>{"*", "A", "B"})) << what;
            EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A", "B"})) << what;
            EXPECT_EQ(stored.GetCurrentList(), "B") << what;
            EXPECT_EQ(config().GetCurrentList(), "B") << what;
            EXPECT_EQ(driver.Boxes()[boxes + 1], LoadDialogString(IDS_LIST_NOT_DELETED).GetString()) << what;
        }
        EXPECT_TRUE(Unlisted(stored).empty()) << what << ": " << ::testing::PrintToString(Unlisted(stored));
    }
    sdshost_keep_drawing(1);
}

// Renaming a list of three objects with every host call failing in turn: the
// objects all take the new name, and the dialog shows it, or none does and
// the dialog keeps the old one; the user hears of a rename left undone. A
// failed look-up is asked again, so no object of the list is missed and left
// in a list renamed.
TEST_F(ListsDialogTest, EveryHostCallOfARenameFailingInTurnRenamesAllOrNothing)
{
    SeedLists({"*", "A", "B"}, "A");
    const CSdsBlockInst objects[] = {PlaceInList("A"), PlaceInList("A"), PlaceInList("A")};
    const CSdsBlockInst other = PlaceInList("B");
    std::vector<std::string> halfWay;
    size_t forcedBefore = 0;
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atRename) {
        CListsListDlg dlg;
        config().SetCurrentList("A");
        driver.Expect(DialogScript(IDD_LISTS)
                          .Do(ChooseEntry("A"))
                          .SetText(IDC_LISTS_NAME, "Nowa")
                          .Do([&](CDialog&) {
                              forcedBefore = hosttest::TranscriptLines("forced").size();
                              atRename();
                          })
                          .Click(IDC_LISTS_RENAME)
                          .Do([&](CDialog& d) {
                              sdshost_trace_calls(0); // storing the lists at closing is not swept here
                              const std::vector<std::string> forced = hosttest::TranscriptLines("forced");
                              const std::string failed =
                                  forced.size() > forcedBefore ? forced.back().substr(0, forced.back().find(' ')) : "";
                              int renamed = 0;
                              for (const CSdsBlockInst& object : objects)
                                  renamed += StoredObject(object).GetListName() == "Nowa" ? 1 : 0;
                              const std::vector<std::string> entries = Entries(d);
                              const bool shown = std::find(entries.begin(), entries.end(), "Nowa") != entries.end();
                              const bool kept = std::find(entries.begin(), entries.end(), "A") != entries.end();
                              const bool whole = renamed == 3 && shown && !kept;
                              const bool none = renamed == 0 && kept && !shown;
                              if (!whole && !none)
                                  halfWay.push_back((failed.empty() ? "no failure" : failed) + ": " +
                                                    std::to_string(renamed) + " of 3 renamed, the list shown as " +
                                                    (shown ? "Nowa" : "A"));
                              EXPECT_EQ(StoredObject(other).GetListName(), "B");
                          })
                          .Click(IDCANCEL));
        dlg.DoModal();
    });
    hostfailures::ExpectSound(result, 10);
    EXPECT_TRUE(halfWay.empty()) << ::testing::PrintToString(halfWay);
}

// Renaming a list and closing, with every host call of both failing in turn.
// Read back, the drawing names the list of every take-off object and its
// current list, the dialog showed the names the drawing ends with, and the
// user hears of a rename not made, and never that one made was not.
TEST_F(ListsDialogTest, EveryHostCallOfARenameAndOfTheStoreAtClosingFailingInTurnKeepsEveryObjectInANamedList)
{
    SeedLists({"*", "A", "B"}, "A");
    const CSdsBlockInst objects[] = {PlaceInList("A"), PlaceInList("A"), PlaceInList("A")};
    PlaceInList("B");
    const std::string notRenamed = LoadDialogString(IDS_LIST_NOT_RENAMED).GetString();
    const std::string notWritten = LoadDialogString(IDS_RECORD_NOT_WRITTEN).GetString();
    std::vector<std::string> wrong;
    size_t forcedBefore = 0;
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atRename) {
        CListsListDlg dlg;
        config().SetCurrentList("A");
        const size_t boxes = driver.Boxes().size();
        std::vector<std::string> shown;
        driver.Expect(DialogScript(IDD_LISTS)
                          .Do(ChooseEntry("A"))
                          .SetText(IDC_LISTS_NAME, "Nowa")
                          .Do([&](CDialog&) {
                              forcedBefore = hosttest::TranscriptLines("forced").size();
                              atRename();
                          })
                          .Click(IDC_LISTS_RENAME)
                          .Do([&](CDialog& d) { shown = Entries(d); })
                          .Click(IDCANCEL));
        dlg.DoModal();
        sdshost_trace_calls(0);
        const std::vector<std::string> forced = hosttest::TranscriptLines("forced");
        const std::string what = forced.size() > forcedBefore ? forced.back() : "no failure";

        CDocumentRecord stored;
        stored.ReadFromDrawing();
        for (const std::string& problem : Unlisted(stored))
            wrong.push_back(what + ": " + problem);
        if (Sorted(shown) != Sorted(Texts(stored.m_listNames)))
            wrong.push_back(what + ": the dialog showed " + ::testing::PrintToString(shown) + ", the drawing names " +
                            ::testing::PrintToString(Texts(stored.m_listNames)));
        if (std::find(shown.begin(), shown.end(), config().GetCurrentList()) == shown.end())
            wrong.push_back(what + ": the current list " + config().GetCurrentList() + " is not shown");
        int renamed = 0;
        for (const CSdsBlockInst& object : objects)
            renamed += StoredObject(object).GetListName() == "Nowa" ? 1 : 0;
        const std::vector<std::string> told(driver.Boxes().begin() + static_cast<long>(boxes), driver.Boxes().end());
        const bool toldNotRenamed = std::find(told.begin(), told.end(), notRenamed) != told.end() ||
                                    std::find(told.begin(), told.end(), notWritten) != told.end();
        if (renamed == 3 && std::find(told.begin(), told.end(), notRenamed) != told.end())
            wrong.push_back(what + ": renamed, yet told it was not");
        if (renamed == 0 && !toldNotRenamed)
            wrong.push_back(what + ": not renamed, and told " + ::testing::PrintToString(told));
    });
    hostfailures::ExpectSound(result, 20);
    EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
}

// A rename stores the list names along with its objects: a store at closing
// that the host refuses, once or for good, by either button, leaves the
// objects in a list the drawing names; the user hears that the rename was
// stored and what was not.
TEST_F(ListsDialogTest, ARenameStaysNamedWhenTheStoreAtClosingIsRefused)
{
    SeedLists({"*", "Lista"}, "Lista");
    const CSdsBlockInst objects[] = {PlaceInList("Lista"), PlaceInList("Lista")};
    const CSdsBlockInst other = PlaceInList("*");
    sdshost_keep_drawing(0);
    const struct
    {
        int button;
        int refusals; // many stand for a host that keeps refusing
    } cases[] = {{IDCANCEL, 1}, {IDCANCEL, 1000}, {IDOK, 1}, {IDOK, 1000}};
    for (const auto& c : cases)
    {
        const std::string what =
            std::string(c.button == IDOK ? "Wybierz" : "Zamknij") + ", " + std::to_string(c.refusals) + " refusals";
        sdshost_keep_drawing(1);
        config().SetCurrentList("Lista");
        const size_t boxes = driver.Boxes().size();
        EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                          .Do(ChooseEntry("Lista"))
                          .SetText(IDC_LISTS_NAME, "Inna")
                          .Click(IDC_LISTS_RENAME)
                          .Do([&](CDialog&) {
                              for (int i = 0; i < c.refusals; ++i)
                                  hosttest::FailNext("sds_dictadd", SDS_ERROR);
                          })
                          .Click(c.button)),
                  c.button)
            << what;
        // (the refusals left over go with the next restore)
        const CDocumentRecord stored = StoredDocument();
        EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "Inna"})) << what;
        EXPECT_EQ(stored.GetCurrentList(), "Inna") << what;
        for (const CSdsBlockInst& object : objects)
            EXPECT_EQ(StoredObject(object).GetListName(), "Inna") << what;
        EXPECT_EQ(StoredObject(other).GetListName(), "*") << what;
        EXPECT_EQ(config().GetCurrentList(), "Inna") << what;
        ASSERT_EQ(driver.Boxes().size(), boxes + 1) << what;
        EXPECT_EQ(driver.Boxes()[boxes], LoadDialogString(IDS_LISTS_NOT_SAVED_AFTER_RENAME).GetString()) << what;
    }
    sdshost_keep_drawing(1);
}

// The host refuses to store the renamed list's names and then to put its
// objects back: they may be in either list now, so the dialog shows both
// names, says so, and stores both when it closes.
TEST_F(ListsDialogTest, ARenameWhoseObjectsCannotBePutBackKeepsBothListsNamed)
{
    SeedLists({"*", "A"}, "A");
    const CSdsBlockInst objects[] = {PlaceInList("A"), PlaceInList("A")};
    sdshost_keep_drawing(0);
    const auto play = [&](std::vector<std::string>* shown) {
        DialogScript script(IDD_LISTS);
        script.Do(ChooseEntry("A"))
            .SetText(IDC_LISTS_NAME, "Nowa")
            .Do([](CDialog&) { sdshost_trace_calls(1); })
            .Click(IDC_LISTS_RENAME)
            .Do([&](CDialog& d) {
                sdshost_trace_calls(0);
                if (shown)
                    *shown = Entries(d);
            });
        if (shown)
            script.Capture("lists-rename-both-kept");
        return Run(script.Click(IDCANCEL));
    };
    // The objects' writes, counted in a clean rename: what the host adds
    // before the names are stored (their first call takes the drawing's
    // dictionary).
    const size_t traced = hosttest::TranscriptLines("call").size();
    play(nullptr);
    const std::vector<std::string> all = hosttest::TranscriptLines("call");
    int objectAdds = 0;
    for (size_t i = traced; i < all.size() && all[i] != "sds_namedobjdict"; ++i)
        objectAdds += all[i] == "sds_dictadd" ? 1 : 0;
    ASSERT_GT(objectAdds, 0);

    sdshost_keep_drawing(1);
    config().SetCurrentList("A");
    const size_t boxes = driver.Boxes().size();
    for (int i = 0; i < objectAdds; ++i)
        hosttest::FailNext("sds_dictadd", SDS_OK);
    // the names' store, then each object's put-back
    for (size_t i = 0; i < 1 + std::size(objects); ++i)
        hosttest::FailNext("sds_dictadd", SDS_ERROR);
    std::vector<std::string> shown;
    EXPECT_EQ(play(&shown), IDCANCEL);

    EXPECT_EQ(Sorted(shown), (std::vector<std::string>{"*", "A", "Nowa"}));
    ASSERT_EQ(driver.Boxes().size(), boxes + 1);
    CString split;
    split.Format(LoadDialogString(IDS_LIST_RENAME_SPLIT), "A", "Nowa");
    EXPECT_EQ(driver.Boxes()[boxes], split.GetString());
    EXPECT_NE(driver.Boxes()[boxes].find("\"A\""), std::string::npos) << "the names are quoted";
    for (const CSdsBlockInst& object : objects)
        EXPECT_EQ(StoredObject(object).GetListName(), "Nowa") << "no put-back went in";
    const CDocumentRecord stored = StoredDocument();
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A", "Nowa"}));
    EXPECT_EQ(stored.GetCurrentList(), "A");
    EXPECT_TRUE(Unlisted(stored).empty()) << ::testing::PrintToString(Unlisted(stored));
}

// A document record that reads whole up to its list names but no further is
// never written over, so the names of a rename cannot be stored: the rename
// is not made, its objects stay where the drawing lists them, and the user
// hears of the damaged record, not of a host failure.
TEST_F(ListsDialogTest, ARenameOverADamagedDocumentRecordIsNotMade)
{
    SeedLists({"*", "A"}, "A");
    const CSdsBlockInst object = PlaceInList("A");
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord damaged;
    ASSERT_TRUE(damaged.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    const size_t afterNames = 17 + 2; // the type, 16 settings, the two names
    ASSERT_GT(damaged.m_entries.size(), afterNames);
    damaged.m_entries.erase(damaged.m_entries.begin() + static_cast<long>(afterNames), damaged.m_entries.end());
    damaged.m_entries.push_back(damaged.m_entries[1]); // a real where a marker belongs
    damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    const std::string before = Describe(damaged);

    std::vector<std::string> entries;
    EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                      .Do(ChooseEntry("A"))
                      .SetText(IDC_LISTS_NAME, "Nowa")
                      .Click(IDC_LISTS_RENAME)
                      .Do([&](CDialog& d) { entries = Entries(d); })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(entries, (std::vector<std::string>{"*", "A"}));
    EXPECT_EQ(StoredObject(object).GetListName(), "A");
    EXPECT_EQ(config().GetCurrentList(), "A");
    // told at the rename, and again at closing
    EXPECT_EQ(driver.Boxes(), std::vector<std::string>(2, LoadDialogString(IDS_RECORD_NOT_WRITTEN).GetString()));
    CSdsRecord now;
    ASSERT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(Describe(now), before);
}

// The drawing's lists that cannot be read when the dialog opens: the user is
// told and the dialog closes at once, storing nothing over the names it could
// not read.
TEST_F(ListsDialogTest, ListsThatCannotBeReadAtOpeningAreLeftAsTheyAre)
{
    SeedLists({"*", "A"}, "A");
    const CSdsBlockInst object = PlaceInList("A");
    hosttest::FailNext("sds_namedobjdict", SDS_ERROR);
    CListsListDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(driver.Boxes(), std::vector<std::string>{LoadDialogString(IDS_LISTS_NOT_READ).GetString()});
    EXPECT_TRUE(driver.Failures().empty()) << ::testing::PrintToString(driver.Failures());
    const CDocumentRecord stored = StoredDocument();
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A"}));
    EXPECT_EQ(stored.GetCurrentList(), "A");
    EXPECT_EQ(StoredObject(object).GetListName(), "A");
}

// "Zamknij" and "Wybierz" store the lists; a host refusing that, once or for
// good, does not keep the dialog open: the user is told that the stored
// lists stay as they were, and the dialog closes.
TEST_F(ListsDialogTest, ARefusedStoreOfTheListsIsToldAndTheDialogClosesAllTheSame)
{
    const struct
    {
        int button;
        int refusals; // of the first writing call on; many stand for a host that keeps refusing
    } cases[] = {{IDCANCEL, 1}, {IDCANCEL, 1000}, {IDOK, 1}, {IDOK, 1000}};
    for (const auto& c : cases)
    {
        const std::string what =
            std::string(c.button == IDOK ? "Wybierz" : "Zamknij") + ", " + std::to_string(c.refusals) + " refusals";
        SeedLists({"*", "A"}, "A");
        const size_t boxes = driver.Boxes().size();
        EXPECT_EQ(Run(DialogScript(IDD_LISTS)
                          .SetText(IDC_LISTS_NAME, "Nowa")
                          .Click(IDC_LISTS_ADD)
                          .Do([&](CDialog&) {
                              for (int i = 0; i < c.refusals; ++i)
                                  hosttest::FailNext("sds_dictadd", SDS_ERROR);
                          })
                          .Click(c.button)),
                  c.button)
            << what;
        const CDocumentRecord stored = StoredDocument();
        EXPECT_EQ(0, sdshost_open_selection_sets()) << what;
        sdshost_reset_drawing(); // the refusals left over
        ASSERT_EQ(driver.Boxes().size(), boxes + 1) << what;
        EXPECT_EQ(driver.Boxes()[boxes], LoadDialogString(IDS_LISTS_NOT_SAVED).GetString()) << what;
        EXPECT_EQ(driver.Boxes()[boxes].rfind(Ansi(u8"Nie udało się zapisać list obiektów").GetString(), 0), 0u);
        EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A"})) << what;
        EXPECT_EQ(stored.GetCurrentList(), "A") << what;
        EXPECT_TRUE(driver.Failures().empty()) << what << ": " << ::testing::PrintToString(driver.Failures());
    }
}

TEST_F(ListsDialogTest, TheListsCommandOpensTheDialogAndSucceedsWhateverTheUserDoes)
{
    InstallCommandDialogs();
    driver.Expect(DialogScript(IDD_LISTS).Click(IDCANCEL));
    EXPECT_TRUE(commands.ShowLists());
    driver.Expect(DialogScript(IDD_LISTS).Click(IDOK));
    EXPECT_TRUE(commands.ShowLists());
}
} // namespace
