/*
 * Parses a markup document held in one string into an index of element entries (m_aPos), each
 * holding the offsets of its start and end tags plus parent, first-child and next-sibling links,
 * with entry 0 standing for the document itself. SetDocument runs the recursive ParseElement,
 * which reads tags through NextToken and skips other nodes through ParseNode. Navigation moves the
 * cursor indices m_iPosParent, m_iPos and m_iPosChild along those links. Building calls open room
 * in the text with OpenText, write into it, close it with CloseText and then shift the offsets of
 * the entries that follow, so the index and the string stay in step.
 */
#include "Markup.h"

#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>

namespace
{
bool IsWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Characters that end a token (and are a token by themselves).
bool IsTokenDelimiter(char c)
{
    // Each delimiter is a one-character token of its own in NextToken, so "/>" comes out as "/"
    // and then ">".
    return IsWhitespace(c) || c == '<' || c == '>' || c == '=' || c == '\\' || c == '/' || c == '?' || c == '!';
}

// Bytes of Windows-1250 above 0x7F that stand for no letter: unassigned ones,
// punctuation and symbols. XML names may hold every other one of them.
constexpr char kNonNameBytes1250[] = "\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8B\x90\x91\x92\x93\x94\x95\x96\x97\x98\x9B"
                                     "\xA0\xA4\xA6\xA7\xA8\xA9\xAB\xAC\xAD\xAE\xB0\xB1\xB4\xB5\xB6\xB8\xBB\xD7\xF7";

// Name classes of every byte: 1 may start a name, 2 may only follow it.
struct NameClasses
{
    // Zero-initialised, so any byte left unset by MakeNameClasses has class 0 and may not appear
    // in a name at all.
    unsigned char aClass[256] = {};
};

// Runs at compile time, and later assignments override earlier ones. Letters and "_" may start a
// name. Digits, "-" and "." may only follow. Every byte from 0x80 up may start a name unless
// kNonNameBytes1250 lists it. Because of the overrides, the order of these steps matters.
constexpr NameClasses MakeNameClasses()
{
    NameClasses classes;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes.aClass[c] = classes.aClass[c + 'a' - 'A'] = 1;
    classes.aClass[static_cast<unsigned char>('_')] = 1; // no ':': readers take it for a namespace prefix
    for (int c = '0'; c <= '9'; ++c)
        classes.aClass[c] = 2;
    classes.aClass[static_cast<unsigned char>('-')] = classes.aClass[static_cast<unsigned char>('.')] = 2;
    for (int c = 0x80; c <= 0xFF; ++c)
        classes.aClass[c] = 1;
    // The bound stops before the literal's terminating NUL, which is not one of the listed bytes.
    for (size_t i = 0; i + 1 < sizeof kNonNameBytes1250; ++i)
        classes.aClass[static_cast<unsigned char>(kNonNameBytes1250[i])] = 0;
    // Set after the high-byte loop so that it overrides the start class that loop gave it.
    classes.aClass[0xB7] = 2; // the middle dot
    return classes;
}

// Constant-initialised because MakeNameClasses is constexpr, so no code reads the table before it
// is filled.
constexpr NameClasses kNameClasses = MakeNameClasses();

bool IsNameStartChar(unsigned char c)
{
    return kNameClasses.aClass[c] == 1;
}

bool IsNameChar(unsigned char c)
{
    return kNameClasses.aClass[c] != 0;
}

// Element and attribute names are written unquoted, so only XML names without
// a colon will do: anything else breaks the markup or leaves a file that
// readers refuse.
bool IsValidName(const char* szName)
{
    // A null pointer fails here, and so does an empty name, because its NUL has class 0. Example:
    // "a-1" passes, "1a" fails at its first byte and "a:b" fails at the colon.
    if (!szName || !IsNameStartChar(static_cast<unsigned char>(*szName)))
        return false;
    for (const char* p = szName + 1; *p; ++p)
    {
        if (!IsNameChar(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

// Bytes that Windows-1250 leaves unassigned; XML readers reject them.
bool IsUnassigned1250(unsigned char c)
{
    return c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98;
}

// Per byte: 1 when an element's text cannot carry it as it is, 2 when an
// attribute's cannot (the quotes), 3 for both.
struct EscapeTable
{
    // Read against a mask of 1 for element text and 3 for attribute values. Attribute values
    // therefore escape everything element text does, plus the quotes.
    unsigned char flags[256] = {};
    EscapeTable()
    {
        for (int c = 0; c < 256; ++c)
        {
            const unsigned char u = static_cast<unsigned char>(c);
            // Tab, line feed and CR get flag 3 as well. For element text, EscapeOf hands tab and
            // line feed back unchanged, while CR always becomes a character reference.
            if (u < 0x20 || u == '<' || u == '&' || u == '>' || IsUnassigned1250(u))
                flags[c] = 3;
            else if (u == '\'' || u == '"')
                flags[c] = 2;
        }
    }
};
// Built during static initialisation; EscapedLength and WriteEscaped read it.
const EscapeTable kEscape;

// Moves n forward by up to nCount characters, never past the terminating NUL.
int SafeAdvance(const char* sz, int n, int nCount)
{
    // Example: on "<!--" with n = 0 and nCount = 9, it stops at 4 on the NUL, so a following
    // strstr starts inside the string.
    while (nCount-- > 0 && sz[n])
        ++n;
    return n;
}

// Offset of the first occurrence of szFind at or after n, -1 when none.
int FindString(const char* sz, int n, const char* szFind)
{
    // n must not lie past the terminating NUL. The answer counts from sz, not from n.
    const char* p = std::strstr(sz + n, szFind);
    return p ? static_cast<int>(p - sz) : -1;
}

// Offset of the ">" that ends a document type declaration whose body starts
// at n, -1 when none does. Brackets count only outside quoted literals,
// comments and processing instructions, which may hold any of "[", "]", ">".
int FindDocumentTypeEnd(const char* sz, int n)
{
    // nBrackets tracks the internal subset "[...]", where a ">" closes a markup declaration rather
    // than the document type. Example: in "<!DOCTYPE a [<!ELEMENT a ANY>]>", the ">" after ANY is
    // seen at depth 1 and passed over; the last ">" is seen at depth 0 and returned.
    int nBrackets = 0;
    for (; sz[n]; ++n)
    {
        const char c = sz[n];
        if (c == '"' || c == '\'')
        {
            const char* pClose = std::strchr(sz + n + 1, c);
            if (!pClose)
                return -1;
            // Lands on the closing quote; the loop's ++n then steps past it.
            n = static_cast<int>(pClose - sz);
        }
        else if (c == '<' && sz[n + 1] == '!' && sz[n + 2] == '-' && sz[n + 3] == '-')
        {
            const int nFound = FindString(sz, n + 4, "-->");
            if (nFound < 0)
                return -1;
            // nFound + 2 is the ">" of "-->", so the loop's increment resumes right after the
            // comment.
            n = nFound + 2;
        }
        else if (c == '<' && sz[n + 1] == '?')
        {
            const int nFound = FindString(sz, n + 2, "?>");
            if (nFound < 0)
                return -1;
            n = nFound + 1;
        }
        else if (c == '[')
            ++nBrackets;
        else if (c == ']' && nBrackets > 0)
            --nBrackets;
        else if (c == '>' && nBrackets == 0)
            return n;
    }
    return -1;
}

const char kCrLf[] = "\r\n";

// Copies n bytes to pOut and answers the byte after them.
inline char* Put(char* pOut, const char* p, size_t n)
{
    // Writes no terminator. Callers size the room beforehand, through OpenText.
    std::memcpy(pOut, p, n);
    return pOut + n;
}
} // namespace

bool CMarkup::Token::Match(const char* szName) const
{
    if (!szName)
        return false;
    const size_t nLength = static_cast<size_t>(nR - nL + 1);
    // The length test makes this an exact match, so "ab" does not match "abc". When nR < nL, the
    // first test fails before the length is used, so an empty token never matches.
    return nR >= nL && std::strlen(szName) == nLength && std::memcmp(szDoc + nL, szName, nLength) == 0;
}

CString CMarkup::Token::GetText() const
{
    // An empty quoted string ends with nR = nL - 1 and gives an empty CString.
    return nR >= nL ? CString(szDoc + nL, nR - nL + 1) : CString();
}

CMarkup::CMarkup(const char* szDoc)
{
    SetDocument(szDoc);
}

// Copying goes through operator=, which copies the cursors, the index and the document text.
CMarkup::CMarkup(const CMarkup& other)
{
    *this = other;
}

CMarkup& CMarkup::operator=(const CMarkup& other)
{
    if (this == &other)
        return *this;
    m_iPosParent = other.m_iPosParent;
    m_iPos = other.m_iPos;
    m_iPosChild = other.m_iPosChild;
    m_iPosFree = other.m_iPosFree;
    m_nNodeType = other.m_nNodeType;
    m_iPosBare = other.m_iPosBare;
    // After RemoveAll and Append, this index holds exactly the other index's entries, including
    // the spare slots at and above m_iPosFree.
    m_aPos.RemoveAll();
    m_aPos.Append(other.m_aPos);
    m_strDoc = other.m_strDoc;
    return *this;
}

// Only the cursors are reset. m_iPosFree and m_iPosBare, and so the index itself, are left alone.
void CMarkup::ResetNavigation()
{
    m_iPosParent = 0;
    m_iPos = 0;
    m_iPosChild = 0;
    m_nNodeType = 0;
}

void CMarkup::CheckIndex(int iPos) const
{
    // Valid indices run from 0 (the document) up to m_iPosFree - 1. Anything else throws rather
    // than reading an unallocated slot.
    if (iPos < 0 || iPos >= m_iPosFree)
        throw std::out_of_range("CMarkup element index");
}

// Answers true only when a root element parsed. An empty document answers false with m_strError
// left empty.
bool CMarkup::SetDocument(const char* szDoc)
{
    m_iPosFree = 1;
    m_iPosBare = 0;
    ResetNavigation();
    m_strError.Empty();
    m_strDoc = szDoc;
    // A sizing guess of one entry per 64 bytes plus 8; AllocatePosition grows the array when the
    // guess falls short. Example: a 1000-byte document starts with 23 entries.
    const int nEntries = m_strDoc.GetLength() / 64 + 8;
    if (m_aPos.GetSize() < nEntries)
        m_aPos.SetSize(nEntries);
    if (!m_strDoc.IsEmpty())
    {
        // Entry 0 is cleared first because ParseElement takes Pos(0).nEndL, here 0, as the place
        // to start searching.
        Pos(0) = ElemPos();
        // ParseElement answers the root's index, 0 when an end tag came first, and -1 after it has
        // set m_strError.
        const int iPosRoot = ParseElement(0, 0);
        if (iPosRoot > 0)
        {
            Pos(0).iElemChild = iPosRoot;
            return true;
        }
        // an end tag before any element
        if (iPosRoot == 0 && m_strError.IsEmpty())
            m_strError = "Element tag not found";
    }
    // Reached on an empty document or a parse failure. The index is cut back to entry 0, so
    // IsWellFormed answers false.
    Pos(0) = ElemPos();
    m_iPosFree = 1;
    ResetNavigation();
    return false;
}

void CMarkup::Reserve(int nDocLength, int nElements)
{
    try
    {
        if (nDocLength > m_strDoc.GetLength())
            m_strDoc.Preallocate(nDocLength);
        // the index holds entry 0 for the document besides the elements
        if (nElements > 0 && nElements < INT_MAX && m_aPos.GetSize() < nElements + 1)
            m_aPos.SetSize(nElements + 1);
    }
    catch (const std::bad_alloc&)
    {
        // only room asked for ahead: the document grows as it needs instead
    }
}

bool CMarkup::IsWellFormed() const
{
    // True while entry 0 has a child, which is the root that ParseElement or PlaceElement linked
    // there.
    return m_aPos.GetSize() > 0 && Pos(0).iElemChild != 0;
}

// ---------------------------------------------------------------------------
// Scanning

bool CMarkup::FindChar(const char* szDoc, int& nChar, char c)
{
    // Leaves nChar on the character found, or on the terminating NUL when it is absent.
    while (szDoc[nChar] && szDoc[nChar] != c)
        ++nChar;
    return szDoc[nChar] != '\0';
}

bool CMarkup::SkipWhitespace(const char* szDoc, int& nChar)
{
    while (IsWhitespace(szDoc[nChar]))
        ++nChar;
    return szDoc[nChar] != '\0';
}

// A token is a quoted string without its quotes, a single delimiter, or a run of non-delimiters.
// Example: from ` b="v">` the calls yield "b", "=", the string v and ">".
bool CMarkup::NextToken(Token& token)
{
    const char* sz = token.szDoc;
    int n = token.nNext;
    if (!SkipWhitespace(sz, n))
        return false;
    const char c = sz[n];
    if (c == '"' || c == '\'')
    {
        int nClose = n + 1;
        if (!FindChar(sz, nClose, c))
            return false; // an unterminated quote has no token
        token.bIsString = true;
        token.nL = n + 1;
        // An empty "" gives nR = nL - 1, which GetText turns into an empty string.
        token.nR = nClose - 1;
        token.nNext = nClose + 1;
        return true;
    }
    token.bIsString = false;
    token.nL = n;
    // A delimiter stays one character long; any other character extends the token up to the next
    // delimiter or the NUL.
    if (!IsTokenDelimiter(c))
        while (sz[n + 1] && !IsTokenDelimiter(sz[n + 1]))
            ++n;
    token.nR = n;
    token.nNext = n + 1;
    return true;
}

// Classifies the node that starts at token.nNext. For text, whitespace, processing instructions,
// CDATA, comments and document types, it sets nR to the node's last character and nNext just past
// it. For an element or end tag, it sets only nR and leaves nNext alone. It answers -1 when the
// node is too short or never ends.
int CMarkup::ParseNode(Token& token)
{
    const char* sz = token.szDoc;
    const int nStart = token.nNext;
    token.nL = nStart;
    int n = nStart;
    if (sz[n] != '<')
    {
        // outside a tag: text or whitespace up to the next "<"
        if (!SkipWhitespace(sz, n))
        {
            // At the end of the string: MNT_WHITESPACE if blanks were skipped, otherwise MNT_END.
            // Example: nStart already on the NUL gives nR = nStart - 1 and MNT_END.
            token.nR = n - 1;
            token.nNext = n;
            return n > nStart ? MNT_WHITESPACE : MNT_END;
        }
        int nKind = MNT_WHITESPACE;
        // A blank run that reaches a "<" stays whitespace. Anything else is text that runs up to
        // the next "<" or the end.
        if (sz[n] != '<')
        {
            nKind = MNT_TEXT;
            FindChar(sz, n, '<');
        }
        token.nR = n - 1;
        token.nNext = n;
        return nKind;
    }
    // Two characters after "<" must exist before sz[n + 2] is looked at. The short-circuit keeps
    // the read from going past the NUL.
    if (!sz[n + 1] || !sz[n + 2])
        return -1;
    int nEnd = -1; // offset of the node's last character
    int nKind = MNT_ELEMENT;
    if (sz[n + 1] == '?')
    {
        nKind = MNT_PROCESSING_INSTRUCTION;
        const int nFound = FindString(sz, n + 2, "?>");
        nEnd = nFound < 0 ? -1 : nFound + 1;
    }
    else if (sz[n + 1] == '!' && sz[n + 2] == '[')
    {
        nKind = MNT_CDATA_SECTION;
        // Skips the nine characters of "<![CDATA[" without passing the NUL. nFound + 2 is then the
        // ">" of "]]>".
        const int nFound = FindString(sz, SafeAdvance(sz, n, 9), "]]>");
        nEnd = nFound < 0 ? -1 : nFound + 2;
    }
    else if (sz[n + 1] == '!' && sz[n + 2] == '-')
    {
        nKind = MNT_COMMENT;
        // "<!-->" is not a whole comment: the search starts after "<!--"
        const int nFound = FindString(sz, SafeAdvance(sz, n, 4), "-->");
        nEnd = nFound < 0 ? -1 : nFound + 2;
    }
    else if (sz[n + 1] == '!')
    {
        nKind = MNT_DOCUMENT_TYPE;
        // Any other "<!" is read as a document type declaration whose body starts after "<!".
        nEnd = FindDocumentTypeEnd(sz, n + 2);
    }
    else
    {
        // an element or end tag: its parser goes on from the "<"
        token.nR = nStart;
        return sz[n + 1] == '/' ? MNT_END : MNT_ELEMENT;
    }
    if (nEnd < 0)
        return -1;
    token.nR = nEnd;
    token.nNext = nEnd + 1;
    return nKind;
}

// ---------------------------------------------------------------------------
// Parsing

int CMarkup::AllocatePosition(int iPosParent)
{
    // A full array grows by half. Example: 8 slots become 12. When half a size adds nothing (sizes
    // 0 and 1), it grows to m_iPosFree + 8.
    const int nSize = m_aPos.GetSize();
    if (m_iPosFree >= nSize)
    {
        const int nGrown = nSize + nSize / 2;
        m_aPos.SetSize(nGrown > m_iPosFree ? nGrown : m_iPosFree + 8);
    }
    const int iPos = m_iPosFree++;
    // The slot is cleared because it may still hold offsets from an earlier document or a released
    // entry.
    Pos(iPos) = ElemPos();
    Pos(iPos).iElemParent = iPosParent;
    return iPos;
}

// szError is a format string with one %s when szName is given. The -1 answer is passed up
// unchanged through every level of ParseElement.
int CMarkup::SetParseError(const char* szError, const char* szName)
{
    if (szName)
        m_strError.Format(szError, szName);
    else
        m_strError = szError;
    ReleasePosition();
    return -1;
}

// Allocates an entry, then searches for its start tag from the parent's nEndL. The parent's nEndL
// serves as the parent's scan cursor while its children are parsed. The method answers the new
// index, 0 when the next tag is the parent's end tag, and -1 on error.
int CMarkup::ParseElement(int iPosParent, int nDepth)
{
    const int iPos = AllocatePosition(iPosParent);
    Token token(m_strDoc);
    token.nNext = Pos(iPosParent).nEndL;

    // the start tag, skipping declarations, comments and the like on the way
    for (;;)
    {
        int nTag = token.nNext;
        if (!FindChar(token.szDoc, nTag, '<'))
            return SetParseError("Element tag not found", nullptr);
        // The parent's cursor follows the scan. If this "<" opens an end tag, the parent then
        // finds that end tag right here.
        Pos(iPosParent).nEndL = nTag;
        Pos(iPos).nStartL = nTag;
        token.nNext = nTag + 1;
        if (!NextToken(token))
            return SetParseError("Abrupt end within tag", nullptr);
        if (token.bIsString)
            return SetParseError("Tag starts with quote", nullptr);
        const char c = token.szDoc[token.nL];
        if (c == '?' || c == '!')
        {
            token.nNext = nTag;
            // Processing instructions, comments, CDATA and document types ahead of the element are
            // stepped over; ParseNode has already moved nNext past them.
            const int nKind = ParseNode(token);
            // a "<" followed by blanks would not move the scan on
            if (nKind <= MNT_ELEMENT)
                return SetParseError("Invalid node", nullptr);
            continue;
        }
        // An end tag belongs to the parent. Answering 0 tells the caller that its list of children
        // is complete.
        if (c == '/')
        {
            ReleasePosition();
            return 0;
        }
        break;
    }

    const Token name = token;
    const CString strName = name.GetText();
    // Rejects a tag whose name is a lone delimiter. Example: "<>" gives ">" and "<=a>" gives "=".
    if (name.nL == name.nR && IsTokenDelimiter(token.szDoc[name.nL]))
        return SetParseError("Invalid element name", nullptr);

    // the ">" that closes the start tag; quoted values may hold one
    for (;;)
    {
        // Quoted values arrive as whole tokens, so a ">" inside a value never ends the tag. A bare
        // "<" means the tag ran into the next one.
        if (!NextToken(token))
            return SetParseError("End of tag not found", nullptr);
        if (!token.bIsString && token.nL == token.nR)
        {
            const char c = token.szDoc[token.nL];
            if (c == '>')
                break;
            if (c == '<')
                return SetParseError("End of tag not found", nullptr);
        }
    }
    Pos(iPos).nStartR = token.nL;
    // A "/" right before ">" makes an empty element that gets no children. Example: "<a/>" at
    // offset 0 gives nStartL 0, nStartR 3, nEndL 2 and nEndR 3.
    if (token.szDoc[token.nL - 1] == '/')
    {
        Pos(iPos).nEndL = token.nL - 1;
        Pos(iPos).nEndR = token.nL;
        return iPos;
    }

    // Checked only for elements with content, which bounds how deep the recursion can go.
    if (nDepth >= kMaxParseDepth)
        return SetParseError("Element %s nested too deeply", strName);

    // the children, each followed by the search for the next one
    Pos(iPos).nEndL = token.nL + 1;
    int iPosLast = 0;
    for (;;)
    {
        const int iPosChild = ParseElement(iPos, nDepth + 1);
        if (iPosChild < 0)
            return -1;
        if (iPosChild == 0)
            break;
        if (iPosLast)
            Pos(iPosLast).iElemNext = iPosChild;
        else
            Pos(iPos).iElemChild = iPosChild;
        iPosLast = iPosChild;
        // The next child's search starts after the previous child's ">".
        Pos(iPos).nEndL = Pos(iPosChild).nEndR + 1;
    }

    // the end tag
    int nTag = Pos(iPos).nEndL;
    if (!FindChar(token.szDoc, nTag, '<'))
        return SetParseError("End tag of %s element not found", strName);
    token.nNext = nTag + 1;
    if (!NextToken(token))
        return SetParseError("End tag not completed for element %s", strName);
    // The end tag must read "<", "/", the exact name, ">". NextToken skips blanks between these,
    // so "</ a >" is accepted.
    if (token.bIsString || token.szDoc[token.nL] != '/')
        return SetParseError("Expecting end tag of element %s", strName);
    if (!NextToken(token))
        return SetParseError("End tag not completed for element %s", strName);
    if (token.bIsString || !token.Match(strName))
        return SetParseError("End tag does not correspond to %s", strName);
    if (!NextToken(token) || token.bIsString || token.szDoc[token.nL] != '>')
        return SetParseError("End tag not completed for element %s", strName);
    Pos(iPos).nEndL = nTag;
    Pos(iPos).nEndR = token.nL;
    return iPos;
}

// ---------------------------------------------------------------------------
// Navigation and reading

bool CMarkup::FindElementByName(int iPos, const char* szName) const
{
    // A null or empty name matches any element. Otherwise the tag's name must equal szName's first
    // bytes, and szName must end there or go on with one of the listed characters. Example: for
    // tag "item", "item" and "item[2]" match, "items" does not, and tag "it" fails against "item"
    // on the 'e'.
    if (!szName || !*szName)
        return true;
    Token token(m_strDoc);
    token.nNext = Pos(iPos).nStartL + 1;
    if (!NextToken(token))
        return false;
    const size_t nLength = static_cast<size_t>(token.nR - token.nL + 1);
    if (std::strncmp(token.szDoc + token.nL, szName, nLength) != 0)
        return false;
    const char cAfter = szName[nLength];
    return cAfter == '\0' || cAfter == ' ' || cAfter == '=' || cAfter == '/' || cAfter == '[';
}

bool CMarkup::FindElement(const char* szName)
{
    // Searches the siblings after the current element, or from the parent's first child when none
    // is current. Repeated calls therefore walk through same-named siblings.
    int iPos = m_iPos ? Pos(m_iPos).iElemNext : Pos(m_iPosParent).iElemChild;
    for (; iPos; iPos = Pos(iPos).iElemNext)
    {
        if (FindElementByName(iPos, szName))
        {
            m_iPos = iPos;
            m_iPosChild = 0;
            m_nNodeType = MNT_ELEMENT;
            return true;
        }
    }
    return false;
}

bool CMarkup::FindChildElement(const char* szName)
{
    // With no current element, the first sibling of any name becomes current before the child
    // search.
    if (!m_iPos && !FindElement(nullptr))
        return false;
    int iPos = m_iPosChild ? Pos(m_iPosChild).iElemNext : Pos(m_iPos).iElemChild;
    for (; iPos; iPos = Pos(iPos).iElemNext)
    {
        if (FindElementByName(iPos, szName))
        {
            m_iPosChild = iPos;
            // Resetting the parent from the current element keeps the three cursors consistent.
            m_iPosParent = Pos(m_iPos).iElemParent;
            return true;
        }
    }
    return false;
}

bool CMarkup::EnterElement()
{
    // Only a current element can be entered. Its current child, possibly 0, becomes the current
    // element, and a later FindElement then starts from the first child.
    if (!m_iPos || m_nNodeType != MNT_ELEMENT)
        return false;
    m_iPosParent = m_iPos;
    m_iPos = m_iPosChild;
    m_iPosChild = 0;
    m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
    return true;
}

bool CMarkup::LeaveElement()
{
    if (!m_iPosParent)
        return false;
    // The reverse of EnterElement: the element just left becomes the current child again.
    m_iPosChild = m_iPos;
    m_iPos = m_iPosParent;
    m_iPosParent = Pos(m_iPos).iElemParent;
    m_nNodeType = m_iPos ? MNT_ELEMENT : 0;
    return true;
}

CString CMarkup::GetTagName(int iPos) const
{
    CheckIndex(iPos);
    // Entry 0 is the document and has no tag. For other entries, the name is the first token after
    // "<".
    if (!iPos)
        return CString();
    Token token(m_strDoc);
    token.nNext = Pos(iPos).nStartL + 1;
    return NextToken(token) ? token.GetText() : CString();
}

CString CMarkup::GetElementData(int iPos) const
{
    CheckIndex(iPos);
    if (!iPos)
        return CString();
    const ElemPos& pos = Pos(iPos);
    // An element with child elements, or an empty element, has no data.
    if (pos.iElemChild || pos.IsEmptyElement())
        return CString();
    const char* sz = m_strDoc;
    int n = pos.nStartR + 1;
    SkipWhitespace(sz, n);
    // A CDATA section that is the first non-blank content is answered raw, without unescaping. ">
    // 11" leaves room for the 9 bytes of "<![CDATA[" and the 3 of "]]>". Example: "<a>
    // <![CDATA[x<y]]></a>" gives "x<y".
    if (sz[n] == '<' && n < pos.nEndL && pos.nEndL - n > 11 && std::strncmp(sz + n, "<![CDATA[", 9) == 0)
    {
        const int nClose = FindString(sz, n + 9, "]]>");
        if (nClose >= 0 && nClose + 3 <= pos.nEndL)
            return m_strDoc.Mid(n + 9, nClose - (n + 9));
    }
    // Otherwise the whole content between the tags is unescaped, surrounding blanks included.
    return UnescapeText(pos.nStartR + 1, pos.nEndL - 1);
}

bool CMarkup::FindAttribute(int iPos, const char* szAttrib, Token& token) const
{
    // On success the token holds the range of the quoted value, without its quotes. Only a quoted
    // string after name and "=" counts, so unquoted values are never found. Example: for c in `<a
    // b="1" c = '2'>`, "c" moves to kAfterName, "=" moves to kAfterEquals, and '2' answers true.
    token = Token(m_strDoc);
    token.nNext = Pos(iPos).nStartL + 1;
    if (!NextToken(token)) // the tag name
        return false;
    enum
    {
        kName,
        kAfterName,
        kAfterEquals
    } state = kName;
    while (NextToken(token))
    {
        const bool bSingle = !token.bIsString && token.nL == token.nR;
        const char c = token.szDoc[token.nL];
        // "/", ">" or "?" close the start tag, and the search ends there.
        if (bSingle && (c == '/' || c == '>' || c == '?'))
            return false;
        if (state == kAfterEquals && token.bIsString)
            return true;
        if (state == kAfterName && bSingle && c == '=')
        {
            state = kAfterEquals;
            continue;
        }
        state = !token.bIsString && token.Match(szAttrib) ? kAfterName : kName;
    }
    return false;
}

CString CMarkup::GetAttributeAt(int iPos, const char* szAttrib) const
{
    CheckIndex(iPos);
    // An absent attribute and an empty value both give an empty string.
    if (!iPos || m_nNodeType != MNT_ELEMENT || !szAttrib)
        return CString();
    Token token(m_strDoc);
    if (!FindAttribute(iPos, szAttrib, token))
        return CString();
    return UnescapeText(token.nL, token.nR);
}

// ---------------------------------------------------------------------------
// Building

void CMarkup::LocateNewElement(int iPosParent, int iPosRef, bool bInsert, int& nOffset, int& iPosPrev) const
{
    // Finds the offset for the new element's text, and the sibling it will follow (0 makes it the
    // first child). With a reference element, it goes before or after that element. Without one,
    // it goes at the start or the end of the parent's content.
    const ElemPos& parent = Pos(iPosParent);
    const bool bParentEmpty = iPosParent && parent.IsEmptyElement();
    if (iPosRef)
    {
        if (bInsert)
        {
            nOffset = Pos(iPosRef).nStartL;
            iPosPrev = 0;
            // Siblings are linked forward only, so the previous sibling is found by walking from
            // the first child.
            for (int i = parent.iElemChild; i && i != iPosRef; i = Pos(i).iElemNext)
                iPosPrev = i;
        }
        else
        {
            nOffset = Pos(iPosRef).nEndR + 1;
            iPosPrev = iPosRef;
        }
    }
    else
    {
        // the document level has no tags: a root always goes where entry 0 says
        if (bParentEmpty)
            nOffset = parent.nStartR;
        else if (bInsert && iPosParent)
            nOffset = parent.nStartR + 1;
        else
            nOffset = parent.nEndL;
        iPosPrev = 0;
        if (!bInsert)
            for (int i = parent.iElemChild; i; i = Pos(i).iElemNext)
                iPosPrev = i;
    }
    // Example: an offset on the CR in "<b/>\r\n</p>" moves to the "<" of "</p>", so "<c/>\r\n"
    // lands after the existing line break. Text other than blanks in between keeps the offset
    // where it is.
    if (!bParentEmpty)
    {
        // a new element takes the place of the line break before the next tag
        int n = nOffset;
        SkipWhitespace(m_strDoc, n);
        const char c = m_strDoc.GetString()[n];
        if (c == '<' || c == '\0')
            nOffset = n;
    }
}

bool CMarkup::PlaceElement(const char* szName, const char* szText, bool bInsert, bool bChild)
{
    // A name that fails IsValidName is refused, since it would be written unquoted.
    if (!IsValidName(szName))
        return false;
    int iPosParent = 0;
    int iPosRef = 0;
    if (bChild)
    {
        if (!m_iPos)
            return false;
        iPosParent = m_iPos;
        iPosRef = m_iPosChild;
    }
    else
    {
        iPosParent = m_iPosParent;
        iPosRef = m_iPos;
        if (!iPosParent)
        {
            // A second root is refused. For the first root, nEndL is set to the document's length,
            // so the root goes after any prolog.
            if (IsWellFormed())
                return false;
            Pos(0).nEndL = m_strDoc.GetLength();
            iPosRef = 0;
        }
    }

    int nOffset = 0;
    int iPosPrev = 0;
    LocateNewElement(iPosParent, iPosRef, bInsert, nOffset, iPosPrev);

    // Allocated after LocateNewElement and linked in after iPosPrev, or at the head of the
    // parent's children when iPosPrev is 0.
    const int iPos = AllocatePosition(iPosParent);
    if (iPosPrev)
    {
        Pos(iPos).iElemNext = Pos(iPosPrev).iElemNext;
        Pos(iPosPrev).iElemNext = iPos;
    }
    else
    {
        Pos(iPos).iElemNext = Pos(iPosParent).iElemChild;
        Pos(iPosParent).iElemChild = iPos;
    }

    // The inserted text is written once, in its final form and in its place:
    // with the parent's line break in front or its "/" turned into the end
    // tag around it.
    const int nName = static_cast<int>(std::strlen(szName));
    // Null or empty text gives "<name/>".
    const bool bText = szText && *szText;
    const int nText = bText ? static_cast<int>(EscapedLength(szText, false)) : 0;
    int nReplace = 0;
    int nStart = nOffset;
    ElemPos& parent = Pos(iPosParent);
    const bool bParentEmpty = iPosParent && parent.IsEmptyElement();
    // A bare parent has nothing between its tags, as in "<p></p>", where nEndL sits right after
    // the ">".
    const bool bParentBare = !bParentEmpty && iPosParent && parent.nEndL == parent.nStartR + 1;
    CString strParentName;
    if (bParentEmpty)
    {
        // "<p/>" becomes "<p>", the new line and "</p>": the "/" is written over
        strParentName = GetTagName(iPosParent);
        // Example: for "<p/>", nOffset is 2 and the "/" is replaced by ">\r\n<c/>\r\n</p". This
        // gives "<p>\r\n<c/>\r\n</p>". nStartR becomes 2, and nEndL becomes 0 here and 11 after
        // AdjustPositions shifts it by 11.
        nOffset = parent.nEndL;
        nReplace = 1;
        nStart = nOffset + 3;
        parent.nStartR -= 1;
        parent.nEndL -= strParentName.GetLength() + 1;
    }
    else if (bParentBare)
    {
        // "<p></p>": the new element goes on a line of its own
        nStart = nOffset + 2;
    }

    ElemPos& pos = Pos(iPos);
    // The counts mirror the writes below. Example: child "c" in "<p/>" gives 4, plus 3 + 2 + 1,
    // plus 2, which is 12 bytes written over 1.
    int nInsert = 1 + nName + 2; // "<" name, CR LF
    if (bParentEmpty)
        nInsert += 3 + 2 + strParentName.GetLength();
    else if (bParentBare)
        nInsert += 2;
    if (!bText)
    {
        nInsert += 2;
        pos.nStartR = nName + 2;
        pos.nEndL = pos.nStartR - 1;
        pos.nEndR = pos.nStartR;
    }
    else
    {
        nInsert += 1 + nText + 2 + nName + 1;
        pos.nStartR = nName + 1;
        pos.nEndL = pos.nStartR + 1 + nText;
        pos.nEndR = pos.nEndL + nName + 2;
    }
    // The offsets above were counted from the element's start; adding nStart places them in the
    // document. In the "<p/>" example this gives 5, 8, 7 and 8.
    pos.nStartL = nStart;
    pos.nStartR += nStart;
    pos.nEndL += nStart;
    pos.nEndR += nStart;

    // The writes that follow fill exactly nInsert bytes.
    char* p = OpenText(nOffset, nReplace, nInsert);
    if (bParentEmpty)
        p = Put(p, ">\r\n", 3);
    else if (bParentBare)
        p = Put(p, kCrLf, 2);
    *p++ = '<';
    p = Put(p, szName, static_cast<size_t>(nName));
    if (!bText)
    {
        p = Put(p, "/>", 2);
    }
    else
    {
        *p++ = '>';
        p = WriteEscaped(p, szText, false);
        p = Put(p, "</", 2);
        p = Put(p, szName, static_cast<size_t>(nName));
        *p++ = '>';
    }
    p = Put(p, kCrLf, 2);
    if (bParentEmpty)
    {
        p = Put(p, "</", 2);
        p = Put(p, strParentName.GetString(), static_cast<size_t>(strParentName.GetLength()));
    }
    CloseText(nOffset, nReplace, nInsert);
    // Shifts later siblings and the end tags of ancestors. The new entry's own offsets are already
    // final.
    AdjustPositions(iPos, nInsert - nReplace, false);

    // A fresh element has no attributes, so SetAttributeAt adds to it without searching. That call
    // then clears the mark.
    m_iPosBare = iPos;
    if (bChild)
    {
        m_iPosChild = iPos;
    }
    else
    {
        m_iPos = iPos;
        m_iPosChild = 0;
    }
    m_nNodeType = MNT_ELEMENT;
    return true;
}

bool CMarkup::SetAttributeAt(int iPos, const char* szAttrib, const char* szValue)
{
    if (!iPos || m_nNodeType != MNT_ELEMENT)
        return false;
    CheckIndex(iPos);
    if (!IsValidName(szAttrib))
        return false;

    const int nValue = static_cast<int>(EscapedLength(szValue, true));
    int nOffset = 0;
    int nReplace = 0;
    int nInsert = nValue;
    const char* szNewName = nullptr; // the attribute's name when it is added
    Token token(m_strDoc);
    // An existing value is replaced between its original quotes. Otherwise ` name="value"` goes
    // before the ">" of the start tag, or before the "/" of an empty tag.
    if (iPos != m_iPosBare && FindAttribute(iPos, szAttrib, token))
    {
        nOffset = token.nL;
        nReplace = token.nR - token.nL + 1;
    }
    else
    {
        const ElemPos& pos = Pos(iPos);
        nOffset = pos.IsEmptyElement() ? pos.nEndL : pos.nStartR;
        szNewName = szAttrib;
        // Adds the space, the name, and the three bytes of `=""`. Example: b="1" on "<a/>" inserts
        // 6 bytes at 2, which gives `<a b="1"/>`.
        nInsert += 1 + static_cast<int>(std::strlen(szAttrib)) + 3;
    }

    if (iPos == m_iPosBare)
        m_iPosBare = 0;
    char* p = OpenText(nOffset, nReplace, nInsert);
    if (szNewName)
    {
        *p++ = ' ';
        p = Put(p, szNewName, std::strlen(szNewName));
        p = Put(p, "=\"", 2);
    }
    p = WriteEscaped(p, szValue, true);
    if (szNewName)
        *p++ = '"';
    CloseText(nOffset, nReplace, nInsert);
    const int nShift = nInsert - nReplace;
    // The change lies inside this start tag, so nStartL stays put and the rest of the element
    // moves.
    ElemPos& pos = Pos(iPos);
    pos.nStartR += nShift;
    pos.nEndL += nShift;
    pos.nEndR += nShift;
    AdjustPositions(iPos, nShift, true);
    return true;
}

// Moves the tail that starts at nOffset + nReplace so it begins at nOffset + nInsert, and answers
// where the caller writes. Example: for "abcdef" with offset 2, replace 1 and insert 3, the length
// becomes 8 and "def" moves to 5. memmove is used because the two ranges overlap.
char* CMarkup::OpenText(int nOffset, int nReplace, int nInsert)
{
    const int nOld = m_strDoc.GetLength();
    const int nNew = nOld - nReplace + nInsert;
    const int nTail = nOld - nOffset - nReplace;
    char* p = nNew > nOld ? m_strDoc.GetBufferSetLength(nNew) : m_strDoc.GetBuffer();
    std::memmove(p + nOffset + nInsert, p + nOffset + nReplace, static_cast<size_t>(nTail));
    return p + nOffset;
}

void CMarkup::CloseText(int nOffset, int nReplace, int nInsert)
{
    (void)nOffset;
    // When the text shrank, the length is cut by the difference. Otherwise it keeps the length
    // already set by GetBufferSetLength.
    m_strDoc.ReleaseBuffer(m_strDoc.GetLength() - (nReplace > nInsert ? nReplace - nInsert : 0));
}

// A preorder walk without recursion, so nesting depth costs no stack. It climbs back to the
// nearest ancestor that has a next sibling, and stops at iPosTop, so the top's own siblings are
// left untouched.
void CMarkup::ShiftSubtree(int iPosTop, int nShift)
{
    int i = iPosTop;
    for (;;)
    {
        ElemPos& pos = Pos(i);
        pos.nStartL += nShift;
        pos.nStartR += nShift;
        pos.nEndL += nShift;
        pos.nEndR += nShift;
        if (pos.iElemChild)
        {
            i = pos.iElemChild;
            continue;
        }
        while (i != iPosTop && !Pos(i).iElemNext)
            i = Pos(i).iElemParent;
        if (i == iPosTop)
            return;
        i = Pos(i).iElemNext;
    }
}

// The text changed at entry iPos: after its element when bAfterStart is false,
// inside its start tag when true (then its children follow the change too).
// The entry's own offsets are the caller's business.
void CMarkup::AdjustPositions(int iPos, int nShift, bool bAfterStart)
{
    if (!nShift)
        return;
    if (bAfterStart)
        for (int i = Pos(iPos).iElemChild; i; i = Pos(i).iElemNext)
            ShiftSubtree(i, nShift);
    // At each level the following siblings shift, and so does each ancestor's end tag, since their
    // start tags lie before the change. The climb stops below entry 0, which is never shifted.
    for (int i = iPos; i;)
    {
        for (int iNext = Pos(i).iElemNext; iNext; iNext = Pos(iNext).iElemNext)
            ShiftSubtree(iNext, nShift);
        const int iParent = Pos(i).iElemParent;
        if (!iParent)
            break;
        Pos(iParent).nEndL += nShift;
        Pos(iParent).nEndR += nShift;
        i = iParent;
    }
}

// ---------------------------------------------------------------------------
// Escaping

CString CMarkup::EscapeText(const char* szText, bool bAttribute)
{
    if (!szText)
        return CString();
    std::string strResult;
    const size_t nLength = std::strlen(szText);
    // Reserves about a tenth extra for the growth from escapes.
    strResult.reserve(nLength + nLength / 10 + 7);
    AppendEscaped(strResult, szText, bAttribute);
    return CString(strResult);
}

namespace
{
// What an escaped character becomes; "?" stands for what XML cannot carry
// (control characters, bytes the code page lacks).
const char* EscapeOf(unsigned char c, bool bAttribute)
{
    switch (c)
    {
    case '<':
        return "&lt;";
    case '&':
        return "&amp;";
    case '>':
        return "&gt;";
    case '\'':
        return bAttribute ? "&apos;" : "'";
    case '"':
        return bAttribute ? "&quot;" : "\"";
    // readers turn raw line breaks and tabs in an attribute into blanks,
    // and a raw CR anywhere into a line feed
    case '\t':
        return bAttribute ? "&#9;" : "\t";
    case '\n':
        return bAttribute ? "&#10;" : "\n";
    case '\r':
        return "&#13;";
    default:
        // Any other byte that the mask flags is written as "?". Example: 0x01 becomes "?".
        return "?";
    }
}
} // namespace

size_t CMarkup::EscapedLength(const char* szText, bool bAttribute)
{
    if (!szText)
        return 0;
    // Must count exactly what WriteEscaped writes, because callers open exactly this much room.
    // Example: `a<"b` counts 7 as element text and 12 as an attribute.
    const unsigned char mask = bAttribute ? 3 : 1;
    size_t n = 0;
    for (const char* p = szText; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        n += (kEscape.flags[c] & mask) ? std::strlen(EscapeOf(c, bAttribute)) : 1;
    }
    return n;
}

char* CMarkup::WriteEscaped(char* pOut, const char* szText, bool bAttribute)
{
    if (!szText)
        return pOut;
    const unsigned char mask = bAttribute ? 3 : 1;
    const char* pRun = szText; // plain characters are copied a run at a time
    const char* p = szText;
    for (; *p; ++p)
    {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (!(kEscape.flags[c] & mask))
            continue;
        // The plain run before each escaped byte is copied first, in one piece.
        pOut = Put(pOut, pRun, static_cast<size_t>(p - pRun));
        pRun = p + 1;
        const char* szEscape = EscapeOf(c, bAttribute);
        pOut = Put(pOut, szEscape, std::strlen(szEscape));
    }
    return Put(pOut, pRun, static_cast<size_t>(p - pRun));
}

void CMarkup::AppendEscaped(std::string& strOut, const char* szText, bool bAttribute)
{
    const size_t nOld = strOut.size();
    // Resizes first, then writes in place, relying on the two counts agreeing.
    strOut.resize(nOld + EscapedLength(szText, bAttribute));
    WriteEscaped(&strOut[0] + nOld, szText, bAttribute);
}

CString CMarkup::UnescapeText(int nL, int nR) const
{
    struct Entity
    {
        const char* szName;
        int nLength;
        char c;
    };
    static const Entity kEntities[] = {
        {"lt;", 3, '<'}, {"amp;", 4, '&'}, {"gt;", 3, '>'}, {"apos;", 5, '\''}, {"quot;", 5, '"'},
    };
    // Decodes the five named entities, and character references below 0x80, over the range nL to
    // nR with both ends included. Anything else, such as an unknown entity, is copied unchanged.
    const char* sz = m_strDoc;
    std::string strResult;
    int n = nL;
    while (n <= nR)
    {
        if (sz[n] != '&')
        {
            strResult += sz[n++];
            continue;
        }
        bool bMatched = false;
        for (const Entity& e : kEntities)
        {
            // The test keeps the whole entity, ";" included, inside the range. Example: "&lt;" at
            // n = 0 with nR = 3 passes, since 0 + 3 <= 3.
            if (n + e.nLength <= nR && std::strncmp(sz + n + 1, e.szName, static_cast<size_t>(e.nLength)) == 0)
            {
                strResult += e.c;
                n += e.nLength + 1;
                bMatched = true;
                break;
            }
        }
        // Needs room for at least "&#", one more character and ";".
        if (!bMatched && n + 3 <= nR && sz[n + 1] == '#')
        {
            // character references of the ASCII range, as EscapeText writes for line breaks
            const bool bHex = sz[n + 2] == 'x';
            int i = n + (bHex ? 3 : 2);
            int nValue = 0;
            int nDigits = 0;
            // The loop stops once the value reaches 0x80, and the test after it then fails.
            // Example: "&#10;" gives a line feed, while "&#0;" and "&#200;" stay as text.
            for (; i <= nR && nValue < 0x80; ++i, ++nDigits)
            {
                const char c = sz[i];
                int nDigit = -1;
                if (c >= '0' && c <= '9')
                    nDigit = c - '0';
                else if (bHex && c >= 'a' && c <= 'f')
                    nDigit = c - 'a' + 10;
                else if (bHex && c >= 'A' && c <= 'F')
                    nDigit = c - 'A' + 10;
                if (nDigit < 0)
                    break;
                nValue = nValue * (bHex ? 16 : 10) + nDigit;
            }
            if (nDigits > 0 && i <= nR && sz[i] == ';' && nValue > 0 && nValue < 0x80)
            {
                strResult += static_cast<char>(nValue);
                n = i + 1;
                bMatched = true;
            }
        }
        if (!bMatched)
            strResult += sz[n++];
    }
    return CString(strResult);
}
