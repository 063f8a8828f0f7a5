// A BIFF8 string with a 16-bit character count: the shared strings and the
// names of user styles. Rich-text runs and phonetic blocks are skipped when
// read and never written; only their count and size are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CBiffLongString
{
public:
    enum
    {
        kMaxCharacters = 65535
    };

    CBiffLongString();

    // The setters keep at most 65535 characters: the count is 16-bit.
    void SetNarrowText(const char* text);
    void SetNarrowText(const char* text, size_t length);
    void SetWideText(const char16_t* text);
    void SetWideText(const char16_t* text, size_t length);

    bool IsWide() const { return m_flags != 0xFF && (m_flags & 0x01) != 0; }
    const std::vector<char>& NarrowCharacters() const { return m_narrow; }
    const std::vector<char16_t>& WideCharacters() const { return m_wide; }
    int CharacterCount() const;

    // Whether the byte form holds UTF-16: a text with a character beyond
    // Latin-1 (BIFF8's 8-bit form is Latin-1, our 8-bit texts are Windows-1250).
    // Every other text is written one byte a character.
    bool IsWrittenWide() const;
    int CharacterBytes() const;
    int ComputeSize() const;
    int WriteToBuffer(uint8_t* p);

    // Reads one whole string; -1 when it runs past `available`.
    int ReadFromBuffer(const uint8_t* p, size_t available);
    // Reads the header of a string (count, flags, run count, phonetic size)
    // without its characters; answers the header bytes or -1.
    int ReadHeader(const uint8_t* p, size_t available, size_t& characterCount);
    // Appends one piece: a flag byte and `count` characters of the width it
    // names. Answers the bytes consumed or -1 when they run past `available`.
    int AppendCharacters(const uint8_t* q, size_t available, size_t count);
    // The same for characters whose width is known from elsewhere (the first
    // piece of a string follows its header, not a flag byte of its own).
    int AppendPiece(bool pieceWide, const uint8_t* chars, size_t available, size_t count);
    // Bytes of rich-text runs and phonetic block after the characters.
    size_t TrailingBytes() const;

    uint8_t m_flags; // 0xFF until set or read
    int16_t m_runCount;
    int32_t m_phoneticSize;

private:
    void WidenNarrow();

    std::vector<char16_t> m_wide;
    std::vector<char> m_narrow;
    bool m_narrowBeyondAscii;
    bool m_beyondLatin1; // some character needs the UTF-16 form
};
