/*
 * Turns outline commands into polylines: each MOVE_TO starts a contour, lines and curves add
 * vertices to the newest one, and CLOSE finishes it. `last` carries the end point of one command
 * to the next, as the start of a curve is not stored in it.
 */
#include "ofTextOutline.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A closed contour ends where it began: the polyline closes itself instead.
void closeContour(ofPolyline& contour) {
    const std::vector<ofVec3f>& points = contour.getVertices();
    if (points.size() > 1 && points.back() == points.front()) {
        ofPolyline closed;
        // A square given as five points, the fifth equal to the first, is rebuilt with four.
        closed.addVertices(std::vector<ofVec3f>(points.begin(), points.end() - 1));
        contour = std::move(closed);
    }
    contour.setClosed(true);
}

} // namespace

// Both builds flatten outlines so; only the desktop one makes them from fonts.
std::vector<ofPolyline> ofTextOutline::getContours(int curveResolution) const {
    // 0 or less would drop curves altogether; 1 draws them as a straight line.
    const int steps = std::max(curveResolution, 1);
    std::vector<ofPolyline> contours;
    ofVec2f last;
    for (const ofTextOutlineCommand& c : commands) {
        switch (c.type) {
        case ofTextOutlineCommand::MOVE_TO:
            contours.emplace_back();
            contours.back().addVertex(ofVec3f(c.to.x, c.to.y, 0));
            break;
        case ofTextOutlineCommand::LINE_TO:
        case ofTextOutlineCommand::CLOSE:
            // A CLOSE adds its point only when it differs from the last one, which avoids a
            // doubled vertex.
            if (!contours.empty() && (c.type == ofTextOutlineCommand::LINE_TO || c.to != last)) {
                contours.back().addVertex(ofVec3f(c.to.x, c.to.y, 0));
            }
            if (!contours.empty() && c.type == ofTextOutlineCommand::CLOSE) {
                closeContour(contours.back());
            }
            break;
        case ofTextOutlineCommand::QUAD_TO:
            // Starts at 1 because the curve's start is already a vertex. With 2 steps, t is 0.5
            // and then 1, which lands on c.to.
            for (int i = 1; i <= steps && !contours.empty(); ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps), u = 1 - t;
                const ofVec2f p = last * (u * u) + c.cp1 * (2 * u * t) + c.to * (t * t);
                contours.back().addVertex(ofVec3f(p.x, p.y, 0));
            }
            break;
        case ofTextOutlineCommand::CUBIC_TO:
            for (int i = 1; i <= steps && !contours.empty(); ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps), u = 1 - t;
                const ofVec2f p = last * (u * u * u) + c.cp1 * (3 * u * u * t) + c.cp2 * (3 * u * t * t) +
                                  c.to * (t * t * t);
                contours.back().addVertex(ofVec3f(p.x, p.y, 0));
            }
            break;
        }
        last = c.to;
    }
    return contours;
}
