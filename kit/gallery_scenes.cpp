// Scenes modelled from spheres, rods, rings and raised outlines; heights in depth units 0..63.
#include "kit/gallery_scenes.h"

#include <cmath>

#include "kit/shapes.h"
#include "kit/text.h"

namespace {

// Models the gallery's scenes and lists them with their titles, file stems, patterns and
// background colours. gallery_entries hands the list to make_gallery, whose worker threads call
// the models at the same time, so a model may write only to the DepthScene it is given. Positions
// are plain scene pixels with y growing downwards, and do not follow a change of SCENE_W or
// SCENE_H. Depth is built from base plus height: add_relief lets the higher surface win whatever
// the order of calls, while paste_relief cuts into what already stands and so depends on that
// order.
const float kPi = 3.14159265f;

// Masks cover the whole scene, so shapes are given in scene coordinates; what falls outside the
// picture is left out.
Mask mk(const Sdf& f) { return shape_mask(SCENE_W, SCENE_H, f); }

TextStyle font(const char* file, float size, float embolden = 0) {
    TextStyle s;
    s.font = font_open(font_path(file));
    s.size = size;
    s.embolden = embolden;
    return s;
}

// A raised frame round the picture, with rounded inner and outer edges.
void border(DepthScene& s, Rgb colour, float height = 22) {
    // The band runs from 6 to 40 pixels in from the picture's edge, 34 wide. Rounding takes 12 on
    // each side and leaves 10 flat at the top, which is 28 deep with the default height.
    Sdf outer = sdf_round_box(6, 6, SCENE_W - 6, SCENE_H - 6, 14);
    Sdf inner = sdf_round_box(40, 40, SCENE_W - 40, SCENE_H - 40, 10);
    add_relief(s, mk(sdf_minus(outer, inner)), 6, height, PROFILE_ROUND, 12, colour);
}

void cat_dream(DepthScene& s) {
    Rgb fur = hex(0xe89a4a), pink = hex(0xf3a0b0);
    // The cat asleep, curled up, its head on its paws and its tail round the front.
    add_ellipsoid(s, 300, 318, 150, 82, 8, 30, fur);
    add_ellipsoid(s, 160, 312, 66, 58, 12, 36, fur);
    add_relief(s, mk(sdf_polygon({{104, 290}, {112, 228}, {150, 268}})), 12, 30, PROFILE_RIDGE, 0, fur);
    add_relief(s, mk(sdf_polygon({{170, 262}, {206, 228}, {214, 290}})), 12, 30, PROFILE_RIDGE, 0, fur);
    for (int k = 0; k < 12; ++k) {
        // Twelve short rods make the tail. Each ends at the angle where the next begins, from 0.1
        // to 2.5 radians, which with y downwards is the lower side from right to left. The radius
        // shrinks from 16 to 10.5 towards the tip.
        float a0 = 0.1f + k * 0.2f, a1 = a0 + 0.2f;
        add_rod(s, Pt{300 + std::cos(a0) * 160, 330 + std::sin(a0) * 80}, Pt{300 + std::cos(a1) * 160, 330 + std::sin(a1) * 80}, 16 - k * 0.5f, 20, 18,
                hex(0xd88a3a));
    }
    add_ellipsoid(s, 160, 330, 12, 8, 46, 4, pink);
    // The closed eyes are grooves pasted at 34 into a head that rises to 48. They have to come
    // after the head, and add_relief would lose them under it.
    for (int side = -1; side <= 1; side += 2)
        paste_relief(s, mk(sdf_capsule(Pt{160 + side * 30.f, 302}, Pt{160 + side * 14.f, 306}, 3)), 34, 0, PROFILE_FLAT, 0, hex(0x603010));
    // The dream: fish floating above.
    auto fish = [&](float cx, float cy, float size, float z) {
        // Body and tail are joined into one shape before the relief, so a single dome runs over
        // both. The tail begins at 0.7 of the body's half length, inside the ellipse, so no gap
        // opens.
        Sdf body = sdf_ellipse(cx, cy, size, size * 0.55f);
        Sdf tail = sdf_polygon({{cx + size * 0.7f, cy}, {cx + size * 1.5f, cy - size * 0.6f}, {cx + size * 1.5f, cy + size * 0.6f}});
        add_relief(s, mk(sdf_union(body, tail)), z, 12, PROFILE_DOME, 0, hex(0x5fb8f0));
    };
    fish(330, 110, 44, 40);
    fish(200, 80, 28, 48);
    fish(420, 190, 24, 52);
    // A trail leading up to the dream: centres (300, 175), (270, 153) and (240, 131), radii 7, 10
    // and 13, bases 30, 36 and 42, so the bubbles grow and come nearer as they rise.
    for (int k = 0; k < 3; ++k) add_sphere(s, 300 - k * 30.f, 175 - k * 22.f, 7.f + 3 * k, 30 + 6.f * k, 6, hex(0xffffff));
}

void glass(DepthScene& s, float cx, float top, float scale, Rgb colour) {
    // scale changes the outline but not the depths, so a small glass stands as near as a large
    // one. With top 90 and scale 1 the bowl ends at y 200, the stem runs from 195 to 305 and the
    // foot is centred at 310; the 5 pixels of overlap join stem and bowl.
    float w = 95 * scale, bowl = 110 * scale;
    add_relief(s, mk(sdf_polygon({{cx - w, top}, {cx + w, top}, {cx, top + bowl}})), 14, 30, PROFILE_DOME, 0, colour);
    add_rod(s, Pt{cx, top + bowl - 5}, Pt{cx, top + bowl + 105 * scale}, 7 * scale, 14, 14, hex(0xdde8f0));
    add_ellipsoid(s, cx, top + bowl + 110 * scale, 60 * scale, 12 * scale, 14, 14, hex(0xdde8f0));
}

void cocktail(DepthScene& s) {
    glass(s, 200, 90, 1.0f, hex(0x9fe0ff));
    glass(s, 370, 130, 0.75f, hex(0xff9fc0));
    // The stick passes through the olive's centre: at x 224 it is at y 121.4, against 122. The
    // olive reaches 54 and the stick 46, so the stick vanishes into it and comes out on the other
    // side.
    add_rod(s, Pt{150, 40}, Pt{250, 150}, 4, 40, 6, hex(0xc08040));
    add_sphere(s, 224, 122, 22, 36, 18, hex(0x6a9a2a));
    add_sphere(s, 420, 110, 16, 36, 14, hex(0xd02030));
    for (int k = 0; k < 6; ++k) add_sphere(s, 160 + k * 16.f, 160 - (k % 2) * 12.f, 5, 40, 5, hex(0xffffff));
}

void cottage(DepthScene& s) {
    border(s, hex(0x8a6a3a));
    add_relief(s, mk(sdf_round_box(150, 220, 350, 360, 2)), 8, 22, PROFILE_BEVEL, 6, hex(0xf0e0c0));
    // The roof hangs 20 pixels over the wall on either side and ends 5 below the wall's top, so no
    // background shows between them. Its ridge reaches 44, in front of the wall's 30.
    add_relief(s, mk(sdf_polygon({{130, 225}, {250, 130}, {370, 225}})), 10, 34, PROFILE_RIDGE, 0, hex(0xb04030));
    add_relief(s, mk(sdf_round_box(300, 140, 326, 200, 2)), 10, 30, PROFILE_BEVEL, 4, hex(0x905040));
    for (int k = 0; k < 2; ++k) add_relief(s, mk(sdf_round_box(175 + k * 110.f, 250, 215 + k * 110.f, 290, 2)), 4, 0, PROFILE_FLAT, 0, hex(0x6090d0));
    add_relief(s, mk(sdf_round_box(230, 290, 270, 360, 3)), 4, 0, PROFILE_FLAT, 0, hex(0x704020));
    add_sphere(s, 420, 200, 50, 14, 30, hex(0x3a9a3a));
    add_sphere(s, 395, 240, 38, 14, 28, hex(0x4aaa4a));
    // The trunk's top of 22 is far below the crown's 44, so its upper end disappears behind the
    // leaves although it is added later.
    add_rod(s, Pt{420, 250}, Pt{420, 370}, 10, 10, 12, hex(0x704020));
    add_sphere(s, 110, 110, 36, 8, 22, hex(0xffd040));
    for (int k = 0; k < 9; ++k) add_rod(s, Pt{60 + k * 20.f, 330}, Pt{60 + k * 20.f, 385}, 4, 14, 8, hex(0xf0f0f0));
    add_rod(s, Pt{55, 345}, Pt{225, 345}, 3, 16, 6, hex(0xf0f0f0));
}

// Two rows of large, bold digits on two flat steps inside a raised frame: strokes many pixels
// wide and clear steps of depth, so the pattern's repeats can carry them.
void digital(DepthScene& s) {
    TextStyle mono = font("DejaVuSansMono-Bold.ttf", 132, 5);
    const char* rows[2] = {"1011", "0110"};
    const float levels[2] = {54, 38};
    for (int r = 0; r < 2; ++r) {
        // Each row needs a mask of its own, as a relief has one level and one colour. With height
        // 0 the digits are flat at exactly 54 and 38, both in front of the frame's 24.
        Mask m(SCENE_W, SCENE_H);
        draw_text_centred(m, mono, rows[r], 260, 205 + r * 160.f);
        add_relief(s, m, levels[r], 0, PROFILE_FLAT, 0, hsv(120 + r * 40, 0.8f, 1));
    }
    add_relief(s, mk(sdf_minus(sdf_round_box(34, 22, 486, 424, 24), sdf_round_box(58, 46, 462, 400, 16))), 20, 4, PROFILE_ROUND, 6,
               hex(0x40e0a0));
}

void car(DepthScene& s) {
    Rgb paint = hex(0xe0302a);
    std::vector<Pt> body = {{60, 300}, {70, 250}, {150, 235}, {200, 175}, {330, 172}, {390, 232}, {465, 245}, {470, 300}};
    add_relief(s, mk(sdf_rounded(sdf_polygon(body), 6)), 10, 28, PROFILE_DOME, 0, paint);
    add_relief(s, mk(sdf_polygon({{212, 185}, {260, 185}, {260, 232}, {170, 235}})), 26, 6, PROFILE_FLAT, 0, hex(0x90c8f0));
    add_relief(s, mk(sdf_polygon({{272, 185}, {322, 185}, {370, 232}, {272, 232}})), 26, 6, PROFILE_FLAT, 0, hex(0x90c8f0));
    // The tyre reaches 42, over the body's 38, so the wheels stand in front. The tyre's hole has a
    // radius of 34 - 16 = 18 and the hub one of 20, so the hub fills it with no ring of background
    // left.
    for (float x : {150.f, 380.f}) {
        add_torus(s, x, 305, 34, 34, 16, 14, 28, hex(0x202020));
        add_sphere(s, x, 305, 20, 14, 22, hex(0xc0c0c0));
    }
    add_rod(s, Pt{30, 370}, Pt{490, 370}, 5, 4, 4, hex(0x808080));
    add_ellipsoid(s, 455, 262, 12, 9, 36, 6, hex(0xffffa0));
}

void pyramids(DepthScene& s) {
    border(s, hex(0xd4a84a));
    auto pyramid = [&](float cx, float base_y, float half, float h) {
        // Depth follows size: heights of 220, 165 and 85 pixels rise by 40, 30 and about 15.5
        // units over the base of 8. Where two pyramids overlap the larger one therefore comes out
        // in front, as the nearer would.
        add_relief(s, mk(sdf_polygon({{cx - half, base_y}, {cx, base_y - h}, {cx + half, base_y}})), 8, 40 * h / 220, PROFILE_RIDGE, 0,
                   hex(0xe0c080));
    };
    pyramid(170, 380, 130, 220);
    pyramid(360, 380, 100, 165);
    pyramid(450, 380, 50, 85);
    add_sphere(s, 400, 110, 34, 8, 16, hex(0xffe070));
    add_relief(s, mk(sdf_round_box(40, 372, 480, 392, 4)), 6, 8, PROFILE_ROUND, 4, hex(0xc0a060));
    // A palm tree.
    add_rod(s, Pt{80, 372}, Pt{95, 240}, 7, 10, 10, hex(0x8a6030));
    for (int k = 0; k < 5; ++k) {
        // Five fronds from 198 to 342 degrees, fanned over the top of the trunk. The added 25
        // makes them droop: the outer tips end at about y 256, below the crown at 240, and the
        // middle one at 235.
        float a = kPi * (1.1f + k * 0.2f);
        add_rod(s, Pt{95, 240}, Pt{95 + std::cos(a) * 60, 240 + std::sin(a) * 30 + 25}, 6, 22, 8, hex(0x3a8a2a));
    }
}

void fighter(DepthScene& s) {
    Rgb grey = hex(0x9aa8b8);
    add_relief(s, mk(sdf_polygon({{260, 90}, {470, 300}, {470, 330}, {300, 300}, {220, 300}, {50, 330}, {50, 300}})), 20, 14, PROFILE_ROUND, 16,
               grey);
    // Parts are layered on the wing, whose top is 34: the stores under it show at 36, the fuselage
    // at 52 and the canopy, which starts at 46, at 56.
    add_ellipsoid(s, 260, 230, 30, 170, 22, 30, hex(0xb8c4d0));
    add_relief(s, mk(sdf_polygon({{260, 300}, {330, 400}, {260, 380}, {190, 400}})), 22, 14, PROFILE_ROUND, 8, grey);
    add_ellipsoid(s, 260, 150, 14, 34, 46, 10, hex(0x40a0e0));
    for (float x : {150.f, 370.f}) add_rod(s, Pt{x, 250}, Pt{x, 320}, 7, 30, 6, hex(0x707a88));
}

void first_step(DepthScene& s) {
    // The moon's dust, raised, with craters and one boot print pressed in.
    add_relief(s, mk(sdf_round_box(0, 0, SCENE_W, SCENE_H, 0)), 20, 0, PROFILE_FLAT, 0, hex(0xb0b0b8));
    for (int k = 0; k < 7; ++k) {
        // The remainders scatter the craters without random numbers, so the picture is the same on
        // each run: k = 3 gives 411 mod 400 = 11, hence x 71, and y 60 + 273 = 333.
        float cx = 60 + std::fmod(k * 137.f, 400.f), cy = 60 + std::fmod(k * 91.f, 330.f), r = 18 + (k % 3) * 10.f;
        add_torus(s, cx, cy, r, r * 0.8f, 6, 20, 8, hex(0xc8c8d0));
        // The floor reaches 3 pixels short of the ring's centre line while the tube is 6 thick, so
        // pasting it cuts the inner side of the rim into a sharp drop from 28 at most to 12.
        paste_relief(s, mk(sdf_ellipse(cx, cy, r - 3, r * 0.8f - 3)), 12, 0, PROFILE_FLAT, 0, hex(0x909098));
    }
    Sdf sole = sdf_union(sdf_ellipse(260, 180, 62, 92), sdf_ellipse(260, 320, 52, 64));
    sole = sdf_union(sole, sdf_round_box(214, 190, 306, 320, 20));
    paste_relief(s, mk(sole), 6, 0, PROFILE_FLAT, 0, hex(0x7a7a84));
    // The tread bars are pasted at 12 into the sole at 6, so they have to follow it; they stay
    // below the dust around the print.
    for (int k = 0; k < 7; ++k) paste_relief(s, mk(sdf_round_box(208, 110 + k * 34.f, 312, 124 + k * 34.f, 4)), 12, 0, PROFILE_FLAT, 0, hex(0x9a9aa4));
    add_rod(s, Pt{430, 90}, Pt{430, 300}, 4, 24, 10, hex(0xd0d0d0));
    add_relief(s, mk(sdf_round_box(434, 90, 500, 135, 2)), 34, 4, PROFILE_FLAT, 0, hex(0x3060c0));
}

void fly_moon(DepthScene& s) {
    // Taking away a smaller circle shifted right and up leaves a crescent that is thickest at the
    // lower left.
    add_relief(s, mk(sdf_minus(sdf_circle(330, 170, 120), sdf_circle(380, 140, 100))), 10, 30, PROFILE_DOME, 0, hex(0xfff0a0));
    for (int k = 0; k < 6; ++k)
        add_relief(s, mk(sdf_polygon(star_points(60 + k * 80.f, 60 + (k % 3) * 130.f + (k % 2) * 40, 20, 8, 5))), 18 + 4.f * k, 8, PROFILE_RIDGE,
                   0, hex(0xffffff));
    // A rocket climbing towards the moon.
    std::vector<Pt> p = {{140, 420}, {120, 380}, {120, 300}, {150, 240}, {180, 300}, {180, 380}, {160, 420}};
    std::vector<Pt> rocket;
    float a = -0.5f;
    for (Pt q : p) {
        float dx = q.x - 150, dy = q.y - 330;
        rocket.push_back(Pt{150 + dx * std::cos(a) - dy * std::sin(a), 330 + dx * std::sin(a) + dy * std::cos(a)});
    }
    add_relief(s, mk(sdf_rounded(sdf_polygon(rocket), 4)), 30, 26, PROFILE_DOME, 0, hex(0xe8e8f0));
    add_sphere(s, 160, 320, 14, 50, 8, hex(0x4fb3ff));
}

void trophy(DepthScene& s) {
    Rgb gold = hex(0xf0c030);
    std::vector<Pt> cup;
    // The outline goes down the right side and back up the left, so the points form one closed
    // loop that does not cross itself. The half width is 110 - 70 t²: 110 at the rim, 92.5 halfway
    // down and 40 at the bottom.
    for (int i = 0; i <= 20; ++i) {
        float t = i / 20.f;
        cup.push_back(Pt{260 + (110 - 70 * t * t) * 1.f, 60 + 190 * t});
    }
    for (int i = 20; i >= 0; --i) {
        float t = i / 20.f;
        cup.push_back(Pt{260 - (110 - 70 * t * t), 60 + 190 * t});
    }
    add_relief(s, mk(sdf_polygon(cup)), 14, 40, PROFILE_DOME, 0, gold);
    // The handles are whole rings whose inner parts overlap the cup; the cup hides them wherever
    // it stands higher than the ring.
    add_torus(s, 140, 130, 42, 52, 9, 14, 18, gold);
    add_torus(s, 380, 130, 42, 52, 9, 14, 18, gold);
    add_rod(s, Pt{260, 250}, Pt{260, 330}, 16, 14, 18, gold);
    add_relief(s, mk(sdf_round_box(170, 330, 350, 400, 8)), 10, 26, PROFILE_BEVEL, 10, hex(0x6a3a1a));
    add_relief(s, mk(sdf_polygon(star_points(260, 150, 50, 22, 5))), 40, 14, PROFILE_RIDGE, 0, hex(0xfff0a0));
}

void battle(DepthScene& s) {
    border(s, hex(0x9a9aa8));
    // The box and the point below it overlap between y 240 and 250, so their union has no seam and
    // one dome covers the whole shield.
    Sdf shield = sdf_union(sdf_round_box(170, 110, 350, 250, 10), sdf_polygon({{170, 240}, {350, 240}, {260, 380}}));
    add_relief(s, mk(shield), 14, 24, PROFILE_DOME, 0, hex(0xc03030));
    auto sword = [&](Pt hilt, Pt tip) {
        add_relief(s, mk(sdf_capsule(hilt, tip, 9)), 30, 12, PROFILE_RIDGE, 0, hex(0xd8dde8));
        // l turns the blade's direction into a unit vector, so hilt and tip must differ. Turned by
        // a right angle it gives the guard, 40 pixels to each side of a point 8 percent along the
        // blade; the first sword's guard is centred near (134.8, 364.4). Going back 14 pixels from
        // the hilt gives the pommel.
        float dx = tip.x - hilt.x, dy = tip.y - hilt.y, l = distance_of(dx, dy);
        Pt c{hilt.x + dx * 0.08f, hilt.y + dy * 0.08f};
        add_rod(s, Pt{c.x - dy / l * 40, c.y + dx / l * 40}, Pt{c.x + dy / l * 40, c.y - dx / l * 40}, 7, 36, 10, hex(0xe0b040));
        add_sphere(s, hilt.x - dx / l * 14, hilt.y - dy / l * 14, 12, 36, 10, hex(0xe0b040));
    };
    sword(Pt{110, 390}, Pt{420, 70});
    sword(Pt{410, 390}, Pt{100, 70});
    add_relief(s, mk(sdf_polygon(star_points(260, 215, 40, 18, 5))), 36, 10, PROFILE_RIDGE, 0, hex(0xf0d040));
}

void light_bulb(DepthScene& s) {
    add_sphere(s, 260, 170, 110, 14, 40, hex(0xfff8c0));
    add_relief(s, mk(sdf_polygon({{205, 250}, {315, 250}, {295, 310}, {225, 310}})), 14, 30, PROFILE_DOME, 0, hex(0xfff8c0));
    // Rods of radius 8 set 16 apart just touch, which gives the cap its ribs without gaps.
    for (int k = 0; k < 4; ++k) add_rod(s, Pt{225, 318 + k * 16.f}, Pt{295, 318 + k * 16.f}, 8, 14, 18, hex(0xb0b0b8));
    add_sphere(s, 260, 392, 14, 14, 12, hex(0x606068));
    for (int k = 0; k < 9; ++k) {
        // Angles from 180 to 360 degrees in steps of 22.5 put the nine rays round the upper half.
        // They start 140 from the centre, 30 outside the glass of radius 110.
        float a = kPi * (1.0f + k / 8.f);
        add_rod(s, Pt{260 + std::cos(a) * 140, 170 + std::sin(a) * 140}, Pt{260 + std::cos(a) * 200, 170 + std::sin(a) * 200}, 6, 20, 8,
                hex(0xffe060));
    }
    add_relief(s, mk(sdf_ring(260, 190, 34, 6)), 40, 8, PROFILE_ROUND, 3, hex(0xffa020));
}

void teapot(DepthScene& s) {
    Rgb china = hex(0x4a80d0);
    add_ellipsoid(s, 210, 200, 130, 100, 12, 40, china);
    add_relief(s, mk(sdf_polygon({{310, 220}, {330, 180}, {440, 110}, {452, 124}, {360, 220}})), 14, 24, PROFILE_DOME, 0, china);
    add_torus(s, 80, 200, 40, 55, 11, 14, 16, china);
    add_ellipsoid(s, 210, 106, 70, 20, 30, 14, china);
    add_sphere(s, 210, 86, 16, 34, 14, hex(0xf0d040));
    // The tea pouring into a cup below the spout.
    add_relief(s, mk(sdf_capsule(Pt{452, 130}, Pt{440, 330}, 6)), 14, 12, PROFILE_ROUND, 4, hex(0xc08040));
    // The box removes the ellipse down to y 340 and is wider than it on both sides, so what stays
    // is a bowl with a straight rim.
    add_relief(s, mk(sdf_minus(sdf_ellipse(430, 350, 70, 50), sdf_round_box(340, 280, 520, 340, 0))), 12, 30, PROFILE_DOME, 0, hex(0xf0f0f0));
    add_torus(s, 505, 350, 16, 20, 5, 14, 14, hex(0xf0f0f0));
    add_ellipsoid(s, 430, 405, 90, 14, 8, 10, hex(0xf0f0f0));
}

void flowers(DepthScene& s) {
    border(s, hex(0x5a9a3a));
    auto flower = [&](float cx, float cy, float r, Rgb c, float z) {
        // The stem starts at the flower's centre but rises only to 18, so petals and middle cover
        // its upper end.
        add_rod(s, Pt{cx, cy}, Pt{cx + 10, 400}, 5, 8, 10, hex(0x3a8a2a));
        for (int k = 0; k < 6; ++k) {
            float a = k * kPi / 3;
            // Petal centres are 0.62 r apart and each petal is 0.84 r across, so neighbours
            // overlap and the ring closes. The middle ends 4 units above the petals' tops.
            add_ellipsoid(s, cx + std::cos(a) * r * 0.62f, cy + std::sin(a) * r * 0.62f, r * 0.42f, r * 0.42f, z, 12, c);
        }
        add_sphere(s, cx, cy, r * 0.35f, z + 4, 12, hex(0xffd040));
    };
    add_relief(s, mk(sdf_ellipse(150, 330, 40, 16, -30)), 10, 12, PROFILE_DOME, 0, hex(0x4aa23a));
    add_relief(s, mk(sdf_ellipse(330, 320, 40, 16, 30)), 10, 12, PROFILE_DOME, 0, hex(0x4aa23a));
    flower(130, 200, 60, hex(0xff6090), 20);
    flower(270, 140, 70, hex(0xffffff), 26);
    flower(390, 230, 55, hex(0xb080f0), 18);
    // A butterfly.
    add_ellipsoid(s, 400, 95, 30, 22, 38, 8, hex(0xff9030));
    add_ellipsoid(s, 450, 95, 30, 22, 38, 8, hex(0xff9030));
    add_rod(s, Pt{425, 80}, Pt{425, 120}, 4, 42, 6, hex(0x303030));
}

void skull(DepthScene& s) {
    Rgb bone = hex(0xf0e8d8);
    add_ellipsoid(s, 260, 180, 150, 145, 10, 40, bone);
    add_relief(s, mk(sdf_round_box(180, 260, 340, 390, 30)), 10, 32, PROFILE_DOME, 0, bone);
    // The sockets are pasted at 14 into bone reaching 50, so cranium and jaw must be there first.
    // side mirrors both the position and the 12 degree tilt.
    for (int side = -1; side <= 1; side += 2) paste_relief(s, mk(sdf_ellipse(260 + side * 62.f, 215, 42, 36, side * 12.f)), 14, 0, PROFILE_FLAT, 0, hex(0x402820));
    paste_relief(s, mk(sdf_polygon({{260, 250}, {280, 292}, {240, 292}})), 20, 0, PROFILE_FLAT, 0, hex(0x402820));
    for (int k = 0; k < 6; ++k) {
        float x = 205 + k * 22.f;
        // Each tooth is 18 wide with a gap of 4, which makes the step of 22. Both are pasted, as
        // the jaw rises to 42: the teeth flat at 34, the gaps at 18. The last gap ends at x 337,
        // just inside the jaw's edge at 340.
        paste_relief(s, mk(sdf_round_box(x, 318, x + 18, 355, 4)), 34, 0, PROFILE_FLAT, 0, bone);
        paste_relief(s, mk(sdf_round_box(x + 18, 318, x + 22, 355, 0)), 18, 0, PROFILE_FLAT, 0, hex(0x806050));
    }
}

void snacks(DepthScene& s) {
    // A burger, a doughnut and fries.
    add_ellipsoid(s, 150, 150, 110, 60, 20, 30, hex(0xe0a040));
    for (int k = 0; k < 7; ++k) add_ellipsoid(s, 100 + k * 17.f, 125 + (k % 2) * 10.f, 5, 3, 44, 3, hex(0xfff0c0));
    add_relief(s, mk(sdf_round_box(40, 195, 260, 215, 8)), 14, 22, PROFILE_ROUND, 6, hex(0x50b030));
    add_relief(s, mk(sdf_round_box(45, 212, 255, 240, 12)), 14, 26, PROFILE_ROUND, 8, hex(0x703018));
    add_ellipsoid(s, 150, 262, 108, 30, 14, 24, hex(0xd89030));
    add_torus(s, 390, 140, 70, 70, 36, 10, 34, hex(0xe06aa0));
    for (int k = 0; k < 10; ++k) {
        float a = k * 0.63f;
        // The sprinkles lie across the top of the ring, from 62 to 74 around its centre line of
        // 70. Ten steps of 0.63 radians come to almost exactly one full turn.
        add_rod(s, Pt{390 + std::cos(a) * 62, 140 + std::sin(a) * 62}, Pt{390 + std::cos(a) * 74, 140 + std::sin(a) * 74}, 3, 42, 4, hsv(k * 36, 0.7f, 1));
    }
    add_relief(s, mk(sdf_polygon({{300, 300}, {480, 300}, {460, 420}, {320, 420}})), 10, 24, PROFILE_BEVEL, 8, hex(0xd02020));
    // The chips' lower ends at y 310 lie inside the box's outline, which starts at 300. The box
    // reaches 34 and the chips 32, so they appear to stand in it.
    for (int k = 0; k < 7; ++k) add_rod(s, Pt{320 + k * 22.f, 310}, Pt{330 + k * 20.f, 220 + (k % 3) * 14.f}, 8, 20, 12, hex(0xffd040));
}

// The violin as plain steps: the body a broad plateau, the fingerboard and scroll above it, the
// bridge nearer still and the bow nearest, each part wide enough to fuse.
void violin(DepthScene& s) {
    Rgb wood = hex(0xb8621a);
    Sdf body = sdf_union(sdf_ellipse(200, 322, 110, 88), sdf_ellipse(200, 176, 92, 74));
    // The plate between the two ellipses keeps the waist solid: its edge is at x 140, while the
    // left notch reaches only to 120.
    body = sdf_union(body, sdf_round_box(140, 176, 260, 322, 12));
    body = sdf_minus(body, sdf_circle(82, 250, 38));
    body = sdf_minus(body, sdf_circle(318, 250, 38));
    add_relief(s, mk(body), 22, 10, PROFILE_ROUND, 14, wood);
    for (int side = -1; side <= 1; side += 2)
        paste_relief(s, mk(sdf_capsule(Pt{200 + side * 50.f, 212}, Pt{200 + side * 56.f, 292}, 7)), 12, 0, PROFILE_FLAT, 0, hex(0x301808));
    add_relief(s, mk(sdf_round_box(178, 16, 222, 300, 8)), 44, 0, PROFILE_FLAT, 0, hex(0x281810));
    add_relief(s, mk(sdf_circle(200, 30, 26)), 44, 4, PROFILE_ROUND, 6, hex(0x603010));
    add_relief(s, mk(sdf_round_box(160, 300, 240, 318, 3)), 54, 0, PROFILE_FLAT, 0, hex(0x402010));
    // The bow across the strings.
    add_rod(s, Pt{330, 44}, Pt{476, 424}, 11, 52, 8, hex(0x5a3010));
}

// A bar of music in steps of depth: the staff low, each note and its beam on a level of its own,
// the heads and stems broad enough to fuse.
void symphony(DepthScene& s) {
    // The lines lie at y 140, 184, 228, 272 and 316. Notes are placed by these numbers: 316, 272
    // and 228 sit on lines, 294 in the space between two.
    for (int k = 0; k < 5; ++k) add_rod(s, Pt{20, 140 + k * 44.f}, Pt{500, 140 + k * 44.f}, 6, 12, 4, hex(0xd0d0d0));
    auto note = [&](float x, float y, float z, Rgb c) {
        add_relief(s, mk(sdf_ellipse(x, y, 36, 25, -20)), z, 4, PROFILE_ROUND, 6, c);
        add_relief(s, mk(sdf_round_box(x + 24, y - 150, x + 38, y - 6, 4)), z, 4, PROFILE_ROUND, 4, c);
    };
    note(60, 316, 26, hex(0xff8040));
    note(160, 272, 36, hex(0xffd040));
    // The beam is fitted by hand to the two stems: their middles are at x + 31, here 91 and 191,
    // and their tops at y - 150, here 166 and 122. It runs 8 lower with a radius of 13, which
    // covers both tops. Moving a note means moving its beam.
    add_relief(s, mk(sdf_capsule(Pt{91, 174}, Pt{191, 130}, 13)), 36, 4, PROFILE_ROUND, 4, hex(0xffd040));
    note(300, 228, 46, hex(0x40c0ff));
    note(400, 294, 46, hex(0xc070ff));
    add_relief(s, mk(sdf_capsule(Pt{331, 86}, Pt{431, 152}, 13)), 46, 4, PROFILE_ROUND, 4, hex(0x80a0ff));
}

void clock(DepthScene& s) {
    add_relief(s, mk(sdf_circle(260, 223, 165)), 10, 26, PROFILE_ROUND, 24, hex(0xd0a040));
    // Pasting the face at 18 hollows out a disc that rises to 36 and leaves a rim 25 pixels wide.
    // The numerals start from the face's level, so the two have to change together.
    paste_relief(s, mk(sdf_circle(260, 223, 140)), 18, 0, PROFILE_FLAT, 0, hex(0xfaf4e0));
    TextStyle num = font("URW:C059-Bold.otf", 34);
    const char* n[12] = {"12", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};
    for (int k = 0; k < 12; ++k) {
        // Starting at -90 degrees puts "12" at the top, and with y downwards growing angles run
        // clockwise: k = 3 gives angle 0 and "3" at the right. The added 12 lowers the baseline so
        // that the figures sit centred on their circle.
        float a = -kPi / 2 + k * kPi / 6;
        Mask m(SCENE_W, SCENE_H);
        draw_text_centred(m, num, n[k], 260 + std::cos(a) * 112, 223 + std::sin(a) * 112 + 12);
        add_relief(s, m, 18, 10, PROFILE_BEVEL, 2, hex(0x303030));
    }
    // The tops 40, 46 and 48 stack long hand, short hand and pin, all clear of the numerals at 28;
    // the heights decide this, not the order of the calls.
    add_rod(s, Pt{260, 223}, Pt{260, 120}, 8, 30, 10, hex(0x202020));
    add_rod(s, Pt{260, 223}, Pt{330, 250}, 10, 36, 10, hex(0x202020));
    add_sphere(s, 260, 223, 14, 40, 8, hex(0xd04030));
    // Wings: time flies.
    for (int side = -1; side <= 1; side += 2)
        for (int k = 0; k < 4; ++k)
            add_relief(s, mk(sdf_ellipse(260 + side * (175 + k * 12.f), 120 + k * 26.f, 62 - k * 8.f, 13, side * (25 + k * 12.f))), 8, 12,
                       PROFILE_DOME, 0, hex(0xffffff));
}

}  // namespace

