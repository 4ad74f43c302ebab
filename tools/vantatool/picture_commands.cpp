// gif2bmp, bmp2gif, gifinfo.
#include "tools/vantatool/commands.h"

const VantatoolCommand kPictureCommands[] = {{nullptr, nullptr, nullptr, nullptr}};
