/*
 * Turns sRGB colours into hue, chroma and tone and back. Going in, a colour is made linear, then
 * camFromArgb yields hue and chroma while the luminance Y yields the tone. Going back, solveToArgb
 * answers greys directly, tries findResultByJ for the exact colour, and falls back to
 * bisectToLimit, which searches the surface of the RGB cube for the hue at the same Y. Linear
 * components and Y run from 0 to 100; the solver's hues are radians, the public ones degrees. The
 * viewing conditions and the matrices built from them are made once, on first use, and then
 * shared.
 */
#include "widgets/Hct.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace veskar {
namespace {

using Vec3 = std::array<double, 3>;
using Mat3 = std::array<Vec3, 3>;

constexpr double kPi = std::numbers::pi;

// The middle row gives Y and holds the same weights as kYFromLinrgb, so the two have to change
// together.
constexpr Mat3 kXyzFromLinrgb = {
    {{0.41233895, 0.35762064, 0.18051042}, {0.2126, 0.7152, 0.0722}, {0.01932141, 0.11916382, 0.95034478}}};
constexpr Mat3 kCam16RgbFromXyz = {
    {{0.401288, 0.650173, -0.051461}, {-0.250268, 1.204414, 0.045854}, {-0.002079, 0.048952, 0.953127}}};
constexpr Vec3 kWhitePointD65 = {95.047, 100.0, 108.883};
constexpr Vec3 kYFromLinrgb = {0.2126, 0.7152, 0.0722};

Vec3 mul(const Mat3& m, const Vec3& v)
{
    return {m[0][0] * v[0] + m[0][1] * v[1] + m[0][2] * v[2], m[1][0] * v[0] + m[1][1] * v[1] + m[1][2] * v[2],
        m[2][0] * v[0] + m[2][1] * v[1] + m[2][2] * v[2]};
}

Mat3 mul(const Mat3& a, const Mat3& b)
{
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
    return r;
}

// The adjugate divided by the determinant; the determinant of m must not be zero.
Mat3 inverse(const Mat3& m)
{
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
        m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Mat3 r{};
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) / det;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) / det;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) / det;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) / det;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) / det;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) / det;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) / det;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) / det;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) / det;
    return r;
}

double signum(double x)
{
    return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0);
}

// fmod keeps the sign of its argument, so a negative angle needs one more turn: -30 stays -30 and
// becomes 330.
double sanitizeDegrees(double d)
{
    d = std::fmod(d, 360.0);
    return d < 0 ? d + 360.0 : d;
}

// The four turns added first keep fmod's argument positive for r above -8 pi, which covers the
// differences of hues passed here. The result lies in [0, 2 pi).
double sanitizeRadians(double r)
{
    return std::fmod(r + kPi * 8, kPi * 2);
}

// sRGB transfer functions; linear components are on a 0..100 scale.
double linearizedFraction(double n)
{
    // Dark values follow a straight line and the rest a power curve: 0.5 gives (0.555 / 1.055)^2.4
    // = 0.214, so 21.4.
    return (n <= 0.040449936 ? n / 12.92 : std::pow((n + 0.055) / 1.055, 2.4)) * 100.0;
}

double linearized(int component)
{
    return linearizedFraction(component / 255.0);
}

double trueDelinearized(double linear)
{
    const double n = linear / 100.0;
    const double d = n <= 0.0031308 ? n * 12.92 : 1.055 * std::pow(n, 1.0 / 2.4) - 0.055;
    return d * 255.0;
}

// The clamp absorbs the slight overshoot that findResultByJ lets through, up to 100.01, as well as
// greys asked for outside 0..100.
int delinearized(double linear)
{
    return std::clamp(static_cast<int>(std::lround(trueDelinearized(linear))), 0, 255);
}

Vec3 linrgbFromArgb(QRgb argb)
{
    return {linearized(qRed(argb)), linearized(qGreen(argb)), linearized(qBlue(argb))};
}

QRgb argbFromLinrgb(const Vec3& l)
{
    return qRgb(delinearized(l[0]), delinearized(l[1]), delinearized(l[2]));
}

double labF(double t)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    return t > e ? std::cbrt(t) : (kappa * t + 16.0) / 116.0;
}

