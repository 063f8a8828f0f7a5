// CGridCellStyle: the look and content of grid cells as values, every
// property with a "set" bit so that styles merge; with its font and border
// descriptors. Free of windows: colours are 0x00BBGGRR values, and system
// colour indices go through a replaceable lookup.
#pragma once

#include <cstdint>

#include "GridRange.h"
#include "afxstr.h"

// The system's logical font record, laid out as the 8-bit one (60 bytes).
struct GridLogFont
{
    int32_t lfHeight;
    int32_t lfWidth;
    int32_t lfEscapement;
    int32_t lfOrientation;
    int32_t lfWeight;
    uint8_t lfItalic;
    uint8_t lfUnderline;
    uint8_t lfStrikeOut;
    uint8_t lfCharSet;
    uint8_t lfOutPrecision;
    uint8_t lfClipPrecision;
    uint8_t lfQuality;
    uint8_t lfPitchAndFamily;
    char lfFaceName[32];
};
static_assert(sizeof(GridLogFont) == 60, "the 8-bit logical font record");

// A font as a style names it: any of face, size, weight and a whole logical
// font, each with its flag. Compared byte for byte (116 bytes).
class CGridFontStyle
{
public:
    CGridFontStyle();
    // At most 31 characters; null names "MS Sans Serif".
    CGridFontStyle SetFaceName(const char* name);
    CGridFontStyle SetSize(int size);
    CGridFontStyle SetWeight(int weight);
    CGridFontStyle SetLogFont(const GridLogFont& font);

    const char* GetFaceName() const { return m_faceName; }
    bool HasFaceName() const { return m_faceNameSet != 0; }
    int GetSize() const { return m_size; }
    bool HasSize() const { return m_sizeSet != 0; }
    int GetWeight() const { return m_weight; }
    bool HasWeight() const { return m_weightSet != 0; }
    const GridLogFont& GetLogFont() const { return m_logFont; }
    bool HasLogFont() const { return m_logFontSet != 0; }

    bool operator==(const CGridFontStyle& other) const;
    bool operator!=(const CGridFontStyle& other) const { return !(*this == other); }

private:
    char m_faceName[32];
    uint8_t m_faceNameSet;
    int32_t m_size;
    uint8_t m_sizeSet;
    int32_t m_weight;
    uint8_t m_weightSet;
    GridLogFont m_logFont;
    uint8_t m_logFontSet;
};
static_assert(sizeof(CGridFontStyle) == 116, "a font descriptor is 116 bytes");

// A border line: its style, its colour and its width (1 to 3 pixels).
struct CGridBorderStyle
{
    int32_t style = 0;
    int32_t color = 0;
    int32_t width = 1;
};

// The property bits of a style.
enum GridStyleProperty : uint32_t
{
    STYLE_ALIGNMENT = 0x2,
    STYLE_KIND = 0x4,
    STYLE_INT_8 = 0x8,
    STYLE_NOTE = 0x10,
    STYLE_BACKCOLOR = 0x20,
    STYLE_TEXTCOLOR = 0x40,
    STYLE_READONLY = 0x80,
    STYLE_INT_100 = 0x100,
    STYLE_BORDER = 0x200,
    STYLE_FONT = 0x400,
    STYLE_BORDERSTYLE = 0x800,
    STYLE_ENABLED = 0x1000,
    STYLE_DISPLAYTEXT = 0x2000,
    STYLE_OPTION_4000 = 0x4000,
    STYLE_OPTION_8000 = 0x8000,
    STYLE_LABEL = 0x10000,
    STYLE_INT_20000 = 0x20000,
    STYLE_VALUE = 0x40000,
    STYLE_BITMAP = 0x80000,
};

// The value types of a style.
enum GridStyleValueType
{
    STYLE_VALUE_INT = 3,
    STYLE_VALUE_DOUBLE = 5,
    STYLE_VALUE_TEXT = 8,
    STYLE_VALUE_BITMAP = 65,
};

// How a text read as a number looked: the flags of its parts.
enum GridNumberParse
{
    NUMBER_SIGN = 0x1,
    NUMBER_DIGITS = 0x2,
    NUMBER_POINT = 0x4,
    NUMBER_EXPONENT = 0x8,
    NUMBER_DECIMALS = 0x10,
};

// The cell kind that is read-only by nature.
const int GRID_STYLE_READONLY_KIND = 52513;

