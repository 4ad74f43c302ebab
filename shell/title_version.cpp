// The title's version, as --version and the log show it.
#include "shell/title_version.h"

#ifndef VTP_TITLE_VERSION
#define VTP_TITLE_VERSION "0.1.0"
#endif

const char* title_version() { return VTP_TITLE_VERSION; }
