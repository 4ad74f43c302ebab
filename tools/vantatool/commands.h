// The commands of vantatool, one file each family.
#pragma once

struct VantatoolCommand {
    const char* name;
    const char* usage;    // arguments, for --help
    const char* summary;
    int (*run)(int argc, char** argv);  // argv[0] is the command name; exit status
};

// Each family registers its commands here (nullptr-terminated tables).
extern const VantatoolCommand kPictureCommands[];  // gif2bmp, bmp2gif, gifinfo
extern const VantatoolCommand kEngineCommands[];   // render, reveal
extern const VantatoolCommand kPackedCommands[];   // pack, unpack
extern const VantatoolCommand kMusicCommands[];    // song2wav
extern const VantatoolCommand kAnimationCommands[];  // animate, anim2gif, anim2bmp
