// render, reveal.
#include "tools/vantatool/commands.h"

const VantatoolCommand kEngineCommands[] = {{nullptr, nullptr, nullptr, nullptr}};
