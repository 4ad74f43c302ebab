// The scene: placed objects in list order, composed into the depth map and shown in greys.
#pragma once
#include <cstdint>

struct CyoEditor;

int add_scene_item(CyoEditor* editor, int kind, int index, int x, int y);  // 0 when 256 are placed
int delete_scene_item(CyoEditor* editor, int item);                        // 0 for an invalid index
int scene_item_size(const CyoEditor& editor, int item, int* width, int* height);  // 0: invalid, untouched
int scene_item_position(const CyoEditor& editor, int item, int* x, int* y);
int move_scene_item(CyoEditor* editor, int item, int x, int y);
int selected_item(const CyoEditor& editor);  // the selection checked against the count, or -1
void clear_scene(CyoEditor* editor);
void clear_depth_map(CyoEditor* editor);
void paste_scene_object(CyoEditor* editor, int32_t id, int x, int y);
void build_depth_map(CyoEditor* editor);
int item_at(CyoEditor* editor, int x, int y);  // also becomes the selection
int point_in_item(const CyoEditor& editor, int item, int x, int y);
void outline_item(const CyoEditor& editor, int item);  // XOR: twice restores the Screen
void show_scene(const CyoEditor& editor);
void draw_menu_icon(const CyoEditor& editor, int kind, int index, int x, int y);
