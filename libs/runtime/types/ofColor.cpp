/*
 * Converts colours between their stored r, g, b, a channels and two other forms,
 * hue/saturation/brightness and a packed 0xRRGGBB integer, adjusts channels in place, and defines
 * the named colours. Hue, saturation and brightness share the channel type's own scale, 0 to its
 * full value, so hue is not in degrees. The channels are the only colour state here: each
 * single-component HSB setter splits the colour with getHsb, swaps one value and rebuilds it
 * through setHsb. The template bodies sit in this source file, so other sources link against the
 * explicit instantiations at its end, and a new channel type needs a line there.
 */
#include "ofColor.h"

#include "ofMath.h"

#include <algorithm>
#include <cmath>

// Splits the hue circle into six equal sectors; within each, one channel holds the brightness, one
// the minimum, and the third ramps between them. With a full value of 255, hue 85, saturation 255
// and brightness 255 give h6 = 2, so sector 2 with f = 0, p = 0 and t = 0: r = 0, g = 255, b = 0,
// pure green.
template <typename PixelType>
void ofColor_<PixelType>::setHsb(float hue, float saturation, float brightness, float alpha) {
    const float full = limit();
    // With saturation and brightness held in 0 to full, the p, q and t computed below stay between
    // 0 and the brightness, so no channel can leave the scale.
    saturation = ofClamp(saturation, 0.f, full);
    brightness = ofClamp(brightness, 0.f, full);
    // Black and greys are settled before the hue is looked at, so for them a hue out of range or
    // NaN makes no difference.
    if (brightness == 0) {
        r = g = b = 0;
    } else if (saturation == 0) {
        r = g = b = channel(brightness);
    } else {
        // One unit of h6 is one sixth of the circle: the whole part picks the sector and the
        // fraction f is the position inside it. With a full value of 255, hue 63.75 gives h6 =
        // 1.5, halfway through sector 1.
        const float h6 = hue * 6.f / full;
        const float sectorFloor = std::floor(h6);
        // Checked as a float so that a huge or NaN hue never reaches the int conversion.
        if (sectorFloor >= 0.f && sectorFloor <= 6.f) {
            // A hue from full up to just below 7/6 of full gives 6 here. Hues further out, or
            // negative ones, are not wrapped round: they fail the test above and leave r, g and b
            // as they were.
            const int sector = static_cast<int>(sectorFloor);
            const float f = h6 - sectorFloor;
            const float s = saturation / full;
            const float v = brightness;
            const PixelType vc = channel(v);
            // p is the lowest channel, q falls from v to p as f goes from 0 to 1, and t rises from
            // p to v over the same span. With s = 0.5, v = 200 and f = 0.25, the values before
            // conversion are p = 100, q = 175 and t = 125.
            const PixelType p = channel((1.f - s) * v);
            const PixelType q = channel((1.f - s * f) * v);
            const PixelType t = channel((1.f - (1.f - f) * s) * v);
            // Odd sectors use the falling q and even ones the rising t, which makes neighbours
            // meet in the same colour. Sector 1 ends with q down at p, giving (p, v, p), and
            // sector 2 starts with t at p, giving (p, v, p) as well.
            switch (sector) {
            case 1:
                r = q, g = vc, b = p;
                break;
            case 2:
                r = p, g = vc, b = t;
                break;
            case 3:
                r = p, g = q, b = vc;
                break;
            case 4:
                r = t, g = p, b = vc;
                break;
            case 5:
                r = vc, g = p, b = q;
                break;
            // A hue equal to full has f = 0 and therefore t = p, the same red as hue 0.
            default: // 0, and 6 which wraps round to 0
                r = vc, g = t, b = p;
                break;
            }
        }
    }
    // Outside the branches on purpose of the flow: alpha is stored for black, for greys and also
    // when the hue was rejected and r, g, b were kept.
    a = channel(alpha);
}

