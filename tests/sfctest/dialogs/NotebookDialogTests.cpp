// The notebook of the drawing's extra objects and comment lines over a
// seeded drawing, edited through real clicks and typing: what it shows, what
// OK stores (read back from the drawing), "Usuń", and the records it must
// leave alone, also when the host fails its calls.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "DocumentRecord.h"
#include "ExtraObjectsDlg.h"
#include "GridUser.h"
#include "HostFailureSweep.h"
#include "ObjectDialogFixture.h"
#include "PluginDialogs.h"

using afxtest::DialogScript;
using gridtest::ClickCell;
using gridtest::Text;
using gridtest::TypeIntoCell;

namespace
{
CExtraParameterRecord ExtraObject(int type, const char* name, const char* expression, double value)
{
    CExtraParameterRecord object;
    object.SetType(type);
    object.SetName(name);
    object.SetDescription("opis");
    object.SetExpression(expression);
    object.SetValue(value);
    object.SetUnit("m2");
    return object;
}

std::vector<std::string> Texts(const std::vector<CString>& lines)
{
    std::vector<std::string> out;
    for (const CString& line : lines)
        out.push_back(line.GetString());
    return out;
}

std::string Describe(const CExtraParameterRecord& o)
{
    char value[32];
    snprintf(value, sizeof value, "%g", o.GetValue());
    return std::to_string(o.GetType()) + "|" + o.GetName().GetString() + "|" + o.GetExpression().GetString() + "|" +
           value + "|" + o.GetUnit().GetString();
}

std::vector<std::string> Describe(const std::vector<CExtraParameterRecord>& objects)
{
    std::vector<std::string> out;
    for (const CExtraParameterRecord& o : objects)
        out.push_back(Describe(o));
    return out;
}

// The notebook that hands its script to the driver once it has read the
// drawing, when it stays open (a failed read it let out included): one that
// closes at opening never idles, and a script left waiting would go to the
// next dialog.
class OpenedNotebook : public CExtraObjectsDlg
{
public:
    std::function<void()> opened;

protected:
    BOOL OnInitDialog() override
    {
        struct HandOver
        {
            OpenedNotebook& dialog;
            ~HandOver()
            {
                if (dialog.ContinueModal() && dialog.opened)
                    dialog.opened();
            }
        } handOver{*this};
        return CExtraObjectsDlg::OnInitDialog();
    }
};

class NotebookDialogTest : public ObjectDialogTest
{
protected:
    static void Seed(std::vector<CExtraParameterRecord> objects, std::vector<CString> comments)
    {
        CDocumentRecord record;
        record.m_listNames = {"*", "A"};
        record.m_extraObjects = std::move(objects);
        record.m_comments = std::move(comments);
        ASSERT_TRUE(record.WriteToDrawing());
    }
    static CDocumentRecord Stored()
    {
        CDocumentRecord record;
        EXPECT_TRUE(record.ReadFromDrawing());
        return record;
    }
    static CExtraObjectsDlg& Dlg(CDialog& d) { return static_cast<CExtraObjectsDlg&>(d); }