// The cube is tested against the same threshold that labF applies to t, so the two stay inverses.
// For L* 50, ft is 66 / 116 = 0.569 and its cube 0.184, a Y of 18.4.
double labInvF(double ft)
{
    constexpr double e = 216.0 / 24389.0;
    constexpr double kappa = 24389.0 / 27.0;
    const double ft3 = ft * ft * ft;
    return ft3 > e ? ft3 : (116.0 * ft - 16.0) / kappa;
}

double yFromLinrgb(const Vec3& l)
{
    return kYFromLinrgb[0] * l[0] + kYFromLinrgb[1] * l[1] + kYFromLinrgb[2] * l[2];
}

double yFromLstar(double lstar)
{
    return 100.0 * labInvF((lstar + 16.0) / 116.0);
}
double lstarFromY(double y)
{
    return labF(y / 100.0) * 116.0 - 16.0;
}

QRgb argbFromLstar(double lstar)
{
    const int c = delinearized(yFromLstar(lstar));
    return qRgb(c, c, c);
}

// The sign is taken apart because pow of a negative number with a fractional exponent is NaN. The
// result nears 400 in size without reaching it.
double chromaticAdaptation(double component)
{
    const double af = std::pow(std::abs(component), 0.42);
    return signum(component) * 400.0 * af / (af + 27.13);
}

// The standard viewing conditions: D65 white, an adapting luminance of a mid-grey
// surround at 200 lux, an L* 50 background, average surround.
struct ViewingConditions {
    double n, aw, nbb, ncb, c, nc, fl, flRoot, z;
    Vec3 rgbD;

    static const ViewingConditions& standard()
    {
        static const ViewingConditions vc = make();
        return vc;
    }

private:
    static ViewingConditions make()
    {
        const double adaptingLuminance = 200.0 / kPi * yFromLstar(50.0) / 100.0;
        const double backgroundLstar = 50.0;
        const double surround = 2.0;
        const Vec3 w = mul(kCam16RgbFromXyz, kWhitePointD65);
        const double f = 0.8 + surround / 10.0;
        // With a surround of 2, f is 1.0 and the first branch gives c = 0.69.
        const double c =
            f >= 0.9 ? 0.59 + (0.69 - 0.59) * ((f - 0.9) * 10.0) : 0.525 + (0.59 - 0.525) * ((f - 0.8) * 10.0);
        double d = f * (1.0 - (1.0 / 3.6) * std::exp((-adaptingLuminance - 42.0) / 92.0));
        d = std::clamp(d, 0.0, 1.0);
        ViewingConditions vc{};
        vc.nc = f;
        vc.c = c;
        // Each factor blends full adaptation, which scales the white point's response to 100, with
        // none, which leaves it at 1; d is the share of the former.
        vc.rgbD = {d * (100.0 / w[0]) + 1.0 - d, d * (100.0 / w[1]) + 1.0 - d, d * (100.0 / w[2]) + 1.0 - d};
        const double k = 1.0 / (5.0 * adaptingLuminance + 1.0);
        const double k4 = k * k * k * k;
        const double k4F = 1.0 - k4;
        vc.fl = k4 * adaptingLuminance + 0.1 * k4F * k4F * std::cbrt(5.0 * adaptingLuminance);
        vc.flRoot = std::pow(vc.fl, 0.25);
        vc.n = yFromLstar(backgroundLstar) / kWhitePointD65[1];
        vc.z = 1.48 + std::sqrt(vc.n);
        vc.nbb = 0.725 / std::pow(vc.n, 0.2);
        vc.ncb = vc.nbb;
        Vec3 rgbA{};
        for (int i = 0; i < 3; ++i)
            rgbA[i] = chromaticAdaptation(vc.fl * vc.rgbD[i] * w[i] / 100.0);
        // The response of white itself, the measure for J in camFromArgb. It needs fl, rgbD and
        // nbb, so it comes last.
        vc.aw = (2.0 * rgbA[0] + rgbA[1] + 0.05 * rgbA[2]) * vc.nbb;
        return vc;
    }
};

// Linear RGB (0..100) to the cone responses scaled by the adaptation factors, and back.
const Mat3& scaledDiscountFromLinrgb()
{
    // The factors that camFromArgb applies to each response are folded into the rows here, so
    // hueOf needs one matrix product before the adaptation curve.
    static const Mat3 m = [] {
        const auto& vc = ViewingConditions::standard();
        Mat3 r = mul(kCam16RgbFromXyz, kXyzFromLinrgb);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                r[i][j] *= vc.rgbD[i] * vc.fl / 100.0;
        return r;
    }();
    return m;
}

