/*
 * Computes simplex noise from one to four float coordinates. The public functions forward to
 * simplex2, simplex3 or simplex4, and the ofNoise forms then map the result from -1..1 to 0..1. A
 * simplex function skews the point onto an integer lattice, orders the offsets within the cell to
 * find the simplex that holds the point, and sums a fading gradient contribution from the corners
 * in reach. corner picks each gradient by hashing the cell's place in its 289-cell block together
 * with a hash of the block. The only shared state is one constant set of tables, built by the
 * first call that needs it.
 */
#include "ofNoise.h"

#include <array>
#include <cmath>
#include <cstdint>

#include "ofVec2f.h"
#include "ofVec3f.h"
#include "ofVec4f.h"

namespace {

// Modulus of the hash and length of a block in cells. The 290-entry gradient tables, permSize and
// the 289u in offsetOf are written out as literals, so they have to change along with it.
constexpr int ring = 289;
// Stage inputs reach a hash (< 290) plus a cell (< 289) plus a block offset (< 289).
constexpr int permSize = 290 + 288 + 288;

// The published formulation hashes in float: (34x + 1)x mod 289, where the mod
// can give 289 for exact multiples. The table keeps those results as they are,
// so cells near the origin hash exactly as there; inputs the float form never
// sees (block offsets push past 578) are hashed in integers.
float mod289f(float x) {
    // Rounding in the product with 1/289 is what lets a multiple come out as 289 rather than 0,
    // hence 290 gradient entries instead of 289.
    return x - std::floor(x * (1.f / 289.f)) * 289.f;
}

struct Tables {
    std::array<std::uint16_t, permSize> perm;
    // Gradients per hash value 0..289, already normalised.
    std::array<std::array<float, 2>, 290> g2;
    std::array<std::array<float, 3>, 290> g3;
    std::array<std::array<float, 4>, 290> g4;

