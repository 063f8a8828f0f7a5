// The export settings on real windows: the options dialog run from the
// export dialog's menu, and the user's defaults saved to the settings file,
// loaded from it and reset, with the bad inputs that must change nothing.
#include <fstream>
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ExportDlg.h"
#include "IniFile.h"
#include "ObjectDialogFixture.h"
#include "ReplacingFileWriter.h"
#include "SettingsFileLock.h"
#include "SettingsLockProbe.h"
#include "SdsRecord.h"
#include "TakeoffRecordStorage.h"

using afxtest::DialogScript;

// Drives the export dialog and its options dialog through scripted runs, then checks what the
// drawing's stored document record, the settings file, the registry and the message boxes ended up
// holding. ExportOptionsTest places two like objects in SetUp. Run queues the export dialog's
// script, with Cancel appended, and an optional options-dialog script on the driver before
// DoModal. Store changes the stored record, and StoredSettings compares it through the one-line
// Settings text. Tests that break file reads, disk room, the settings file or host calls set a
// test hook before a run and set it back after, so later cases start from normal behaviour.
std::unique_ptr<CConfiguration> g_testConfiguration;

namespace
{
// A fresh drawing with the block the take-off objects insert.
void FreshTakeoffDrawing()
{
    // The BLOCK header, its one LINE and the ENDBLK are made in that order. The ENDBLK list comes
    // from sds_buildlist and is handed back with sds_relrb once sds_entmake has used it.
    hosttest::FreshDrawing();
    EXPECT_FALSE(hosttest::Make("0=BLOCK 2=obiekt 70=0 10=0,0").IsNull());
    EXPECT_FALSE(hosttest::Make("0=LINE 10=0,0 11=1,1").IsNull());
    sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    sds_entmake(endblk);
    sds_relrb(endblk);
}

// Re-exposes the export dialog's protected grid and record, so script steps can read what the
// dialog shows and holds without changing how it behaves.
class TestExportDlg : public CExportDlg
{
public:
    using CExportDlg::m_grid;
    using CExportDlg::m_record;
};

// Cells are addressed column first, then row. CopyCellText fills a CString, which is returned as
// narrow text for comparisons such as "6.000".
std::string Text(TestExportDlg& d, int column, int row)
{
    CString text;
    d.m_grid.CopyCellText(column, row, &text);
    return text.GetString();
}

auto Menu(UINT id)
{
    // Sends the command as WM_COMMAND, the same way a menu click reaches the dialog. SendMessage
    // runs the handler before returning, so the next script step sees its result.
    return [id](CDialog& d) { d.SendMessage(WM_COMMAND, id); };
}

// The stored record's export settings as one text, for comparisons.
std::string Settings(const CDocumentRecord& r)
{
    CString text;
    // Layout: type, grouping and precision text, then the three export flags (extra parameters,
    // extra objects, comments) run together, then the five hide flags (name, description, measure,
    // measure value, unit). Example: "... 3 111 00001" is precision 3, all three export flags on
    // and only the unit column hidden.
    text.Format("%d %d %s %d%d%d %d%d%d%d%d", r.GetExportType(), r.GetGroupingType(),
                r.GetExportPrecision().GetString(), r.GetExportExtraParameters(), r.GetExportExtraObjects(),
                r.GetExportComments(), r.GetHideNameColumn(), r.GetHideDescColumn(), r.GetHideMeasureColumn(),
                r.GetHideMeasureValueColumn(), r.GetHideUnitColumn());
    return text.GetString();
}

// Moves three fields of an in-memory record away from what the registry test stored. The following
// load must write them back for its comparison to pass.
void ResetOf(CDocumentRecord& r)
{
    r.SetExportType(EXPORT_TYPE_XML);
    r.SetExportPrecision("2");
    r.SetHideMeasureColumn(false);
}

std::string StoredSettings()
{
    // A new record is read from the drawing on each call, so the text shows what was written, not
    // what a dialog holds. A record that does not read whole fails the check but still yields its
    // text.
    CDocumentRecord stored;
    EXPECT_TRUE(stored.ReadFromDrawing());
    return Settings(stored);
}

class ExportOptionsTest : public ObjectDialogTest
{
protected:
    void SetUp() override
    {
        ObjectDialogTest::SetUp();
        // Two identical rectangle-area objects, with measured parameters 2 and 3 (value 6), give
        // the grid its rows. Grouping by name merges them into one row; no grouping keeps two.
        CObjectRecord wall =
            ObjectOf(OBJECT_KIND_RECT_AREA, 6.0, {Param(PARAM_TYPE_MEASURED, 2.0), Param(PARAM_TYPE_MEASURED, 3.0)});
        wall.SetName("Sciana");
        wall.SetListName("*");
        PlaceObject(wall);
        PlaceObject(wall);
    }

    void Store(const std::function<void(CDocumentRecord&)>& change)
    {
        // Read, change, write: only what the lambda touches differs from the stored record. An
        // ASSERT failure here returns from this helper only, not from the calling test.
        CDocumentRecord record;
        ASSERT_TRUE(record.ReadFromDrawing());
        change(record);
        ASSERT_TRUE(record.WriteToDrawing());
    }

