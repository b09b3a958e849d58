/*
 * Checks the file, folder, buffer and path helpers against a real file system. Most tests use a
 * fixture that creates a fresh temporary folder and makes it the data path root, so relative names
 * in the calls land there and each test starts empty. A captured log is the second thing under
 * test: failures are expected to return an empty or false result and to add one message with the
 * full path and the reason. Capture starts after the preparing steps, and entries are then
 * compared by position, so an added or reordered failing call shifts the indices. Natural ordering
 * and path splitting work on strings alone and need no fixture.
 */
#include "ofFileUtils.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include "ofTestLogChannel.h"

#include <sys/stat.h>

namespace fs = boost::filesystem;

namespace {

// A data folder of the test's own, removed afterwards.
class ofFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // unique_path replaces each percent sign with a random hex digit, so parallel runs do not
        // share a folder.
        root = fs::temp_directory_path() / fs::unique_path("ofFileTest-%%%%%%%%");
        fs::create_directories(root);
        ofSetDataPathRoot(root.string() + "/");
    }
    // Puts the data path back before deleting the folder, so that later tests do not resolve names
    // against a folder that is gone. The error_code overloads do not throw, so a failed cleanup
    // cannot end the test with an exception.
    void TearDown() override {
        ofSetDataPathRoot(defaultDataPath());
        boost::system::error_code ec;
        fs::permissions(root / "locked", fs::owner_all, ec);
        fs::remove_all(root, ec);
    }
    // Full path of a name inside the test folder, which is the form the log messages are expected
    // to quote.
    std::string at(const std::string& name) const { return (root / name).string(); }

    fs::path root;
};

// Returns copies because the lines are views into a local buffer that is destroyed on return.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    ofBuffer buffer(text);
    for (std::string_view line : buffer.getLines())
        lines.emplace_back(line);
    return lines;
}

} // namespace

TEST_F(ofFileTest, BufferHoldsBytesAndSplitsLinesAtAnyEnding) {
    ofBuffer buffer;
    // The length is passed explicitly so that the zero byte in the middle counts as data and does
    // not end the text.
    buffer.set("ab\0c", 4);
    buffer.append(std::string("d"));
    EXPECT_EQ(buffer.size(), 5u);
    EXPECT_EQ(buffer.getText(), std::string("ab\0cd", 5));
    // One zero byte follows the data without being counted in size(), so the data can also be read
    // as a C string.
    EXPECT_EQ(buffer.getData()[buffer.size()], '\0');
    buffer.clear();
    EXPECT_EQ(buffer.size(), 0u);

    using List = std::vector<std::string>;
    EXPECT_EQ(linesOf("a\nb\r\nc\rd"), (List{"a", "b", "c", "d"}));
    // An empty line in the middle is kept, but the ending after the last line does not open
    // another one. A lone line ending is thus one empty line, and an empty buffer has none.
    EXPECT_EQ(linesOf("a\n\nb\n"), (List{"a", "", "b"}));
    EXPECT_EQ(linesOf("\r\n"), (List{""}));
    EXPECT_EQ(linesOf(""), List{});
    // Views into the buffer itself, no copies.
    ofBuffer text("x\ny");
    // Compares addresses: the second line must start at offset 2 of the buffer, right after the x
    // and its line ending.
    EXPECT_EQ((*++text.getLines().begin()).data(), text.getData() + 2);
}

TEST_F(ofFileTest, BufferToFileAndBackResolvesAgainstTheDataFolder) {
    // Sixteen bytes, ending in 0xFF and a zero byte, to show that neither text decoding nor a
    // terminator cuts the content short.
    ofBuffer out(std::string("line 1\nline 2\n\xFF\x00", 16));
    ASSERT_TRUE(ofBufferToFile("saved.bin", out));
    EXPECT_TRUE(fs::exists(root / "saved.bin"));
    EXPECT_EQ(ofBufferFromFile("saved.bin").getText(), out.getText());
    // Written whole: no temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    ofTestLogCapture log;
    EXPECT_EQ(ofBufferFromFile("missing.txt").size(), 0u);
    // Writing does not create missing parent folders; it fails and is logged.
    EXPECT_FALSE(ofBufferToFile("no/such/folder/x.txt", out));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message,
              "ofBufferFromFile(): couldn't read \"" + at("missing.txt") + "\": No such file or directory");
    EXPECT_NE(log.entries()[1].message.find("no/such/folder/x.txt"), std::string::npos);
    EXPECT_NE(log.entries()[1].message.find("No such file or directory"), std::string::npos);
}

