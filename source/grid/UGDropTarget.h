// CUGDropTarget: lets a grid take dropped text; the drag events reach the
// grid's notifications with the cell under the cursor.
#pragma once

#include "afxole.h"

class CUGCtrl;

class CUGDropTarget : public COleDropTarget
{
public:
    explicit CUGDropTarget(CUGCtrl* grid = nullptr) : m_ctrl(grid) {}
    ~CUGDropTarget() override = default;

    DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
    BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;
    DROPEFFECT OnDragScroll(CWnd* pWnd, DWORD dwKeyState, CPoint point) override;

    CUGCtrl* m_ctrl;

private:
    void CellAt(CPoint point, int* column, int* row) const;
};