    // The settings file lives under the fixture's own application-data folder. Tests write, move
    // and delete it directly to set up each case.
    std::string SettingsFolder() const { return m_appData.Path() + "\\Kormavent\\Kormavent-Quantara\\1.7"; }
    std::string SettingsFile() const { return SettingsFolder() + "\\tarvelonium.ini"; }
    void WriteSettingsFile(const std::string& text)
    {
        // Binary mode with truncation puts the text in byte for byte, so the \r\n line ends arrive
        // as given and nothing of an earlier, longer file remains.
        std::ofstream file(SettingsFile(), std::ios::binary | std::ios::trunc);
        file << text;
    }

    // Runs the export dialog with the steps (the options dialog's script,
    // when one is given, drives the dialog the steps open).
    void Run(DialogScript steps, const DialogScript* options = nullptr)
    {
        TestExportDlg dialog;
        // The dialog lives on this frame. m_dialog points at it only while DoModal runs, so
        // Dialog() is usable only inside script steps.
        m_dialog = &dialog;
        // Cancel ends every script, so DoModal must return IDCANCEL. Whatever a test checks
        // happens through menu items during the run, not through OK.
        steps.Click(IDCANCEL);
        driver.Expect(steps);
        if (options)
            driver.Expect(*options);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        m_dialog = nullptr;
    }
    TestExportDlg& Dialog() { return *m_dialog; }

    // Message texts are written here in UTF-8 and converted with Ansi, so they compare equal to
    // the texts driver.Boxes() recorded.
    static std::string Box(const char* utf8) { return Ansi(utf8).GetString(); }

    TestExportDlg* m_dialog = nullptr;
};

TEST_F(ExportOptionsTest, EachTypeAndGroupingIsStoredAndShown)
{
    const struct
    {
        int typeId;
        int type;
        int groupingId;
        int grouping;
        // Manual grouping is the only case with a sixth column. Grouping by name, description or
        // both merges the two like objects into one row; manual and none leave two.
        int columns;
        int rows;
    } cases[] = {
        {IDC_EXPORT_OPT_XLS, EXPORT_TYPE_XLS, IDC_EXPORT_OPT_BY_NAME, GROUPING_BY_NAME, 5, 1},
        {IDC_EXPORT_OPT_ATH, EXPORT_TYPE_ATH, IDC_EXPORT_OPT_BY_DESC, GROUPING_BY_DESCRIPTION, 5, 1},
        {IDC_EXPORT_OPT_XML, EXPORT_TYPE_XML, IDC_EXPORT_OPT_BY_BOTH, GROUPING_BY_NAME_AND_DESCRIPTION, 5, 1},
        {IDC_EXPORT_OPT_XLS, EXPORT_TYPE_XLS, IDC_EXPORT_OPT_MANUAL, GROUPING_MANUAL, 6, 2},
        {IDC_EXPORT_OPT_ATH, EXPORT_TYPE_ATH, IDC_EXPORT_OPT_NO_GROUPING, GROUPING_NONE, 5, 2},
    };
    for (const auto& c : cases)
    {
        int columns = 0, rows = 0, copyType = 0;
        DialogScript options(IDD_EXPORT_OPTIONS);
        options.Tick(c.typeId, true).Tick(c.groupingId, true);
        // Only the manual-grouping case saves a capture of the options dialog.
        if (c.grouping == GROUPING_MANUAL)
            options.Capture("export-options");
        options.Click(IDOK);
        // The second step runs after the options dialog closed with OK, so the grid counts and the
        // record copy reflect the choice just made.
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)).Do([&](CDialog&) {
            columns = Dialog().m_grid.GetColumnCount();
            rows = Dialog().m_grid.GetRowCount();
            copyType = Dialog().m_record.GetExportType();
        }),
            &options);
        CDocumentRecord stored;
        ASSERT_TRUE(stored.ReadFromDrawing());
        EXPECT_EQ(stored.GetExportType(), c.type) << c.typeId;
        EXPECT_EQ(stored.GetGroupingType(), c.grouping) << c.groupingId;
        // The export dialog's own record copy must match the drawing, not just the stored record.
        EXPECT_EQ(copyType, c.type);
        EXPECT_EQ(columns, c.columns) << c.groupingId;
        EXPECT_EQ(rows, c.rows) << c.groupingId;
    }
}

TEST_F(ExportOptionsTest, APrecisionChangeReformatsTheRowsAndNoChoiceKeepsThePrecision)
{
    std::string formula, value;
    DialogScript options(IDD_EXPORT_OPTIONS);
    // Worked example: with combo item 3 the grid shows "2.000 * 3.000" and "6.000", and the stored
    // text reads precision "3". Its hide flags end in 1 because only the unit box was ticked.
    options.ChooseCombo(IDC_EXPORT_OPT_PRECISION, 3).Tick(IDC_EXPORT_OPT_HIDE_UNIT, true).Click(IDOK);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)).Do([&](CDialog&) {
        formula = Text(Dialog(), EXPORT_COLUMN_FORMULA, 0);
        value = Text(Dialog(), EXPORT_COLUMN_VALUE, 0);
    }),
        &options);
    EXPECT_EQ(formula, "2.000 * 3.000");
    EXPECT_EQ(value, "6.000");
    EXPECT_EQ(StoredSettings(), "10039 10040 3 111 00001");

    // A stored precision that no item begins with selects none; OK keeps it.
    Store([](CDocumentRecord& r) { r.SetExportPrecision("2f%s"); });
    int selected = 0;
    DialogScript keep(IDD_EXPORT_OPTIONS);
    // The selection is read from the combo's window itself, so the check does not depend on the
    // dialog's members.
    keep.Do([&](CDialog& d) {
            selected = static_cast<int>(::SendDlgItemMessageA(d.m_hWnd, IDC_EXPORT_OPT_PRECISION, CB_GETCURSEL, 0, 0));
        })
        .Click(IDOK);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)), &keep);
    EXPECT_EQ(selected, CB_ERR);
    EXPECT_EQ(StoredSettings(), "10039 10040 2f%s 111 00001");
}

