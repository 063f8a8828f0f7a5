// Generated and mutated texts for the parser, and random edit sequences for
// the builder. Deterministic: fixed seeds.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "ExportShape.h"
#include "Markup.h"
#include "MarkupInspector.h"

namespace
{
// A thin wrapper over a seeded mt19937, so each test gets the same sequence on every run.
class Random
{
public:
    explicit Random(unsigned seed) : m_engine(seed) {}
    // Returns 0 through n - 1 inclusive, so n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_engine); }
    bool OneIn(int n) { return Below(n) == 0; }
    // The array reference lets N be deduced, so any fixed array can be sampled without passing its
    // size.
    template <class T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(static_cast<int>(N))];
    }

private:
    std::mt19937 m_engine;
};

const char* const kNames[] = {"a",
                              "Name",
                              "Object",
                              "x-y",
                              "\xA3\xF3"
                              "d\xBC",
                              "_1",
                              "b.c"};

// Values made of markup characters, Polish letters and line breaks; all of
// them must come back exactly.
std::string RandomValue(Random& rnd)
{
    // sizeof includes the terminating NUL, so the - 1 below keeps NUL out of the values.
    static const char kAlphabet[] = "ab <>&'\"=/?!\r\n\t\xB9\xEA\x9C\xBF\x8C;#";
    std::string s;
    // One time in four the value is empty; otherwise it has 0 to 11 characters.
    const int n = rnd.OneIn(4) ? 0 : rnd.Below(12);
    for (int i = 0; i < n; ++i)
        s += kAlphabet[rnd.Below(static_cast<int>(sizeof kAlphabet) - 1)];
    return s;
}

// Text content is read back with the line breaks it was given; a value without
// them keeps the check simple and exact.
std::string RandomText(Random& rnd)
{
    std::string s = RandomValue(rnd);
    // CR, LF and tab become blanks, so element text compares exactly as it was given.
    for (char& c : s)
        if (c == '\r' || c == '\n' || c == '\t')
            c = ' ';
    return s;
}

::testing::AssertionResult ReparsesToTheSameIndex(const CMarkup& xml)
{
    if (::testing::AssertionResult r = CMarkupInspector::IndexMatchesText(xml); !r)
        return r;
    CMarkup parsed;
    if (!parsed.SetDocument(xml.GetDocument()))
        return ::testing::AssertionFailure() << "does not parse: " << parsed.GetError().str() << "\n"
                                             << xml.GetDocument().str();
    const std::string a = CMarkupInspector::Describe(xml);
    const std::string b = CMarkupInspector::Describe(parsed);
    if (a != b)
        return ::testing::AssertionFailure() << "edited index:\n" << a << "parsed index:\n" << b;
    return ::testing::AssertionSuccess();
}

