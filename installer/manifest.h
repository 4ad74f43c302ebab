// The installation manifests: one entry a file, "<disc digit><type letter>_<path>".
#pragma once

enum { CD_ENTRIES = 12, FLOPPY_ENTRIES = 167, FLOPPY_DISCS = 6 };

extern const char* const cd_flist[CD_ENTRIES];
extern const char* const flop_flist[FLOPPY_ENTRIES];

inline int entry_disc(const char* entry) { return entry[0] - '0'; }
inline char entry_type(const char* entry) { return entry[1]; }
inline const char* entry_path(const char* entry) { return entry + 3; }

// The file a packed entry is read from: the extension's first character becomes "~"
// ("vantapol.exe" -> "vantapol.~xe"). out holds at least strlen(path) + 1 bytes.
void packed_name(const char* path, char* out, unsigned long size);
