// make_icon <output.ico>: draws Quellor's icon and writes it as a .ico file.
//
// The picture is a rounded square cut along its diagonal: a green half with a "+" and a red half
// with a "-", after the dialog's "++" and "--" buttons. It is drawn in integer arithmetic and
// quantised to palettes fixed below, so every run writes the same bytes and the committed
// res/Quellor.ico can be checked against a fresh build.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
};

// --- The picture ---------------------------------------------------------------------------------
// Laid out on a 16x16 grid that every size scales by a whole factor, so the bars of the signs fall
// on pixel boundaries and stay sharp even at 16x16.
constexpr int kGrid = 16;
constexpr int kCornerRadius = 4;
struct Box {
    int x0, y0, x1, y1;
};
constexpr Box kPlusBars[] = {{2, 4, 8, 6}, {4, 2, 6, 8}};
constexpr Box kMinusBar = {8, 10, 14, 12};

// Top and bottom of each half's gradient, and its rim. Picked so that each half keeps a single
// colour when mapped to the sixteen colours, instead of breaking into bands.
constexpr Rgb kPlusTop{60, 180, 60}, kPlusBottom{20, 130, 40}, kPlusRim{10, 60, 20};
constexpr Rgb kMinusTop{235, 70, 60}, kMinusBottom{200, 35, 30}, kMinusRim{110, 15, 15};
constexpr Rgb kSign{255, 255, 255};

// Each pixel is the mean of kSub x kSub samples. Coordinates are in half-sample units, so sample
// centres are odd integers and nothing below needs floating point.
constexpr int kSub = 8;

bool InRoundedBox(int x, int y, int x0, int y0, int x1, int y1, int r) {
    if (x < x0 || x > x1 || y < y0 || y > y1) return false;
    const int cx = x < x0 + r ? x0 + r : (x > x1 - r ? x1 - r : x);
    const int cy = y < y0 + r ? y0 + r : (y > y1 - r ? y1 - r : y);
    const long long dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= static_cast<long long>(r) * r;
}

Rgb Mix(Rgb a, Rgb b, int num, int den) {
    return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den,
            a.b + (b.b - a.b) * num / den};
}

struct Picture {
    int size = 0;
    std::vector<Rgb> colour;   // row 0 at the top
    std::vector<bool> opaque;  // the inverse of the AND mask
};

Picture Draw(int size) {
    const int cell = size / kGrid * 2 * kSub;  // one grid cell in half-sample units
    const int full = kGrid * cell;
    const int radius = kCornerRadius * cell;
    // One pixel of rim is lost at 48x48; two keep it the same weight as at the smaller sizes.
    const int rim = (size >= 48 ? 2 : 1) * 2 * kSub;
    const auto inBox = [cell](int x, int y, Box b) {
        return x >= b.x0 * cell && x < b.x1 * cell && y >= b.y0 * cell && y < b.y1 * cell;
    };

    Picture pic;
    pic.size = size;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            int inside = 0, r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSub; ++sy) {
                for (int sx = 0; sx < kSub; ++sx) {
                    const int x = (px * kSub + sx) * 2 + 1, y = (py * kSub + sy) * 2 + 1;
                    if (!InRoundedBox(x, y, 0, 0, full, full, radius)) continue;
                    const bool plusSide = x + y < full;
                    Rgb c;
                    if (!InRoundedBox(x, y, rim, rim, full - rim, full - rim, radius - rim)) {
                        c = plusSide ? kPlusRim : kMinusRim;
                    } else if (inBox(x, y, kPlusBars[0]) || inBox(x, y, kPlusBars[1]) ||
                               inBox(x, y, kMinusBar)) {
                        c = kSign;
                    } else {
                        c = plusSide ? Mix(kPlusTop, kPlusBottom, y, full)
                                     : Mix(kMinusTop, kMinusBottom, y, full);
                    }
                    ++inside;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            }
            // The mask has one bit, so a pixel is shown when most of it is covered; edge pixels
            // take the mean of their covered samples only, as the screen behind is unknown.
            const bool shown = inside * 2 >= kSub * kSub;
            pic.opaque.push_back(shown);
            pic.colour.push_back(shown ? Rgb{(r + inside / 2) / inside, (g + inside / 2) / inside,
                                             (b + inside / 2) / inside}
                                       : Rgb{0, 0, 0});
        }
    }
    return pic;
}

