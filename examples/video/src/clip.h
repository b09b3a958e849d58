#pragma once

// The clip the example plays: three seconds at 30 frames a second, 320 x 240. A disc circles
// over colour bands that drift, and the top strip shows the frame's number in eight black or
// white cells, so what is on screen can be told apart frame by frame.

#include <cmath>

#include "ofPixels.h"

namespace clip {

constexpr int width = 320;
constexpr int height = 240;
constexpr int fps = 30;
constexpr int frames = 90;
constexpr int stripHeight = 16;

inline ofPixels paintFrame(int n) {
    ofPixels p;
    p.allocate(width, height, 3);
    const float t = static_cast<float>(n) / frames;
    const float discX = width / 2.f + 90.f * std::cos(t * 6.2831853f);
    const float discY = height / 2.f + 8.f + 70.f * std::sin(t * 6.2831853f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            ofColor c;
            if (y < stripHeight) {
                const int bit = 7 - x * 8 / width;
                c = ofColor((n >> bit) & 1 ? 255 : 0);
            } else {
                const int band = static_cast<int>((x + n * 4) / 40) % 4;
                const ofColor bands[4] = {ofColor(200, 60, 50), ofColor(230, 170, 40), ofColor(40, 140, 160),
                                          ofColor(70, 60, 150)};
                c = bands[band];
                c.g = static_cast<unsigned char>(c.g * (0.6f + 0.4f * y / height));
                if (std::hypot(x - discX, y - discY) < 30.f) {
                    c.set(250, 250, 240);
                }
            }
            p.setColor(x, y, c);
        }
    }
    return p;
}

// The number a frame's strip shows, in pixels laid out as the clip's (rows from the top,
// `channels` bytes a pixel, `stride` bytes a row); -1 when a cell is neither black nor white.
inline int frameNumberOf(const unsigned char* top, int channels, int stride) {
    int n = 0;
    for (int cell = 0; cell < 8; ++cell) {
        const unsigned char* p = top + (stripHeight / 2) * stride + ((2 * cell + 1) * width / 16) * channels;
        const int grey = (p[0] + p[1] + p[2]) / 3;
        if (grey > 90 && grey < 165) {
            return -1;
        }
        n = n * 2 + (grey >= 165 ? 1 : 0);
    }
    return n;
}

} // namespace clip
