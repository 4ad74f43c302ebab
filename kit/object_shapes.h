// The editor's graphic objects: twenty-odd solid shapes, each modelled at any size.
#pragma once
#include <string>
#include <vector>

#include "kit/depth_scene.h"

struct ShapeDesign {
    std::string name;
    // Models the shape into a scene of about size x size pixels, centred on (cx, cy).
    void (*model)(DepthScene& scene, float cx, float cy, float size);
};

const std::vector<ShapeDesign>& object_shapes();
