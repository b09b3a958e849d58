/*
 * Tests saving JSON files and loading them through both forms of ofLoadJson(), one returning the
 * value and one filling an argument and returning success. The fixture gives each test its own
 * folder, and its write() and read() bypass the functions under test, so exact file text can be
 * planted and compared. Failures are checked through the captured log as well as the results.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "ofJson.h"
#include "ofTestLogChannel.h"

namespace {

class ofJsonTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/ofJsonTest-XXXXXX";
        // mkdtemp() replaces the X's in place, so it needs a writable buffer rather than a
        // literal.
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir = pattern + "/";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

    void write(const std::string& name, const std::string& text) { std::ofstream(dir + name) << text; }
    // Gives the text as stored, final newline included, or an empty string when the file cannot be
    // opened.
    std::string read(const std::string& name) {
        std::ifstream in(dir + name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string dir;
};

} // namespace

TEST_F(ofJsonTest, SavesCompactAndPrettyAndLoadsBack) {
    // nlohmann takes a list of pairs that each start with a string as an object, while {1, 2, 3}
    // becomes an array.
    const ofJson value = {{"name", "sketch"}, {"radius", 2.5}, {"on", true}, {"list", {1, 2, 3}}};
    ASSERT_TRUE(ofSaveJson(dir + "a.json", value));
    ASSERT_TRUE(ofSavePrettyJson(dir + "b.json", value));
    EXPECT_EQ(read("a.json"), value.dump() + "\n");
    EXPECT_EQ(read("b.json"), value.dump(4) + "\n");
    EXPECT_EQ(ofLoadJson(dir + "a.json"), value);
    EXPECT_EQ(ofLoadJson(dir + "b.json"), value);

    // A plain null is a value that was read.
    write("null.json", "null");
    // Starts as a number, so that a null afterwards must have come from the file.
    ofJson out = 1;
    EXPECT_TRUE(ofLoadJson(dir + "null.json", out));
    EXPECT_TRUE(out.is_null());
}

TEST_F(ofJsonTest, MissingOrBadFilesLogOneErrorNamingTheFileAndWhere) {
    write("bad.json", "{\"a\": 1,\n \"b\": }");
    write("empty.json", "");
    struct Case {
        const char* file;
        std::string expected;
    };
    const Case cases[] = {
        {"missing.json",
         "ofLoadJson(): couldn't open \"" + dir + "missing.json\": No such file or directory"},
        {"bad.json", "ofLoadJson(): \"" + dir + "bad.json\" is not JSON (byte 16): "},
        {"empty.json", "ofLoadJson(): \"" + dir + "empty.json\" is not JSON (byte 1): "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        ofTestLogCapture log;
        // A failed load must leave the caller's value alone, which this marker shows.
        ofJson out = "kept";
        EXPECT_FALSE(ofLoadJson(dir + c.file, out));
        EXPECT_EQ(out, "kept");
        EXPECT_TRUE(ofLoadJson(dir + c.file).is_null());
        ASSERT_EQ(log.entries().size(), 2u); // one per call
        EXPECT_EQ(log.entries()[0].level, OF_LOG_ERROR);
        EXPECT_EQ(log.entries()[0].module, "ofJson");
        // Only the start is compared, since the reason that follows for bad text is left open
        // here.
        EXPECT_EQ(log.entries()[0].message.substr(0, c.expected.size()), c.expected);
    }
    ofTestLogCapture log;
    ofLoadJson(dir + "bad.json");
    EXPECT_NE(log.entries().at(0).message.find("line 2, column 7"), std::string::npos)
        << log.entries()[0].message;
}

TEST_F(ofJsonTest, FailedSaveLeavesTheOldFileWhole) {
    ASSERT_TRUE(ofSaveJson(dir + "keep.json", ofJson{{"v", 1}}));
    {
        // Not UTF-8: nlohmann refuses to write it.
        ofTestLogCapture log;
        EXPECT_FALSE(ofSaveJson(dir + "keep.json", ofJson{{"v", std::string("\xff\xfe")}}));
        ASSERT_EQ(log.entries().size(), 1u);
        EXPECT_EQ(log.entries()[0].message.rfind("ofSaveJson(): couldn't save \"" + dir + "keep.json\": ", 0),
                  0u);
    }
    // Mode 0500 lets the folder be read and entered but no entry be added or replaced, so the save
    // fails even though keep.json itself stays writable.
    if (getuid() != 0) {
        // A folder that cannot be written (root writes anyway).
        chmod(dir.c_str(), 0500);
        ofTestLogCapture log;
        EXPECT_FALSE(ofSavePrettyJson(dir + "keep.json", ofJson{{"v", 2}}));
        EXPECT_EQ(log.entries().size(), 1u);
        // Restored so that TearDown() can delete the contents. The checks above are EXPECTs, so
        // this line is reached even if one fails.
        chmod(dir.c_str(), 0700);
    }
    EXPECT_EQ(ofLoadJson(dir + "keep.json"), (ofJson{{"v", 1}}));
    {
        ofTestLogCapture log;
        EXPECT_FALSE(ofSaveJson(dir + "no/such/folder/x.json", ofJson{{"v", 1}}));
        EXPECT_EQ(log.entries().size(), 1u);
    }
}
