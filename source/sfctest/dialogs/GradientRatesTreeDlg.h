// The drawing's table of named slope coefficients as a tree: a root, groups
// under it, rates under a group or the root. Edits stay in memory until OK
// stores the whole table in the document record. In pick mode OK is offered
// only on a rate, whose coefficient the opener then reads.
#pragma once

#include <vector>

#include "DocumentRecord.h"
#include "afxcmn.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"

class CGradientRatesTreeDlg : public CDialog
{
public:
    explicit CGradientRatesTreeDlg(CWnd* pParent = nullptr);

    double m_resultCoefficient = 0.0;
    BYTE m_pickMode = 0;

    // The table as the dialog holds it (in table order).
    const std::vector<GradientRateEntry>& GetRates() const { return m_rates; }

    void LoadRates();
    // False when the drawing's record may not be written (the user is told).
    bool SaveRates();
    void BuildDefaultRates();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnSelChanged(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnBeginLabelEdit(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnEndLabelEdit(NMHDR* pNotify, LRESULT* pResult);
    afx_msg void OnNewRate();
    afx_msg void OnNewGroup();
    afx_msg void OnChangeRate();
    afx_msg void OnDeleteNode();

    GradientRateEntry* FindEntry(HTREEITEM hItem);
    CString RateLabel(const GradientRateEntry& entry) const;
    // Whether a node other than the one of the item carries the name.
    bool IsNameTaken(const CString& name, HTREEITEM hExcept) const;
    CString UniqueGroupName() const;
    void StartLabelEdit(HTREEITEM hItem);
    void CollectSubtree(HTREEITEM hItem, std::vector<HTREEITEM>& items) const;

    CButtonXP m_ok;
    CButtonXP m_cancel;
    CButtonXP m_new;
    CButtonXP m_newGroup;
    CButtonXP m_change;
    CButtonXP m_delete;
    CTreeCtrl m_tree;
    std::vector<GradientRateEntry> m_rates;
    HTREEITEM m_root = nullptr;

    DECLARE_MESSAGE_MAP()
};