// Random adds, inserts, children, attributes and cursor moves; the values set
// are remembered per entry and must read back, and the index must stay the
// one a parse of the text would build.
CString BuildRandomDocument(Random& rnd, bool bWithProlog)
{
    // A null prolog builds the document without one; even rounds of the first test pass the export
    // prolog.
    CMarkup xml(bWithProlog ? markup_test::kProlog : nullptr);
    // Maps each index entry to the last value set on it, so a later set on the same entry replaces
    // the expected value.
    std::map<int, std::string> values;
    EXPECT_TRUE(xml.AddElement("root"));
    // 5 to 64 steps, each picked from eight kinds: placing (2 of 8), setting (2 of 8), enter,
    // leave, find, and setting on another entry.
    const int nSteps = 5 + rnd.Below(60);
    for (int step = 0; step < nSteps; ++step)
    {
        switch (rnd.Below(8))
        {
        case 0:
        case 1: {
            const std::string text = rnd.OneIn(3) ? RandomText(rnd) : std::string();
            // The text is empty two times in three, and each of the insert and child flags is set
            // one time in three.
            xml.PlaceElement(rnd.Pick(kNames), text.c_str(), rnd.OneIn(3), rnd.OneIn(3));
            break;
        }
        case 2:
        case 3: {
            const int i = CMarkupInspector::Current(xml);
            const std::string v = RandomValue(rnd);
            // A value is recorded only when the set succeeds, for example only when there is a
            // current element.
            if (xml.SetAttribute("v", v.c_str()))
                values[i] = v;
            break;
        }
        case 4:
            xml.EnterElement();
            break;
        case 5:
            xml.LeaveElement();
            break;
        case 6:
            xml.FindElement();
            break;
        // Entries run from 1 to n - 1, since entry 0 is not an element. The step is skipped while
        // there is no current element or only one entry.
        default: {
            // an attribute on some other element, children included
            const int n = CMarkupInspector::FreeIndex(xml);
            if (n > 1 && CMarkupInspector::Current(xml))
            {
                const int i = 1 + rnd.Below(n - 1);
                const std::string v = RandomValue(rnd);
                EXPECT_TRUE(xml.SetAttributeAt(i, "v", v.c_str()));
                values[i] = v;
            }
            break;
        }
        }
    }
    // Every remembered value must read back unescaped, however many edits came after it.
    for (const auto& [i, v] : values)
        EXPECT_EQ(CMarkupInspector::Attribute(xml, i, "v").str(), v) << "entry " << i;
    EXPECT_TRUE(ReparsesToTheSameIndex(xml));
    return xml.GetDocument();
}

// Every reading operation over every indexed element, and a few edits.
void ExerciseParsedDocument(CMarkup& xml)
{
    EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml));
    const int n = CMarkupInspector::FreeIndex(xml);
    // Every entry is read, but the results are thrown away; the reads only need to finish without
    // failing.
    for (int i = 0; i < n; ++i)
    {
        xml.GetTagName(i);
        xml.GetElementData(i);
        CMarkupInspector::Attribute(xml, i, "v");
    }
    // The loop goes down through first children, or next siblings, entering each one, until
    // nothing more is found.
    while (xml.FindChildElement() || xml.FindElement())
        if (!xml.EnterElement())
            break;
    // Only if the walk ended on an element: it sets a markup-laden attribute, adds a child, moves
    // back up, then adds a sibling, and checks the index again.
    if (CMarkupInspector::Current(xml))
    {
        xml.SetAttribute("v", "<\"\xB3\">");
        xml.PlaceElement("added", "t", false, true);
        xml.LeaveElement();
        xml.AddElement("after");
        EXPECT_TRUE(ReparsesToTheSameIndex(xml));
    }
}

std::string Mutate(Random& rnd, std::string s)
{
    static const char* const kPieces[] = {
        "<",         ">",  "/",  "\"",   "'",    "=",     "!",  "?",    "-",         "[",
        "]",         "&",  " ",  "\r\n", "<!--", "-->",   "<?", "?>",   "<![CDATA[", "]]>",
        "<!DOCTYPE", "</", "/>", "<a>",  "</a>", "&amp;", "&#", "\xB9", "\x98",      "\x01",
    };
    // 1 to 4 mutations per call; each one picks a position from 0 to the text length, inclusive.
    const int nMutations = 1 + rnd.Below(4);
    for (int m = 0; m < nMutations; ++m)
    {
        const size_t at = s.empty() ? 0 : static_cast<size_t>(rnd.Below(static_cast<int>(s.size()) + 1));
        switch (rnd.Below(9))
        {
        case 0: // insert a piece
            s.insert(at, rnd.Pick(kPieces));
            break;
        case 1: // overwrite one byte
            if (at < s.size())
                s[at] = rnd.Pick(kPieces)[0];
            break;
        case 2: // delete a run
            if (at < s.size())
                s.erase(at, static_cast<size_t>(1 + rnd.Below(8)));
            break;
        case 3: // duplicate a run
            if (at < s.size())
                s.insert(at, s.substr(at, static_cast<size_t>(1 + rnd.Below(40))));
            break;
        case 4: // cut the text short
            s.resize(at);
            break;
        // Four of the nine choices land here, so most mutations change only whitespace.
        default: // mostly harmless: a blank or a line break
            s.insert(at, rnd.OneIn(2) ? " " : "\r\n");
            break;
        }
    }
    return s;
}
} // namespace

