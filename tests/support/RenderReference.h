#pragma once

#include <QString>

class QImage;

// The committed pictures that the render tests compare their renders with, so that a changed picture fails
// a test rather than waiting for a person to look. Pictures are compared at their logical size, with a
// per-pixel tolerance and a small share of pixels allowed to differ, for font hinting and the text cursor.
// With KESTRANE_UPDATE_REFERENCES=1 in the environment the renders are written as the new references.
namespace RenderReference {

// Empty when `image` matches the reference `name` (a PNG file name); otherwise what differs. The picture
// seen is then written beside the test as `name` with "-seen" before the extension.
QString compare(const QImage &image, const QString &name);

} // namespace RenderReference