const Mat3& linrgbFromScaledDiscount()
{
    static const Mat3 m = inverse(scaledDiscountFromLinrgb());
    return m;
}

// Solves 400 * af / (af + 27.13) for af, then undoes the power 0.42. A size above 400 would make
// the base negative, and max turns that into 0.
double inverseChromaticAdaptation(double adapted)
{
    const double abs = std::abs(adapted);
    const double base = std::max(0.0, 27.13 * abs / (400.0 - abs));
    return signum(adapted) * std::pow(base, 1.0 / 0.42);
}

// Uses the same a and b as camFromArgb, but returns radians from -pi to pi, not brought to a
// positive turn.
double hueOf(const Vec3& linrgb)
{
    const Vec3 sd = mul(scaledDiscountFromLinrgb(), linrgb);
    const double rA = chromaticAdaptation(sd[0]);
    const double gA = chromaticAdaptation(sd[1]);
    const double bA = chromaticAdaptation(sd[2]);
    const double a = (11.0 * rA + -12.0 * gA + bA) / 11.0;
    const double b = (rA + gA - 2.0 * bA) / 9.0;
    return std::atan2(b, a);
}

// True when, turning upwards from a, b is met before c. Only differences count, so the jump from
// pi to -pi does no harm: for 3, -3, -1 they are 0.28 and 2.28.
bool areInCyclicOrder(double a, double b, double c)
{
    return sanitizeRadians(b - a) < sanitizeRadians(c - a);
}

bool isBounded(double x)
{
    return 0.0 <= x && x <= 100.0;
}

// The n-th of the twelve edges of the RGB cube, cut by the plane of constant Y.
Vec3 nthVertex(double y, int n)
{
    // Edges 0 to 3 run along red, 4 to 7 along green, 8 to 11 along blue; the other two components
    // are fixed at 0 or 100. A red of -1 marks an edge the plane misses: for y = 50, edge 0 would
    // need a red of 235, while edge 4 gives a green of 69.9.
    const double kR = kYFromLinrgb[0], kG = kYFromLinrgb[1], kB = kYFromLinrgb[2];
    const double coordA = n % 4 <= 1 ? 0.0 : 100.0;
    const double coordB = n % 2 == 0 ? 0.0 : 100.0;
    if (n < 4) {
        const double r = (y - coordA * kG - coordB * kB) / kR;
        return isBounded(r) ? Vec3{r, coordA, coordB} : Vec3{-1, -1, -1};
    }
    if (n < 8) {
        const double g = (y - coordB * kR - coordA * kB) / kG;
        return isBounded(g) ? Vec3{coordB, g, coordA} : Vec3{-1, -1, -1};
    }
    const double b = (y - coordA * kR - coordB * kG) / kB;
    return isBounded(b) ? Vec3{coordA, coordB, b} : Vec3{-1, -1, -1};
}

// Finds the two neighbouring corners of the constant-Y polygon whose hues enclose the target, by
// narrowing the arc from left to right with each corner that falls inside it.
std::array<Vec3, 2> bisectToSegment(double y, double targetHue)
{
    Vec3 left{-1, -1, -1};
    Vec3 right = left;
    double leftHue = 0, rightHue = 0;
    bool initialized = false;
    bool uncut = true;
    for (int n = 0; n < 12; ++n) {
        const Vec3 mid = nthVertex(y, n);
        if (mid[0] < 0)
            continue;
        const double midHue = hueOf(mid);
        if (!initialized) {
            left = right = mid;
            leftHue = rightHue = midHue;
            initialized = true;
            continue;
        }
        // At first both ends are the same corner and their arc is empty, so the second corner is
        // let in without the test and cuts the full circle in two.
        if (uncut || areInCyclicOrder(leftHue, midHue, rightHue)) {
            uncut = false;
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rightHue = midHue;
            } else {
                left = mid;
                leftHue = midHue;
            }
        }
    }
    return {left, right};
}

// Linear value of the boundary between two neighbouring 8-bit sRGB steps.
double criticalPlane(int i)
{
    return linearizedFraction((i + 0.5) / 255.0);
}

