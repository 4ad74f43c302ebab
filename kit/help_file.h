// The help file "vantapol.hlp" at the root of the title disc.
#pragma once

int make_help_file();  // 1, or 0 when it could not be written