TEST_F(ofFileTest, FileReportsItsNamesAndSize) {
    ASSERT_TRUE(ofBufferToFile("photo.final.PNG", ofBuffer(std::string("12345"))));
    ofFile file("photo.final.PNG", ofFile::Reference);
    EXPECT_TRUE(file.exists());
    EXPECT_TRUE(file.isFile());
    EXPECT_FALSE(file.isDirectory());
    EXPECT_EQ(file.getFileName(), "photo.final.PNG");
    // Only the last dot separates the extension, which keeps its case and is returned without the
    // dot.
    EXPECT_EQ(file.getBaseName(), "photo.final");
    EXPECT_EQ(file.getExtension(), "PNG");
    EXPECT_EQ(file.getEnclosingDirectory(), root.string() + "/");
    // canonical resolves symbolic links, which matters on systems where the temporary folder is
    // reached through one.
    EXPECT_EQ(file.getAbsolutePath(), fs::canonical(root / "photo.final.PNG").string());
    EXPECT_EQ(file.getSize(), 5u);
    EXPECT_TRUE(ofFile::doesFileExist("photo.final.PNG"));
    EXPECT_FALSE(ofFile::doesFileExist("photo.png"));
}

TEST_F(ofFileTest, StreamsReadAndWriteThroughTheFile) {
    {
        ofFile out("notes.txt", ofFile::WriteOnly, false);
        ASSERT_TRUE(out.is_open());
        out << "first " << 42 << "\n";
    }
    {
        ofFile append("notes.txt", ofFile::Append);
        append << "second\n";
    }
    ofFile in("notes.txt");
    std::string word;
    int number = 0;
    in >> word >> number;
    EXPECT_EQ(word, "first");
    EXPECT_EQ(number, 42);
    // Two words have already been read from the stream, yet the whole file has to come back, not
    // just the rest.
    EXPECT_EQ(in.readToBuffer().getText(), "first 42\nsecond\n");
    ASSERT_TRUE(in.writeFromBuffer(ofBuffer(std::string("replaced"))));
    EXPECT_EQ(ofBufferFromFile("notes.txt").getText(), "replaced");

    // A copy of a file open for reading reads on its own.
    ofFile copy = in;
    std::string first;
    copy >> first;
    EXPECT_EQ(first, "replaced");

    // A moved file takes the open stream where it stood, its path and its mode along.
    ofFile reader("notes.txt");
    // Takes the r off the stream before the move, so the moved file must go on with "eplaced".
    // Starting again from the beginning would give "replaced".
    char letter = 0;
    reader >> letter;
    ofFile moved(std::move(reader));
    std::string rest;
    moved >> rest;
    EXPECT_EQ(rest, "eplaced");
    EXPECT_EQ(moved.path(), ofToDataPath("notes.txt", true));
    EXPECT_EQ(moved.getMode(), ofFile::ReadOnly);
}

