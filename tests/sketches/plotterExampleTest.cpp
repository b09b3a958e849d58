// The plotter example: the window shows the streamlines in ink on paper inside the frame, and
// its first two frames are saved as plotter.svg and plotter.pdf, whole, in its data folder.
#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "exampleFixture.h"
#include "ofApp.h"

namespace {

namespace fs = boost::filesystem;

float distanceToSegment(const ofVec3f& a, const ofVec3f& b, float x, float y) {
    const ofVec2f ab(b.x - a.x, b.y - a.y), ap(x - a.x, y - a.y);
    const float length = ab.lengthSquared();
    const float t = length > 0 ? std::max(0.f, std::min(1.f, ap.dot(ab) / length)) : 0.f;
    return (ap - ab * t).length();
}

float distanceToDrawing(const std::vector<ofPolyline>& lines, float x, float y) {
    float best = 1e9f;
    for (const ofPolyline& line : lines) {
        const std::vector<ofVec3f>& v = line.getVertices();
        for (std::size_t i = 0; i + 1 < v.size(); ++i) {
            best = std::min(best, distanceToSegment(v[i], v[i + 1], x, y));
        }
    }
    return best;
}

std::string contents(const fs::path& file) {
    std::ifstream in(file.string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlotterExampleTest : public example::ExampleTest {};

TEST_P(PlotterExampleTest, StreamlinesInInkAndTheFramesSavedAsSvgAndPdf) {
    // The data folder of a sketch built in place: three folders up from the program.
    const fs::path data = fs::path(EXAMPLE_PATH).parent_path() / "../../../data";
    boost::system::error_code ignored;
    fs::remove(data / "plotter.svg", ignored);
    fs::remove(data / "plotter.pdf", ignored);

    start(EXAMPLE_PATH, 5, 5);
    const std::vector<ofPolyline> lines = ofApp::lines();
    ASSERT_FALSE(lines.empty());
    const ofVec3f first = lines[0].getVertices()[1];
    const e2e::Image img = grabWhen([&](const e2e::Image& i) {
        return example::sameColor(i, int(first.x), int(first.y), ofApp::ink, 40);
    });
    ASSERT_EQ(img.width, ofApp::width);
    ASSERT_EQ(img.height, ofApp::height);

    // Ink at every streamline's vertices (a vertex sits on a pixel corner: one of the four
    // pixels around it is inked through), paper well away from them and the frame.
    int inked = 0, blank = 0;
    for (const ofPolyline& line : lines) {
        for (const ofVec3f& p : line.getVertices()) {
            bool found = false;
            for (int dy = -1; dy <= 0 && !found; ++dy) {
                for (int dx = -1; dx <= 0 && !found; ++dx) {
                    found = example::sameColor(img, int(p.x) + dx, int(p.y) + dy, ofApp::ink, 60);
                }
            }
            EXPECT_TRUE(found) << "no ink at the line's vertex " << p;
            ++inked;
        }
    }
    for (int y = int(ofApp::margin) + 6; y < ofApp::height - int(ofApp::margin) - 6; y += 7) {
        for (int x = int(ofApp::margin) + 6; x < ofApp::width - int(ofApp::margin) - 6; x += 7) {
            if (distanceToDrawing(lines, x + 0.5f, y + 0.5f) > 4) {
                ASSERT_TRUE(example::colorAt(img, x, y, ofApp::paper, 2)) << "paper at " << x << ", " << y;
                ++blank;
            }
        }
    }
    EXPECT_GT(inked, 500);
    EXPECT_GT(blank, 1000);
    // The frame's outline, and paper outside it.
    EXPECT_TRUE(example::colorAt(img, ofApp::width / 2, int(ofApp::margin), ofApp::ink, 60));
    EXPECT_TRUE(example::colorAt(img, ofApp::width / 2, int(ofApp::margin) / 2, ofApp::paper, 2));

    // Both files are there, whole: the SVG closes its root element, the PDF ends with its trailer.
    const double end = e2e::nowSeconds() + example::frameSeconds;
    while (!(fs::exists(data / "plotter.svg") && fs::exists(data / "plotter.pdf")) &&
           e2e::nowSeconds() < end) {
        e2e::sleepSeconds(0.1);
    }
    const std::string svg = contents(data / "plotter.svg");
    const std::string pdf = contents(data / "plotter.pdf");
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("viewBox=\"0 0 640 480\""), std::string::npos) << svg.substr(0, 300);
    EXPECT_EQ(pdf.compare(0, 5, "%PDF-"), 0);
    EXPECT_NE(pdf.rfind("%%EOF"), std::string::npos);

    endWithEscape();
}

} // namespace

OF_EXAMPLE_BACK_ENDS(PlotterExampleTest);