Vec3 bisectToLimit(double y, double targetHue)
{
    auto [left, right] = bisectToSegment(y, targetHue);
    double leftHue = hueOf(left);
    for (int axis = 0; axis < 3; ++axis) {
        // An axis along which the segment does not move has nothing to search, and t below would
        // divide by zero.
        if (left[axis] == right[axis])
            continue;
        // Plane i lies at i + 0.5 on the 8-bit scale. The lower end rounds down and the upper one
        // up, so the planes enclose the segment: 10.2 to 20.2 gives planes 9 and 20.
        int lPlane, rPlane;
        if (left[axis] < right[axis]) {
            lPlane = static_cast<int>(std::floor(trueDelinearized(left[axis]) - 0.5));
            rPlane = static_cast<int>(std::ceil(trueDelinearized(right[axis]) - 0.5));
        } else {
            lPlane = static_cast<int>(std::ceil(trueDelinearized(left[axis]) - 0.5));
            rPlane = static_cast<int>(std::floor(trueDelinearized(right[axis]) - 0.5));
        }
        // Eight halvings bring the widest span, planes -1 to 255, down to neighbours.
        for (int i = 0; i < 8; ++i) {
            if (std::abs(rPlane - lPlane) <= 1)
                break;
            const int mPlane = static_cast<int>(std::floor((lPlane + rPlane) / 2.0));
            const double coordinate = criticalPlane(mPlane);
            const double t = (coordinate - left[axis]) / (right[axis] - left[axis]);
            // Both ends have the wanted Y and Y is linear in the components, so each point between
            // them has it too.
            const Vec3 mid = {left[0] + (right[0] - left[0]) * t, left[1] + (right[1] - left[1]) * t,
                left[2] + (right[2] - left[2]) * t};
            const double midHue = hueOf(mid);
            if (areInCyclicOrder(leftHue, targetHue, midHue)) {
                right = mid;
                rPlane = mPlane;
            } else {
                left = mid;
                leftHue = midHue;
                lPlane = mPlane;
            }
        }
    }
    return {(left[0] + right[0]) / 2.0, (left[1] + right[1]) / 2.0, (left[2] + right[2]) / 2.0};
}

// Newton iteration on CAM16 lightness J until the colour has the wanted Y; 0 when the
// colour lies outside sRGB.
QRgb findResultByJ(double hueRadians, double chroma, double y)
{
    const auto& vc = ViewingConditions::standard();
    // A starting guess near the answer, since Y grows roughly with the square of J: a Y of 18.4
    // starts at 47.
    double j = std::sqrt(y) * 11.0;
    // The reciprocal of the factor that camFromArgb multiplies into alpha.
    const double tInnerCoeff = 1.0 / std::pow(1.64 - std::pow(0.29, vc.n), 0.73);
    const double eHue = 0.25 * (std::cos(hueRadians + 2.0) + 3.8);
    const double p1 = eHue * (50000.0 / 13.0) * vc.nc * vc.ncb;
    const double hSin = std::sin(hueRadians);
    const double hCos = std::cos(hueRadians);
    for (int round = 0; round < 5; ++round) {
        const double jNormalized = j / 100.0;
        const double alpha = chroma == 0.0 || j == 0.0 ? 0.0 : chroma / std::sqrt(jNormalized);
        const double t = std::pow(alpha * tInnerCoeff, 1.0 / 0.9);
        const double ac = vc.aw * std::pow(jNormalized, 1.0 / vc.c / vc.z);
        const double p2 = ac / vc.nbb;
        // Solves camFromArgb's formula for t backwards: gamma is the length of the vector (a, b)
        // that has this hue and this t.
        const double gamma = 23.0 * (p2 + 0.305) * t / (23.0 * p1 + 11.0 * t * hCos + 108.0 * t * hSin);
        const double a = gamma * hCos;
        const double b = gamma * hSin;
        // Undoes the weighted sums p2, a and b of camFromArgb. With a and b at zero, each response
        // is 460 / 1403 of p2, or p2 / 3.05, matching the weights 40, 20 and 1 over 20.
        const double rA = (460.0 * p2 + 451.0 * a + 288.0 * b) / 1403.0;
        const double gA = (460.0 * p2 - 891.0 * a - 261.0 * b) / 1403.0;
        const double bA = (460.0 * p2 - 220.0 * a - 6300.0 * b) / 1403.0;
        const Vec3 scaled = {inverseChromaticAdaptation(rA), inverseChromaticAdaptation(gA),
            inverseChromaticAdaptation(bA)};
        const Vec3 linrgb = mul(linrgbFromScaledDiscount(), scaled);
        if (linrgb[0] < 0 || linrgb[1] < 0 || linrgb[2] < 0)
            return 0;
        const double fnj = yFromLinrgb(linrgb);
        if (fnj <= 0)
            return 0;
        // The fifth round is accepted whatever error is left. The upper bound is tested only here,
        // because an earlier round may overshoot and still come back.
        if (round == 4 || std::abs(fnj - y) < 0.002) {
            if (linrgb[0] > 100.01 || linrgb[1] > 100.01 || linrgb[2] > 100.01)
                return 0;
            return argbFromLinrgb(linrgb);
        }
        // A Newton step that takes the slope as 2 * fnj / j, as for a square: j = 50, fnj = 20 and
        // y = 18 give 47.5.
        j = j - (fnj - y) * j / (2.0 * fnj);
    }
    return 0;
}

