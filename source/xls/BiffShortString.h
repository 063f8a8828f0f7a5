// A BIFF8 string with an 8-bit character count: font and sheet names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class CBiffShortString
{
public:
    enum
    {
        kMaxCharacters = 255
    };

    CBiffShortString();

    // Both setters keep at most 255 characters: the count is one byte.
    void SetNarrowText(const char* text);
    void SetWideText(const char16_t* text);
    void Release();

    // 0: the 8-bit text is the string; 1: the UTF-16 text is.
    uint8_t Flag() const { return m_flag; }
    // The text of that width, or null when the string is of the other width.
    const char* NarrowText() const;
    const char16_t* WideText() const;

    int CharacterCount() const;
    int ComputeSize() const;
    // Answers the bytes read, or -1 when the string runs past `available`.
    int ReadFromBuffer(const uint8_t* p, size_t available);
    int WriteToBuffer(uint8_t* p) const;

private:
    // An 8-bit text beyond ASCII is written as UTF-16 (BIFF8's 8-bit form is Latin-1).
    bool WritesWide() const;

    std::u16string m_wide;
    std::string m_narrow;
    uint8_t m_flag;
};
