// Composing song files: chunks, and an event stream from a grid of rows, for the kit and tests.
#include "tools/songs/song_builder.h"

#include <algorithm>

// Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void append_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> raw_chunk(const std::string& tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out(tag.begin(), tag.end());
    // Short tags are padded with spaces and longer ones cut, so the size field starts at byte 4.
    out.resize(4, ' ');
    // The size counts the tag and the size field too: a 12-byte body gives 20.
    append_u32(out, uint32_t(8 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> song_chunk(int channels, uint32_t loop_position, uint32_t end_position,
                                const std::vector<uint8_t>& stream) {
    std::vector<uint8_t> body;
    append_u32(body, uint32_t(channels));
    append_u32(body, loop_position);
    append_u32(body, end_position);
    body.insert(body.end(), stream.begin(), stream.end());
    return raw_chunk("SONG", body);
}

std::vector<uint8_t> song_chunk(const SongGrid& grid) {
    // Stays 0 when the grid has no row numbered loop_row, so such a song loops to its start.
    uint32_t loop = 0;
    std::vector<uint8_t> stream = song_stream(grid, &loop);
    return song_chunk(grid.channels, loop, uint32_t(stream.size()), stream);
}

std::vector<uint8_t> sample_chunk(int number, const std::vector<int8_t>& data, uint32_t loop_start,
                                  uint32_t loop_length, int volume, int finetune) {
    std::vector<uint8_t> body;
    append_u32(body, uint32_t(number));
    append_u32(body, uint32_t(data.size()));
    append_u32(body, loop_start);
    append_u32(body, loop_length);
    body.push_back(uint8_t(volume));
    // A negative finetune is kept as its low byte: -1 is stored as 255.
    body.push_back(uint8_t(finetune));
    body.push_back(0);
    body.push_back(0);
    for (int8_t v : data) body.push_back(uint8_t(v));
    return raw_chunk("SMPL", body);
}

std::vector<uint8_t> song_stream(const SongGrid& grid, uint32_t* loop_position) {
    std::vector<uint8_t> out;
    const int rows = int(grid.rows.size());
    // For each channel, the rows still covered by its last wait byte; while this is above 0, the
    // channel writes nothing.
    std::vector<int> waiting(size_t(std::max(grid.channels, 0)), 0);
    const auto cell = [&](int r, int c) -> SongCell {
        // Rows may be shorter than the channel count; the cells they lack read as empty.
        return c < int(grid.rows[size_t(r)].size()) ? grid.rows[size_t(r)][size_t(c)] : SongCell();
    };
    for (int r = 0; r < rows; ++r) {
        // Taken before the row's first byte is written, so the offset points at channel 0's event.
        if (r == grid.loop_row && loop_position) *loop_position = uint32_t(out.size());
        for (int c = 0; c < grid.channels; ++c) {
            if (waiting[size_t(c)] > 0) {
                --waiting[size_t(c)];
                continue;
            }
            const SongCell e = cell(r, c);
            if (!e.empty()) {
                out.push_back(uint8_t(e.note & 127));
                if (e.effect < 0) {
                    // The top bit of the second byte says that no effect follows, making the event
                    // two bytes instead of four.
                    out.push_back(uint8_t(0x80 | (e.instrument & 127)));
                } else {
                    out.push_back(uint8_t(e.instrument & 127));
                    out.push_back(uint8_t(e.effect));
                    out.push_back(uint8_t(e.param));
                }
                continue;
            }
            // Empty rows ahead, stopping before the loop row and the last row.
            int more = 0;
            // With 8 empty rows and loop_row 4, one channel gives 0x83 at row 0 (covering rows 1
            // to 3), 0x82 at row 4 (rows 5 and 6) and 0x80 at row 7. The limit of 127 keeps the
            // count within the seven bits below the flag.
            while (more < 127 && r + more + 1 < rows - 1 && r + more + 1 != grid.loop_row &&
                   cell(r + more + 1, c).empty())
                ++more;
            out.push_back(uint8_t(0x80 | more));
            waiting[size_t(c)] = more;
        }
    }
    return out;
}
