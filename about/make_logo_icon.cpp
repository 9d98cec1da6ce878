// Draws the Mirvak logo and writes it as the program's icon file and as PNG files for
// the desktop's icon theme.
//
//   mirvak_make_logo_icon ICO_FILE PNG_ROOT
//
// ICO_FILE gets a 24-bit image of each size the build lists (MIRVAK_ICON_SIZES: 16, 32, 48,
// 64 and 72 pixels), each with its 1-bit transparency mask; PNG_ROOT/<N>x<N>/apps/mirvak.png
// gets the same images and the larger ones for the desktop (MIRVAK_THEME_ONLY_SIZES: 128 and
// 256 pixels), and PNG_ROOT/scalable/apps/mirvak.svg the same shapes at the 72-pixel design's
// size, for any other. The picture: a white sheet of paper with its upper left corner folded
// over, grey-blue lines of text and a grey-blue box at the upper right. Change drawLogo()
// and rebuild to change it.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The build's lists of icon sizes (the top CMakeLists.txt).
const int kSizes[] = {MIRVAK_ICON_SIZES};
// Sizes for the desktop's icon theme only (overviews and software centres show them).
const int kThemeOnlySizes[] = {MIRVAK_THEME_ONLY_SIZES};
// The file the program has always shipped: five images of 16, 32, 48, 64 and 72 pixels come
// to this many bytes, and a different count means the layout below went wrong (or the list
// of sizes changed: then this changes with it).
const qsizetype kIcoBytes = 40830;

const QColor kPaper(255, 255, 255);
const QColor kEdge(64, 80, 112);
const QColor kFold(208, 216, 230);
const QColor kGreyBlue(112, 132, 166);

// A length of the 72-pixel design at size n, to the nearest pixel.
int at(int n, int design72) { return (design72 * n + 36) / 72; }

// Where the picture's shapes go: a raster image or the SVG file.
class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void polygon(const QPolygon &points, const QColor &colour) = 0;
    virtual void rect(const QRect &area, const QColor &colour) = 0;
};

// The picture's shapes at n × n pixels.
void drawShapes(int n, Canvas &canvas)
{
    const int left = at(n, 10), right = at(n, 62) - 1;
    const int top = at(n, 3), bottom = at(n, 69) - 1;
    const int fold = at(n, 18);
    const int edge = std::max(1, n / 32);

    // The sheet with its corner cut off, then the edge drawn inside it.
    canvas.polygon({QPoint(left + fold, top), QPoint(right, top), QPoint(right, bottom), QPoint(left, bottom),
                    QPoint(left, top + fold)},
                   kEdge);
    canvas.polygon({QPoint(left + fold + edge / 2, top + edge), QPoint(right - edge, top + edge),
                    QPoint(right - edge, bottom - edge), QPoint(left + edge, bottom - edge),
                    QPoint(left + edge, top + fold + edge / 2)},
                   kPaper);

    // The folded-over corner: a triangle lying on the sheet.
    canvas.polygon({QPoint(left, top + fold), QPoint(left + fold, top), QPoint(left + fold, top + fold)}, kEdge);
    if (fold > 2 * edge + 1) {
        canvas.polygon({QPoint(left + edge + 1, top + fold - edge), QPoint(left + fold - edge, top + edge + 1),
                        QPoint(left + fold - edge, top + fold - edge)},
                       kFold);
    }

    // The box at the upper right.
    const int margin = at(n, 7);
    const int box = at(n, 16);
    canvas.rect(QRect(right - margin - box + 1, top + margin, box, box), kGreyBlue);

    // Lines of text: a short one beside the box, full ones below it.
    const int thick = n >= 48 ? std::max(2, n / 36) : 1;
    const int textLeft = left + margin;
    const int textRight = right - margin;
    const int pitch = std::max(at(n, 8), thick + 1);
    const int shortRight = right - margin - box - std::max(at(n, 4), 1);
    const int shortTop = top + margin + box - thick;
    if (shortTop > top + fold + edge && shortRight - textLeft > 1)
        canvas.rect(QRect(textLeft, shortTop, shortRight - textLeft + 1, thick), kGreyBlue);
    int y = std::max(top + fold + std::max(at(n, 3), 1), top + margin + box + pitch - thick);
    for (int line = 0; y + thick <= bottom - margin + 1; ++line, y += pitch) {
        // Every third line ends early, as paragraphs do.
        const int end = line % 3 == 2 ? textLeft + (textRight - textLeft) * 3 / 5 : textRight;
        canvas.rect(QRect(textLeft, y, end - textLeft + 1, thick), kGreyBlue);
    }
}

class PainterCanvas : public Canvas {
public:
    explicit PainterCanvas(QImage *image) : m_painter(image)
    {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setPen(Qt::NoPen);
    }
    void polygon(const QPolygon &points, const QColor &colour) override
    {
        m_painter.setBrush(colour);
        m_painter.drawPolygon(points);
    }
    void rect(const QRect &area, const QColor &colour) override { m_painter.fillRect(area, colour); }

private:
    QPainter m_painter;
};

