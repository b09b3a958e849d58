/*
 * Loads a photo, averages it into blocks and shows both side by side. The work is done once in
 * setup, which passes the photo's pixels through mosaic, hands the result to the second image and
 * saves it; draw only places the two images.
 */
#include "ofApp.h"

#include <algorithm>

ofPixels ofApp::mosaic(const ofPixels& pixels, int size) {
    ofPixels out = pixels;
    const int channels = pixels.getNumChannels();
    for (int by = 0; by < pixels.getHeight(); by += size) {
        for (int bx = 0; bx < pixels.getWidth(); bx += size) {
            // Blocks at the right and bottom edges are cut to what is left, and the average
            // divides by that smaller area.
            const int w = std::min(size, pixels.getWidth() - bx);
            const int h = std::min(size, pixels.getHeight() - by);
            int sum[4] = {0, 0, 0, 0};
            for (int y = by; y < by + h; ++y) {
                const unsigned char* row = pixels.getRow(y) + bx * channels;
                for (int i = 0; i < w * channels; ++i) {
                    // Each row starts on a whole pixel, so i % channels picks the channel; sum has
                    // room for four.
                    sum[i % channels] += row[i];
                }
            }
            for (int y = by; y < by + h; ++y) {
                unsigned char* row = out.getRow(y) + bx * channels;
                for (int i = 0; i < w * channels; ++i) {
                    // Half the pixel count is added to round to nearest: a sum of 10 over 4 pixels
                    // gives (10 + 2) / 4 = 3.
                    row[i] = static_cast<unsigned char>((sum[i % channels] + w * h / 2) / (w * h));
                }
            }
        }
    }
    return out;
}

void ofApp::setup() {
    ofBackground(20);
    if (!photo.load("photo.jpg")) {
        return; // the error is logged; the window stays dark
    }
    tiles.setFromPixels(mosaic(photo.getPixels(), block));
    // Nearest filtering keeps the block edges hard if the picture is scaled.
    tiles.getTexture().setTextureMinMagFilter(OF_TEX_FILTER_NEAREST, OF_TEX_FILTER_NEAREST);
    tiles.save("mosaic.jpg", OF_IMAGE_QUALITY_HIGH);
}

void ofApp::draw() {
    ofSetColor(tint());
    photo.draw(photoX, picturesY);
    // White takes the photo's tint off again before the mosaic is drawn.
    ofSetColor(255);
    tiles.draw(mosaicX, picturesY);
}
