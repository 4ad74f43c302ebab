// The gallery: stereograms in "ograms\" and "ograms16\", their index, second pictures in "ggrams\".
#pragma once

int make_gallery();
