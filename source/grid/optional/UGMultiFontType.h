// CUGMultiFontType: text with inline tags that switch the font or the text
// colour in the middle of a line. A tag starts with "<:" and ends with ">":
//   <:F,face,size,weight>  a font (size 12 and weight 400 by default)
//   <:C,red,green,blue>    a text colour (each component 255 by default)
// Tags are not drawn; a tag of any other letter is skipped.
#pragma once

#include <memory>

#include "UGCellType.h"

class CUGMultiFontType : public CUGCellType
{
public:
    CUGMultiFontType();
    ~CUGMultiFontType() override;

    // Applies one tag (its text between "<:" and ">"); 0 when a font or a
    // colour tag was applied, 1 otherwise.
    int ApplyTag(CDC* dc, const char* tag);

    const char* GetTypeName() override;
    const GUID* GetTypeGuid() override;
    void OnDrawCell(CDC* dc, RECT* rect, int column, int row, CUGCell* cell, int selected, int current) override;
    void MeasureBestSize(CDC* dc, SIZE* size, CUGCell* cell) override;

private:
    // Walks the text: tags are applied, every other character is handed to
    // the visitor with its position in the text.
    template <typename Visit>
    void WalkText(CDC* dc, const CString& text, Visit visit);
    // The width of the text with its tags applied, as it is drawn.
    int TextWidth(CDC* dc, const CString& text, int* height);
    void ForgetPreviousFont(CDC* dc);

    std::unique_ptr<CFont> m_tagFont;
    HFONT m_previousFont = nullptr;
    float m_horizontalScale = 1.0f;
    float m_verticalScale = 1.0f;
};

// Divides the window pair and the viewport pair of extents each by their
// greatest common divisor and sets the DC's window extent, then its viewport
// extent; 1 and nothing set for a value of 0 or below.
int SetReducedExtents(CDC* dc, int windowX, int windowY, int viewportX, int viewportY);

// The printing scales of a page.
struct UGPrintingScale
{
    float horizontal = 1.0f;
    float vertical = 1.0f;
};
// The record's horizontal scale when the DC prints, 1 otherwise.
float GetPrintingScale(const UGPrintingScale& scale, CDC* dc);
