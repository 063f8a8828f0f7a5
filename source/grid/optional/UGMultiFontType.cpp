// Text with inline font and colour tags, drawn a character at a time.
#include "UGMultiFontType.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "UGCtrl.h"
#include "UGTypeDrawing.h"

namespace
{
// Tags of the form "<:...>" inside the text set the font or the colour partway through it. A tag
// is uppercased and split at commas into a letter and fields. An F tag takes face, height (12 by
// default, times the vertical scale) and weight (400 by default), and selects a new font. A C tag
// takes red, green and blue, each 255 by default and reduced modulo 256. Drawing and measuring
// both walk the text one character at a time, applying tags as they come. m_previousFont holds the
// font in force before the first tag font, so ForgetPreviousFont can put it back, and
// SaveDC/RestoreDC bracket each pass over the text.
const int kMaxTagCommas = 29;

struct Tag
{
    char letter = 0;
    std::vector<std::string> fields; // after the letter's field

    // The field as a number, or the default when it is missing or empty.
    int Number(size_t index, int fallback) const
    {
        // A missing or empty field falls back to the default; a field that is not a number reads
        // as 0 through atoi.
        if (index >= fields.size() || fields[index].empty())
            return fallback;
        return std::atoi(fields[index].c_str());
    }
};

Tag ParseTag(const char* text)
{
    Tag tag;
    std::string inside = text ? text : "";
    // Uppercasing lets "f" and "F" both match, and uppercases the face name as well.
    for (char& c : inside)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> parts;
    size_t start = 0;
    // At most 29 commas split the tag, so further commas stay inside the last field. For example
    // "F,ARIAL,14,700" gives letter F and fields ARIAL, 14 and 700.
    for (int commas = 0; commas < kMaxTagCommas; ++commas)
    {
        const size_t comma = inside.find(',', start);
        if (comma == std::string::npos)
            break;
        parts.push_back(inside.substr(start, comma - start));
        start = comma + 1;
    }
    parts.push_back(inside.substr(start));
    // parts always holds at least one element. An empty tag such as "<:>" gets letter 0, which
    // ApplyTag rejects.
    tag.letter = parts[0].empty() ? 0 : parts[0][0];
    tag.fields.assign(parts.begin() + 1, parts.end());
    return tag;
}

int Component(const Tag& tag, size_t index)
{
    // 300 becomes 44, and -1 becomes -1 % 256 = -1, then 255. A bare "<:C>" therefore sets white.
    const int value = tag.Number(index, 255) % 256;
    return value < 0 ? value + 256 : value;
}
} // namespace

CUGMultiFontType::CUGMultiFontType()
{
    m_mayOverflow = 0;
}

CUGMultiFontType::~CUGMultiFontType() = default;

const char* CUGMultiFontType::GetTypeName()
{
    return OptionalTypeName(UGOPT_MULTIFONT);
}

const GUID* CUGMultiFontType::GetTypeGuid()
{
    return OptionalTypeGuid(UGOPT_MULTIFONT);
}

int CUGMultiFontType::ApplyTag(CDC* dc, const char* text)
{
    if (!dc)
        return 1;
    const Tag tag = ParseTag(text);
    if (tag.letter == 'F')
    {
        auto font = std::make_unique<CFont>();
        const std::string face = tag.fields.empty() ? std::string() : tag.fields[0];
        // Height 14 at a printing scale of 2.0 gives 28.
        const int height = static_cast<int>(tag.Number(1, 12) * m_verticalScale);
        // A font that cannot be made leaves the text in the font in force.
        if (!font->CreateFont(height, 0, 0, 0, tag.Number(2, 400), 0, 0, 0, 0, 0, 0, 0, 0, face.c_str()))
            return 1;
        // The original font is reselected before the new one. That way the font being replaced is
        // never still selected when m_tagFont releases it, and the first replaced font seen is the
        // one remembered.
        if (m_previousFont)
            ::SelectObject(dc->m_hDC, m_previousFont);
        const HGDIOBJ replaced = ::SelectObject(dc->m_hDC, font->GetSafeHandle());
        if (!m_previousFont)
            m_previousFont = static_cast<HFONT>(replaced);
        m_tagFont = std::move(font);
        return 0;
    }
    if (tag.letter == 'C')
    {
        // A colour tag also puts back the font from before the first font tag.
        if (m_previousFont)
            ::SelectObject(dc->m_hDC, m_previousFont);
        dc->SetTextColor(RGB(Component(tag, 0), Component(tag, 1), Component(tag, 2)));
        return 0;
    }
    // Any other letter changes nothing.
    return 1;
}

template <typename Visit>
void CUGMultiFontType::WalkText(CDC* dc, const CString& text, Visit visit)
{
    const char* p = text.GetString();
    const int length = text.GetLength();
    for (int i = 0; i < length;)
    {
        // A "<" not followed by ":" is drawn as text. A tag runs to the next ">", or to the end of
        // the text when none follows. For example "a<:C,255,0,0>b" draws a, then b in red.
        if (p[i] == '<' && i + 1 < length && p[i + 1] == ':')
        {
            int end = i + 2;
            while (end < length && p[end] != '>')
                ++end;
            ApplyTag(dc, std::string(p + i + 2, p + end).c_str());
            // For an unclosed tag, end equals length, so i passes length and the walk ends.
            i = end + 1;
            continue;
        }
        visit(p[i]);
        ++i;
    }
}

void CUGMultiFontType::ForgetPreviousFont(CDC* dc)
{
    // Without a DC, the remembered font is only dropped.
    if (m_previousFont && dc)
        ::SelectObject(dc->m_hDC, m_previousFont);
    m_previousFont = nullptr;
}

