#include "ListsListDlg.h"

#include "Configuration.h"
#include "DialogServices.h"
#include "DocumentRecord.h"
#include "ObjectRecord.h"
#include "SdsBlockInst.h"
#include "SdsDictionary.h"
#include "SdsUndoGroup.h"
#include "TakeoffCodes.h"
#include "AppConfiguration.h"
#include "ConfiguredServices.h"
#include "NumberedObjects.h"
#include "PutBack.h"
#include "TakeoffRecordStorage.h"
#include "res/resource.h"

namespace
{
// The dialog's own texts, in the program's code page (Windows-1250).
const char kNoListChosen[] = "Nie wskazano listy!!!";
const char kNoListName[] = "Nie podano nazwy listy!!!";
const char kListExists[] = "Lista o podanej nazwie ju\xbf istnieje!!!";
const char kNoSuchList[] = "Lista o podanej nazwie nie istnieje!!!";
const char kDefaultListKept[] = "Nie mo\xbfna usun\xb9\xe6 listy domy\x9clnej!!!";
} // namespace

BEGIN_MESSAGE_MAP(CListsListDlg, CDialog)
    ON_LBN_SELCHANGE(IDC_LISTS_LIST, &CListsListDlg::OnListSelChanged)
    ON_BN_CLICKED(IDC_LISTS_ADD, &CListsListDlg::OnAddList)
    ON_BN_CLICKED(IDC_LISTS_RENAME, &CListsListDlg::OnRenameList)
    ON_BN_CLICKED(IDC_LISTS_DELETE, &CListsListDlg::OnDeleteList)
END_MESSAGE_MAP()

CListsListDlg::CListsListDlg(CWnd* pParent) : CDialog(IDD_LISTS, pParent)
{
}

void CListsListDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDOK, m_choose);
    DDX_Control(pDX, IDCANCEL, m_close);
    DDX_Control(pDX, IDC_LISTS_ADD, m_add);
    DDX_Control(pDX, IDC_LISTS_RENAME, m_rename);
    DDX_Control(pDX, IDC_LISTS_DELETE, m_delete);
    DDX_Control(pDX, IDC_LISTS_NAME, m_nameEdit);
    DDX_Control(pDX, IDC_LISTS_LIST, m_lists);
}

CString CListsListDlg::DefaultList() const
{
    const CConfiguration* configuration = GetAppConfiguration();
    return configuration ? CString(configuration->GetDefaultList().c_str()) : CString("*");
}

void CListsListDlg::FillList()
{
    CDocumentRecord record;
    record.ReadFromDrawing();
    m_listNames = record.m_listNames;
    if (m_listNames.empty())
        m_listNames.push_back(DefaultList());
}

