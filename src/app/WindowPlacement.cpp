#include "WindowPlacement.h"

#include <QStyle>
#include <algorithm>

namespace WindowPlacement {

QRect place(const QSize &size, const QRect &available, const std::optional<QRect> &avoid, int titleBar)
{
    const QRect centred = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available);
    if (!avoid || !centred.adjusted(0, -titleBar, 0, 0).intersects(avoid->adjusted(-gap, -gap, gap, gap)))
        return centred;

    const int rightRoom = available.right() - avoid->right() - gap;
    const int leftRoom = avoid->left() - available.left() - gap;
    QRect placed = centred;
    // The right first, where the panel's board would grow: the side that fits, or else the roomier one,
    // overlapping as little as the screen allows.
    if (rightRoom >= size.width() || (leftRoom < size.width() && rightRoom >= leftRoom))
        placed.moveLeft(std::min(avoid->right() + 1 + gap, available.right() + 1 - size.width()));
    else
        placed.moveRight(std::max(avoid->left() - 1 - gap, available.left() + size.width() - 1));
    placed.moveLeft(std::max(placed.left(), available.left()));

    // Level with the panel's middle, inside the screen with the title bar on it.
    placed.moveCenter(QPoint(placed.center().x(), avoid->center().y()));
    const int lowest = available.bottom() + 1 - size.height();
    placed.moveTop(std::max(std::min(placed.top(), lowest), available.top() + titleBar));
    return placed;
}

} // namespace WindowPlacement
