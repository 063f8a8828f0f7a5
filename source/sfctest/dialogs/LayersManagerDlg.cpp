#include "LayersManagerDlg.h"

#include <vector>

#include "Configuration.h"
#include "DialogServices.h"
#include "DocumentRecord.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsException.h"
#include "SdsHostQueries.h"
#include "SdsLayer.h"
#include "SdsUndoGroup.h"
#include "SymbolTables.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "PutBack.h"
#include "TakeoffLayers.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
const int kVisibleRows = 8;
const int kKinds[3] = {TAKEOFF_KIND_LINEAR, TAKEOFF_KIND_AREA, TAKEOFF_KIND_VOLUME};
const int kNewPlusColor = 3;
const int kNewMinusColor = 1;

CString LayerName(const CSdsLayer& layer)
{
    return CString(layer.GetName().c_str());
}

// What deleting a pair takes, gathered before anything is erased.
struct PairDeletion
{
    std::vector<CSdsEntityName> layers;
    std::vector<std::string> layerNames;
    // the take-off objects' labels and inserts, then the rest on the layers
    std::vector<CSdsEntityName> doomed;
    ObjectLeftovers leftovers;
    std::string currentLayer; // the pair's layer that is current, if one is
    CDocumentRecord document; // without the pair's layer records
    bool recordChanged = false;
};

// The main entities on the layer. A host answers none alike for a selection
// that failed and for an empty layer: an empty one is asked once more, so
// that one failure does not leave objects on a layer that is gone.
void ListLayerEntities(const CSdsLayer& layer, std::vector<CSdsEntityName>& out)
{
    layer.ListEntities(out, true);
    if (out.empty())
        layer.ListEntities(out, true);
}

void GatherPairDeletion(const CString& plusName, const CString& minusName, PairDeletion& out)
{
    // the pair was listed from the record: not reading it is a failure
    if (!ReadDrawingDocumentRecord(out.document))
        CSdsException::Throw(SDS_ERROR);
    std::vector<CSdsEntityName> rest;
    std::vector<CString> handles;
    for (const CString& name : {plusName, minusName})
    {
        if (name.IsEmpty())
            continue;
        // The pair was listed with this layer a moment ago: one that is not
        // found now is a look-up the host failed (asked again, as it may
        // fail twice), and the deletion stops whole rather than in half.
        CSdsLayer layer;
        bool found = false;
        for (int tries = 0; tries < 3 && !found; ++tries)
            found = FindTypedRecord(name, layer);
        if (!found)
            CSdsException::Throw(SDS_ERROR);
        out.layers.emplace_back(layer.CSdsEntity::GetName());
        out.layerNames.push_back(layer.GetName());
        handles.emplace_back(layer.GetHandle().c_str());
        if (layer.IsCurrent())
            out.currentLayer = layer.GetName();
        std::vector<CSdsEntityName> entities;
        ListLayerEntities(layer, entities);
        for (const CSdsEntityName& entity : entities)
        {
            // a take-off object goes whole: its own labels wherever they lie
            CSdsBlockInst insert;
            CSdsRecord stored;
            if (OpenTyped(entity, insert) && ReadStoredRecord(insert, RECORD_TYPE_OBJECT, stored))
            {
                CObjectRecord record;
                record.ReadFrom(stored);
                CollectObjectEntities(insert, record, out.doomed);
            }
            else
            {
                rest.push_back(entity);
            }
        }
    }
    out.doomed.insert(out.doomed.end(), rest.begin(), rest.end());
    // Whatever goes counts as gone: a group left with no member and an
    // anonymous block left inserted nowhere go with it.
    CollectObjectLeftovers(out.doomed, out.leftovers);

    // the record as the purge leaves it once the pair is gone
    std::vector<CLayerRecord> kept;
    for (const CLayerRecord& record : out.document.m_layers)
    {
        bool deleted = false;
        for (const CString& handle : handles)
            deleted = deleted || record.GetName().CompareNoCase(handle) == 0;
        CSdsLayer layer;
        if (!deleted && CLayerRecord::IsTakeoffKind(record.GetKind()) && OpenRegisteredLayer(record.GetName(), layer))
            kept.push_back(record);
    }
    out.recordChanged = kept.size() != out.document.m_layers.size();
    out.document.m_layers = kept;
}

