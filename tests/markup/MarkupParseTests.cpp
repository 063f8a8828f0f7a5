/*
 * Parses documents with CMarkup and checks the result through the public cursor calls, through the
 * static tokenizer entry points ParseNode and NextToken, and through CMarkupInspector, which
 * compares the stored index with the text. The table-driven tests stream each input, or its first
 * 60 characters, into every expectation so a failing row can be told apart. Cursor calls depend on
 * order: FindChildElement searches under the current element, EnterElement makes the current
 * element the parent, and LeaveElement undoes one EnterElement. Malformed inputs must keep their
 * text, leave no index and set an error text.
 */
#include <gtest/gtest.h>

#include <string>

#include "ExportShape.h"
#include "Markup.h"
#include "MarkupInspector.h"

namespace
{
// Concatenates s n times; n of zero or less gives an empty string. The deep-nesting cases build
// 100000 tags with it.
std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}
} // namespace

TEST(CMarkupParseTest, BuiltExportDocumentParsesBackToTheSameTree)
{
    // The object's name holds a byte above 0x7F and its description holds every character XML must
    // escape, so the round trip covers both escaping and the code page.
    const markup_test::Fields object = {"Ok\xB3"
                                        "adzina",
                                        "<&>'\"", "1+2", "3.00", "m"};
    // The checks below read the first field of each entry back as its Name value and the fourth as
    // the ExtraParameter's own value attribute; the 2 passed to BuildExportDocument is the number
    // of entries here.
    const markup_test::Fields params[] = {{"p1", "d1", "", "1", "m"}, {"p2", "", "", "2", "szt"}};
    CMarkup xml;
    // SetDocument returns false on a parse error, and the streamed GetError text says why.
    ASSERT_TRUE(xml.SetDocument(markup_test::BuildExportDocument(object, params, 2, "c"))) << xml.GetError().str();
    EXPECT_TRUE(xml.IsWellFormed());
    EXPECT_TRUE(xml.GetError().IsEmpty());
    EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml));

    // walk it by name, reading values back unescaped
    ASSERT_TRUE(xml.FindElement("Kormavent-QuantaraExport"));
    // After EnterElement the found element is the parent, so the next FindElement searches its
    // children.
    ASSERT_TRUE(xml.EnterElement());
    ASSERT_TRUE(xml.FindElement("Objects"));
    ASSERT_TRUE(xml.EnterElement());
    ASSERT_TRUE(xml.FindElement("Object"));
    // FindChildElement leaves the main position on Object and moves only the child position, which
    // CurrentChild reads.
    ASSERT_TRUE(xml.FindChildElement("Description"));
    const int description = CMarkupInspector::CurrentChild(xml);
    EXPECT_STREQ(xml.GetAttributeAt(description, "value"), "<&>'\"");
    ASSERT_TRUE(xml.FindChildElement("ExtraParameters"));
    ASSERT_TRUE(xml.EnterElement()); // into Object, on ExtraParameters
    ASSERT_TRUE(xml.EnterElement()); // into ExtraParameters
    std::string numbers, names;
    // FindElement with a name moves past the current sibling to the next one of that name and
    // fails after the last, so the loop collects the values 1 and 2 into "12".
    while (xml.FindElement("ExtraParameter"))
    {
        numbers += xml.GetAttributeAt(CMarkupInspector::Current(xml), "value").str();
        // The child search runs under the ExtraParameter that FindElement has just made current.
        ASSERT_TRUE(xml.FindChildElement("Name"));
        names += xml.GetAttributeAt(CMarkupInspector::CurrentChild(xml), "value").str() + ";";
    }
    EXPECT_EQ(numbers, "12");
    EXPECT_EQ(names, "p1;p2;");
    // Four EnterElement calls came before these. Each LeaveElement makes the parent current again:
    // first ExtraParameters, then Object, then Objects. Comments is then found among the siblings
    // that follow Objects.
    ASSERT_TRUE(xml.LeaveElement());
    ASSERT_TRUE(xml.LeaveElement());
    ASSERT_TRUE(xml.LeaveElement());
    EXPECT_STREQ(xml.GetCurrentTagName(), "Objects");
    ASSERT_TRUE(xml.FindElement("Comments"));
    EXPECT_FALSE(xml.FindElement("Objects")); // the search only goes forward
}

