/*
 * Rebuilds the printed dots from ESC/P, PCL and ESC/P2 streams so that tests can check the picture
 * rather than the bytes. Each decoder walks its stream with a Reader, keeps the print position in
 * local variables and stores dots through DotPage::put. The first fault puts a text in page.error
 * and ends the decoding, and the page built so far is still returned. Callers should therefore
 * look at error before trusting the dots.
 */
#include "printer_decoders.h"

#include <cstdlib>

void DotPage::put(int x, int y, uint8_t bits) {
    if (x < 0 || y < 0) return;
    if (y >= (int)rows.size()) rows.resize((size_t)y + 1);
    std::vector<uint8_t>& row = rows[(size_t)y];
    if (x >= (int)row.size()) row.resize((size_t)x + 1, planes == 3 ? 0 : 0);
    // Bits are added, not replaced, so several colour passes over one dot all remain visible in
    // its value.
    row[(size_t)x] |= bits;
    if (x + 1 > width) width = x + 1;
    if (y + 1 > height) height = y + 1;
}

uint8_t DotPage::at(int x, int y) const {
    // Rows have different lengths, so x is checked against its own row. Anything outside the
    // stored dots reads as bare paper, which is 7 with three planes and 0 otherwise.
    if (y < 0 || y >= (int)rows.size() || x < 0 || x >= (int)rows[(size_t)y].size()) return planes == 3 ? 7 : 0;
    return rows[(size_t)y][(size_t)x];
}

bool DotPage::ink(int x, int y) const { return planes == 3 ? at(x, y) != 7 : at(x, y) != 0; }

long DotPage::ink_count() const {
    long n = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) n += ink(x, y);
    return n;
}

// With no ink the corners are left at 1 << 30 and -1, so they mean something only when the result
// is true.
bool DotPage::ink_box(int* x1, int* y1, int* x2, int* y2) const {
    *x1 = *y1 = 1 << 30;
    *x2 = *y2 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (ink(x, y)) {
                if (x < *x1) *x1 = x;
                if (x > *x2) *x2 = x;
                if (y < *y1) *y1 = y;
                if (y > *y2) *y2 = y;
            }
    return *x2 >= 0;
}

namespace {

struct Reader {
    const std::vector<uint8_t>& b;
    size_t i = 0;
    bool more() const { return i < b.size(); }
    bool has(size_t n) const { return i + n <= b.size(); }
    // The end of the stream reads as -1, which no byte can equal, so a command cut off after ESC
    // ends in an error branch.
    int next() { return i < b.size() ? b[i++] : -1; }
};

}  // namespace

// Line spacing is counted in 1/72 inch and the page has 72 rows per inch, so one unit of spacing
// is one dot row. With a spacing of 8, successive 8-dot strips join without a gap.
DotPage decode_escp(const std::vector<uint8_t>& bytes) {
    DotPage page;
    page.ydpi = 72;
    Reader r{bytes};
    int x = 0, y = 0, spacing = 12;
    while (r.more() && page.error.empty()) {
        int c = r.next();
        if (c == 27) {
            int op = r.next();
            if (op == '@') {
                spacing = 12;
            } else if (op == 'A') {
                spacing = r.next();
            } else if (op == '*') {
                if (!r.has(3)) { page.error = "short bit image header"; break; }
                int m = r.next(), n = r.next();
                // The column count comes low byte first: 224 then 1 gives 224 + 256 = 480 columns.
                n += 256 * r.next();
                // A mode not listed here yields 0, which the next check reports as an error.
                double dpi = m == 0 ? 60 : m == 1 || m == 2 ? 120 : m == 3 ? 240 : m == 4 ? 80 : m == 6 ? 90 : 0;
                if (dpi == 0) { page.error = "unknown density " + std::to_string(m); break; }
                if (page.xdpi && page.xdpi != dpi) { page.error = "density changed within a page"; break; }
                page.xdpi = dpi;
                if (!r.has((size_t)n)) { page.error = "short bit image"; break; }
                for (int col = 0; col < n; ++col) {
                    int byte = r.next();
                    // The highest bit is the top dot: 0x80 lands on row y and 0x01 on row y + 7.
                    for (int k = 0; k < 8; ++k)
                        if (byte & (0x80 >> k)) page.put(x + col, y + k, 1);
                }
                x += n;
            } else {
                page.error = "unknown ESC " + std::to_string(op);
            }
        } else if (c == 10) {
            y += spacing;
        } else if (c == 13) {
            x = 0;
        } else if (c == 12) {
            // Only the position returns to the top. Dots of a following page would be added onto
            // the same DotPage, so pages tells how many were laid over each other.
            ++page.pages;
            y = 0;
        } else {
            page.error = "unexpected byte " + std::to_string(c);
        }
    }
    return page;
}