// All or nothing: a host failure brings back what was erased and raises.
// False, with nothing changed, when the document record was not written (the
// user has been told). When the host refuses the put-back too (twice), what
// stays is named in a CPutBackRefusedException.
bool ErasePair(const PairDeletion& deletion)
{
    bool moved = false;
    size_t erased = 0;
    bool objectsErased = false;
    // The layers first: what lies on them needs them. Objects whose layer
    // stays erased stay erased with it, in one piece.
    const auto putBack = [&] {
        CPutBackLeft left;
        bool layersBack = true;
        for (size_t i = erased; i-- > 0;)
            if (PutBackEntDel(deletion.layers[i]) != SDS_OK)
            {
                layersBack = false;
                left.NotRestored(NameForUser("LAYER", "?", deletion.layerNames[i]));
            }
        if (objectsErased && layersBack)
            left.Append(BringBackTakeoffObjects(deletion.doomed, deletion.leftovers));
        else if (objectsErased)
            for (const ObjectLeftovers::Named& named : deletion.leftovers.names)
                left.NotRestored(named.name);
        if (moved)
        {
            bool current = false;
            for (int tries = 0; tries < 2 && !current; ++tries)
            {
                try
                {
                    SetCurrentLayer(deletion.currentLayer.c_str());
                    current = true;
                }
                catch (CSdsException* again)
                {
                    again->Delete();
                }
            }
            if (!current)
                left.NotRestored(CurrentLayerForUser(deletion.currentLayer.c_str()));
        }
        return left;
    };
    bool written = true;
    try
    {
        // the current layer cannot be erased: "0" takes its place
        if (!deletion.currentLayer.empty())
        {
            SetCurrentLayer("0");
            moved = true;
        }
        EraseTakeoffObjects(deletion.doomed, deletion.leftovers);
        objectsErased = true;
        for (; erased < deletion.layers.size(); ++erased)
        {
            const int result = sds_entdel(deletion.layers[erased]);
            if (result != SDS_OK)
                CSdsException::Throw(result);
        }
        written = !deletion.recordChanged || deletion.document.WriteToDrawing();
    }
    catch (CSdsException* e)
    {
        putBack().Raise(e);
    }
    if (!written)
    {
        const CPutBackLeft left = putBack();
        if (!left.IsEmpty())
            left.Raise(SDS_ERROR);
    }
    return written;
}
} // namespace

BEGIN_MESSAGE_MAP(CLayersManagerDlg, CDialog)
    ON_BN_CLICKED(IDC_LAYERS_ADD, &CLayersManagerDlg::OnAddLayerPair)
    ON_BN_CLICKED(IDC_LAYERS_REMOVE, &CLayersManagerDlg::OnRemoveLayerPair)
    ON_CBN_SELCHANGE(IDC_LAYERS_KIND, &CLayersManagerDlg::OnKindChanged)
END_MESSAGE_MAP()

CLayersManagerDlg::CLayersManagerDlg(CWnd* pParent) : CDialog(IDD_LAYERS_MANAGER, pParent)
{
}

void CLayersManagerDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_choose);
    DDX_Control(pDX, IDCANCEL, m_close);
    DDX_Control(pDX, IDC_LAYERS_ADD, m_add);
    DDX_Control(pDX, IDC_LAYERS_REMOVE, m_remove);
    DDX_Control(pDX, IDC_LAYERS_KIND, m_kindBox);
}

BOOL CLayersManagerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_grid.SetVisibleRows(kVisibleRows);
    m_grid.AttachToDialogItem(this, IDC_LAYERS_GRID);
    m_kindBox.AddString(LoadDialogString(IDS_KIND_LINEAR));
    m_kindBox.AddString(LoadDialogString(IDS_KIND_AREA));
    m_kindBox.AddString(LoadDialogString(IDS_KIND_VOLUME));
    m_kindBox.SetCurSel(0);
    // A read the host refuses has changed nothing (nor has a refused purge:
    // a record write leaves the old record whole); the pairs are not shown.
    const bool listed = RunTellingRefusal(m_hWnd, IDS_DIALOG_NOT_READ, [this] {
        PurgeMissingLayers();
        ListPairs(TAKEOFF_KIND_LINEAR);
    });
    if (!listed)
        EndDialog(IDCANCEL);
    FitRows();
    return TRUE;
}

int CLayersManagerDlg::SelectedKind() const
{
    const int entry = m_kindBox.GetCurSel();
    return entry >= 0 && entry < 3 ? kKinds[entry] : TAKEOFF_KIND_LINEAR;
}

void CLayersManagerDlg::Tell(UINT id)
{
    AfxShowMessageBox(m_hWnd, LoadDialogString(id), nullptr, MB_OK);
}

