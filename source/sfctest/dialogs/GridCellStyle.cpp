// The grid style values: reading a text as a number, bitmap or text,
// building its display text, colours, alignment and border flags, merging.
#include "GridCellStyle.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// The classic scheme's system colours, 0x00BBGGRR by index.
const uint32_t kClassicColors[] = {
    0xC0C0C0, 0x808000, 0x800000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000, 0xFFFFFF, 0xC0C0C0,
    0xC0C0C0, 0x808080, 0x800000, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080, 0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000,
    0xDFDFDF, 0x000000, 0xE1FFFF, 0x000000, 0xFF0000, 0xF0CAA6, 0xC0C0C0, 0x800000, 0xC0C0C0,
};
// Indexes into the colour table: the window colour is the default back colour, and the button face
// colour marks read-only or disabled cells.
const int kColorWindow = 5;
const int kColorBtnFace = 15;

// When set, the function answers every system colour query in place of the built-in table.
GridSystemColorFunction g_systemColor = nullptr;

// The widest the shown decimals go: more would only print noise.
const int kMaxShownDecimals = 20;

// A value from 1 to 39 is taken as a system colour index and replaced by that colour; 0 and
// anything above 39 are kept as colours.
uint32_t ResolveColor(uint32_t color)
{
    return color >= 1 && color <= 39 ? GridSystemColor(static_cast<int>(color)) : color;
}

bool IsLetter(char c)
{
    // The cast keeps bytes above 127 from reaching isalpha as negative values.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

CString Trimmed(const char* text)
{
    CString trimmed(text ? text : "");
    trimmed.Trim(" \t\r\n");
    return trimmed;
}

// Border flags of one side for a width of 1 to 3 pixels.
int SideFlags(int side, int width)
{
    // Each side's 1-pixel flag is shifted 4 bits per extra pixel of width: side 1 at width 2 gives
    // 0x4 << 4 = 0x40, and all sides at width 3 give 0x100 | 0x400 | 0x200 | 0x800 = 0xF00.
    static const int first[4] = {0x1, 0x4, 0x2, 0x8};
    if (side < 0 || side > 3)
        return 0;
    return first[side] << (4 * (width - 1));
}

// The properties mode 3 clears: every property but the value's.
const uint32_t kClearableProperties[] = {
    STYLE_ALIGNMENT,   STYLE_KIND,        STYLE_INT_8,  STYLE_NOTE,      STYLE_BACKCOLOR,   STYLE_TEXTCOLOR,
    STYLE_READONLY,    STYLE_INT_100,     STYLE_BORDER, STYLE_FONT,      STYLE_BORDERSTYLE, STYLE_ENABLED,
    STYLE_OPTION_4000, STYLE_OPTION_8000, STYLE_LABEL,  STYLE_INT_20000,
};
} // namespace

void SetGridSystemColorFunction(GridSystemColorFunction function)
{
    g_systemColor = function;
}

uint32_t GridSystemColor(int index)
{
    if (g_systemColor)
        return g_systemColor(index);
    const int count = static_cast<int>(sizeof kClassicColors / sizeof kClassicColors[0]);
    // Without a function, an index outside the table gives 0.
    return index >= 0 && index < count ? kClassicColors[index] : 0;
}

// ------------------------------------------------------------------ font --

CGridFontStyle::CGridFontStyle()
{
    // Every byte, padding included, so that equal fonts compare equal.
    std::memset(static_cast<void*>(this), 0, sizeof *this);
}

CGridFontStyle CGridFontStyle::SetFaceName(const char* name)
{
    // A null name falls back to a fixed face, and the copy is cut to leave the last byte 0.
    const char* face = name ? name : "MS Sans Serif";
    std::memset(m_faceName, 0, sizeof m_faceName);
    std::strncpy(m_faceName, face, sizeof m_faceName - 1);
    m_faceNameSet = 1;
    return *this;
}

