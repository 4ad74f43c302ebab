// Small decoders that turn ESC/P, PCL and ESC/P2 streams back into dots on paper.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Dots of one page; row 0 is the top of the paper, column 0 its left.
struct DotPage {
    double xdpi = 0, ydpi = 0;
    int width = 0, height = 0;
    std::vector<std::vector<uint8_t>> rows;  // a value per dot; 0 = no ink (see ink())
    int planes = 1;                          // PCL planes: with 3, the value is a colour index, 7 white
    int pages = 0;                           // form feeds seen
    std::string error;                       // empty when the stream decoded cleanly

    void put(int x, int y, uint8_t bits);    // ORs bits in, growing the page
    uint8_t at(int x, int y) const;
    bool ink(int x, int y) const;
    long ink_count() const;
    // Bounding box of the inked dots, inclusive; false when there is none.
    bool ink_box(int* x1, int* y1, int* x2, int* y2) const;
};

DotPage decode_escp(const std::vector<uint8_t>& bytes);
DotPage decode_pcl(const std::vector<uint8_t>& bytes);
DotPage decode_escp2(const std::vector<uint8_t>& bytes);