void CLayersManagerDlg::ListPairs(int kind)
{
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return;
    int row = 0;
    for (const CLayerRecord& record : document.m_layers)
    {
        if (record.GetKind() != kind)
            continue;
        CSdsLayer found, partner;
        const bool foundOpens = OpenRegisteredLayer(record.GetName(), found);
        CSdsLayer plus, minus;
        bool hasPlus = false, hasMinus = false;
        if (record.GetSign() == LAYER_SIGN_PLUS)
        {
            plus = found;
            hasPlus = foundOpens;
            hasMinus = CTakeoffLayers().FindLayerOfPair(document, record.GetPairNumber(), LAYER_SIGN_MINUS, minus);
        }
        else
        {
            minus = found;
            hasMinus = foundOpens;
            // A pair with its plus layer is listed at its plus record.
            if (CTakeoffLayers().FindLayerOfPair(document, record.GetPairNumber(), LAYER_SIGN_PLUS, plus))
                continue;
        }
        m_grid.AddRow();
        m_grid.AddRow();
        m_grid.WritePairRows(row, hasPlus ? LayerName(plus) : CString(),
                             hasPlus ? plus.GetColor() : LayersManagerGrid::MISSING_LAYER_COLOR,
                             hasMinus ? LayerName(minus) : CString(),
                             hasMinus ? minus.GetColor() : LayersManagerGrid::MISSING_LAYER_COLOR);
        row += 2;
    }
}

void CLayersManagerDlg::OnKindChanged()
{
    for (int i = m_grid.GetRowCount(); i >= 0; --i)
        m_grid.RemoveRow(0);
    // pairs half listed are not shown to be chosen or deleted
    if (!RunTellingRefusal(m_hWnd, IDS_DIALOG_NOT_READ, [this] { ListPairs(SelectedKind()); }))
    {
        EndDialog(IDCANCEL);
        return;
    }
    m_grid.RepaintAll();
    FitRows();
}

void CLayersManagerDlg::AddPairToDrawing(const CString& plusName, const CString& minusName, int kind, int pair,
                                         bool& takenBackWhole)
{
    // What the drawing held before, to put back when a host call fails half way.
    CSdsDictionary namedObjects = GetNamedObjectsDictionary();
    CStoredRecordSnapshot before;
    before.Take(namedObjects);
    const bool plusExisted = CSdsLayer::Exists(plusName);
    const bool minusExisted = CSdsLayer::Exists(minusName);

    CSdsUndoGroup undo(false);
    try
    {
        undo.Begin();
        CTakeoffLayers().AddTakeoffLayerPair(plusName, kNewPlusColor, minusName, kNewMinusColor, kind, pair);
        undo.End();
    }
    catch (CSdsException* e)
    {
        // each step is tried, whatever became of the one before
        const bool minusGone = TryTakeBackStep([&] {
            CSdsLayer made;
            if (!minusExisted && FindTypedRecord(minusName, made))
                made.Erase();
        });
        const bool plusGone = TryTakeBackStep([&] {
            CSdsLayer made;
            if (!plusExisted && FindTypedRecord(plusName, made))
                made.Erase();
        });
        const bool recordBack = TryTakeBackStep([&] { before.PutBack(namedObjects); });
        takenBackWhole = minusGone && plusGone && recordBack;
        // after a refused close too, nothing of the pair stays
        RaiseAsPlainFailure(e);
    }
}

bool CLayersManagerDlg::RecordCanBeWritten()
{
    CDocumentRecord document;
    if (ReadDrawingDocumentRecord(document) && document.IsReadIncomplete())
    {
        // Layers made or erased now could not be recorded.
        TellRecordNotWritten();
        return false;
    }
    return true;
}

void CLayersManagerDlg::OnAddLayerPair()
{
    CString plusName = LoadDialogString(IDS_NEW_LAYER_PLUS);
    CString minusName = LoadDialogString(IDS_NEW_LAYER_MINUS);
    bool added = false;
    bool takenBackWhole = true;
    // a refusal of a read before the pair is made changes nothing either
    RunTellingRefusal(
        m_hWnd, IDS_LAYER_PAIR_NOT_ADDED,
        [&] {
            if (!RecordCanBeWritten())
                return;
            CTakeoffLayers().MakeUniqueLayerPairNames(plusName, minusName);
            // Existing layers are never taken into a second pair.
            if (CSdsLayer::Exists(plusName) || CSdsLayer::Exists(minusName))
            {
                Tell(IDS_NO_FREE_LAYER_NAMES);
                return;
            }
            const int pair = CTakeoffLayers().NextLayerPairNumber();
            AddPairToDrawing(plusName, minusName, SelectedKind(), pair, takenBackWhole);
            added = true;
        },
        &takenBackWhole);
    if (!added)
        return;

    const int row = m_grid.GetRowCount();
    m_grid.AddRow();
    m_grid.AddRow();
    m_grid.WritePairRows(row, plusName, kNewPlusColor, minusName, kNewMinusColor);
    m_grid.RepaintAll();
    FitRows();
}

