#pragma once

#include <cstddef>
#include <limits>
#include <ostream>
#include <type_traits>

namespace of {
namespace priv {

// Truncates toward zero like a plain conversion, but saturates out-of-range values (and maps NaN to
// zero) where a plain conversion would be undefined.
template <typename T> constexpr T colorChannelFromDouble(double v) {
    // Floating-point channels take a plain cast, so values outside 0..1, infinities and NaN are
    // kept.
    if constexpr (std::is_floating_point<T>::value) {
        return static_cast<T>(v);
    } else {
        // NaN fails both range tests below, so without this line it would reach the final cast,
        // which is undefined for it.
        if (!(v == v)) return T(0);
        if (v <= static_cast<double>(std::numeric_limits<T>::lowest()))
            return std::numeric_limits<T>::lowest();
        // The test must be >=, not >. The maximum of a 64-bit integer type is not representable in
        // double and rounds up: 2^63 - 1 becomes 2^63, and casting exactly that value back would
        // overflow.
        if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        return static_cast<T>(v);
    }
}

// Channel types whose full scale a single-precision float cannot carry exactly.
template <typename T> constexpr bool isWideColorChannel = std::is_integral<T>::value && (sizeof(T) >= 4);

} // namespace priv
} // namespace of

// RGBA colour over a channel type; a full channel is limit().
template <typename PixelType> class ofColor_ {
public:
    // Opaque white: every channel at limit().
    constexpr ofColor_() : ofColor_(limit(), limit(), limit(), limit()) {}
    // Each value is converted to the channel type (integer channels truncate); nothing is clamped.
    constexpr ofColor_(float red, float green, float blue, float alpha = limit())
        : r(channel(red)), g(channel(green)), b(channel(blue)), a(channel(alpha)) {}
    // Explicit, so a bare number does not silently turn into a grey. Only the three colour
    // channels take the gray value; alpha stays full unless given.
    constexpr explicit ofColor_(float gray, float alpha = limit()) : ofColor_(gray, gray, gray, alpha) {}

    // The value of a full channel: 255 for unsigned char, 65535 for unsigned short, 1 for float.
    static constexpr float limit() {
        if constexpr (std::is_floating_point<PixelType>::value) {
            return 1.f;
        } else {
            // For 32-bit and wider types the float rounds up, so int yields 2147483648 rather than
            // 2147483647. Passing it through channel() saturates it back to the true maximum,
            // which keeps default colours at exactly full scale.
            return static_cast<float>(std::numeric_limits<PixelType>::max());
        }
    }

    // Leaving alpha out resets it to full; the previous alpha is not kept.
    void set(float red, float green, float blue, float alpha = limit()) {
        r = channel(red);
        g = channel(green);
        b = channel(blue);
        a = channel(alpha);
    }
    // Alpha has no default here, so set with a single number does not compile.
    void set(float gray, float alpha) { set(gray, gray, gray, alpha); }
    void set(const ofColor_& color) { *this = color; }

    // Hue, saturation and brightness on the 0..limit() scale: a hue of limit() is red again.
    void setHsb(float hue, float saturation, float brightness, float alpha = limit());
    static ofColor_ fromHsb(float hue, float saturation, float brightness, float alpha = limit()) {
        ofColor_ color;
        color.setHsb(hue, saturation, brightness, alpha);
        return color;
    }
    // 0xRRGGBB, each byte scaled from 0..255 to 0..limit(); the bits above the lowest 24 are ignored.
    void setHex(int hexColor, float alpha = limit());
    static ofColor_ fromHex(int hexColor, float alpha = limit()) {
        ofColor_ color;
        color.setHex(hexColor, alpha);
        return color;
    }
    // 0xRRGGBB of the channels, each scaled to 0..255 and clamped.
    int getHex() const;

    // On the 0..limit() scale. Brightness is the largest channel (HSB's value); saturation is
    // HSB's, 0 for black and greys; hue runs from red (0) through green (limit() / 3) and blue
    // back towards red, 0 for greys. Lightness is the mean of the three channels.
    float getHue() const;
    float getSaturation() const;
    float getBrightness() const;
    float getLightness() const;
    void getHsb(float& hue, float& saturation, float& brightness) const;
    // Each keeps the other two HSB values (a grey has none of its own hue: setHue gives it 0).
    void setHue(float hue);
    void setSaturation(float saturation);
    void setBrightness(float brightness);

    // limit() - channel for red, green and blue; alpha is kept.
    ofColor_& invert();
    ofColor_ getInverted() const { return ofColor_(*this).invert(); }
    // Scaled so that the largest of red, green and blue is full; black stays black, alpha is kept.
    ofColor_& normalize();
    ofColor_ getNormalized() const { return ofColor_(*this).normalize(); }
    // Each channel into 0..limit() (NaN gives 0): for float colours, whose arithmetic is not clamped.
    ofColor_& clamp();
    ofColor_ getClamped() const { return ofColor_(*this).clamp(); }

    // Arithmetic on red, green and blue; the left colour's alpha is kept. A colour times a colour
    // multiplies as fractions of full (white is the identity), a colour divided by one divides so
    // (a zero channel gives full). Integer channels round to nearest and are clamped to
    // 0..limit(); float channels are not clamped.
    ofColor_ operator+(const ofColor_& c) const {
        return combine(c, [](double x, double y) { return x + y; });
    }
    ofColor_ operator-(const ofColor_& c) const {
        return combine(c, [](double x, double y) { return x - y; });
    }
    ofColor_ operator*(const ofColor_& c) const {
        return combine(c, [](double x, double y) { return x * y / static_cast<double>(limit()); });
    }
    ofColor_ operator/(const ofColor_& c) const {
        return combine(c, [](double x, double y) {
            return y == 0 ? static_cast<double>(limit()) : x * static_cast<double>(limit()) / y;
        });
    }
    ofColor_ operator+(float v) const {
        return scale([v](double x) { return x + v; });
    }
    ofColor_ operator-(float v) const {
        return scale([v](double x) { return x - v; });
    }
    ofColor_ operator*(float v) const {
        return scale([v](double x) { return x * v; });
    }
    // Division by zero gives full channels, not infinities.
    ofColor_ operator/(float v) const {
        return scale([v](double x) { return v == 0.f ? static_cast<double>(limit()) : x / v; });
    }
    ofColor_& operator+=(const ofColor_& c) { return *this = *this + c; }
    ofColor_& operator-=(const ofColor_& c) { return *this = *this - c; }
    ofColor_& operator*=(const ofColor_& c) { return *this = *this * c; }
    ofColor_& operator/=(const ofColor_& c) { return *this = *this / c; }
    ofColor_& operator+=(float v) { return *this = *this + v; }
    ofColor_& operator-=(float v) { return *this = *this - v; }
    ofColor_& operator*=(float v) { return *this = *this * v; }
    ofColor_& operator/=(float v) { return *this = *this / v; }

    // Channel by channel, alpha included; amount is clamped to 0..1 so integer channels stay in range.
    ofColor_ getLerped(const ofColor_& target, float amount) const {
        // Written so that a NaN amount fails the first comparison and gives 0, which returns this
        // colour's own values.
        const float t = amount > 0.f ? (amount < 1.f ? amount : 1.f) : 0.f;
        auto mix = [t](PixelType from, PixelType to) {
            // Both ends are widened to float before subtracting, because an unsigned int
            // difference would wrap when the target is smaller. From 200 to 100 at 0.25 this gives
            // 200 - 25 = 175.
            const float v =
                static_cast<float>(from) + (static_cast<float>(to) - static_cast<float>(from)) * t;
            // Integer channels add a half so that the truncating cast rounds positive values to
            // nearest: 0 to 255 at 0.5 is 127.5, then 128. Floating-point channels have a limit()
            // of 1 and are left alone.
            return static_cast<PixelType>(limit() > 1.f ? v + 0.5f : v);
        };
        // The mixed channels pass through the float constructor again; 8-bit and 16-bit values are
        // exact in float, so they come out unchanged.
        return ofColor_(mix(r, target.r), mix(g, target.g), mix(b, target.b), mix(a, target.a));
    }
    // The blend is finished in a separate object before the assignment, so target may be this same
    // colour.
    ofColor_& lerp(const ofColor_& target, float amount) { return *this = getLerped(target, amount); }

    // Any index other than 1, 2 or 3 yields red.
    PixelType& operator[](std::size_t n) { return n == 1 ? g : (n == 2 ? b : (n == 3 ? a : r)); }
    const PixelType& operator[](std::size_t n) const { return n == 1 ? g : (n == 2 ? b : (n == 3 ? a : r)); }

    // Comparison is exact, with no tolerance. A floating-point colour holding a NaN channel is
    // unequal even to itself, and operator!= agrees.
    bool operator==(const ofColor_& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ofColor_& c) const { return r != c.r || g != c.g || b != c.b || a != c.a; }

    // The channels are public and direct writes are not checked, so code that writes them must
    // itself keep to 0..limit().
    PixelType r;
    PixelType g;
    PixelType b;
    PixelType a;

    // These can only be declared here, because the class is still incomplete at this point and a
    // member of its own type needs a definition outside it.
    static const ofColor_ white;
    static const ofColor_ gray;
    static const ofColor_ black;
    // Several methods have parameters called red, green, blue or gray; inside those bodies the
    // parameter hides the constant of the same name.
    static const ofColor_ red;
    static const ofColor_ green;
    static const ofColor_ blue;
    static const ofColor_ cyan;
    static const ofColor_ magenta;
    static const ofColor_ yellow;
    static const ofColor_ aliceBlue;
    static const ofColor_ antiqueWhite;
    static const ofColor_ aqua;
    static const ofColor_ aquamarine;
    static const ofColor_ azure;
    static const ofColor_ beige;
    static const ofColor_ bisque;
    static const ofColor_ blanchedAlmond;
    static const ofColor_ blueViolet;
    static const ofColor_ brown;
    static const ofColor_ burlyWood;
    static const ofColor_ cadetBlue;
    static const ofColor_ chartreuse;
    static const ofColor_ chocolate;
    static const ofColor_ coral;
    static const ofColor_ cornflowerBlue;
    static const ofColor_ cornsilk;
    static const ofColor_ crimson;
    static const ofColor_ darkBlue;
    static const ofColor_ darkCyan;
    static const ofColor_ darkGoldenRod;
    static const ofColor_ darkGray;
    static const ofColor_ darkGrey;
    static const ofColor_ darkGreen;
    static const ofColor_ darkKhaki;
    static const ofColor_ darkMagenta;
    static const ofColor_ darkOliveGreen;
    // Spelled with a small o, unlike the neighbouring names.
    static const ofColor_ darkorange;
    static const ofColor_ darkOrchid;
    static const ofColor_ darkRed;
    static const ofColor_ darkSalmon;
    static const ofColor_ darkSeaGreen;
    static const ofColor_ darkSlateBlue;
    static const ofColor_ darkSlateGray;
    static const ofColor_ darkSlateGrey;
    static const ofColor_ darkTurquoise;
    static const ofColor_ darkViolet;
    static const ofColor_ deepPink;
    static const ofColor_ deepSkyBlue;
    static const ofColor_ dimGray;
    static const ofColor_ dimGrey;
    static const ofColor_ dodgerBlue;
    static const ofColor_ fireBrick;
    static const ofColor_ floralWhite;
    static const ofColor_ forestGreen;
    static const ofColor_ fuchsia;
    static const ofColor_ gainsboro;
    static const ofColor_ ghostWhite;
    static const ofColor_ gold;
    static const ofColor_ goldenRod;
    static const ofColor_ grey;
    static const ofColor_ greenYellow;
    static const ofColor_ honeyDew;
    static const ofColor_ hotPink;
    static const ofColor_ indianRed;
    static const ofColor_ indigo;
    static const ofColor_ ivory;
    static const ofColor_ khaki;
    static const ofColor_ lavender;
    static const ofColor_ lavenderBlush;
    static const ofColor_ lawnGreen;
    static const ofColor_ lemonChiffon;
    static const ofColor_ lightBlue;
    static const ofColor_ lightCoral;
    static const ofColor_ lightCyan;
    static const ofColor_ lightGoldenRodYellow;
    static const ofColor_ lightGray;
    static const ofColor_ lightGrey;
    static const ofColor_ lightGreen;
    static const ofColor_ lightPink;
    static const ofColor_ lightSalmon;
    static const ofColor_ lightSeaGreen;
    static const ofColor_ lightSkyBlue;
    static const ofColor_ lightSlateGray;
    static const ofColor_ lightSlateGrey;
    static const ofColor_ lightSteelBlue;
    static const ofColor_ lightYellow;
    static const ofColor_ lime;
    static const ofColor_ limeGreen;
    static const ofColor_ linen;
    static const ofColor_ maroon;
    static const ofColor_ mediumAquaMarine;
    static const ofColor_ mediumBlue;
    static const ofColor_ mediumOrchid;
    static const ofColor_ mediumPurple;
    static const ofColor_ mediumSeaGreen;
    static const ofColor_ mediumSlateBlue;
    static const ofColor_ mediumSpringGreen;
    static const ofColor_ mediumTurquoise;
    static const ofColor_ mediumVioletRed;
    static const ofColor_ midnightBlue;
    static const ofColor_ mintCream;
    static const ofColor_ mistyRose;
    static const ofColor_ moccasin;
    static const ofColor_ navajoWhite;
    static const ofColor_ navy;
    static const ofColor_ oldLace;
    static const ofColor_ olive;
    static const ofColor_ oliveDrab;
    static const ofColor_ orange;
    static const ofColor_ orangeRed;
    static const ofColor_ orchid;
    static const ofColor_ paleGoldenRod;
    static const ofColor_ paleGreen;
    static const ofColor_ paleTurquoise;
    static const ofColor_ paleVioletRed;
    static const ofColor_ papayaWhip;
    static const ofColor_ peachPuff;
    static const ofColor_ peru;
    static const ofColor_ pink;
    static const ofColor_ plum;
    static const ofColor_ powderBlue;
    static const ofColor_ purple;
    static const ofColor_ rosyBrown;
    static const ofColor_ royalBlue;
    static const ofColor_ saddleBrown;
    static const ofColor_ salmon;
    static const ofColor_ sandyBrown;
    static const ofColor_ seaGreen;
    static const ofColor_ seaShell;
    static const ofColor_ sienna;
    static const ofColor_ silver;
    static const ofColor_ skyBlue;
    static const ofColor_ slateBlue;
    static const ofColor_ slateGray;
    static const ofColor_ slateGrey;
    static const ofColor_ snow;
    static const ofColor_ springGreen;
    static const ofColor_ steelBlue;
    static const ofColor_ blueSteel;
    static const ofColor_ tan;
    static const ofColor_ teal;
    static const ofColor_ thistle;
    static const ofColor_ tomato;
    static const ofColor_ turquoise;
    static const ofColor_ violet;
    static const ofColor_ wheat;
    static const ofColor_ whiteSmoke;
    static const ofColor_ yellowGreen;

private:
    static constexpr PixelType channel(float v) { return of::priv::colorChannelFromDouble<PixelType>(v); }
    // An arithmetic result as a channel: rounded and clamped for integers, as it is for floats.
    static PixelType arithmeticChannel(double v) {
        if constexpr (std::is_floating_point<PixelType>::value) {
            return static_cast<PixelType>(v);
        } else {
            if (!(v > 0)) return PixelType(0);
            const double full = fullScale();
            return of::priv::colorChannelFromDouble<PixelType>(v >= full ? full : v + 0.5);
        }
    }
    template <typename Op> ofColor_ combine(const ofColor_& c, Op op) const {
        ofColor_ out = *this;
        out.r = arithmeticChannel(op(static_cast<double>(r), static_cast<double>(c.r)));
        out.g = arithmeticChannel(op(static_cast<double>(g), static_cast<double>(c.g)));
        out.b = arithmeticChannel(op(static_cast<double>(b), static_cast<double>(c.b)));
        return out;
    }
    template <typename Op> ofColor_ scale(Op op) const {
        ofColor_ out = *this;
        out.r = arithmeticChannel(op(static_cast<double>(r)));
        out.g = arithmeticChannel(op(static_cast<double>(g)));
        out.b = arithmeticChannel(op(static_cast<double>(b)));
        return out;
    }

    // Wide integer types and double build their named colours in double: a float carries neither
    // the former's full scale nor the latter's six-decimal fractions.
    static constexpr bool namedInDouble =
        of::priv::isWideColorChannel<PixelType> || std::is_same<PixelType, double>::value;
    // Double counterpart of limit(): for int it is exactly 2147483647, where the float version
    // rounds up.
    static constexpr double fullScale() {
        if constexpr (std::is_floating_point<PixelType>::value) {
            return 1.0;
        } else {
            // A 64-bit maximum still rounds up here, and the saturating conversion in fromChannels
            // brings it back.
            return static_cast<double>(std::numeric_limits<PixelType>::max());
        }
    }

    // A named colour from fractions of full scale; alpha is full.
    static constexpr ofColor_ fromFractions(double red, double green, double blue) {
        // The route is fixed at compile time per channel type. A fraction of 0.5 gives 127.5 and
        // then 127 for unsigned char in float, and 1073741823.5 and then 1073741823 for int in
        // double.
        if constexpr (namedInDouble) {
            constexpr double full = fullScale();
            return fromChannels(red * full, green * full, blue * full, full);
        } else {
            // Single-precision product, truncated by the constructor.
            return ofColor_(static_cast<float>(red) * limit(), static_cast<float>(green) * limit(),
                            static_cast<float>(blue) * limit(), limit());
        }
    }
    // A grey at half of full scale with full alpha. It divides the scale directly, and both scales
    // are floating point, so the half survives until the channel conversion truncates it.
    static constexpr ofColor_ halfScale() {
        if constexpr (namedInDouble) {
            constexpr double full = fullScale();
            return fromChannels(full / 2, full / 2, full / 2, full);
        } else {
            // For unsigned short, 65535 / 2 is 32767.5, stored as 32767; for float it is 0.5.
            return ofColor_(limit() / 2, limit() / 2, limit() / 2, limit());
        }
    }
    // Assigns the fields directly because the constructors take floats, which would round a wide
    // channel before it was stored.
    static constexpr ofColor_ fromChannels(double red, double green, double blue, double alpha) {
        // The zeros are placeholders; all four channels are overwritten below.
        ofColor_ c(0.f, 0.f, 0.f, 0.f);
        c.r = of::priv::colorChannelFromDouble<PixelType>(red);
        c.g = of::priv::colorChannelFromDouble<PixelType>(green);
        c.b = of::priv::colorChannelFromDouble<PixelType>(blue);
        c.a = of::priv::colorChannelFromDouble<PixelType>(alpha);
        return c;
    }
};