    Tables() {
        for (int x = 0; x < permSize; ++x) {
            // Up to 578 the product is exact in float: (34 * 578 + 1) * 578 = 11359434, below
            // 2^24. Lookups for the origin block reach at most 289 + 288 = 577, so they stay on
            // this branch.
            if (x <= 2 * ring) {
                const float f = static_cast<float>(x);
                perm[x] = static_cast<std::uint16_t>(mod289f((f * 34.f + 1.f) * f));
            } else {
                // At the last index, 865, the product is 25440515, past the 2^24 up to which float
                // holds every integer.
                const long long v = (34LL * x + 1) * x;
                perm[x] = static_cast<std::uint16_t>(v % ring);
            }
        }
        for (int i = 0; i < 290; ++i) {
            const float p = static_cast<float>(i);
            // 41 points on a line mapped onto a diamond.
            const float x = 2.f * (p * 0.024390243902439f - std::floor(p * 0.024390243902439f)) - 1.f;
            const float h = std::fabs(x) - 0.5f;
            const float a0 = x - std::floor(x + 0.5f);
            // Straight-line approximation of 1 / sqrt(r) around r = 0.7, with r the squared
            // length. It brings lengths towards 1 without making them exactly 1; the 3D and 4D
            // gradients use the same formula.
            const float n2 = 1.79284291400159f - 0.85373472095314f * (a0 * a0 + h * h);
            g2[i] = {a0 * n2, h * n2};

            // 7 x 7 points over a square mapped onto an octahedron.
            const float n7 = 0.142857142857f;
            const float nsx = n7 * 2.f, nsy = n7 * 0.5f - 1.f, nsz = n7;
            // Takes the hash modulo 49, then splits it into a column xi and a row yi, each 0 to 6.
            const float j = p - 49.f * std::floor(p * nsz * nsz);
            const float xi = std::floor(j * nsz);
            const float yi = std::floor(j - 7.f * xi);
            float gx = xi * nsx + nsy;
            float gy = yi * nsx + nsy;
            const float gz = 1.f - std::fabs(gx) - std::fabs(gy);
            // Where gz is not positive the point belongs to the lower half, and gx and gy are
            // folded inwards by 1. Hash 0 starts at gx = gy = -13/14, so gz = -6/7; the fold gives
            // gx = gy = 1/14, and the absolute values again add up to 1.
            const float sh = gz <= 0.f ? -1.f : 0.f;
            gx += (std::floor(gx) * 2.f + 1.f) * sh;
            gy += (std::floor(gy) * 2.f + 1.f) * sh;
            const float n3 = 1.79284291400159f - 0.85373472095314f * (gx * gx + gy * gy + gz * gz);
            g3[i] = {gx * n3, gy * n3, gz * n3};

            // 7 x 7 x 6 points over a cube mapped onto a 4-cross polytope.
            const float ip[3] = {1.f / 294.f, 1.f / 49.f, 1.f / 7.f};
            float q[3];
            for (int k = 0; k < 3; ++k) {
                const float v = p * ip[k];
                // Each component is one base-7 digit of the hash, mapped to -1, -6/7, ... -1/7.
                q[k] = std::floor((v - std::floor(v)) * 7.f) * ip[2] - 1.f;
            }
            const float qw = 1.5f - (std::fabs(q[0]) + std::fabs(q[1]) + std::fabs(q[2]));
            // The 4D counterpart of the fold above: a negative fourth component moves the other
            // three by 1 towards the opposite sign.
            if (qw < 0.f) {
                for (float& c : q) {
                    c += (c < 0.f ? 1.f : -1.f);
                }
            }
            const float n4 = 1.79284291400159f -
                             0.85373472095314f * ((q[0] * q[0] + q[1] * q[1]) + (q[2] * q[2] + qw * qw));
            g4[i] = {q[0] * n4, q[1] * n4, q[2] * n4, qw * n4};
        }
    }
};

const Tables& tables() {
    // A function-local static is initialised once, even when several threads make the first call
    // together; afterwards the tables are only read.
    static const Tables t;
    return t;
}

std::uint32_t mixBlock(std::int64_t q, std::uint64_t salt) {
    if (q == 0) {
        // Block 0 hashes to 0 on every axis, and hashCorner takes a combined 0 as the sign to use
        // the plain hash chain.
        return 0;
    }
    // The unsigned cast makes the multiplication wrap for negative blocks instead of overflowing.
    // The salt separates the axes: without it, equal block indices on two axes would cancel in the
    // XOR that corner does.
    std::uint64_t z = static_cast<std::uint64_t>(q) * 0x9E3779B97F4A7C15ULL + salt;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // Never 0, so any block away from the origin takes the hashed path.
    return static_cast<std::uint32_t>(z) | 1u;
}

// One axis of a lattice cell: its place within its block of 289 cells and the
// block's hash, for the cell and the next one.
struct Axis {
    // Place within the block, 0 to 288; index 0 is the cell itself and index 1 its neighbour,
    // matching the 0 or 1 of a corner offset.
    int r[2];
    std::uint32_t h[2];
};

// Floor of the skewed coordinate, as an integer cell; beyond +-2^52 floats
// have no fraction left and the cell is clamped.
inline std::int64_t cellOf(float v) {
    const double f = std::floor(static_cast<double>(v));
    // The clamp has to come before the cast, since converting an out-of-range double to an integer
    // is undefined. It also leaves room for the additions in axisOf.
    constexpr double limit = 4503599627370496.0;
    return static_cast<std::int64_t>(f > limit ? limit : (f < -limit ? -limit : f));
}

inline Axis axisOf(std::int64_t cell, std::uint64_t salt) {
    Axis a;
    // The remainder takes the sign of the cell, so negatives are shifted up to get floor division.
    // Cell -1 becomes place 288 of block -1.
    std::int64_t r = cell % ring;
    if (r < 0) {
        r += ring;
    }
    const std::int64_t q = (cell - r) / ring;
    a.r[0] = static_cast<int>(r);
    a.h[0] = mixBlock(q, salt);
    // The neighbour crosses into the next block. For cell -1 that is place 0 of block 0, exactly
    // what axisOf(0) yields for itself; this agreement lets adjacent cells see the same gradient
    // at a shared corner, which continuity depends on.
    if (r + 1 == ring) {
        a.r[1] = 0;
        a.h[1] = mixBlock(q + 1, salt);
    } else {
        a.r[1] = static_cast<int>(r) + 1;
        a.h[1] = a.h[0];
    }
    return a;
}

// 16 bits of h scaled onto 0..288.
inline int offsetOf(std::uint32_t h, int shift) {
    // The largest input, 65535, gives 65535 * 289 >> 16 = 288, and the product fits in 32 bits.
    return static_cast<int>((((h >> shift) & 0xFFFFu) * 289u) >> 16);
}

template <int N> inline int hashCorner(const int* r, std::uint32_t h) {
    // Returns a gradient index from 0 to 289. Each lookup result feeds the next index, so the
    // order of the axes is part of the result.
    const auto& perm = tables().perm;
    int p = 0;
    if (h == 0) {
        // Origin block: the published hash chain, innermost axis last.
        for (int a = N - 1; a >= 0; --a) {
            p = perm[p + r[a]];
        }
        return p;
    }
    for (int a = N - 1; a >= 0; --a) {
        // The shifts are 0, 5, 10 and 15 for axes 0 to 3, so each axis is displaced by a different
        // window of h. The index is at most 289 + 288 + 288 = 865, the last entry of perm.
        p = perm[p + r[a] + offsetOf(h, (a * 5) & 15)];
    }
    // A relabelling of the gradients per block, so no block repeats another.
    return perm[p + offsetOf(h, 16)];
}

template <int N> inline int corner(const Axis* axes, const int* offset) {
    int r[N];
    std::uint32_t h = 0;
    for (int a = 0; a < N; ++a) {
        r[a] = axes[a].r[offset[a]];
        // The block hashes are chosen per corner, not per cell, because one corner of a simplex
        // may lie in the next block while another does not.
        h ^= axes[a].h[offset[a]];
    }
    return hashCorner<N>(r, h);
}

// One salt per axis. Changing one alters the noise wherever that axis is outside block 0.
constexpr std::uint64_t saltX = 0x243F6A8885A308D3ULL;
constexpr std::uint64_t saltY = 0x13198A2E03707344ULL;
constexpr std::uint64_t saltZ = 0xA4093822299F31D0ULL;
constexpr std::uint64_t saltW = 0x082EFA98EC4E6C89ULL;

inline bool finite(float v) {
    return std::isfinite(v);
}

float clampSigned(float v) {
    // Keeps the scaled sum within -1 to 1, and with it the 0 to 1 range of toUnit.
    return v > 1.f ? 1.f : (v < -1.f ? -1.f : v);
}

float simplex2(float x, float y) {
    // NaN would pass through the comparisons in cellOf and reach the integer cast, so non-finite
    // input ends here with the middle value.
    if (!finite(x) || !finite(y)) {
        return 0.f;
    }
    constexpr float F2 = 0.366025403784439f;
    constexpr float G2 = 0.211324865405187f;
    // Skewing by F2 turns the triangular grid into unit squares, so floor finds the cell; G2
    // undoes the skew to give the offset from the cell's corner in input space.
    const float s = (x + y) * F2;
    const std::int64_t ci = cellOf(x + s), cj = cellOf(y + s);
    const float fi = static_cast<float>(ci), fj = static_cast<float>(cj);
    const float t = (fi + fj) * G2;
    const float x0 = x - fi + t, y0 = y - fj + t;
    // The larger offset decides which of the two triangles holds the point. For (0.5, 0.25) the
    // cell is (0, 0) and x0 > y0, so the middle corner is (1, 0). On a tie either middle corner
    // lies at squared distance 0.5 or more and adds nothing.
    const int i1 = x0 > y0 ? 1 : 0, j1 = 1 - i1;
    // Each corner step subtracts 1 along its axis and adds G2 to both. The same point gives (x1,
    // y1) = (-0.289, 0.461) and (x2, y2) = (-0.077, -0.327).
    const float x1 = x0 - static_cast<float>(i1) + G2, y1 = y0 - static_cast<float>(j1) + G2;
    const float x2 = x0 - 1.f + 2.f * G2, y2 = y0 - 1.f + 2.f * G2;

    const Axis axes[2] = {axisOf(ci, saltX), axisOf(cj, saltY)};
    const int o0[2] = {0, 0}, o1[2] = {i1, j1}, o2[2] = {1, 1};
    const auto& g = tables().g2;
    float n = 0.f;
    const float dx[3] = {x0, x1, x2}, dy[3] = {y0, y1, y2};
    const int* offs[3] = {o0, o1, o2};
    for (int k = 0; k < 3; ++k) {
        // The weight is m to the fourth power, so a corner's share and its slope both fade to zero
        // at squared distance 0.5. Beyond that m is negative and must be skipped, since an even
        // power would make it positive again.
        float m = 0.5f - dx[k] * dx[k] - dy[k] * dy[k];
        if (m > 0.f) {
            const auto& gr = g[corner<2>(axes, offs[k])];
            m *= m;
            n += m * m * (gr[0] * dx[k] + gr[1] * dy[k]);
        }
    }
    return clampSigned(130.f * n);
}

float simplex3(float x, float y, float z) {
    if (!finite(x) || !finite(y) || !finite(z)) {
        return 0.f;
    }
    constexpr float F3 = 1.f / 3.f;
    constexpr float G3 = 1.f / 6.f;
    const float s = (x + y + z) * F3;
    const std::int64_t ci = cellOf(x + s), cj = cellOf(y + s), ck = cellOf(z + s);
    const float fi = static_cast<float>(ci), fj = static_cast<float>(cj), fk = static_cast<float>(ck);
    const float t = (fi + fj + fk) * G3;
    const float x0 = x - fi + t, y0 = y - fj + t, z0 = z - fk + t;

    // Rank of the offsets picks the simplex, ties broken as the reference does.
    const int gx = x0 >= y0, gy = y0 >= z0, gz = z0 >= x0;
    const int lx = 1 - gx, ly = 1 - gy, lz = 1 - gz;
    // o1 marks the axis with the largest offset, o2 the two largest. Offsets (0.5, 0.3, 0.1) give
    // o1 = (1, 0, 0) and o2 = (1, 1, 0).
    const int o1[3] = {gx < lz ? gx : lz, gy < lx ? gy : lx, gz < ly ? gz : ly};
    const int o2[3] = {gx > lz ? gx : lz, gy > lx ? gy : lx, gz > ly ? gz : ly};
    const int o0[3] = {0, 0, 0}, o3[3] = {1, 1, 1};

    // Corner k adds k * G3 to every axis; for the last one that makes -1 + 3/6 = -0.5.
    const float d[4][3] = {{x0, y0, z0},
                           {x0 - o1[0] + G3, y0 - o1[1] + G3, z0 - o1[2] + G3},
                           {x0 - o2[0] + 2 * G3, y0 - o2[1] + 2 * G3, z0 - o2[2] + 2 * G3},
                           {x0 - 0.5f, y0 - 0.5f, z0 - 0.5f}};
    const int* offs[4] = {o0, o1, o2, o3};
    const Axis axes[3] = {axisOf(ci, saltX), axisOf(cj, saltY), axisOf(ck, saltZ)};
    const auto& g = tables().g3;
    float n = 0.f;
    for (int k = 0; k < 4; ++k) {
        float m = 0.6f - d[k][0] * d[k][0] - d[k][1] * d[k][1] - d[k][2] * d[k][2];
        if (m > 0.f) {
            const auto& gr = g[corner<3>(axes, offs[k])];
            m *= m;
            n += m * m * (gr[0] * d[k][0] + gr[1] * d[k][1] + gr[2] * d[k][2]);
        }
    }
    return clampSigned(42.f * n);
}

float simplex4(float x, float y, float z, float w) {
    if (!finite(x) || !finite(y) || !finite(z) || !finite(w)) {
        return 0.f;
    }
    constexpr float F4 = 0.309016994374947451f;
    constexpr float G4 = 0.138196601125011f;
    const float s = (x + y + z + w) * F4;
    const std::int64_t c[4] = {cellOf(x + s), cellOf(y + s), cellOf(z + s), cellOf(w + s)};
    const float fc[4] = {static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]),
                         static_cast<float>(c[3])};
    const float t = (fc[0] + fc[1] + fc[2] + fc[3]) * G4;
    const float d0[4] = {x - fc[0] + t, y - fc[1] + t, z - fc[2] + t, w - fc[3] + t};

    // Rank of each offset among the four, ties broken as the reference does.
    int rank[4];
    // Each of the six pairs gives one point to its larger member, or to the lower index on a tie,
    // so the ranks are always a permutation of 0 to 3. Offsets (0.4, 0.1, 0.3, 0.2) rank as 3, 0,
    // 2, 1.
    rank[0] = (d0[0] >= d0[1]) + (d0[0] >= d0[2]) + (d0[0] >= d0[3]);
    rank[1] = (d0[0] < d0[1]) + (d0[1] >= d0[2]) + (d0[1] >= d0[3]);
    rank[2] = (d0[0] < d0[2]) + (d0[1] < d0[2]) + (d0[2] >= d0[3]);
    rank[3] = (d0[0] < d0[3]) + (d0[1] < d0[3]) + (d0[2] < d0[3]);
    int offs[5][4];
    float d[5][4];
    for (int a = 0; a < 4; ++a) {
        offs[0][a] = 0;
        // The walk from corner 0 to corner 4 steps along the axes from highest rank to lowest.
        // Ranks 3, 0, 2, 1 give (1, 0, 0, 0), (1, 0, 1, 0), (1, 0, 1, 1).
        offs[1][a] = rank[a] >= 3;
        offs[2][a] = rank[a] >= 2;
        offs[3][a] = rank[a] >= 1;
        offs[4][a] = 1;
        for (int k = 0; k < 5; ++k) {
            d[k][a] = d0[a] - static_cast<float>(offs[k][a]) + static_cast<float>(k) * G4;
        }
    }
    const Axis axes[4] = {axisOf(c[0], saltX), axisOf(c[1], saltY), axisOf(c[2], saltZ), axisOf(c[3], saltW)};
    const auto& g = tables().g4;
    float n = 0.f;
    for (int k = 0; k < 5; ++k) {
        float m = 0.6f - d[k][0] * d[k][0] - d[k][1] * d[k][1] - d[k][2] * d[k][2] - d[k][3] * d[k][3];
        if (m > 0.f) {
            const auto& gr = g[corner<4>(axes, offs[k])];
            m *= m;
            n += m * m * (gr[0] * d[k][0] + gr[1] * d[k][1] + gr[2] * d[k][2] + gr[3] * d[k][3]);
        }
    }
    return clampSigned(49.f * n);
}