TEST_F(ExportOptionsTest, AStoredZuziaTypeIsKeptAndCancelChangesNothing)
{
    // This stored type has no visible radio button. None of the three shown type buttons may be
    // checked, its own button stays hidden, and OK after ticking only hide-name keeps the type.
    // The leading 1 of the hide flags is the name column.
    Store([](CDocumentRecord& r) { r.SetExportType(EXPORT_TYPE_ZPR); });
    std::vector<int> checked;
    bool zuziaShown = true;
    DialogScript options(IDD_EXPORT_OPTIONS);
    options
        .Do([&](CDialog& d) {
            for (int id : {IDC_EXPORT_OPT_XML, IDC_EXPORT_OPT_XLS, IDC_EXPORT_OPT_ATH})
                checked.push_back(static_cast<int>(d.IsDlgButtonChecked(id)));
            zuziaShown = IsShown(d, IDC_EXPORT_OPT_ZPR);
        })
        .Tick(IDC_EXPORT_OPT_HIDE_NAME, true)
        .Click(IDOK);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)), &options);
    EXPECT_EQ(checked, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(zuziaShown);
    EXPECT_EQ(StoredSettings(), "10037 10040 2 111 10000");

    // From here, every change made in the options dialog is dropped by Cancel, both in the drawing
    // and in the export dialog's record copy.
    const std::string before = StoredSettings();
    std::string copy;
    DialogScript cancel(IDD_EXPORT_OPTIONS);
    cancel.Tick(IDC_EXPORT_OPT_XLS, true)
        .Tick(IDC_EXPORT_OPT_MANUAL, true)
        .ChooseCombo(IDC_EXPORT_OPT_PRECISION, 5)
        .Click(IDCANCEL);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)).Do([&](CDialog&) {
        copy = Settings(Dialog().m_record);
    }),
        &cancel);
    EXPECT_EQ(StoredSettings(), before);
    EXPECT_EQ(copy, before);
}

TEST_F(ExportOptionsTest, DefaultsAreSavedLoadedAndReset)
{
    Store([](CDocumentRecord& r) {
        r.SetExportType(EXPORT_TYPE_ATH);
        r.SetGroupingType(GROUPING_BY_DESCRIPTION);
        r.SetExportPrecision("4");
        r.SetExportComments(false);
        r.SetHideDescColumn(true);
    });
    // Expected text for what Store wrote: comments off gives 110, and hiding the description gives
    // 01000.
    const std::string saved = "10048 10042 4 110 01000";
    std::string afterReset, copyAfterLoad;
    // Order matters. Save writes the drawing's values to the settings file, reset puts the
    // built-in values into the drawing (checked in between), and load brings the saved values back
    // into both the drawing and the dialog's copy.
    Run(DialogScript(IDD_EXPORT_DIALOG)
            .Do(Menu(ID_EXPORT_SAVE_DEFAULTS))
            .Do(Menu(ID_EXPORT_RESET))
            .Do([&](CDialog&) { afterReset = StoredSettings(); })
            .Do(Menu(ID_EXPORT_LOAD_DEFAULTS))
            .Do([&](CDialog&) { copyAfterLoad = Settings(Dialog().m_record); }));
    EXPECT_EQ(afterReset, "10039 10040 2 111 00000");
    EXPECT_EQ(StoredSettings(), saved);
    EXPECT_EQ(copyAfterLoad, saved);
    EXPECT_EQ(driver.Boxes(),
              (std::vector<std::string>{Box("Ustawienia zapisane pomyślnie."), Box("Ustawienia wczytane pomyślnie.")}));
    // The file as saved, for a reader of its own (read_export_defaults.py).
    EXPECT_TRUE(::CopyFileA(SettingsFile().c_str(), "export-defaults.ini", FALSE));
    // The settings' own section is still there beside the export's.
    CIniFile file;
    // A zero from Load fails the test here. The checks below read the file as the save left it.
    ASSERT_NE(file.Load(SettingsFile().c_str()), 0);
    // The hide-description flag that Store set is saved under DescriptionColumn as "1".
    EXPECT_STREQ(file.GetValue("EXPORT_CONFIGURATION", "DescriptionColumn").GetString(), "1");
    EXPECT_FALSE(CIniFile::IsMissingValue(file.GetValue("CONFIGURATION", "Unit")));
    file.ClearDirty();
}

