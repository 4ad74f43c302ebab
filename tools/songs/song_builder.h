// Composing song files: chunks, and an event stream from a grid of rows, for the kit and tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One channel's cell in a row. An empty cell brings no event.
struct SongCell {
    int note = 0;        // 1..36, 0 = none
    int instrument = 0;  // 1..127, 0 = none
    int effect = -1;     // 0..19, -1 = none
    int param = 0;
    bool empty() const { return note == 0 && instrument == 0 && effect < 0; }
};

struct SongGrid {
    int channels = 0;
    std::vector<std::vector<SongCell>> rows;  // rows[r][c]
    int loop_row = 0;  // where playback goes on after the last row
};

// The event stream of a grid: runs of empty cells become wait bytes; no wait runs into the loop
// row or the last row, so every channel reads afresh where the song loops. The stream offset of
// the loop row goes to *loop_position.
std::vector<uint8_t> song_stream(const SongGrid& grid, uint32_t* loop_position);

std::vector<uint8_t> song_chunk(int channels, uint32_t loop_position, uint32_t end_position,
                                const std::vector<uint8_t>& stream);
std::vector<uint8_t> song_chunk(const SongGrid& grid);  // the grid's stream, looping as it says
std::vector<uint8_t> sample_chunk(int number, const std::vector<int8_t>& data, uint32_t loop_start,
                                  uint32_t loop_length, int volume, int finetune);
std::vector<uint8_t> raw_chunk(const std::string& tag, const std::vector<uint8_t>& body);
void append_u32(std::vector<uint8_t>& out, uint32_t v);