CGridFontStyle CGridFontStyle::SetSize(int size)
{
    m_size = size;
    m_sizeSet = 1;
    return *this;
}

CGridFontStyle CGridFontStyle::SetWeight(int weight)
{
    m_weight = weight;
    m_weightSet = 1;
    return *this;
}

CGridFontStyle CGridFontStyle::SetLogFont(const GridLogFont& font)
{
    m_logFont = font;
    m_logFontSet = 1;
    return *this;
}

bool CGridFontStyle::operator==(const CGridFontStyle& other) const
{
    return std::memcmp(this, &other, sizeof *this) == 0;
}

// ----------------------------------------------------------------- style --

CGridCellStyle::CGridCellStyle() : m_backColor(GridSystemColor(kColorWindow))
{
}

// A number is an optional sign and digits, optionally followed by a point with decimals and an
// exponent; an exponent is read only after a point, so "1e5" returns 0. Empty text, or text
// starting with a letter, is no number. The flags say which parts were seen, and *decimals gets
// the count after the point only when the text is accepted.
int CGridCellStyle::ParseNumber(const char* text, int* decimals)
{
    const CString trimmed = Trimmed(text);
    const char* p = trimmed.GetString();
    if (decimals)
        *decimals = 0;
    if (*p == '\0' || IsLetter(*p))
        return 0;
    int flags = 0;
    if (*p == '+' || *p == '-')
    {
        flags |= NUMBER_SIGN;
        ++p;
    }
    while (IsDigit(*p))
    {
        flags |= NUMBER_DIGITS;
        ++p;
    }
    // Sign and digits alone end here: "-42" gives NUMBER_SIGN | NUMBER_DIGITS, and "-" alone gives
    // NUMBER_SIGN only, which SetValue treats as text.
    if (*p == '\0')
        return flags;
    // After the whole part only a point may follow.
    if (*p != '.')
        return 0;
    flags |= NUMBER_POINT;
    ++p;
    int count = 0;
    while (IsDigit(*p))
    {
        flags |= NUMBER_DECIMALS;
        ++count;
        ++p;
    }
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        if (*p == '+' || *p == '-')
            ++p;
        if (!IsDigit(*p))
            return 0;
        flags |= NUMBER_EXPONENT;
        while (IsDigit(*p))
            ++p;
    }
    // Only a letter right after the number refuses it.
    if (IsLetter(*p))
        return 0;
    if (decimals)
        *decimals = count;
    return flags;
}

CGridCellStyle CGridCellStyle::SetValue(const char* text)
{
    const CString trimmed = Trimmed(text);
    int decimals = 0;
    const int flags = ParseNumber(trimmed.GetString(), &decimals);
    // A former bitmap flag is dropped first; only the bitmap branch sets it again.
    m_mask &= ~static_cast<uint32_t>(STYLE_BITMAP);
    if (flags & NUMBER_POINT)
    {
        // strtod reads into the double itself, whatever the text's length.
        m_valueType = STYLE_VALUE_DOUBLE;
        m_doubleValue = std::strtod(trimmed.GetString(), nullptr);
        // The high word holds the parse flags and the low word the decimals shown: "3.125" keeps
        // 3, while "5." has none and gets 2, showing "5.00".
        m_numberFormat = (static_cast<uint32_t>(flags) << 16) | static_cast<uint32_t>(decimals > 0 ? decimals : 2);
    }
    else if (flags & NUMBER_DIGITS)
    {
        errno = 0;
        const long long value = std::strtoll(trimmed.GetString(), nullptr, 10);
        // strtoll sets ERANGE past a long long, and the int range check follows, so "12345678901"
        // becomes a double with low word 0. BuildDisplayText then shows it as "12345678901.00".
        if (errno == 0 && value >= INT_MIN && value <= INT_MAX)
        {
            m_valueType = STYLE_VALUE_INT;
            m_intValue = static_cast<int>(value);
        }
        else
        {
            // Beyond an int: kept whole as a double rather than cut.
            m_valueType = STYLE_VALUE_DOUBLE;
            m_doubleValue = std::strtod(trimmed.GetString(), nullptr);
            m_numberFormat = static_cast<uint32_t>(flags) << 16;
        }
    }
    else if (trimmed.GetLength() >= 5 && trimmed.Left(5).CompareNoCase("#BMP(") == 0)
    {
        // The bitmap id is read after "#BMP(" and clamped into an int, and the cell gets alignment
        // bits 4 and 32.
        const long id = std::strtol(trimmed.GetString() + 5, nullptr, 10);
        m_valueType = STYLE_VALUE_BITMAP;
        m_intValue = static_cast<int>(id < INT_MIN ? INT_MIN : id > INT_MAX ? INT_MAX : id);
        m_mask |= STYLE_BITMAP;
        SetAlignment(4 | 32);
    }
    else
    {
        m_valueType = STYLE_VALUE_TEXT;
        // Plain text keeps the untrimmed original.
        m_textValue = text ? text : "";
    }
    m_mask |= STYLE_VALUE;
    // SetValue, SetIntValue and SetDoubleValue all rebuild the display text and set its bit, so
    // the value and its display text stay in step.
    BuildDisplayText();
    return *this;
}

