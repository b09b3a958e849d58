/*
 * Turns CSV text into rows, draws them as a bar chart and writes their summary as XML. The file is
 * read and the summary saved once in setup; after that draw works from the stored rows alone.
 * Parsing, scaling and summing are static and take their input as arguments, so they need no app
 * object.
 */
#include "ofApp.h"

#include <algorithm>

std::vector<ofApp::Row> ofApp::parse(const ofBuffer& csv) {
    std::vector<Row> rows;
    bool header = true;
    for (std::string_view line : csv.getLines()) {
        // Tested before the header, so a blank line at the top is not taken for it.
        if (ofTrim(std::string(line)).empty()) continue;
        if (header) {
            header = false;
            continue;
        }
        // Empty cells are kept, so "Mar," still gives two cells and is caught by the check for an
        // empty value.
        const std::vector<std::string> cells = ofSplitString(std::string(line), ",", false, true);
        if (cells.size() != 2 || cells[1].empty()) {
            ofLogWarning("ofApp") << "parse(): skipping the row \"" << line << "\"";
            continue;
        }
        rows.push_back({cells[0], ofToFloat(cells[1])});
    }
    return rows;
}

float ofApp::barHeight(const std::vector<Row>& rows, std::size_t i) {
    float largest = 0;
    for (const Row& r : rows)
        largest = std::max(largest, r.value);
    // If no value is above 0 the height is 0, which avoids dividing by zero. With a largest value
    // of 2100, a value of 1050 gets 160 of the 320 pixels.
    return largest > 0 ? rows[i].value / largest * chartHeight : 0;
}

ofXml ofApp::summary(const std::vector<Row>& rows) {
    ofXml xml;
    ofXml root = xml.appendChild("summary");
    root.setAttribute("rows", rows.size());
    // The lowest and highest rows are dereferenced below, which needs at least one row.
    if (rows.empty()) return xml;
    // The first of equal values, as the chart marks it.
    const auto less = [](const Row& a, const Row& b) { return a.value < b.value; };
    const auto low = std::min_element(rows.begin(), rows.end(), less);
    const auto high = std::max_element(rows.begin(), rows.end(), less);
    float total = 0;
    for (const Row& r : rows)
        total += r.value;
    root.appendChild("total").set(total);
    root.appendChild("mean").set(total / rows.size());
    ofXml lowest = root.appendChild("lowest");
    lowest.setAttribute("label", low->label);
    lowest.set(low->value);
    ofXml highest = root.appendChild("highest");
    highest.setAttribute("label", high->label);
    highest.set(high->value);
    return xml;
}

void ofApp::setup() {
    ofBackground(background());
    rows = parse(ofBufferFromFile("visitors.csv"));
    summary(rows).save("summary.xml");
}

void ofApp::draw() {
    std::size_t peak = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Strictly greater, so the first of equal peaks is marked.
        if (rows[i].value > rows[peak].value) peak = i;
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const float x = chartX + barStep * static_cast<float>(i);
        const float h = barHeight(rows, i);
        ofSetColor(i == peak ? peakColor() : barColor());
        ofDrawRectangle(x, chartBottom - h, barWidth, h);
        ofSetColor(200);
        ofDrawBitmapString(rows[i].label, x + 6, chartBottom + 20);
    }
    ofSetColor(200);
    ofDrawLine(chartX - 10, chartBottom, chartX + barStep * 12, chartBottom);
    ofDrawBitmapString("visitors a month", chartX, 50);
}