// The inverse of setHsb, without alpha. It finds the largest channel, then places the hue by how
// the other two differ relative to the range. With a full value of 255, (255, 128, 0) has range
// 255 and sector 128 / 255 = 0.502, so the hue is about 21.3, the saturation 255 and the
// brightness 255.
template <typename PixelType>
void ofColor_<PixelType>::getHsb(float& hue, float& saturation, float& brightness) const {
    const double full = fullScale();
    // The channels are widened to double before any subtraction because differences such as green
    // - blue may be negative, which would wrap round in an unsigned int or unsigned long channel.
    const double red = static_cast<double>(r);
    const double green = static_cast<double>(g);
    const double blue = static_cast<double>(b);
    const double maxValue = std::max(red, std::max(green, blue));
    const double minValue = std::min(red, std::min(green, blue));
    // Written before the early return below, since brightness is meaningful for greys too: (80,
    // 80, 80) reports 80 with hue and saturation 0. The value is the largest channel as it stands,
    // not clamped to the scale.
    brightness = static_cast<float>(maxValue);
    const double range = maxValue - minValue;
    // Saturation divides by maxValue and hue by range, so black and greys must leave here; both
    // get hue 0 and saturation 0.
    if (maxValue <= 0 || range <= 0) {
        hue = 0.f;
        saturation = 0.f;
        return;
    }
    saturation = static_cast<float>(range / maxValue * full);
    double sector;
    // The equality tests are exact because maxValue is a copy of one of the three values. On a tie
    // the earlier branch wins and the result still fits: yellow (255, 255, 0) takes the red branch
    // and gives 1, cyan (0, 255, 255) takes the green branch and gives 2 + 1 = 3.
    if (red == maxValue) {
        sector = (green - blue) / range;
    } else if (green == maxValue) {
        sector = 2.0 + (blue - red) / range;
    } else {
        sector = 4.0 + (red - green) / range;
    }
    // Only the red branch can go negative, when blue exceeds green. Magenta (255, 0, 255) gives
    // -1, which becomes 5 and, with a full value of 255, a hue of 212.5.
    if (sector < 0) sector += 6.0;
    double h = sector / 6.0 * full;
    // Rounding may land on full, which is red again.
    if (h >= full) h = 0;
    hue = static_cast<float>(h);
}

// Black and greys report 0, the same hue as pure red, so a caller that must tell them apart has to
// look at the saturation as well.
template <typename PixelType> float ofColor_<PixelType>::getHue() const {
    float h, s, v;
    getHsb(h, s, v);
    return h;
}

// On the scale of 0 to full, not a 0 to 1 fraction; black and every grey report 0.
template <typename PixelType> float ofColor_<PixelType>::getSaturation() const {
    float h, s, v;
    getHsb(h, s, v);
    return s;
}

// Takes the largest channel directly, which is the quantity getHsb reports as brightness, without
// working out hue and saturation.
template <typename PixelType> float ofColor_<PixelType>::getBrightness() const {
    return static_cast<float>(std::max(r, std::max(g, b)));
}

// The plain mean of the three channels, unlike getBrightness: (10, 20, 60) has lightness 30 and
// brightness 60. Each channel becomes a double before the addition so that the sum cannot overflow
// the channel type.
template <typename PixelType> float ofColor_<PixelType>::getLightness() const {
    return static_cast<float>((static_cast<double>(r) + static_cast<double>(g) + static_cast<double>(b)) /
                              3.0);
}

// Keeps saturation, brightness and alpha. On black or a grey it changes no hue, because the
// saturation read back is 0 and setHsb then ignores the hue. A hue that setHsb rejects leaves r, g
// and b unchanged.
template <typename PixelType> void ofColor_<PixelType>::setHue(float hue) {
    float h, s, v;
    getHsb(h, s, v);
    setHsb(hue, s, v, static_cast<float>(a));
}

// A grey reads back as hue 0, so raising its saturation turns it red: with a full value of 255,
// (128, 128, 128) at saturation 255 becomes (128, 0, 0). Setting the saturation to 0 discards the
// hue, and a later call cannot bring it back.
template <typename PixelType> void ofColor_<PixelType>::setSaturation(float saturation) {
    float h, s, v;
    getHsb(h, s, v);
    setHsb(h, saturation, v, static_cast<float>(a));
}

// Hue and saturation survive only while the colour is not black. After a brightness of 0 both read
// back as 0, so raising the brightness again gives a grey, not the earlier colour.
template <typename PixelType> void ofColor_<PixelType>::setBrightness(float brightness) {
    float h, s, v;
    getHsb(h, s, v);
    setHsb(h, s, brightness, static_cast<float>(a));
}