namespace {

// One PCL parameterised escape after ESC: group character, value, parameter; false at a fault.
bool read_pcl(Reader& r, std::string* command, long* value) {
    // For example, ESC *b12W gives the command "*bW" and the value 12. Without digits the value is
    // 0, and a decimal fraction is dropped by atol.
    int group = r.next(), kind = r.next();
    if (group < 0 || kind < 0) return false;
    std::string digits;
    int c;
    while ((c = r.next()) >= 0 && ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.')) digits += (char)c;
    // A stream that ends inside the escape leaves c at -1 and fails here too.
    if (c < '@' || c > '^') return false;  // only the terminated forms are sent
    *command = std::string() + (char)group + (char)kind + (char)c;
    *value = digits.empty() ? 0 : std::atol(digits.c_str());
    return true;
}

}  // namespace

DotPage decode_pcl(const std::vector<uint8_t>& bytes) {
    DotPage page;
    Reader r{bytes};
    int row = 0, plane = 0;
    bool raster = false;
    std::vector<std::vector<uint8_t>> planes;
    // Joins the collected planes into one row of dots, plane k supplying bit k of the value. With
    // three planes, a dot set in all of them becomes 7, white, and a dot set in none becomes 0. A
    // plane shorter than the longest counts as zeros beyond its end.
    auto flush_row = [&]() {
        size_t width = 0;
        for (auto& p : planes) width = std::max(width, p.size() * 8);
        for (size_t x = 0; x < width; ++x) {
            uint8_t v = 0;
            for (size_t k = 0; k < planes.size(); ++k) {
                const auto& p = planes[k];
                if (x / 8 < p.size() && (p[x / 8] & (0x80 >> (x % 8)))) v |= uint8_t(1 << k);
            }
            // With one plane a 0 is bare paper and need not be stored, but with three planes 0 is
            // an inked colour and must be.
            if (page.planes == 3 || v) page.put((int)x, row, v);
        }
        // An empty row still gets one blank dot, so that the page height includes it.
        if (width == 0) page.put(0, row, page.planes == 3 ? 7 : 0);
        planes.clear();
        plane = 0;
        ++row;
    };
    while (r.more() && page.error.empty()) {
        int c = r.next();
        if (c == 12) {
            ++page.pages;
            continue;
        }
        if (c != 27) { page.error = "unexpected byte " + std::to_string(c); break; }
        // ESC E has no group, value and parameter, so it is taken here before read_pcl would
        // misread it.
        if (r.more() && r.b[r.i] == 'E') {
            r.next();
            continue;
        }
        std::string cmd;
        long v = 0;
        if (!read_pcl(r, &cmd, &v)) { page.error = "bad escape"; break; }
        // Cursor positions and *rS are accepted without effect, so column 0 is the left edge of
        // the raster, not of the paper.
        if (cmd == "*tR") {
            page.xdpi = page.ydpi = (double)v;
        } else if (cmd == "*pX" || cmd == "*pY") {
        } else if (cmd == "*rA") {
            raster = true;
            row = 0;
        } else if (cmd == "*rS") {
        } else if (cmd == "*rU") {
            page.planes = (int)v;
        } else if (cmd == "*bM") {
            if (v != 0) page.error = "compression";
        } else if (cmd == "*bY") {
            // Skipped rows store nothing; they count towards the height only once a later row is
            // put below them.
            row += (int)v;
        } else if (cmd == "*bV" || cmd == "*bW") {
            if (!raster) { page.error = "raster data outside raster graphics"; break; }
            if (!r.has((size_t)v)) { page.error = "short raster data"; break; }
            // *bV adds a plane and *bW adds the last one and completes the row. Three planes thus
            // arrive as V, V, W, and a single plane as W alone.
            planes.emplace_back(r.b.begin() + (long)r.i, r.b.begin() + (long)r.i + v);
            r.i += (size_t)v;
            ++plane;
            if (cmd == "*bW") {
                if (plane != page.planes) { page.error = "plane count"; break; }
                flush_row();
            }
        } else if (cmd == "*rB") {
            raster = false;
        } else {
            page.error = "unknown PCL " + cmd;
        }
    }
    return page;
}

DotPage decode_escp2(const std::vector<uint8_t>& bytes) {
    DotPage page;
    Reader r{bytes};
    int unit = 0, vertical = 0, x = 0, colour = 0;
    bool graphics = false;
    while (r.more() && page.error.empty()) {
        int c = r.next();
        if (c == 13) { x = 0; continue; }
        if (c == 12) { ++page.pages; continue; }
        if (c != 27) { page.error = "unexpected byte " + std::to_string(c); break; }
        int op = r.next();
        if (op == '@') {
            graphics = false;
        } else if (op == 'O') {
        } else if (op == 'U') {
            r.next();
        } else if (op == 'r') {
            colour = r.next();
        } else if (op == '(') {
            int kind = r.next();
            int n = r.next();
            n += 256 * r.next();
            if (!r.has((size_t)n)) { page.error = "short ESC ( command"; break; }
            const uint8_t* p = &r.b[r.i];
            if (kind == 'G') graphics = p[0] == 1;
            // The unit is kept as steps per inch: a parameter of 10, in 1/3600 inch, gives 360.
            if (kind == 'U') unit = 3600 / p[0];
            if (kind == 'V') vertical = p[0] + 256 * p[1];
            // Skipping by the announced length also passes over kinds that are not handled here.
            r.i += (size_t)n;
        } else if (op == '$') {
            int h = r.next();
            h += 256 * r.next();
            x = h;  // in dots of the current size at position 0 only
            if (h != 0) page.error = "horizontal position other than 0";
        } else if (op == '.') {
            if (!graphics || !unit) { page.error = "raster before graphics mode and unit"; break; }
            if (!r.has(6)) { page.error = "short raster header"; break; }
            int compression = r.next(), v = r.next(), h = r.next(), m = r.next();
            int n = r.next();
            n += 256 * r.next();
            if (compression != 0 || m != 1) { page.error = "unexpected raster form"; break; }
            // h and v are dot distances in 1/3600 inch, so 10 means 360 dpi and 20 means 180 dpi.
            page.xdpi = 3600.0 / h;
            page.ydpi = 3600.0 / v;
            // n counts dots, so the byte count is rounded up: 9 dots take 2 bytes.
            const size_t bytes_n = (size_t)(n + 7) / 8;
            if (!r.has(bytes_n)) { page.error = "short raster data"; break; }
            // Converts the vertical position from units to 1/3600 inch, then to rows. At 360 units
            // per inch, position 40 with v = 20 is 40 * 10 / 20 = row 20.
            const int row = vertical * (3600 / unit) / v;
            for (int i = 0; i < n; ++i)
                if (r.b[r.i + (size_t)i / 8] & (0x80 >> (i % 8))) page.put(x + i, row, uint8_t(1 << colour));
            r.i += bytes_n;
            // The position stays behind the raster, so another colour over the same dots needs a
            // carriage return first.
            x += n;
        } else {
            page.error = "unknown ESC " + std::to_string(op);
        }
    }
    return page;
}