using ofColor = ofColor_<unsigned char>;
using ofShortColor = ofColor_<unsigned short>;
using ofFloatColor = ofColor_<float>;

template <typename PixelType> ofColor_<PixelType> operator*(float v, const ofColor_<PixelType>& c) {
    return c * v;
}

// Prints "r, g, b, a", with char channels as numbers.
template <typename PixelType> std::ostream& operator<<(std::ostream& os, const ofColor_<PixelType>& c) {
    // Unary plus promotes char types to int. Without it, a channel of 65 would print as the letter
    // A.
    return os << +c.r << ", " << +c.g << ", " << +c.b << ", " << +c.a;
}

// The named colours and setHsb are built once, in ofColor.cpp, for these ten channel types.
extern template class ofColor_<char>;
// Each line stops other source files from instantiating the class's non-inline members themselves,
// so ofColor.cpp needs a matching instantiation. With an unlisted channel type the inline methods
// still work, but using setHsb or a named colour fails to link.
extern template class ofColor_<unsigned char>;
extern template class ofColor_<short>;
extern template class ofColor_<unsigned short>;
extern template class ofColor_<int>;
extern template class ofColor_<unsigned int>;
// Listed besides int because they are distinct types even where their sizes match. Whether long
// has 32 or 64 bits, it counts as a wide channel.
extern template class ofColor_<long>;
extern template class ofColor_<unsigned long>;
extern template class ofColor_<float>;
// Only the named-colour route keeps full double precision; values given to the constructors or set
// arrive as floats.
extern template class ofColor_<double>;
