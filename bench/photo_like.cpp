#include "photo_like.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

namespace {

// A hash of integer coordinates and a seed: noise that depends on nothing else.
std::uint32_t hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
    std::uint32_t h =
        seed * 0x9E3779B9u ^ static_cast<std::uint32_t>(x) * 0x85EBCA6Bu ^ static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double unit(std::uint32_t h) { return static_cast<double>(h >> 8) / static_cast<double>(1u << 24); }

// Smoothly interpolated value noise, 0..1, of cell size 1.
double value_noise(double x, double y, std::uint32_t seed) {
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<std::int32_t>(fx);
    const auto iy = static_cast<std::int32_t>(fy);
    const double tx = x - fx;
    const double ty = y - fy;
    const double sx = tx * tx * (3.0 - 2.0 * tx);
    const double sy = ty * ty * (3.0 - 2.0 * ty);
    const double a = unit(hash(ix, iy, seed));
    const double b = unit(hash(ix + 1, iy, seed));
    const double c = unit(hash(ix, iy + 1, seed));
    const double d = unit(hash(ix + 1, iy + 1, seed));
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

// Fractal noise: octaves of value noise, each twice as fine and half as strong.
double fractal(double x, double y, std::uint32_t seed, int octaves) {
    double sum = 0.0;
    double weight = 0.5;
    double total = 0.0;
    for (int o = 0; o < octaves; ++o) {
        sum += value_noise(x, y, seed + static_cast<std::uint32_t>(o) * 101u) * weight;
        total += weight;
        x *= 2.0;
        y *= 2.0;
        weight *= 0.5;
    }
    return sum / total;
}

struct Colour {
    double r, g, b;
};

Colour mix(Colour x, Colour y, double t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t};
}

Colour scaled(Colour c, double f) { return {c.r * f, c.g * f, c.b * f}; }

// A colour of hue 0..1 (a turn), saturation and value 0..1.
Colour from_hsv(double hue, double saturation, double value) {
    const double h = (hue - std::floor(hue)) * 6.0;
    const double c = value * saturation;
    const double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    Colour rgb{0, 0, 0};
    if (h < 1)
        rgb = {c, x, 0};
    else if (h < 2)
        rgb = {x, c, 0};
    else if (h < 3)
        rgb = {0, c, x};
    else if (h < 4)
        rgb = {0, x, c};
    else if (h < 5)
        rgb = {x, 0, c};
    else
        rgb = {c, 0, x};
    const double m = value - c;
    return {rgb.r + m, rgb.g + m, rgb.b + m};
}

struct Ball {
    double x, y, radius;
    Colour colour;
};

}  // namespace

