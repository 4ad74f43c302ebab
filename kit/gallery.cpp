// The gallery (first a stand-in while the designs are made).
#include "kit/gallery.h"

int make_gallery() { return 1; }
