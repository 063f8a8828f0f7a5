// The layers manager over a seeded drawing: the pairs it lists for each
// kind, "Dodaj", "Usuń" (the take-off objects on the pair going whole, with
// their blocks and groups, all or nothing), the in-place rename and
// "Wybierz", with what each does to the drawing's layers, entities and
// document record.
#include <string>
#include <vector>

#include "DocumentRecord.h"
#include "HostFailureSweep.h"
#include "LayersManagerDlg.h"
#include "ObjectDialogFixture.h"
#include "SdsBlockDef.h"
#include "SdsHostQueries.h"
#include "SdsLayer.h"
#include "SymbolTables.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"

// Drives the layers manager dialog through scripted steps. Each test seeds pairs with
// CTakeoffLayers and objects with PlaceOn, then queues a DialogScript on the fixture's driver and
// runs DoModal. Lambdas inside Do steps run while the dialog is up, so grid rows are copied into
// locals there and checked after DoModal returns. Message boxes are answered ahead through
// driver.AnswerBoxes, and their texts are read back from driver.Boxes(), so each expected box
// count also proves that no other box appeared. The host shim's hooks (FailNext, transcripts, undo
// depth, open selection sets) fail single calls and show what a deletion left behind.
std::unique_ptr<CConfiguration> g_testConfiguration;

using afxtest::DialogScript;

namespace
{
// One grid row in the form the tests compare: three texts, plus the colour cell's fill as RGB.
struct Row
{
    // Text of column -1. The tests expect a running pair number on plus rows and an empty string
    // on minus rows.
    std::string heading;
    std::string sign;
    std::string name;
    // Filled through afxtest::Rgb, the same form Screen returns, so a colour index and a fill
    // colour can be compared directly.
    uint32_t color;
};

// Adds seeding and reading helpers to ObjectDialogTest; the `driver` used by every helper comes
// from that base.
class LayersManagerTest : public ObjectDialogTest
{
protected:
    // A pair of the kind, made and recorded as the plug-in does.
    void AddPair(const char* plus, const char* minus, int kind, int pair, int plusColor = 1, int minusColor = 2)
    {
        // Plus layer first, then minus, both under the same kind and pair number. The colours
        // default to 1 and 2, which is why pairs added without colours are expected with Screen(1)
        // and Screen(2).
        CTakeoffLayers().AddTakeoffLayer(plus, plusColor, kind, LAYER_SIGN_PLUS, pair);
        CTakeoffLayers().AddTakeoffLayer(minus, minusColor, kind, LAYER_SIGN_MINUS, pair);
    }

    INT_PTR Run(CLayersManagerDlg& dlg, DialogScript script)
    {
        // The script is queued before DoModal. The value returned is DoModal's result, so a script
        // that ends in Click(IDCANCEL) makes it IDCANCEL.
        driver.Expect(script);
        return dlg.DoModal();
    }

    // Reads every grid row in display order. Texts come through CopyCellText and the colour from
    // the stored COL_COLOR cell, so it must run inside a script step while the grid exists.
    static std::vector<Row> Rows(CLayersManagerDlg& dlg)
    {
        std::vector<Row> rows;
        LayersManagerGrid& grid = dlg.Grid();
        for (int r = 0; r < grid.GetRowCount(); ++r)
        {
            CUGCell cell;
            // The colour column is compared by its fill, so its stored cell is read whole; the
            // other columns are compared as text.
            grid.ReadStoredCell(LayersManagerGrid::COL_COLOR, r, &cell);
            // Copies the text of one column of row r into a std::string; column -1 gives the
            // heading.
            auto text = [&grid, r](int column) {
                CString t;
                grid.CopyCellText(column, r, &t);
                return std::string(t.GetString());
            };
            rows.push_back({text(-1), text(LayersManagerGrid::COL_SIGN), text(LayersManagerGrid::COL_NAME),
                            afxtest::Rgb(cell.GetFillColor())});
        }
        return rows;
    }

    // Turns a colour index into the RGB that sds_getrgbvalue gives for it, in the same form as
    // Row::color.
    static uint32_t Screen(int index) { return afxtest::Rgb(static_cast<COLORREF>(sds_getrgbvalue(index))); }

    // A failed read is reported through EXPECT_TRUE, yet whatever layers the record holds then are
    // still returned, so a size check after it fails as well.
    static std::vector<CLayerRecord> Recorded()
    {
        CDocumentRecord document;
        EXPECT_TRUE(ReadDrawingDocumentRecord(document));
        return document.m_layers;
    }

    static bool HasLayer(const char* name) { return CSdsLayer::Exists(name); }

    // An area object on the layer with its four labels (on `labelLayer` when
    // given), inserting the block; its group holds the insert and the labels.
    static CSdsBlockInst PlaceOn(const char* layer, const std::string& block, CSdsVector at,
                                 const char* labelLayer = nullptr)
    {
        // A rect-area record of value 6.0 with one measured parameter; the labels written below
        // carry "2*3" and "6".
        CObjectRecord record = ObjectOf(OBJECT_KIND_RECT_AREA, 6.0, {Param(PARAM_TYPE_MEASURED, 2.0, "a")});
        record.SetName("Posadzka");
        record.SetListName("*");
        // PlaceObject inserts the given block on the layer and stores the record on the insert,
        // which LabelsOf and GroupOf later read.
        CSdsBlockInst insert = PlaceObject(record, layer, at, block.c_str());
        // The labels go two units below the insert point, on labelLayer when it is given and on
        // the object's own layer otherwise. They are tied to the insert, which gives the
        // five-member group checked later as keptGroup.
        WriteObjectLabels(at.x, at.y - 2, 0, "Posadzka", "opis", "2*3", "6", true, true, true, true,
                          labelLayer ? labelLayer : layer, insert);
        return insert;
    }
    // The handles of the four labels, in name, description, measure and value order, taken from
    // the record stored on the insert.
    static std::vector<std::string> LabelsOf(const CSdsBlockInst& insert)
    {
        const CObjectRecord record = StoredObject(insert);
        std::vector<std::string> handles;
        for (const CString& handle : {record.GetNameLabelHandle(), record.GetDescriptionLabelHandle(),
                                      record.GetMeasureLabelHandle(), record.GetValueLabelHandle()})
            handles.push_back(handle.GetString());
        return handles;
    }
    // An entity counts as gone when its handle no longer resolves or when it resolves to an erased
    // entity, so both a purged and an erased entity pass.
    static bool Gone(const std::string& handle)
    {
        const hosttest::Name entity = hosttest::ByHandle(handle);
        return entity.IsNull() || sdshost_is_erased(entity) != 0;
    }
    // The user's "Usuń" on the pair whose plus row is given, answered "Yes".
    INT_PTR DeletePair(int plusRow)
    {
        // Yes is answered ahead for the confirmation box. The pairs are listed two rows each, so
        // plusRow is twice the pair's place in the list: 0 for the first pair, 2 for the second.
        driver.AnswerBoxes(IDYES);
        CLayersManagerDlg dlg;
        // Returns DoModal's result, IDCANCEL for this script, which callers check.
        return Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                            .Do([&dlg, plusRow](CDialog&) { dlg.Grid().SelectPair(plusRow); })
                            .Click(IDC_LAYERS_REMOVE)
                            .Click(IDCANCEL));
    }
};

