#include "ListsListDlg.h"

#include <algorithm>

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
    FillList();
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

    RenameListObjects(oldName, newName);
    m_listNames[static_cast<size_t>(position)] = newName;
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
    if (configuration && CString(configuration->GetCurrentList().c_str()) == oldName)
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

    // The objects go first, in one step the user can undo; the list is
    // dropped only once they are gone.
    bool groupLeftOpen = false;
    {
        CSdsUndoGroup undo(true);
        DeleteListObjects(name);
        try
        {
            undo.End();
        }
        catch (CSdsUndoNotClosedException* e)
        {
            // the objects are gone for good, so the list goes with them
            e->Delete();
            groupLeftOpen = true;
        }
    }
    if (groupLeftOpen)
        MessageBox(LoadDialogString(IDS_UNDO_GROUP_NOT_CLOSED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
    m_listNames.erase(m_listNames.begin() + position);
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

void CListsListDlg::RenameListObjects(const CString& oldName, const CString& newName)
{
    // Everything is read first, so that a failing read changes nothing.
    struct Rename
    {
        CSdsEntityName insert;
        CSdsRecord before;
        CObjectRecord after;
    };
    std::vector<Rename> renames;
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord object;
        object.ReadFrom(stored);
        if (object.GetListName() != oldName)
            return;
        object.SetListName(newName);
        renames.push_back(Rename{CSdsEntityName(insert.GetName()), stored, object});
    });

    // All or nothing: a refusal puts back the records already written (the
    // one being written too), then raises.
    bool told = false; // one notice for all the records left alone
    size_t written = 0;
    try
    {
        for (; written < renames.size(); ++written)
        {
            CSdsBlockInst insert;
            CSdsDictionary dictionary;
            if (OpenTyped(renames[written].insert, insert) && insert.GetExtensionDictionary(dictionary))
                WriteTakeoffRecord(renames[written].after, dictionary, told);
        }
    }
    catch (CSdsException*)
    {
        for (size_t i = std::min(written + 1, renames.size()); i-- > 0;)
        {
            try
            {
                CSdsBlockInst insert;
                CSdsDictionary dictionary;
                if (OpenTyped(renames[i].insert, insert) && insert.GetExtensionDictionary(dictionary))
                    renames[i].before.WriteToDictionary(TAKEOFF_RECORD_KEY, dictionary);
            }
            catch (CSdsException* again)
            {
                again->Delete();
            }
        }
        throw;
    }
}

void CListsListDlg::DeleteListObjects(const CString& name)
{
    // Everything is gathered first, so that a failing read erases nothing
    // and the walk's set is not changed under it.
    std::vector<CSdsEntityName> doomed;
    ForEachStoredRecord<CSdsBlockInst>(RECORD_TYPE_OBJECT, [&](CSdsBlockInst& insert, const CSdsRecord& stored) {
        CObjectRecord object;
        object.ReadFrom(stored);
        if (object.GetListName() == name)
            CollectObjectEntities(insert, object, doomed);
    });
    EraseTakeoffObjects(doomed);
}

void CListsListDlg::SaveLists()
{
    CDocumentRecord record;
    record.ReadFromDrawing();
    record.m_listNames = m_listNames;
    const CConfiguration* configuration = GetAppConfiguration();
    record.SetCurrentList(configuration ? CString(configuration->GetCurrentList().c_str()) : DefaultList());
    // refused (and told) over a stored record that does not read whole
    record.WriteToDrawing();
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
        MessageBox(LoadDialogString(IDS_LISTS_NOT_SAVED), DIALOG_PRODUCT_NAME, MB_OK | MB_ICONWARNING);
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
