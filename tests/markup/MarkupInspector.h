// Test access to CMarkup's index, so that the index kept up to date by editing
// can be compared with the index a fresh parse of the same text builds.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Markup.h"

class CMarkupInspector
{
public:
    static const CMarkup::ElemPos& Pos(const CMarkup& m, int i) { return m.Pos(i); }
    static int Current(const CMarkup& m) { return m.m_iPos; }
    static int CurrentChild(const CMarkup& m) { return m.m_iPosChild; }
    static int FreeIndex(const CMarkup& m) { return m.m_iPosFree; }
    static int Root(const CMarkup& m) { return m.Pos(0).iElemChild; }

    // The attribute of any entry, whatever the cursor points at.
    static CString Attribute(const CMarkup& m, int i, const char* szName)
    {
        CMarkup copy(m);
        copy.m_nNodeType = 1;
        return copy.GetAttributeAt(i, szName);
    }

    // The tree as text: names, offsets, the "v" attribute and the data of
    // every element. Equal texts mean equal indexes.
    static std::string Describe(const CMarkup& m)
    {
        std::string out;
        if (m.m_aPos.GetSize() > 0)
            DescribeSiblings(m, m.Pos(0).iElemChild, out, 0);
        return out;
    }

    // Every indexed offset lands on the character it names, children lie
    // inside their parent, siblings follow each other, links are consistent.
    static ::testing::AssertionResult IndexMatchesText(const CMarkup& m)
    {
        std::string why;
        if (m.m_aPos.GetSize() > 0 && m.Pos(0).iElemChild)
            CheckSiblings(m, 0, why, 0);
        if (why.empty())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << why << "\nin document:\n" << m.GetDocument().str();
    }

private:
    // the parser, like the scanner, lets blanks stand between "<" and "/"
    static int AfterBlanks(const std::string& doc, int n)
    {
        while (n < static_cast<int>(doc.size()) && std::strchr(" \t\r\n", doc[static_cast<size_t>(n)]))
            ++n;
        return n;
    }

    static void DescribeSiblings(const CMarkup& m, int i, std::string& out, int nDepth)
    {
        for (; i; i = m.Pos(i).iElemNext)
        {
            const CMarkup::ElemPos& p = m.Pos(i);
            out += std::string(static_cast<size_t>(nDepth), ' ') + m.GetTagName(i).str() + " [" +
                   std::to_string(p.nStartL) + "," + std::to_string(p.nStartR) + "," + std::to_string(p.nEndL) + "," +
                   std::to_string(p.nEndR) + "] v=\"" + Attribute(m, i, "v").str() + "\" data=\"" +
                   m.GetElementData(i).str() + "\"\n";
            DescribeSiblings(m, p.iElemChild, out, nDepth + 1);
        }
    }

    static void CheckSiblings(const CMarkup& m, int iParent, std::string& why, int nDepth)
    {
        const std::string doc = m.GetDocument().str();
        const int nLength = static_cast<int>(doc.size());
        const CMarkup::ElemPos& parent = m.Pos(iParent);
        int nAfter = iParent ? parent.nStartR : -1;
        for (int i = parent.iElemChild; i && why.empty(); i = m.Pos(i).iElemNext)
        {
            const CMarkup::ElemPos& p = m.Pos(i);
            auto at = [&](int n) { return n >= 0 && n < nLength ? doc[static_cast<size_t>(n)] : '\0'; };
            const std::string where = "entry " + std::to_string(i) + " (" + m.GetTagName(i).str() + ")";
            if (i <= 0 || i >= m.m_iPosFree)
                why = "link to unused " + where;
            else if (p.iElemParent != iParent)
                why = "wrong parent of " + where;
            else if (at(p.nStartL) != '<' || at(p.nStartR) != '>')
                why = "start tag offsets of " + where;
            else if (p.IsEmptyElement()
                         ? (at(p.nEndL) != '/' || p.nEndR != p.nStartR)
                         : (at(p.nEndL) != '<' || at(AfterBlanks(doc, p.nEndL + 1)) != '/' || at(p.nEndR) != '>'))
                why = "end tag offsets of " + where;
            else if (p.nStartL <= nAfter || (iParent && p.nEndR >= parent.nEndL))
                why = "order of " + where;
            else if (nDepth > 1000)
                why = "cycle at " + where;
            else
                CheckSiblings(m, i, why, nDepth + 1);
            nAfter = p.nEndR;
        }
    }
};