void ExpectRows(const std::vector<Row>& seen, const std::vector<Row>& expected, const char* what)
{
    // ASSERT inside a void helper returns only from the helper. Below it each field is compared on
    // its own, so every differing field of every row is reported with `what` and the row index.
    ASSERT_EQ(seen.size(), expected.size()) << what;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].heading, expected[i].heading) << what << " row " << i;
        EXPECT_EQ(seen[i].sign, expected[i].sign) << what << " row " << i;
        EXPECT_EQ(seen[i].name, expected[i].name) << what << " row " << i;
        EXPECT_EQ(seen[i].color, expected[i].color) << what << " row " << i;
    }
}

TEST_F(LayersManagerTest, ListsThePairsOfTheChosenKindInRecordOrder)
{
    // The plus name holds a non-ASCII letter and is converted to the ANSI code page so it matches
    // the grid's narrow text.
    const std::string wall = Ansi(u8"ściany_plus").GetString();
    // The linear pairs carry the numbers 0, 2 and 7, yet the expected headings are 1, 2 and 3: the
    // grid numbers pairs in listing order, not by their stored numbers.
    AddPair(wall.c_str(), "sciany_minus", TAKEOFF_KIND_LINEAR, 0, 1, 2);
    AddPair("area_plus", "area_minus", TAKEOFF_KIND_AREA, 1, 3, 4);
    AddPair("lin_b_plus", "lin_b_minus", TAKEOFF_KIND_LINEAR, 2, 5, 6);
    // a pair whose plus layer was never recorded: the minus row stands alone
    CTakeoffLayers().AddTakeoffLayer("only_minus", 30, TAKEOFF_KIND_LINEAR, LAYER_SIGN_MINUS, 7);

    CLayersManagerDlg dlg;
    std::vector<Row> linear, area;
    int kindCount = 0;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog& d) {
                               // Rows are read before any combo change, so they show the kind the
                               // dialog opens with, here the linear one.
                               linear = Rows(dlg);
                               // CB_GETCOUNT on the kind combo gives the number of kinds; index 1
                               // is then chosen to list the area pairs.
                               kindCount = static_cast<int>(
                                   ::SendDlgItemMessageA(d.m_hWnd, IDC_LAYERS_KIND, CB_GETCOUNT, 0, 0));
                           })
                           .Capture("layers-manager-pairs")
                           .ChooseCombo(IDC_LAYERS_KIND, 1)
                           .Do([&](CDialog&) { area = Rows(dlg); })
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(kindCount, 3);
    // The area pair is absent from the linear list. The lone minus layer still gets a plus row
    // above it, with an empty name and the colour of index 7.
    ExpectRows(linear,
               {{"1", "PLUS", wall, Screen(1)},
                {"", "MINUS", "sciany_minus", Screen(2)},
                {"2", "PLUS", "lin_b_plus", Screen(5)},
                {"", "MINUS", "lin_b_minus", Screen(6)},
                {"3", "PLUS", "", Screen(7)},
                {"", "MINUS", "only_minus", Screen(30)}},
               "linear");
    ExpectRows(area, {{"1", "PLUS", "area_plus", Screen(3)}, {"", "MINUS", "area_minus", Screen(4)}}, "area");
}

TEST_F(LayersManagerTest, ADrawingWithoutRecordShowsNothingAndDodajMakesTheRecordWithTheFirstPair)
{
    CLayersManagerDlg dlg;
    // Starts at 99 so that a step which never ran cannot pass as an empty grid.
    size_t before = 99;
    std::vector<Row> after;
    // Index 2 is chosen before both clicks; the records checked below show each added layer under
    // TAKEOFF_KIND_VOLUME.
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog&) { before = Rows(dlg).size(); })
                           .ChooseCombo(IDC_LAYERS_KIND, 2)
                           .Click(IDC_LAYERS_ADD)
                           .Click(IDC_LAYERS_ADD)
                           .Do([&](CDialog&) { after = Rows(dlg); })
                           .Capture("layers-manager-two-pairs")
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(before, 0u);
    // The second Dodaj finds the base names taken and adds the suffix _1 to both. Plus layers get
    // colour 3 and minus layers colour 1.
    ExpectRows(after,
               {{"1", "PLUS", "nowa_warstwa_plus", Screen(3)},
                {"", "MINUS", "nowa_warstwa_minus", Screen(1)},
                {"2", "PLUS", "nowa_warstwa_plus_1", Screen(3)},
                {"", "MINUS", "nowa_warstwa_minus_1", Screen(1)}},
               "added");
    // Four layers recorded in the order they were added: plus then minus of pair 0, then of pair
    // 1.
    const std::vector<CLayerRecord> layers = Recorded();
    ASSERT_EQ(layers.size(), 4u);
    const int signs[] = {LAYER_SIGN_PLUS, LAYER_SIGN_MINUS, LAYER_SIGN_PLUS, LAYER_SIGN_MINUS};
    const int pairs[] = {0, 0, 1, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(layers[i].GetKind(), TAKEOFF_KIND_VOLUME) << i;
        EXPECT_EQ(layers[i].GetSign(), signs[i]) << i;
        EXPECT_EQ(layers[i].GetPairNumber(), pairs[i]) << i;
    }
    CSdsLayer layer;
    // The colour is also checked on the drawing's own layer, not only in the grid.
    ASSERT_TRUE(FindTypedRecord("nowa_warstwa_minus_1", layer));
    EXPECT_EQ(layer.GetColor(), 1);
    // Both additions leave the undo depth at zero.
    EXPECT_EQ(sdshost_undo_depth(), 0) << "each pair in one closed undo group";
}