TEST(CMarkupFuzzTest, RandomEditsKeepTheIndexOfAFreshParse)
{
    // A fixed seed keeps the 400 rounds identical between runs; the test stops at the first round
    // that fails so the trace stays short.
    Random rnd(20261212);
    for (int round = 0; round < 400; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        BuildRandomDocument(rnd, round % 2 == 0);
        if (HasFailure())
            return;
    }
}

TEST(CMarkupFuzzTest, MutatedTextsNeverBreakTheParser)
{
    Random rnd(1250);
    // Hand-written seeds cover comments, CDATA, a DOCTYPE with an internal subset, processing
    // instructions, quoted '>' and deep nesting; 20 built documents are added to them.
    std::vector<std::string> corpus = {
        "<?xml version=\"1.0\"?>\r\n<a x='1' y=\"2\"><b>t &amp; u</b><c/><!-- c --><![CDATA[<x>]]></a>",
        "<!DOCTYPE r [<!ELEMENT r ANY>]><r><?pi?><s a=\">\"/></r>",
        "<a><a><a><a/></a></a></a>",
    };
    for (int i = 0; i < 20; ++i)
        corpus.push_back(BuildRandomDocument(rnd, i % 2 == 0).str());

    int nParsed = 0;
    for (int round = 0; round < 50000; ++round)
    {
        std::string text = corpus[static_cast<size_t>(rnd.Below(static_cast<int>(corpus.size())))];
        text = Mutate(rnd, text);
        // One text in three is mutated a second time.
        if (rnd.OneIn(3))
            text = Mutate(rnd, text);
        CMarkup xml;
        const bool bParsed = xml.SetDocument(text.c_str());
        // The text is passed as a C string, so the stored document must equal it up to any NUL,
        // whether or not the parse succeeded.
        ASSERT_EQ(xml.GetDocument().str(), text.substr(0, text.find('\0')));
        if (bParsed)
        {
            ++nParsed;
            ExerciseParsedDocument(xml);
        }
        else
        {
            // A failed parse must leave an error message, unless the text was empty.
            ASSERT_TRUE(text.empty() || !xml.GetError().IsEmpty()) << text;
            ASSERT_FALSE(xml.IsWellFormed());
        }
        if (HasFailure())
        {
            ADD_FAILURE() << "text: " << text;
            return;
        }
        // One mutated text in fifty joins the corpus, so later rounds mutate text that was already
        // mutated.
        if (rnd.OneIn(50))
            corpus.push_back(text);
    }
    // the mutations must leave enough good documents to exercise the readers
    EXPECT_GT(nParsed, 2500) << "of 50000";
}

TEST(CMarkupFuzzTest, GeneratedTagSoupNeverBreakTheParser)
{
    static const char* const kPieces[] = {
        "<",   ">",  "</", "/>",        "a",   "b",  " ", "=", "\"", "'", "x",    "<!--",
        "-->", "<?", "?>", "<![CDATA[", "]]>", "<!", "[", "]", "&",  ";", "\r\n", "\xB9",
    };
    Random rnd(7);
    for (int round = 0; round < 30000; ++round)
    {
        std::string text;
        // Each text is 0 to 39 pieces drawn from a small set of markup fragments.
        const int n = rnd.Below(40);
        for (int i = 0; i < n; ++i)
            text += rnd.Pick(kPieces);
        CMarkup xml;
        // Texts that parse go through the same reads and edits as the mutated ones; the others
        // must set an error unless they are empty.
        if (xml.SetDocument(text.c_str()))
            ExerciseParsedDocument(xml);
        else
            ASSERT_TRUE(text.empty() || !xml.GetError().IsEmpty()) << text;
        if (HasFailure())
        {
            ADD_FAILURE() << "text: " << text;
            return;
        }
    }
}