float toUnit(float s) {
    return s * 0.5f + 0.5f;
}

} // namespace

float ofSignedNoise(float x) {
    return simplex2(x, 0.f);
}
float ofSignedNoise(float x, float y) {
    return simplex2(x, y);
}
float ofSignedNoise(float x, float y, float z) {
    return simplex3(x, y, z);
}
float ofSignedNoise(float x, float y, float z, float w) {
    return simplex4(x, y, z, w);
}
// Non-finite input yields 0.5 here, the image of the signed 0.
float ofNoise(float x) {
    return toUnit(simplex2(x, 0.f));
}
float ofNoise(float x, float y) {
    return toUnit(simplex2(x, y));
}
float ofNoise(float x, float y, float z) {
    return toUnit(simplex3(x, y, z));
}
float ofNoise(float x, float y, float z, float w) {
    return toUnit(simplex4(x, y, z, w));
}
float ofSignedNoise(const ofVec2f& p) {
    return simplex2(p.x, p.y);
}
float ofSignedNoise(const ofVec3f& p) {
    return simplex3(p.x, p.y, p.z);
}
float ofSignedNoise(const ofVec4f& p) {
    return simplex4(p.x, p.y, p.z, p.w);
}
float ofNoise(const ofVec2f& p) {
    return toUnit(simplex2(p.x, p.y));
}
float ofNoise(const ofVec3f& p) {
    return toUnit(simplex3(p.x, p.y, p.z));
}
float ofNoise(const ofVec4f& p) {
    return toUnit(simplex4(p.x, p.y, p.z, p.w));
}