TEST_F(LayersManagerTest, DodajRefusesWhenNoSuffixFreesBothNames)
{
    // The plus base name is taken, and the minus name is taken for every suffix from 1 to 49.
    // Since no suffix up to 49 frees both names, the expected refusal means the dialog searches no
    // further than 49.
    CSdsLayer layer;
    layer.Create("nowa_warstwa_plus", 3, "CONTINUOUS");
    for (int i = 1; i <= 49; ++i)
    {
        CString name;
        name.Format("nowa_warstwa_minus_%d", i);
        layer.Create(name, 1, "CONTINUOUS");
    }
    CLayersManagerDlg dlg;
    size_t rows = 99;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Click(IDC_LAYERS_ADD)
                           .Do([&](CDialog&) { rows = Rows(dlg).size(); })
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(rows, 0u);
    // Exactly one box, holding the refusal text loaded from the resources.
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0], LoadDialogString(IDS_NO_FREE_LAYER_NAMES).GetString());
    // A refused Dodaj leaves the named-objects dictionary without the take-off record key.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    EXPECT_FALSE(namedObjects.Contains(TAKEOFF_RECORD_KEY)) << "no layer recorded in a second pair";
}

TEST_F(LayersManagerTest, UsunErasesTheWholeSelectedPairWithItsObjectsAndRenumbers)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    AddPair("c_plus", "c_minus", TAKEOFF_KIND_LINEAR, 2);
    // onB lies on the deleted pair's minus layer, onC on the next pair's plus layer.
    const hosttest::Name onB = hosttest::Make("0=LINE 8=b_minus 10=0,0 11=1,1");
    const hosttest::Name onC = hosttest::Make("0=LINE 8=c_plus 10=0,0 11=1,1");
    // Yes is answered ahead for the confirmation.
    driver.AnswerBoxes(IDYES);
    CLayersManagerDlg dlg;
    std::vector<Row> after;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           // only the minus name of the second pair, as the keyboard leaves it
                           .Do([&](CDialog&) {
                               // Multiple selection is switched on and cleared, then only row 3's
                               // name cell (b_minus) is selected. The removal must widen that to
                               // the whole pair.
                               dlg.Grid().EnableMultipleSelection(1);
                               dlg.Grid().ClearSelection();
                               dlg.Grid().SelectCellRange(LayersManagerGrid::COL_NAME, 3, LayersManagerGrid::COL_NAME,
                                                          3);
                           })
                           .Click(IDC_LAYERS_REMOVE)
                           .Do([&](CDialog&) { after = Rows(dlg); })
                           .Click(IDCANCEL)),
              IDCANCEL);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    // The confirmation names both layers of the pair, plus first, though only the minus name was
    // selected.
    EXPECT_EQ(driver.Boxes()[0], Ansi(u8"Czy na pewno chcesz usunąć warstwy \"b_plus\", \"b_minus\" "
                                      u8"oraz wszystkie ich elementy?")
                                     .GetString());
    EXPECT_FALSE(HasLayer("b_plus"));
    EXPECT_FALSE(HasLayer("b_minus"));
    EXPECT_TRUE(sdshost_is_erased(onB));
    EXPECT_FALSE(sdshost_is_erased(onC)) << "the next pair's objects stay";
    EXPECT_TRUE(HasLayer("c_plus"));
    EXPECT_TRUE(HasLayer("a_minus"));
    // Pair c now heads as 2, and a and c keep their default colours.
    ExpectRows(after,
               {{"1", "PLUS", "a_plus", Screen(1)},
                {"", "MINUS", "a_minus", Screen(2)},
                {"2", "PLUS", "c_plus", Screen(1)},
                {"", "MINUS", "c_minus", Screen(2)}},
               "after the deletion");
    // Six layers were recorded before the deletion.
    EXPECT_EQ(Recorded().size(), 4u) << "the purge drops the erased pair's records";
}