TEST_F(ExportOptionsTest, LoadingTakesOnlyValuesOfTheirKind)
{
    Store([](CDocumentRecord& r) {
        r.SetExportType(EXPORT_TYPE_ATH);
        r.SetExportPrecision("3");
        r.SetExportExtraObjects(false);
    });
    const struct
    {
        const char* what;
        const char* section;
        const char* settings;
    } cases[] = {
        {"no is true, no precision keeps the record's",
         "ExportExtraObjects=no\r\nExportType=abc\r\nGroupingType=10043\r\n", "10048 10043 3 111 00000"},
        {"a precision that is a format", "Precision=2f%s\r\nExportType=10038\r\n", "10038 10040 3 101 00000"},
        {"a precision out of range, a grouping no code", "Precision=16\r\nGroupingType=10099\r\nUnitColumn=1\r\n",
         "10048 10040 3 101 00001"},
    };
    for (const auto& c : cases)
    {
        // Each case rebuilds the drawing and the stored record, so a value loaded in one case
        // cannot pass for a kept value in the next.
        FreshTakeoffDrawing();
        PlaceObject(ObjectOf(OBJECT_KIND_RECT_AREA, 1.0, {}));
        Store([](CDocumentRecord& r) {
            r.SetExportType(EXPORT_TYPE_ATH);
            r.SetExportPrecision("3");
            r.SetExportExtraObjects(false);
        });
        // Each case's lines are the only export values the file holds.
        WriteSettingsFile(std::string("[EXPORT_CONFIGURATION]\r\n") + c.section);
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_LOAD_DEFAULTS)));
        EXPECT_EQ(StoredSettings(), c.settings) << c.what;
    }
    // No section, or no file: nothing loaded, nothing said.
    const size_t boxes = driver.Boxes().size();
    WriteSettingsFile("[CONFIGURATION]\r\nUnit=m\r\n");
    const std::string before = StoredSettings();
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_LOAD_DEFAULTS)));
    // DeleteFile must succeed, which proves the file existed, so the second load really runs
    // without one.
    ASSERT_TRUE(::DeleteFileA(SettingsFile().c_str()));
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_LOAD_DEFAULTS)));
    EXPECT_EQ(StoredSettings(), before);
    EXPECT_EQ(driver.Boxes().size(), boxes);
}

// A settings file whose read fails after it opened (a lock another program
// holds on part of it, a disk error): saving the defaults says that the file
// could not be read and leaves it as it was, every section whole; loading
// them says so and changes nothing.
TEST_F(ExportOptionsTest, ASettingsFileThatCannotBeReadWholeIsToldAndLeftAsItWas)
{
    Store([](CDocumentRecord& r) { r.SetExportType(EXPORT_TYPE_ATH); });
    const std::string before =
        "[CONFIGURATION]\r\nUnit=cm\r\n[EXPORT_CONFIGURATION]\r\nExportType=10038\r\nPrecision=4\r\n[Inne]\r\nk=1\r\n";
    WriteSettingsFile(before);
    const std::string stored = StoredSettings();
    // Reads fail after half of the file's bytes. The value returned here is passed back after the
    // run, so later reads behave as before.
    const size_t was = FailIniReadsAfterForTests(before.size() / 2);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)).Do(Menu(ID_EXPORT_LOAD_DEFAULTS)));
    FailIniReadsAfterForTests(was);
    std::ifstream saved(SettingsFile(), std::ios::binary);
    // Compared byte for byte: the partial read must not lead to a rewrite that drops the [Inne]
    // section or changes another value.
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()) == before);
    EXPECT_EQ(StoredSettings(), stored);
    const std::string notRead = Box(u8"Nie udało się odczytać pliku ustawień ") + SettingsFile() +
                                Box(u8" (być może używa go inny program). Ustawienia eksportu ");
    // Two boxes in menu order, save then load. Both share the opening that names the file and
    // differ only in their endings.
    EXPECT_EQ(driver.Boxes(),
              (std::vector<std::string>{notRead + Box(u8"nie zostały w nim zapisane; plik pozostał bez zmian."),
                                        notRead + Box(u8"pozostały bez zmian.")}));
}

