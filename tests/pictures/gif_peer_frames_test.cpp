// Multi-frame peer files decode to every frame, each one's indices as giflib's DGifSlurp gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictures/gif_reader.h"
#include "platform/dos.h"

#ifdef VTP_HAVE_GIFLIB
#include <gif_lib.h>

namespace {

// Decodes each listed GIF twice, with giflib's DGifSlurp and with read_gif, and compares frame
// counts, sizes and raw colour indices. start_frame appends a Frame to the global list when an
// image begins, and keep_row fills the newest one, so an image must be announced before its rows
// arrive.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> indices;
};
std::vector<Frame> g_frames;

int start_frame(GifDescriptor* d) {
    Frame f;
    f.width = d->width;
    f.height = d->height;
    // Zeroed first, so a row that is never delivered stays 0 and differs from giflib's unless that
    // row is all zeros there too.
    f.indices.assign(size_t(f.width) * size_t(f.height), 0);
    g_frames.push_back(f);
    return 0;
}

int keep_row(GifDescriptor*, const uint8_t* pixels, int row) {
    Frame& f = g_frames.back();
    // row is the place in the picture, not the order of delivery, so interlaced rows land
    // correctly: at width 10, row 3 fills indices 30 to 39.
    if (row >= 0 && row < f.height) std::copy(pixels, pixels + f.width, f.indices.begin() + long(row) * f.width);
    return 0;
}

TEST(GifPeerFrames, EveryFrameAsGiflibReadsIt) {
    struct Case {
        const char* name;
        size_t frames;
    } cases[] = {
        {"gifplayer-muybridge.gif", 380},  // its 60th frame has all its rows but no end code
        {"muybridge.gif", 15},
        {"animated-red-blue.gif", 4},
        {"hippopotamus.masked-with-muybridge.gif", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string(VTP_PEER_GIFS) + "/" + c.name;
        int error = 0;
        GifFileType* g = DGifOpenFileName(path.c_str(), &error);
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(DGifSlurp(g), GIF_OK);

        g_frames.clear();
        GifDescriptor* d = &g_gif_file;
        *d = GifDescriptor();
        d->before_image = start_frame;
        d->line_sink = keep_row;
        d->extension_handler = skip_gif_extension;
        DosFile* file = dos_open_host(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(read_gif(file, d), GIF_SUCCESS);
        dos_close(file);

        // A count of 0 in the table means no fixed number is asked for; giflib's own count is
        // still compared below.
        if (c.frames) {
            EXPECT_EQ(g_frames.size(), c.frames);
        }
        // Fatal on a mismatch, because the loop indexes g_frames by giflib's count.
        ASSERT_EQ(g_frames.size(), size_t(g->ImageCount));
        for (int i = 0; i < g->ImageCount; ++i) {
            const SavedImage& s = g->SavedImages[i];
            ASSERT_EQ(g_frames[size_t(i)].width, s.ImageDesc.Width) << i;
            ASSERT_EQ(g_frames[size_t(i)].height, s.ImageDesc.Height) << i;
            const std::vector<uint8_t> theirs(s.RasterBits, s.RasterBits + size_t(s.ImageDesc.Width) * s.ImageDesc.Height);
            EXPECT_TRUE(g_frames[size_t(i)].indices == theirs) << "frame " << i;
        }
        DGifCloseFile(g, &error);
    }
}

}  // namespace
#endif