// "Usuń" on a pair holding a take-off object deletes the object whole: its
// insert, its labels wherever they lie, its anonymous block and its group,
// except what stays still uses them (a host COPY of the block on another
// layer, a line of the user's in its group on another layer). A copy or a
// line on the pair's own layers goes with the pair, and so do the block and
// the group then. An object on another pair stays whole. One undo step.
TEST_F(LayersManagerTest, UsunDeletesThePairsObjectsWithTheirBlocksAndGroupsAndKeepsWhatStaysUsesThem)
{
    // One layout of the deleted object. The two flags are the expected outcomes for its anonymous
    // block and its group.
    struct Case
    {
        const char* what;
        const char* labelLayer; // the object's labels elsewhere than on its layer
        const char* copyLayer;  // a host COPY of the object's block
        const char* lineLayer;  // a line of the user's added to the object's group
        bool blockKept;
        bool groupKept;
    };
    // Only a copy on a layer outside the pair keeps the block, and only a line outside the pair
    // keeps the group. A copy or a line on b_minus goes with the pair.
    const Case cases[] = {
        {"alone", nullptr, nullptr, nullptr, false, false},
        {"its labels on another layer", "inny", nullptr, nullptr, false, false},
        {"copied onto another layer", nullptr, "inny", nullptr, true, false},
        {"copied onto the pair's minus layer", nullptr, "b_minus", nullptr, false, false},
        {"grouped with a line on another layer", nullptr, nullptr, "inny", false, true},
        {"grouped with a line on the pair's minus layer", nullptr, nullptr, "b_minus", false, false},
    };
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    CSdsLayer other;
    other.Create("inny", 5, "CONTINUOUS");
    const std::string keptBlock = DefineOwnBlock();
    // The object on pair a is placed once, before all cases, and must come through every case
    // unchanged.
    const CSdsBlockInst kept = PlaceOn("a_plus", keptBlock, CSdsVector(50, 0, 0));
    const std::string keptHandle = kept.GetHandle();
    const std::vector<std::string> keptGroup = GroupOf(kept);
    // Five members: the insert and its four labels.
    ASSERT_EQ(keptGroup.size(), 5u);
    sdshost_keep_drawing(0);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        sdshost_keep_drawing(1);
        const std::string block = DefineOwnBlock();
        // A fresh block and object on b_plus for each case, with the labels moved when the case
        // gives a label layer.
        const CSdsBlockInst object = PlaceOn("b_plus", block, CSdsVector(), c.labelLayer);
        const std::string handle = object.GetHandle();
        const std::vector<std::string> labels = LabelsOf(object);
        // The group is found from the insert's entity name; the group checks need it to exist.
        const CSdsEntityName group = GroupHolding(object.GetName());
        ASSERT_FALSE(group.IsNull());
        std::string copy, line;
        // The host COPY is built directly as an INSERT of the same block on copyLayer at (20,0),
        // with no object record of its own.
        if (c.copyLayer)
            copy = hosttest::HandleOf(
                hosttest::Make(("0=INSERT 8=" + std::string(c.copyLayer) + " 2=" + block + " 10=20,0").c_str()));
        // The user's line joins the object's group through CSdsGroup, outside any take-off record.
        if (c.lineLayer)
        {
            const hosttest::Name made =
                hosttest::Make(("0=LINE 8=" + std::string(c.lineLayer) + " 10=40,0 11=41,0").c_str());
            CSdsGroup grouped;
            grouped.SetName(group);
            grouped.Add(made);
            line = hosttest::HandleOf(made);
        }
        // Commands already in the transcript are counted so that only the deletion's own commands
        // are compared.
        const size_t commandsBefore = hosttest::TranscriptLines("command").size();

        // Row 2 is the plus row of pair b.
        EXPECT_EQ(DeletePair(2), IDCANCEL);
        EXPECT_FALSE(HasLayer("b_plus"));
        EXPECT_FALSE(HasLayer("b_minus"));
        EXPECT_TRUE(Gone(handle));
        for (const std::string& label : labels)
            EXPECT_TRUE(Gone(label)) << "label " << label;
        // Whether the block definition is still there must match the case.
        EXPECT_EQ(c.blockKept, CSdsBlockDef::Exists(block.c_str())) << block;
        EXPECT_EQ(c.groupKept, !sdshost_is_erased(group));
        // A kept group must be both live and filed; a dropped one neither.
        EXPECT_EQ(c.groupKept, Filed(group));
        if (!copy.empty())
        {
            EXPECT_EQ(c.blockKept, !Gone(copy)) << "the copy stays only off the pair";
        }
        if (c.groupKept)
        {
            // A kept group's only live member is the user's line, since the insert and labels are
            // gone.
            EXPECT_EQ(LiveMembers(group), std::vector<std::string>{line});
        }
        else if (!line.empty())
        {
            EXPECT_TRUE(Gone(line));
        }
        ASSERT_FALSE(Gone(keptHandle));
        EXPECT_TRUE(CSdsBlockDef::Exists(keptBlock.c_str()));
        EXPECT_EQ(GroupOf(kept), keptGroup);
        const std::string drawing = hostfailures::Drawing();
        // a copy the host made is an insert without a record of its own
        const std::string counts = std::string("inserts without record ") + (c.blockKept ? "1" : "0") +
                                   ", labels without owner 0, blocks not inserted 0, groups without members 0, "
                                   "groups not filed 0";
        EXPECT_NE(drawing.find(counts), std::string::npos) << drawing;
        const std::vector<std::string> all = hosttest::TranscriptLines("command");
        const std::vector<std::string> sent(all.begin() + static_cast<long>(commandsBefore), all.end());
        // Exactly one undo group opened and closed around the whole deletion, and nothing else
        // sent as a command.
        EXPECT_EQ(sent, (std::vector<std::string>{"\"_UNDO\" \"_BEGIN\"", "\"_UNDO\" \"_END\""}));
        EXPECT_EQ(0, sdshost_undo_depth());
        EXPECT_EQ(0, sdshost_open_selection_sets());
        EXPECT_EQ(Recorded().size(), 2u) << "the pair's records go with it";
    }
}

// The user's own entities on the pair go as they always did; a group of the
// user's that keeps no member goes with them (readers drop an empty group as
// a fault), one that keeps a member elsewhere stays with it, and a block the
// user named stays, though its only insert lay on the pair.
TEST_F(LayersManagerTest, UsunTakesAGroupOfTheUsersItLeavesEmptyAndKeepsNamedBlocks)
{
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 0);
    CSdsLayer other;
    other.Create("inny", 5, "CONTINUOUS");
    // Builds a named group from the given members through a selection set and returns the group's
    // entity name for Filed and LiveMembers.
    const auto groupOf = [](std::initializer_list<hosttest::Name> members, const char* name) {
        CSdsAutoSelSet set(false);
        for (const hosttest::Name& member : members)
            set.Add(member);
        CSdsGroup group;
        group.Create(set, name, "", false, true);
        return CSdsEntityName(group.GetName());
    };
    // One line on each of the pair's layers, and one on inny.
    const hosttest::Name onPlus = hosttest::Make("0=LINE 8=b_plus 10=0,0 11=1,0");
    const hosttest::Name onMinus = hosttest::Make("0=LINE 8=b_minus 10=0,1 11=1,1");
    const hosttest::Name elsewhere = hosttest::Make("0=LINE 8=inny 10=0,2 11=1,2");
    // "Sam" holds only the plus line, so the deletion empties it; "Razem" also holds the line on
    // inny.
    const CSdsEntityName emptied = groupOf({onPlus}, "Sam");
    const CSdsEntityName keeping = groupOf({onMinus, elsewhere}, "Razem");
    // Defines the named block Okno with entmake: the header, one line, then ENDBLK built as a
    // result-buffer list and released after use.
    hosttest::Make("0=BLOCK 2=Okno 8=0 70=0 10=0,0");
    hosttest::Make("0=LINE 8=0 10=0,0 11=1,0");
    sds_resbuf* endblk = sds_buildlist(SDS_ARG_ENTITY_TYPE, L"ENDBLK", SDS_LIST_END);
    sds_entmake(endblk);
    sds_relrb(endblk);
    // Okno's only insert lies on b_plus.
    const std::string window = hosttest::HandleOf(hosttest::Make("0=INSERT 8=b_plus 2=Okno 10=5,5"));

    // Row 0 is the plus row of the only pair.
    EXPECT_EQ(DeletePair(0), IDCANCEL);
    EXPECT_FALSE(HasLayer("b_plus"));
    for (const hosttest::Name& line : {onPlus, onMinus})
        EXPECT_TRUE(sdshost_is_erased(line));
    EXPECT_TRUE(Gone(window));
    EXPECT_TRUE(CSdsBlockDef::Exists("Okno")) << "a named block is the user's to purge";
    // The emptied group is unfiled and erased.
    EXPECT_FALSE(Filed(emptied));
    EXPECT_TRUE(sdshost_is_erased(emptied));
    EXPECT_TRUE(Filed(keeping));
    // "Razem" survives with only the line on inny.
    EXPECT_EQ(LiveMembers(keeping), std::vector<std::string>{hosttest::HandleOf(elsewhere)});
    const std::string drawing = hostfailures::Drawing();
    EXPECT_NE(drawing.find("groups without members 0, groups not filed 0"), std::string::npos) << drawing;
}