struct Cam {
    double hue;
    double chroma;
};

Cam camFromArgb(QRgb argb)
{
    const auto& vc = ViewingConditions::standard();
    const Vec3 rgbC = mul(kCam16RgbFromXyz, mul(kXyzFromLinrgb, linrgbFromArgb(argb)));
    Vec3 rgbA{};
    for (int i = 0; i < 3; ++i)
        rgbA[i] = chromaticAdaptation(vc.fl * (vc.rgbD[i] * rgbC[i]) / 100.0);
    const double a = (11.0 * rgbA[0] + -12.0 * rgbA[1] + rgbA[2]) / 11.0;
    const double b = (rgbA[0] + rgbA[1] - 2.0 * rgbA[2]) / 9.0;
    const double u = (20.0 * rgbA[0] + 20.0 * rgbA[1] + 21.0 * rgbA[2]) / 20.0;
    const double p2 = (40.0 * rgbA[0] + 20.0 * rgbA[1] + rgbA[2]) / 20.0;
    const double hue = sanitizeDegrees(std::atan2(b, a) * 180.0 / kPi);
    const double ac = p2 * vc.nbb;
    // White has a response of about aw, so its J is about 100; black has 0.
    const double j = 100.0 * std::pow(ac / vc.aw, vc.c * vc.z);
    const double huePrime = hue < 20.14 ? hue + 360.0 : hue;
    const double eHue = 0.25 * (std::cos(huePrime * kPi / 180.0 + 2.0) + 3.8);
    const double p1 = 50000.0 / 13.0 * eHue * vc.nc * vc.ncb;
    // The 0.305 keeps the divisor above zero for black, whose u is 0 and whose chroma so comes out
    // as 0.
    const double t = p1 * std::hypot(a, b) / (u + 0.305);
    const double alpha = std::pow(1.64 - std::pow(0.29, vc.n), 0.73) * std::pow(t, 0.9);
    return {hue, alpha * std::sqrt(j / 100.0)};
}

}  // namespace

double Hct::lstarFromArgb(QRgb argb)
{
    return lstarFromY(yFromLinrgb(linrgbFromArgb(argb)));
}

QRgb Hct::solveToArgb(double hue, double chroma, double tone)
{
    // Without chroma the hue has no meaning, and at either end of the tone scale only black or
    // white is left.
    if (chroma < 0.0001 || tone < 0.0001 || tone > 99.9999)
        return argbFromLstar(tone);
    const double hueRadians = sanitizeDegrees(hue) / 180.0 * kPi;
    const double y = yFromLstar(tone);
    // Zero can stand for failure because qRgb sets full alpha: even black comes back as
    // 0xff000000.
    if (const QRgb exact = findResultByJ(hueRadians, chroma, y); exact != 0)
        return exact;
    return argbFromLinrgb(bisectToLimit(y, hueRadians));
}

Hct Hct::fromArgb(QRgb argb)
{
    Hct h;
    const Cam cam = camFromArgb(argb);
    h.m_hue = cam.hue;
    h.m_chroma = cam.chroma;
    h.m_tone = lstarFromArgb(argb);
    // Alpha plays no part in the measurements and is forced to opaque.
    h.m_argb = argb | 0xff000000u;
    return h;
}

// The solved colour is measured again, so the object holds the values the sRGB colour really has.
// Its chroma can be well below the one asked for, and its hue and tone can differ slightly through
// 8-bit rounding.
Hct Hct::from(double hue, double chroma, double tone)
{
    return fromArgb(solveToArgb(hue, chroma, tone));
}

}  // namespace veskar
