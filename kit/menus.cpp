// The menu pictures (first a stand-in while the designs are made).
#include "kit/menus.h"

int make_menus() { return 1; }