// Unpacks 0xRRGGBB; the masks drop bits above the low 24, so an alpha byte packed there has no
// effect. Alpha comes separately and is on the channel type's scale, not the byte scale.
template <typename PixelType> void ofColor_<PixelType>::setHex(int hexColor, float alpha) {
    // Stretches a byte so that 255 lands on the type's full value. With a full value of 65535 the
    // factor is 257, and byte 128 becomes 32896.
    const double scaleFactor = fullScale() / 255.0;
    auto byteChannel = [scaleFactor](int byte) { return arithmeticChannel(byte * scaleFactor); };
    r = byteChannel((hexColor >> 16) & 0xFF);
    g = byteChannel((hexColor >> 8) & 0xFF);
    b = byteChannel(hexColor & 0xFF);
    a = channel(alpha);
}

// The counterpart of setHex for the colour channels; alpha is not part of the result.
template <typename PixelType> int ofColor_<PixelType>::getHex() const {
    const double toByte = 255.0 / fullScale();
    auto byteOf = [toByte](PixelType c) {
        const double v = static_cast<double>(c) * toByte;
        // Written as !(v > 0) so that NaN gives 0 along with negative values, and the test against
        // 255 comes before the cast so that a huge value never reaches the int conversion. Adding
        // 0.5 rounds to the nearest byte: half of full is 127.5 and becomes 128.
        return !(v > 0) ? 0 : (v >= 255 ? 255 : static_cast<int>(v + 0.5));
    };
    // Each byte is within 0 to 255, so the three fields cannot overlap and the result lies in 0 to
    // 0xFFFFFF. With a full value of 255, (255, 128, 0) packs to 0xFF8000.
    return (byteOf(r) << 16) | (byteOf(g) << 8) | byteOf(b);
}

// Reflects each colour channel within the scale and leaves alpha alone: with a full value of 255,
// (255, 128, 0) becomes (0, 127, 255). Changes this object and returns it, so calls can be
// chained.
template <typename PixelType> ofColor_<PixelType>& ofColor_<PixelType>::invert() {
    const double full = fullScale();
    // Subtracting in double lets a channel above full give a negative number for arithmeticChannel
    // to convert, where unsigned arithmetic could wrap round to a large one.
    r = arithmeticChannel(full - static_cast<double>(r));
    g = arithmeticChannel(full - static_cast<double>(g));
    b = arithmeticChannel(full - static_cast<double>(b));
    return *this;
}

template <typename PixelType> ofColor_<PixelType>& ofColor_<PixelType>::normalize() {
    // Read once before any channel is written; looking it up again after r changed would scale g
    // and b by a different factor.
    const double brightest = static_cast<double>(std::max(r, std::max(g, b)));
    // Black has no ratios to keep and would divide by zero, so it is returned as it is; so is a
    // colour with no channel above zero.
    if (brightest <= 0) return *this;
    const double full = fullScale();
    r = arithmeticChannel(static_cast<double>(r) * full / brightest);
    g = arithmeticChannel(static_cast<double>(g) * full / brightest);
    b = arithmeticChannel(static_cast<double>(b) * full / brightest);
    return *this;
}

// Brings every channel into 0 to full, alpha included, unlike invert and normalize. It matters for
// types that can hold values outside that scale, such as float.
template <typename PixelType> ofColor_<PixelType>& ofColor_<PixelType>::clamp() {
    const double full = fullScale();
    auto into = [full](PixelType c) {
        const double v = static_cast<double>(c);
        // The negated test sends NaN to 0 together with negative values; v > 0 alone would let it
        // through to the upper comparison and back out unchanged.
        return static_cast<PixelType>(!(v > 0) ? 0 : (v > full ? full : v));
    };
    r = into(r);
    g = into(g);
    b = into(b);
    a = into(a);
    return *this;
}