BOOL CListsListDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    try
    {
        FillList();
    }
    catch (CSdsException* e)
    {
        e->Delete();
        // Shown without the drawing's lists, the dialog would store none over
        // them when it closes.
        MessageBox(LoadDialogString(IDS_LISTS_NOT_READ), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    for (const CString& name : m_listNames)
        m_lists.AddString(name);

    const CConfiguration* configuration = GetAppConfiguration();
    const CString current = configuration ? CString(configuration->GetCurrentList().c_str()) : DefaultList();
    int selected = FindEntry(current);
    if (selected < 0)
        selected = FindEntry(DefaultList());
    // Neither list among the names: nothing is selected, and "Wybierz"
    // asks for a choice.
    m_lists.SetCurSel(selected);
    OnListSelChanged();
    return TRUE;
}

int CListsListDlg::FindEntry(const CString& name) const
{
    const int count = m_lists.GetCount();
    for (int i = 0; i < count; ++i)
    {
        CString text;
        m_lists.GetText(i, text);
        if (text == name)
            return i;
    }
    return -1;
}

int CListsListDlg::FindListName(const CString& name) const
{
    for (size_t i = 0; i < m_listNames.size(); ++i)
        if (m_listNames[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool CListsListDlg::IsNameTaken(const CString& name, const CString& except) const
{
    for (const CString& listName : m_listNames)
        if (listName != except && listName.CompareNoCase(name) == 0)
            return true;
    const CString defaultList = DefaultList();
    return defaultList != except && defaultList.CompareNoCase(name) == 0;
}

void CListsListDlg::Tell(const char* text)
{
    MessageBox(text, nullptr, MB_OK);
}

void CListsListDlg::UpdateButtons()
{
    // The default list keeps its name and its objects, wherever it sorts.
    const bool other = !m_selectedName.IsEmpty() && m_selectedName != DefaultList();
    m_rename.EnableWindow(other);
    m_delete.EnableWindow(m_selectedName != DefaultList());
}

void CListsListDlg::OnListSelChanged()
{
    const int selected = m_lists.GetCurSel();
    if (selected >= 0)
    {
        m_choose.EnableWindow(TRUE);
        m_lists.GetText(selected, m_selectedName);
        m_nameEdit.SetWindowText(m_selectedName);
    }
    UpdateButtons();
}

void CListsListDlg::OnAddList()
{
    CString name;
    m_nameEdit.GetWindowText(name);
    if (name.IsEmpty())
    {
        Tell(kNoListName);
        return;
    }
    if (name == m_selectedName)
        return;
    if (IsNameTaken(name, CString()))
    {
        Tell(kListExists);
        return;
    }
    m_listNames.push_back(name);
    m_lists.AddString(name);
}

void CListsListDlg::OnRenameList()
{
    const CString oldName = m_selectedName;
    CString newName;
    m_nameEdit.GetWindowText(newName);
    if (newName.IsEmpty())
    {
        Tell(kNoListName);
        return;
    }
    if (newName == oldName)
        return;
    // A list that is gone, or the default list, is not renamed.
    const int position = FindListName(oldName);
    if (oldName.IsEmpty() || position < 0 || oldName == DefaultList())
        return;
    if (IsNameTaken(newName, oldName))
    {
        Tell(kListExists);
        return;
    }

    std::vector<CString> names = m_listNames;
    names[static_cast<size_t>(position)] = newName;
    const bool current = CurrentList() == oldName;
    const RenameOutcome outcome = RenameListObjects(oldName, newName, names, current ? newName : CurrentList());
    if (outcome == RENAME_REFUSED)
        return;
    if (outcome == RENAME_FAILED)
    {
        MessageBox(LoadDialogString(IDS_LIST_NOT_RENAMED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        return;
    }
    if (outcome == RENAME_SPLIT)
    {
        // Both lists may hold objects now: the dialog keeps both names, and
        // stores them when it closes.
        m_listNames.insert(m_listNames.begin() + position + 1, newName);
        m_lists.AddString(newName);
        CString text;
        text.Format(LoadDialogString(IDS_LIST_RENAME_SPLIT), oldName.GetString(), newName.GetString());
        MessageBox(text, DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
        return;
    }

    m_renameStored = true;
    m_listNames = names;
    const int entry = FindEntry(oldName);
    if (entry >= 0)
    {
        m_lists.DeleteString(static_cast<UINT>(entry));
        m_lists.InsertString(entry, newName);
        m_lists.SetCurSel(entry);
    }
    m_selectedName = newName;
    UpdateButtons();
    CConfiguration* configuration = GetAppConfiguration();
    if (configuration && current)
        configuration->SetCurrentList(newName.GetString());
}

void CListsListDlg::OnDeleteList()
{
    CString name;
    m_nameEdit.GetWindowText(name);
    if (name.IsEmpty())
    {
        Tell(kNoListName);
        return;
    }
    const int position = FindListName(name);
    if (position < 0)
    {
        Tell(kNoSuchList);
        return;
    }
    if (name == DefaultList())
    {
        Tell(kDefaultListKept);
        return;
    }
    const CString question = LoadDialogString(IDS_LIST_CONFIRM_DELETE) + " \"" + name + "\" " +
                             LoadDialogString(IDS_LIST_CONFIRM_DELETE_TAIL);
    if (MessageBox(question, nullptr, MB_YESNO) != IDYES)
        return;

    // The objects and the list go together, in one step the user can undo:
    // the list names are stored with the objects gone, and a store the host
    // refuses brings the objects back and keeps the list (DeleteList).
    std::vector<CString> names = m_listNames;
    names.erase(names.begin() + position);
    bool closed = true;
    bool deleted = false;
    try
    {
        RunTellingRefusal(m_hWnd, IDS_LIST_NOT_DELETED, [&] {
            ListDeletion deletion;
            GatherListDeletion(name, deletion);
            CSdsUndoGroup undo(true);
            deleted = DeleteList(deletion, names);
            // a close refused for good leaves the objects gone, the list with them
            closed = EndUndoGroupKeepingWork(undo);
        });
    }
    catch (CPutBackRefusedException* e)
    {
        // some of its objects stay deleted: the list stays, and the user hears what
        TellPutBackRefused(m_hWnd, e->GetLeft());
        e->Delete();
        return;
    }
    if (!deleted)
        return;
    if (!closed)
        TellUndoGroupNotClosed(m_hWnd);
    m_deletionStored = true;
    m_listNames = names;
    const int entry = FindEntry(name);
    if (entry >= 0)
        m_lists.DeleteString(static_cast<UINT>(entry));
    m_nameEdit.SetWindowText("");
    if (m_selectedName == name)
    {
        m_selectedName.Empty();
        m_lists.SetCurSel(-1);
    }
    UpdateButtons();
    CConfiguration* configuration = GetAppConfiguration();
    if (configuration)
        configuration->SetCurrentList(configuration->GetDefaultList());
}

CListsListDlg::RenameOutcome CListsListDlg::RenameListObjects(const CString& oldName, const CString& newName,
                                                              const std::vector<CString>& names,
                                                              const CString& currentList)
{
    // Everything is read first, so that a failing read changes nothing.
    struct Rename
    {
        CSdsEntityName insert;
        CSdsRecord before;
        CObjectRecord after;
        bool written;
    };
    std::vector<Rename> renames;
    try
    {
        ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
            CObjectRecord object;
            object.ReadFrom(stored);
            if (object.GetListName() != oldName)
                return;
            object.SetListName(newName);
            renames.push_back(Rename{CSdsEntityName(insert.GetName()), stored, object, false});
        });
    }
    catch (CSdsException* e)
    {
        e->Delete();
        return RENAME_FAILED;
    }

    // The objects, then the names; a refusal of either puts back the records
    // written (the one being written too).
    bool told = false; // one notice for all the records left alone
    RenameOutcome outcome = RENAME_REFUSED;
    try
    {
        for (Rename& rename : renames)
        {
            CSdsBlockInst insert;
            CSdsDictionary dictionary;
            // read whole a moment ago: an object that no longer opens failed
            if (!OpenTyped(rename.insert, insert) || !insert.GetExtensionDictionary(dictionary))
                CSdsException::Throw(SDS_ERROR);
            // a write that raises leaves the record as it was: only one that
            // went in is put back
            rename.written = WriteTakeoffRecord(rename.after, dictionary, told);
            if (rename.written)
                continue;
            // A damaged record is left alone, as everywhere; a whole one
            // refused could only have failed to read back.
            if (!rename.after.IsReadIncomplete())
                CSdsException::Throw(SDS_ERROR);
        }
        if (StoreLists(names, currentList))
            return RENAME_MADE;
    }
    catch (CSdsException* e)
    {
        e->Delete();
        outcome = RENAME_FAILED;
    }

    bool whole = true;
    for (size_t i = renames.size(); i-- > 0;)
    {
        if (!renames[i].written)
            continue;
        try
        {
            CSdsBlockInst insert;
            CSdsDictionary dictionary;
            if (OpenTyped(renames[i].insert, insert) && insert.GetExtensionDictionary(dictionary))
                renames[i].before.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
            else
                whole = false;
        }
        catch (CSdsException* again)
        {
            again->Delete();
            whole = false;
        }
    }
    return whole ? outcome : RENAME_SPLIT;
}

void CListsListDlg::GatherListDeletion(const CString& name, ListDeletion& out)
{
    // Everything is gathered first, so that a failing read erases nothing
    // and the walk's set is not changed under it.
    out = ListDeletion();
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord object;
        object.ReadFrom(stored);
        if (object.GetListName() == name)
            CollectObjectEntities(insert, object, out.doomed);
    });
    // a group left with no member and a block inserted nowhere go with them
    CollectObjectLeftovers(out.doomed, out.leftovers);
}

bool CListsListDlg::DeleteList(const ListDeletion& deletion, const std::vector<CString>& names)
{
    // all or nothing: a refused erase brings back what went and raises
    EraseTakeoffObjects(deletion.doomed, deletion.leftovers);
    bool stored = false;
    try
    {
        stored = StoreLists(names, DefaultList());
    }
    catch (CSdsException* e)
    {
        // a refused write leaves the stored names as they were: so are the objects
        BringBackTakeoffObjects(deletion.doomed, deletion.leftovers).Raise(e);
    }
    if (!stored)
    {
        // the record does not read whole (the user told): the list stays, and
        // so do its objects
        const CPutBackLeft left = BringBackTakeoffObjects(deletion.doomed, deletion.leftovers);
        if (!left.IsEmpty())
            left.Raise(SDS_ERROR);
    }
    return stored;
}

CString CListsListDlg::CurrentList() const
{
    const CConfiguration* configuration = GetAppConfiguration();
    return configuration ? CString(configuration->GetCurrentList().c_str()) : DefaultList();
}

bool CListsListDlg::StoreLists(const std::vector<CString>& names, const CString& currentList)
{
    CDocumentRecord record;
    record.ReadFromDrawing();
    record.m_listNames = names;
    record.SetCurrentList(currentList);
    // refused (and told) over a stored record that does not read whole
    return record.WriteToDrawing();
}

void CListsListDlg::SaveLists()
{
    StoreLists(m_listNames, CurrentList());
}

void CListsListDlg::SaveListsOrTell()
{
    // The dialog closes whatever the host answers: one that keeps refusing
    // would otherwise keep it open for good. The stored lists stay as they
    // were, and the user hears of it.
    try
    {
        SaveLists();
    }
    catch (CSdsException* e)
    {
        e->Delete();
        // what a rename or a deletion stored with its objects stays
        const UINT text = m_deletionStored ? IDS_LISTS_NOT_SAVED_AFTER_DELETION
                          : m_renameStored ? IDS_LISTS_NOT_SAVED_AFTER_RENAME
                                           : IDS_LISTS_NOT_SAVED;
        MessageBox(LoadDialogString(text), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    }
}

void CListsListDlg::OnOK()
{
    if (m_selectedName.IsEmpty())
    {
        Tell(kNoListChosen);
        return;
    }
    CConfiguration* configuration = GetAppConfiguration();
    if (configuration)
        configuration->SetCurrentList(m_selectedName.GetString());
    SaveListsOrTell();
    EndDialog(IDOK);
}

void CListsListDlg::OnCancel()
{
    SaveListsOrTell();
    EndDialog(IDCANCEL);
}