// The question before a pair is deleted is the program's, under its title
// (a box with no title is headed "Error" by the system); "No" keeps it all.
TEST_F(LayersManagerTest, TheQuestionBeforeDeletingAPairCarriesTheProgramsTitle)
{
    // Static, so the captureless hook lambda, which converts to the function pointer
    // AfxSetMessageBoxHook takes, can reach them. captions is cleared because statics outlive a
    // single run.
    static std::vector<std::string> captions;
    static AFX_MESSAGEBOX_HOOK driverHook = nullptr;
    captions.clear();
    // The new hook records each caption ("(none)" for null) and passes the box on to the hook it
    // replaced, the driver's, which answers it.
    driverHook = AfxSetMessageBoxHook([](HWND owner, const char* text, const char* caption, UINT type) {
        captions.push_back(caption ? caption : "(none)");
        return driverHook(owner, text, caption, type);
    });
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    const std::string object = PlaceOn("a_plus", DefineOwnBlock(), CSdsVector()).GetHandle();
    // No is answered, so the deletion must not happen.
    driver.AnswerBoxes(IDNO);
    CLayersManagerDlg dlg;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog&) { dlg.Grid().SelectPair(0); })
                           .Click(IDC_LAYERS_REMOVE)
                           .Click(IDCANCEL)),
              IDCANCEL);
    // The driver's hook is put back before the assertions below can return early.
    AfxSetMessageBoxHook(driverHook);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    // Exactly one caption, the program's name.
    EXPECT_EQ(captions, std::vector<std::string>{DIALOG_PRODUCT_NAME});
    EXPECT_TRUE(HasLayer("a_plus"));
    EXPECT_FALSE(Gone(object));
}

// A deletion whose closing undo step the host refuses for good has taken the
// pair all the same: its rows go, and the user hears that the changes stay,
// not of an unforeseen failure over a grid still showing the pair.
TEST_F(LayersManagerTest, ADeletionWhoseUndoStepTheHostWillNotCloseDropsThePairsRows)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    // An object on b_plus, which the deletion still takes.
    const std::string object = PlaceOn("b_plus", DefineOwnBlock(), CSdsVector()).GetHandle();
    driver.AnswerBoxes(IDYES);
    CLayersManagerDlg dlg;
    std::vector<std::string> names;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog&) { dlg.Grid().SelectPair(2); })
                           .Do([](CDialog&) {
                               hosttest::FailNext("sds_command", SDS_OK); // "_UNDO _BEGIN"
                               hosttest::FailNext("sds_command", SDS_REJECT);
                               hosttest::FailNext("sds_command", SDS_REJECT);
                           })
                           .Click(IDC_LAYERS_REMOVE)
                           .Do([&](CDialog&) {
                               // Names read through NameAt after the boxes closed; only pair a's
                               // rows may remain.
                               for (int row = 0; row < dlg.Grid().GetRowCount(); ++row)
                                   names.push_back(dlg.Grid().NameAt(row).GetString());
                           })
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(hosttest::TranscriptLines("forced").size(), 2u) << "the close was refused twice";
    EXPECT_TRUE(Gone(object));
    EXPECT_FALSE(HasLayer("b_plus"));
    EXPECT_FALSE(HasLayer("b_minus"));
    EXPECT_EQ(names, (std::vector<std::string>{"a_plus", "a_minus"}));
    // The confirmation, then the box loaded from IDS_UNDO_GROUP_NOT_CLOSED.
    ASSERT_EQ(driver.Boxes().size(), 2u) << "the question, then what became of the pair";
    EXPECT_EQ(driver.Boxes()[1], LoadDialogString(IDS_UNDO_GROUP_NOT_CLOSED).GetString());
    // Even the refused close leaves no undo group open.
    EXPECT_EQ(0, sdshost_undo_depth());
}

TEST_F(LayersManagerTest, UsunAndWybierzWithoutASelectionSayWhatIsMissing)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    driver.AnswerBoxes(IDYES);
    // The current linear plus layer is kept, to show that Wybierz without a selection changes
    // nothing.
    const std::string current = config().GetCurrentLayerLinePlus();
    CLayersManagerDlg dlg;
    // OK without a selection does not close the dialog: the script still reaches Cancel, and
    // DoModal returns IDCANCEL.
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER).Click(IDC_LAYERS_REMOVE).Click(IDOK).Click(IDCANCEL)),
              IDCANCEL);
    const std::string missing = LoadDialogString(IDS_NO_LAYER_CHOSEN).GetString();
    // Usuń and OK show the same box, once each.
    EXPECT_EQ(driver.Boxes(), (std::vector<std::string>{missing, missing}));
    EXPECT_TRUE(HasLayer("a_plus"));
    EXPECT_EQ(config().GetCurrentLayerLinePlus(), current);
}

