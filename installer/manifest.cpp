// The two manifests, in the order the files are installed.
#include "installer/manifest.h"

#include <cstring>

// Holds the two installation lists and works out the packed name of a listed file. Each entry
// carries its disc digit and type letter in its first two characters and its path from the fourth,
// which is how the inline helpers in the header take it apart: "1C_go.bat" gives disc 1, type 'C'
// and "go.bat". The array sizes come from the header, so adding or removing an entry means
// changing the count there too: one too many doesn't compile, while one too few leaves a null
// pointer at the end that those helpers would read through.
const char* const cd_flist[CD_ENTRIES] = {
    "1C_vantapol.exe", "1C_read.me",    "1C_go.bat",     "1C_go2.bat",    "1C_vxrun.exe",  "1C_game1.exe",
    "1C_game1.gif",    "1C_game1v.gif", "1C_game2.exe",  "1C_game2.gif",  "1C_game2v.gif", "1C_games.sng",
};

// Entries are grouped by disc, with the digits rising from 1 to 6, so a walk from start to end
// meets each disc once. A new entry belongs in the group of its own digit; elsewhere the walk
// would have to go back to a disc. Paths are relative, and each doubled backslash is a single one
// in the string.
const char* const flop_flist[FLOPPY_ENTRIES] = {
    // Disc 1
    "1C_go.bat", "1C_go2.bat", "1C_read.me", "1C_vxrun.exe", "1Q_cyo\\cyob02v.btm", "1Q_cyo\\cyob02v.bmp",
    "1W_cyo\\cyob03m.btm", "1Q_cyo\\cyob03v.btm", "1Q_cyo\\cyob03v.bmp", "1W_cyo\\cyob04.btm", "1W_cyo\\cyob04m.btm",
    "1Q_cyo\\cyob04v.btm", "1Q_cyo\\cyob04v.bmp", "1W_cyo\\cyob05.btm", "1W_cyo\\cyob05m.btm", "1Q_cyo\\cyob05v.btm",
    "1Q_cyo\\cyob05v.bmp", "1W_cyo\\cyob06.btm", "1W_cyo\\cyob06m.btm", "1Q_cyo\\cyob06v.btm", "1Q_cyo\\cyob06v.bmp",
    "1Q_cyo\\cyob07v.bmp", "1W_cyo\\cyob08.btm", "1W_cyo\\cyob08m.btm", "1Q_cyo\\cyob08v.btm", "1Q_cyo\\cyob08v.bmp",
    "1W_cyo\\cyob09.btm", "1W_cyo\\cyob09m.btm", "1Q_cyo\\cyob09v.btm", "1Q_cyo\\cyob09v.bmp", "1W_cyo\\cyob10m.btm",
    "1Q_cyo\\cyob10v.bmp", "1W_cyo\\cyob11.btm", "1W_cyo\\cyob11m.btm", "1Q_cyo\\cyob11v.btm", "1Q_cyo\\cyob11v.bmp",
    "1W_cyo\\cyob12.btm", "1Q_cyo\\cyob12v.btm", "1Q_cyo\\cyob12v.bmp", "1W_cyo\\menu_3.dat", "1Q_cyo\\menu_3v.dat",
    "1W_cyo\\menu_4.dat", "1C_anims\\strmil.~ni",
    // Disc 2
    "2U_vantapol.exe", "2U_vantapol.hlp", "2C_ograms\\gramindx.txt", "2U_game1.exe", "2U_game1.gif", "2U_game1v.gif",
    "2U_game2.exe", "2U_game2.gif", "2U_game2v.gif", "2W_cyo\\cyob02m.btm", "2Q_cyo\\cyob10v.btm",
    "2Q_cyo\\menu_5v.dat", "2C_cyo\\pack_3.dat", "2C_cyo\\pack_4.dat", "2C_cyo\\pack_5.dat",
    "2V_ograms16\\country.pal", "2V_ograms16\\pretty.pal", "2V_ograms16\\skeletal.pal", "2S_ograms\\pretty.gif",
    "2V_ggrams16\\skeletal.pal",
    // Disc 3
    "3U_games.sng", "3V_bitmap16\\mainmenu.pal", "3V_bitmap16\\gamemenu.pal", "3V_bitmap16\\jigmenu.pal",
    "3V_bitmap16\\loader.pal", "3V_bitmap16\\exit.pal", "3B_bitmaps\\loader.gif", "3B_bitmaps\\gamemenu.gif",
    "3B_bitmaps\\exit.gif", "3B_bitmaps\\mainmenu.gif", "3B_bitmaps\\jigmenu.gif", "3V_ograms16\\a_cats_d.pal",
    "3V_ograms16\\cocktail.pal", "3V_ograms16\\digital.pal", "3V_ograms16\\drive.pal", "3V_ograms16\\egyptian.pal",
    "3V_ograms16\\fighter.pal", "3V_ograms16\\first_st.pal", "3V_ograms16\\fly_me.pal", "3V_ograms16\\going_fr.pal",
    "3V_ograms16\\let_batt.pal", "3V_ograms16\\let_ther.pal", "3V_ograms16\\pour_the.pal", "3V_ograms16\\snacks.pal",
    "3V_ograms16\\stradiva.pal", "3V_ograms16\\symphony.pal", "3V_ograms16\\time_for.pal", "3S_ograms\\cocktail.gif",
    "3S_ograms\\country.gif", "3S_ograms\\pour_the.gif", "3S_ograms\\skeletal.gif", "3S_ograms\\stradiva.gif",
    "3S_ograms\\symphony.gif", "3S_ograms\\time_for.gif", "3V_ggrams16\\a_cats_d.pal", "3G_ggrams\\a_cats_d.gif",
    "3V_ggrams16\\cocktail.pal", "3G_ggrams\\cocktail.gif", "3V_ggrams16\\digital.pal", "3G_ggrams\\digital.gif",
    "3V_ggrams16\\drive.pal", "3G_ggrams\\drive.gif", "3V_ggrams16\\egyptian.pal", "3V_ggrams16\\fighter.pal",
    "3G_ggrams\\fighter.gif", "3V_ggrams16\\first_st.pal", "3G_ggrams\\first_st.gif", "3V_ggrams16\\let_batt.pal",
    "3G_ggrams\\let_batt.gif", "3V_ggrams16\\pour_the.pal", "3G_ggrams\\pour_the.gif", "3V_ggrams16\\stradiva.pal",
    "3G_ggrams\\stradiva.gif", "3V_ggrams16\\time_for.pal", "3G_ggrams\\time_for.gif", "3W_cyo\\menu_5.dat",
    // Disc 4
    "4W_cyo\\cyob03.btm", "4Q_cyo\\menu_2v.dat", "4Q_cyo\\menu_4v.dat", "4G_ggrams\\skeletal.gif",
    "4V_ggrams16\\pretty.pal", "4S_ograms\\a_cats_d.gif", "4S_ograms\\digital.gif", "4S_ograms\\drive.gif",
    "4S_ograms\\egyptian.gif", "4S_ograms\\fighter.gif", "4S_ograms\\first_st.gif", "4S_ograms\\fly_me.gif",
    "4S_ograms\\going_fr.gif", "4S_ograms\\let_batt.gif", "4S_ograms\\snacks.gif",
    // Disc 5
    // The main menu's song: the classic list had none, so the music strip failed after a floppy
    // installation although the help sends the user to it.
    "5C_cyo\\pack_2.dat", "5C_anims\\sbicar.~ni", "5G_ggrams\\pretty.gif", "5C_music\\space1.sng",
    // Second pictures for the five stereograms the classic list gave none, so the eyes work on
    // every gallery entry after a floppy installation too.
    "5V_ggrams16\\country.pal", "5G_ggrams\\country.gif", "5V_ggrams16\\fly_me.pal", "5G_ggrams\\fly_me.gif",
    "5V_ggrams16\\going_fr.pal", "5G_ggrams\\going_fr.gif", "5V_ggrams16\\snacks.pal", "5G_ggrams\\snacks.gif",
    "5V_ggrams16\\symphony.pal", "5G_ggrams\\symphony.gif",
    // Disc 6
    "6C_anims\\animindx.txt", "6C_anims\\plane.~ni", "6W_cyo\\cyob01.btm", "6W_cyo\\cyob01m.btm",
    "6Q_cyo\\cyob01v.btm", "6Q_cyo\\cyob01v.bmp", "6W_cyo\\cyob02.btm", "6W_cyo\\cyob07.btm", "6W_cyo\\cyob07m.btm",
    "6Q_cyo\\cyob07v.btm", "6W_cyo\\cyob10.btm", "6W_cyo\\cyob12m.btm", "6W_cyo\\menu_2.dat", "6C_cyo\\pack_0.dat",
    "6C_cyo\\pack_1.dat", "6G_ggrams\\egyptian.gif", "6V_ggrams16\\let_ther.pal", "6G_ggrams\\let_ther.gif",
    "6S_ograms\\let_ther.gif",
};

// Works on a copy, so the manifest's own string is never changed. Only one character is replaced,
// so the length stays the same, and a name such as "anims\plane.~ni" comes out as it went in.
void packed_name(const char* path, char* out, unsigned long size) {
    // With no room even for a terminator, out is left untouched; size - 1 would otherwise wrap to
    // a huge count.
    if (!size) return;
    // strncpy fills the unused rest with zeros, so size must not exceed the real buffer, however
    // short the path is.
    std::strncpy(out, path, size - 1);
    // strncpy adds no terminator when the path fills the space, and the searches below need one. A
    // path that is too long is cut, perhaps before its dot, and then nothing is replaced.
    out[size - 1] = '\0';
    char* dot = std::strrchr(out, '.');
    char* slash = std::strrchr(out, '\\');
    // The dot must come after the last backslash, so a dot in a folder's name isn't taken for an
    // extension: "a.b\file" stays as it is. A name that ends in its dot has no character to
    // replace, and writing there would overwrite the terminator.
    if (dot && (!slash || dot > slash) && dot[1]) dot[1] = '~';
}