void CLayersManagerDlg::OnRemoveLayerPair()
{
    const int row = m_grid.SelectedPairRow();
    if (row < 0)
    {
        Tell(IDS_NO_LAYER_CHOSEN);
        m_grid.RepaintAll();
        FitRows();
        return;
    }
    const CString plusName = m_grid.NameAt(row);
    const CString minusName = m_grid.NameAt(row + 1);
    bool deleted = false;
    bool closed = true;
    try
    {
        // a refusal of a read before anything is erased changes nothing either
        RunTellingRefusal(m_hWnd, IDS_LAYER_PAIR_NOT_DELETED, [&] {
            if (!RecordCanBeWritten())
                return;
            const CString question = LoadDialogString(IDS_LAYERS_CONFIRM_DELETE) + " \"" + plusName + "\", \"" +
                                     minusName + "\" " + LoadDialogString(IDS_LAYERS_CONFIRM_DELETE_END);
            if (AfxShowMessageBox(m_hWnd, question, DIALOG_PRODUCT_NAME, MB_YESNO) != IDYES)
                return;
            // The objects on the layers go whole, with the blocks and groups
            // made for them, then the rest on the layers and the layers
            // themselves: in one step the user can undo, all or nothing.
            PairDeletion deletion;
            GatherPairDeletion(plusName, minusName, deletion);
            CSdsUndoGroup undo(true);
            deleted = ErasePair(deletion);
            // a close refused for good leaves the pair gone, its rows with it
            closed = EndUndoGroupKeepingWork(undo);
        });
    }
    catch (CPutBackRefusedException* e)
    {
        // part of the pair stays deleted: the user hears what, and the grid
        // lists the pairs as the drawing holds them now
        TellPutBackRefused(m_hWnd, e->GetLeft());
        e->Delete();
        OnKindChanged();
        return;
    }
    if (!closed)
        TellUndoGroupNotClosed(m_hWnd);
    if (deleted)
    {
        m_grid.RemoveRow(row);
        m_grid.RemoveRow(row);
        m_grid.NumberPairs();
    }
    m_grid.RepaintAll();
    FitRows();
}

void CLayersManagerDlg::OnOK()
{
    const int row = m_grid.SelectedPairRow();
    if (row < 0)
    {
        Tell(IDS_NO_LAYER_CHOSEN);
        return;
    }
    const std::string plus = m_grid.NameAt(row).GetString();
    const std::string minus = m_grid.NameAt(row + 1).GetString();
    CConfiguration& configuration = AppConfiguration();
    switch (m_kindBox.GetCurSel())
    {
    case 0:
        configuration.SetCurrentLayerLinePlus(plus);
        configuration.SetCurrentLayerLineMinus(minus);
        break;
    case 1:
        configuration.SetCurrentLayerAreaPlus(plus);
        configuration.SetCurrentLayerAreaMinus(minus);
        break;
    case 2:
        configuration.SetCurrentLayerVolumePlus(plus);
        configuration.SetCurrentLayerVolumeMinus(minus);
        break;
    default:
        break;
    }
    // The pair chosen is kept whatever the host answers: the records of
    // layers that are gone wait for the next purge.
    try
    {
        PurgeMissingLayers();
    }
    catch (CSdsException* e)
    {
        e->Delete();
    }
    EndDialog(IDOK);
}

void CLayersManagerDlg::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CLayersManagerDlg::PurgeMissingLayers()
{
    CDocumentRecord document;
    if (!ReadDrawingDocumentRecord(document))
        return;
    std::vector<CLayerRecord> kept;
    for (const CLayerRecord& record : document.m_layers)
    {
        CSdsLayer layer;
        if (CLayerRecord::IsTakeoffKind(record.GetKind()) && OpenRegisteredLayer(record.GetName(), layer))
            kept.push_back(record);
    }
    // Nothing to drop, nothing written: a damaged record is not even touched.
    if (kept.size() == document.m_layers.size())
        return;
    document.m_layers = kept;
    document.WriteToDrawing();
}
