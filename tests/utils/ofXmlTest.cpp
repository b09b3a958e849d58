/*
 * Checks ofXml by parsing literal texts, walking and querying the result, and writing an edited
 * document to a scratch folder and reading it back. The object that parsed stands for the
 * document, while getChild(), findFirst() and appendChild() give handles on elements inside it;
 * edits through such a handle are what the document then saves. Failures show as false, an empty
 * handle or an empty list, many with a log entry, so tests capture the log and compare its entries
 * by position.
 */
#include "ofXml.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "ofFileUtils.h"
#include "ofTestLogChannel.h"

namespace fs = boost::filesystem;

namespace {
// The expected counts rest on this text: three shape elements, two of them direct children of
// scene and one inside group.
const char* const sample = R"(<?xml version="1.0"?>
<scene name="demo" frames="120">
    <shape kind="circle" r="10">first</shape>
    <shape kind="rect">second</shape>
    <group><shape kind="line"/></group>
    <speed>2.5</speed>
    <![CDATA[<raw>]]>
</scene>
)";
}

TEST(ofXmlTest, ParsedDocumentAnswersChildrenAttributesAndValues) {
    ofXml xml;
    ASSERT_TRUE(xml.parse(sample));
    // The parsed object is the document and not its root element, so the root is fetched as a
    // child.
    const ofXml scene = xml.getChild("scene");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene.getName(), "scene");
    EXPECT_EQ(scene.getAttribute("name").getValue(), "demo");
    EXPECT_EQ(scene.getAttribute("frames").getIntValue(), 120);
    EXPECT_FALSE(scene.getAttribute("missing"));
    EXPECT_EQ(scene.getAttribute("missing").getIntValue(), 0);

    const auto shapes = scene.getChildren("shape");
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[0].getValue(), "first");
    EXPECT_EQ(shapes[1].getAttribute("kind").getValue(), "rect");
    // Two shapes, group and speed. The CDATA section and the white space between the tags are no
    // elements and are not counted.
    EXPECT_EQ(scene.getChildren().size(), 4u);
    EXPECT_FLOAT_EQ(scene.getChild("speed").getFloatValue(), 2.5f);
    // CDATA content is taken literally, so <raw> is part of scene's text and not a child.
    EXPECT_EQ(scene.getValue().find("<raw>") != std::string::npos, true);

    // An empty handle answers harmlessly all the way down.
    const ofXml none = scene.getChild("nothing").getChild("deeper");
    EXPECT_FALSE(none);
    EXPECT_EQ(none.getValue(), "");
    EXPECT_TRUE(none.getChildren().empty());
}

TEST(ofXmlTest, FindSelectsElementsByXPathAndReportsBadExpressions) {
    ofXml xml;
    ASSERT_TRUE(xml.parse(sample));
    const auto all = xml.find("//shape");
    ASSERT_EQ(all.size(), 3u);
    // The results come in document order, which puts the shape nested in group last.
    EXPECT_EQ(all[2].getAttribute("kind").getValue(), "line");
    EXPECT_EQ(xml.findFirst("/scene/shape[@kind='rect']").getValue(), "second");
    const ofXml group = xml.findFirst("//group");
    EXPECT_EQ(group.find("shape").size(), 1u);      // relative to the element
    EXPECT_TRUE(xml.find("//shape/@kind").empty()); // attributes are no elements

    ofTestLogCapture log;
    // Both expressions give an empty list for different reasons: the first cannot be parsed, the
    // second is valid XPath but yields a number. Their order decides which log entry is which.
    EXPECT_TRUE(xml.find("//shape[").empty());
    EXPECT_TRUE(xml.find("count(//shape)").empty());
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_NE(log.entries()[0].message.find("find(): \"//shape[\" is no XPath expression"),
              std::string::npos);
    EXPECT_EQ(log.entries()[1].message, "find(): \"count(//shape)\" selects no elements but a value");
}

TEST(ofXmlTest, ParseErrorNamesLineAndColumnAndKeepsTheDocument) {
    ofXml xml;
    ASSERT_TRUE(xml.parse("<ok/>"));
    ofTestLogCapture log;
    // The third line is "  </c>": two spaces, then "</" in columns 3 and 4, so the mismatched name
    // stands in column 5, the one reported.
    EXPECT_FALSE(xml.parse("<a>\n  <b>\n  </c>\n</a>"));
    EXPECT_FALSE(xml.parse(""));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message,
              "parse(): text is not well-formed XML: Start-end tags mismatch at line 3, column 5");
    EXPECT_NE(log.entries()[1].message.find("line 1, column 1"), std::string::npos)
        << log.entries()[1].message;
    EXPECT_TRUE(xml.getChild("ok"));
}