TEST(CMarkupParseTest, DeclarationsCommentsAndInstructionsAreSkipped)
{
    // The prolog has a DOCTYPE with an internal subset, a comment holding tag-like text and "--",
    // and a processing instruction inside content, and none of these may be indexed as an element.
    // The text of t mixes known entities and character references with malformed ones.
    const char* doc = "<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE r [ <!ELEMENT r ANY> <!ATTLIST r a CDATA \"x\"> ]>\n"
                      "<!-- a comment with <tags> and -- inside -->\n"
                      "<r a='1 > 0' b=\"it's\">\n"
                      "  <?pi in content?>\n"
                      "  <t>one &amp;lt; two &amp; &#13;&#10;&#x41; &bogus; &#300; &#; & end</t>\n"
                      "  <c><![CDATA[<not> & markup]]></c>\n"
                      "  <!-- <x/> -->\n"
                      "  <e/>\n"
                      "</r>\n";
    CMarkup xml;
    ASSERT_TRUE(xml.SetDocument(doc)) << xml.GetError().str();
    EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml));
    ASSERT_TRUE(xml.FindElement());
    const int r = CMarkupInspector::Current(xml);
    EXPECT_STREQ(xml.GetTagName(r), "r");
    // A ">" inside a quoted value does not end the start tag.
    EXPECT_STREQ(xml.GetAttributeAt(r, "a"), "1 > 0");
    EXPECT_STREQ(xml.GetAttributeAt(r, "b"), "it's");
    EXPECT_STREQ(xml.GetAttributeAt(r, "missing"), "");
    // A null name gives the same empty result as a missing attribute.
    EXPECT_STREQ(xml.GetAttributeAt(r, nullptr), "");
    EXPECT_STREQ(xml.GetElementData(r), ""); // it has children

    ASSERT_TRUE(xml.FindChildElement("t"));
    // Unescaping is done once, so "&amp;lt;" becomes "&lt;" and not "<". The references
    // &#13;&#10;&#x41; become CR, LF and "A", while "&bogus;", "&#300;", "&#;" and the lone "&"
    // stay as written.
    EXPECT_STREQ(xml.GetElementData(CMarkupInspector::CurrentChild(xml)),
                 "one &lt; two & \r\nA &bogus; &#300; &#; & end");
    ASSERT_TRUE(xml.FindChildElement("c"));
    // CDATA content comes back raw, without its markers.
    EXPECT_STREQ(xml.GetElementData(CMarkupInspector::CurrentChild(xml)), "<not> & markup");
    ASSERT_TRUE(xml.FindChildElement("e"));
    EXPECT_STREQ(xml.GetElementData(CMarkupInspector::CurrentChild(xml)), "");
    // With no name any child matches, but e is the last child, so the search fails.
    EXPECT_FALSE(xml.FindChildElement());

    // a fresh cursor walks the same children by stepping into r
    CMarkup walk(doc);
    std::string children;
    ASSERT_TRUE(walk.FindElement());
    ASSERT_TRUE(walk.EnterElement());
    // The processing instruction and the comments between the children are not reported, so only
    // t, c and e appear.
    while (walk.FindElement())
        children += walk.GetCurrentTagName().str() + " ";
    EXPECT_EQ(children, "t c e ");
    ASSERT_TRUE(walk.LeaveElement());
    EXPECT_STREQ(walk.GetCurrentTagName(), "r");
}

TEST(CMarkupParseTest, BracketsInLiteralsCommentsAndInstructionsOfTheDoctypeDoNotCount)
{
    // Each case gives a text, the expected root name, and the children as "name=data " pairs in
    // document order.
    struct Case
    {
        const char* text;
        const char* root;
        const char* children;
    } cases[] = {
        {"<!DOCTYPE a SYSTEM \"a[.dtd\"><a/>", "a", ""},
        {"<!DOCTYPE r SYSTEM \"x[1.dtd\"><r><b>]</b><c/></r>", "r", "b=] c= "},
        {"<!DOCTYPE r SYSTEM 'x]>'><r/>", "r", ""},
        {"<!DOCTYPE r PUBLIC \"-//x[//EN\" 'y\"]>.dtd'><r/>", "r", ""},
        {"<!DOCTYPE r [<!ENTITY e \"]>\"> <!ATTLIST r a CDATA '[['>]><r><s/></r>", "r", "s= "},
        {"<!DOCTYPE r [<!-- ] > ' --><?pi ]>[ \"?>]><r/>", "r", ""},
        // brackets outside them still nest
        {"<!DOCTYPE r [<!ELEMENT r ANY>[]]><r/>", "r", ""},
    };
    for (const Case& c : cases)
    {
        CMarkup xml;
        // The DOCTYPE must end at the right ">". A "[" or "]" inside a quoted literal, a comment
        // or a processing instruction would otherwise open or close the internal subset at the
        // wrong place and shift the root.
        ASSERT_TRUE(xml.SetDocument(c.text)) << c.text << ": " << xml.GetError().str();
        EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml)) << c.text;
        const int root = CMarkupInspector::Root(xml);
        EXPECT_STREQ(xml.GetTagName(root), c.root) << c.text;
        std::string children;
        // Walks the index directly: the root's first-child link, then sibling links until 0.
        for (int i = CMarkupInspector::Pos(xml, root).iElemChild; i; i = CMarkupInspector::Pos(xml, i).iElemNext)
            children += xml.GetTagName(i).str() + "=" + xml.GetElementData(i).str() + " ";
        EXPECT_EQ(children, c.children) << c.text;
    }
}

