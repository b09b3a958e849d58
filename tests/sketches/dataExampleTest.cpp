// The data example: the table its build writes is read into bars whose heights follow the
// values, the largest in its own colour, and the summary it writes holds the table's figures.
#include <gtest/gtest.h>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

class DataExampleTest : public example::ExampleTest {};

} // namespace

TEST_P(DataExampleTest, BarsFollowTheTableAndTheSummaryIsWritten) {
    const std::string dir = DATA_DIR;
    ofFile::removeFile(dir + "/summary.xml", false);
    const auto rows = ofApp::parse(ofBufferFromFile(dir + "/visitors.csv"));
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[1].label, "Feb"); // the blanks round the cell are gone

    start(EXAMPLE_PATH, 640, 480);
    const int firstX = static_cast<int>(ofApp::chartX + ofApp::barWidth / 2);
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, firstX, static_cast<int>(ofApp::chartBottom) - 3, ofApp::barColor());
    });
    std::size_t peak = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].value > rows[peak].value) peak = i;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].label);
        const int x = static_cast<int>(ofApp::chartX + ofApp::barStep * i + ofApp::barWidth / 2);
        const float top = ofApp::chartBottom - ofApp::barHeight(rows, i);
        const ofColor colour = i == peak ? ofApp::peakColor() : ofApp::barColor();
        EXPECT_TRUE(example::colorAt(img, x, static_cast<int>(top) + 3, colour));
        EXPECT_TRUE(example::colorAt(img, x, static_cast<int>(ofApp::chartBottom) - 3, colour));
        if (top > 70) {
            EXPECT_TRUE(example::colorAt(img, x, static_cast<int>(top) - 3, ofApp::background()));
        }
    }
    // The peak fills the chart's height.
    EXPECT_FLOAT_EQ(ofApp::barHeight(rows, peak), ofApp::chartHeight);

    ofXml summary;
    ASSERT_TRUE(summary.load(dir + "/summary.xml"));
    const ofXml root = summary.getChild("summary");
    EXPECT_EQ(root.getAttribute("rows").getIntValue(), 12);
    float total = 0;
    for (const auto& r : rows)
        total += r.value;
    EXPECT_FLOAT_EQ(root.getChild("total").getFloatValue(), total);
    EXPECT_EQ(root.getChild("highest").getAttribute("label").getValue(), rows[peak].label);
    EXPECT_FLOAT_EQ(root.getChild("highest").getFloatValue(), rows[peak].value);
    EXPECT_EQ(summary.find("//lowest").size(), 1u);
    endWithEscape();
}

OF_EXAMPLE_BACK_ENDS(DataExampleTest);
