#include "model/numeric.h"

#include "model/antenna.h"

#include <cctype>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace kavro {

namespace {

constexpr size_t kMaxExpressionChars = 255;
constexpr double kInch = 0.0254;
constexpr double kFoot = 0.3048;

bool IsOperator(char c) { return c == '+' || c == '-' || c == '*' || c == '/'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Reads the number at the start of a token the way "%lf" does: optional blanks,
// sign, digits, point, exponent. Non-finite values ("inf", "nan") are refused.
bool ReadLeadingNumber(const std::string& token, double& value) {
    size_t i = 0;
    while (i < token.size() && IsBlank(token[i])) ++i;
    bool negative = false;
    // The sign is read here because std::from_chars accepts "-" but not "+".
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        negative = token[i] == '-';
        ++i;
    }
    const char* first = token.data() + i;
    const char* last = token.data() + token.size();
    // Requiring a digit or "." first keeps from_chars from reading "inf" or "nan"; text after the
    // number is ignored, so "2.5m" reads as 2.5.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.')) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    if (ptr == first) return false;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves v untouched on range errors; "%lf" gives ±HUGE_VAL or 0.
        return false;
    }
    if (!std::isfinite(v)) return false;
    value = negative ? -v : v;
    return true;
}

class Evaluator {
public:
    Evaluator(std::string_view text, double wavelength) : wavelength_(wavelength) {
        if (text.size() > kMaxExpressionChars) {
            // Count characters, not bytes, and never cut inside a UTF-8 sequence.
            size_t chars = 0, cut = text.size();
            for (size_t i = 0; i < text.size(); ++i) {
                if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                    if (chars == kMaxExpressionChars) { cut = i; break; }
                    ++chars;
                }
            }
            text = text.substr(0, cut);
        }
        text_ = std::string(text);
    }

    EvalResult Run() {
        double v = Expression();
        // A bad token, or a result that is infinite or NaN, gives 0 with ok false.
        if (!ok_ || !std::isfinite(v)) return {0.0, false};
        return {v, true};
    }

private:
    // A sequence of operands and operators, up to the end of the text or the
    // closing parenthesis that ends it. "*" and "/" bind before "+" and "-".
    double Expression() {
        std::vector<double> values;
        std::vector<char> ops;
        for (;;) {
            bool closed = false;
            bool bracketed = false;
            values.push_back(Operand(closed, bracketed));
            // A token that ended at ")" already consumed it, so this level ends; at the outermost
            // level the rest of the text is ignored.
            if (closed) break;
            // Blanks are insignificant between a bracket and what follows it.
            while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
            if (pos_ >= text_.size()) break;
            char c = text_[pos_];
            if (c == ')') {
                ++pos_;
                break;
            }
            if (!IsOperator(c)) {
                // A number or a bracket right after ")" is no operator: "(1+2)3" means nothing.
                if (bracketed && (std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '(')) ok_ = false;
                break;  // anything else ends the expression; the rest is ignored
            }
            ops.push_back(c);
            ++pos_;
        }
        // Fold "*" and "/" first, left to right.
        std::vector<double> terms{values[0]};
        std::vector<char> addOps;
        // For "2+3*4-6/2" values are 2,3,4,6,2 and ops +,*,-,/; this pass leaves terms 2,12,3 with
        // addOps +,-, and the sum below gives 11.
        for (size_t i = 0; i < ops.size(); ++i) {
            double rhs = values[i + 1];
            if (ops[i] == '*') {
                terms.back() *= rhs;
            } else if (ops[i] == '/') {
                terms.back() = rhs == 0.0 ? DBL_MAX : terms.back() / rhs;
            } else {
                addOps.push_back(ops[i]);
                terms.push_back(rhs);
            }
        }
        double result = terms[0];
        for (size_t i = 0; i < addOps.size(); ++i)
            result = addOps[i] == '+' ? result + terms[i + 1] : result - terms[i + 1];
        return result;
    }

    // A parenthesised expression (`bracketed`) or a token. `closed` tells that
    // the token ended at a closing parenthesis, which also ends the enclosing
    // expression.
    double Operand(bool& closed, bool& bracketed) {
        size_t p = pos_;
        while (p < text_.size() && IsBlank(text_[p])) ++p;
        if (p < text_.size() && text_[p] == '(') {
            pos_ = p + 1;
            bracketed = true;
            return Expression();
        }
        std::string token;
        size_t start = pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ')') {
                ++pos_;
                closed = true;
                break;
            }
            // An operator stays in the token when it comes first, so "-3" and the "-" of "2*-3"
            // are signs, or when it follows "e" or "E", so "1e-3" is one token.
            bool exponentSign = pos_ > 0 && (text_[pos_ - 1] == 'e' || text_[pos_ - 1] == 'E');
            if (IsOperator(c) && pos_ != start && !exponentSign) break;
            if (!IsBlank(c)) token.push_back(c);
            ++pos_;
        }
        return TokenValue(token);
    }

    double TokenValue(const std::string& token) {
        if (token.empty()) return 0.0;
        // Only a one-character token is a constant, in either case; "2R" reads as 2, since text
        // after a number is ignored, so a multiple needs "2*R".
        if (token.size() == 1) {
            switch (Upper(token[0])) {
                case 'R': return wavelength_;
                case 'I': return kInch;
                case 'F': return kFoot;
                default: break;
            }
        }
        double v = 0;
        if (!ReadLeadingNumber(token, v)) {
            ok_ = false;
            return 0.0;
        }
        return v;
    }

    std::string text_;
    size_t pos_ = 0;
    double wavelength_;
    bool ok_ = true;
};