// The defaults' save that finds the settings file missing while the copy an
// interrupted save put aside (".old~") is there takes the copy back and
// writes over it: the user's settings and every other section stay.
TEST_F(ExportOptionsTest, TheDefaultsSaveTakesBackTheCopyAnInterruptedSaveLeftAside)
{
    const std::string kept = "[CONFIGURATION]\r\nUnit=cm\r\n[Inne]\r\nk=1\r\n";
    WriteSettingsFile(kept + "[EXPORT_CONFIGURATION]\r\nExportType=10038\r\n");
    // Renaming the file to its .old~ name leaves the state of an interrupted save: no settings
    // file, only the set-aside copy.
    ASSERT_TRUE(::MoveFileA(SettingsFile().c_str(), (SettingsFile() + ".old~").c_str()));
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
    std::ifstream saved(SettingsFile(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    // The kept sections must come first and unchanged; the rewritten export section follows them.
    EXPECT_EQ(bytes.compare(0, kept.size(), kept), 0) << bytes;
    // The type written is the drawing's, not the 10038 that the set-aside copy held.
    EXPECT_NE(bytes.find("[EXPORT_CONFIGURATION]\r\nExportType=10039\r\n"), std::string::npos) << bytes;
    // The set-aside copy must be gone after the save.
    EXPECT_EQ(::GetFileAttributesA((SettingsFile() + ".old~").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(driver.Boxes(), std::vector<std::string>{Box("Ustawienia zapisane pomyślnie.")});
}

// Another program moves the settings file away and back while the defaults
// are saved: at each step of the save where the file is read or replaced it
// goes away and comes back at that step or a later one. The user's other
// sections always stay, the defaults are in the file or the user is told,
// and nothing is left beside it.
TEST_F(ExportOptionsTest, TheDefaultsSaveKeepsASettingsFileMovedAwayAndBack)
{
    const std::string kept = "[CONFIGURATION]\r\nUnit=cm\r\n[Inne]\r\nk=1\r\n";
    const std::string aside = SettingsFile() + ".away";
    const std::string ini = SettingsFile();
    const auto bytesOf = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // A first, undisturbed save counts the file steps the hook sees. The loops then try every step
    // at which to move the file away, paired with each later step at which to bring it back.
    int steps = 0;
    {
        WriteSettingsFile(kept + "[EXPORT_CONFIGURATION]\r\nExportType=10038\r\n");
        FileStepHook before = SetFileStepHookForTests([&](FileStep, const std::wstring&) { ++steps; });
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
        SetFileStepHookForTests(before);
    }
    ASSERT_GT(steps, 0);
    // away = -1 means the file is gone before the save starts. Example with three steps: the pairs
    // are (-1,0), (-1,1), (-1,2), (0,1), (0,2) and (1,2), six runs in all.
    for (int away = -1; away < steps; ++away)
        for (int back = away + 1; back < steps; ++back)
        {
            const std::string what = "away after step " + std::to_string(away) + ", back after step " +
                                     std::to_string(back);
            ::DeleteFileA(aside.c_str());
            // Each pair starts from the same file, with any .away file left by the pair before
            // already deleted.
            WriteSettingsFile(kept + "[EXPORT_CONFIGURATION]\r\nExportType=10038\r\n");
            if (away < 0)
            {
                ASSERT_TRUE(::MoveFileA(ini.c_str(), aside.c_str()));
            }
            int step = 0;
            const size_t boxes = driver.Boxes().size();
            // step counts this run's hook calls. back is always greater than away, so within a run
            // the move away comes before the move back.
            FileStepHook before = SetFileStepHookForTests([&](FileStep, const std::wstring&) {
                if (step == away)
                    ::MoveFileA(ini.c_str(), aside.c_str());
                if (step == back)
                    ::MoveFileExA(aside.c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING);
                ++step;
            });
            Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
            SetFileStepHookForTests(before);
            ::MoveFileExA(aside.c_str(), ini.c_str(), MOVEFILE_REPLACE_EXISTING);
            const std::string bytes = bytesOf(ini);
            EXPECT_EQ(bytes.compare(0, kept.size(), kept), 0) << what << "\n" << bytes;
            const bool saved = bytes.find("[EXPORT_CONFIGURATION]\r\nExportType=10039\r\n") != std::string::npos;
            // Each save must show exactly one message, whatever happened to the file.
            ASSERT_EQ(driver.Boxes().size(), boxes + 1) << what;
            // The success message appears exactly when the defaults reached the file. A save that
            // did not store them must say something else.
            EXPECT_EQ(saved, driver.Boxes().back() == Box("Ustawienia zapisane pomyślnie.")) << what << "\n" << bytes;
            // Nothing may remain beside the settings file: neither the .away file nor any copy the
            // save made.
            EXPECT_EQ(FolderEntries(SettingsFolder()), std::vector<std::string>{"tarvelonium.ini"}) << what;
        }
}

// Whatever the save of the defaults tells, it tells once the settings file's
// lock is let go: a message box waits for the user, and another session's
// save must not wait for it.
TEST_F(ExportOptionsTest, TheDefaultsSaveShowsNoMessageWhileTheSettingsLockIsHeld)
{
    // These are static because the message-box hook is a plain function pointer that cannot
    // capture. OnBox reaches its state only through them.
    static std::string s_path;
    static std::vector<bool> s_lockFree;
    static AFX_MESSAGEBOX_HOOK s_next;
    struct Hook
    {
        static int OnBox(HWND owner, const char* text, const char* caption, UINT type)
        {
            // Records, at the moment each box opens, whether another session takes the settings
            // lock without waiting. Expecting exactly {true} also means one box per case.
            s_lockFree.push_back(AnotherSessionGetsTheLockAtOnce(s_path));
            // Chains to the hook that was installed before, so the driver still records and
            // answers the box.
            return s_next(owner, text, caption, type);
        }
    };
    s_path = SettingsFile();
    const struct
    {
        const char* what;
        std::function<void(const std::string& file)> spoil;
    } cases[] = {
        {"saved", [](const std::string&) {}},
        {"a read-only file",
         [](const std::string& file) { ::SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_READONLY); }},
        {"a file that cannot be read whole", [](const std::string&) { FailIniReadsAfterForTests(5); }},
        {"a full disk", [](const std::string&) { SetDiskRoomForTests(0); }},
    };
    for (const auto& c : cases)
    {
        WriteSettingsFile("[CONFIGURATION]\r\nUnit=cm\r\n");
        // Each case spoils the save in one way before the run. The first spoils nothing and shows
        // the ordinary saved message.
        c.spoil(SettingsFile());
        s_lockFree.clear();
        s_next = AfxSetMessageBoxHook(&Hook::OnBox);
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
        AfxSetMessageBoxHook(s_next);
        // All three spoilers are undone after every case, whichever was used, so the next case
        // starts with normal reads, disk room and file attributes.
        FailIniReadsAfterForTests(SIZE_MAX);
        SetDiskRoomForTests(SIZE_MAX);
        ::SetFileAttributesA(SettingsFile().c_str(), FILE_ATTRIBUTE_NORMAL);
        EXPECT_EQ(s_lockFree, std::vector<bool>{true}) << c.what;
    }
}

TEST_F(ExportOptionsTest, SavingWhereNothingCanBeWrittenSaysSoAndClaimsNothing)
{
    // A disk that fills up part-way through the save: the file stays as it was.
    std::string before = "[CONFIGURATION]\r\nUnit=cm\r\n[EXPORT_CONFIGURATION]\r\nExportType=10038\r\n[Inne]\r\n";
    // The 400 extra keys make the file longer than 2048 bytes, twice the 1024 bytes of room
    // allowed below, so the save runs out of room part-way.
    for (int i = 0; i < 400; ++i)
        before += "k" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    WriteSettingsFile(before);
    ASSERT_GT(before.size(), 2048u);
    // The value returned is set back right after the run.
    const size_t room = SetDiskRoomForTests(1024);
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
    SetDiskRoomForTests(room);
    std::ifstream saved(SettingsFile(), std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()) == before);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], Box("Błąd zapisu ustawień."));
    saved.close();

    // A folder where the settings file belongs.
    ASSERT_TRUE(::DeleteFileA(SettingsFile().c_str()));
    // A directory with the settings file's name makes the save fail with its own message, which
    // ends with that path.
    ASSERT_TRUE(::CreateDirectoryA(SettingsFile().c_str(), nullptr));
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[1], Box("Błąd zapisu konfiguracji! Należy zmienić nazwę folderu ") + SettingsFile() + ".");

    // An application-data folder in which no folder can be made (a file).
    const std::string file = m_appData.File("not-a-folder");
    {
        std::ofstream(file) << "x";
    }
    // With the application-data folder set to a plain file, no settings folder can be made under
    // it. The expected message is the same one as for the full disk.
    ASSERT_EQ(SDS_OK, sdshost_set_appdata_folder(file.c_str()));
    Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_SAVE_DEFAULTS)));
    ASSERT_EQ(driver.Boxes().size(), 3u);
    EXPECT_EQ(driver.Boxes()[2], Box("Błąd zapisu ustawień."));
}

