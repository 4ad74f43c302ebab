// The bar icons: rows of digit characters, one a pixel, drawn with draw_icon.
#pragma once

enum { ICON_WIDTH = 18, EYES_ICON_ROWS = 16, PRINT_ICON_ROWS = 16, SAVE_ICON_ROWS = 10, ARROW_ICON_ROWS = 16 };

extern const char* const kEyesIcon[EYES_ICON_ROWS];
extern const char* const kPrintIcon[PRINT_ICON_ROWS];
extern const char* const kSaveIcon[SAVE_ICON_ROWS];
extern const char* const kLeftArrowIcon[ARROW_ICON_ROWS];
extern const char* const kRightArrowIcon[ARROW_ICON_ROWS];