core::FreeImageBitmap photo_like_picture(int size, std::uint32_t seed) {
    core::FreeImageBitmap bitmap(FreeImage_Allocate(size, size, 24));
    if (!bitmap) return bitmap;
    std::uint32_t draw = hash(7, 11, seed);
    const auto next = [&draw] {
        draw = hash(static_cast<std::int32_t>(draw), 3, 0x5EEDu);
        return unit(draw);
    };
    // The scene's light and hues.
    const double sky_hue = 0.5 + 0.2 * next();
    const Colour sky_top = from_hsv(sky_hue, 0.6 + 0.3 * next(), 0.45 + 0.3 * next());
    const Colour sky_low = from_hsv(sky_hue - 0.45 * next(), 0.2 + 0.4 * next(), 0.8 + 0.2 * next());
    const Colour hill_near = from_hsv(0.15 + 0.25 * next(), 0.4 + 0.4 * next(), 0.25 + 0.3 * next());
    const Colour hill_far = mix(hill_near, sky_low, 0.55);
    const Colour ground_a = from_hsv(0.05 + 0.3 * next(), 0.3 + 0.5 * next(), 0.3 + 0.5 * next());
    const Colour ground_b = from_hsv(0.05 + 0.3 * next(), 0.2 + 0.5 * next(), 0.15 + 0.4 * next());
    const double horizon = 0.35 + 0.25 * next();
    const double light_x = next() < 0.5 ? -0.6 : 0.6;
    std::vector<Ball> balls;
    const int ball_count = 2 + static_cast<int>(next() * 5.0);
    for (int i = 0; i < ball_count; ++i) {
        balls.push_back({0.1 + 0.8 * next(), horizon + 0.1 + (0.85 - horizon) * next(), 0.04 + 0.12 * next(),
                         from_hsv(next(), 0.5 + 0.5 * next(), 0.5 + 0.5 * next())});
    }
    std::sort(balls.begin(), balls.end(), [](const Ball& a, const Ball& b) { return a.y < b.y; });

    std::uint32_t grain = seed;
    for (int py = 0; py < size; ++py) {
        // FreeImage keeps the bottom row first.
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), size - 1 - py);
        for (int px = 0; px < size; ++px) {
            const double x = (px + 0.5) / size;
            const double y = (py + 0.5) / size;
            const double far_ridge = horizon - 0.12 * fractal(x * 3.0, 0.5, seed + 1u, 4);
            const double near_ridge = horizon + 0.02 - 0.08 * fractal(x * 5.0, 1.5, seed + 2u, 5);
            Colour c;
            if (y < far_ridge) {
                // Sky with clouds.
                c = mix(sky_top, sky_low, std::pow(y / far_ridge, 1.5));
                const double cloud = fractal(x * 4.0, y * 8.0, seed + 3u, 5);
                if (cloud > 0.55) c = mix(c, Colour{0.95, 0.95, 0.97}, std::min(1.0, (cloud - 0.55) * 3.0));
            } else if (y < near_ridge) {
                c = scaled(hill_far, 0.85 + 0.3 * fractal(x * 12.0, y * 12.0, seed + 4u, 3));
            } else {
                const double t = fractal(x * 10.0, y * 20.0, seed + 5u, 5);
                c = mix(ground_a, ground_b, t);
                c = mix(hill_near, c, std::min(1.0, (y - near_ridge) * 6.0));
                c = scaled(c, 0.7 + 0.5 * y);
            }
            for (const Ball& ball : balls) {
                const double dx = (x - ball.x) / ball.radius;
                const double dy = (y - ball.y) / ball.radius;
                const double shadow_dx = (x - ball.x + light_x * 0.5 * ball.radius) / (ball.radius * 1.3);
                const double shadow_dy = (y - ball.y - 0.8 * ball.radius) / (ball.radius * 0.35);
                const double shadow = shadow_dx * shadow_dx + shadow_dy * shadow_dy;
                if (shadow < 1.0) c = scaled(c, 0.55 + 0.45 * shadow);
                const double d = dx * dx + dy * dy;
                if (d < 1.0) {
                    // Lit from the side and above: diffuse shading and a highlight.
                    const double dz = std::sqrt(1.0 - d);
                    const double lambert = std::max(0.0, -dx * light_x - dy * 0.5 + dz * 0.7);
                    c = scaled(ball.colour, 0.25 + 0.75 * lambert);
                    const double highlight = std::pow(std::max(0.0, lambert), 24.0);
                    c = mix(c, Colour{1, 1, 1}, highlight * 0.8);
                }
            }
            grain = grain * 1103515245u + 12345u;
            const double noise = (static_cast<double>((grain >> 16) & 31) - 15.5) / 255.0;
            const auto level = [noise](double v) {
                const double encoded = v + noise;
                return static_cast<BYTE>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255.0));
            };
            row[3 * px + FI_RGBA_RED] = level(c.r);
            row[3 * px + FI_RGBA_GREEN] = level(c.g);
            row[3 * px + FI_RGBA_BLUE] = level(c.b);
        }
    }
    return bitmap;
}

}  // namespace bench