// The shapes as SVG elements, in the pixel coordinates the painter gets: it fills the pixels
// whose centres lie inside a polygon, as a renderer of the SVG does at the same size.
class SvgCanvas : public Canvas {
public:
    explicit SvgCanvas(int n) : m_n(n) {}
    void polygon(const QPolygon &points, const QColor &colour) override
    {
        QByteArray list;
        for (const QPoint &point : points)
            list += (list.isEmpty() ? "" : " ") + QByteArray::number(point.x()) + ',' + QByteArray::number(point.y());
        m_body += "  <polygon points=\"" + list + "\" fill=\"" + colour.name().toLatin1() + "\"/>\n";
    }
    void rect(const QRect &area, const QColor &colour) override
    {
        m_body += "  <rect x=\"" + QByteArray::number(area.x()) + "\" y=\"" + QByteArray::number(area.y())
                  + "\" width=\"" + QByteArray::number(area.width()) + "\" height=\""
                  + QByteArray::number(area.height()) + "\" fill=\"" + colour.name().toLatin1() + "\"/>\n";
    }
    QByteArray text() const
    {
        const QByteArray n = QByteArray::number(m_n);
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + n
               + "\" height=\"" + n + "\" viewBox=\"0 0 " + n + ' ' + n + "\" shape-rendering=\"crispEdges\">\n"
               + m_body + "</svg>\n";
    }

private:
    int m_n;
    QByteArray m_body;
};

// The picture at n × n pixels on a transparent ground. Drawn without antialiasing: the
// icon format keeps one bit of transparency, and hard edges stay sharp at 16 pixels.
QImage drawLogo(int n)
{
    QImage image(n, n, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        PainterCanvas canvas(&image);
        drawShapes(n, canvas);
    }

    // One bit of transparency: what the sheet covers is opaque, the rest fully clear.
    for (int row = 0; row < n; ++row) {
        auto *pixel = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int x = 0; x < n; ++x)
            pixel[x] = qAlpha(pixel[x]) >= 128 ? (pixel[x] | 0xff000000u) : 0u;
    }
    return image;
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void put32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// One icon image: a BITMAPINFOHEADER of twice the height, the colour rows bottom up as
// BGR, then the mask rows bottom up (a set bit is a transparent pixel), every row padded
// to four bytes.
QByteArray iconImage(const QImage &image)
{
    const int n = image.width();
    const int colourRow = (n * 3 + 3) / 4 * 4;
    const int maskRow = (n + 31) / 32 * 4;
    QByteArray out;
    put32(out, 40);
    put32(out, quint32(n));
    put32(out, quint32(2 * n));
    put16(out, 1);
    put16(out, 24);
    put32(out, 0); // no compression
    put32(out, quint32((colourRow + maskRow) * n));
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    put32(out, 0);
    for (int row = n - 1; row >= 0; --row) {
        const auto *pixel = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        QByteArray bytes(colourRow, '\0');
        for (int x = 0; x < n; ++x) {
            bytes[3 * x] = char(qBlue(pixel[x]));
            bytes[3 * x + 1] = char(qGreen(pixel[x]));
            bytes[3 * x + 2] = char(qRed(pixel[x]));
        }
        out.append(bytes);
    }
    for (int row = n - 1; row >= 0; --row) {
        const auto *pixel = reinterpret_cast<const QRgb *>(image.constScanLine(row));
        QByteArray bits(maskRow, '\0');
        for (int x = 0; x < n; ++x) {
            if (qAlpha(pixel[x]) == 0)
                bits[x / 8] = char(bits[x / 8] | (0x80 >> (x % 8)));
        }
        out.append(bits);
    }
    return out;
}

QByteArray icoFile(const std::vector<QImage> &images)
{
    QByteArray out;
    put16(out, 0);
    put16(out, 1); // icon
    put16(out, quint16(images.size()));
    std::vector<QByteArray> bodies;
    for (const QImage &image : images)
        bodies.push_back(iconImage(image));
    quint32 offset = quint32(6 + 16 * images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        out.append(char(images[i].width() & 0xff)); // 256 would be written as 0
        out.append(char(images[i].height() & 0xff));
        out.append(char(0)); // no palette
        out.append(char(0));
        put16(out, 1);  // planes
        put16(out, 24); // bits per pixel
        put32(out, quint32(bodies[i].size()));
        put32(out, offset);
        offset += quint32(bodies[i].size());
    }
    for (const QByteArray &body : bodies)
        out.append(body);
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ICO_FILE PNG_ROOT\n", argv[0]);
        return 2;
    }
    const QString icoPath = QFile::decodeName(argv[1]);
    const QString pngRoot = QFile::decodeName(argv[2]);

    std::vector<QImage> images;
    for (int n : kSizes)
        images.push_back(drawLogo(n));

    const QByteArray ico = icoFile(images);
    if (ico.size() != kIcoBytes) {
        std::fprintf(stderr, "icon has %lld bytes, expected %lld\n", qlonglong(ico.size()), qlonglong(kIcoBytes));
        return 1;
    }
    if (!writeFile(icoPath, ico)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    for (int n : kThemeOnlySizes)
        images.push_back(drawLogo(n));
    for (const QImage &image : images) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(pngRoot).arg(image.width());
        const QString path = folder + QStringLiteral("/mirvak.png");
        if (!QDir().mkpath(folder) || !image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    SvgCanvas svg(72);
    drawShapes(72, svg);
    const QString scalable = pngRoot + QStringLiteral("/scalable/apps");
    if (!QDir().mkpath(scalable) || !writeFile(scalable + QStringLiteral("/mirvak.svg"), svg.text())) {
        std::fprintf(stderr, "cannot write %s/mirvak.svg\n", qPrintable(scalable));
        return 1;
    }
    return 0;
}
