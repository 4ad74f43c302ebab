// The editor's library under "cyo\": backgrounds, object packs and menu icons.
#pragma once
#include <vector>

#include "kit/image.h"

// Each returns 1 when every file was written.
int make_library_backgrounds(std::vector<Image>* tiles_out);
int make_library_packs();