TEST_F(ofFileTest, CopyMoveAndRemoveRefuseWhatTheyMustNotTouch) {
    ASSERT_TRUE(ofBufferToFile("a.txt", ofBuffer(std::string("A"))));
    ASSERT_TRUE(ofBufferToFile("b.txt", ofBuffer(std::string("B"))));
    ASSERT_TRUE(ofDirectory::createDirectory("sub"));

    ofTestLogCapture log;
    // An existing target is refused by default and keeps its content.
    EXPECT_FALSE(ofFile::copyFromTo("a.txt", "b.txt"));
    EXPECT_EQ(ofBufferFromFile("b.txt").getText(), "B");
    EXPECT_TRUE(ofFile::copyFromTo("a.txt", "b.txt", true, true));
    EXPECT_EQ(ofBufferFromFile("b.txt").getText(), "A");
    // When the target is an existing folder, the file goes into it under its own name.
    EXPECT_TRUE(ofFile::copyFromTo("a.txt", "sub"));
    EXPECT_EQ(ofBufferFromFile("sub/a.txt").getText(), "A");
    // Copying a file onto itself is refused even with overwriting on.
    EXPECT_FALSE(ofFile::copyFromTo("a.txt", "a.txt", true, true));

    ofFile moved("b.txt", ofFile::Reference);
    ASSERT_TRUE(moved.moveTo("sub/c.txt"));
    // After a move the object has to follow the file to its new place.
    EXPECT_EQ(moved.path(), at("sub/c.txt"));
    EXPECT_FALSE(ofFile::doesFileExist("b.txt"));

    EXPECT_FALSE(ofFile(at("sub"), ofFile::Reference).remove(false)); // not empty
    EXPECT_TRUE(ofFile::removeFile("a.txt"));
    EXPECT_FALSE(ofFile::removeFile("a.txt"));

    const auto entries = log.entries();
    // One entry for each of the four refused calls; the successful ones and the doesFileExist
    // query log nothing.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].message, "copyTo(): \"" + at("b.txt") + "\" exists and overwrite is off");
    EXPECT_EQ(entries[1].message, "copyTo(): \"" + at("a.txt") + "\" is the file itself");
    EXPECT_NE(entries[2].message.find("Directory not empty"), std::string::npos) << entries[2].message;
    EXPECT_EQ(entries[3].message,
              "remove(): couldn't remove \"" + at("a.txt") + "\": No such file or directory");
}

TEST_F(ofFileTest, OpenFailuresNameThePathAndTheReason) {
    ofTestLogCapture log;
    ofFile missing("missing.txt");
    EXPECT_FALSE(missing.is_open());
    EXPECT_EQ(missing.path(), at("missing.txt"));
    // After a failed open the object still knows its path but falls back to Reference mode.
    EXPECT_EQ(missing.getMode(), ofFile::Reference);
    ofDirectory::createDirectory("folder");
    ofFile folder("folder", ofFile::WriteOnly);
    EXPECT_FALSE(folder.is_open());
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message,
              "open(): couldn't open \"" + at("missing.txt") + "\": No such file or directory");
    EXPECT_EQ(log.entries()[1].message, "open(): couldn't open \"" + at("folder") + "\": it is a folder");
    // Root reads files regardless of their permission bits, so this part would fail for that user.
    if (geteuid() != 0) {
        ofBufferToFile("locked.txt", ofBuffer(std::string("x")));
        chmod(at("locked.txt").c_str(), 0);
        EXPECT_EQ(ofBufferFromFile("locked.txt").size(), 0u);
        EXPECT_NE(log.entries().back().message.find("Permission denied"), std::string::npos);
    }
}

TEST_F(ofFileTest, DirectoryListsInNaturalOrderWithAllowedExtensions) {
    ASSERT_TRUE(ofDirectory::createDirectory("shots"));
    for (const char* name :
         {"img10.png", "img2.PNG", "img1.png", "Img3.jpg", "notes.txt", ".hidden.png", "img02b.png"}) {
        ASSERT_TRUE(ofBufferToFile(std::string("shots/") + name, ofBuffer()));
    }
    ofDirectory::createDirectory("shots/inner");

    ofDirectory all("shots");
    // Seven entries: six of the seven files plus the folder inner. The hidden file is left out.
    EXPECT_EQ(all.listDir(), 7u);
    EXPECT_EQ(all.getName(0), "img1.png");
    EXPECT_EQ(all.getName(all.size() - 1), "notes.txt");

    ofDirectory images("shots");
    // Extensions match with or without a leading dot and in either case, so img2.PNG passes. The
    // folder inner has no extension and drops out.
    images.allowExt("png");
    images.allowExt(".JPG");
    ASSERT_EQ(images.listDir(), 5u);
    // Digits compare as numbers and letters without case: 1, 2, 02, 3, 10. img2 and img02b tie at
    // 2, and the dot sorts before the b.
    const std::vector<std::string> expected = {"img1.png", "img2.PNG", "img02b.png", "Img3.jpg", "img10.png"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images.getName(i), expected[i]);
        EXPECT_EQ(images.getPath(i), at("shots/" + expected[i]));
        EXPECT_EQ(images.getFile(i).getFileName(), expected[i]);
    }
    ofTestLogCapture log;
    // Index 5 is one past the end; it yields an empty path and a log entry, not an out-of-range
    // access.
    EXPECT_EQ(images.getPath(5), "");
    EXPECT_EQ(ofDirectory("nowhere").listDir(), 0u);
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[1].message,
              "listDir(): couldn't list \"" + at("nowhere") + "\": No such file or directory");
}

