// Lengths of texts cut to what a BIFF8 field can hold.
#pragma once

#include <cstddef>

// The length of a zero-terminated text, at most `limit` characters.
inline size_t CutNarrowLength(const char* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != '\0')
        ++n;
    return n;
}

// As above for UTF-16; a cut never separates the two halves of a surrogate pair.
inline size_t CutWideLength(const char16_t* text, size_t limit)
{
    size_t n = 0;
    while (n < limit && text[n] != u'\0')
        ++n;
    if (n == limit && n > 0 && text[n] != u'\0' && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
        --n;
    return n;
}
