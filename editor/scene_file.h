// Scene files: "GLYPHS000", the item count, then x, y and object id of each item.
#pragma once
#include <cstddef>
#include <cstdint>

struct CyoEditor;

enum { SCENE_HEADER_BYTES = 20, SCENE_ITEM_BYTES = 12 };

int write_scene_file(const CyoEditor& editor, const char* path);  // 1, or 0 when it cannot be opened
// 1 when the file opened and is a scene file: the scene's items are then replaced. 0 leaves them.
int read_scene_file(CyoEditor* editor, const char* path);
// The same over a file's bytes (at most the header and 256 items are looked at).
int read_scene_bytes(CyoEditor* editor, const uint8_t* bytes, size_t size);

// The editor's "Save" and "Load": a name from the file dialog, messages in the MessageBar.
void save_scene_command(CyoEditor* editor);
void load_scene_command(CyoEditor* editor);