TEST(ofFileNaturalOrderTest, NumbersCompareByValue) {
    using of::priv::naturalLess;
    // In each pair the left name comes first. The last pair has numbers too large for 64 bits, so
    // they cannot be compared by converting them to an integer. "abc" before "ABD" would be
    // reversed in plain byte order.
    const std::pair<const char*, const char*> ordered[] = {
        {"img2", "img10"},
        {"a9b", "a10a"},
        {"x", "x1"},
        {"file007", "file8"},
        {"abc", "ABD"},
        {"v1.9", "v1.10"},
        {"99999999999999999999", "100000000000000000000"},
    };
    for (const auto& [a, b] : ordered) {
        SCOPED_TRACE(std::string(a) + " < " + b);
        EXPECT_TRUE(naturalLess(a, b));
        // Checked both ways, and with equal names below, because std::sort requires a strict
        // ordering.
        EXPECT_FALSE(naturalLess(b, a));
    }
    EXPECT_FALSE(naturalLess("same", "same"));
}

TEST_F(ofFileTest, DirectoryCreatesAndRemovesFolders) {
    ofDirectory deep("a/b/c");
    ofTestLogCapture log;
    // Without the flag only the last folder may be created, and a/b does not exist yet.
    EXPECT_FALSE(deep.create(false));
    EXPECT_TRUE(deep.create(true));
    EXPECT_TRUE(deep.exists());
    EXPECT_TRUE(ofDirectory::doesDirectoryExist("a/b"));
    ofBufferToFile("a/b/c/file.txt", ofBuffer(std::string("x")));
    // The folder still holds b, so removal without the recursive flag must leave it alone.
    EXPECT_FALSE(ofDirectory::removeDirectory("a", false));
    EXPECT_TRUE(ofDirectory::removeDirectory("a", true));
    EXPECT_FALSE(ofDirectory::doesDirectoryExist("a"));
    ASSERT_EQ(log.entries().size(), 2u);
    EXPECT_EQ(log.entries()[0].message,
              "createDirectory(): couldn't create \"" + at("a/b/c") + "\": No such file or directory");
    EXPECT_EQ(log.entries()[1].message,
              "removeDirectory(): couldn't remove \"" + at("a") + "\": Directory not empty");
}

TEST(ofFilePathTest, NamesAndExtensionsOfPaths) {
    struct Case {
        const char* path;
        const char* ext;
        const char* withoutExt;
        const char* base;
        const char* name;
    };
    const Case cases[] = {
        {"a/b/photo.png", "png", "a/b/photo", "photo", "photo.png"},
        {"archive.tar.gz", "gz", "archive.tar", "archive.tar", "archive.tar.gz"},
        {"dir.d/README", "", "dir.d/README", "README", "README"},
        {".profile", "", ".profile", ".profile", ".profile"},
        {"folder/", "", "folder/", "folder", "folder"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ofFilePath::getFileExt(c.path), c.ext);
        EXPECT_EQ(ofFilePath::removeExt(c.path), c.withoutExt);
        EXPECT_EQ(ofFilePath::getBaseName(c.path), c.base);
        EXPECT_EQ(ofFilePath::getFileName(c.path), c.name);
    }
    EXPECT_TRUE(ofFilePath::isAbsolute("/etc"));
    EXPECT_FALSE(ofFilePath::isAbsolute("etc"));
    // The slash already present is not doubled.
    EXPECT_EQ(ofFilePath::join("a/", "b.txt"), "a/b.txt");
    EXPECT_EQ(ofFilePath::getEnclosingDirectory("/x/y/z.txt", false), "/x/y/");
    EXPECT_FALSE(ofFilePath::getUserHomeDir().empty());
}
