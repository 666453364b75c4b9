#include "FocusPanel.h"

#include "PanelGeometry.h"
#include "PanelTheme.h"

#include <QBitmap>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

using namespace Qt::StringLiterals;

FocusPanel::FocusPanel(const QRect &contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(u"Kestrane"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(PanelGeometry::minimumWidth, PanelGeometry::minimumHeight);
    setMaximumSize(PanelGeometry::maximumSide, PanelGeometry::maximumSide);
    setGeometry(contentRect);
    setMouseTracking(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(PanelGeometry::sideMargin, 0, PanelGeometry::sideMargin, 0);
    layout->setSpacing(0);
}

void FocusPanel::setContentView(QWidget *view)
{
    if (m_content) {
        m_content->removeEventFilter(this);
        m_content->deleteLater();
    }
    m_content = view;
    view->setParent(this);
    // The content takes its new width from the store after the window has already been resized, and the
    // layout places it later still: the mask follows the content itself, or it lags one size behind.
    view->installEventFilter(this);
    static_cast<QHBoxLayout *>(layout())->addWidget(view, 0, Qt::AlignHCenter);
    updateMask();
}

void FocusPanel::setUsesCompositing(bool compositing)
{
    m_compositing = compositing;
    setAttribute(Qt::WA_TranslucentBackground, compositing);
    updateMask();
    update();
}

QRect FocusPanel::contentRect() const
{
    if (m_content)
        return m_content->geometry();
    return rect().adjusted(PanelGeometry::sideMargin, 0, -PanelGeometry::sideMargin, 0);
}

void FocusPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_compositing) {
        // Without translucency the material is drawn opaque; the mask cuts the rounded shape.
        painter.fillRect(rect(), PanelTheme::opaqueMaterial());
        return;
    }
    // A soft shadow in the margins around the content, since a frameless window gets none of its own.
    const QRectF content = contentRect();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int step = PanelGeometry::sideMargin; step >= 1; --step) {
        const qreal alpha = 0.05 * (1.0 - step / static_cast<qreal>(PanelGeometry::sideMargin + 1));
        painter.setBrush(QColor::fromRgbF(0, 0, 0, static_cast<float>(alpha * 0.35)));
        const qreal radius = contentCornerRadius + step;
        painter.drawRoundedRect(content.adjusted(-step, -step + 2, step, step + 2), radius, radius);
    }
}

void FocusPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

bool FocusPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            updateMask();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusPanel::updateMask()
{
    if (m_compositing) {
        clearMask();
        return;
    }
    // A hidden window's layout waits for the show; the mask is set now, so it is right from the first map.
    if (!isVisible() && layout())
        layout()->activate();
    QPainterPath path;
    path.addRoundedRect(QRectF(contentRect()), contentCornerRadius, contentCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

Qt::Edges FocusPanel::resizeEdgesAt(const QPoint &position) const
{
    const QRect content = contentRect();
    if (content.contains(position) || !rect().contains(position))
        return {};
    Qt::Edges edges;
    if (position.x() < content.left())
        edges |= Qt::LeftEdge;
    else if (position.x() > content.right())
        edges |= Qt::RightEdge;
    constexpr int kCornerGrip = 16;
    if (position.y() >= height() - kCornerGrip)
        edges |= Qt::BottomEdge;
    else if (position.y() < kCornerGrip)
        edges |= Qt::TopEdge;
    return edges;
}

void FocusPanel::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle()) {
        // The window manager resizes within the minimum and maximum sizes.
        windowHandle()->startSystemResize(edges);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FocusPanel::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    const bool diagonal = edges.testFlag(Qt::TopEdge) || edges.testFlag(Qt::BottomEdge);
    const bool falling = (edges.testFlag(Qt::LeftEdge) && edges.testFlag(Qt::TopEdge)) ||
                         (edges.testFlag(Qt::RightEdge) && edges.testFlag(Qt::BottomEdge));
    if (!edges)
        unsetCursor();
    else if (!diagonal)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    QWidget::mouseMoveEvent(event);
}
