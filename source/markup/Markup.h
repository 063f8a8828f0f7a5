// CMarkup: a small XML document kept as one 8-bit text plus an index of where
// every element's tags lie in it. Elements and attributes are added by editing
// the text in place and shifting the index; nothing is re-parsed.
// Texts are Windows-1250 bytes and are scanned byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "afxstr.h"
#include "afxtempl.h"

class CMarkup
{
public:
    // One indexed element: offsets into the document text and tree links.
    struct ElemPos
    {
        int32_t nStartL = 0; // "<" of the start tag
        int32_t nStartR = 0; // ">" of the start tag
        int32_t nEndL = 0;   // "<" of the end tag; the "/" of an empty element
        int32_t nEndR = 0;   // ">" of the end tag; nStartR for an empty element
        int32_t nReserved = 0;
        int32_t iElemParent = 0;
        int32_t iElemChild = 0; // first child
        int32_t iElemNext = 0;  // next sibling

        bool IsEmptyElement() const { return nStartR == nEndL + 1; }
    };

    // One scanned token. nL..nR are inclusive; a quoted string excludes its quotes.
    struct Token
    {
        explicit Token(const char* szDocText) : szDoc(szDocText ? szDocText : "") {}
        bool Match(const char* szName) const;
        CString GetText() const;

        int nL = 0;
        int nR = -1;
        int nNext = 0;
        const char* szDoc;
        bool bIsString = false;
    };

    explicit CMarkup(const char* szDoc = nullptr);
    CMarkup(const CMarkup& other);
    CMarkup& operator=(const CMarkup& other);
    virtual ~CMarkup() = default;

    bool SetDocument(const char* szDoc);
    CString GetDocument() const& { return m_strDoc; }
    // The text of a document that is no longer needed, without a copy.
    CString GetDocument() && { return std::move(m_strDoc); }
    // Room for a document of about nDocLength bytes and nElements elements:
    // a large document built element by element then grows without moving
    // its text and index again and again. Nothing else changes.
    void Reserve(int nDocLength, int nElements);
    bool IsWellFormed() const;
    // The message of the last parse failure; empty when the last parse succeeded.
    CString GetError() const { return m_strError; }

    // Building: elements are added at the cursor.
    bool AddElement(const char* szName, const char* szText = nullptr)
    {
        return PlaceElement(szName, szText, false, false);
    }
    bool PlaceElement(const char* szName, const char* szText, bool bInsert, bool bChild);
    bool SetAttribute(const char* szAttrib, const char* szValue) { return SetAttributeAt(m_iPos, szAttrib, szValue); }
    bool SetAttributeAt(int iPos, const char* szAttrib, const char* szValue);
    bool EnterElement();
    bool LeaveElement();

    // Navigation and reading.
    bool FindElement(const char* szName = nullptr);
    bool FindChildElement(const char* szName = nullptr);
    CString GetTagName(int iPos) const;
    CString GetCurrentTagName() const { return GetTagName(m_iPos); }
    CString GetElementData(int iPos) const;
    CString GetAttributeAt(int iPos, const char* szAttrib) const;

    static CString EscapeText(const char* szText, bool bAttribute);

    // Scanning primitives over a NUL-terminated text; none reads past the NUL.
    static bool FindChar(const char* szDoc, int& nChar, char c);
    static bool SkipWhitespace(const char* szDoc, int& nChar);
    static bool NextToken(Token& token);
    // Classifies the node at token.nNext and moves past it; -1 when it does not end.
    static int ParseNode(Token& token);

    enum NodeKind
    {
        MNT_END = 0,
        MNT_ELEMENT = 1,
        MNT_TEXT = 2,
        MNT_WHITESPACE = 4,
        MNT_CDATA_SECTION = 8,
        MNT_PROCESSING_INSTRUCTION = 16,
        MNT_COMMENT = 32,
        MNT_DOCUMENT_TYPE = 64,
    };

    // Parsing gives up below this many nested elements instead of exhausting the stack.
    static const int kMaxParseDepth = 256;

protected:
    ElemPos& Pos(int iPos) { return m_aPos.ElementAt(iPos); }
    const ElemPos& Pos(int iPos) const { return m_aPos.ElementAt(iPos); }
    void CheckIndex(int iPos) const;
    void ResetNavigation();

    int ParseElement(int iPosParent, int nDepth);
    int SetParseError(const char* szError, const char* szName);
    int AllocatePosition(int iPosParent);
    void ReleasePosition() { --m_iPosFree; }

    bool FindElementByName(int iPos, const char* szName) const;
    bool FindAttribute(int iPos, const char* szAttrib, Token& token) const;
    void LocateNewElement(int iPosParent, int iPosRef, bool bInsert, int& nOffset, int& iPosPrev) const;
    // An edit of the text: nReplace bytes at nOffset give way to nInsert
    // bytes, which the caller writes where OpenText points before CloseText.
    char* OpenText(int nOffset, int nReplace, int nInsert);
    void CloseText(int nOffset, int nReplace, int nInsert);
    void AdjustPositions(int iPos, int nShift, bool bAfterStart);
    void ShiftSubtree(int iPosTop, int nShift);
    CString UnescapeText(int nL, int nR) const;
    static void AppendEscaped(std::string& strOut, const char* szText, bool bAttribute);
    static size_t EscapedLength(const char* szText, bool bAttribute);
    static char* WriteEscaped(char* pOut, const char* szText, bool bAttribute);

    CString m_strDoc;
    CString m_strError;
    CArray<ElemPos> m_aPos;
    int m_iPosParent = 0;
    int m_iPos = 0;
    int m_iPosChild = 0;
    int m_iPosFree = 1;
    int m_nNodeType = 0;
    // The element added last while its start tag holds nothing but its name
    // (0 when none): setting its first attribute needs no scan of the tag.
    int m_iPosBare = 0;

    friend class CMarkupInspector; // tests compare the index with a fresh parse
};