// printf-style "%.Nf" with "." as the decimal point.
std::string Fixed(double x, int decimals) {
    char buf[400];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return std::string();
    return std::string(buf, ptr);
}

// Cuts a fixed-format number to at most 7 characters (8 when negative) without
// removing integer digits; a trailing point goes too.
std::string CutShort(std::string s, bool negative) {
    // Digits go from the end until the text fits or a point is last: "1234.567" gives "1234.56",
    // "123456.789" gives "123456." and then "123456", and "12345678.900" keeps all eight integer
    // digits as "12345678".
    size_t limit = negative ? 8 : 7;
    while (s.size() > limit && s.back() != '.') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

int Saturate(double v) {
    // Only NaN fails v == v and gives 0; infinities and values past the int limits are held at
    // those limits.
    if (!(v == v)) return 0;
    if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(v);
}

}  // namespace

EvalResult Evaluate(std::string_view text, double wavelength) { return Evaluator(text, wavelength).Run(); }

int RoundAbsHalfUp(double x) { return Saturate(std::trunc(std::fabs(x) + 0.5)); }
int RoundHalfAway(double x) { return Saturate(std::trunc(x >= 0 ? x + 0.5 : x - 0.5)); }

IntResult ReadInt(std::string_view text, double wavelength) {
    EvalResult r = Evaluate(text, wavelength);
    return {RoundAbsHalfUp(r.value), r.ok};
}
IntResult ReadSignedInt(std::string_view text, double wavelength) {
    EvalResult r = Evaluate(text, wavelength);
    return {RoundHalfAway(r.value), r.ok};
}

std::string FormatFixed(double x, int decimals) { return Fixed(x, decimals); }

std::string FormatTrimmed(double x) {
    if (IsEmpty(x)) return std::string();
    std::string s = Fixed(x, 6);
    // Trailing zeros go while one decimal stays: 2.5 gives "2.5" and 3 gives "3.0"; text without a
    // point, such as the "inf" of to_chars, is returned unchanged.
    size_t point = s.find('.');
    if (point == std::string::npos) return s;
    while (s.size() > point + 2 && s.back() == '0') s.pop_back();
    return s;
}

std::string FormatNumber(double x) {
    if (IsEmpty(x)) return std::string();
    // Zero, non-finite values and sizes of 0.001 or more use FormatTrimmed; smaller ones get
    // three-decimal scientific notation, 0.000123 giving "1.230e-04".
    if (x == 0.0 || std::fabs(x) >= 0.001 || !std::isfinite(x)) return FormatTrimmed(x);
    char buf[64];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 3);
    if (ec != std::errc()) return std::string();
    return std::string(buf, ptr);
}

std::string FormatShort3(double x) {
    if (IsEmpty(x)) return std::string();
    return CutShort(Fixed(x, 3), x < 0);
}

std::string FormatShort2(double x) {
    if (IsEmpty(x)) return std::string();
    return CutShort(Fixed(x, 2), x < 0);
}

std::string FormatOneDecimal(double x) {
    if (IsEmpty(x)) return std::string();
    return Fixed(x, 1);
}

std::string FormatComplex2(double re, double im) {
    if (IsEmpty(re) || IsEmpty(im)) return std::string();
    // The sign comes from im and its size follows "j": im = -3.5 gives "-j3.50", and -0.0 passes
    // im >= 0, giving "+j0.00".
    return Fixed(re, 2) + (im >= 0 ? "+" : "-") + "j" + Fixed(std::fabs(im), 2);
}