TEST_F(LayersManagerTest, WybierzMakesTheClickedPairCurrentForItsKind)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_AREA, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_AREA, 1);
    // The linear current layer must come through a choice made under the area kind.
    const std::string linePlus = config().GetCurrentLayerLinePlus();
    CLayersManagerDlg dlg;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .ChooseCombo(IDC_LAYERS_KIND, 1)
                           .Do([&](CDialog&) {
                               // a real click on the second pair's minus name
                               LayersManagerGrid& grid = dlg.Grid();
                               // The centre of row 3's name cell, clicked with a button down/up
                               // pair sent straight to the grid's cell window. Row 3 is b_minus,
                               // so pair b is chosen through its minus row.
                               RECT rect = {};
                               grid.GetCellRectangle(LayersManagerGrid::COL_NAME, 3, &rect);
                               const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
                               ::SendMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
                               ::SendMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONUP, 0, at);
                           })
                           .Click(IDOK)),
              IDOK);
    // Both area current layers move to pair b, while the linear one is untouched.
    EXPECT_EQ(config().GetCurrentLayerAreaPlus(), "b_plus");
    EXPECT_EQ(config().GetCurrentLayerAreaMinus(), "b_minus");
    EXPECT_EQ(config().GetCurrentLayerLinePlus(), linePlus);
}

// One typed name, whether OnEditEnd should accept it, and the box it should show.
struct Rename
{
    const char* typed; // UTF-8
    bool accepted;
    const char* message; // UTF-8; null for none
};

TEST_F(LayersManagerTest, RenameInPlaceRefusesTakenEmptyAndRefusedNamesAndKeepsThePair)
{
    const Rename cases[] = {
        {"b_plus", false, u8"Warstwa o podanej nazwie już istnieje!!!"},
        {"B_PLUS", false, u8"Warstwa o podanej nazwie już istnieje!!!"},
        {"", false, u8"Należy wypełnić pole \"Nazwa\""},
        {"   ", false, u8"Należy wypełnić pole \"Nazwa\""},
        {u8"ściana_żółta", true, nullptr},
    };
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    // a_plus is current for linear plus and area plus, b_minus for linear minus; a rename of
    // a_plus must carry over into the first two only.
    config().SetCurrentLayerLinePlus("a_plus");
    config().SetCurrentLayerAreaPlus("a_plus");
    config().SetCurrentLayerLineMinus("b_minus");
    CSdsLayer renamed;
    // The handle of a_plus, to prove later that the renamed layer is the same one.
    ASSERT_TRUE(FindTypedRecord("a_plus", renamed));
    const std::string handle = renamed.GetHandle();

    CLayersManagerDlg dlg;
    std::vector<int> answers;
    int refusedByHost = -1;
    // Filled after switching kind away and back, so row 0 is rebuilt from the drawing, not left as
    // the editor wrote it.
    std::vector<Row> afterKindChange;
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog&) {
                               LayersManagerGrid& grid = dlg.Grid();
                               // OnEditBegin allows editing only in the name column: 0 for sign
                               // and colour, 1 for name.
                               EXPECT_EQ(grid.OnEditBegin(LayersManagerGrid::COL_SIGN, 0, nullptr), 0);
                               EXPECT_EQ(grid.OnEditBegin(LayersManagerGrid::COL_COLOR, 0, nullptr), 0);
                               ASSERT_EQ(grid.OnEditBegin(LayersManagerGrid::COL_NAME, 0, nullptr), 1);
                               // The host's entity change fails once, so "x" is refused with
                               // IDS_LAYER_NAME_REFUSED and OnEditEnd returns 0.
                               hosttest::FailNext("sds_entmod_ex", SDS_ERROR);
                               refusedByHost = grid.OnEditEnd(LayersManagerGrid::COL_NAME, 0, nullptr, "x", 0);
                               // The cases run in turn on row 0. "B_PLUS" is refused like
                               // "b_plus", so the check ignores case, and only the last case
                               // renames the layer.
                               for (const Rename& c : cases)
                                   answers.push_back(
                                       grid.OnEditEnd(LayersManagerGrid::COL_NAME, 0, nullptr, Ansi(c.typed), 0));
                           })
                           .ChooseCombo(IDC_LAYERS_KIND, 1)
                           .ChooseCombo(IDC_LAYERS_KIND, 0)
                           .Do([&](CDialog&) { afterKindChange = Rows(dlg); })
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_EQ(refusedByHost, 0) << "a name the host refuses keeps the editor open";
    ASSERT_EQ(answers.size(), std::size(cases));
    // The host's refusal comes first, then one box for each refused case in order; the accepted
    // case adds none.
    std::vector<std::string> expectedBoxes = {LoadDialogString(IDS_LAYER_NAME_REFUSED).GetString()};
    for (size_t i = 0; i < answers.size(); ++i)
    {
        EXPECT_EQ(answers[i], cases[i].accepted ? 1 : 0) << cases[i].typed;
        if (cases[i].message)
            expectedBoxes.push_back(Ansi(cases[i].message).GetString());
    }
    EXPECT_EQ(driver.Boxes(), expectedBoxes);
    const std::string newName = Ansi(u8"ściana_żółta").GetString();
    ASSERT_TRUE(FindTypedRecord(newName.c_str(), renamed));
    EXPECT_EQ(renamed.GetHandle(), handle) << "the same layer, renamed";
    EXPECT_TRUE(HasLayer("b_plus"));
    ASSERT_FALSE(afterKindChange.empty());
    EXPECT_EQ(afterKindChange[0].name, newName) << "still in its pair";
    EXPECT_EQ(config().GetCurrentLayerLinePlus(), newName);
    EXPECT_EQ(config().GetCurrentLayerAreaPlus(), newName);
    EXPECT_EQ(config().GetCurrentLayerLineMinus(), "b_minus");
}