    INT_PTR Run(DialogScript script)
    {
        CExtraObjectsDlg dlg;
        driver.Expect(script);
        return dlg.DoModal();
    }
};

// The user's objects and the comments are shown; OK without a change stores
// them again, each value computed afresh from its formula (an empty formula
// giving 0), and the other lists of the record untouched.
TEST_F(NotebookDialogTest, OkWithoutChangesStoresTheListsWithValuesComputedAfresh)
{
    Seed({ExtraObject(PARAM_TYPE_USER, Ansi(u8"Tynk ściany"), "2*3", 99.0),
          ExtraObject(PARAM_TYPE_USER, "pusty", "", 5.0)},
         {"a", "", "b"});
    std::vector<std::string> objectRows, commentRows;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          ExtraParametersGrid& objects = Dlg(d).m_objectsGrid;
                          for (int row = 0; row < objects.GetRowCount(); ++row)
                              objectRows.push_back(Text(objects, -1, row) + " " + Text(objects, 0, row) + " " +
                                                   Text(objects, 3, row));
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          for (int row = 0; row < comments.GetRowCount(); ++row)
                              commentRows.push_back(Text(comments, -1, row) + " " + Text(comments, 0, row));
                      })
                      .Capture("notebook")
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(objectRows, (std::vector<std::string>{Ansi(u8"1 Tynk ściany 99.00").GetString(), "2 pusty 5.00", "3  "}));
    EXPECT_EQ(commentRows, (std::vector<std::string>{"1 a", "2 ", "3 b", "4 "}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(
        Describe(stored.m_extraObjects),
        (std::vector<std::string>{"10022|" + std::string(Ansi(u8"Tynk ściany")) + "|2*3|6|m2", "10022|pusty||0|m2"}));
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A"}));
}

// Typing into the last row adds the empty row below it; emptying the last
// line makes it the empty row again; a line emptied further up stays an
// empty line, and the last line typed is always stored.
TEST_F(NotebookDialogTest, TypedLinesAndObjectsAreStoredAndNoneIsLost)
{
    Seed({}, {"a", "b"});
    std::vector<int> rowCounts;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          TypeIntoCell(comments, 0, 2, Ansi(u8"żółty strop").GetString());
                          rowCounts.push_back(comments.GetRowCount());
                          TypeIntoCell(comments, 0, 3, "x");
                          TypeIntoCell(comments, 0, 3, "");
                          rowCounts.push_back(comments.GetRowCount());
                          TypeIntoCell(comments, 0, 0, "");
                          rowCounts.push_back(comments.GetRowCount());
                          ExtraParametersGrid& objects = Dlg(d).m_objectsGrid;
                          TypeIntoCell(objects, 0, 0, "Okno");
                          TypeIntoCell(objects, 2, 0, "1,5*2");
                          rowCounts.push_back(objects.GetRowCount());
                      })
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(rowCounts, (std::vector<int>{4, 4, 4, 2}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"", "b", Ansi(u8"żółty strop").GetString()}));
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|Okno|1,5*2|3|"}));
}

// "Usuń" removes the selected row of the grid clicked last, renumbers the
// rest and never takes the empty row at the end.
TEST_F(NotebookDialogTest, DeleteActsOnTheGridClickedLastAndKeepsTheEmptyRow)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1), ExtraObject(PARAM_TYPE_USER, "o2", "2", 2)}, {"a", "b", "c"});
    std::vector<std::string> headings;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) {
                          ClickCell(Dlg(d).m_objectsGrid, 0, 0);
                          ClickCell(Dlg(d).m_commentsGrid, 0, 1);
                      })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Do([&](CDialog& d) {
                          CommentsGrid& comments = Dlg(d).m_commentsGrid;
                          for (int row = 0; row < comments.GetRowCount(); ++row)
                              headings.push_back(Text(comments, -1, row));
                          ClickCell(comments, 0, comments.GetRowCount() - 1);
                      })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Do([&](CDialog& d) { ClickCell(Dlg(d).m_objectsGrid, 0, 1); })
                      .Click(IDC_NOTEBOOK_DELETE)
                      .Click(IDOK)),
              IDOK);
    EXPECT_EQ(headings, (std::vector<std::string>{"1", "2", "3"}));
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|1|1|m2"}));
}

// A faulty formula keeps the dialog open with its warning; Cancel then
// leaves the drawing as it was.
TEST_F(NotebookDialogTest, AFaultyFormulaRefusesOkAndCancelStoresNothing)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1)}, {"a"});
    bool openAfterOk = false;
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_objectsGrid, 2, 0, "2*(3+"); })
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "zmiana"); })
                      .Click(IDOK)
                      .Do([&](CDialog& d) { openAfterOk = ::IsWindowVisible(d.m_hWnd) != FALSE; })
                      .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(openAfterOk);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_EXTRA_PARAM_SYNTAX_ERROR).GetString());
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|1|1|m2"}));
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a"}));
}