TEST(CMarkupParseTest, EntitiesOnlyCountWhenTheyEndInsideTheText)
{
    // "&lt" and "&amp" without ";", the unterminated "&#9" and "&#0;" stay literal, while
    // "&quot;", "&apos;" and "&#x7f;" are decoded and a trailing "&" is kept.
    struct Case
    {
        const char* element;
        const char* expected;
    } cases[] = {
        {"<a>&lt</a>", "&lt"}, {"<a>&amp</a>", "&amp"},   {"<a>x&quot;</a>", "x\""}, {"<a>&apos;&</a>", "'&"},
        {"<a>&#9</a>", "&#9"}, {"<a>&#x7f;</a>", "\x7f"}, {"<a>&#0;</a>", "&#0;"},
    };
    for (const Case& c : cases)
    {
        CMarkup xml;
        ASSERT_TRUE(xml.SetDocument(c.element)) << c.element;
        // Root is the first child of entry 0, so it is the document's root element.
        EXPECT_STREQ(xml.GetElementData(CMarkupInspector::Root(xml)), c.expected) << c.element;
    }
}

TEST(CMarkupParseTest, NamesMatchUpToTheirEnd)
{
    // NameX comes before Name, so a prefix match would stop on it.
    CMarkup xml("<r><NameX/><Name/><Object/></r>");
    ASSERT_TRUE(xml.FindElement());
    ASSERT_TRUE(xml.FindChildElement("Name"));
    EXPECT_STREQ(xml.GetTagName(CMarkupInspector::CurrentChild(xml)), "Name");
    // a name may go on after a blank, "=", "/" or "["
    ASSERT_TRUE(xml.FindChildElement("Object[2]"));
    // The text after "[" does not stop the only Object from matching.
    EXPECT_STREQ(xml.GetTagName(CMarkupInspector::CurrentChild(xml)), "Object");
    // "Obj" is a prefix of Object, and a prefix alone does not match.
    EXPECT_FALSE(xml.FindChildElement("Obj"));
}

