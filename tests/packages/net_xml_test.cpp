// The XML reader: the document operations the promotion list needs, the size cap, malformed
// text and entities that are not expanded.
#include <gtest/gtest.h>

#include <string>

#include "packages/net/xml_document.h"

namespace {

// Loads short texts and checks the node tree, the error text and what is left after a failed load
// or a clear. Lookups that find nothing give an empty node, which can itself be asked for
// children, so calls chain without a check at each step. The list below serves both the reading
// and the removal test; each loads it into its own document, so the removal can't disturb the
// other.
constexpr const char* kList = R"(<?xml version="1.0"?>
<cpads>
  <interstitialads>
    <ad><identifier>org.x.one</identifier><imagelink>http://h/1.png</imagelink></ad>
    <note>not an ad</note>
    <ad>text <b>bold</b> tail</ad>
  </interstitialads>
</cpads>)";

TEST(XmlDocument, ReadsTheTreeByNameAndIndex) {
    net::XmlDocument document;
    std::string error;
    ASSERT_TRUE(document.Load(kList, error)) << error;
    const net::XmlNode root = document.DocumentElement();
    EXPECT_EQ(root.Name(), "cpads");
    ASSERT_TRUE(root.HasChildNodes());
    const net::XmlNode section = root.FirstChild("interstitialads");
    ASSERT_FALSE(section.IsEmpty());
    EXPECT_TRUE(root.FirstChild("bannericonads").IsEmpty());
    // The children are, in order, the ad with an identifier, the note and the ad with mixed text,
    // at 0, 1 and 2.
    ASSERT_EQ(section.ChildCount(), 3u);  // whitespace between elements is no node
    EXPECT_EQ(section.Child(1).Name(), "note");
    EXPECT_TRUE(section.Child(3).IsEmpty());  // past the end: empty, logged
    EXPECT_EQ(section.Child(0).FirstChild("identifier").InnerText(), "org.x.one");
    // Inner text joins the text at all depths in document order: "text ", "bold" and " tail".
    EXPECT_EQ(section.Child(2).InnerText(), "text bold tail");
    EXPECT_EQ(section.Child(2).Child(0).Name(), "");  // a text node has no name
    EXPECT_TRUE(section.Child(2).HasChildNodes());
    EXPECT_FALSE(section.Child(0).FirstChild("identifier").FirstChild("x").HasChildNodes());
    const std::vector<net::XmlNode> children = section.Children();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[2], section.Child(2));
}

TEST(XmlDocument, RemovesOnlyItsOwnChildren) {
    net::XmlDocument document;
    std::string error;
    ASSERT_TRUE(document.Load(kList, error)) << error;
    net::XmlNode section = document.DocumentElement().FirstChild("interstitialads");
    net::XmlNode grandchild = section.Child(0).FirstChild("identifier");
    // The identifier's parent is the first ad, not the section, so the section refuses it.
    EXPECT_FALSE(section.RemoveChild(grandchild));  // not a direct child
    EXPECT_FALSE(section.RemoveChild(net::XmlNode()));
    EXPECT_TRUE(section.RemoveChild(section.Child(1)));
    ASSERT_EQ(section.ChildCount(), 2u);
    // With the note gone from index 1, the ad that was at 2 moves down to 1.
    EXPECT_EQ(section.Child(0).Name(), "ad");
    EXPECT_EQ(section.Child(1).Name(), "ad");
}

TEST(XmlDocument, RefusesMalformedAndOversizedText) {
    struct Case {
        const char* name;
        std::string text;
        const char* errorHas;
    };
    // The HTML page fails because its br is never closed, which HTML allows and XML doesn't. The
    // text over the cap is well-formed and seven bytes too long, the length of its tags, so only
    // its size can be refused.
    const Case cases[] = {
        {"unclosed", "<cpads><ad></cpads>", "not well-formed"},
        {"empty", "", "not well-formed"},
        {"not xml", "{\"json\": true}", "not well-formed"},
        {"html error page", "<html><body>502 Bad Gateway<br></body></html>", "not well-formed"},
        {"over the cap", "<a>" + std::string(net::XmlDocument::kMaxBytes, ' ') + "</a>", "over its cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        net::XmlDocument document;
        std::string error;
        EXPECT_FALSE(document.Load(c.text, error));
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_TRUE(document.DocumentElement().IsEmpty());  // nothing half-read stays
    }
}

TEST(XmlDocument, LeavesDeclaredEntitiesUnexpanded) {
    net::XmlDocument document;
    std::string error;
    ASSERT_TRUE(document.Load("<!DOCTYPE x [<!ENTITY e 'expanded'>]><x>&e;&amp;</x>", error)) << error;
    // XML itself defines &amp;, so that one becomes &; e is declared only in the text and stays as
    // written.
    EXPECT_EQ(document.DocumentElement().InnerText(), "&e;&");
}

TEST(XmlDocument, ClearMakesTheRootEmpty) {
    net::XmlDocument document;
    std::string error;
    ASSERT_TRUE(document.Load("<a><b/></a>", error));
    EXPECT_FALSE(document.DocumentElement().IsEmpty());
    document.Clear();
    EXPECT_TRUE(document.DocumentElement().IsEmpty());
}

}  // namespace
