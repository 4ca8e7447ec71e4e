// Camera-size test photos for convert-peers.sh: count JPEGs, alternately 12 and 24
// megapixels, landscape and portrait, with detail and sensor-like noise all over so
// their files are as large and as costly to decode as a camera's. Made on all cores.
//   MakeCameraPhotos <folder> <count>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QtConcurrent/QtConcurrentMap>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

QImage photo(int width, int height, unsigned seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    std::minstd_rand noise(seed);
    const double fx = 6.2831853 / width, fy = 6.2831853 / height;
    const double phase = seed * 0.7;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Smooth colour fields, fine stripes in places and noise everywhere.
            const double a = std::sin(x * fx * 3 + phase) * std::cos(y * fy * 2 - phase);
            const double b = std::sin((x + y) * fx * 40) * (x > width / 3 && x < 2 * width / 3 ? 40 : 6);
            const int n = int(noise() % 25) - 12;
            auto clamp = [](double v) { return int(std::clamp(v, 0.0, 255.0)); };
            line[x] = qRgb(clamp(128 + 90 * a + b + n), clamp(110 + 70 * std::cos(y * fy * 5 + phase) + n),
                           clamp(100 + 80 * std::sin(x * fx * 2) - b / 2 + n));
        }
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: %s <folder> <count>\n", argv[0]);
        return 2;
    }
    const QDir folder(args[1]);
    QDir().mkpath(folder.path());
    QList<int> numbers;
    for (int i = 0; i < args[2].toInt(); ++i)
        numbers.append(i);
    QtConcurrent::blockingMap(numbers, [&](int i) {
        // 12 Mpx is 4000 x 3000, 24 Mpx 6000 x 4000; every other pair is portrait.
        const bool large = i % 2 == 1;
        const bool portrait = (i / 2) % 2 == 1;
        QSize size = large ? QSize(6000, 4000) : QSize(4000, 3000);
        if (portrait)
            size.transpose();
        QImageWriter writer(folder.filePath(QStringLiteral("photo-%1.jpg").arg(i, 3, 10, QLatin1Char('0'))), "jpeg");
        writer.setQuality(92);
        writer.write(photo(size.width(), size.height(), unsigned(i + 1)));
    });
    return 0;
}