// A document record that does not read whole is never written back by the
// menu or the options: the user is told, the drawing keeps it as it was.
TEST_F(ExportOptionsTest, ADamagedDocumentRecordIsNeverWrittenBack)
{
    CDocumentRecord record;
    record.m_listNames = {"*"};
    CSdsRecord whole, items;
    // A whole record is written out first, so its entries can be copied with one entry swapped for
    // a text.
    record.WriteTo(whole);
    // the export type stored as a text
    for (size_t i = 0; i < whole.m_entries.size(); ++i)
        if (i == 6)
            items.Add<std::string>("XLS");
        else
            items.m_entries.push_back(whole.m_entries[i]);
    CSdsDictionary named = GetNamedObjectsDictionary();
    // Written straight into the named objects dictionary under the record's key, leaving a stored
    // record with one entry of the wrong kind.
    ASSERT_TRUE(items.WriteToDictionary(TAKEOFF_RECORD_KEY, named));
    // Counts the raw entries, because the damaged record itself does not read whole. An unchanged
    // count stands for an unwritten record.
    auto storedCount = [] {
        CSdsRecord stored;
        EXPECT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, GetNamedObjectsDictionary()));
        return stored.m_entries.size();
    };
    const size_t before = storedCount();

    DialogScript options(IDD_EXPORT_OPTIONS);
    options.Tick(IDC_EXPORT_OPT_XLS, true).Click(IDOK);
    int copyType = 0;
    // Options with OK, reset and load defaults each try to store the record, and each must be
    // refused.
    Run(DialogScript(IDD_EXPORT_DIALOG)
            .Do(Menu(ID_EXPORT_OPTIONS))
            .Do(Menu(ID_EXPORT_RESET))
            .Do(Menu(ID_EXPORT_LOAD_DEFAULTS))
            .Do([&](CDialog&) { copyType = Dialog().m_record.GetExportType(); }),
        &options);
    EXPECT_EQ(storedCount(), before);
    EXPECT_EQ(copyType, EXPORT_TYPE_XML);
    // At least one box was shown, and every box is the not-written message.
    ASSERT_FALSE(driver.Boxes().empty());
    for (const std::string& box : driver.Boxes())
        EXPECT_EQ(box, LoadDialogString(IDS_RECORD_NOT_WRITTEN).GetString());
}
} // namespace