TEST_F(LayersManagerTest, DeleteKeepsNameCellsAndRecolouringAskesTheColourDialog)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0, 1, 2);
    CTakeoffLayers().AddTakeoffLayer("only_minus", 30, TAKEOFF_KIND_LINEAR, LAYER_SIGN_MINUS, 7);
    CLayersManagerDlg dlg;
    std::vector<Row> after;
    // Posts a button down/up pair at the centre of the row's colour cell. Posted messages are
    // handled from the queue after the step returns, not inside it.
    auto clickColour = [&](int row) {
        LayersManagerGrid& grid = dlg.Grid();
        RECT rect = {};
        grid.GetCellRectangle(LayersManagerGrid::COL_COLOR, row, &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ::PostMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(grid.m_CUGGrid->m_hWnd, WM_LBUTTONUP, 0, at);
    };
    driver.Expect(DialogScript(IDD_LAYERS_MANAGER)
                      .Do([&](CDialog&) {
                          LayersManagerGrid& grid = dlg.Grid();
                          // Delete on row 1's name cell (a_minus); the rows checked below show the
                          // name kept.
                          grid.GotoCell(LayersManagerGrid::COL_NAME, 1);
                          UINT key = VK_DELETE;
                          grid.OnCellAreaKeyDown(&key, 0);
                      })
                      .Do([&](CDialog&) { clickColour(1); })
                      // the row without a plus layer: nothing to recolour, no dialog
                      .Do([&](CDialog&) { clickColour(2); })
                      .Do([&](CDialog&) { after = Rows(dlg); })
                      .Click(IDCANCEL));
    // A second script, for the colour dialog that the row-1 click opens, enters index 40. Only one
    // is queued, so the row-2 click must open none.
    driver.Expect(DialogScript(IDD_COLOR_INDEX).SetText(IDC_COLOR_INDEX, "40").Click(IDOK));
    // DoModal is called directly, since both scripts are already queued.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Row 1 alone takes colour 40; the plus row without a layer keeps colour 7.
    ExpectRows(after,
               {{"1", "PLUS", "a_plus", Screen(1)},
                {"", "MINUS", "a_minus", Screen(40)},
                {"2", "PLUS", "", Screen(7)},
                {"", "MINUS", "only_minus", Screen(30)}},
               "after Delete and the recolouring");
    CSdsLayer layer;
    ASSERT_TRUE(FindTypedRecord("a_minus", layer));
    EXPECT_EQ(layer.GetColor(), 40) << "changed at once, Zamknij keeps it";
}
} // namespace

namespace
{
TEST_F(LayersManagerTest, ADamagedDocumentRecordKeepsItsLayersAndRecordsUntouched)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    // The stored record is read raw from the named-objects dictionary, changed and written back,
    // bypassing the take-off record code.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CSdsRecord stored;
    ASSERT_TRUE(stored.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    stored.Add(std::string("stray")); // an item the record does not have
    stored.WriteToDictionary(TAKEOFF_RECORD_KEY, namedObjects);
    driver.AnswerBoxes(IDYES);
    CLayersManagerDlg dlg;
    size_t rows = 0;
    // Dodaj, then Usuń on pair 0, each refused with the record-not-written box.
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Click(IDC_LAYERS_ADD)
                           .Do([&](CDialog&) { dlg.Grid().SelectPair(0); })
                           .Click(IDC_LAYERS_REMOVE)
                           .Do([&](CDialog&) { rows = Rows(dlg).size(); })
                           .Click(IDCANCEL)),
              IDCANCEL);
    const std::string refused = LoadDialogString(IDS_RECORD_NOT_WRITTEN).GetString();
    EXPECT_EQ(driver.Boxes(), (std::vector<std::string>{refused, refused}));
    EXPECT_FALSE(HasLayer("nowa_warstwa_plus"));
    EXPECT_TRUE(HasLayer("a_plus"));
    EXPECT_TRUE(HasLayer("a_minus"));
    // Pair a's two rows stay, and no new pair was added.
    EXPECT_EQ(rows, 2u);
    CSdsRecord after;
    ASSERT_TRUE(after.ReadFromDictionary(TAKEOFF_RECORD_KEY, namedObjects));
    // The stored record keeps the type string it had with the stray item, so neither action
    // rewrote it.
    EXPECT_EQ(after.GetTypeString(), stored.GetTypeString());
}
} // namespace

