/*
 * Brings a render to logical size and plain RGB, then either saves it as the reference or measures
 * it against the stored one. Failures come back as text, checked in order: no readable reference,
 * another size, too many changed pixels.
 */
#include "RenderReference.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <algorithm>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace RenderReference {

namespace {

// A channel that moves further than this is a changed pixel, not antialiasing.
constexpr int kTolerance = 40;
// Per mille of the pixels that may change: a caret and a few hinted glyph edges.
constexpr qint64 kAllowedPerMille = 5;

// Dividing by the device pixel ratio makes renders of different densities comparable: 800x600 at
// ratio 2 becomes 400x300. The 32-bit format is what lets compare() read scan lines as QRgb.
QImage logical(const QImage &image)
{
    const QSize size = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    QImage scaled =
        size == image.size() ? image : image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(1.0);
    return scaled.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QString compare(const QImage &image, const QString &name)
{
    const QString path = QStringLiteral(KESTRANE_REFERENCE_DIR) + u'/' + name;
    const QImage seen = logical(image);
    if (qEnvironmentVariableIntValue("KESTRANE_UPDATE_REFERENCES") == 1) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        return seen.save(path) ? QString() : u"could not write "_s + path;
    }
    // A file that is absent or cannot be decoded gives a null image, which stays null through the
    // conversion and is caught below.
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    QString problem;
    if (reference.isNull()) {
        problem = u"no reference picture "_s + path + u" (KESTRANE_UPDATE_REFERENCES=1 writes it)"_s;
    } else if (reference.size() != seen.size()) {
        problem = u"%1 is %2x%3, the reference %4x%5"_s.arg(name)
                      .arg(seen.width())
                      .arg(seen.height())
                      .arg(reference.width())
                      .arg(reference.height());
    } else {
        qint64 changed = 0;
        for (int y = 0; y < seen.height(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(seen.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
            for (int x = 0; x < seen.width(); ++x) {
                // The channel that moved most decides: 100 against 140 is a distance of 40 and
                // still passes, 100 against 141 counts as changed.
                const int distance =
                    std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                              std::abs(qBlue(a[x]) - qBlue(b[x]))});
                if (distance > kTolerance)
                    ++changed;
            }
        }
        const qint64 total = qint64(seen.width()) * seen.height();
        // Cross-multiplied to stay in integers: of 120000 pixels, 600 may change and 601 fail.
        if (changed * 1000 > total * kAllowedPerMille)
            problem = u"%1: %2 of %3 pixels differ from the reference"_s.arg(name).arg(changed).arg(total);
    }
    if (!problem.isEmpty()) {
        const QFileInfo info(name);
        // Only the file name is kept, so "dark/list.png" is written as "list-seen.png" in the
        // current directory.
        seen.save(QDir::current().filePath(info.completeBaseName() + u"-seen."_s + info.suffix()));
    }
    return problem;
}

} // namespace RenderReference