// --- Palettes ------------------------------------------------------------------------------------
// Both start with black, which transparent pixels use so that the XOR step leaves the screen alone.

// The sixteen colours of a 16-colour display, in their usual order.
std::vector<Rgb> Palette16() {
    return {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
}

// A 6x6x6 colour cube followed by 40 greys between its black and white.
std::vector<Rgb> Palette256() {
    std::vector<Rgb> p;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) p.push_back({r * 51, g * 51, b * 51});
    for (int i = 1; i <= 40; ++i) p.push_back({i * 255 / 41, i * 255 / 41, i * 255 / 41});
    return p;
}

// Nearest by squared distance; ties go to the lower index.
int Nearest(const std::vector<Rgb>& palette, Rgb c) {
    int best = 0;
    long best_d = -1;
    for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
        const long dr = c.r - palette[i].r, dg = c.g - palette[i].g, db = c.b - palette[i].b;
        const long d = dr * dr + dg * dg + db * db;
        if (best_d < 0 || d < best_d) best = i, best_d = d;
    }
    return best;
}

// --- The file ------------------------------------------------------------------------------------
void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

int RowBytes(int bits) { return (bits + 31) / 32 * 4; }

// The image as it sits in the file: header, colour table, colour rows and AND-mask rows, both
// bottom-up.
std::vector<std::uint8_t> Encode(const Picture& pic, int bpp) {
    const int n = pic.size;
    const std::vector<Rgb> palette =
        bpp == 4 ? Palette16() : (bpp == 8 ? Palette256() : std::vector<Rgb>{});
    const int colourRow = RowBytes(n * bpp), maskRow = RowBytes(n);

    std::vector<std::uint8_t> out;
    Put32(out, 40);
    Put32(out, n);
    Put32(out, 2 * n);  // the colour bitmap and the mask, stacked
    Put16(out, 1);
    Put16(out, bpp);
    Put32(out, 0);  // BI_RGB
    Put32(out, (colourRow + maskRow) * n);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (const Rgb& c : palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(colourRow, 0);
        for (int x = 0; x < n; ++x) {
            const Rgb c = pic.colour[y * n + x];
            if (bpp == 24) {
                row[x * 3] = c.b;
                row[x * 3 + 1] = c.g;
                row[x * 3 + 2] = c.r;
            } else if (bpp == 8) {
                row[x] = Nearest(palette, c);
            } else {
                row[x / 2] |= Nearest(palette, c) << (x % 2 ? 0 : 4);
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    for (int y = n - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(maskRow, 0);
        for (int x = 0; x < n; ++x)
            if (!pic.opaque[y * n + x]) row[x / 8] |= 0x80 >> (x % 8);
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct Image {
    int size, bpp;
    std::uint32_t bytes;  // what the layout above must come to
};
// Sixteen colours first, as older shells take the first image that fits the display.
constexpr Image kImages[] = {{48, 4, 1640},  {32, 4, 744},   {16, 4, 296},
                             {48, 8, 3752},  {32, 8, 2216},  {16, 8, 1384},
                             {48, 24, 7336}, {32, 24, 3240}, {16, 24, 872}};
constexpr int kCount = sizeof kImages / sizeof kImages[0];

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon <output.ico>\n");
        return 2;
    }

    std::vector<std::vector<std::uint8_t>> images;
    for (const Image& img : kImages) {
        images.push_back(Encode(Draw(img.size), img.bpp));
        if (images.back().size() != img.bytes) {
            std::fprintf(stderr, "make_icon: %dx%d at %d bits came to %zu bytes, not %u\n",
                         img.size, img.size, img.bpp, images.back().size(),
                         static_cast<unsigned>(img.bytes));
            return 1;
        }
    }

    std::vector<std::uint8_t> file;
    Put16(file, 0);
    Put16(file, 1);  // an icon, not a cursor
    Put16(file, kCount);
    std::uint32_t offset = 6 + 16 * kCount;
    for (const Image& img : kImages) {
        file.push_back(img.size);
        file.push_back(img.size);
        file.push_back(img.bpp == 4 ? 16 : 0);  // 0 means 256 colours or more
        file.push_back(0);
        Put16(file, 1);
        Put16(file, img.bpp);
        Put32(file, img.bytes);
        Put32(file, offset);
        offset += img.bytes;
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());

    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