TEST(ofXmlTest, BuildsEditsAndSavesADocumentThatLoadsBack) {
    // unique_path() replaces each % with a random hexadecimal digit, which keeps test runs at the
    // same time in separate folders.
    const fs::path dir = fs::temp_directory_path() / fs::unique_path("ofXmlTest-%%%%%%%%");
    fs::create_directories(dir);
    // Plain file names given to save() and load() below are looked up under this root. It is
    // process-wide and is set back at the end.
    ofSetDataPathRoot(dir.string() + "/");

    ofXml xml;
    // A handle on the element inside xml: what is done through root ends up in the file that
    // xml.save() writes.
    ofXml root = xml.appendChild("settings");
    ASSERT_TRUE(root);
    root.setAttribute("version", 3);
    root.setAttribute("on", true);
    root.appendChild("width").set(640);
    root.appendChild("title").set("a < b & \"c\"");
    ofXml drop = root.appendChild("drop");
    root.appendChild("keep").set(1.5);
    EXPECT_TRUE(root.removeChild(drop));
    // The element is no longer a child of root, so removing it a second time reports false.
    EXPECT_FALSE(root.removeChild(drop));
    EXPECT_TRUE(root.removeChild("keep"));
    root.getChild("width").set(800); // replaces the text
    // A copy of another document's element.
    ofXml other;
    ASSERT_TRUE(other.parse("<extra a=\"1\"><deep/></extra>"));
    // Takes the whole subtree along: the handle returned is the new element's, and deep is found
    // below it.
    EXPECT_TRUE(root.appendChild(other.getChild("extra")).getChild("deep"));

    ASSERT_TRUE(xml.save("settings.xml"));
    ofXml loaded;
    ASSERT_TRUE(loaded.load("settings.xml"));
    const ofXml settings = loaded.getChild("settings");
    EXPECT_EQ(settings.getAttribute("version").getIntValue(), 3);
    EXPECT_TRUE(settings.getAttribute("on").getBoolValue());
    EXPECT_EQ(settings.getChild("width").getIntValue(), 800);
    EXPECT_EQ(settings.getChild("title").getValue(), "a < b & \"c\"");
    EXPECT_FALSE(settings.getChild("drop"));
    EXPECT_EQ(settings.getChild("extra").getAttribute("a").getValue(), "1");
    EXPECT_EQ(settings.toString(), root.toString());
    // rfind() with position 0 can match only at the very start, so this asks whether the text
    // begins with the declaration and the root element.
    EXPECT_EQ(loaded.toString().rfind("<?xml version=\"1.0\"?>\n<settings", 0), 0u);
    EXPECT_EQ(settings.getChild("width").toString(), "<width>800</width>\n");

    // Capturing starts only here, so the log holds just the five failing calls below, in the order
    // they are made.
    ofTestLogCapture log;
    EXPECT_FALSE(xml.appendChild("second-root"));
    EXPECT_FALSE(root.appendChild("bad name"));
    EXPECT_FALSE(root.appendChild(root));
    EXPECT_FALSE(loaded.load("missing.xml"));
    EXPECT_FALSE(xml.save("no/folder/x.xml"));
    const auto entries = log.entries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].message, "appendChild(): the document already has its root element <settings>");
    EXPECT_EQ(entries[1].message, "appendChild(): \"bad name\" is not an XML name");
    EXPECT_EQ(entries[2].message, "appendChild(): <settings> cannot be copied into itself");
    EXPECT_EQ(entries[3].message,
              "load(): couldn't read \"" + (dir / "missing.xml").string() + "\": No such file or directory");
    EXPECT_NE(entries[4].message.find("no/folder/x.xml\": No such file or directory"), std::string::npos);
    EXPECT_TRUE(loaded.getChild("settings")); // a failed load keeps the document

    // Put back before the folder goes, so that later tests do not look for files in a deleted
    // folder.
    ofSetDataPathRoot(defaultDataPath());
    fs::remove_all(dir);
}