std::string FormatComplex1(double re, double im) {
    if (IsEmpty(re) || IsEmpty(im)) return std::string();
    if (im == 0) return Fixed(re, 1);
    return Fixed(re, 1) + (im >= 0 ? "+" : "-") + "j" + Fixed(std::fabs(im), 1);
}

double ToDisplayLength(double x, const LengthUnits& u) { return u.wavelengths ? x / u.wavelength : x; }
double FromDisplayLength(double v, const LengthUnits& u) { return u.wavelengths ? v * u.wavelength : v; }
double ToDisplayRadius(double r, const LengthUnits& u) { return u.wavelengths ? r / u.wavelength : r * 1000.0; }
double FromDisplayRadius(double v, const LengthUnits& u) { return u.wavelengths ? v * u.wavelength : v / 1000.0; }

double RoundToStep(double x, double k) {
    double sign = x < 0 ? -1.0 : 1.0;
    // k is steps per unit and rounding is half up on the size, keeping the sign: x = -1.236 with k
    // = 100 gives -124/100 = -1.24.
    return sign * std::trunc(std::fabs(x) * k + 0.5) / k;
}

double RoundTo6(double x) {
    std::string s = Fixed(x, 6);
    double v = x;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

double StepOf(double x) {
    if (x == 0 || !std::isfinite(x)) return 0;
    int k = 0;
    // x is scaled to size 1 or more, counting k; its integer part is kept and anything above 5
    // becomes 10: 0.037 gives 0.03, 0.07 gives 0.1, 42 gives 10.
    while (std::fabs(x) < 1) {
        x *= 10;
        ++k;
    }
    double d = std::trunc(x);
    if (d > 5) d = 10;
    return d / std::pow(10.0, k);
}

double NiceScale(double x) {
    if (x == 0 || !std::isfinite(x)) return 0;
    double a = std::fabs(x);
    int e = 0;
    // The size goes into [1, 10] with exponent e, then up to the next of 1, 2, 4, 8, 10: 250 is
    // 2.5 with e = 2, giving 4 and then 400.
    while (a > 10) { a /= 10; ++e; }
    while (a < 1) { a *= 10; --e; }
    double nice = a > 8 ? 10 : a > 4 ? 8 : a > 2 ? 4 : a > 1 ? 2 : 1;
    double result = e >= 0 ? nice * std::pow(10.0, e) : nice / std::pow(10.0, -e);
    return x < 0 ? -result : result;
}

double SwrOf(double R, double X, double refR, double refX) {
    if (IsEmpty(R) || IsEmpty(X)) return kEmpty;
    double D = X - refX;
    // e and f are the real and imaginary parts of Γ = (Z − Zref)/(Z + conj Zref); R = 100, X = 0
    // against 50 + j0 gives e = 1/3, f = 0 and SWR 2.
    double g = (R + refR) * (R + refR) + D * D;
    if (g == 0 || !std::isfinite(g)) return kSwrNone;
    double e = (D * D + R * R - refR * refR) / g;
    double f = 2 * refR * D / g;
    double gamma = std::sqrt(e * e + f * f);
    if (!(gamma < 1)) return kSwrNone;
    return (1 + gamma) / (1 - gamma);
}

Impedance ParallelLC(double F, double L, double C, double Q) {
    const double pi = 4 * std::atan(1.0);
    double w = 2 * pi * F;
    double XL = w * L;
    // With F in MHz and L in µH, ωL is in ohms; RL is the series loss ωL/Q, none when Q is 0.
    double RL = Q == 0 ? 0 : w * L / Q;
    double BC = w * C * 1e-6;
    double den = RL * RL + XL * XL;
    if (den == 0) return {0, 0};  // a zero inductor shorts the capacitor
    double yRe = RL / den;
    double yIm = -XL / den + BC;
    double y2 = yRe * yRe + yIm * yIm;
    // A lossless circuit at resonance has zero admittance and is given as the largest values,
    // reactance negative; otherwise Z = 1/Y = (yRe − j yIm)/|Y|².
    if (y2 == 0) return {DBL_MAX, -DBL_MAX};
    return {yRe / y2, -yIm / y2};
}

double PhaseDeg(double re, double im) {
    const double deg = 45.0 / std::atan(1.0);
    if (re > 0) return std::atan(im / re) * deg;
    if (re == 0) return im > 0 ? 90.0 : im < 0 ? -90.0 : 0.0;
    // For re < 0 the angle is taken back from 180 and wrapped: re = -1 gives 135 for im = 1, 180
    // for im = 0, and -135 for im = -1.
    double a = 180.0 - std::atan(im / -re) * deg;
    if (a > 180) a -= 360;
    return a;
}

}  // namespace kavro

