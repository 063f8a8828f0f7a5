// One cell of an in-memory worksheet: empty, an int, a double, an 8-bit
// (Windows-1250) text or a UTF-16 text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <ostream>
#include <string>
#include <vector>

class CXlsCell
{
public:
    enum
    {
        kindEmpty = 0,
        kindInt = 1,
        kindDouble = 2,
        kindText = 3,
        kindWideText = 4,
    };
    // A spreadsheet cell holds at most this many characters; longer texts are cut.
    enum
    {
        kMaxTextLength = 32767
    };

    CXlsCell();
    // A copy owns its text; a move takes the text as it is held.
    CXlsCell(const CXlsCell& other);
    CXlsCell(CXlsCell&& other) noexcept;
    CXlsCell& operator=(const CXlsCell& other);
    CXlsCell& operator=(CXlsCell&& other) noexcept;
    ~CXlsCell();

    int ValueKind() const { return m_kind; }

    void SetInt(int value);
    void SetDouble(double value);
    void SetDouble(uint64_t bits); // the raw IEEE 754 pattern
    // An empty or null text empties the cell.
    void SetText(const char* text);
    void SetWideText(const char16_t* text);
#if WCHAR_MAX == 0xFFFF
    // Where wchar_t is UTF-16 (Windows) the platform's wide strings are taken as they are.
    void SetWideText(const wchar_t* text)
    {
        SetWideText(reinterpret_cast<const char16_t*>(text));
    }
#endif
    void Clear();

    // An int, or a double cut toward zero (false when it has no int form).
    bool GetInt(int& value) const;
    int GetInt() const;
    bool GetDouble(double& value) const;
    double GetDouble() const;
    // Copy the text of a kind 3 (kind 4) cell with its terminator; false for
    // another kind or when the destination holds fewer than TextLength() + 1.
    bool GetText(char* destination, size_t capacity) const;
    bool GetText(std::string& text) const;
    bool GetWideText(char16_t* destination, size_t capacity) const;
    bool GetWideText(std::u16string& text) const;
    const char* TextPointer() const;
    const char16_t* WideTextPointer() const;
    int TextLength() const;

    // Ints, doubles (15 significant digits) and 8-bit text; nothing for the rest.
    void WriteToStream(std::ostream& stream) const;

private:
    friend class CXlsWorksheet;

    // A loaded sheet's cells point into the workbook's block of loaded texts instead of
    // holding a copy each; false when the text is too long to be held as it stands.
    bool ShareLoadedText(const char* text);
    bool ShareLoadedText(const char16_t* text);
    // A loaded text whose block moved: the same place in the new block.
    void MoveLoadedText(const char* oldBlock, const char* newBlock, const char16_t* oldWideBlock,
                        const char16_t* newWideBlock);
    void ReleaseText();
    void CopyValueBytes(const CXlsCell& other);
    void TakeText(const void* text, size_t length, uint8_t kind, bool owned);

    // Sixteen bytes a cell: a sheet of many cells costs little more than its texts.
    uint8_t m_kind;
    bool m_ownsText;       // the text is the cell's own block, not a loaded one
    uint16_t m_textLength; // characters, terminator not counted
    union {
        int m_intValue;
        double m_doubleValue;
        const char* m_text;         // terminated
        const char16_t* m_wideText; // terminated
    };
};
