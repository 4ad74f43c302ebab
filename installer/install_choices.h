// What the installer's screens choose and the installation reads, and its one copy buffer.
#pragma once
#include <cstdint>

enum { INSTALL_PATH_MAX = 30, COPY_BUFFER_BYTES = 8192, OTHER_DRIVE_BUTTON = 99 };

struct InstallChoices {
    int media = 1;           // 1 from CD, 0 from floppy discs
    int drive_button = 3;    // 0..5 = A: .. F:, OTHER_DRIVE_BUTTON = "?:"
    char other_drive = 'Z';  // the letter typed for "?:"
    char path[INSTALL_PATH_MAX + 1] = "C:\\VANTA.CD";
    int sound_system = 0;    // 0 None, 1 Soundblaster
    int sound_quality = 3;   // 0..4
};

extern InstallChoices g_install;
extern uint8_t* g_copy_buffer;  // COPY_BUFFER_BYTES, allocated once at start

// The drive the installation reads from, as a letter.
char install_source_letter(const InstallChoices& choices);