namespace
{
// The stored record as a whole: settings, list names and comment lines.
std::string WholeRecord()
{
    CDocumentRecord stored;
    // A record that fails to read gives a fixed text, so a damaged result never equals before or
    // after.
    if (!stored.ReadFromDrawing())
        return "does not read whole";
    std::string text = Settings(stored);
    for (const CString& name : stored.m_listNames)
        text += std::string(" list ") + name.GetString();
    for (const CString& line : stored.m_comments)
        text += std::string(" comment ") + line.GetString();
    return text;
}

// The menu items that store the record, with each host call they make
// failing in turn: the stored record is then as before the item or as after
// it, and reads whole.
TEST_F(ExportOptionsTest, MenuItemsLeaveTheRecordAsBeforeOrAsAfterWhicheverHostCallFails)
{
    Store([](CDocumentRecord& r) {
        r.SetExportType(EXPORT_TYPE_ATH);
        r.SetGroupingType(GROUPING_BY_DESCRIPTION);
        r.SetExportPrecision("4");
        r.m_listNames = {"*", "Dach"};
        r.m_comments = {"uwaga"};
    });
    WriteSettingsFile("[EXPORT_CONFIGURATION]\r\nExportType=10038\r\nPrecision=1\r\n");
    sdshost_keep_drawing(0);
    // Only calls in this set are made to fail; other calls in the transcript are not counted.
    const std::set<std::string> forceable = {
        "sds_dictadd", "sds_dictdel",  "sds_dictnext",  "sds_dictsearch", "sds_entdel",   "sds_entget",
        "sds_entmake", "sds_entmakex", "sds_entmod_ex", "sds_entnext",    "sds_handent",  "sds_namedobjdict",
        "sds_ssget",   "sds_sslength", "sds_ssname",    "sds_tblnext",    "sds_tblsearch"};
    const struct
    {
        const char* what;
        UINT item;
    } actions[] = {{"reset", ID_EXPORT_RESET}, {"load defaults", ID_EXPORT_LOAD_DEFAULTS}};
    int runs = 0;
    for (const auto& action : actions)
    {
        sdshost_keep_drawing(1);
        // before is read afresh for each action, so load defaults starts from the record that
        // reset left.
        const std::string before = WholeRecord();
        sdshost_clear_transcript();
        // A traced run with no failure records which listed host calls the item makes and how
        // often. The record it leaves becomes after.
        Run(DialogScript(IDD_EXPORT_DIALOG).Do([&](CDialog& d) {
            sdshost_trace_calls(1);
            d.SendMessage(WM_COMMAND, action.item);
            sdshost_trace_calls(0);
        }));
        const std::string after = WholeRecord();
        // before and after must differ, or a failed call leaving the record as before would prove
        // nothing.
        ASSERT_NE(before, after) << action.what;
        std::map<std::string, int> calls;
        for (const std::string& call : hosttest::TranscriptLines("call"))
            if (forceable.count(call))
                ++calls[call];
        ASSERT_FALSE(calls.empty()) << action.what;

        for (const auto& call : calls)
        {
            // Fails the first, second and third use of each call, up to as many uses as the traced
            // run made. For a call used twice, nth is 1 and then 2.
            for (int nth = 1; nth <= std::min(call.second, 3); ++nth)
            {
                sdshost_keep_drawing(1);
                Run(DialogScript(IDD_EXPORT_DIALOG).Do([&](CDialog& d) {
                    // The nth-1 earlier uses are queued to return SDS_OK ahead of the one
                    // SDS_ERROR, so only the nth use fails.
                    for (int i = 1; i < nth; ++i)
                        sdshost_fail_next(call.first.c_str(), SDS_OK);
                    sdshost_fail_next(call.first.c_str(), SDS_ERROR);
                    d.SendMessage(WM_COMMAND, action.item);
                }));
                const std::string now = WholeRecord();
                EXPECT_TRUE(now == before || now == after)
                    << action.what << " with " << call.first << " #" << nth << " failing: " << now;
                ++runs;
            }
        }
    }
    // The loops must have produced more than four failing runs.
    EXPECT_GT(runs, 4);
}
} // namespace

namespace
{
// Exposes the registry save and load, so the test can call them inside a running dialog.
class RegistryExportDlg : public TestExportDlg
{
public:
    using CExportDlg::LoadSettingsFromRegistry;
    using CExportDlg::SaveSettingsToRegistry;
};

// The registry form of the defaults (offered beside the settings file): the
// same eleven values, saved from the drawing and loaded into the dialog.
TEST_F(ExportOptionsTest, TheRegistryKeepsTheSameDefaults)
{
    const char* key = "Software\\Kormavent\\Kormavent-Quantara\\ExportConfig";
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key);
    Store([](CDocumentRecord& r) {
        r.SetExportType(EXPORT_TYPE_XLS);
        r.SetExportPrecision("5");
        r.SetHideMeasureColumn(true);
    });
    std::string loaded;
    RegistryExportDlg dialog;
    driver.Expect(DialogScript(IDD_EXPORT_DIALOG)
                      .Do([&](CDialog&) {
                          // Save, change the copy, load: the load must restore the three fields
                          // that ResetOf moved, giving precision 5 and hide-measure on.
                          dialog.SaveSettingsToRegistry();
                          ResetOf(dialog.m_record);
                          dialog.LoadSettingsFromRegistry();
                          loaded = Settings(dialog.m_record);
                      })
                      .Click(IDCANCEL));
    dialog.DoModal();
    EXPECT_EQ(loaded, "10038 10040 5 111 00100");
    char value[16] = {0};
    // One byte less than the buffer is offered, so the zero already in the last byte ends the
    // string even if the stored value has none.
    DWORD size = sizeof value - 1;
    HKEY opened = nullptr;
    ASSERT_EQ(::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &opened), ERROR_SUCCESS);
    EXPECT_EQ(::RegQueryValueExA(opened, "DescriptionColumn", nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size),
              ERROR_SUCCESS);
    ::RegCloseKey(opened);
    // Store never set hide-description, so the registry holds "0" for it.
    EXPECT_STREQ(value, "0");
    ::RegDeleteKeyA(HKEY_CURRENT_USER, key);
}
} // namespace

