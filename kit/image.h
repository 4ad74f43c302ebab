// The kit's drawing surface: full-colour pictures and coverage masks in floating point.
#pragma once
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb rgb(float r, float g, float b) { return Rgb{r, g, b}; }

// The length of (x, y): the same float std::hypot gives here (glibc squares and adds in double
// and rounds the root once), a fraction of its cost. The kit's pictures measure millions of
// distances, and their bytes must not change.
inline float distance_of(float x, float y) { return (float)std::sqrt((double)x * x + (double)y * y); }
Rgb hex(uint32_t rrggbb);  // components 0..255
Rgb mix(Rgb a, Rgb b, float t);
Rgb scale(Rgb c, float k);
Rgb add(Rgb a, Rgb b);
Rgb hsv(float hue_degrees, float saturation, float value);  // components 0..255
float luminance(Rgb c);

struct Image {
    int width = 0, height = 0;
    std::vector<Rgb> px;
    Image() = default;
    Image(int w, int h, Rgb fill = Rgb{});
    Rgb& at(int x, int y) { return px[(size_t)y * width + x]; }
    const Rgb& at(int x, int y) const { return px[(size_t)y * width + x]; }
};

// Coverage 0..1 a pixel.
struct Mask {
    int width = 0, height = 0;
    std::vector<float> a;
    Mask() = default;
    Mask(int w, int h, float fill = 0) : width(w), height(h), a((size_t)w * h, fill) {}
    float& at(int x, int y) { return a[(size_t)y * width + x]; }
    float get(int x, int y) const {
        return (x < 0 || y < 0 || x >= width || y >= height) ? 0.f : a[(size_t)y * width + x];
    }
};

using ColourAt = std::function<Rgb(int x, int y)>;

// Paints the mask (placed with its top-left at dx, dy) over the picture.
void paint(Image& image, const Mask& mask, Rgb colour, float opacity = 1, int dx = 0, int dy = 0);
void paint(Image& image, const Mask& mask, const ColourAt& colour, float opacity = 1, int dx = 0, int dy = 0);
void fill(Image& image, const ColourAt& colour);

Mask blur(const Mask& mask, int radius);  // three box passes, about a Gaussian
Mask shifted(const Mask& mask, int dx, int dy);
Mask grown(const Mask& mask, float radius);  // the shape widened by radius pixels, anti-aliased
Mask mask_union(const Mask& a, const Mask& b);
Mask mask_minus(const Mask& a, const Mask& b);
Mask mask_times(const Mask& a, const Mask& b);

// Linear gradient between two points, clamped at its ends.
ColourAt linear_gradient(float x0, float y0, Rgb c0, float x1, float y1, Rgb c1);
ColourAt vertical_stops(const std::vector<std::pair<float, Rgb>>& stops);  // y -> colour

// Pictures scaled down by whole factors (box filter), for supersampled drawing.
Image downsample(const Image& image, int factor);