// Constant-initialised, so they are usable even from other static initialisers.
template <typename T>
const ofColor_<T> ofColor_<T>::white = ofColor_<T>::fromFractions(1.000000, 1.000000, 1.000000);
// Taken from halfScale(), while grey further down is built from the fraction 0.501961, so editing
// one does not change the other.
template <typename T> const ofColor_<T> ofColor_<T>::gray = ofColor_<T>::halfScale();
template <typename T>
const ofColor_<T> ofColor_<T>::black = ofColor_<T>::fromFractions(0.000000, 0.000000, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::red = ofColor_<T>::fromFractions(1.000000, 0.000000, 0.000000);
// Follows the CSS name, where green is about half strength: 0.501961 is 128 / 255. The
// full-strength green is lime.
template <typename T>
const ofColor_<T> ofColor_<T>::green = ofColor_<T>::fromFractions(0.000000, 0.501961, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::blue = ofColor_<T>::fromFractions(0.000000, 0.000000, 1.000000);
// The same value as aqua, just as magenta and fuchsia are one colour under two names; a change to
// one of a pair must be repeated in the other.
template <typename T>
const ofColor_<T> ofColor_<T>::cyan = ofColor_<T>::fromFractions(0.000000, 1.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::magenta = ofColor_<T>::fromFractions(1.000000, 0.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::yellow = ofColor_<T>::fromFractions(1.000000, 1.000000, 0.000000);
// The fractions are bytes divided by 255, cut to six decimals, and some fall slightly short:
// 0.941176 * 255 is 239.99988, so only rounding to nearest, not truncation, gives back 240.
template <typename T>
const ofColor_<T> ofColor_<T>::aliceBlue = ofColor_<T>::fromFractions(0.941176, 0.972549, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::antiqueWhite = ofColor_<T>::fromFractions(0.980392, 0.921569, 0.843137);
template <typename T>
const ofColor_<T> ofColor_<T>::aqua = ofColor_<T>::fromFractions(0.000000, 1.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::aquamarine = ofColor_<T>::fromFractions(0.498039, 1.000000, 0.831373);
template <typename T>
const ofColor_<T> ofColor_<T>::azure = ofColor_<T>::fromFractions(0.941176, 1.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::beige = ofColor_<T>::fromFractions(0.960784, 0.960784, 0.862745);
template <typename T>
const ofColor_<T> ofColor_<T>::bisque = ofColor_<T>::fromFractions(1.000000, 0.894118, 0.768627);
template <typename T>
const ofColor_<T> ofColor_<T>::blanchedAlmond = ofColor_<T>::fromFractions(1.000000, 0.921569, 0.803922);
template <typename T>
const ofColor_<T> ofColor_<T>::blueViolet = ofColor_<T>::fromFractions(0.541176, 0.168627, 0.886275);
template <typename T>
const ofColor_<T> ofColor_<T>::brown = ofColor_<T>::fromFractions(0.647059, 0.164706, 0.164706);
template <typename T>
const ofColor_<T> ofColor_<T>::burlyWood = ofColor_<T>::fromFractions(0.870588, 0.721569, 0.529412);
template <typename T>
const ofColor_<T> ofColor_<T>::cadetBlue = ofColor_<T>::fromFractions(0.372549, 0.619608, 0.627451);
template <typename T>
const ofColor_<T> ofColor_<T>::chartreuse = ofColor_<T>::fromFractions(0.498039, 1.000000, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::chocolate = ofColor_<T>::fromFractions(0.823529, 0.411765, 0.117647);
template <typename T>
const ofColor_<T> ofColor_<T>::coral = ofColor_<T>::fromFractions(1.000000, 0.498039, 0.313726);
template <typename T>
const ofColor_<T> ofColor_<T>::cornflowerBlue = ofColor_<T>::fromFractions(0.392157, 0.584314, 0.929412);
template <typename T>
const ofColor_<T> ofColor_<T>::cornsilk = ofColor_<T>::fromFractions(1.000000, 0.972549, 0.862745);
template <typename T>
const ofColor_<T> ofColor_<T>::crimson = ofColor_<T>::fromFractions(0.862745, 0.078431, 0.235294);
template <typename T>
const ofColor_<T> ofColor_<T>::darkBlue = ofColor_<T>::fromFractions(0.000000, 0.000000, 0.545098);
template <typename T>
const ofColor_<T> ofColor_<T>::darkCyan = ofColor_<T>::fromFractions(0.000000, 0.545098, 0.545098);
template <typename T>
const ofColor_<T> ofColor_<T>::darkGoldenRod = ofColor_<T>::fromFractions(0.721569, 0.525490, 0.043137);
// Lighter than grey despite its name, as in CSS: 0.662745 against 0.501961.
template <typename T>
const ofColor_<T> ofColor_<T>::darkGray = ofColor_<T>::fromFractions(0.662745, 0.662745, 0.662745);
// The gray and grey spellings of the dark, dim, light and slate shades are separate constants with
// equal fractions, so both of a pair have to be edited together.
template <typename T>
const ofColor_<T> ofColor_<T>::darkGrey = ofColor_<T>::fromFractions(0.662745, 0.662745, 0.662745);
template <typename T>
const ofColor_<T> ofColor_<T>::darkGreen = ofColor_<T>::fromFractions(0.000000, 0.392157, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::darkKhaki = ofColor_<T>::fromFractions(0.741176, 0.717647, 0.419608);
template <typename T>
const ofColor_<T> ofColor_<T>::darkMagenta = ofColor_<T>::fromFractions(0.545098, 0.000000, 0.545098);
template <typename T>
const ofColor_<T> ofColor_<T>::darkOliveGreen = ofColor_<T>::fromFractions(0.333333, 0.419608, 0.184314);
// Spelled with a small o, unlike the other dark colours; the name is case-sensitive for callers.
template <typename T>
const ofColor_<T> ofColor_<T>::darkorange = ofColor_<T>::fromFractions(1.000000, 0.549020, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::darkOrchid = ofColor_<T>::fromFractions(0.600000, 0.196078, 0.800000);
template <typename T>
const ofColor_<T> ofColor_<T>::darkRed = ofColor_<T>::fromFractions(0.545098, 0.000000, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::darkSalmon = ofColor_<T>::fromFractions(0.913725, 0.588235, 0.478431);
template <typename T>
const ofColor_<T> ofColor_<T>::darkSeaGreen = ofColor_<T>::fromFractions(0.560784, 0.737255, 0.560784);
template <typename T>
const ofColor_<T> ofColor_<T>::darkSlateBlue = ofColor_<T>::fromFractions(0.282353, 0.239216, 0.545098);
template <typename T>
const ofColor_<T> ofColor_<T>::darkSlateGray = ofColor_<T>::fromFractions(0.184314, 0.309804, 0.309804);
template <typename T>
const ofColor_<T> ofColor_<T>::darkSlateGrey = ofColor_<T>::fromFractions(0.184314, 0.309804, 0.309804);
template <typename T>
const ofColor_<T> ofColor_<T>::darkTurquoise = ofColor_<T>::fromFractions(0.000000, 0.807843, 0.819608);
template <typename T>
const ofColor_<T> ofColor_<T>::darkViolet = ofColor_<T>::fromFractions(0.580392, 0.000000, 0.827451);
template <typename T>
const ofColor_<T> ofColor_<T>::deepPink = ofColor_<T>::fromFractions(1.000000, 0.078431, 0.576471);
template <typename T>
const ofColor_<T> ofColor_<T>::deepSkyBlue = ofColor_<T>::fromFractions(0.000000, 0.749020, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::dimGray = ofColor_<T>::fromFractions(0.411765, 0.411765, 0.411765);
template <typename T>
const ofColor_<T> ofColor_<T>::dimGrey = ofColor_<T>::fromFractions(0.411765, 0.411765, 0.411765);
template <typename T>
const ofColor_<T> ofColor_<T>::dodgerBlue = ofColor_<T>::fromFractions(0.117647, 0.564706, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::fireBrick = ofColor_<T>::fromFractions(0.698039, 0.133333, 0.133333);
template <typename T>
const ofColor_<T> ofColor_<T>::floralWhite = ofColor_<T>::fromFractions(1.000000, 0.980392, 0.941176);
template <typename T>
const ofColor_<T> ofColor_<T>::forestGreen = ofColor_<T>::fromFractions(0.133333, 0.545098, 0.133333);
template <typename T>
const ofColor_<T> ofColor_<T>::fuchsia = ofColor_<T>::fromFractions(1.000000, 0.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::gainsboro = ofColor_<T>::fromFractions(0.862745, 0.862745, 0.862745);
template <typename T>
const ofColor_<T> ofColor_<T>::ghostWhite = ofColor_<T>::fromFractions(0.972549, 0.972549, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::gold = ofColor_<T>::fromFractions(1.000000, 0.843137, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::goldenRod = ofColor_<T>::fromFractions(0.854902, 0.647059, 0.125490);
// The one fraction 0.501961 also gives the half-strength channels of green, maroon, navy, olive,
// purple and teal.
template <typename T>
const ofColor_<T> ofColor_<T>::grey = ofColor_<T>::fromFractions(0.501961, 0.501961, 0.501961);
template <typename T>
const ofColor_<T> ofColor_<T>::greenYellow = ofColor_<T>::fromFractions(0.678431, 1.000000, 0.184314);
template <typename T>
const ofColor_<T> ofColor_<T>::honeyDew = ofColor_<T>::fromFractions(0.941176, 1.000000, 0.941176);
template <typename T>
const ofColor_<T> ofColor_<T>::hotPink = ofColor_<T>::fromFractions(1.000000, 0.411765, 0.705882);
template <typename T>
const ofColor_<T> ofColor_<T>::indianRed = ofColor_<T>::fromFractions(0.803922, 0.360784, 0.360784);
template <typename T>
const ofColor_<T> ofColor_<T>::indigo = ofColor_<T>::fromFractions(0.294118, 0.000000, 0.509804);
template <typename T>
const ofColor_<T> ofColor_<T>::ivory = ofColor_<T>::fromFractions(1.000000, 1.000000, 0.941176);
template <typename T>
const ofColor_<T> ofColor_<T>::khaki = ofColor_<T>::fromFractions(0.941176, 0.901961, 0.549020);
template <typename T>
const ofColor_<T> ofColor_<T>::lavender = ofColor_<T>::fromFractions(0.901961, 0.901961, 0.980392);
template <typename T>
const ofColor_<T> ofColor_<T>::lavenderBlush = ofColor_<T>::fromFractions(1.000000, 0.941176, 0.960784);
template <typename T>
const ofColor_<T> ofColor_<T>::lawnGreen = ofColor_<T>::fromFractions(0.486275, 0.988235, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::lemonChiffon = ofColor_<T>::fromFractions(1.000000, 0.980392, 0.803922);
template <typename T>
const ofColor_<T> ofColor_<T>::lightBlue = ofColor_<T>::fromFractions(0.678431, 0.847059, 0.901961);
template <typename T>
const ofColor_<T> ofColor_<T>::lightCoral = ofColor_<T>::fromFractions(0.941176, 0.501961, 0.501961);
template <typename T>
const ofColor_<T> ofColor_<T>::lightCyan = ofColor_<T>::fromFractions(0.878431, 1.000000, 1.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::lightGoldenRodYellow = ofColor_<T>::fromFractions(0.980392, 0.980392,
                                                                                 0.823529);
template <typename T>
const ofColor_<T> ofColor_<T>::lightGray = ofColor_<T>::fromFractions(0.827451, 0.827451, 0.827451);
template <typename T>
const ofColor_<T> ofColor_<T>::lightGrey = ofColor_<T>::fromFractions(0.827451, 0.827451, 0.827451);
template <typename T>
const ofColor_<T> ofColor_<T>::lightGreen = ofColor_<T>::fromFractions(0.564706, 0.933333, 0.564706);
template <typename T>
const ofColor_<T> ofColor_<T>::lightPink = ofColor_<T>::fromFractions(1.000000, 0.713726, 0.756863);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSalmon = ofColor_<T>::fromFractions(1.000000, 0.627451, 0.478431);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSeaGreen = ofColor_<T>::fromFractions(0.125490, 0.698039, 0.666667);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSkyBlue = ofColor_<T>::fromFractions(0.529412, 0.807843, 0.980392);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSlateGray = ofColor_<T>::fromFractions(0.466667, 0.533333, 0.600000);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSlateGrey = ofColor_<T>::fromFractions(0.466667, 0.533333, 0.600000);
template <typename T>
const ofColor_<T> ofColor_<T>::lightSteelBlue = ofColor_<T>::fromFractions(0.690196, 0.768627, 0.870588);
template <typename T>
const ofColor_<T> ofColor_<T>::lightYellow = ofColor_<T>::fromFractions(1.000000, 1.000000, 0.878431);
// Green at full strength, which the constant named green is not.
template <typename T>
const ofColor_<T> ofColor_<T>::lime = ofColor_<T>::fromFractions(0.000000, 1.000000, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::limeGreen = ofColor_<T>::fromFractions(0.196078, 0.803922, 0.196078);
template <typename T>
const ofColor_<T> ofColor_<T>::linen = ofColor_<T>::fromFractions(0.980392, 0.941176, 0.901961);
template <typename T>
const ofColor_<T> ofColor_<T>::maroon = ofColor_<T>::fromFractions(0.501961, 0.000000, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumAquaMarine = ofColor_<T>::fromFractions(0.400000, 0.803922, 0.666667);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumBlue = ofColor_<T>::fromFractions(0.000000, 0.000000, 0.803922);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumOrchid = ofColor_<T>::fromFractions(0.729412, 0.333333, 0.827451);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumPurple = ofColor_<T>::fromFractions(0.576471, 0.439216, 0.858824);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumSeaGreen = ofColor_<T>::fromFractions(0.235294, 0.701961, 0.443137);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumSlateBlue = ofColor_<T>::fromFractions(0.482353, 0.407843, 0.933333);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumSpringGreen = ofColor_<T>::fromFractions(0.000000, 0.980392, 0.603922);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumTurquoise = ofColor_<T>::fromFractions(0.282353, 0.819608, 0.800000);
template <typename T>
const ofColor_<T> ofColor_<T>::mediumVioletRed = ofColor_<T>::fromFractions(0.780392, 0.082353, 0.521569);
template <typename T>
const ofColor_<T> ofColor_<T>::midnightBlue = ofColor_<T>::fromFractions(0.098039, 0.098039, 0.439216);
template <typename T>
const ofColor_<T> ofColor_<T>::mintCream = ofColor_<T>::fromFractions(0.960784, 1.000000, 0.980392);
template <typename T>
const ofColor_<T> ofColor_<T>::mistyRose = ofColor_<T>::fromFractions(1.000000, 0.894118, 0.882353);
template <typename T>
const ofColor_<T> ofColor_<T>::moccasin = ofColor_<T>::fromFractions(1.000000, 0.894118, 0.709804);
template <typename T>
const ofColor_<T> ofColor_<T>::navajoWhite = ofColor_<T>::fromFractions(1.000000, 0.870588, 0.678431);
template <typename T>
const ofColor_<T> ofColor_<T>::navy = ofColor_<T>::fromFractions(0.000000, 0.000000, 0.501961);
template <typename T>
const ofColor_<T> ofColor_<T>::oldLace = ofColor_<T>::fromFractions(0.992157, 0.960784, 0.901961);
template <typename T>
const ofColor_<T> ofColor_<T>::olive = ofColor_<T>::fromFractions(0.501961, 0.501961, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::oliveDrab = ofColor_<T>::fromFractions(0.419608, 0.556863, 0.137255);
template <typename T>
const ofColor_<T> ofColor_<T>::orange = ofColor_<T>::fromFractions(1.000000, 0.647059, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::orangeRed = ofColor_<T>::fromFractions(1.000000, 0.270588, 0.000000);
template <typename T>
const ofColor_<T> ofColor_<T>::orchid = ofColor_<T>::fromFractions(0.854902, 0.439216, 0.839216);
template <typename T>
const ofColor_<T> ofColor_<T>::paleGoldenRod = ofColor_<T>::fromFractions(0.933333, 0.909804, 0.666667);
template <typename T>
const ofColor_<T> ofColor_<T>::paleGreen = ofColor_<T>::fromFractions(0.596078, 0.984314, 0.596078);
template <typename T>
const ofColor_<T> ofColor_<T>::paleTurquoise = ofColor_<T>::fromFractions(0.686275, 0.933333, 0.933333);
template <typename T>
const ofColor_<T> ofColor_<T>::paleVioletRed = ofColor_<T>::fromFractions(0.858824, 0.439216, 0.576471);
template <typename T>
const ofColor_<T> ofColor_<T>::papayaWhip = ofColor_<T>::fromFractions(1.000000, 0.937255, 0.835294);
template <typename T>
const ofColor_<T> ofColor_<T>::peachPuff = ofColor_<T>::fromFractions(1.000000, 0.854902, 0.725490);
template <typename T>
const ofColor_<T> ofColor_<T>::peru = ofColor_<T>::fromFractions(0.803922, 0.521569, 0.247059);
template <typename T>
const ofColor_<T> ofColor_<T>::pink = ofColor_<T>::fromFractions(1.000000, 0.752941, 0.796078);
template <typename T>
const ofColor_<T> ofColor_<T>::plum = ofColor_<T>::fromFractions(0.866667, 0.627451, 0.866667);
template <typename T>
const ofColor_<T> ofColor_<T>::powderBlue = ofColor_<T>::fromFractions(0.690196, 0.878431, 0.901961);
template <typename T>
const ofColor_<T> ofColor_<T>::purple = ofColor_<T>::fromFractions(0.501961, 0.000000, 0.501961);
template <typename T>
const ofColor_<T> ofColor_<T>::rosyBrown = ofColor_<T>::fromFractions(0.737255, 0.560784, 0.560784);
template <typename T>
const ofColor_<T> ofColor_<T>::royalBlue = ofColor_<T>::fromFractions(0.254902, 0.411765, 0.882353);
template <typename T>
const ofColor_<T> ofColor_<T>::saddleBrown = ofColor_<T>::fromFractions(0.545098, 0.270588, 0.074510);
template <typename T>
const ofColor_<T> ofColor_<T>::salmon = ofColor_<T>::fromFractions(0.980392, 0.501961, 0.447059);
template <typename T>
const ofColor_<T> ofColor_<T>::sandyBrown = ofColor_<T>::fromFractions(0.956863, 0.643137, 0.376471);
template <typename T>
const ofColor_<T> ofColor_<T>::seaGreen = ofColor_<T>::fromFractions(0.180392, 0.545098, 0.341176);
template <typename T>
const ofColor_<T> ofColor_<T>::seaShell = ofColor_<T>::fromFractions(1.000000, 0.960784, 0.933333);
template <typename T>
const ofColor_<T> ofColor_<T>::sienna = ofColor_<T>::fromFractions(0.627451, 0.321569, 0.176471);
template <typename T>
const ofColor_<T> ofColor_<T>::silver = ofColor_<T>::fromFractions(0.752941, 0.752941, 0.752941);
template <typename T>
const ofColor_<T> ofColor_<T>::skyBlue = ofColor_<T>::fromFractions(0.529412, 0.807843, 0.921569);
template <typename T>
const ofColor_<T> ofColor_<T>::slateBlue = ofColor_<T>::fromFractions(0.415686, 0.352941, 0.803922);
template <typename T>
const ofColor_<T> ofColor_<T>::slateGray = ofColor_<T>::fromFractions(0.439216, 0.501961, 0.564706);
template <typename T>
const ofColor_<T> ofColor_<T>::slateGrey = ofColor_<T>::fromFractions(0.439216, 0.501961, 0.564706);
template <typename T>
const ofColor_<T> ofColor_<T>::snow = ofColor_<T>::fromFractions(1.000000, 0.980392, 0.980392);
template <typename T>
const ofColor_<T> ofColor_<T>::springGreen = ofColor_<T>::fromFractions(0.000000, 1.000000, 0.498039);
template <typename T>
const ofColor_<T> ofColor_<T>::steelBlue = ofColor_<T>::fromFractions(0.274510, 0.509804, 0.705882);
// A second name for steelBlue with the same fractions; it is not one of the CSS colour names.
template <typename T>
const ofColor_<T> ofColor_<T>::blueSteel = ofColor_<T>::fromFractions(0.274510, 0.509804, 0.705882);
template <typename T>
const ofColor_<T> ofColor_<T>::tan = ofColor_<T>::fromFractions(0.823529, 0.705882, 0.549020);
template <typename T>
const ofColor_<T> ofColor_<T>::teal = ofColor_<T>::fromFractions(0.000000, 0.501961, 0.501961);
template <typename T>
const ofColor_<T> ofColor_<T>::thistle = ofColor_<T>::fromFractions(0.847059, 0.749020, 0.847059);
template <typename T>
const ofColor_<T> ofColor_<T>::tomato = ofColor_<T>::fromFractions(1.000000, 0.388235, 0.278431);
template <typename T>
const ofColor_<T> ofColor_<T>::turquoise = ofColor_<T>::fromFractions(0.250980, 0.878431, 0.815686);
template <typename T>
const ofColor_<T> ofColor_<T>::violet = ofColor_<T>::fromFractions(0.933333, 0.509804, 0.933333);
template <typename T>
const ofColor_<T> ofColor_<T>::wheat = ofColor_<T>::fromFractions(0.960784, 0.870588, 0.701961);
template <typename T>
const ofColor_<T> ofColor_<T>::whiteSmoke = ofColor_<T>::fromFractions(0.960784, 0.960784, 0.960784);
template <typename T>
const ofColor_<T> ofColor_<T>::yellowGreen = ofColor_<T>::fromFractions(0.603922, 0.803922, 0.196078);

// Explicit instantiation emits the members defined up to this point, so these lines must stay
// below all the definitions above. Plain char is a type of its own, distinct from unsigned char,
// and needs its own line.
template class ofColor_<char>;
// The channel type behind the ofColor alias.
template class ofColor_<unsigned char>;
template class ofColor_<short>;
template class ofColor_<unsigned short>;
template class ofColor_<int>;
template class ofColor_<unsigned int>;
// long is a separate type from int even on platforms where both have the same width, so the int
// line does not cover it.
template class ofColor_<long>;
template class ofColor_<unsigned long>;
// The channel type behind the ofFloatColor alias.
template class ofColor_<float>;
template class ofColor_<double>;