namespace
{
// The grid's own editor, opened by a double click and ended by Enter: a
// taken name keeps it open with the typed text, a free one renames the layer.
TEST_F(LayersManagerTest, TheInPlaceEditorStaysOpenOnATakenNameAndRenamesOnAFreeOne)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    CLayersManagerDlg dlg;
    bool openAfterTaken = false;
    CString typedKept, shownAfterFree;
    // Opens the editor on row 1 (a_minus) with click, release, double click and release, then
    // pumps messages, unless the editor is still open from a refused name. It then types the text
    // and posts Enter.
    auto edit = [&dlg](const char* text) {
        LayersManagerGrid& grid = dlg.Grid();
        HWND cells = grid.m_CUGGrid->m_hWnd;
        RECT rect = {};
        grid.GetCellRectangle(LayersManagerGrid::COL_NAME, 1, &rect);
        const LPARAM at = MAKELPARAM((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        if (!grid.IsEditing())
        {
            ::SendMessageA(cells, WM_LBUTTONDOWN, MK_LBUTTON, at);
            ::SendMessageA(cells, WM_LBUTTONUP, 0, at);
            ::SendMessageA(cells, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            ::SendMessageA(cells, WM_LBUTTONUP, 0, at);
            // Pumping lets the grid handle the queued mouse messages and open its editor.
            afxtest::Pump();
        }
        CWnd* editor = grid.GetEditorWindow();
        ASSERT_TRUE(grid.IsEditing());
        ASSERT_NE(editor, nullptr);
        editor->SetWindowText(text);
        // Enter is posted and pumped so the edit ends through the grid's own key handling.
        editor->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
        afxtest::Pump();
    };
    EXPECT_EQ(Run(dlg, DialogScript(IDD_LAYERS_MANAGER)
                           .Do([&](CDialog&) {
                               // B_MINUS matches b_minus regardless of case, so the editor must
                               // stay open with the typed text.
                               edit("B_MINUS");
                               openAfterTaken = dlg.Grid().IsEditing() != 0;
                               if (CWnd* editor = dlg.Grid().GetEditorWindow())
                                   editor->GetWindowText(typedKept);
                           })
                           .Do([&](CDialog&) {
                               // The editor reused from the refused attempt now takes a free name.
                               edit("a_minus_nowa");
                               shownAfterFree = dlg.Grid().NameAt(1);
                               // Enter goes on to the row below; that edit is left.
                               if (dlg.Grid().IsEditing())
                               {
                                   dlg.Grid().GetEditorWindow()->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
                                   afxtest::Pump();
                               }
                           })
                           .Click(IDCANCEL)),
              IDCANCEL);
    EXPECT_TRUE(openAfterTaken);
    EXPECT_EQ(typedKept, "B_MINUS");
    // Only the taken-name box; the free name shows none.
    EXPECT_EQ(driver.Boxes(), (std::vector<std::string>{LoadDialogString(IDS_LAYER_NAME_TAKEN).GetString()}));
    EXPECT_EQ(shownAfterFree, "a_minus_nowa");
    EXPECT_TRUE(HasLayer("a_minus_nowa"));
    EXPECT_FALSE(HasLayer("a_minus"));
    EXPECT_TRUE(HasLayer("b_minus"));
}
} // namespace

namespace
{
// "Usuń" with every host call failing in turn, on a pair holding the current
// layer, two take-off objects (one grouped with a line of the user's on
// another layer, one whose block a host COPY on another layer inserts), a
// plain line and a host COPY of the first object's block: the pair goes
// with its objects, their labels, and the blocks and groups nothing else
// uses, or everything stays as it was, the layers and the current layer
// with it; no set or undo group is left open, and what stays is never taken.
TEST_F(LayersManagerTest, EveryHostCallOfUsunFailingInTurnDeletesThePairWholeOrNothing)
{
    AddPair("a_plus", "a_minus", TAKEOFF_KIND_LINEAR, 0);
    AddPair("b_plus", "b_minus", TAKEOFF_KIND_LINEAR, 1);
    CSdsLayer other;
    other.Create("inny", 5, "CONTINUOUS");
    // Two blocks of the user's: one for the object that gets grouped, one for the object whose
    // block is copied.
    const std::string groupedBlock = DefineOwnBlock(), copiedBlock = DefineOwnBlock();
    const CSdsBlockInst grouped = PlaceOn("b_plus", groupedBlock, CSdsVector());
    const std::string groupedHandle = grouped.GetHandle();
    const std::string copiedHandle = PlaceOn("b_minus", copiedBlock, CSdsVector(10, 0, 0)).GetHandle();
    const CSdsBlockInst kept = PlaceOn("a_plus", DefineOwnBlock(), CSdsVector(50, 0, 0));
    // A host COPY of the grouped object's block on b_plus, which must go with the pair.
    hosttest::Make(("0=INSERT 8=b_plus 2=" + groupedBlock + " 10=20,0").c_str());
    // A plain line on b_minus, which must go with the pair.
    hosttest::Make("0=LINE 8=b_minus 10=30,0 11=31,0");
    CSdsGroup group;
    // The grouped object's group gets the user's line on inny as an extra member.
    group.SetName(GroupHolding(grouped.GetName()));
    const hosttest::Name line = hosttest::Make("0=LINE 8=inny 10=40,0 11=41,0");
    group.Add(line);
    // Must outlive every run: the line on inny, the group holding it, the object on pair a, and a
    // host COPY of copiedBlock on inny.
    const std::vector<std::string> staying = {
        hosttest::HandleOf(line), group.GetHandle(), kept.GetHandle(),
        hosttest::HandleOf(hosttest::Make(("0=INSERT 8=inny 2=" + copiedBlock + " 10=60,0").c_str()))};
    // b_minus is current; after a whole deletion the current layer is "0".
    SetCurrentLayer("b_minus");

    // One run selects pair b's plus row, calls atDelete just before Usuń, stops call tracing after
    // it, then checks that everything went together or stayed together.
    const auto play = [&](const std::function<void()>& atDelete) {
        driver.AnswerBoxes(IDYES);
        CLayersManagerDlg dlg;
        driver.Expect(DialogScript(IDD_LAYERS_MANAGER)
                          .Do([&](CDialog&) { dlg.Grid().SelectPair(2); })
                          .Do([&](CDialog&) { atDelete(); })
                          .Click(IDC_LAYERS_REMOVE)
                          .Do([](CDialog&) { sdshost_trace_calls(0); })
                          .Click(IDCANCEL));
        dlg.DoModal();
        // the layers go with their objects or stay with them
        const bool gone = Gone(groupedHandle);
        EXPECT_EQ(gone, Gone(copiedHandle));
        EXPECT_EQ(gone, !HasLayer("b_plus"));
        EXPECT_EQ(gone, !HasLayer("b_minus"));
        // The current layer is "0" when the pair went and b_minus when it stayed.
        EXPECT_EQ(std::string(gone ? "0" : "b_minus"), GetCurrentLayerName());
        // Four records before the deletion, two after a whole one.
        EXPECT_EQ(Recorded().size(), gone ? 2u : 4u);
        // copiedBlock survives either way, since its copy on inny still inserts it.
        EXPECT_TRUE(CSdsBlockDef::Exists(copiedBlock.c_str()));
        for (const std::string& handle : staying)
            EXPECT_FALSE(Gone(handle)) << handle;
    };
    // Sweep replays play with host calls failing in turn; ExpectSound judges the outcomes it
    // returns.
    hostfailures::ExpectSound(hostfailures::Sweep(driver, play), 30);

    // The calls the sweep does not make fail: the undo group's commands and
    // the system variables (the current layer among them).
    sdshost_keep_drawing(1);
    // The drawing before a clean deletion, to compare failed runs against.
    const std::string before = hostfailures::Drawing();
    const size_t traced = hosttest::TranscriptLines("call").size();
    // Tracing starts in atDelete, so only the deletion's calls are counted.
    play([] { sdshost_trace_calls(1); });
    const std::string clean = hostfailures::Drawing();
    const std::vector<std::string> calls = hosttest::TranscriptLines("call");
    // Each of these names must occur at least once in the clean run.
    for (const char* call : {"sds_command", "sds_getvar", "sds_setvar"})
    {
        const int count = static_cast<int>(
            std::count(calls.begin() + static_cast<std::ptrdiff_t>(traced), calls.end(), std::string(call)));
        EXPECT_GT(count, 0) << call;
        // For the nth chosen occurrence, the first n-1 calls of that name succeed and the nth
        // returns SDS_ERROR.
        for (int nth : hostfailures::Occurrences(count))
        {
            const std::string what = std::string(call) + " #" + std::to_string(nth);
            SCOPED_TRACE(what);
            sdshost_keep_drawing(1);
            play([&] {
                for (int i = 1; i < nth; ++i)
                    sdshost_fail_next(call, SDS_OK);
                sdshost_fail_next(call, SDS_ERROR);
            });
            const std::string after = hostfailures::Drawing();
            // Each failed run leaves the drawing as it was before or as the clean deletion left
            // it, with no selection set or undo group open.
            EXPECT_TRUE(after == before || after == clean) << after;
            EXPECT_EQ(0, sdshost_open_selection_sets());
            EXPECT_EQ(0, sdshost_undo_depth());
        }
    }
}
} // namespace