TEST(CMarkupParseTest, MalformedTextsFailWithTheirErrorText)
{
    struct Case
    {
        std::string text;
        const char* error;
    } cases[] = {
        {markup_test::kProlog, "Element tag not found"},
        {"just text", "Element tag not found"},
        {"</a>", "Element tag not found"},
        {"<a>", "Element tag not found"},
        {"<a><b/>", "Element tag not found"},
        {"<a><b>text</a>", "End tag does not correspond to b"},
        {"<a></b>", "End tag does not correspond to a"},
        {"<a></a", "End tag not completed for element a"},
        {"<a></", "End tag not completed for element a"},
        {"<a></a x>", "End tag not completed for element a"},
        {"<", "Abrupt end within tag"},
        {"<   ", "Abrupt end within tag"},
        {"<\"a\">", "Tag starts with quote"},
        {"<a", "End of tag not found"},
        {"<a b=\"x>", "End of tag not found"},
        {"<a b='x></a>", "End of tag not found"},
        {"<a>x < y</a>", "End of tag not found"},
        {"<a b=1<c/>", "End of tag not found"},
        {"<a><</a>", "Invalid element name"},
        {"<a><></a>", "Invalid element name"},
        {"<!-- never closed", "Invalid node"},
        {"<!-->", "Invalid node"},
        {"<?pi never closed", "Invalid node"},
        {"<?>", "Invalid node"},
        {"<a><![CDATA[ x ]]</a>", "Invalid node"},
        {"<!DOCTYPE a [ <!ELEMENT a ANY> <a/>", "Invalid node"},
        {"<!DOCTYPE a SYSTEM \"a.dtd><a/>", "Invalid node"},
        {"<!DOCTYPE a [<!-- ]> <a/>", "Invalid node"},
        {"<!DOCTYPE a [<? ]> <a/>", "Invalid node"},
        {"<!", "Invalid node"},
        {"< !x><a/>", "Invalid node"},
        {Repeat("<a>", 100000) + Repeat("</a>", 100000), "Element a nested too deeply"},
        {Repeat("<a>", 300), "Element a nested too deeply"},
    };
    for (const Case& c : cases)
    {
        // Only the first 60 characters label a failure, which keeps the 100000-deep case readable.
        const std::string shown = c.text.substr(0, 60);
        CMarkup xml;
        EXPECT_FALSE(xml.SetDocument(c.text.c_str())) << shown;
        EXPECT_STREQ(xml.GetError(), c.error) << shown;
        // the text stays as it was, without an index
        EXPECT_EQ(xml.GetDocument().str(), c.text) << shown;
        EXPECT_FALSE(xml.IsWellFormed()) << shown;
        // A free index of 1 means only entry 0 is in use, so nothing was indexed.
        EXPECT_EQ(CMarkupInspector::FreeIndex(xml), 1) << shown;
        EXPECT_FALSE(xml.FindElement()) << shown;
        EXPECT_FALSE(xml.FindChildElement()) << shown;
        // and a later good document clears the error
        EXPECT_TRUE(xml.SetDocument("<ok/>")) << shown;
        EXPECT_TRUE(xml.GetError().IsEmpty()) << shown;
    }
}

TEST(CMarkupParseTest, NestingUpToTheLimitParses)
{
    const int depth = CMarkup::kMaxParseDepth;
    const std::string text = Repeat("<a>", depth) + "<a/>" + Repeat("</a>", depth);
    CMarkup xml;
    ASSERT_TRUE(xml.SetDocument(text.c_str())) << xml.GetError().str();
    // One entry is the document's entry 0, depth entries are the open tags and one is the
    // innermost <a/>, so the next free entry is depth + 2.
    EXPECT_EQ(CMarkupInspector::FreeIndex(xml), depth + 2);
    EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml));
}

TEST(CMarkupParseTest, EmptyDocumentIsNoErrorButNotWellFormed)
{
    // Empty text raises no error but gives no root element.
    CMarkup xml("");
    EXPECT_FALSE(xml.IsWellFormed());
    EXPECT_TRUE(xml.GetError().IsEmpty());
    // Null text is refused and leaves the document empty.
    EXPECT_FALSE(xml.SetDocument(nullptr));
    EXPECT_TRUE(xml.GetDocument().IsEmpty());
}

TEST(CMarkupParseTest, NodeKindsAndWhereTheyEnd)
{
    // kind is ParseNode's result, -1 for a node that never ends, and next is the offset just past
    // the node, checked only when kind is 0 or more.
    struct Case
    {
        const char* text;
        int kind;
        int next;
    } cases[] = {
        {"<?pi x?>tail", CMarkup::MNT_PROCESSING_INSTRUCTION, 8},
        {"<![CDATA[a]]>b]]>", CMarkup::MNT_CDATA_SECTION, 13},
        {"<!--a->-->", CMarkup::MNT_COMMENT, 10},
        {"<!DOCTYPE a [<!ENTITY b '>'>]>x", CMarkup::MNT_DOCUMENT_TYPE, 30},
        {"</a>", CMarkup::MNT_END, 0},
        {"<a/>", CMarkup::MNT_ELEMENT, 0},
        {" \r\n\ttext<a/>", CMarkup::MNT_TEXT, 8},
        {" \r\n\t<a/>", CMarkup::MNT_WHITESPACE, 4},
        {"  ", CMarkup::MNT_WHITESPACE, 2},
        {"", CMarkup::MNT_END, 0},
        // nodes that do not end
        {"<!-->", -1, 0},
        {"<!--", -1, 0},
        {"<![CDATA[", -1, 0},
        {"<?", -1, 0},
        {"<a", -1, 0},
        {"<", -1, 0},
        {"<!DOCTYPE a [>", -1, 0},
        {"<!DOCTYPE a SYSTEM 'a>", -1, 0},
        {"<!DOCTYPE a SYSTEM \"[\">x", CMarkup::MNT_DOCUMENT_TYPE, 23},
        {"<!DOCTYPE a [<?p ]>?>]>x", CMarkup::MNT_DOCUMENT_TYPE, 23},
    };
    // For example, "<!--a->-->" is ten characters and nNext is 10, because "->" alone does not
    // close a comment. In "<![CDATA[a]]>b]]>" the first "]]>" ends the section at 13. Element and
    // end tags report nNext 0, and text stops before "<": offset 8 in " \r\n\ttext<a/>".
    for (const Case& c : cases)
    {
        CMarkup::Token token(c.text);
        EXPECT_EQ(CMarkup::ParseNode(token), c.kind) << c.text;
        if (c.kind >= 0)
        {
            EXPECT_EQ(token.nNext, c.next) << c.text;
        }
    }
}

