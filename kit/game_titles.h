// The outside games' title pictures in the title folder: game1.gif and game2.gif, and their
// 16-colour forms game1v.gif and game2v.gif.
#pragma once

int make_game_titles();  // 1 when every file was written
