#pragma once

// The triangle sketch's per-frame work written in plain GL, shared by the
// yardstick programs the benchmarks and the profile script measure the
// runtime against: the same motion and bounce as the sketch, then per
// triangle the GL calls the runtime's renderer makes for ofSetColor and
// ofDrawTriangle. Triangle has the sketch's fields (x1, y1, x2, y2 and their
// velocities, in pixels).

#include <GL/glew.h>

#include <cstddef>

template <typename Triangle, std::size_t N>
inline void ofMovePlainTriangles(Triangle (&triangles)[N], float width, float height) {
    for (Triangle& t : triangles) {
        t.x1 += t.vx1;
        t.y1 += t.vy1;
        t.x2 += t.vx2;
        t.y2 += t.vy2;
        if (t.x1 < 0 || t.x1 > width) t.vx1 = -t.vx1;
        if (t.y1 < 0 || t.y1 > height) t.vy1 = -t.vy1;
        if (t.x2 < 0 || t.x2 > width) t.vx2 = -t.vx2;
        if (t.y2 < 0 || t.y2 > height) t.vy2 = -t.vy2;
    }
}

// points: nine floats that GL reads during each draw, their z left 0.
template <typename Triangle, std::size_t N>
inline void ofDrawPlainTriangles(const Triangle (&triangles)[N], float pointerX, float pointerY,
                                 float* points) {
    for (const Triangle& t : triangles) {
        glColor4f(1.f, 127 / 255.f, 0.f, 20 / 255.f);
        points[0] = t.x1;
        points[1] = t.y1;
        points[3] = t.x2;
        points[4] = t.y2;
        points[6] = pointerX;
        points[7] = pointerY;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 3 * sizeof(float), points);
        glDrawArrays(GL_TRIANGLE_FAN, 0, 3);
    }
}