TEST(CMarkupParseTest, TokensStopAtDelimitersAndQuotes)
{
    // Mixes a name, "=", both quote styles, one-character delimiters and a trailing unterminated
    // quote. NextToken returns each delimiter as its own token, and each quoted run as one token
    // with bIsString set and the quotes dropped.
    const char* text = " name=\"a b\"/>'x'?!\\ \"open";
    CMarkup::Token token(text);
    std::string seen;
    while (CMarkup::NextToken(token))
        seen += (token.bIsString ? "S:" : "") + token.GetText().str() + "|";
    // the unterminated quote at the end is no token
    EXPECT_EQ(seen, "name|=|S:a b|/|>|S:x|?|!|\\|");

    // An empty quoted string is still a token, and nNext 2 is just past its closing quote.
    CMarkup::Token empty("''");
    ASSERT_TRUE(CMarkup::NextToken(empty));
    EXPECT_TRUE(empty.bIsString);
    EXPECT_STREQ(empty.GetText(), "");
    EXPECT_EQ(empty.nNext, 2);
}

TEST(CMarkupParseTest, AttributesAreFoundInsideTheStartTagOnly)
{
    // Lookups match whole names, so "bv" does not answer "b". They step over a name without a
    // value, ignore a child's attributes, and decode entity and character references.
    struct Case
    {
        const char* element;
        const char* name;
        const char* expected;
    } cases[] = {
        {"<a b = \"1\" c='2'/>", "b", "1"},
        {"<a b = \"1\" c='2'/>", "c", "2"},
        {"<a d=\"x'y\" e='x\"y'></a>", "d", "x'y"},
        {"<a d=\"x'y\" e='x\"y'></a>", "e", "x\"y"},
        {"<a bv=\"1\" b=\"2\"/>", "b", "2"},
        {"<a b c=\"1\"/>", "c", "1"},
        {"<a b=c d=\"1\"/>", "b", ""}, // unquoted values are not values
        {"<a b=c d=\"1\"/>", "d", "1"},
        {"<a><b c=\"1\"/></a>", "c", ""}, // a child's attribute is not the parent's
        {"<a t=\"&lt;&#10;&quot;\"/>", "t", "<\n\""},
    };
    for (const Case& c : cases)
    {
        CMarkup xml;
        ASSERT_TRUE(xml.SetDocument(c.element)) << c.element;
        ASSERT_TRUE(xml.FindElement()) << c.element;
        EXPECT_STREQ(xml.GetAttributeAt(CMarkupInspector::Current(xml), c.name), c.expected)
            << c.element << " " << c.name;
    }
}

TEST(CMarkupParseTest, SettingAParsedAttributeKeepsItsQuotes)
{
    // Attribute e uses apostrophes and f uses double quotes.
    CMarkup xml("<a e='old' f=\"k\"><b/></a>");
    ASSERT_TRUE(xml.FindElement());
    // The new value holds both quote kinds. It is written inside the existing apostrophes, and
    // both the apostrophe and the double quotes are escaped in the text.
    ASSERT_TRUE(xml.SetAttribute("e", "it's \"new\""));
    EXPECT_EQ(xml.GetDocument().str(), "<a e='it&apos;s &quot;new&quot;' f=\"k\"><b/></a>");
    EXPECT_STREQ(xml.GetAttributeAt(CMarkupInspector::Current(xml), "e"), "it's \"new\"");
    EXPECT_STREQ(xml.GetAttributeAt(CMarkupInspector::Current(xml), "f"), "k");
    ASSERT_TRUE(xml.FindChildElement("b"));
    // The rewrite changed the text's length, and this check shows that the offsets of the later
    // child b were moved to match.
    EXPECT_TRUE(CMarkupInspector::IndexMatchesText(xml));
}
