// Writes the report's page template, a placeable Windows Metafile: a page frame
// with a title band and a logo area. The report draws it at its natural size
// with its top-left corner 5 mm from the left and 10 mm from the top of the
// printable area, so the frame encloses every row and the switch block.
//
// Usage: tarnix2-report-template <output.wmf>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Logical units: hundredths of a millimetre (2540 to the inch).
constexpr int16_t UnitsPerInch = 2540;
constexpr int16_t Width = 19500;  // 195 mm
constexpr int16_t Height = 27000; // 270 mm
constexpr int16_t BandHeight = 2200;
constexpr int16_t LogoLeft = 15000;

// Record functions of the metafile format.
enum Function : uint16_t {
    SetBkMode = 0x0102,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    SetTextColor = 0x0209,
    SetTextAlign = 0x012E,
    SelectObject = 0x012D,
    DeleteObject = 0x01F0,
    CreatePenIndirect = 0x02FA,
    CreateBrushIndirect = 0x02FC,
    CreateFontIndirect = 0x02FB,
    Rectangle = 0x041B,
    Polygon = 0x0324,
    MoveTo = 0x0214,
    LineTo = 0x0213,
    TextOut = 0x0521,
    EndOfFile = 0x0000,
};

constexpr uint16_t Transparent = 1;
constexpr uint16_t PenSolid = 0;
constexpr uint16_t BrushSolid = 0;
constexpr uint16_t BrushHollow = 1;
constexpr uint16_t AlignBaselineCentre = 24 | 6;

uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return r | (g << 8) | (b << 16);
}

class Metafile {
public:
    void Record(Function function, std::vector<uint16_t> params)
    {
        const uint32_t size = 3 + static_cast<uint32_t>(params.size());
        Put32(m_records, size);
        m_records.push_back(function);
        m_records.insert(m_records.end(), params.begin(), params.end());
        if (size > m_maxRecord)
            m_maxRecord = size;
    }

    // Objects take the lowest free slot of the object table.
    uint16_t Create(Function function, std::vector<uint16_t> params)
    {
        Record(function, std::move(params));
        uint16_t slot = 0;
        while (slot < m_slots.size() && m_slots[slot])
            ++slot;
        if (slot == m_slots.size())
            m_slots.push_back(false);
        m_slots[slot] = true;
        return slot;
    }

    void Delete(uint16_t slot)
    {
        Record(DeleteObject, {slot});
        m_slots[slot] = false;
    }

    bool Write(const std::string& path)
    {
        Record(EndOfFile, {});
        std::vector<uint16_t> words;
        // Placeable header: key, handle, bounding box, units per inch, reserved, checksum.
        Put32(words, 0x9AC6CDD7u);
        words.push_back(0);
        for (int16_t v : {int16_t(0), int16_t(0), Width, Height})
            words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(UnitsPerInch));
        Put32(words, 0);
        uint16_t checksum = 0;
        for (uint16_t w : words)
            checksum ^= w;
        words.push_back(checksum);
        // Metafile header: type, header size, version, total size, objects, largest
        // record, unused.
        words.push_back(1);
        words.push_back(9);
        words.push_back(0x0300);
        Put32(words, 9 + static_cast<uint32_t>(m_records.size()));
        words.push_back(static_cast<uint16_t>(m_slots.size()));
        Put32(words, m_maxRecord);
        words.push_back(0);
        words.insert(words.end(), m_records.begin(), m_records.end());

        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        for (uint16_t w : words) {
            const char bytes[2] = {static_cast<char>(w & 0xFF), static_cast<char>(w >> 8)};
            out.write(bytes, 2);
        }
        out.close();
        return !out.fail();
    }

    static void Put32(std::vector<uint16_t>& words, uint32_t value)
    {
        words.push_back(static_cast<uint16_t>(value & 0xFFFF));
        words.push_back(static_cast<uint16_t>(value >> 16));
    }

private:
    std::vector<uint16_t> m_records;
    std::vector<bool> m_slots;
    uint32_t m_maxRecord = 3;
};

uint16_t Pen(Metafile& wmf, int16_t width, uint32_t colour)
{
    std::vector<uint16_t> p{PenSolid, static_cast<uint16_t>(width), 0};
    Metafile::Put32(p, colour);
    return wmf.Create(CreatePenIndirect, p);
}

uint16_t Brush(Metafile& wmf, uint16_t style, uint32_t colour)
{
    std::vector<uint16_t> p{style};
    Metafile::Put32(p, colour);
    p.push_back(0);
    return wmf.Create(CreateBrushIndirect, p);
}

