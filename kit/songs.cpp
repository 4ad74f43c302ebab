// The title's songs: "music\space1.sng" for the main menu, "games.sng" for the outside games.
#include "kit/songs.h"

#include "kit/disc.h"

int make_songs() {
    bool space_ok = false, games_ok = false;
    const std::vector<uint8_t> space = space_song(&space_ok);
    const std::vector<uint8_t> games = games_song(&games_ok);
    return space_ok && games_ok && disc_write_bytes("music\\space1.sng", space) && disc_write_bytes("games.sng", games);
}
