// Paints the example's photo: a sunset over two rows of hills, 320 x 240, as a JPEG.
#include <cmath>
#include <cstdio>

#include "ofImageFiles.h"

// Later layers overwrite earlier ones: sky gradient, sun, far hills, near hills. Returns 2 for a
// wrong argument count, 1 when saving fails and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.jpg\n", argv[0]);
        return 2;
    }
    const int w = 320, h = 240;
    ofPixels p;
    p.allocate(w, h, 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float t = static_cast<float>(y) / h;
            ofColor c(static_cast<float>(40 + 215 * t), static_cast<float>(60 + 100 * t),
                      static_cast<float>(150 - 90 * t));
            const float sun = std::hypot(x - 220.f, y - 110.f);
            if (sun < 36) {
                c.set(255, 230, 120);
            }
            // Crest heights swing from 132 to 168 here and from 161 to 209 for the near row; y
            // grows downwards, so a pixel is hill when its y is greater.
            const float far = 150 + 18 * std::sin(x * 0.035f);
            const float near = 185 + 24 * std::sin(x * 0.021f + 2.f);
            if (y > far) {
                // Stripes 8 pixels wide: green is 70 for x = 0 to 7 and 80 for x = 8 to 15.
                c.set(90, 70 + (x / 8 % 2) * 10, 110);
            }
            if (y > near) {
                c.set(30, 90 + (y / 6 % 2) * 20, 50);
            }
            p.setColor(x, y, c);
        }
    }
    return ofSaveImage(p, argv[1], OF_IMAGE_QUALITY_HIGH) ? 0 : 1;
}
