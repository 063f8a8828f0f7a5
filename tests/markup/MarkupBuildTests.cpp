/*
 * Tests how CMarkup builds documents: adding, inserting and nesting elements, setting attributes,
 * escaping text, checking names, copying and reserving room. Each test compares the exact text
 * produced, with CRLF after every element, against an expected string. Most tests then call
 * IndexEqualsFreshParse, which checks that the element index CMarkup updated during the edits
 * matches the index a fresh parse of the same text would build. CMarkupInspector gives access to
 * index entries (Root, Pos, Current, CurrentChild), and ExportShape.h supplies the export-layout
 * document.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>

#include "ExportShape.h"
#include "Markup.h"
#include "MarkupInspector.h"

using markup_test::kProlog;

namespace
{
// The index the edits kept up to date equals the index of a fresh parse.
::testing::AssertionResult IndexEqualsFreshParse(const CMarkup& built)
{
    // Checks in two steps: first that the index positions agree with the text, then that a new
    // CMarkup parsing the same text describes an identical index.
    if (::testing::AssertionResult r = CMarkupInspector::IndexMatchesText(built); !r)
        return r;
    CMarkup parsed;
    // A built document that fails to parse fails here, with the parser's error in the message.
    if (!parsed.SetDocument(built.GetDocument()))
        return ::testing::AssertionFailure() << "does not parse: " << parsed.GetError().str();
    // Describe turns each index into a string, so a mismatch prints both indexes in full for
    // comparison.
    const std::string a = CMarkupInspector::Describe(built);
    const std::string b = CMarkupInspector::Describe(parsed);
    if (a != b)
        return ::testing::AssertionFailure() << "built index:\n" << a << "parsed index:\n" << b;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(CMarkupBuildTest, PrologAloneHasNoElementAndTakesTheRootAfterIt)
{
    CMarkup xml;
    // A prolog with no element does not count as a document: the parse fails with this error, but
    // the prolog text is kept.
    EXPECT_FALSE(xml.SetDocument(kProlog));
    EXPECT_STREQ(xml.GetError(), "Element tag not found");
    EXPECT_FALSE(xml.IsWellFormed());

    // The root is still added after the kept prolog and ends with CRLF, which makes the document
    // well formed.
    ASSERT_TRUE(xml.AddElement("Kormavent-QuantaraExport"));
    EXPECT_TRUE(xml.IsWellFormed());
    EXPECT_EQ(xml.GetDocument().str(), std::string(kProlog) + "<Kormavent-QuantaraExport/>\r\n");

    // a second root is refused and changes nothing
    const CString before = xml.GetDocument();
    // The third and fourth arguments of PlaceElement are the insert and child flags. Inserting
    // before the root would also make a second root, so it is refused too.
    EXPECT_FALSE(xml.AddElement("Second"));
    EXPECT_FALSE(xml.PlaceElement("Second", nullptr, true, false));
    EXPECT_EQ(xml.GetDocument(), before);
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

// All five XML markup characters in an attribute value become entity references, while the
// code-page bytes pass through unchanged. Each parameter is numbered from 1 in its own value
// attribute, and an empty field still writes value="".
TEST(CMarkupBuildTest, ExportDocumentIsOneElementPerLineWithCrLf)
{
    const markup_test::Fields object = {"\x8C"
                                        "ciana \xBF"
                                        "elbetowa",
                                        "Opis <1> & \"2\" 'x'", "2*3", "6.00", "m2"};
    const markup_test::Fields params[] = {{"Wys", "", "", "3.00", "m"}};
    const CString doc = markup_test::BuildExportDocument(object, params, 1, "Uwaga");
    const std::string expected = std::string(kProlog) +
                                 "<Kormavent-QuantaraExport>\r\n"
                                 "<Objects>\r\n"
                                 "<Object>\r\n"
                                 "<Name value=\"\x8C"
                                 "ciana \xBF"
                                 "elbetowa\"/>\r\n"
                                 "<Description value=\"Opis &lt;1&gt; &amp; &quot;2&quot; &apos;x&apos;\"/>\r\n"
                                 "<Measure value=\"2*3\"/>\r\n"
                                 "<MeasureValue value=\"6.00\"/>\r\n"
                                 "<Unit value=\"m2\"/>\r\n"
                                 "<ExtraParameters>\r\n"
                                 "<ExtraParameter value=\"1\">\r\n"
                                 "<Name value=\"Wys\"/>\r\n"
                                 "<Description value=\"\"/>\r\n"
                                 "<Measure value=\"\"/>\r\n"
                                 "<MeasureValue value=\"3.00\"/>\r\n"
                                 "<Unit value=\"m\"/>\r\n"
                                 "</ExtraParameter>\r\n"
                                 "</ExtraParameters>\r\n"
                                 "</Object>\r\n"
                                 "</Objects>\r\n"
                                 "<Comments>\r\n"
                                 "<Comment value=\"Uwaga\"/>\r\n"
                                 "</Comments>\r\n"
                                 "</Kormavent-QuantaraExport>\r\n";
    EXPECT_EQ(doc.str(), expected);
}

// Containers that never get children stay self-closing and are not expanded into start and end
// tags.
TEST(CMarkupBuildTest, EmptyContainersStayEmptyElements)
{
    CMarkup xml(kProlog);
    xml.AddElement("Root");
    xml.EnterElement();
    xml.AddElement("Objects");
    xml.AddElement("ExtraObjects");
    xml.LeaveElement();
    EXPECT_EQ(xml.GetDocument().str(), std::string(kProlog) + "<Root>\r\n<Objects/>\r\n<ExtraObjects/>\r\n</Root>\r\n");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

TEST(CMarkupBuildTest, ChildrenOpenAnEmptyParentOnLinesOfTheirOwn)
{
    struct Case
    {
        const char* start;
        const char* expected;
    } cases[] = {
        // an empty element with or without attributes
        {"<a/>", "<a>\r\n<b/>\r\n<c/>\r\n</a>\r\n"},
        {"<a x=\"1\"/>", "<a x=\"1\">\r\n<b/>\r\n<c/>\r\n</a>\r\n"},
        // an element whose end tag directly follows its start tag
        {"<a></a>", "<a>\r\n<b/>\r\n<c/>\r\n</a>\r\n"},
        // the children of a parsed parent come after its last child
        {"<a>\r\n<z/>\r\n</a>", "<a>\r\n<z/>\r\n<b/>\r\n<c/>\r\n</a>\r\n"},
    };
    for (const Case& c : cases)
    {
        CMarkup xml;
        // The CRLF is appended so that each start text ends the way the builder ends its own
        // lines.
        ASSERT_TRUE(xml.SetDocument(std::string(c.start).append("\r\n").c_str())) << c.start;
        // FindElement puts the cursor on the root, and EnterElement moves down a level, so the
        // AddElement calls that follow add children of the root.
        ASSERT_TRUE(xml.FindElement());
        ASSERT_TRUE(xml.EnterElement());
        ASSERT_TRUE(xml.AddElement("b")) << c.start;
        ASSERT_TRUE(xml.AddElement("c")) << c.start;
        EXPECT_EQ(xml.GetDocument().str(), c.expected) << c.start;
        EXPECT_TRUE(IndexEqualsFreshParse(xml)) << c.start;
    }
}

// Trace: with b under r, inserting "a" places it before b and makes it current. Leave, then Enter,
// returns to "a"; inserting "first" gives first, a, b. The child flag then adds "kid" with text t
// as the last child of first, and insert plus child puts "kid0" ahead of it, with the cursor still
// on first.
TEST(CMarkupBuildTest, InsertAndChildFlagsPlaceTheElement)
{
    CMarkup xml;
    xml.AddElement("r");
    xml.EnterElement();
    xml.AddElement("b");
    // before the current element, then as the first child
    ASSERT_TRUE(xml.PlaceElement("a", nullptr, true, false));
    xml.LeaveElement();
    xml.EnterElement(); // back on "a", the first child: inserting puts the new one first
    ASSERT_TRUE(xml.PlaceElement("first", nullptr, true, false));
    // the child flag adds under the current element and keeps the cursor
    ASSERT_TRUE(xml.PlaceElement("kid", "t", false, true));
    ASSERT_TRUE(xml.PlaceElement("kid0", nullptr, true, true));
    EXPECT_STREQ(xml.GetCurrentTagName(), "first");
    EXPECT_EQ(xml.GetDocument().str(),
              "<r>\r\n<first>\r\n<kid0/>\r\n<kid>t</kid>\r\n</first>\r\n<a/>\r\n<b/>\r\n</r>\r\n");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

TEST(CMarkupBuildTest, ElementTextIsEscapedAndReadBack)
{
    CMarkup xml;
    // In element text only <, > and & are escaped; the quotes and the code-page bytes stay as
    // given.
    ASSERT_TRUE(xml.AddElement("a", "x<y & 'z' \"q\" > \xB9\xEA"));
    EXPECT_EQ(xml.GetDocument().str(), "<a>x&lt;y &amp; 'z' \"q\" &gt; \xB9\xEA</a>\r\n");
    // GetElementData reverses the escaping, so the text reads back byte for byte.
    EXPECT_STREQ(xml.GetElementData(CMarkupInspector::Current(xml)), "x<y & 'z' \"q\" > \xB9\xEA");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

TEST(CMarkupBuildTest, SettingAnAttributeAgainReplacesOnlyItsValue)
{
    CMarkup xml;
    xml.AddElement("Name");
    ASSERT_TRUE(xml.SetAttribute("value", "first"));
    ASSERT_TRUE(xml.SetAttribute("other", "o"));
    EXPECT_EQ(xml.GetDocument().str(), "<Name value=\"first\" other=\"o\"/>\r\n");
    // The new values are longer, empty, shorter and fully escaped, so the start tag grows and
    // shrinks in place while "other" keeps its position after it.
    const char* const values[] = {"a much longer value", "", "x", "&\"'"};
    for (const char* v : values)
    {
        ASSERT_TRUE(xml.SetAttribute("value", v)) << v;
        EXPECT_EQ(xml.GetDocument().str(),
                  "<Name value=\"" + CMarkup::EscapeText(v, true).str() + "\" other=\"o\"/>\r\n");
        EXPECT_STREQ(xml.GetAttributeAt(CMarkupInspector::Current(xml), "value"), v);
        EXPECT_STREQ(xml.GetAttributeAt(CMarkupInspector::Current(xml), "other"), "o");
        EXPECT_TRUE(IndexEqualsFreshParse(xml)) << v;
    }
    // an attribute whose name only starts like another is a different one
    ASSERT_TRUE(xml.SetAttribute("val", "y"));
    EXPECT_EQ(xml.GetDocument().str(), "<Name value=\"&amp;&quot;&apos;\" other=\"o\" val=\"y\"/>\r\n");
}

// Setting an attribute on r or on a lengthens a start tag that comes before other elements, so the
// index positions of every element after it must shift.
TEST(CMarkupBuildTest, AttributeOnAnElementWithChildrenMovesTheChildren)
{
    CMarkup xml;
    xml.AddElement("r");
    xml.EnterElement();
    xml.AddElement("a");
    xml.EnterElement();
    xml.AddElement("b", "text");
    xml.AddElement("c");
    xml.LeaveElement();
    xml.AddElement("d");
    xml.LeaveElement();
    ASSERT_STREQ(xml.GetCurrentTagName(), "r");
    ASSERT_TRUE(xml.SetAttribute("v", "a value that is long"));
    // The root's first child in the index is "a"; it is reached by index number because the cursor
    // is on r.
    const int a = CMarkupInspector::Pos(xml, CMarkupInspector::Root(xml)).iElemChild;
    ASSERT_STREQ(xml.GetTagName(a), "a");
    ASSERT_TRUE(xml.SetAttributeAt(a, "v", "1"));
    // Shrinking the value to nothing keeps the attribute as v="" and does not remove it.
    ASSERT_TRUE(xml.SetAttributeAt(a, "v", ""));
    EXPECT_EQ(xml.GetDocument().str(),
              "<r v=\"a value that is long\">\r\n<a v=\"\">\r\n<b>text</b>\r\n<c/>\r\n</a>\r\n<d/>\r\n</r>\r\n");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

// In element mode quotes stay; in attribute mode both become references. Text that is already
// escaped is escaped again, so "&amp;" turns into "&amp;amp;".
TEST(CMarkupBuildTest, EscapingTable)
{
    struct Case
    {
        const char* text;
        bool attribute;
        const char* expected;
    } cases[] = {
        {"<&>", false, "&lt;&amp;&gt;"},
        {"'\"", false, "'\""},
        {"'\"", true, "&apos;&quot;"},
        {"a&amp;b", true, "a&amp;amp;b"},
        // Polish letters are single bytes of the code page and stay as they are
        {"\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF", true,
         "\xA5\xB9\xC6\xE6\xCA\xEA\xA3\xB3\xD1\xF1\xD3\xF3\x8C\x9C\x8F\x9F\xAF\xBF"},
        // line breaks and tabs survive in attributes only as references
        {"1\r\n2\t3", true, "1&#13;&#10;2&#9;3"},
        {"1\r\n2\t3", false, "1&#13;\n2\t3"}, // a raw CR would reach readers as a line feed
        // what XML cannot carry at all
        {"a\x01"
         "b\x1F"
         "c",
         false, "a?b?c"},
        {"\x81\x83\x88\x90\x98", true, "?????"},
        {"", true, ""},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(CMarkup::EscapeText(c.text, c.attribute), c.expected)
            << c.text << (c.attribute ? " (attribute)" : " (element)");
    // A null pointer gives an empty string, the same as empty input.
    EXPECT_STREQ(CMarkup::EscapeText(nullptr, true), "");
}

// For example, with n = 7 the result must be exactly 42 characters and end in a whole "&quot;", so
// any cut at the end of the buffer would show.
TEST(CMarkupBuildTest, EscapingGrowsWithoutLimit)
{
    // every character becomes six: far beyond the first guess of the buffer size
    for (int n : {1, 5, 6, 7, 10, 11, 64, 1000, 100000})
    {
        const std::string quotes(static_cast<size_t>(n), '"');
        const CString escaped = CMarkup::EscapeText(quotes.c_str(), true);
        ASSERT_EQ(escaped.GetLength(), 6 * n) << n;
        EXPECT_EQ(escaped.str().substr(escaped.str().size() - 6), "&quot;") << n;
    }
}

TEST(CMarkupBuildTest, MisuseFailsAndChangesNothing)
{
    CMarkup xml;
    // Before a root exists there is no current element, so setting, entering, leaving and placing
    // a child all fail.
    EXPECT_FALSE(xml.SetAttribute("v", "1")); // no current element
    EXPECT_FALSE(xml.EnterElement());
    EXPECT_FALSE(xml.LeaveElement());
    EXPECT_FALSE(xml.PlaceElement("c", nullptr, false, true));
    ASSERT_TRUE(xml.AddElement("r"));
    const CString before = xml.GetDocument();
    const char* const badNames[] = {nullptr, "", "a b", "a>", "<a", "a/", "a=b", "a\"", "a'", "a&b", "a\r\n",
                                    // no XML names: a digit, "-", "." or the middle dot first,
                                    // punctuation, the multiplication sign, a no-break space
                                    "1a", "-a", ".a",
                                    "\xB7"
                                    "a",
                                    "a;b",
                                    "a\xD7"
                                    "b",
                                    "a\xA0"
                                    "b",
                                    "a\x84",
                                    "a\x96"
                                    "b",
                                    "a\xA7", "a\xB0", "a\x81",
                                    // a colon reads as an undeclared namespace prefix
                                    "a:b", ":a"};
    // Every bad name is refused both as an element name and as an attribute name, and neither call
    // may change the text.
    for (const char* name : badNames)
    {
        EXPECT_FALSE(xml.PlaceElement(name, nullptr, false, true)) << (name ? name : "null");
        EXPECT_FALSE(xml.SetAttribute(name, "x")) << (name ? name : "null");
    }
    EXPECT_EQ(xml.GetDocument(), before);
    // An index the document does not hold throws std::out_of_range instead of failing quietly, and
    // the throw leaves the text as it was.
    EXPECT_THROW(xml.SetAttributeAt(2, "v", "1"), std::out_of_range);
    EXPECT_THROW(xml.GetTagName(-1), std::out_of_range);
    EXPECT_EQ(xml.GetDocument(), before);
    // Entry 0 is not an element and reads as an empty tag name.
    EXPECT_STREQ(xml.GetTagName(0), "");
}

TEST(CMarkupBuildTest, XmlNamesAreAcceptedWithTheLettersOfTheCodePage)
{
    // letters of Windows-1250 and "_", and digits, "-", "." or the middle dot after the first
    const char* const names[] = {"Kormavent-QuantaraExport",
                                 "_1",
                                 "b.c",
                                 "a1",
                                 "a\xB7"
                                 "b",
                                 "\xA3\xF3"
                                 "d\xBC",
                                 "\x8C"
                                 "ciana",
                                 "\xD3"
                                 "w",
                                 "\xFF"};
    // Each name is used both as the element and as its own attribute, so the expected text is
    // <name name="v"/>.
    for (const char* name : names)
    {
        CMarkup xml;
        ASSERT_TRUE(xml.AddElement(name)) << name;
        ASSERT_TRUE(xml.SetAttribute(name, "v")) << name;
        EXPECT_EQ(xml.GetDocument().str(), std::string("<") + name + " " + name + "=\"v\"/>\r\n");
        EXPECT_TRUE(IndexEqualsFreshParse(xml)) << name;
    }
}

TEST(CMarkupBuildTest, CarriageReturnInElementTextIsAReferenceAndReadsBack)
{
    CMarkup xml;
    xml.AddElement("r");
    xml.EnterElement();
    // A CR, whether alone or in CRLF, becomes &#13;, while LF stays raw. Reading back restores
    // "1\r\n2\r3\n" exactly, including the lone CR.
    ASSERT_TRUE(xml.AddElement("a", "1\r\n2\r3\n"));
    EXPECT_EQ(xml.GetDocument().str(), "<r>\r\n<a>1&#13;\n2&#13;3\n</a>\r\n</r>\r\n");
    EXPECT_STREQ(xml.GetElementData(CMarkupInspector::Current(xml)), "1\r\n2\r3\n");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));
}

TEST(CMarkupBuildTest, FirstAttributeOfAPlacedElementAndOfOthersGoInTheSamePlace)
{
    // The element just placed takes its attribute without a scan of its tag;
    // the others are scanned. Both must end the same way.
    CMarkup xml;
    xml.AddElement("r");
    xml.EnterElement();
    xml.AddElement("a", "t");
    xml.AddElement("b");
    xml.LeaveElement();
    // The child flag adds c as r's last child and keeps the cursor on r, so the next SetAttribute
    // goes to r.
    ASSERT_TRUE(xml.PlaceElement("c", nullptr, false, true)); // the cursor stays on r
    ASSERT_TRUE(xml.SetAttribute("v", "on r"));
    // The walk goes through the index: r's first child is a, and each iElemNext gives the next
    // sibling, b and then c.
    const int r = CMarkupInspector::Root(xml);
    const int a = CMarkupInspector::Pos(xml, r).iElemChild;
    const int b = CMarkupInspector::Pos(xml, a).iElemNext;
    const int c = CMarkupInspector::Pos(xml, b).iElemNext;
    ASSERT_TRUE(xml.SetAttributeAt(c, "v", "1"));
    ASSERT_TRUE(xml.SetAttributeAt(c, "v", "2"));
    ASSERT_TRUE(xml.SetAttributeAt(a, "v", "3"));
    ASSERT_TRUE(xml.SetAttributeAt(b, "v", "4"));
    // c, placed last, already has v, so w is added after it. This is the same order that a, b and
    // the scanned tags get.
    ASSERT_TRUE(xml.SetAttributeAt(c, "w", "5"));
    EXPECT_EQ(xml.GetDocument().str(),
              "<r v=\"on r\">\r\n<a v=\"3\">t</a>\r\n<b v=\"4\"/>\r\n<c v=\"2\" w=\"5\"/>\r\n</r>\r\n");
    EXPECT_TRUE(IndexEqualsFreshParse(xml));

    // a copy goes on from the same state
    CMarkup copy;
    // Both copy assignment and copy construction are tested; each copy keeps the cursor, so "d" is
    // added under r.
    copy = xml;
    ASSERT_TRUE(copy.PlaceElement("d", nullptr, false, true));
    CMarkup second(copy);
    // CurrentChild is the element just placed, d. Setting it twice checks that replacing a value
    // also works on a copy.
    ASSERT_TRUE(second.SetAttributeAt(CMarkupInspector::CurrentChild(second), "v", "6"));
    ASSERT_TRUE(second.SetAttributeAt(CMarkupInspector::CurrentChild(second), "v", "7"));
    EXPECT_EQ(second.GetDocument().str(),
              "<r v=\"on r\">\r\n<a v=\"3\">t</a>\r\n<b v=\"4\"/>\r\n<c v=\"2\" w=\"5\"/>\r\n<d v=\"7\"/>\r\n"
              "</r>\r\n");
    EXPECT_TRUE(IndexEqualsFreshParse(second));
}

TEST(CMarkupBuildTest, CopyTakesTextIndexAndCursorButNotTheError)
{
    CMarkup source;
    // The failed parse keeps "<broken" as text and records an error; the AddElement that follows
    // still appends after that text.
    EXPECT_FALSE(source.SetDocument("<broken"));
    source.AddElement("r");
    source.EnterElement();
    source.AddElement("a");
    ASSERT_FALSE(source.GetError().IsEmpty());

    CMarkup copy;
    copy = source;
    EXPECT_EQ(copy.GetDocument(), source.GetDocument());
    // The error is not copied, so the copy reports none even though the source does.
    EXPECT_TRUE(copy.GetError().IsEmpty());
    // the copy goes on from the same cursor, independently of the source
    ASSERT_TRUE(copy.AddElement("b"));
    // The copy's new element lands only in the copy; the source keeps its two-element form.
    EXPECT_EQ(copy.GetDocument().str(), "<broken<r>\r\n<a/>\r\n<b/>\r\n</r>\r\n");
    EXPECT_EQ(source.GetDocument().str(), "<broken<r>\r\n<a/>\r\n</r>\r\n");
}

// Room reserved ahead is only room: too little, enough or far too much, before
// building or over a parsed document, the text and its index come out as
// without it, and the moved-out text equals the copied one.
TEST(CMarkupBuildTest, ReservedRoomChangesNeitherTextNorIndex)
{
    // A negative docLength skips Reserve entirely and gives the reference build; each build adds
    // 40 objects, each with two children.
    auto build = [](int docLength, int elements) {
        CMarkup xml;
        xml.SetDocument(kProlog);
        if (docLength >= 0)
            xml.Reserve(docLength, elements);
        xml.AddElement("Root");
        xml.EnterElement();
        for (int i = 0; i < 40; ++i)
        {
            xml.AddElement("Object");
            xml.SetAttribute("value", std::to_string(i).c_str());
            xml.EnterElement();
            xml.AddElement("Name");
            xml.SetAttribute("value", "\x8C"
                                      "ciana <&> \"x\"");
            xml.AddElement("Empty");
            xml.LeaveElement();
        }
        xml.LeaveElement();
        return xml;
    };
    const CMarkup plain = build(-1, 0);
    struct Case
    {
        int docLength;
        int elements;
    } cases[] = {{0, 0}, {10, 2}, {4096, 121}, {1 << 20, 100000}, {-5, -5}};
    for (const Case& c : cases)
    {
        CMarkup xml = build(c.docLength, c.elements);
        EXPECT_EQ(xml.GetDocument(), plain.GetDocument()) << c.docLength << " " << c.elements;
        EXPECT_EQ(CMarkupInspector::Describe(xml), CMarkupInspector::Describe(plain));
        EXPECT_TRUE(IndexEqualsFreshParse(xml));
        // The call on an rvalue takes the text out of an object that is not used again.
        EXPECT_EQ(std::move(xml).GetDocument(), plain.GetDocument());
    }

    // over a parsed document: edits after it keep the index right
    CMarkup parsed;
    ASSERT_TRUE(parsed.SetDocument(plain.GetDocument()));
    // Reserving after a parse must keep the parsed text and index, so an element added later still
    // matches a fresh parse.
    parsed.Reserve(1 << 16, 1000);
    EXPECT_EQ(parsed.GetDocument(), plain.GetDocument());
    ASSERT_TRUE(parsed.FindElement("Root"));
    ASSERT_TRUE(parsed.EnterElement());
    ASSERT_TRUE(parsed.AddElement("Last"));
    EXPECT_TRUE(IndexEqualsFreshParse(parsed));
}