TEST_F(NotebookDialogTest, ADrawingWithoutARecordGetsOneWithTheDefaultsAndTheLines)
{
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "pierwsza"); })
                      .Click(IDOK)),
              IDOK);
    const CDocumentRecord stored = Stored();
    EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"pierwsza"}));
    EXPECT_TRUE(stored.m_extraObjects.empty());
    EXPECT_EQ(stored.GetCurrentList(), "*");
    EXPECT_EQ(stored.GetTextStyle(), "Standard");
}

// A record that does not read whole is never written over: OK tells the
// user and ends as cancelled.
TEST_F(NotebookDialogTest, ADamagedRecordIsToldAndLeftAsItIs)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1)}, {"a"});
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord damaged;
    ASSERT_TRUE(damaged.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    damaged.m_entries.erase(damaged.m_entries.begin() + 4, damaged.m_entries.end());
    damaged.m_entries.push_back(damaged.m_entries[0]); // an int where a text belongs
    damaged.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    const std::string before = ::Describe(damaged);

    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS)
                      .Do([&](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "nowa"); })
                      .Click(IDOK)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].find(Ansi(u8"niekompletne").GetString()), std::string::npos);
    CSdsRecord now;
    ASSERT_TRUE(now.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    EXPECT_EQ(::Describe(now), before);
}

// A host call of the opening read that raises (the drawing's dictionary not
// given, or not opened even at the retry): the dialog tells the user and
// closes at once, and the drawing's lines stay as they were.
TEST_F(NotebookDialogTest, LinesThatCannotBeReadAtOpeningAreLeftAsTheyAre)
{
    struct Case
    {
        const char* call;
        int failures; // in a row, from the dialog's first call of that name
    };
    for (const Case& c : {Case{"sds_namedobjdict", 1}, Case{"sds_entget", 2}})
    {
        SCOPED_TRACE(c.call);
        Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1)}, {"a", "b"});
        const size_t boxes = driver.Boxes().size();
        OpenedNotebook dlg;
        bool opened = false;
        dlg.opened = [&] {
            opened = true;
            driver.Expect(DialogScript(IDD_EXTRA_OBJECTS)
                              .Do([](CDialog& d) { TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "nowa"); })
                              .Click(IDOK));
        };
        for (int i = 0; i < c.failures; ++i)
            hosttest::FailNext(c.call, SDS_ERROR);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_FALSE(opened);
        EXPECT_EQ(
            std::vector<std::string>(driver.Boxes().begin() + static_cast<std::ptrdiff_t>(boxes), driver.Boxes().end()),
            std::vector<std::string>{LoadDialogString(IDS_NOTEBOOK_NOT_READ).GetString()});
        const CDocumentRecord stored = Stored();
        EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|1|1|m2"}));
        EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"a", "b"}));
    }
}