uint16_t Font(Metafile& wmf, int16_t height, uint16_t weight, const std::string& face)
{
    std::vector<uint16_t> p{static_cast<uint16_t>(-height),
                            0,
                            0,
                            0,
                            weight,
                            0,
                            0,
                            0,
                            0}; // italic..pitch and family, two to a word
    std::string name = face;
    name.resize(32, '\0');
    for (size_t i = 0; i < name.size(); i += 2)
        p.push_back(static_cast<uint8_t>(name[i]) | (static_cast<uint8_t>(name[i + 1]) << 8));
    return wmf.Create(CreateFontIndirect, p);
}

void Rect(Metafile& wmf, int16_t left, int16_t top, int16_t right, int16_t bottom)
{
    wmf.Record(Rectangle, {static_cast<uint16_t>(bottom), static_cast<uint16_t>(right),
                           static_cast<uint16_t>(top), static_cast<uint16_t>(left)});
}

void Line(Metafile& wmf, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    wmf.Record(MoveTo, {static_cast<uint16_t>(y1), static_cast<uint16_t>(x1)});
    wmf.Record(LineTo, {static_cast<uint16_t>(y2), static_cast<uint16_t>(x2)});
}

void Text(Metafile& wmf, int16_t x, int16_t y, const std::string& text)
{
    std::vector<uint16_t> p{static_cast<uint16_t>(text.size())};
    std::string padded = text;
    if (padded.size() % 2)
        padded.push_back('\0');
    for (size_t i = 0; i < padded.size(); i += 2)
        p.push_back(static_cast<uint8_t>(padded[i]) | (static_cast<uint8_t>(padded[i + 1]) << 8));
    p.push_back(static_cast<uint16_t>(y));
    p.push_back(static_cast<uint16_t>(x));
    wmf.Record(TextOut, p);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output.wmf>\n", argv[0]);
        return 2;
    }
    Metafile wmf;
    wmf.Record(SetWindowOrg, {0, 0});
    wmf.Record(SetWindowExt, {static_cast<uint16_t>(Height), static_cast<uint16_t>(Width)});
    wmf.Record(SetBkMode, {Transparent});

    const uint32_t black = Rgb(0, 0, 0);
    const uint16_t thin = Pen(wmf, 20, black);
    const uint16_t band = Brush(wmf, BrushSolid, Rgb(0xE4, 0xE4, 0xE4));
    const uint16_t white = Brush(wmf, BrushSolid, Rgb(0xFF, 0xFF, 0xFF));
    const uint16_t dark = Brush(wmf, BrushSolid, black);

    // Title band on the left, logo area on the right.
    wmf.Record(SelectObject, {thin});
    wmf.Record(SelectObject, {band});
    Rect(wmf, 0, 0, LogoLeft, BandHeight);
    wmf.Record(SelectObject, {white});
    Rect(wmf, LogoLeft, 0, Width, BandHeight);

    // The logo: a chevron over the maker's name.
    wmf.Record(SelectObject, {dark});
    const int16_t cx = (LogoLeft + Width) / 2;
    const std::vector<int16_t> chevron{cx - 900, 300, cx - 500, 300, cx, 1000,
                                       cx + 500, 300, cx + 900, 300, cx, 1350};
    std::vector<uint16_t> points{static_cast<uint16_t>(chevron.size() / 2)};
    for (int16_t v : chevron)
        points.push_back(static_cast<uint16_t>(v));
    wmf.Record(Polygon, points);
    const uint16_t font = Font(wmf, 500, 700, "Arial");
    wmf.Record(SelectObject, {font});
    std::vector<uint16_t> colour;
    Metafile::Put32(colour, black);
    wmf.Record(SetTextColor, colour);
    wmf.Record(SetTextAlign, {AlignBaselineCentre});
    Text(wmf, cx, 1950, "VELTRA");

    // Page frame, drawn last so that it lies over the band's edges.
    const uint16_t frame = Pen(wmf, 50, black);
    const uint16_t hollow = Brush(wmf, BrushHollow, black);
    wmf.Record(SelectObject, {frame});
    wmf.Record(SelectObject, {hollow});
    Rect(wmf, 0, 0, Width, Height);
    // Footer rule under the switch block.
    Line(wmf, 0, Height - 800, Width, Height - 800);

    for (uint16_t object : {thin, band, white, dark, font, frame, hollow})
        wmf.Delete(object);

    if (!wmf.Write(argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