CGridCellStyle CGridCellStyle::SetIntValue(int value)
{
    m_valueType = STYLE_VALUE_INT;
    m_intValue = value;
    m_mask |= STYLE_VALUE;
    BuildDisplayText();
    return *this;
}

CGridCellStyle CGridCellStyle::SetDoubleValue(double value)
{
    m_valueType = STYLE_VALUE_DOUBLE;
    // m_numberFormat is left as it was, so the decimals come from an earlier value, or fall to 2
    // when its low word is 0.
    m_doubleValue = value;
    m_mask |= STYLE_VALUE;
    BuildDisplayText();
    return *this;
}

void CGridCellStyle::BuildDisplayText()
{
    char buffer[64];
    switch (m_valueType)
    {
    case STYLE_VALUE_INT:
        std::snprintf(buffer, sizeof buffer, "%d", m_intValue);
        m_displayText = buffer;
        break;
    case STYLE_VALUE_DOUBLE: {
        // Decimals come from the low word: 0 means 2, and anything over 20 is cut to 20.
        int decimals = static_cast<int>(m_numberFormat & 0xFFFF);
        if (decimals == 0)
            decimals = 2;
        if (decimals > kMaxShownDecimals)
            decimals = kMaxShownDecimals;
        char format[16];
        // Builds a format such as "%0.3f" for 3 decimals.
        std::snprintf(format, sizeof format, "%%0.%df", decimals);
        // A huge number needs far more than the buffer: size it first.
        const int length = std::snprintf(nullptr, 0, format, m_doubleValue);
        // The sizing pass returns the length without the terminator, so one more byte is allocated
        // for snprintf and trimmed off again.
        std::string text(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
        std::snprintf(&text[0], text.size(), format, m_doubleValue);
        text.resize(static_cast<size_t>(length > 0 ? length : 0));
        m_displayText = text.c_str();
        break;
    }
    case STYLE_VALUE_TEXT:
        m_displayText = m_textValue;
        break;
    default:
        m_displayText.Empty();
        break;
    }
    m_mask |= STYLE_DISPLAYTEXT;
}

CGridCellStyle CGridCellStyle::SetNote(const char* text)
{
    m_note = text ? text : "";
    // The note always ends with a newline: an empty note becomes "\n" and "abc" becomes "abc\n".
    if (m_note.IsEmpty() || m_note[m_note.GetLength() - 1] != '\n')
        m_note += "\n";
    m_mask |= STYLE_NOTE;
    return *this;
}

CGridCellStyle CGridCellStyle::SetFont(const CGridFontStyle& font)
{
    m_font = font;
    m_mask |= STYLE_FONT;
    return *this;
}

// Input bits map onto stored bits: 1 sets 4, 2 sets 2, 4 sets 32 and 4, 8 or 16 set 16, and 32
// sets 32. Bits are only added, never cleared, so earlier alignment stays.
CGridCellStyle CGridCellStyle::SetAlignment(int bits)
{
    if (bits & 1)
        m_alignment |= 4;
    if (bits & 2)
        m_alignment |= 2;
    if (bits & 4)
        m_alignment |= 32 | 4;
    if (bits & (8 | 16))
        m_alignment |= 16;
    if (bits & 32)
        m_alignment |= 32;
    m_mask |= STYLE_ALIGNMENT;
    return *this;
}

CGridCellStyle CGridCellStyle::SetBackColor(uint32_t color)
{
    m_backColor = ResolveColor(color);
    m_mask |= STYLE_BACKCOLOR;
    return *this;
}

CGridCellStyle CGridCellStyle::SetTextColor(uint32_t color)
{
    m_textColor = ResolveColor(color);
    m_mask |= STYLE_TEXTCOLOR;
    return *this;
}

CGridCellStyle CGridCellStyle::SetBorder(int side, const CGridBorderStyle& border)
{
    // The width is clamped to 1 to 3, and side -1 means all four sides. The flags are added to
    // those already set, while the single border style replaces the previous one for every side.
    const int width = border.width < 1 ? 1 : border.width > 3 ? 3 : border.width;
    int flags = 0;
    if (side == -1)
        for (int s = 0; s < 4; ++s)
            flags |= SideFlags(s, width);
    else
        flags = SideFlags(side, width);
    m_borderFlags |= flags;
    m_borderStyle = border;
    m_mask |= STYLE_BORDER | STYLE_BORDERSTYLE;
    return *this;
}

CGridCellStyle CGridCellStyle::SetOption(GridStyleProperty option, bool on)
{
    // Only the two on/off options are stored as mask bits alone; any other property leaves the
    // style unchanged.
    if (option != STYLE_OPTION_4000 && option != STYLE_OPTION_8000)
        return *this;
    if (on)
        m_mask |= option;
    else
        m_mask &= ~static_cast<uint32_t>(option);
    return *this;
}

bool CGridCellStyle::GetOption(GridStyleProperty option) const
{
    return (option == STYLE_OPTION_4000 || option == STYLE_OPTION_8000) && Has(option);
}

CGridCellStyle CGridCellStyle::SetIntProperty(GridStyleProperty property, int value)
{
    switch (property)
    {
    case STYLE_KIND:
        m_kind = value;
        // This kind of cell is read-only by nature.
        if (value == GRID_STYLE_READONLY_KIND)
        {
            m_readOnly = 1;
            m_mask |= STYLE_READONLY;
        }
        break;
    case STYLE_INT_8:
        m_int8 = value;
        break;
    case STYLE_INT_100:
        m_int100 = value;
        break;
    case STYLE_INT_20000:
        m_int20000 = value;
        break;
    // An unknown property is ignored, and its mask bit is left alone.
    default:
        return *this;
    }
    m_mask |= property;
    return *this;
}

int CGridCellStyle::GetIntProperty(GridStyleProperty property) const
{
    switch (property)
    {
    case STYLE_KIND:
        return m_kind;
    case STYLE_INT_8:
        return m_int8;
    case STYLE_INT_100:
        return m_int100;
    case STYLE_INT_20000:
        return m_int20000;
    default:
        return 0;
    }
}

CGridCellStyle CGridCellStyle::SetReadOnly(bool on, bool switchColor)
{
    m_readOnly = on ? 1 : 0;
    m_mask |= STYLE_READONLY;
    // With switchColor, read-only cells take the button face colour and writable ones the window
    // colour; SetEnabled below maps disabled and enabled the same way round.
    if (switchColor)
        SetBackColor(GridSystemColor(on ? kColorBtnFace : kColorWindow));
    return *this;
}

CGridCellStyle CGridCellStyle::SetEnabled(bool on, bool switchColor)
{
    m_enabled = on ? 1 : 0;
    m_mask |= STYLE_ENABLED;
    if (switchColor)
        SetBackColor(GridSystemColor(on ? kColorWindow : kColorBtnFace));
    return *this;
}

CGridCellStyle CGridCellStyle::SetLabel(const char* text)
{
    m_label = text ? text : "";
    m_mask |= STYLE_LABEL;
    return *this;
}

// ----------------------------------------------------------------- merge --

void CGridCellStyle::CopyProperty(const CGridCellStyle& source, uint32_t bit)
{
    // Copies the fields behind one mask bit and then sets the bit. STYLE_BORDER carries the style
    // along with the flags, and STYLE_BITMAP takes the value type and id but not the text or
    // double.
    switch (bit)
    {
    case STYLE_VALUE:
        m_valueType = source.m_valueType;
        m_intValue = source.m_intValue;
        m_textValue = source.m_textValue;
        m_doubleValue = source.m_doubleValue;
        m_numberFormat = source.m_numberFormat;
        break;
    case STYLE_BITMAP:
        m_valueType = source.m_valueType;
        m_intValue = source.m_intValue;
        break;
    case STYLE_DISPLAYTEXT:
        m_displayText = source.m_displayText;
        break;
    case STYLE_ALIGNMENT:
        m_alignment = source.m_alignment;
        break;
    case STYLE_KIND:
        m_kind = source.m_kind;
        break;
    case STYLE_INT_8:
        m_int8 = source.m_int8;
        break;
    case STYLE_NOTE:
        m_note = source.m_note;
        break;
    case STYLE_BACKCOLOR:
        m_backColor = source.m_backColor;
        break;
    case STYLE_TEXTCOLOR:
        m_textColor = source.m_textColor;
        break;
    case STYLE_READONLY:
        m_readOnly = source.m_readOnly;
        break;
    case STYLE_INT_100:
        m_int100 = source.m_int100;
        break;
    case STYLE_BORDER:
        m_borderFlags = source.m_borderFlags;
        m_borderStyle = source.m_borderStyle;
        break;
    case STYLE_BORDERSTYLE:
        m_borderStyle = source.m_borderStyle;
        break;
    case STYLE_FONT:
        m_font = source.m_font;
        break;
    case STYLE_ENABLED:
        m_enabled = source.m_enabled;
        break;
    case STYLE_LABEL:
        m_label = source.m_label;
        break;
    case STYLE_INT_20000:
        m_int20000 = source.m_int20000;
        break;
    default:
        break; // the on/off options are their bits alone
    }
    m_mask |= bit;
}

void CGridCellStyle::ClearProperty(uint32_t bit)
{
    // Clearing copies the default-constructed value, whose back colour is the window colour as
    // GridSystemColor gives it now, and then drops the bit.
    const CGridCellStyle defaults;
    CopyProperty(defaults, bit);
    m_mask &= ~bit;
}

// Mode 0 copies every property the source has, mode 1 only those this style lacks, and mode 2
// replaces the whole style. Mode 3 clears each clearable property the source has, and other modes
// do nothing.
void CGridCellStyle::Merge(const CGridCellStyle& source, int mode)
{
    switch (mode)
    {
    case 0:
    case 1:
        // The bit != 0 test stops the loop if the shift runs past the top bit; bits above
        // STYLE_BITMAP are not merged by modes 0 and 1.
        for (uint32_t bit = 1; bit != 0 && bit <= STYLE_BITMAP; bit <<= 1)
            if ((source.m_mask & bit) && (mode == 0 || !(m_mask & bit)))
                CopyProperty(source, bit);
        break;
    case 2:
        *this = source;
        break;
    case 3:
        for (uint32_t bit : kClearableProperties)
            if (source.m_mask & bit)
                ClearProperty(bit);
        break;
    default:
        break;
    }
}
