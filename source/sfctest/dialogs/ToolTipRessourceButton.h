// A picture button with a tooltip: shows one 24 x 24 frame of a strip from
// the module's resources (frames left to right: normal, pressed, hot,
// disabled). The template gives the button the owner-draw style.
#pragma once

#include "ToolTipButton.h"

class CToolTipRessourceButton : public CToolTipButton
{
public:
    enum
    {
        FRAME_NORMAL = 0,
        FRAME_PRESSED = 1,
        FRAME_HOT = 2,
        FRAME_DISABLED = 3,
        FRAME_COUNT = 4,
    };

    // Loads the strip and sizes the button to one frame, keeping its place.
    // 0 when the bitmap does not load: the button keeps its size and shows
    // its text.
    int LoadStrip(UINT nIDResource);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL IsHot() const { return m_hot != 0; }
    BOOL IsTracking() const { return m_tracking != 0; }
    CSize GetFrameSize() const { return CSize(m_frameWidth, m_frameHeight); }

protected:
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DrawTextFace(LPDRAWITEMSTRUCT lpDrawItemStruct);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg LRESULT OnMouseHover(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CBitmap m_strip;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_hot = 0;
    int m_tracking = 0;
};
