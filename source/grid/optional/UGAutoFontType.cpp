// Text fitted to the cell's width by its font height.
#include "UGAutoFontType.h"

#include <algorithm>
#include <cstring>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"

namespace
{
// The weight of every fitted font, and the bound of the height search: a fitted height never
// reaches kTallestFont, so it is at most 499.
const int kFittedWeight = 600;
const int kTallestFont = 500;

// The font has the given height and the default width, escapement, character set and quality, and
// is named by the DC's face; the caller deletes it.
HFONT MakeFont(int height, const char* face)
{
    return ::CreateFontA(height, 0, 0, 0, kFittedWeight, 0, 0, 0, 0, 0, 0, 0, 0, face);
}

// Gives 0 by 0 when the font cannot be made; otherwise the text's extent in that height, with the
// DC's previous font selected again before the font is deleted.
SIZE Measure(HDC dc, int height, const char* face, const char* text, int length)
{
    SIZE size = {0, 0};
    HFONT font = MakeFont(height, face);
    if (!font)
        return size;
    HGDIOBJ old = ::SelectObject(dc, font);
    ::GetTextExtentPointA(dc, text, length, &size);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return size;
}
} // namespace

CUGAutoFontType::CUGAutoFontType()
{
    m_mayOverflow = 0;
}

const char* CUGAutoFontType::GetTypeName()
{
    return OptionalTypeName(UGOPT_AUTOFONT);
}

const GUID* CUGAutoFontType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_AUTOFONT);
}

HFONT CUGAutoFontType::FitFont(HDC dc, RECT* rect, const char* text)
{
    if (!dc || !rect)
        return nullptr;
    if (!text)
        text = "";
    const int w = ugdraw::Width(*rect);
    const int n = static_cast<int>(std::strlen(text));
    char face[61] = {};
    ::GetTextFaceA(dc, sizeof face, face);
    // The measuring selects and unselects fonts; the saved state is put back before the new font
    // is made.
    const int saved = ::SaveDC(dc);

    // First guess: one letter's share of the width, e.g. 10 letters in 120 pixels give 12,
    // measured at 1.5 times that (18).
    const int h = std::max(1, w / std::max(1, n));
    SIZE size = Measure(dc, h + h / 2, face, text, n);
    // A text of no width (no letters, or letters without ink) keeps the first guess.
    int height = size.cx > 0 ? static_cast<int>(static_cast<float>(size.cy) / size.cx * w) : h;
    // The scaled guess is the measured height-to-width ratio times the width: text 150 wide and 18
    // high in a 120 width gives 18 / 150 * 120 = 14, clamped to 1..500.
    height = std::max(1, std::min(height, kTallestFont));
    size = Measure(dc, height, face, text, n);
    int result = height;
    // Growing stops at the first height whose text reaches the width and keeps the one below it;
    // shrinking stops at the first height that fits and keeps one less; an exact fit keeps the
    // guess.
    if (size.cx < w)
    {
        while (height < kTallestFont && size.cx < w)
            size = Measure(dc, ++height, face, text, n);
        result = height - 1;
    }
    else if (size.cx > w)
    {
        while (height > 1 && size.cx > w)
            size = Measure(dc, --height, face, text, n);
        result = std::max(1, height - 1);
    }
    // A rectangle lower than the fitted height caps it at its own height, though never below 2.
    if (ugdraw::Height(*rect) < result)
        result = std::max(2, ugdraw::Height(*rect));

    ::RestoreDC(dc, saved);
    return MakeFont(result, face);
}

void CUGAutoFontType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    if (!m_fixedVisualStyle)
        m_useVisualStyle = cell->GetUseVisualStyle();
    DrawCellBorder(dc, rect, rect, cell);
    const HGDIOBJ original = ::GetCurrentObject(dc->m_hDC, OBJ_FONT);
    // The cell's font is selected first so that the fit measures the cell's own face.
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        dc->SelectObject(cell->GetFontObject());

    HFONT fitted = nullptr;
    // Kept so the font property dropped below can be set back after drawing.
    CFont* cellFont = cell->TestProperty(CELLPROP_FONT) ? cell->GetFontObject() : nullptr;
    const CString text = ugdraw::DisplayText(cell);
    if (!text.IsEmpty())
    {
        // Without a grid the margin is 4; it is scaled for printing, and the text is fitted to
        // what is left of the width.
        const int margin = m_grid ? m_grid->m_GI->m_margin : 4;
        RECT area = *rect;
        area.left += static_cast<int>(margin * ugdraw::PaperScale(dc, m_printScale));
        fitted = FitFont(dc->m_hDC, &area, text);
        if (fitted)
        {
            ::SelectObject(dc->m_hDC, fitted);
            // The text drawing would select the cell's own font again.
            cell->DropProperty(CELLPROP_FONT);
        }
    }
    DrawCellText(dc, rect, 0, column, row, cell, selected, current);
    ::SelectObject(dc->m_hDC, original);
    // The fitted font is deleted only once the original font is selected again, and the cell gets
    // back the font that was dropped.
    if (fitted)
    {
        ::DeleteObject(fitted);
        if (cellFont)
            cell->SetFontObject(cellFont);
    }
}