// The list is built once and lives as long as the program, so the reference stays valid. Its order
// is the order of the index. A stem names the entry's files in several folders, so it must be
// unique, or two worker threads would write the same file; the stems here keep to eight
// characters. Titles go into the index between quotes unescaped and so cannot contain one. An
// empty kind is left out of the index, and a "border" kind draws no frame: the model has to call
// border itself.
const std::vector<GalleryEntry>& gallery_entries() {
    static const std::vector<GalleryEntry> entries = {
        {"A Cat's Dream", "a_cats_d", "floater", "dream", cat_dream, hex(0x2a2a50), hex(0x101028)},
        {"Cocktail Hour", "cocktail", "", "cocktail", cocktail, hex(0x402050), hex(0x180820)},
        {"Country Cottage", "country", "border", "meadow", cottage, hex(0x8ac8f0), hex(0x4a8a3a)},
        {"Digital World", "digital", "floater", "matrix", digital, hex(0x082018), hex(0x000804)},
        {"Sunday Drive", "drive", "", "road", car, hex(0x90c0e0), hex(0x607080)},
        {"Egyptian Nights", "egyptian", "border", "desert", pyramids, hex(0x1a2050), hex(0xc08040)},
        {"Fighter Jet", "fighter", "floater", "sky", fighter, hex(0x6aa0e0), hex(0x2a5aa0)},
        {"First Step", "first_st", "", "moon", first_step, hex(0x8a8a92), hex(0x6a6a72)},
        {"Fly Me to the Moon", "fly_me", "floater", "night", fly_moon, hex(0x0a1040), hex(0x201060)},
        {"Going for Gold", "going_fr", "", "gold", trophy, hex(0x402010), hex(0x100800)},
        {"Let Battle Commence", "let_batt", "border", "steel", battle, hex(0x303040), hex(0x101018)},
        {"Let There Be Light", "let_ther", "floater", "glow", light_bulb, hex(0x201040), hex(0x080410)},
        {"Pour the Tea", "pour_the", "", "tea", teapot, hex(0xf0e0c8), hex(0xb09070)},
        {"Pretty Flowers", "pretty", "border", "garden", flowers, hex(0x90d0f0), hex(0x4a9a4a)},
        {"Skeletal", "skeletal", "", "bone", skull, hex(0x181818), hex(0x000000)},
        {"Snack Attack", "snacks", "", "snack", snacks, hex(0xf0e0a0), hex(0xc09050)},
        {"Stradivarius", "stradiva", "", "violin", violin, hex(0x401818), hex(0x180808)},
        {"Symphony", "symphony", "", "music", symphony, hex(0x101030), hex(0x000010)},
        {"Time Flies", "time_for", "", "clock", clock, hex(0x80b0e0), hex(0x405880)},
    };
    return entries;
}
