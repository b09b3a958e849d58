#pragma once

// Movies played frame by frame: MP4 and MOV (H.264, H.265), WebM (VP8, VP9), Matroska and
// whatever else the system's FFmpeg decodes. A worker thread demuxes and decodes ahead; update()
// on the main thread takes the newest frame that is due, converts it once, straight into the
// pixels that the texture is loaded from, and uploads it. Frames count from 0. setFrame(n) shows
// frame n exactly (it seeks to the keyframe before it and decodes forward) and returns once it
// is shown. The playing clock is the runtime clock, so a recording on the fixed time step plays
// movies at the recording's pace.
//
// Failures are log entries: a file that is missing, is not a movie, has a codec there is no
// decoder for, or claims a picture larger than the pixel limit (ofSetMaxPixelBytes) gets one
// error and isLoaded() false. A truncated file plays the frames it has up to the cut.

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ofPixels.h"
#include "ofSoundBuffer.h"
#include "ofTexture.h"

enum ofLoopType : int {
    // Stops on the last frame; getIsMovieDone() is then true.
    OF_LOOP_NONE = 0x01,
    // Forwards, then backwards, and so on.
    OF_LOOP_PALINDROME = 0x02,
    // From the last frame on to the first.
    OF_LOOP_NORMAL = 0x03,
};

namespace of {
namespace priv {
class VideoPlayback;
} // namespace priv
} // namespace of

class ofVideoPlayer {
public:
    ofVideoPlayer();
    ~ofVideoPlayer();
    ofVideoPlayer(const ofVideoPlayer&) = delete;
    ofVideoPlayer& operator=(const ofVideoPlayer&) = delete;

    // Opens the movie (a relative path is taken in the data folder) and decodes its first
    // frame, which the next update() shows; the movie does not play until play(). Closes the
    // movie held before.
    bool load(const std::string& path);
    void close();

    // Plays from the frame shown; a movie that is done starts again from frame 0.
    void play();
    // Stops playing; the frame shown stays.
    void stop();
    void setPaused(bool paused);

    // Takes the newest frame due, when there is one; isFrameNew() says whether it did.
    void update();
    bool isFrameNew() const { return frameNew; }

    // RGB, the movie's size; empty before the first frame.
    const ofPixels& getPixels() const { return pixels; }
    ofPixels& getPixels() { return pixels; }
    // Holds the frame shown (uploaded when a GL context is current); see setUseTexture.
    ofTexture& getTexture();
    // Pixels only (no texture): for movies read on a thread without GL, or only analysed.
    void setUseTexture(bool use) { useTexture = use; }
    bool isUsingTexture() const { return useTexture; }

    void draw(float x, float y);
    void draw(float x, float y, float w, float h);

    float getWidth() const;
    float getHeight() const;
    // Seconds.
    float getDuration() const;
    // From the header; exact once the end was reached.
    int getTotalNumFrames() const;
    int getCurrentFrame() const;
    // Shows frame n (clamped to the movie's frames) and plays on from there when playing.
    void setFrame(int frame);
    // 0 to 1 of the movie's frames.
    void setPosition(float position);
    float getPosition() const;

    // 1 plays at the movie's rate, 2 twice as fast, a negative speed backwards, 0 stands.
    void setSpeed(float speed);
    float getSpeed() const { return speed; }

    void setLoopState(ofLoopType state);
    ofLoopType getLoopState() const { return loopState; }
    // Not looping, and the last frame (the first, playing backwards) is shown.
    bool getIsMovieDone() const;

    // One frame on or back (wrapping when looping normally); firstFrame shows frame 0.
    void nextFrame();
    void previousFrame();
    void firstFrame();

    // 0 (silent) to 1 (as recorded); values outside are clamped.
    void setVolume(float volume);
    float getVolume() const { return volume; }

    bool isLoaded() const;
    // play() was called and stop() not since; while paused, too.
    bool isPlaying() const { return playing; }
    bool isPaused() const { return paused; }

    // The movie's audio track plays through the runtime's sound mixer (ofSoundMixer.h) while
    // the movie plays at speed 1, kept within one video frame of the frame shown, at the volume
    // set; setPlaysThroughMixer(false) before play() leaves it to getAudio alone.
    void setPlaysThroughMixer(bool plays) { playsThroughMixer = plays; }
    // The movie's audio track, 0 without one.
    int getAudioSampleRate() const;
    int getAudioChannels() const;
    // The audio that goes with the picture now, for a sound output to pull (any thread): fills
    // the buffer's frames with the track's samples at the volume set, kept within one video
    // frame of the frame shown. Silence while not playing, paused, at a speed other than 1 or
    // without a track. False, with one warning, when the buffer's rate or channels are not the
    // track's (converting them is the output's part).
    bool getAudio(ofSoundBuffer& buffer);

private:
    void syncTexture();
    bool showFrame(int frame);
    void rebaseClock();
    void replanFromShown();
    double clockSeq() const;

    std::unique_ptr<of::priv::VideoPlayback> playback;
    ofPixels pixels;
    ofTexture texture;
    bool useTexture = true;
    bool textureStale = false;
    bool frameNew = false;
    bool playing = false;
    bool paused = false;
    float speed = 1.f;
    float volume = 1.f;
    ofLoopType loopState = OF_LOOP_NORMAL;
    // The frame on screen: its number, and its place in its plan's order.
    int shownFrame = -1;
    unsigned long long shownGeneration = 0;
    long long shownSeq = -1;
    // The playing clock: the plan's place at the anchor time, in frames.
    double seqAtAnchor = 0;
    unsigned long long anchorNanos = 0;
    // For the sound side: the picture's movie time while audio is live, and where its reading is.
    std::mutex audioAccess;
    std::atomic<double> pictureSeconds{0};
    std::atomic<bool> audioLive{false};
    double audioCursor = 0;
    bool audioFormatWarned = false;
    void publishAudioClock();
    // The mixer's source while playing, its cursor and its scratch of track samples.
    friend class ofVideoPlayerSound;
    void mixAudio(float* out, std::size_t frames, int channels, int rate);
    void joinMixer(bool join);
    bool playsThroughMixer = true;
    std::shared_ptr<class ofVideoPlayerSound> mixerSource;
    double mixerCursor = 0;
    std::vector<float> mixerScratch;
};