namespace
{
// Each check box shows its own flag of the stored record, and OK stores
// each box in its own flag: one flag set apart from the built-in values at
// a time, shown alone, then put back by its box alone.
TEST_F(ExportOptionsTest, EachCheckBoxShowsAndStoresItsOwnFlag)
{
    const struct
    {
        int id;
        void (CDocumentRecord::*set)(bool);
        bool builtIn;
    } flags[] = {
        {IDC_EXPORT_OPT_PARAMETERS, &CDocumentRecord::SetExportExtraParameters, true},
        {IDC_EXPORT_OPT_OBJECTS, &CDocumentRecord::SetExportExtraObjects, true},
        {IDC_EXPORT_OPT_COMMENTS, &CDocumentRecord::SetExportComments, true},
        {IDC_EXPORT_OPT_HIDE_NAME, &CDocumentRecord::SetHideNameColumn, false},
        {IDC_EXPORT_OPT_HIDE_DESC, &CDocumentRecord::SetHideDescColumn, false},
        {IDC_EXPORT_OPT_HIDE_MEASURE, &CDocumentRecord::SetHideMeasureColumn, false},
        {IDC_EXPORT_OPT_HIDE_VALUE, &CDocumentRecord::SetHideMeasureValueColumn, false},
        {IDC_EXPORT_OPT_HIDE_UNIT, &CDocumentRecord::SetHideUnitColumn, false},
    };
    // Every flag at its built-in value, in Settings layout. Each pass must end with exactly this
    // text.
    const std::string builtIn = "10039 10040 2 111 00000";
    for (size_t i = 0; i < std::size(flags); ++i)
    {
        // All flags go to their built-in values, then flag i alone is flipped.
        Store([&](CDocumentRecord& r) {
            for (const auto& flag : flags)
                (r.*flag.set)(flag.builtIn);
            (r.*flags[i].set)(!flags[i].builtIn);
        });
        std::vector<bool> shown;
        DialogScript options(IDD_EXPORT_OPTIONS);
        options
            .Do([&](CDialog& d) {
                for (const auto& flag : flags)
                    shown.push_back(d.IsDlgButtonChecked(flag.id) == BST_CHECKED);
            })
            .Tick(flags[i].id, flags[i].builtIn)
            .Click(IDOK);
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)), &options);
        ASSERT_EQ(shown.size(), std::size(flags));
        for (size_t j = 0; j < std::size(flags); ++j)
            EXPECT_EQ(shown[j], j == i ? !flags[j].builtIn : flags[j].builtIn) << flags[i].id << " " << flags[j].id;
        EXPECT_EQ(StoredSettings(), builtIn) << flags[i].id;
    }
}

// The stored type and grouping check their own radio buttons and no other.
TEST_F(ExportOptionsTest, TheStoredTypeAndGroupingCheckTheirOwnRadioButtons)
{
    const int typeIds[] = {IDC_EXPORT_OPT_XML, IDC_EXPORT_OPT_XLS, IDC_EXPORT_OPT_ZPR, IDC_EXPORT_OPT_ATH};
    const int groupingIds[] = {IDC_EXPORT_OPT_NO_GROUPING, IDC_EXPORT_OPT_BY_NAME, IDC_EXPORT_OPT_BY_DESC,
                               IDC_EXPORT_OPT_BY_BOTH, IDC_EXPORT_OPT_MANUAL};
    const struct
    {
        int type;
        int grouping;
        int typeId;     // 0: none checked
        int groupingId; // 0: none checked
    } cases[] = {
        {EXPORT_TYPE_XML, GROUPING_MANUAL, IDC_EXPORT_OPT_XML, IDC_EXPORT_OPT_MANUAL},
        {EXPORT_TYPE_XLS, GROUPING_BY_NAME_AND_DESCRIPTION, IDC_EXPORT_OPT_XLS, IDC_EXPORT_OPT_BY_BOTH},
        {EXPORT_TYPE_ZPR, GROUPING_BY_DESCRIPTION, IDC_EXPORT_OPT_ZPR, IDC_EXPORT_OPT_BY_DESC},
        {EXPORT_TYPE_ATH, GROUPING_BY_NAME, IDC_EXPORT_OPT_ATH, IDC_EXPORT_OPT_BY_NAME},
        {10045, 10039, 0, 0}, // values of no button: OK keeps them
    };
    for (const auto& c : cases)
    {
        Store([&](CDocumentRecord& r) {
            r.SetExportType(c.type);
            r.SetGroupingType(c.grouping);
        });
        std::vector<int> checked;
        DialogScript options(IDD_EXPORT_OPTIONS);
        options
            .Do([&](CDialog& d) {
                for (int id : typeIds)
                    if (d.IsDlgButtonChecked(id) == BST_CHECKED)
                        checked.push_back(id);
                for (int id : groupingIds)
                    if (d.IsDlgButtonChecked(id) == BST_CHECKED)
                        checked.push_back(id);
            })
            .Click(IDOK);
        Run(DialogScript(IDD_EXPORT_DIALOG).Do(Menu(ID_EXPORT_OPTIONS)), &options);
        // Zero ids are dropped, so the last case expects no button checked at all.
        std::vector<int> expected;
        for (int id : {c.typeId, c.groupingId})
            if (id != 0)
                expected.push_back(id);
        EXPECT_EQ(checked, expected) << c.type << " " << c.grouping;
        CDocumentRecord stored;
        ASSERT_TRUE(stored.ReadFromDrawing());
        // OK must keep the stored type and grouping, including the values that no button shows.
        EXPECT_EQ(stored.GetExportType(), c.type);
        EXPECT_EQ(stored.GetGroupingType(), c.grouping);
    }
}
} // namespace
