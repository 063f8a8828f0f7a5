// The drawing's object lists: choose the current list, add one, rename one
// (its objects follow) and delete one with all its objects and their labels.
// Renames and deletions change the drawing at once, each storing the list
// names with its objects; the list names and the current list are stored
// again when the dialog closes, by either button.
#pragma once

#include <vector>

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "NumberedObjects.h"

class CListsListDlg : public CDialog
{
public:
    explicit CListsListDlg(CWnd* pParent = nullptr);

    // The drawing's list names, or the default list alone when it names none;
    // a host failure raises.
    void FillList();
    // What a rename left in the drawing.
    enum RenameOutcome
    {
        RENAME_MADE,
        // Nothing changed: the document record does not read whole (the
        // user told), or the host failed (not told yet).
        RENAME_REFUSED,
        RENAME_FAILED,
        // Neither the names nor every object's put-back went in: the list's
        // objects may be in either list.
        RENAME_SPLIT,
    };
    // Every take-off object of the old list goes to the new one and the list
    // names and current list given are stored with them, as one step, so that
    // no object is left in a list the drawing does not name: when the names
    // cannot be stored, the objects already written are put back.
    RenameOutcome RenameListObjects(const CString& oldName, const CString& newName, const std::vector<CString>& names,
                                    const CString& currentList);
    // What deleting a list takes, read before anything is erased: every
    // take-off object of the list with its own label texts, and the groups
    // and blocks made for them that would be left empty or inserted nowhere.
    struct ListDeletion
    {
        std::vector<CSdsEntityName> doomed;
        ObjectLeftovers leftovers;
    };
    void GatherListDeletion(const CString& name, ListDeletion& out);
    // Erases what was gathered and stores the list names given, with the
    // default list current, as one step: when the names cannot be stored the
    // objects come back. False, nothing changed, when the document record
    // does not read whole (the user told). A host refusal raises once what
    // was erased is back; when the host refuses that too, what stays erased
    // is named in a CPutBackRefusedException.
    bool DeleteList(const ListDeletion& deletion, const std::vector<CString>& names);

    // The dialog's working copy of the list names, in their stored order.
    std::vector<CString> m_listNames;
    // The list-box entry last selected; empty when none is.
    CString m_selectedName;
    // Whether a rename, or a deletion, stored the list names while the
    // dialog is open.
    bool m_renameStored = false;
    bool m_deletionStored = false;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnListSelChanged();
    afx_msg void OnAddList();
    afx_msg void OnRenameList();
    afx_msg void OnDeleteList();

    // The list names and the current list into the document record; false
    // (the user told) over a record that does not read whole, left alone.
    bool StoreLists(const std::vector<CString>& names, const CString& currentList);
    // StoreLists of the dialog's names and the configuration's current list.
    void SaveLists();
    // SaveLists; a host refusal is told to the user instead of raised.
    void SaveListsOrTell();
    CString CurrentList() const;
    CString DefaultList() const;
    // The entry of exactly that text; -1 for none. The list box's own
    // searches ignore case and would take "a" for "A".
    int FindEntry(const CString& name) const;
    int FindListName(const CString& name) const;
    // Whether the name is taken, ignoring case, by a list other than except.
    bool IsNameTaken(const CString& name, const CString& except) const;
    void Tell(const char* text);
    void UpdateButtons();

    CButtonXP m_choose;
    CButtonXP m_close;
    CButtonXP m_add;
    CButtonXP m_rename;
    CButtonXP m_delete;
    CEdit m_nameEdit;
    CListBox m_lists;

    DECLARE_MESSAGE_MAP()
};