int CUGMultiFontType::TextWidth(CDC* dc, const CString& text, int* height)
{
    // SaveDC keeps the fonts and colours that tags set while measuring from reaching the caller's
    // DC.
    const int saved = dc->SaveDC();
    int width = 0, tallest = 0;
    WalkText(dc, text, [&](char c) {
        RECT box = {0, 0, 0, 0};
        // Each character is measured alone, matching drawing, which also advances one character at
        // a time.
        dc->DrawText(&c, 1, &box, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        width += box.right - box.left;
        tallest = std::max<int>(tallest, box.bottom - box.top);
    });
    ForgetPreviousFont(dc);
    dc->RestoreDC(saved);
    if (height)
        *height = tallest;
    return width;
}

void CUGMultiFontType::OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current)
{
    if (!dc || !rect || !cell)
        return;
    const int saved = dc->SaveDC();
    // A font remembered from an earlier DC must not be selected into this one.
    m_previousFont = nullptr;
    const CString text = ugdraw::DisplayText(cell);
    const float scale = static_cast<float>(ugdraw::PaperScale(dc, m_printScale));
    // Tag font heights follow the printing scale.
    m_horizontalScale = m_verticalScale = scale;

    DrawCellBorder(dc, rect, rect, cell);
    const COLORREF back = ugdraw::BackColour(m_grid, cell, selected, current);
    dc->SetTextColor(ugdraw::TextColour(m_grid, cell, selected, current));
    ugdraw::FillSolid(dc, *rect, back);
    dc->SetBkMode(TRANSPARENT);
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        dc->SelectObject(cell->GetFontObject());
    RECT area = *rect;
    if (cell->TestProperty(CELLPROP_BITMAP) && cell->GetBitmapObject())
        area.left += DrawCellBitmap(dc, cell->GetBitmapObject(), &area, back);

    const int alignment = ugdraw::Alignment(cell);
    int x = area.left + 3;
    if (alignment & (ugdraw::ALIGN_CENTER | ugdraw::ALIGN_RIGHT))
    {
        // The width is measured only when alignment needs it; TextWidth restores the DC before
        // drawing goes on.
        const int width = TextWidth(dc, text, nullptr);
        // In an area 100 wide with text 40 wide, centring gives x = left + 30 and right alignment
        // gives left + 57.
        x = (alignment & ugdraw::ALIGN_CENTER) ? area.left + (ugdraw::Width(area) - width) / 2 : area.right - width - 3;
    }
    int y = area.top + 1;
    if (alignment & ugdraw::ALIGN_VCENTER)
        y = area.top + (ugdraw::Height(area) - dc->GetTextExtent(text).cy) / 2;
    else if (alignment & ugdraw::ALIGN_BOTTOM)
    {
        // Bottom alignment puts the baseline 6 pixels above the bottom.
        dc->SetTextAlign(TA_BASELINE);
        y = area.bottom - 6;
    }

    WalkText(dc, text, [&](char c) {
        // Each character is clipped to the part of the area at or right of its own start. A
        // character starting at or beyond the right edge is skipped.
        const RECT clip = {std::max<LONG>(x, area.left), area.top, area.right, area.bottom};
        if (clip.left < clip.right)
            dc->ExtTextOut(x, y, ETO_CLIPPED, &clip, &c, 1, nullptr);
        x += dc->GetTextExtent(&c, 1).cx;
    });
    ForgetPreviousFont(dc);
    dc->RestoreDC(saved);
}

void CUGMultiFontType::MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell)
{
    if (!dc || !size || !cell)
        return;
    const int saved = dc->SaveDC();
    if (cell->TestProperty(CELLPROP_FONT) && cell->GetFontObject())
        dc->SelectObject(cell->GetFontObject());
    m_previousFont = nullptr;
    int height = 0;
    // The 6 matches the 3-pixel margin drawing leaves at each side.
    int width = TextWidth(dc, ugdraw::DisplayText(cell), &height) + 6;
    if (cell->TestProperty(CELLPROP_BITMAP) && cell->GetBitmapObject())
    {
        BITMAP info = {};
        if (cell->GetBitmapObject()->GetBitmap(&info) && info.bmHeight > 0)
            width += info.bmWidth * 7 / info.bmHeight + 6;
    }
    dc->RestoreDC(saved);
    size->cx = width;
    // As high as its tallest letter, like a normal cell.
    size->cy = height + 2;
}

// Both extent pairs are divided by the greatest common divisor on each axis, keeping the ratio
// with smaller numbers. Window 600 with viewport 300 becomes 2 and 1. A null DC or any extent that
// is not positive returns 1 and sets nothing.
int SetReducedExtents(CDC* dc, int windowX, int windowY, int viewportX, int viewportY)
{
    if (!dc || windowX <= 0 || windowY <= 0 || viewportX <= 0 || viewportY <= 0)
        return 1;
    auto gcd = [](int a, int b) {
        while (b != 0)
        {
            const int r = a % b;
            a = b;
            b = r;
        }
        return a;
    };
    const int x = gcd(windowX, viewportX), y = gcd(windowY, viewportY);
    ::SetWindowExtEx(dc->m_hDC, windowX / x, windowY / y, nullptr);
    ::SetViewportExtEx(dc->m_hDC, viewportX / x, viewportY / y, nullptr);
    return 0;
}

float GetPrintingScale(const UGPrintingScale& scale, CDC* dc)
{
    // The scale applies only while printing; a null DC or a screen DC gives 1.
    return dc && dc->IsPrinting() ? scale.horizontal : 1.0f;
}