// The opening read cut short at each of its look-ups in turn (the host
// failing it and its retry, so that it answers "nothing there", as a real
// host answers a failure): the record is read afresh, the dialog opens with
// the drawing's lines, and OK stores the user's edits over them whole; no
// line is lost and nothing is told.
TEST_F(NotebookDialogTest, AnOpeningReadCutShortAnywhereLosesNoLine)
{
    const auto seed = [] {
        Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1), ExtraObject(PARAM_TYPE_USER, "o2", "2", 2)}, {"a", "b"});
    };
    seed();
    const size_t traced = hosttest::TranscriptLines("call").size();
    sdshost_trace_calls(1);
    EXPECT_EQ(Run(DialogScript(IDD_EXTRA_OBJECTS).Click(IDCANCEL)), IDCANCEL);
    sdshost_trace_calls(0);
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    const int lookups = static_cast<int>(
        std::count(calls.begin() + static_cast<std::ptrdiff_t>(traced), calls.end(), std::string("sds_dictsearch")));
    ASSERT_GT(lookups, 20) << "every stored item is looked up";

    for (int cut = 1; cut <= lookups; ++cut)
    {
        SCOPED_TRACE("look-up " + std::to_string(cut));
        seed();
        for (int i = 1; i < cut; ++i)
            hosttest::FailNext("sds_dictsearch", SDS_OK);
        hosttest::FailNext("sds_dictsearch", SDS_ERROR);
        hosttest::FailNext("sds_dictsearch", SDS_ERROR);
        const size_t boxes = driver.Boxes().size();
        OpenedNotebook dlg;
        dlg.opened = [&] {
            driver.Expect(DialogScript(IDD_EXTRA_OBJECTS)
                              .Do([](CDialog& d) {
                                  TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "zmiana");
                                  TypeIntoCell(Dlg(d).m_objectsGrid, 2, 0, "5");
                              })
                              .Click(IDOK));
        };
        // the record read cut short is read afresh: the dialog shows the
        // drawing's lines, and OK stores the user's edits over them whole
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(
            std::vector<std::string>(driver.Boxes().begin() + static_cast<std::ptrdiff_t>(boxes), driver.Boxes().end()),
            std::vector<std::string>());
        const CDocumentRecord stored = Stored();
        EXPECT_EQ(Describe(stored.m_extraObjects), (std::vector<std::string>{"10022|o1|5|5|m2", "10022|o2|2|2|m2"}));
        EXPECT_EQ(Texts(stored.m_comments), (std::vector<std::string>{"zmiana", "b"}));
        EXPECT_EQ(Texts(stored.m_listNames), (std::vector<std::string>{"*", "A"}));
        EXPECT_EQ(0, sdshost_open_selection_sets());
        EXPECT_EQ(0, sdshost_undo_depth());
    }
}

// Every host call from the opening to OK failing in turn, the user editing
// a comment line and an object's formula: the drawing's record ends as
// before or as the clean run stores it (never with lines the grids were not
// filled with in place of the drawing's), no selection set or undo group is
// left open, and a dialog that stores nothing tells the user.
TEST_F(NotebookDialogTest, EveryHostCallFromOpeningToOkFailingInTurnLosesNoLine)
{
    Seed({ExtraObject(PARAM_TYPE_USER, "o1", "1", 1), ExtraObject(PARAM_TYPE_USER, "o2", "2", 2)}, {"a", "b"});
    int runs = 0;
    std::vector<int> untold;
    const hostfailures::Result result = hostfailures::Sweep(driver, [&](const std::function<void()>& atOpen) {
        OpenedNotebook dlg;
        dlg.opened = [&] {
            driver.Expect(DialogScript(IDD_EXTRA_OBJECTS)
                              .Do([](CDialog& d) {
                                  TypeIntoCell(Dlg(d).m_commentsGrid, 0, 0, "zmiana");
                                  TypeIntoCell(Dlg(d).m_objectsGrid, 2, 0, "3");
                              })
                              .Click(IDOK)
                              // an OK the host failed leaves the dialog open
                              .Do([](CDialog& d) { d.EndDialog(IDCANCEL); }));
        };
        const size_t boxes = driver.Boxes().size();
        atOpen();
        if (dlg.DoModal() != IDOK && driver.Boxes().size() == boxes)
            untold.push_back(runs);
        ++runs;
    });
    hostfailures::ExpectSound(result, 20);
    EXPECT_TRUE(result.misses.empty()) << hostfailures::List(result.misses);
    EXPECT_TRUE(untold.empty()) << ::testing::PrintToString(untold);
}

TEST_F(NotebookDialogTest, TheNotebookCommandOpensTheDialogAndSucceedsWhateverTheUserDoes)
{
    InstallCommandDialogs();
    driver.Expect(DialogScript(IDD_EXTRA_OBJECTS).Click(IDCANCEL));
    EXPECT_TRUE(commands.ShowExtraObjects());
    driver.Expect(DialogScript(IDD_EXTRA_OBJECTS).Click(IDOK));
    EXPECT_TRUE(commands.ShowExtraObjects());
}
} // namespace
