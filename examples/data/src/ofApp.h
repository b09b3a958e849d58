#pragma once

#include "ofRuntime.h"

#include <string>
#include <vector>

// A table read from the data folder (visitors.csv), drawn as a bar chart with the month under
// each bar, and its summary written back beside it as XML (summary.xml).
class ofApp : public ofBaseApp {
public:
    struct Row {
        std::string label;
        float value = 0;
    };

    static constexpr float chartX = 40;
    static constexpr float chartBottom = 400;
    static constexpr float chartHeight = 320;
    static constexpr float barWidth = 36;
    static constexpr float barStep = 46;
    static ofColor barColor() { return ofColor(70, 160, 230); }
    static ofColor peakColor() { return ofColor(250, 150, 50); }
    static ofColor background() { return ofColor(25, 28, 34); }

    // The rows after the header; a row without two cells, or whose value is not a number, is
    // skipped with a warning.
    static std::vector<Row> parse(const ofBuffer& csv);
    // Height of a bar: the largest value takes the chart's whole height.
    static float barHeight(const std::vector<Row>& rows, std::size_t i);
    static ofXml summary(const std::vector<Row>& rows);

    void setup() override;
    void draw() override;

private:
    std::vector<Row> rows;
};
