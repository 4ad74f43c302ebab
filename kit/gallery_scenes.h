// The gallery's hidden scenes: one depth scene for each stereogram, fitting its title.
#pragma once
#include <string>
#include <vector>

#include "kit/depth_scene.h"

enum { SCENE_W = 520, SCENE_H = 446 };

struct GalleryEntry {
    std::string title;
    std::string stem;
    std::string kind;     // "", "floater" or "border"
    std::string pattern;  // the background pattern's name
    void (*model)(DepthScene& scene);
    Rgb plane_top, plane_bottom;  // the background of its second picture (every entry has one)
};

const std::vector<GalleryEntry>& gallery_entries();
