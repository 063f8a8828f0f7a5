// The layers manager: the take-off layer pairs of one kind, renamed,
// recoloured, added and deleted at once in the drawing; "Wybierz" makes the
// selected pair the kind's current layers.
#pragma once

#include "afxwin.h"
#include "afxctl.h"
#include "afxdlg.h"

#include "ButtonXP.h"
#include "LayersManagerGrid.h"

class CLayersManagerDlg : public CDialog
{
public:
    explicit CLayersManagerDlg(CWnd* pParent = nullptr);

    // Keeps only the layer records of the take-off kinds whose layer is still
    // in the drawing; a record that does not read whole is left as it is.
    void PurgeMissingLayers();

    LayersManagerGrid& Grid() { return m_grid; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    afx_msg void OnAddLayerPair();
    afx_msg void OnRemoveLayerPair();
    afx_msg void OnKindChanged();

    DECLARE_MESSAGE_MAP()

private:
    int SelectedKind() const;
    void ListPairs(int kind);
    void FitRows() { m_grid.SetRowHeights(m_grid.GetVisibleRows(), 4); }
    void Tell(UINT id);
    // False, the user told, when the drawing's document record does not read whole.
    bool RecordCanBeWritten();
    // Makes the pair's two layers and records them, all or nothing: a host
    // failure takes back what was made and raises a plain failure;
    // takenBackWhole then says whether every step of that went through.
    void AddPairToDrawing(const CString& plusName, const CString& minusName, int kind, int pair, bool& takenBackWhole);

    LayersManagerGrid m_grid;
    CButtonXP m_choose;
    CButtonXP m_close;
    CButtonXP m_add;
    CButtonXP m_remove;
    CComboBox m_kindBox;
};
