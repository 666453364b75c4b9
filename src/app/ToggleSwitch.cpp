/*
 * Draws and measures a checkable button as a row with its label on the left and a pill-shaped
 * track at the right edge. The checked state lives in the Qt base class; painting only reads it,
 * together with the enabled and focus states. Size hint and painting share the same track and gap
 * constants, so a change to one layout must be followed in the other.
 */
#include "ToggleSwitch.h"

#include "PanelTheme.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kTrackWidth = 34;
constexpr int kTrackHeight = 20;
constexpr int kGap = 12;

} // namespace

ToggleSwitch::ToggleSwitch(const QString &text, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(text);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // At this width the label just fits: a 100 pixel text gives 146, the track starts at 111, and
    // the text rectangle ends at pixel 99, exactly 100 wide.
    const int width = metrics.horizontalAdvance(text()) + kGap + kTrackWidth;
    return {width, qMax(kTrackHeight, metrics.height()) + 4};
}

QSize ToggleSwitch::minimumSizeHint() const
{
    // Layouts are told not to go below the full label; the eliding in the paint code covers a row
    // that is narrower anyway.
    return sizeHint();
}

QRect ToggleSwitch::trackRect() const
{
    return {width() - kTrackWidth - 1, (height() - kTrackHeight) / 2, kTrackWidth, kTrackHeight};
}

bool ToggleSwitch::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRect track = trackRect();
    QRect textRect = rect();
    textRect.setRight(track.left() - kGap);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));

    QColor trackColour = isChecked() ? PanelTheme::accent() : palette().color(QPalette::Mid);
    if (!isEnabled())
        trackColour.setAlphaF(0.4f);
    QPainterPath trackPath;
    trackPath.addRoundedRect(QRectF(track), kTrackHeight / 2.0, kTrackHeight / 2.0);
    painter.fillPath(trackPath, trackColour);

    const qreal knobDiameter = kTrackHeight - 4;
    // QRect::right() is left + width - 1, hence the different offsets: the 16 pixel knob starts at
    // left + 15.5 when on and left + 2.5 when off, 2.5 pixels from the track's end either way.
    const qreal knobX = isChecked() ? track.right() - knobDiameter - 1.5 : track.left() + 2.5;
    painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(knobX, track.top() + 2, knobDiameter, knobDiameter));

    if (hasFocus()) {
        // Without this the white brush of the knob would fill the ring and cover the switch.
        painter.setBrush(Qt::NoBrush);
        QColor ring = PanelTheme::accent();
        ring.setAlphaF(0.5f);
        painter.setPen(QPen(ring, 2));
        // The radius grows by the same 1.5 as the rectangle, which keeps the ring parallel to the
        // pill.
        painter.drawRoundedRect(QRectF(track).adjusted(-1.5, -1.5, 1.5, 1.5), kTrackHeight / 2.0 + 1.5,
                                kTrackHeight / 2.0 + 1.5);
    }
}