// The colour of a system colour index (1 to 39). The default answers the
// classic scheme's colours; a Windows caller may install GetSysColor.
using GridSystemColorFunction = uint32_t (*)(int index);
void SetGridSystemColorFunction(GridSystemColorFunction function);
uint32_t GridSystemColor(int index);

class CGridCellStyle
{
public:
    CGridCellStyle();

    // ---- the value ----
    // A number, a "#BMP(id" bitmap or a text, as the text reads.
    CGridCellStyle SetValue(const char* text);
    CGridCellStyle SetIntValue(int value);
    CGridCellStyle SetDoubleValue(double value);
    int GetValueType() const { return m_valueType; }
    int GetIntValue() const { return m_intValue; }
    double GetDoubleValue() const { return m_doubleValue; }
    const CString& GetTextValue() const { return m_textValue; }
    const CString& GetDisplayText() const { return m_displayText; }
    uint32_t GetNumberFormat() const { return m_numberFormat; }

    // Classifies a trimmed text: 0 when it is no number, else its
    // GridNumberParse flags; the decimals it has go to *decimals.
    static int ParseNumber(const char* text, int* decimals);

    // ---- properties ----
    CGridCellStyle SetNote(const char* text);
    CGridCellStyle SetFont(const CGridFontStyle& font);
    // Alignment argument bits (1 centre, 2 right, 4 vertical centre, 8 and
    // 16 bottom, 32 vertical centre) are added as the cell's alignment bits.
    CGridCellStyle SetAlignment(int bits);
    // 1 to 39: a system colour index; anything else the colour itself.
    CGridCellStyle SetBackColor(uint32_t color);
    CGridCellStyle SetTextColor(uint32_t color);
    // Side 0 left, 1 right, 2 top, 3 bottom, -1 all four.
    CGridCellStyle SetBorder(int side, const CGridBorderStyle& border);
    CGridCellStyle SetOption(GridStyleProperty option, bool on);
    // The int properties STYLE_KIND, STYLE_INT_8, STYLE_INT_100, STYLE_INT_20000.
    CGridCellStyle SetIntProperty(GridStyleProperty property, int value);
    // With switchColor the background follows: the face colour while
    // read-only (or disabled), the window colour otherwise.
    CGridCellStyle SetReadOnly(bool on, bool switchColor);
    CGridCellStyle SetEnabled(bool on, bool switchColor);
    CGridCellStyle SetLabel(const char* text);

    int GetAlignment() const { return m_alignment; }
    const CString& GetNote() const { return m_note; }
    uint32_t GetBackColor() const { return m_backColor; }
    uint32_t GetTextColor() const { return m_textColor; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    bool IsEnabled() const { return m_enabled != 0; }
    int GetBorderFlags() const { return m_borderFlags; }
    const CGridBorderStyle& GetBorderStyle() const { return m_borderStyle; }
    const CGridFontStyle& GetFont() const { return m_font; }
    int GetIntProperty(GridStyleProperty property) const;
    bool GetOption(GridStyleProperty option) const;
    const CString& GetLabel() const { return m_label; }
    const CGridRange& GetRange() const { return m_range; }
    void SetRange(const CGridRange& range) { m_range = range; }

    uint32_t GetMask() const { return m_mask; }
    bool Has(uint32_t bits) const { return (m_mask & bits) != 0; }

    // 0 copies what the source has set, 1 only what is not yet set here,
    // 2 everything, 3 clears here the properties the source has set.
    void Merge(const CGridCellStyle& source, int mode);

private:
    void BuildDisplayText();
    void CopyProperty(const CGridCellStyle& source, uint32_t bit);
    void ClearProperty(uint32_t bit);

    int m_valueType = STYLE_VALUE_TEXT;
    int m_intValue = 0;
    CString m_textValue;
    double m_doubleValue = 0;
    CString m_displayText;
    CGridRange m_range;
    uint32_t m_mask = 0;
    int m_alignment = 0;
    int m_kind = 0;
    int m_int8 = 0;
    CString m_note;
    uint32_t m_backColor;
    uint32_t m_textColor = 0;
    int m_readOnly = 0;
    int m_int100 = 0;
    int m_borderFlags = 0;
    CGridFontStyle m_font;
    CGridBorderStyle m_borderStyle;
    int m_enabled = 1;
    uint32_t m_numberFormat = 0;
    int m_int20000 = 0;
    CString m_label;
};
