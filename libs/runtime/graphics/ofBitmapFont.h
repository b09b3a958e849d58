#pragma once

// Least form of the bitmap font of the text facility, which lies outside
// this runtime: the renderer holds one but draws no text.

class ofBitmapFont {};
